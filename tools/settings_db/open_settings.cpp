#include "commands.h"

#include "store/connection.h"
#include "store/settings_check.h"

#include <cstdio>

namespace quorlan {

void PrintError(const QString& text)
{
    std::fprintf(stderr, "quorlan-settings-db: %s\n", text.toUtf8().constData());
}

void OpenSettingsFile(Connection& connection, const QString& path, const DeploymentSettings& settings)
{
    connection.Open(path, settings.DatabasePassword, settings.BusyTimeoutMs);
    CheckSettingsTable(connection);
}

} // namespace quorlan
