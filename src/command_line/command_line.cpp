/*
 * Answers the parts of a command line that programs share, giving an exit status when the program
 * should end and nothing when it goes on. The messages and the version line take the program's
 * name and version from QCoreApplication, so these must be set before the calls.
 */
#include "command_line/command_line.h"

#include "store/terminal_text.h"

#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace quorlan {

int RefuseInvocation(const QString& what)
{
    const QString name = QCoreApplication::applicationName();
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name.toUtf8().constData(), what.toUtf8().constData(),
                 name.toUtf8().constData());
    return kBadInvocation;
}

void SayWindowNeedsDisplay(const QString& instead)
{
    const QString display = qEnvironmentVariable("DISPLAY");
    // The value comes from the environment, so it is escaped before it reaches the terminal.
    const QString why =
        display.isEmpty() ? QStringLiteral("there is none (DISPLAY and WAYLAND_DISPLAY are not set)")
                          : QStringLiteral("the display %1 (DISPLAY) does not answer").arg(EscapedForTerminal(display));
    std::fprintf(stderr, "%s: the window needs a desktop session (a display), and %s; %s\n",
                 QCoreApplication::applicationName().toUtf8().constData(), why.toUtf8().constData(),
                 instead.toUtf8().constData());
}

std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments)
{
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // parse() only reports its result, where Qt's process() would print and end the program
    // itself.
    if (!parser.parse(arguments))
        return RefuseInvocation(parser.errorText());
    // The programs take none of Qt's own options, so --help-all, which Qt
    // adds beside --help to list them too, tells the same.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        // Output is buffered, so a full disk may show only at the flush; the status is then 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", QCoreApplication::applicationName().toUtf8().constData(),
                    QCoreApplication::applicationVersion().toUtf8().constData());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return std::nullopt;
}

} // namespace quorlan
