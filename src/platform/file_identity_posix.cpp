/*
 * Answers both questions with a single stat() call each, which looks at the file a link leads to.
 */
#include "platform/file_identity.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace quorlan {

std::optional<FileIdentity> IdentityOfFileAt(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

FileKind KindOfFile(const QString& path)
{
    struct stat info {};
    // ENOTDIR counts as missing too: when a is a regular file, nothing can stand at a/b. Other
    // errors, such as a folder that may not be searched, give Other, so that the path is not taken
    // for a free one.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Other;
    if (S_ISREG(info.st_mode))
        return FileKind::RegularFile;
    if (S_ISDIR(info.st_mode))
        return FileKind::Folder;
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))
        return FileKind::Stream;
    return FileKind::Other;
}

} // namespace quorlan
