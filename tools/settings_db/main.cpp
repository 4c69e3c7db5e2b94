// quorlan-settings-db: makes and administers settings files from scripts,
// through the same store as the window, so the file stays what the window
// and the main program read.

#include "commands.h"
#include "settings_db/invocation.h"

#include "command_line/command_line.h"
#include "platform/process_hardening.h"
#include "platform/terminal.h"
#include "quorlan/version.h"
#include "store/app_error.h"

#include <QCoreApplication>

#include <new>
#include <variant>

namespace {

using namespace quorlan;

// Runs the chosen command on the deployment settings; a malformed setting
// is a wrong command line too.
int Run(const ChosenCommand& chosen)
{
    DeploymentSettings settings;
    try {
        settings = DeploymentSettings::FromEnvironment();
    } catch (const AppError& error) {
        PrintError(error.description());
        return kBadInvocation;
    }
    const QStringList& operands = chosen.operands;
    switch (chosen.command) {
    case SettingsDbCommand::Create: return CreateCommand(operands[0], chosen.sampleRows, settings);
    case SettingsDbCommand::List: return ListCommand(operands[0], chosen.json, settings);
    case SettingsDbCommand::Export: return ExportCommand(operands[0], operands[1], settings);
    case SettingsDbCommand::Check: return CheckCommand(operands[0], settings);
    case SettingsDbCommand::SetDefault: return SetDefaultCommand(operands[0], chosen.id, settings);
    case SettingsDbCommand::Rekey: return RekeyCommand(operands[0], settings);
    case SettingsDbCommand::Apply: return ApplyCommand(operands[0], operands[1], chosen.apply, settings);
    }
    return kCommandFailed; // every command returns above; the compiler cannot tell
}

} // namespace

int main(int argc, char** argv)
{
    ProtectProcessSecrets();
    const ConsoleShowsUtf8 console;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorlan-settings-db"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORLAN_VERSION));

    const auto read = ReadSettingsDbCommandLine(QCoreApplication::arguments());
    if (const int* status = std::get_if<int>(&read))
        return *status;
    const ChosenCommand& chosen = std::get<ChosenCommand>(read);
    // Running out of memory (a long IN.json, a small machine) is told like
    // any failure rather than aborting; what it was writing is rolled back
    // or removed on the way here.
    try {
        return Run(chosen);
    } catch (const std::bad_alloc&) {
        PrintError(QStringLiteral("ran out of memory during %1; nothing was changed").arg(chosen.name));
        return kCommandFailed;
    }
}
