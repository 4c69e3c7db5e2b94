#include "platform/process_control.h"
#include "platform/system_error_win.h"

#include <QDir>
#include <QFileInfo>

#include <string>

namespace quorlan {
namespace {

// A drive and a path from its root ("C:/Suite/Harnwick.exe") or a share
// ("//server/suite/..."). QFileInfo takes "C:Harnwick.exe" for absolute, but
// Windows reads it against drive C's current folder.
bool IsFullPath(const QString& path)
{
    const QString p = QDir::fromNativeSeparators(path);
    return (p.size() >= 3 && p[0].isLetter() && p[1] == u':' && p[2] == u'/') || p.startsWith(QStringLiteral("//"));
}

class WindowsProcessControl final : public ProcessControl {
public:
    [[noreturn]] void EndNow(int exitCode) override { ExitProcess(static_cast<UINT>(exitCode)); }

    std::optional<QString> StartDetached(const QString& fullPath) override
    {
        // A relative name would be resolved against the current folder.
        const QFileInfo file(fullPath);
        if (!IsFullPath(fullPath))
            return QStringLiteral("Not a full path: %1").arg(fullPath);
        // The same words as on Debian for what is plainly not a program.
        if (!file.isFile())
            return QStringLiteral("File not found: %1").arg(fullPath);

        const std::wstring application = QDir::toNativeSeparators(file.absoluteFilePath()).toStdWString();
        const std::wstring folder = QDir::toNativeSeparators(file.absolutePath()).toStdWString();
        // The program's own argv[0], quoted for paths with spaces; CreateProcessW may write to it.
        std::wstring commandLine = L"\"" + application + L"\"";

        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION started = {};
        // lpApplicationName set: Windows runs exactly that file and searches nowhere.
        if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder.c_str(), &startup, &started)) {
            const DWORD error = GetLastError();
            if (error == ERROR_BAD_EXE_FORMAT)
                return QStringLiteral("Not an executable file: %1").arg(fullPath);
            return QStringLiteral("Cannot start %1: %2").arg(fullPath, SystemErrorText(error));
        }
        // This process is in the foreground; let the new one take it over.
        AllowSetForegroundWindow(started.dwProcessId);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        return std::nullopt;
    }
};

} // namespace

std::unique_ptr<ProcessControl> MakeSystemProcessControl()
{
    return std::make_unique<WindowsProcessControl>();
}

} // namespace quorlan
