// quorlan-settings-db: makes and administers settings files from scripts,
// through the same store as the window, so the file stays what the window
// and the main program read.

#include "commands.h"

#include "app/command_line.h"
#include "platform/process_hardening.h"
#include "store/app_error.h"
#include "store/sample_rows.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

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
    "  export PATH OUT                   Writes the rows as JSON to OUT, one row a line, without passwords.\n"
    "  check PATH                        Checks the file; each finding on a line, status 0 when all hold.\n"
    "  set-default PATH ID               Makes row ID the only default row.\n"
    "  rekey PATH                        Changes the file's password; the new one is read from standard\n"
    "                                    input (asked twice, without echo, on a terminal): UTF-8, not\n"
    "                                    empty, at most 1024 bytes, no NUL. Status 0 only once the file\n"
    "                                    opens with the new password and no longer with the current one.\n\n"
    "The current database password and the password key come from QUORLAN_DB_PASSWORD and\n"
    "QUORLAN_PASSWORD_KEY. Status: 0 done, 1 failed, 2 a wrong command line.";

struct Command {
    const char* name;
    QStringList operands;   // names, for the messages
};

const Command kCommands[] = {
    {"create", {"PATH"}},     {"list", {"PATH"}},           {"export", {"PATH", "OUT"}},
    {"check", {"PATH"}},      {"set-default", {"PATH", "ID"}}, {"rekey", {"PATH"}},
};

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
    parser.addOption(sample);
    parser.addOption(format);
    if (const auto status = ParseCommandLine(parser, QCoreApplication::arguments()))
        return *status;

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return RefuseInvocation(QStringLiteral("a command is missing (create, list, export, check, set-default, rekey)"));
    const QString name = positional[0];
    const Command* command = nullptr;
    for (const Command& known : kCommands) {
        if (name == QLatin1String(known.name))
            command = &known;
    }
    if (!command)
        return RefuseInvocation(QStringLiteral("unknown command '%1' (create, list, export, check, set-default, rekey)")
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
    qint32 id = 0;
    if (name == u"set-default") {
        bool ok = false;
        id = operands[1].toInt(&ok);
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
    return RekeyCommand(path, settings);
}
