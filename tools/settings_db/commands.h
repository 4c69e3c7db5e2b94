#pragma once

#include "store/deployment_settings.h"

#include <QString>
#include <QtGlobal>

namespace quorlan {

class Connection;

// The commands of quorlan-settings-db. Each returns the status to end with:
// 0 done, 1 failed or found faults (said on standard error), never changing
// a file it refuses.
constexpr int kCommandFailed = 1;

// The longest new password rekey takes, in bytes of UTF-8: far more than a
// person types, far less than the 128 KiB that Linux allows one environment
// string, through which the deployments hand it on.
constexpr int kLongestDatabasePassword = 1024;

int CreateCommand(const QString& path, qint64 sampleRows, const DeploymentSettings& settings);
int ListCommand(const QString& path, bool json, const DeploymentSettings& settings);
int ExportCommand(const QString& path, const QString& out, const DeploymentSettings& settings);
int CheckCommand(const QString& path, const DeploymentSettings& settings);
int SetDefaultCommand(const QString& path, qint64 id, const DeploymentSettings& settings);
int RekeyCommand(const QString& path, const DeploymentSettings& settings);

struct ApplyOptions {
    QString PasswordsPath; // empty: none given; "-": standard input
    bool DryRun = false;
    bool Prune = false;
};
int ApplyCommand(const QString& path, const QString& rowsPath, const ApplyOptions& options,
                 const DeploymentSettings& settings);

// Shared by the commands: a message on standard error, and the settings
// file opened as the window opens it (a missing file, a wrong password, a
// file that is not a settings file or one in use past the busy wait is an
// AppError that says so). The commands that change the file open it for
// writing; those that only read it open it read-only, so that a file the
// user may only read, or one on a read-only medium, serves them.
void PrintError(const QString& text);
void OpenSettingsFile(Connection& connection, const QString& path, const DeploymentSettings& settings);
void OpenSettingsFileReadOnly(Connection& connection, const QString& path, const DeploymentSettings& settings);

} // namespace quorlan
