// quorlan-settings-db: makes and administers settings files from scripts,
// through the same store as the window, so the file stays what the window
// and the main program read.

#include "commands.h"

#include "command_line/command_line.h"
#include "platform/process_hardening.h"
#include "store/app_error.h"
#include "settings_db/sample_rows.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

using namespace quorlan;

const char* const kDescription =
    "Makes and administers the settings files of the Quorlan suite.\n\n"
    "Commands:\n"
    "  create PATH [--sample N]          Makes a new, empty settings file at PATH (never overwrites one);\n"
    "                                    with --sample, appends N sample rows (at most 1000000).\n"
    "  list PATH [--format tsv|json]     Prints every row: Id, company, server, database, login,\n"
    "                                    connection type, default. Never a password.\n"
    "  export PATH OUT                   Writes the rows as JSON to OUT (- for standard output), one row a\n"
    "                                    line, without passwords; never over the settings file itself.\n"
    "  check PATH                        Checks the file; each finding on a line, status 0 when all hold.\n"
    "  set-default PATH ID               Makes row ID the only default row.\n"
    "  rekey PATH                        Changes the file's password; the new one is read from standard\n"
    "                                    input (asked twice, without echo, on a terminal): UTF-8, not\n"
    "                                    empty, at most 1024 bytes, no NUL. Status 0 only once the file\n"
    "                                    opens with the new password and no longer with the current one.\n"
    "  apply PATH IN.json [--passwords FILE] [--dry-run] [--prune]\n"
    "                                    Makes the rows of PATH what IN.json (as export writes it) lists,\n"
    "                                    matched by Id, in one transaction: adds and changes rows, and with\n"
    "                                    --prune removes those it does not list. Passwords come from FILE\n"
    "                                    (- for standard input), a JSON object from Id to password that\n"
    "                                    only its owner can read; every new row needs one. A line each\n"
    "                                    change; --dry-run prints them and writes nothing. Any refusal\n"
    "                                    changes nothing.\n\n"
    "The current database password and the password key come from QUORLAN_DB_PASSWORD and\n"
    "QUORLAN_PASSWORD_KEY. Status: 0 done, 1 failed, 2 a wrong command line.";

struct Command {
    const char* name;
    QStringList operands;   // names, for the messages
};

const Command kCommands[] = {
    {"create", {"PATH"}},     {"list", {"PATH"}},           {"export", {"PATH", "OUT"}},
    {"check", {"PATH"}},      {"set-default", {"PATH", "ID"}}, {"rekey", {"PATH"}},
    {"apply", {"PATH", "IN.json"}},
};

// A row's Id may be negative, and the parser would take "-1" for an option
// (there is no such option): trailing operands from the first negative
// number on are passed after "--", unless an option follows them or the
// number is an option's value.
QStringList NegativeNumbersAsOperands(QStringList arguments)
{
    static const QRegularExpression negative(QStringLiteral("^-[0-9]+$"));
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--")
            break;
        if (!negative.match(arguments[i]).hasMatch())
            continue;
        if (arguments[i - 1] == u"--sample" || arguments[i - 1] == u"--format" || arguments[i - 1] == u"--passwords")
            continue;
        const bool operandsOnly = std::all_of(arguments.begin() + i, arguments.end(), [](const QString& argument) {
            return !argument.startsWith(u'-') || negative.match(argument).hasMatch();
        });
        if (operandsOnly)
            arguments.insert(i, QStringLiteral("--"));
        break;
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    KeepSecretsOutOfCoreDumps();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorlan-settings-db"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORLAN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("One of the commands above."));
    parser.addPositionalArgument(QStringLiteral("operands"), QStringLiteral("The command's PATH and so on."),
                                 QStringLiteral("[operands...]"));
    const QCommandLineOption sample(QStringLiteral("sample"), QStringLiteral("create: appends N sample rows."),
                                    QStringLiteral("N"));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("list: tsv (the default) or json."),
                                    QStringLiteral("tsv|json"));
    const QCommandLineOption passwords(QStringLiteral("passwords"),
                                       QStringLiteral("apply: the passwords, from Id to password (- for standard input)."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"), QStringLiteral("apply: prints the changes, writes nothing."));
    const QCommandLineOption prune(QStringLiteral("prune"), QStringLiteral("apply: removes the rows IN.json does not list."));
    parser.addOption(sample);
    parser.addOption(format);
    parser.addOption(passwords);
    parser.addOption(dryRun);
    parser.addOption(prune);
    if (const auto status = ParseCommandLine(parser, NegativeNumbersAsOperands(QCoreApplication::arguments())))
        return *status;

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return RefuseInvocation(QStringLiteral("a command is missing (create, list, export, check, set-default, rekey, apply)"));
    const QString name = positional[0];
    const Command* command = nullptr;
    for (const Command& known : kCommands) {
        if (name == QLatin1String(known.name))
            command = &known;
    }
    if (!command)
        return RefuseInvocation(QStringLiteral("unknown command '%1' (create, list, export, check, set-default, rekey, apply)")
                                    .arg(name));
    const QStringList operands = positional.mid(1);
    if (operands.size() < command->operands.size() || operands.contains(QString()))
        return RefuseInvocation(QStringLiteral("%1 needs %2").arg(name, command->operands.join(u' ')));
    if (operands.size() > command->operands.size())
        return RefuseInvocation(QStringLiteral("unexpected argument '%1'").arg(operands[command->operands.size()]));
    if (parser.isSet(sample) && name != u"create")
        return RefuseInvocation(QStringLiteral("--sample goes with create only"));
    if (parser.isSet(format) && name != u"list")
        return RefuseInvocation(QStringLiteral("--format goes with list only"));
    for (const QCommandLineOption* option : {&passwords, &dryRun, &prune}) {
        if (parser.isSet(*option) && name != u"apply")
            return RefuseInvocation(QStringLiteral("--%1 goes with apply only").arg(option->names().front()));
    }
    if (parser.isSet(passwords) && parser.value(passwords).isEmpty())
        return RefuseInvocation(QStringLiteral("--passwords needs a file, or - for standard input"));

    qint64 sampleRows = 0;
    if (parser.isSet(sample)) {
        bool ok = false;
        sampleRows = parser.value(sample).toLongLong(&ok);
        if (!ok || sampleRows < 0 || sampleRows > kMostSampleRows)
            return RefuseInvocation(QStringLiteral("--sample takes a whole number from 0 to %1, not '%2'")
                                        .arg(kMostSampleRows)
                                        .arg(parser.value(sample)));
    }
    const QString formatName = parser.value(format);
    if (parser.isSet(format) && formatName != u"tsv" && formatName != u"json")
        return RefuseInvocation(QStringLiteral("--format takes tsv or json, not '%1'").arg(formatName));
    qint64 id = 0;
    if (name == u"set-default") {
        bool ok = false;
        id = operands[1].toLongLong(&ok);
        if (!ok)
            return RefuseInvocation(QStringLiteral("set-default takes a row's Id, not '%1'").arg(operands[1]));
    }

    DeploymentSettings settings;
    try {
        settings = DeploymentSettings::FromEnvironment();
    } catch (const AppError& error) {
        PrintError(error.description());
        return kBadInvocation;
    }

    const QString& path = operands[0];
    if (name == u"create")
        return CreateCommand(path, sampleRows, settings);
    if (name == u"list")
        return ListCommand(path, formatName == u"json", settings);
    if (name == u"export")
        return ExportCommand(path, operands[1], settings);
    if (name == u"check")
        return CheckCommand(path, settings);
    if (name == u"set-default")
        return SetDefaultCommand(path, id, settings);
    if (name == u"apply")
        return ApplyCommand(path, operands[1], {parser.value(passwords), parser.isSet(dryRun), parser.isSet(prune)},
                            settings);
    return RekeyCommand(path, settings);
}
