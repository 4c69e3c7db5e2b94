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

} // namespace quorlan
