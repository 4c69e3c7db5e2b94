#include "commands.h"

#include "platform/terminal.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/sample_rows.h"
#include "store/settings_file.h"

#include <QFile>

#include <cstdio>
#include <functional>

namespace quorlan {

namespace {

// Large counts take a while: a terminal sees how far the rows are.
std::function<void(qint64)> Progress(qint64 total)
{
    if (total < 100'000 || !IsTerminal(StandardStream::Error))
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

int CreateCommand(const QString& path, qint64 sampleRows, const DeploymentSettings& settings)
{
    try {
        CreateSettingsDatabase(path, settings.DatabasePassword);
    } catch (const AppError& error) {
        PrintError(QStringLiteral("not created: %1").arg(error.description()));
        return kCommandFailed;
    }
    if (sampleRows == 0)
        return 0;
    try {
        Connection connection;
        connection.Open(path, settings.DatabasePassword, settings.BusyTimeoutMs);
        InsertSampleRows(connection, sampleRows, settings.PasswordKey, Progress(sampleRows));
    } catch (const AppError& error) {
        // The file is this run's own: a half-made one is no use to anybody.
        QFile::remove(path);
        PrintError(QStringLiteral("sample rows not written, file removed: %1").arg(error.description()));
        return kCommandFailed;
    }
    return 0;
}

} // namespace quorlan
