#pragma once

#include <QString>

#include <optional>

namespace quorlan {

// What keeps this process from reading a file when the system's permissions
// do: a folder on the way that it may not enter (to which the file then
// looks missing), or the file itself that it may not read.
struct AccessDenial {
    QString path; // the folder or the file that refuses
    bool isFolder = false;
    QString group; // the group whose members would get in, when this process is not one; empty otherwise
    QString user; // this process's account name for an administrator's command; empty when it has none
};

// Nothing when the file can be read, is missing, or fails for another reason.
std::optional<AccessDenial> ReadAccessDenial(const QString& filePath);

} // namespace quorlan
