/*
 * Turns the arguments into either a status to end with or a choice of what to run. Parsing comes
 * first, then the refusals, and the choice is filled in only from options that passed them. The
 * int in the result means the caller should stop at once, so it has to be looked at before the
 * choice.
 */
#include "harnwick/invocation.h"

#include "command_line/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace quorlan {

std::variant<int, HarnwickChoice> ReadHarnwickCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A stand-in for the Quorlan suite's main program: it reads the settings file Data/Vortaq.DLL in its own\n"
        "folder. Without options it shows the rows in a read-only window.\n"
        "Its deployment settings come from the environment, as the settings window's do: QUORLAN_DB_PASSWORD,\n"
        "QUORLAN_PASSWORD_KEY, QUORLAN_PASSWORD_PLACEHOLDER, QUORLAN_DEVELOPMENT_FOLDERS and QUORLAN_BUSY_TIMEOUT_MS."));
    const QCommandLineOption list(QStringLiteral("list"),
                                  QStringLiteral("Prints one tab-separated line per row, never a password."));
    const QCommandLineOption check(QStringLiteral("check-password"),
                                   QStringLiteral("Reads a password on standard input; status 0 when it is row ID's."),
                                   QStringLiteral("ID"));
    parser.addOption(list);
    parser.addOption(check);
    // A status here, 0 included, ends the run before the checks below.
    if (const auto status = ParseCommandLine(parser, arguments))
        return *status;
    if (!parser.positionalArguments().isEmpty())
        return RefuseInvocation(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front()));
    if (parser.isSet(list) && parser.isSet(check))
        return RefuseInvocation(QStringLiteral("--list and --check-password go one at a time"));
    // With neither option set, this stays at its default, the window.
    HarnwickChoice choice;
    if (parser.isSet(list))
        choice.run = HarnwickChoice::Run::List;
    if (parser.isSet(check)) {
        bool idOk = false;
        // The whole value must be a number that fits 64 bits: "12" gives 12, while "12x" or an
        // empty value is refused. Zero and negative numbers pass, and simply may match no row. If
        // the option is given twice, the last value counts.
        choice.id = parser.value(check).toLongLong(&idOk);
        if (!idOk)
            return RefuseInvocation(
                QStringLiteral("--check-password takes a row's Id, not '%1'").arg(parser.value(check)));
        choice.run = HarnwickChoice::Run::CheckPassword;
    }
    return choice;
}

} // namespace quorlan
