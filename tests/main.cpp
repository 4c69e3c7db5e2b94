#include "support/clean_environment.h"

#if QUORLAN_TEST_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    quorlan::test_support::DropTheShellsSettings();
    // Widgets without a display; the window programs that the layers below
    // the window start inherit the same platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#if QUORLAN_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    // The layers below the window need Qt's event loop, not widgets.
    QCoreApplication app(argc, argv);
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
