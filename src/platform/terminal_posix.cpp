#include "platform/terminal.h"

#include <cerrno>
#include <csignal>

#include <termios.h>
#include <unistd.h>

namespace quorlan {

namespace {

// What the signal handler needs, set before it is installed.
termios savedState{};
termios hiddenState{};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction previousActions[sizeof kSignals / sizeof kSignals[0]];
bool installed[sizeof kSignals / sizeof kSignals[0]] = {};

void OnSignal(int signal);

void Install(int signal)
{
    struct sigaction action {};
    action.sa_handler = OnSignal;
    // After a stop the interrupted read goes on rather than failing.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals)
        sigaddset(&action.sa_mask, other);
    sigaction(signal, &action, nullptr);
}

// Only async-signal-safe calls: the terminal back as it was, then the
// signal's own default action. A stop comes back here on SIGCONT, and the
// typing is hidden again for the rest of the line.
void OnSignal(int signal)
{
    const int savedErrno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &savedState);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    raise(signal); // pending: the signal is blocked in its own handler
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // Only a stop returns here, once the program goes on.
    Install(signal);
    tcsetattr(STDIN_FILENO, TCSANOW, &hiddenState);
    errno = savedErrno;
}

} // namespace

bool IsTerminal(StandardStream stream)
{
    const int fd = stream == StandardStream::Input    ? STDIN_FILENO
                   : stream == StandardStream::Output ? STDOUT_FILENO
                                                      : STDERR_FILENO;
    return isatty(fd) != 0;
}

HiddenTyping::HiddenTyping()
{
    if (tcgetattr(STDIN_FILENO, &savedState) != 0)
        return;
    hiddenState = savedState;
    hiddenState.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
    // The handlers come first, so that no signal finds the echo off with
    // nobody to turn it on. A signal the caller ignores stays ignored.
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        sigaction(kSignals[i], nullptr, &previousActions[i]);
        installed[i] = previousActions[i].sa_handler != SIG_IGN;
        if (installed[i])
            Install(kSignals[i]);
    }
    active_ = true;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &hiddenState);
}

HiddenTyping::~HiddenTyping()
{
    if (!active_)
        return;
    tcsetattr(STDIN_FILENO, TCSANOW, &savedState);
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        if (installed[i])
            sigaction(kSignals[i], &previousActions[i], nullptr);
    }
}

ConsoleShowsUtf8::ConsoleShowsUtf8() = default;
ConsoleShowsUtf8::~ConsoleShowsUtf8() = default;

// Every program here keeps the terminal it was started from.
AnswersToStartingConsole::AnswersToStartingConsole() = default;
AnswersToStartingConsole::~AnswersToStartingConsole() = default;

} // namespace quorlan
