#pragma once

#include "forms/frm_application.h"
#include "forms/global_state.h"
#include "store/deployment_settings.h"
#include "support/fake_keyboard_layouts.h"
#include "support/fake_message_boxes.h"
#include "support/fake_process_control.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace quorlan::test_support {

// The window as main() makes it, on a program folder, with fakes that record
// what it shows and starts and answer its boxes: what the window's tests,
// the children they start and the window's benchmarks drive alike.
class WindowHarness {
public:
    WindowHarness() = default;
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;
    ~WindowHarness();

    // A program folder of its own, removed with the harness, its settings
    // file made empty in Data; false when the folder cannot be made.
    bool MakeProgramFolder();

    // Makes the window on programFolder and runs its load, as main() does;
    // the fakes serve it unless the caller brings services of its own.
    FrmApplication& Start();
    FrmApplication& Start(const FrmServices& services);

    // Shows the window and makes it the active one, so that keys and focus
    // reach it; false when it never became active.
    bool Activate();

    // Hides and destroys the window, before whatever outlives it goes.
    void CloseWindow();

    // Declared first, so that the file is closed before its folder goes.
    std::optional<QTemporaryDir> folder;
    QString programFolder;
    QString databasePath;
    DeploymentSettings settings = DeploymentSettings::Defaults();
    // The folders the window copies the file into at Exit: never the
    // developers' real folders.
    QStringList developmentFolders;
    GlobalState state;
    FakeMessageBoxes boxes;
    // US English and Persian, US English active.
    FakeKeyboardLayouts layouts{{0x04090409, 0x04290429}, 0};
    FakeProcessControl process;
    std::unique_ptr<FrmApplication> window;
};

} // namespace quorlan::test_support
