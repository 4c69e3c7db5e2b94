#include "platform/path_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorlan {
namespace {

bool Denied(const QString& path, int mode)
{
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) != 0 && errno == EACCES;
}

bool InGroup(gid_t group)
{
    if (getegid() == group)
        return true;
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0 && getgroups(count, groups.data()) == count) {
        for (gid_t member : groups) {
            if (member == group)
                return true;
        }
    }
    return false;
}

// The group to join: only where its members have the permission that is
// missing and this process is neither the owner (whose own bits apply) nor
// a member already.
QString GroupThatWouldGrant(const QString& path, mode_t groupBit)
{
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    if (status.st_uid == geteuid() || !(status.st_mode & groupBit) || InGroup(status.st_gid))
        return {};
    // The reentrant forms: the start-up opens the file on a thread of its
    // own while Qt starts on the main one.
    group entry{};
    group* named = nullptr;
    std::vector<char> buffer(16384);
    if (getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &named) == 0 && named)
        return QString::fromLocal8Bit(named->gr_name);
    return QString::number(status.st_gid);
}

QString AccountName()
{
    passwd entry{};
    passwd* account = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &account) != 0 || !account)
        return QString();
    return QString::fromLocal8Bit(account->pw_name);
}

} // namespace

std::optional<AccessDenial> ReadAccessDenial(const QString& filePath)
{
    const QString absolute = QFileInfo(filePath).absoluteFilePath();
    struct stat status {};
    if (stat(QFile::encodeName(absolute).constData(), &status) == 0) {
        if (!S_ISREG(status.st_mode) || !Denied(absolute, R_OK))
            return std::nullopt;
        return AccessDenial{absolute, false, GroupThatWouldGrant(absolute, S_IRGRP), AccountName()};
    }
    if (errno != EACCES)
        return std::nullopt;
    // A folder on the way may not be entered: the first one from the root,
    // whose own folder can, so that its owner and group can be seen.
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString folder;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += u'/' + parts[i];
        if (Denied(folder, X_OK)) {
            const QString canonical = QFileInfo(folder).canonicalFilePath();
            const QString shown = canonical.isEmpty() ? folder : canonical;
            return AccessDenial{shown, true, GroupThatWouldGrant(shown, S_IXGRP), AccountName()};
        }
    }
    // The way that refuses is a link's: the file is what cannot be reached.
    return AccessDenial{absolute, false, {}, AccountName()};
}

} // namespace quorlan
