#include "app/application_setup.h"
#include "app/command_line.h"
#include "forms/fatal_error_report.h"
#include "forms/frm_application.h"
#include "forms/global_state.h"
#include "platform/keyboard_layouts.h"
#include "platform/message_box.h"
#include "platform/process_control.h"
#include "platform/process_hardening.h"
#include "store/app_error.h"

#include <QApplication>

#include <cstring>

namespace {

// --help and --version answer without a display; the window reads nothing
// else from its command line.
bool AsksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

void NameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("quorlan-settings"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORLAN_VERSION));
}

void DescribeWindow(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "The settings window of the Quorlan suite, on the settings file Data/Vortaq.DLL in the program's folder.\n"
        "Its deployment settings come from the environment: QUORLAN_DB_PASSWORD, QUORLAN_PASSWORD_KEY,\n"
        "QUORLAN_PASSWORD_PLACEHOLDER and QUORLAN_DEVELOPMENT_FOLDERS."));
}

} // namespace

int main(int argc, char** argv)
{
    using namespace quorlan;
    KeepSecretsOutOfCoreDumps();
    if (AsksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        NameTheProgram();
        QCommandLineParser parser;
        DescribeWindow(parser);
        return ParseCommandLine(parser, QCoreApplication::arguments()).value_or(0);
    }

    QApplication app(argc, argv);
    NameTheProgram();
    {
        // What Qt leaves of the command line after taking its own options.
        QCommandLineParser parser;
        DescribeWindow(parser);
        if (const auto status = ParseCommandLine(parser, QCoreApplication::arguments()))
            return *status;
        if (!parser.positionalArguments().isEmpty())
            return RefuseInvocation(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front()));
    }
    SetUpWindowApplication(app);

    const auto boxes = MakeQtMessageBoxes();
    const auto process = MakeSystemProcessControl();
    const auto layouts = MakeSystemKeyboardLayouts();

    DeploymentSettings settings;
    try {
        settings = DeploymentSettings::FromEnvironment();
    } catch (const AppError& error) {
        ReportFatalError(*boxes, *process, nullptr, error.number(), error.description());
        return 1;
    }

    GlobalState state;
    FrmApplication window(state, settings, QApplication::applicationDirPath(), {*boxes, *layouts, *process});
    window.Form_Load();
    window.show();
    return app.exec();
}
