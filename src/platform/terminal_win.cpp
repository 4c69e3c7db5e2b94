#include "platform/terminal.h"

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

} // namespace quorlan
