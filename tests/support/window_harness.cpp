/*
 * Builds the application window over a temporary program folder and takes it down again.
 * MakeProgramFolder normally comes first, since it sets the folder and settings file that Start
 * gives the window; Activate needs the window that Start made.
 */
#include "support/window_harness.h"

#include "forms/image_list.h"
#include "store/settings_file.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace quorlan::test_support {

WindowHarness::~WindowHarness()
{
    CloseWindow();
}

bool WindowHarness::MakeProgramFolder()
{
    folder.emplace();
    if (!folder->isValid() || !QDir(folder->path()).mkpath(QStringLiteral("Data")))
        return false;
    programFolder = folder->path();
    databasePath = SettingsFilePath(programFolder);
    CreateSettingsDatabase(databasePath, settings.DatabasePassword);
    return true;
}

FrmApplication& WindowHarness::Start()
{
    return Start(FrmServices{boxes, layouts, process});
}

FrmApplication& WindowHarness::Start(const FrmServices& services)
{
    // Copied at each Start, so a test must fill developmentFolders before calling it.
    settings.DevelopmentFolders = developmentFolders;
    window = std::make_unique<FrmApplication>(state, settings, programFolder, services,
                                              StandardToolbarPictures(*QApplication::style()));
    window->Form_Load();
    return *window;
}

bool WindowHarness::Activate()
{
    window->show();
    QApplication::setActiveWindow(window.get());
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
}

void WindowHarness::CloseWindow()
{
    // May run twice, from a test's teardown and from the destructor; the second time finds no
    // window.
    if (window)
        window->hide();
    window.reset();
}

} // namespace quorlan::test_support
