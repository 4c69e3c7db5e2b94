#include "platform/path_access.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace quorlan {

std::optional<AccessDenial> ReadAccessDenial(const QString& filePath)
{
    const QFileInfo info(filePath);
    const QString native = QDir::toNativeSeparators(info.absoluteFilePath());
    const auto* name = reinterpret_cast<const wchar_t*>(native.utf16());
    // Access is granted by lists of users and groups, not by one group: the
    // denial names what refuses and leaves the group out.
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_ACCESS_DENIED
                   ? std::optional<AccessDenial>(AccessDenial{info.absolutePath(), true, {}, {}})
                   : std::nullopt;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return std::nullopt;
    const HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return std::nullopt;
    }
    return GetLastError() == ERROR_ACCESS_DENIED
               ? std::optional<AccessDenial>(AccessDenial{info.absoluteFilePath(), false, {}, {}})
               : std::nullopt;
}

} // namespace quorlan
