#include "platform/process_control.h"

#include <QFileInfo>
#include <QProcess>

#include <cstdlib>

namespace quorlan {
namespace {

class PosixProcessControl final : public ProcessControl {
public:
    // Nothing of Qt is flushed or destroyed: the program ends where it stands.
    [[noreturn]] void EndNow(int exitCode) override { std::_Exit(exitCode); }

    std::optional<QString> StartDetached(const QString& fullPath) override
    {
        // A relative name would be looked up in PATH or the current folder.
        const QFileInfo file(fullPath);
        if (fullPath.isEmpty() || !file.isAbsolute())
            return QStringLiteral("Not a full path: %1").arg(fullPath);
        if (!file.isFile())
            return QStringLiteral("File not found: %1").arg(fullPath);
        if (!file.isExecutable())
            return QStringLiteral("Not an executable file: %1").arg(fullPath);

        QProcess process;
        process.setProgram(file.absoluteFilePath());
        process.setWorkingDirectory(file.absolutePath());
        if (!process.startDetached())
            return QStringLiteral("Cannot start %1: %2").arg(fullPath, process.errorString());
        return std::nullopt;
    }
};

} // namespace

std::unique_ptr<ProcessControl> MakeSystemProcessControl()
{
    return std::make_unique<PosixProcessControl>();
}

} // namespace quorlan
