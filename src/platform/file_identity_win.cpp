#include "platform/file_identity.h"

#include <QDir>

#include <string>

#include <windows.h>

namespace quorlan {

namespace {

// A handle that reads nothing, every sharing allowed: enough to ask what the
// file is, and the file stays usable by everyone else meanwhile.
HANDLE OpenToLookAt(const QString& path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder; without it KindOfFile()
    // could not report Folder.
    return CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

std::optional<FileIdentity> IdentityOfFileAt(const QString& path)
{
    const HANDLE file = OpenToLookAt(path);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const BOOL read = GetFileInformationByHandle(file, &information);
    // Closed before the result is judged, so that a failed query does not leak the handle.
    CloseHandle(file);
    if (!read)
        return std::nullopt;
    // The index comes in two 32-bit halves, and the high one is widened before the shift: high 1
    // and low 2 give 0x100000002.
    return FileIdentity{information.dwVolumeSerialNumber,
                        (quint64{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

FileKind KindOfFile(const QString& path)
{
    const HANDLE file = OpenToLookAt(path);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileKind::Missing : FileKind::Other;
    }
    FileKind kind = FileKind::Other;
    BY_HANDLE_FILE_INFORMATION info{};
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
        if (GetFileInformationByHandle(file, &info))
            kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::RegularFile;
        break;
    case FILE_TYPE_CHAR:
    case FILE_TYPE_PIPE: kind = FileKind::Stream; break;
    default: break;
    }
    CloseHandle(file);
    return kind;
}

} // namespace quorlan
