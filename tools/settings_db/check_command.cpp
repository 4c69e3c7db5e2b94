#include "commands.h"

#include "store/app_error.h"
#include "store/connection.h"
#include "store/settings_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorlan {

int CheckCommand(const QString& path, const DeploymentSettings& settings)
{
    std::vector<FileFault> faults;
    try {
        Connection connection;
        // Opened as the window opens it, but checked whole: every fault on
        // a line of its own, and nothing written.
        connection.Open(path, settings.DatabasePassword, settings.BusyTimeoutMs, Connection::Access::ReadOnly);
        faults = FindFileFaults(connection, settings.PasswordKey);
    } catch (const AppError& error) {
        PrintError(error.description());
        return kCommandFailed;
    }
    for (const FileFault& fault : faults)
        std::printf("%s\n", fault.description.toUtf8().constData());
    if (faults.empty())
        std::printf("ok\n");
    // A script that reads no findings must not take the silence for "ok".
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError(
            QStringLiteral("cannot write standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return kCommandFailed;
    }
    return faults.empty() ? 0 : kCommandFailed;
}

} // namespace quorlan
