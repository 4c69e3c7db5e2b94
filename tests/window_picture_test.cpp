/*
 * Starts the window on one stored row, saves a grab of it as a PNG under the build folder and
 * reads the file back. No pixels are compared, only that the file exists, loads and has the right
 * size.
 */
#include "window_fixture.h"

#include "forms/window_fonts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTest>

namespace quorlan::testing {
namespace {

class WindowPicture : public WindowFixture {};

// Leaves a picture of the window as a user sees it, for a person to look at.
TEST_F(WindowPicture, SavesPictureOfPersianRow)
{
    InstallWindowFonts(*qApp);
    InsertRows({{.id = 1,
                 .company = QStringLiteral("شرکت پخش سپيدار"),
                 .server = QStringLiteral("10.20.0.5"),
                 .database = QStringLiteral("SepidarDb"),
                 .user = QStringLiteral("sa"),
                 .defaultDb = 1}});
    FrmApplication& w = Start();
    ASSERT_TRUE(boxes.shown.empty());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    const QString folder = QStringLiteral(QUORLAN_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/frm_application.png");
    // A picture left by an earlier run would otherwise satisfy the existence check below.
    QFile::remove(path);
    const QPixmap picture = w.grab();
    ASSERT_TRUE(picture.save(path, "PNG"));

    ASSERT_TRUE(QFileInfo::exists(path));
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    // The size is that of the window in pixels at a device pixel ratio of 1; grab() returns a
    // larger picture at higher ratios.
    EXPECT_EQ(saved.size(), QSize(493, 327));
}

} // namespace
} // namespace quorlan::testing
