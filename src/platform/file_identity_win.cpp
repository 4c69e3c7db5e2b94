#include "platform/file_identity.h"

#include <QDir>

#include <string>

#include <windows.h>

namespace quorlan {

std::optional<FileIdentity> IdentityOfFileAt(const QString& path)
{
    // No access asked for, every sharing allowed: the settings file stays
    // usable by everyone else while it is looked at.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE file = CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const BOOL read = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!read)
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (quint64{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

} // namespace quorlan
