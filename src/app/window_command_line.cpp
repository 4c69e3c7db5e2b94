/*
 * Sets up a parser for the window's command line, lets ParseCommandLine answer help, version and
 * bad options, and then refuses positional arguments, so that an empty result means the window may
 * start.
 */
#include "app/window_command_line.h"

#include "command_line/command_line.h"

#include <QCommandLineParser>

namespace quorlan {

std::optional<int> ReadWindowCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "The settings window of the Quorlan suite, on the settings file Data/Vortaq.DLL in the program's folder.\n"
        "Its deployment settings come from the environment: QUORLAN_DB_PASSWORD, QUORLAN_PASSWORD_KEY,\n"
        "QUORLAN_PASSWORD_PLACEHOLDER, QUORLAN_DEVELOPMENT_FOLDERS and QUORLAN_BUSY_TIMEOUT_MS."));
    if (const auto status = ParseCommandLine(parser, arguments))
        return status;
    // Positional arguments are known only once ParseCommandLine has parsed; of two stray ones, "a
    // b", the message names "a".
    if (!parser.positionalArguments().isEmpty())
        return RefuseInvocation(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front()));
    return std::nullopt;
}

} // namespace quorlan
