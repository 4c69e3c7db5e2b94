#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "support/frame_inside.h"
#include "support/shipped_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>

#include <windows.h>

namespace quorlan::test_support {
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
        InstallShippedWindowFonts();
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

// Windows' own style draws the frames' insides in the window colour itself.
TEST_F(WindowOnX, FramesInsidesAreTheWindowColour)
{
    for (QGroupBox* frame : {window->Frame2, window->Frame3, window->Frame1}) {
        SCOPED_TRACE(frame->objectName().toStdString());
        const FrameInside drawn = DrawnInside(*frame, QColor(183, 202, 223));
        EXPECT_GT(drawn.seen, 0);
        EXPECT_EQ(drawn.others, 0) << "of " << drawn.seen << " pixels";
    }
}

// The texts a widget draws, as a paint engine receives them.
class DrawnTexts final : public QPaintDevice {
public:
    explicit DrawnTexts(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    QStringList texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine final : QPaintEngine {
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // Every shape comes down to these; left out, they would call each other.
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }
        QStringList texts;
    };
    QSize size_;
    mutable Engine engine_;
};

// The window's faces on the platform's own font database: Titr for the
// captions from the folder beside the program, and for the boxes Tahoma
// where the system has it (Windows does, Debian's Wine has no fonts of its
// own) or else its stand-in. Exit's caption, in Titr, is drawn whole.
TEST_F(WindowOnX, DrawsWithItsOwnFaces)
{
    const ToolbarButton& exit = window->Buttons(kExitButton);
    EXPECT_EQ(QFontInfo(exit.font()).family(), QStringLiteral("Titr"));
    const bool systemHasTahoma = QFontDatabase::families().contains(QStringLiteral("Tahoma"));
    EXPECT_EQ(QFontInfo(window->txtCompany_name->font()).family(),
              systemHasTahoma ? QStringLiteral("Tahoma") : QStringLiteral("Noto Sans"));
    EXPECT_EQ(exit.text(), texts::kExitCaption);
    DrawnTexts drawn(exit.size());
    const_cast<ToolbarButton&>(exit).render(&drawn);
    EXPECT_EQ(drawn.texts(), QStringList{texts::kExitCaption.trimmed()});
}

} // namespace
} // namespace quorlan::test_support
