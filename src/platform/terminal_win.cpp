#include "platform/terminal.h"

#include <cstdio>

#include <io.h>
#include <windows.h>

namespace quorlan {

namespace {

// What the control handler needs, set before it is installed.
HANDLE input = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;

// Ctrl+C, Ctrl+Break, closing the console window, logging off: the console
// back as it was, then the next handler (in the end the default one, which
// ends the program) takes the event.
BOOL WINAPI OnControl(DWORD)
{
    SetConsoleMode(input, savedMode);
    return FALSE;
}

} // namespace

bool IsTerminal(StandardStream stream)
{
    // A console answers for its mode; _isatty would also take NUL and a
    // serial port, any character device, for one.
    const DWORD which = stream == StandardStream::Input    ? STD_INPUT_HANDLE
                        : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                           : STD_ERROR_HANDLE;
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

HiddenTyping::HiddenTyping()
{
    input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &savedMode))
        return;
    SetConsoleCtrlHandler(OnControl, TRUE);
    active_ = true;
    SetConsoleMode(input, savedMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
}

HiddenTyping::~HiddenTyping()
{
    if (!active_)
        return;
    SetConsoleMode(input, savedMode);
    SetConsoleCtrlHandler(OnControl, FALSE);
}

ConsoleShowsUtf8::ConsoleShowsUtf8()
{
    if (!IsTerminal(StandardStream::Output) && !IsTerminal(StandardStream::Error))
        return;
    const UINT current = GetConsoleOutputCP();
    if (current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        previous_ = current;
}

ConsoleShowsUtf8::~ConsoleShowsUtf8()
{
    if (previous_ == 0)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleOutputCP(previous_);
}

AnswersToStartingConsole::AnswersToStartingConsole()
{
    const bool outputNowhere = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN;
    const bool errorNowhere = GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_UNKNOWN;
    if ((!outputNowhere && !errorNowhere) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    attached_ = true;
    // The system's handles too, for what asks the system (a console's code page).
    FILE* reopened = nullptr;
    if (outputNowhere && freopen_s(&reopened, "CONOUT$", "w", stdout) == 0)
        SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
    if (errorNowhere && freopen_s(&reopened, "CONOUT$", "w", stderr) == 0)
        SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
}

// Left attached, the window would end with the console's Ctrl+C.
AnswersToStartingConsole::~AnswersToStartingConsole()
{
    if (!attached_)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    FreeConsole();
}

} // namespace quorlan
