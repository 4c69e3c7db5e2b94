#include "app/application_setup.h"
#include "app/window_command_line.h"
#include "command_line/command_line.h"
#include "forms/fatal_error_report.h"
#include "forms/frm_application.h"
#include "forms/global_state.h"
#include "platform/desktop_session.h"
#include "platform/font_configuration.h"
#include "platform/keyboard_layouts.h"
#include "platform/message_box.h"
#include "platform/process_control.h"
#include "platform/process_hardening.h"
#include "platform/program_folder.h"
#include "platform/terminal.h"
#include "quorlan/version.h"
#include "store/app_error.h"
#include "store/open_ahead.h"
#include "store/settings_file.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

void NameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("quorlan-settings"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORLAN_VERSION));
}

// The status to end with when the command line asks for no window or is
// wrong. Read before Qt's GUI sees it, which would take its own options and
// abort the program where they do not work.
std::optional<int> AnswerCommandLine()
{
    const quorlan::AnswersToStartingConsole console;
    const quorlan::ConsoleShowsUtf8 utf8;
    return quorlan::ReadWindowCommandLine(QCoreApplication::arguments());
}

} // namespace

namespace quorlan {
namespace {

int RunProgram(int argc, char** argv)
{
    ProtectProcessSecrets();
    // Without arguments there is nothing to read, and the window starts at once.
    if (argc > 1 || !HasDesktopSession()) {
        QCoreApplication app(argc, argv);
        NameTheProgram();
        if (const auto status = AnswerCommandLine())
            return *status;
        if (!HasDesktopSession()) {
            SayWindowNeedsDisplay(
                QStringLiteral("quorlan-settings-db lists and changes the settings file without one"));
            return 1;
        }
    }

    // Read before Qt starts, so that the settings file's open can
    // start too; a malformed setting is reported once a box can show it.
    DeploymentSettings settings;
    std::optional<AppError> settingsError;
    try {
        settings = DeploymentSettings::FromEnvironment();
    } catch (const AppError& error) {
        settingsError = error;
    }
    std::unique_ptr<OpenAhead> ahead;
    if (const QString folder = RunningProgramFolder(); !settingsError && !folder.isEmpty())
        ahead =
            std::make_unique<OpenAhead>(SettingsFilePath(folder), settings.DatabasePassword, settings.BusyTimeoutMs);

    FontConfigurationAhead fontConfiguration;

    // The command line has been read: Qt gets none of it.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    NameTheProgram();
    WindowApplication set = SetUpWindowApplication(app, fontConfiguration);

    const auto boxes = MakeQtMessageBoxes();
    const auto process = MakeSystemProcessControl();
    const auto layouts = MakeSystemKeyboardLayouts();
    if (settingsError) {
        ReportFatalError(*boxes, *process, nullptr, settingsError->number(), settingsError->description());
        return 1;
    }

    GlobalState state;
    FrmApplication window(state, settings, QApplication::applicationDirPath(), {*boxes, *layouts, *process},
                          std::move(set.toolbarPictures));
    window.UseFileOpenedAhead(std::move(ahead));
    window.Form_Load();
    window.show();
    return app.exec();
}

} // namespace
} // namespace quorlan

int main(int argc, char** argv)
{
    // Out of memory in an event is the window's standard report; before the
    // window or after it, a line on standard error, never an abort.
    try {
        return quorlan::RunProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("quorlan-settings: ran out of memory\n", stderr);
        return 1;
    }
}
