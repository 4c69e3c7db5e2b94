/*
 * Makes the row with the given Id the only default in the settings file. An unknown Id and an
 * AppError both end as a printed message and kCommandFailed; success returns 0.
 */
#include "commands.h"

#include "store/app_error.h"
#include "store/connection.h"
#include "store/statements.h"

namespace quorlan {

int SetDefaultCommand(const QString& path, qint64 id, const DeploymentSettings& settings)
{
    try {
        Connection connection;
        OpenSettingsFile(connection, path, settings);
        if (!MakeOnlyDefault(connection, id)) {
            PrintError(QStringLiteral("there is no row with Id %1; nothing was changed").arg(id));
            return kCommandFailed;
        }
    } catch (const AppError& error) {
        PrintError(error.description());
        return kCommandFailed;
    }
    return 0;
}

} // namespace quorlan
