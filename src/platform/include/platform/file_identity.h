#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quorlan {

// Which file a path names, as the file system tells files apart: the device
// and inode, on Windows the volume's serial number and the file's index. A
// file renamed over the path, or made anew there, has another identity.
struct FileIdentity {
    quint64 device = 0;
    quint64 file = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Nothing when no file can be reached at the path. Links are followed, as
// opening the path follows them.
std::optional<FileIdentity> IdentityOfFileAt(const QString& path);

// Whether both paths stand for one existing file, whatever their names say
// (links, hard links, "..", another spelling).
inline bool AreOneFile(const QString& first, const QString& second)
{
    const std::optional<FileIdentity> a = IdentityOfFileAt(first);
    return a && a == IdentityOfFileAt(second);
}

// What stands at a path, links followed. A stream (a pipe or a character
// device) is written into as it is and never replaced; Other is what is
// neither written into nor replaced: a socket, a block device, a link that
// goes round in a circle.
enum class FileKind { Missing, RegularFile, Folder, Stream, Other };

FileKind KindOfFile(const QString& path);

} // namespace quorlan
