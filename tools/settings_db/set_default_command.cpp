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
        switch (MakeOnlyDefault(connection, id)) {
        case DefaultOutcome::Made: break;
        case DefaultOutcome::NoSuchRow:
            PrintError(QStringLiteral("there is no row with Id %1; nothing was changed").arg(id));
            return kCommandFailed;
        case DefaultOutcome::NotKept:
            PrintError(QStringLiteral("the rows did not read back as asked (Id %1 the only default row, every other "
                                      "row as it was): something in the file, such as a trigger on Config, changed "
                                      "more (quorlan-settings-db check names it); nothing was changed")
                           .arg(id));
            return kCommandFailed;
        }
    } catch (const AppError& error) {
        PrintError(error.description());
        return kCommandFailed;
    }
    return 0;
}

} // namespace quorlan
