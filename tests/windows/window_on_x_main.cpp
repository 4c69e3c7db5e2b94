#include "support/clean_environment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    quorlan::test_support::DropTheShellsSettings();
    // Qt's own platform on Windows: Win32 windows, which Wine puts on the
    // X server named by DISPLAY.
    qputenv("QT_QPA_PLATFORM", "windows");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
