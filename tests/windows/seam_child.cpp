// The child side of the tests of process-wide seams: what a process does
// once for its whole life (the library search, the console's echo, its own
// folder) is watched in a process of its own. Its word is its standard
// output, or a file where its console holds the output.

#include "platform/process_hardening.h"
#include "platform/program_folder.h"
#include "platform/terminal.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <string>

#include <windows.h>

namespace {

void Say(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Written whole, so that the test never reads half of it.
bool Report(const char* path, const QString& text)
{
    const QString name = QString::fromLocal8Bit(path);
    QFile file(name + QStringLiteral(".tmp"));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return false;
    file.close();
    return MoveFileExW(reinterpret_cast<const wchar_t*>((name + QStringLiteral(".tmp")).utf16()),
                       reinterpret_cast<const wchar_t*>(name.utf16()), MOVEFILE_REPLACE_EXISTING);
}

// The console's own input, whatever the console host handed over as
// standard input (Wine's pseudo consoles hand over none).
HANDLE ConsoleInput()
{
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode))
        return GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    SetStdHandle(STD_INPUT_HANDLE, input);
    return input;
}

QString EchoOf(HANDLE input)
{
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode))
        return QStringLiteral("no console");
    return mode & ENABLE_ECHO_INPUT ? QStringLiteral("echo") : QStringLiteral("hidden");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "load-library" && argc == 4) {
        // load-library NAME protected|plain: whether a library found only in
        // the current folder loads by its name.
        if (std::string(argv[3]) == "protected")
            quorlan::ProtectProcessSecrets();
        const QString name = QString::fromLocal8Bit(argv[2]);
        const HMODULE library = LoadLibraryW(reinterpret_cast<const wchar_t*>(name.utf16()));
        Say(library ? QStringLiteral("loaded") : QStringLiteral("refused %1").arg(GetLastError()));
        return 0;
    }
    if (mode == "error-mode") {
        quorlan::ProtectProcessSecrets();
        Say(GetErrorMode() & SEM_NOGPFAULTERRORBOX ? QStringLiteral("no crash dialog")
                                                   : QStringLiteral("crash dialog"));
        return 0;
    }
    if (mode == "program-folder") {
        Say(quorlan::RunningProgramFolder());
        return 0;
    }
    if (mode == "is-terminal") {
        Say(quorlan::IsTerminal(quorlan::StandardStream::Input) ? QStringLiteral("terminal")
                                                                : QStringLiteral("not a terminal"));
        return 0;
    }
    if (mode == "utf8-console" && argc == 3) {
        // utf8-console REPORT: the console's output code page before, while
        // the tools' writing lives and after, standard output being the console.
        SetStdHandle(STD_OUTPUT_HANDLE,
                     CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
        const UINT before = GetConsoleOutputCP();
        UINT during = 0;
        {
            const quorlan::ConsoleShowsUtf8 utf8;
            during = GetConsoleOutputCP();
        }
        return Report(argv[2], QStringLiteral("%1 %2 %3").arg(before).arg(during).arg(GetConsoleOutputCP())) ? 0 : 1;
    }
    if (mode == "console-echo" && argc == 3) {
        // console-echo REPORT: the console's echo as this process finds it.
        return Report(argv[2], EchoOf(ConsoleInput())) ? 0 : 1;
    }
    if ((mode == "hide-and-return" || mode == "hide-and-ctrl-c") && argc == 3) {
        // The console as the hidden prompt leaves it: at the end of its
        // scope, or after Ctrl+C while the typing is hidden.
        const HANDLE input = ConsoleInput();
        // A console user's Ctrl+C ends a program that does not handle it.
        SetConsoleCtrlHandler(nullptr, FALSE);
        QString seen = EchoOf(input);
        {
            const quorlan::HiddenTyping hidden;
            seen += u' ' + EchoOf(input);
            if (mode == "hide-and-ctrl-c") {
                if (!Report(argv[2], seen))
                    return 1;
                GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
                // The handlers run on a thread of their own; the default
                // one ends this process.
                WaitForSingleObject(GetCurrentThread(), INFINITE);
            }
        }
        seen += u' ' + EchoOf(input);
        return Report(argv[2], seen) ? 0 : 1;
    }
    std::fputs(
        "usage: quorlan_windows_seam_child load-library NAME protected|plain | error-mode | program-folder"
        " | is-terminal | utf8-console REPORT | console-echo REPORT | hide-and-return REPORT | hide-and-ctrl-c REPORT\n",
        stderr);
    return 2;
}
