/*
 * Gives the commands one way to report a failure and one way to open a settings file; both openers
 * go through OpenChecked and differ only in the access they ask for.
 */
#include "commands.h"

#include "store/connection.h"
#include "store/settings_check.h"

#include <cstdio>

namespace quorlan {

void PrintError(const QString& text)
{
    std::fprintf(stderr, "quorlan-settings-db: %s\n", text.toUtf8().constData());
}

namespace {

void OpenChecked(Connection& connection, const QString& path, const DeploymentSettings& settings,
                 Connection::Access access)
{
    connection.Open(path, settings.DatabasePassword, settings.BusyTimeoutMs, access);
    // Needs the connection opened above; a command goes on only once both steps have returned.
    CheckSettingsTable(connection);
}

} // namespace

void OpenSettingsFile(Connection& connection, const QString& path, const DeploymentSettings& settings)
{
    OpenChecked(connection, path, settings, Connection::Access::ReadWrite);
}

void OpenSettingsFileReadOnly(Connection& connection, const QString& path, const DeploymentSettings& settings)
{
    OpenChecked(connection, path, settings, Connection::Access::ReadOnly);
}

} // namespace quorlan
