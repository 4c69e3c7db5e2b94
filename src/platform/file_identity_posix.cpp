#include "platform/file_identity.h"

#include <QFile>

#include <sys/stat.h>

namespace quorlan {

std::optional<FileIdentity> IdentityOfFileAt(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

} // namespace quorlan
