#include "platform/process_control.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <string>

namespace quorlan {
namespace {

QString LastErrorText(DWORD error)
{
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text = length ? QString::fromWCharArray(buffer, static_cast<int>(length)).trimmed()
                          : QStringLiteral("Error %1").arg(error);
    if (buffer)
        LocalFree(buffer);
    return text;
}

class WindowsProcessControl final : public ProcessControl {
public:
    [[noreturn]] void EndNow(int exitCode) override { ExitProcess(static_cast<UINT>(exitCode)); }

    std::optional<QString> StartDetached(const QString& fullPath) override
    {
        // A relative name would be resolved against the current folder.
        const QFileInfo file(fullPath);
        if (fullPath.isEmpty() || !file.isAbsolute())
            return QStringLiteral("Not a full path: %1").arg(fullPath);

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
                            folder.c_str(), &startup, &started))
            return QStringLiteral("Cannot start %1: %2").arg(fullPath, LastErrorText(GetLastError()));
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
