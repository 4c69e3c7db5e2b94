#include "support/clean_environment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    quorlan::test_support::DropTheShellsSettings();
    // The layers below the window need Qt's event loop, not widgets; the
    // window programs these tests start inherit a platform without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
