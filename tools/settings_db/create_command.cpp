#include "commands.h"

#include "platform/terminal.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "settings_db/sample_rows.h"
#include "store/settings_file.h"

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
    // The sample rows go in before the file takes its name: a run that fails
    // or is killed leaves no half-made settings file behind.
    std::function<void(Connection&)> fill;
    if (sampleRows > 0)
        fill = [&](Connection& connection) {
            InsertSampleRows(connection, sampleRows, settings.PasswordKey, Progress(sampleRows));
        };
    try {
        CreateSettingsDatabase(path, settings.DatabasePassword, fill);
    } catch (const AppError& error) {
        PrintError(QStringLiteral("not created: %1").arg(error.description()));
        return kCommandFailed;
    }
    return 0;
}

} // namespace quorlan
