/*
 * Turns the program's arguments into a ChosenCommand or the status to end with. One table,
 * kCommands, drives the lookup of a command, the count of its operands, the options it accepts and
 * the help text, so these cannot drift apart. ReadSettingsDbCommandLine first shields negative Ids
 * from the parser, then parses with every option registered, then checks command, operands and
 * options in that order. WithValues comes last, because it relies on the operand count already
 * being right.
 */
#include "settings_db/invocation.h"

#include "command_line/command_line.h"
#include "settings_db/sample_rows.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace quorlan {
namespace {

// The third argument, the value's name, matters beyond the help: where it is not empty the parser
// expects a value, Usage prints it, and NegativeNumbersAsOperands leaves a number after the option
// alone. An option without one is a plain switch.
const QCommandLineOption kSample(QStringLiteral("sample"), QStringLiteral("create: appends N sample rows."),
                                 QStringLiteral("N"));
const QCommandLineOption kFormat(QStringLiteral("format"), QStringLiteral("list: tsv (the default) or json."),
                                 QStringLiteral("tsv|json"));
const QCommandLineOption kPasswords(QStringLiteral("passwords"),
                                    QStringLiteral("apply: the passwords, from Id to password (- for standard input)."),
                                    QStringLiteral("FILE"));
const QCommandLineOption kDryRun(QStringLiteral("dry-run"),
                                 QStringLiteral("apply: prints the changes, writes nothing."));
const QCommandLineOption kPrune(QStringLiteral("prune"),
                                QStringLiteral("apply: removes the rows IN.json does not list."));

// In the order --help lists them and the command line is checked in.
const QCommandLineOption* const kOptions[] = {&kSample, &kFormat, &kPasswords, &kDryRun, &kPrune};

struct Command {
    const char* name;
    // The size of this list is also the exact number of operands the command accepts.
    QStringList operands; // names, for the usage and the messages
    std::vector<const QCommandLineOption*> options; // the options it takes
    const char* help; // one line of --help a line
    SettingsDbCommand command;

    bool Takes(const QCommandLineOption& option) const
    {
        // Matched by address, so the table and the callers must point at the same option objects
        // declared above; a copy of an option would never be found.
        return std::find(options.begin(), options.end(), &option) != options.end();
    }
};

// The order here is the order of the help and of the names in messages. A new entry also needs its
// enumerator and a case in WithValues.
const Command kCommands[] = {
    {"create",
     {"PATH"},
     {&kSample},
     "Makes a new, empty settings file at PATH (never overwrites one);\n"
     "with --sample, appends N sample rows (at most 1000000).",
     SettingsDbCommand::Create},
    {"list",
     {"PATH"},
     {&kFormat},
     "Prints every row: Id, company, server, database, login,\n"
     "connection type, default. Never a password.",
     SettingsDbCommand::List},
    {"export",
     {"PATH", "OUT"},
     {},
     "Writes the rows as JSON to OUT (- for standard output), one row a\n"
     "line, without passwords; never over the settings file itself.",
     SettingsDbCommand::Export},
    {"check",
     {"PATH"},
     {},
     "Checks the file; each finding on a line, status 0 when all hold.",
     SettingsDbCommand::Check},
    {"set-default", {"PATH", "ID"}, {}, "Makes row ID the only default row.", SettingsDbCommand::SetDefault},
    {"rekey",
     {"PATH"},
     {},
     "Changes the file's password; the new one is read from standard\n"
     "input (asked twice, without echo, on a terminal): UTF-8, not\n"
     "empty, at most 1024 bytes, no NUL. Status 0 only once the file\n"
     "opens with the new password and no longer with the current one.",
     SettingsDbCommand::Rekey},
    {"apply",
     {"PATH", "IN.json"},
     {&kPasswords, &kDryRun, &kPrune},
     "Makes the rows of PATH what IN.json (as export writes it) lists,\n"
     "matched by Id, in one transaction: adds and changes rows, and with\n"
     "--prune removes those it does not list. Passwords come from FILE\n"
     "(- for standard input), a JSON object from Id to password that\n"
     "only its owner can read; every new row needs one. A line each\n"
     "change; --dry-run prints them and writes nothing. Any refusal\n"
     "changes nothing. IN.json and FILE are read as they come: what is\n"
     "not JSON is refused at its first wrong byte.",
     SettingsDbCommand::Apply},
};

// The match is exact and case-sensitive. The pointer leads into the static table, so it needs no
// freeing; null means no such command.
const Command* FindCommand(const QString& name)
{
    for (const Command& command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

// "create, list, ...": what a wrong command line is told to choose from.
QString CommandNames()
{
    QStringList names;
    for (const Command& command : kCommands)
        names << QLatin1String(command.name);
    return names.join(QStringLiteral(", "));
}

// The commands that take the option, for telling where it goes.
QString CommandsTaking(const QCommandLineOption& option)
{
    QStringList names;
    for (const Command& command : kCommands) {
        if (command.Takes(option))
            names << QLatin1String(command.name);
    }
    return names.join(QStringLiteral(" or "));
}

// "apply PATH IN.json [--passwords FILE] [--dry-run] [--prune]"
QString Usage(const Command& command)
{
    QString usage = QLatin1String(command.name);
    for (const QString& operand : command.operands)
        usage += u' ' + operand;
    for (const QCommandLineOption* option : command.options) {
        // The first name is used, as each option here is declared with just one.
        usage += QStringLiteral(" [--") + option->names().front();
        if (!option->valueName().isEmpty())
            usage += u' ' + option->valueName();
        usage += u']';
    }
    return usage;
}

// The commands' help, each beside its usage, or below it where the usage
// reaches into the help's column.
QString Description()
{
    constexpr qsizetype kHelpColumn = 36;
    QString text = QStringLiteral("Makes and administers the settings files of the Quorlan suite.\n\nCommands:\n");
    for (const Command& command : kCommands) {
        const QString usage = QStringLiteral("  ") + Usage(command);
        QStringList lines = QString::fromLatin1(command.help).split(u'\n');
        // At least two blanks must stay between usage and help. The usage of create, "  create
        // PATH [--sample N]", has 26 characters and is padded to 36; that of apply has 61 and gets
        // a line to itself. takeFirst also removes the line it returns, so the loop below prints
        // only what is left.
        if (usage.size() + 2 <= kHelpColumn)
            text += usage.leftJustified(kHelpColumn) + lines.takeFirst() + u'\n';
        else
            text += usage + u'\n';
        for (const QString& line : lines)
            text += QString(kHelpColumn, u' ') + line + u'\n';
    }
    return text
           + QStringLiteral("\nThe current database password and the password key come from QUORLAN_DB_PASSWORD and\n"
                            "QUORLAN_PASSWORD_KEY, the busy wait from QUORLAN_BUSY_TIMEOUT_MS; the window's own\n"
                            "QUORLAN_PASSWORD_PLACEHOLDER and QUORLAN_DEVELOPMENT_FOLDERS are checked too.\n"
                            "Status: 0 done, 1 failed, 2 a wrong command line.");
}

// A row's Id may be negative, and the parser would take "-1" for an option
// (there is no such option): trailing operands from the first negative
// number on are passed after "--", unless an option follows them or the
// number is an option's value.
QStringList NegativeNumbersAsOperands(QStringList arguments)
{
    static const QRegularExpression negative(QStringLiteral("^-[0-9]+$"));
    const auto takesValue = [](const QString& argument) {
        // Only the separate form counts: in "--sample -5" the -5 stays the option's value and is
        // refused later by the range check. "--sample=-5" is a single argument that the pattern
        // above does not match.
        return std::any_of(std::begin(kOptions), std::end(kOptions), [&](const QCommandLineOption* option) {
            return !option->valueName().isEmpty() && argument == QStringLiteral("--") + option->names().front();
        });
    };
    // Starts after the program's name, which also keeps the look at the argument before it within
    // the list.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // What follows an explicit "--" is taken as operands already.
        if (arguments[i] == u"--")
            break;
        if (!negative.match(arguments[i]).hasMatch())
            continue;
        if (takesValue(arguments[i - 1]))
            continue;
        // For "set-default f.db -1" the rest is just "-1", so "--" goes in before it. With "-1
        // --prune" the rest holds an option, which "--" would turn into an operand, so the list
        // stays as it is.
        const bool operandsOnly = std::all_of(arguments.begin() + i, arguments.end(), [](const QString& argument) {
            return !argument.startsWith(u'-') || negative.match(argument).hasMatch();
        });
        if (operandsOnly)
            arguments.insert(i, QStringLiteral("--"));
        // Needed after an insertion too: the number now sits one place further on, and the loop
        // would meet it again and insert without end.
        break;
    }
    return arguments;
}

// The checks of each command's own values, in the order the options are
// listed; the command with them, or the refusal's status.
std::variant<int, ChosenCommand> WithValues(const QCommandLineParser& parser, ChosenCommand chosen)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points out a
    // command added without one here.
    switch (chosen.command) {
    case SettingsDbCommand::Create:
        if (parser.isSet(kSample)) {
            bool ok = false;
            chosen.sampleRows = parser.value(kSample).toLongLong(&ok);
            // ok has to be tested as well as the range, since a failed conversion yields 0, which
            // the range allows.
            if (!ok || chosen.sampleRows < 0 || chosen.sampleRows > kMostSampleRows)
                return RefuseInvocation(QStringLiteral("--sample takes a whole number from 0 to %1, not '%2'")
                                            .arg(kMostSampleRows)
                                            .arg(parser.value(kSample)));
        }
        break;
    case SettingsDbCommand::List: {
        const QString format = parser.value(kFormat);
        // Without the option the value is empty as well; isSet tells that case, which means tsv,
        // from an empty value given explicitly, which is refused.
        if (parser.isSet(kFormat) && format != u"tsv" && format != u"json")
            return RefuseInvocation(QStringLiteral("--format takes tsv or json, not '%1'").arg(format));
        chosen.json = format == u"json";
        break;
    }
    case SettingsDbCommand::SetDefault: {
        bool ok = false;
        // The caller has made sure of two operands, so index 1 exists. Zero and negative numbers
        // pass here.
        chosen.id = chosen.operands[1].toLongLong(&ok);
        if (!ok)
            return RefuseInvocation(QStringLiteral("set-default takes a row's Id, not '%1'").arg(chosen.operands[1]));
        break;
    }
    case SettingsDbCommand::Apply:
        // An empty PasswordsPath means that no passwords were given, so an explicitly empty value
        // must not get through as that.
        if (parser.isSet(kPasswords) && parser.value(kPasswords).isEmpty())
            return RefuseInvocation(QStringLiteral("--passwords needs a file, or - for standard input"));
        // Filled by position: the two flags must keep the order DryRun, Prune of ApplyOptions, as
        // a swap would still compile.
        chosen.apply = {parser.value(kPasswords), parser.isSet(kDryRun), parser.isSet(kPrune)};
        break;
    case SettingsDbCommand::Export:
    case SettingsDbCommand::Check:
    case SettingsDbCommand::Rekey: break;
    }
    return chosen;
}

} // namespace

std::variant<int, ChosenCommand> ReadSettingsDbCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Description());
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("One of the commands above."));
    parser.addPositionalArgument(QStringLiteral("operands"), QStringLiteral("The command's PATH and so on."),
                                 QStringLiteral("[operands...]"));
    for (const QCommandLineOption* option : kOptions)
        parser.addOption(*option);
    // A status here ends the run before the command is looked at.
    if (const auto status = ParseCommandLine(parser, NegativeNumbersAsOperands(arguments)))
        return *status;

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return RefuseInvocation(QStringLiteral("a command is missing (%1)").arg(CommandNames()));
    const QString name = positional[0];
    const Command* command = FindCommand(name);
    if (!command)
        return RefuseInvocation(QStringLiteral("unknown command '%1' (%2)").arg(name, CommandNames()));
    const QStringList operands = positional.mid(1);
    // An empty operand equals QString(), so one in any place is refused like a missing one:
    // set-default with a path and "" is told it needs PATH ID.
    if (operands.size() < command->operands.size() || operands.contains(QString()))
        return RefuseInvocation(QStringLiteral("%1 needs %2").arg(name, command->operands.join(u' ')));
    // Names the first surplus operand: for "check a.db b.db" one is expected, so index 1 gives
    // b.db.
    if (operands.size() > command->operands.size())
        return RefuseInvocation(QStringLiteral("unexpected argument '%1'").arg(operands[command->operands.size()]));
    // The parser accepts every option with every command, so a misplaced one is caught here: "list
    // f.db --prune" is told that --prune goes with apply only.
    for (const QCommandLineOption* option : kOptions) {
        if (parser.isSet(*option) && !command->Takes(*option))
            return RefuseInvocation(
                QStringLiteral("--%1 goes with %2 only").arg(option->names().front(), CommandsTaking(*option)));
    }
    ChosenCommand chosen;
    chosen.command = command->command;
    chosen.name = name;
    chosen.operands = operands;
    return WithValues(parser, std::move(chosen));
}

} // namespace quorlan
