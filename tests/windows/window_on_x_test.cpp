#include "../window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "forms/window_fonts.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>

#include <windows.h>

namespace quorlan::testing {
namespace {

// The window on Qt's windows platform, as a user's desktop shows it: under
// Wine, drawn through GDI onto a private X server. Each case is a process
// of its own.
class WindowOnX : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        // The faces beside the built programs, as the package installs them beside the window.
        InstallWindowFonts(*qApp, QStringLiteral(QUORLAN_BIN_DIR "/fonts"));
        InsertRows({{.id = 1, .company = QStringLiteral("شرکت پخش سپيدار")}});
        Start();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    HWND Handle() const { return reinterpret_cast<HWND>(window->winId()); }
};

TEST_F(WindowOnX, ShowsAsAWin32WindowWithAnEmptyTitleBar)
{
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("windows"));
    EXPECT_TRUE(IsWindowVisible(Handle()));
    EXPECT_EQ(GetWindowTextLengthW(Handle()), 0);
    RECT client{};
    ASSERT_TRUE(GetClientRect(Handle(), &client));
    // The client area as designed, 7395 x 4905 twips at 15 twips a pixel.
    EXPECT_EQ(QSize(client.right - client.left, client.bottom - client.top),
              QSize(qRound(7395 / 15.0), qRound(4905 / 15.0)));
}

// What the screen shows where the window is, read back from the display,
// is what the window draws.
TEST_F(WindowOnX, TheScreenShowsWhatTheWindowDraws)
{
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    const QImage shown = window->screen()
                             ->grabWindow(0, origin.x(), origin.y(), window->width(), window->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_TRUE(shown == drawn);
}

// The window's faces on the platform's own font database: Titr for the
// captions from the folder beside the program, Tahoma (Wine's own here,
// Windows' on Windows) for the boxes; the Exit caption is drawn whole.
TEST_F(WindowOnX, DrawsWithItsOwnFaces)
{
    EXPECT_EQ(QFontInfo(window->Buttons(kExitButton).font()).family(), QStringLiteral("Titr"));
    EXPECT_EQ(QFontInfo(window->txtCompany_name->font()).family(), QStringLiteral("Tahoma"));
    const ToolbarButton& exit = window->Buttons(kExitButton);
    EXPECT_EQ(exit.text(), texts::kExitCaption);
    EXPECT_LE(exit.sizeHint().width(), exit.width());
}

} // namespace
} // namespace quorlan::testing
