#include "forms/frm_application.h"
#include "forms/window_fonts.h"
#include "forms/fatal_error_report.h"
#include "platform/keyboard_layouts.h"
#include "platform/message_box.h"
#include "app/persian_translation.h"
#include "platform/process_control.h"
#include "platform/process_hardening.h"
#include "store/app_error.h"
#include "forms/global_state.h"

#include <QApplication>

int main(int argc, char** argv)
{
    using namespace quorlan;
    KeepSecretsOutOfCoreDumps();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorlan-settings"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    InstallPersianToolkitTranslation(app);
    InstallWindowFonts(app);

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
