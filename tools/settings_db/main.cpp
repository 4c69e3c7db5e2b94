// quorlan-settings-db create PATH [--sample N]
// Makes a new settings file, optionally filled with sample rows.

#include "app/command_line.h"
#include "platform/process_hardening.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/deployment_settings.h"
#include "store/sample_rows.h"
#include "store/settings_file.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <variant>

#include <unistd.h>

namespace {

using namespace quorlan;

constexpr int kFailed = 1;

void PrintError(const QString& text)
{
    std::fprintf(stderr, "quorlan-settings-db: %s\n", text.toUtf8().constData());
}

struct Invocation {
    QString path;
    qint64 sampleRows = 0;
};

// The invocation, or the status to end with.
std::variant<Invocation, int> Parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes and administers the settings files of the Quorlan suite.\n\n"
        "Commands:\n"
        "  create PATH [--sample N]  Makes a new, empty settings file at PATH (never overwrites one);\n"
        "                            with --sample, appends N sample rows (at most %1).\n\n"
        "The database password and the password key come from QUORLAN_DB_PASSWORD and\n"
        "QUORLAN_PASSWORD_KEY.")
                                         .arg(kMostSampleRows));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create"));
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("The settings file to make."));
    const QCommandLineOption sample(QStringLiteral("sample"), QStringLiteral("Appends N sample rows."),
                                    QStringLiteral("N"));
    parser.addOption(sample);
    if (const auto status = ParseCommandLine(parser, arguments))
        return *status;

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return RefuseInvocation(QStringLiteral("a command is missing (create)"));
    if (positional[0] != u"create")
        return RefuseInvocation(QStringLiteral("unknown command '%1' (create)").arg(positional[0]));
    if (positional.size() < 2 || positional[1].isEmpty())
        return RefuseInvocation(QStringLiteral("create needs the PATH of the new settings file"));
    if (positional.size() > 2)
        return RefuseInvocation(QStringLiteral("unexpected argument '%1'").arg(positional[2]));

    Invocation invocation{positional[1]};
    if (parser.isSet(sample)) {
        bool ok = false;
        const QString text = parser.value(sample);
        invocation.sampleRows = text.toLongLong(&ok);
        if (!ok || invocation.sampleRows < 0 || invocation.sampleRows > kMostSampleRows)
            return RefuseInvocation(
                QStringLiteral("--sample takes a whole number from 0 to %1, not '%2'").arg(kMostSampleRows).arg(text));
    }
    return invocation;
}

// Large counts take a while: a terminal sees how far the rows are.
std::function<void(qint64)> Progress(qint64 total)
{
    if (total < 100'000 || !::isatty(::fileno(stderr)))
        return {};
    return [total](qint64 written) {
        std::fprintf(stderr, "\r%lld of %lld sample rows written", static_cast<long long>(written),
                     static_cast<long long>(total));
        if (written == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    };
}

} // namespace

int main(int argc, char** argv)
{
    KeepSecretsOutOfCoreDumps();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorlan-settings-db"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORLAN_VERSION));
    const auto parsed = Parse(QCoreApplication::arguments());
    if (const int* status = std::get_if<int>(&parsed))
        return *status;
    const Invocation& invocation = std::get<Invocation>(parsed);

    DeploymentSettings settings;
    try {
        settings = DeploymentSettings::FromEnvironment();
    } catch (const AppError& error) {
        PrintError(error.description());
        return kBadInvocation;
    }

    try {
        CreateSettingsDatabase(invocation.path, settings.DatabasePassword);
    } catch (const AppError& error) {
        PrintError(QStringLiteral("not created: %1").arg(error.description()));
        return kFailed;
    }

    if (invocation.sampleRows > 0) {
        try {
            Connection connection;
            connection.Open(invocation.path, settings.DatabasePassword);
            InsertSampleRows(connection, invocation.sampleRows, settings.PasswordKey, Progress(invocation.sampleRows));
        } catch (const AppError& error) {
            // The file is this run's own: a half-made one is no use to anybody.
            QFile::remove(invocation.path);
            PrintError(QStringLiteral("sample rows not written, file removed: %1").arg(error.description()));
            return kFailed;
        }
    }
    return 0;
}
