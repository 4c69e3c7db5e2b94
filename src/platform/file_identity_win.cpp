#include "platform/file_identity.h"

#include <QDir>

#include <windows.h>

namespace quorlan {

namespace {

// A handle that reads nothing: enough to ask what the file is.
HANDLE OpenToLookAt(const QString& path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    return CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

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
    case FILE_TYPE_PIPE:
        kind = FileKind::Stream;
        break;
    default:
        break;
    }
    CloseHandle(file);
    return kind;
}

bool AreOneFile(const QString& first, const QString& second)
{
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    const auto identify = [](const QString& path, BY_HANDLE_FILE_INFORMATION& info) {
        const HANDLE file = OpenToLookAt(path);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const bool known = GetFileInformationByHandle(file, &info) != 0;
        CloseHandle(file);
        return known;
    };
    return identify(first, a) && identify(second, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
           && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

} // namespace quorlan
