#pragma once

namespace quorlan {

enum class StandardStream { Input, Output, Error };

// Whether the standard stream is a terminal (a console on Windows) rather
// than a file or a pipe.
bool IsTerminal(StandardStream stream);

// While one lives, what is typed on standard input's terminal is not shown.
// The terminal comes back as it was however the scope ends, and also when
// the program is interrupted, quit, terminated or hung up (the signal then
// takes its usual course) or stopped (hidden again when it goes on). Does
// nothing when standard input is not a terminal. One at a time.
class HiddenTyping {
public:
    HiddenTyping();
    ~HiddenTyping();
    HiddenTyping(const HiddenTyping&) = delete;
    HiddenTyping& operator=(const HiddenTyping&) = delete;

private:
    bool active_ = false;
};

// While one lives, a console that standard output or error writes into
// shows the UTF-8 the programs write, Persian as well: on Windows its output
// code page is UTF-8 meanwhile, and the one before comes back at the end.
// A terminal elsewhere reads UTF-8 as its locale says; then it does nothing.
class ConsoleShowsUtf8 {
public:
    ConsoleShowsUtf8();
    ~ConsoleShowsUtf8();
    ConsoleShowsUtf8(const ConsoleShowsUtf8&) = delete;
    ConsoleShowsUtf8& operator=(const ConsoleShowsUtf8&) = delete;

private:
    // The code page to give back; 0: none. Only the Windows source has one.
    [[maybe_unused]] unsigned previous_ = 0;
};

// While one lives, standard output and error that lead nowhere write to the
// console the program was started from: on Windows a window program has no
// console of its own, so that its answers (--help, --version, a wrong
// command line) would not be seen. Streams that lead somewhere (a
// terminal, a pipe, a file) are left as they are; elsewhere it does nothing.
class AnswersToStartingConsole {
public:
    AnswersToStartingConsole();
    ~AnswersToStartingConsole();
    AnswersToStartingConsole(const AnswersToStartingConsole&) = delete;
    AnswersToStartingConsole& operator=(const AnswersToStartingConsole&) = delete;

private:
    // Whether the console was attached here; only the Windows source attaches.
    [[maybe_unused]] bool attached_ = false;
};

} // namespace quorlan
