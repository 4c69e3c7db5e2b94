// quorlan-settings-db create PATH [--sample N]
// Makes a new settings file, optionally filled with sample rows.

#include "platform/process_hardening.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/deployment_settings.h"
#include "store/sample_rows.h"
#include "store/settings_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

constexpr int kFailed = 1;
constexpr int kBadInvocation = 2;

void PrintError(const QString& text)
{
    std::fprintf(stderr, "quorlan-settings-db: %s\n", text.toUtf8().constData());
}

int Usage()
{
    std::fputs("usage: quorlan-settings-db create PATH [--sample N]\n"
               "  Makes a new, empty settings file at PATH (never overwrites one) and,\n"
               "  with --sample, appends N sample rows. The database password and the\n"
               "  password key come from QUORLAN_DB_PASSWORD and QUORLAN_PASSWORD_KEY.\n",
               stderr);
    return kBadInvocation;
}

struct Invocation {
    QString path;
    qint64 sampleRows = 0;
};

std::optional<Invocation> Parse(const QStringList& arguments)
{
    if (arguments.size() < 2 || arguments[0] != QLatin1String("create") || arguments[1].isEmpty()
        || arguments[1].startsWith(u'-'))
        return std::nullopt;
    Invocation invocation{arguments[1]};
    if (arguments.size() == 2)
        return invocation;
    if (arguments.size() != 4 || arguments[2] != QLatin1String("--sample"))
        return std::nullopt;
    bool ok = false;
    invocation.sampleRows = arguments[3].toLongLong(&ok);
    if (!ok || invocation.sampleRows < 0)
        return std::nullopt;
    return invocation;
}

} // namespace

int main(int argc, char** argv)
{
    quorlan::KeepSecretsOutOfCoreDumps();
    using namespace quorlan;
    QCoreApplication app(argc, argv);
    const auto invocation = Parse(QCoreApplication::arguments().mid(1));
    if (!invocation)
        return Usage();

    DeploymentSettings settings;
    try {
        settings = DeploymentSettings::FromEnvironment();
    } catch (const AppError& error) {
        PrintError(error.description());
        return kBadInvocation;
    }

    try {
        CreateSettingsDatabase(invocation->path, settings.DatabasePassword);
    } catch (const AppError& error) {
        PrintError(QStringLiteral("not created: %1").arg(error.description()));
        return kFailed;
    }

    if (invocation->sampleRows > 0) {
        try {
            Connection connection;
            connection.Open(invocation->path, settings.DatabasePassword);
            InsertSampleRows(connection, invocation->sampleRows, settings.PasswordKey);
        } catch (const AppError& error) {
            // The file is this run's own: a half-made one is no use to anybody.
            QFile::remove(invocation->path);
            PrintError(QStringLiteral("sample rows not written, file removed: %1").arg(error.description()));
            return kFailed;
        }
    }
    return 0;
}
