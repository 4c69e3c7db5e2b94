#include "support/window_fixture.h"

#include "forms/toolbar.h"
#include "support/application_state_guard.h"
#include "support/frame_inside.h"
#include "support/named_case.h"
#include "support/shipped_fonts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>
#include <map>

namespace quorlan::test_support {
namespace {

const QColor kWindowColour(183, 202, 223);

// WCAG 2's relative luminance of a colour of the sRGB screen.
double Luminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double Contrast(QRgb a, QRgb b)
{
    const double x = Luminance(a);
    const double y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A text as drawn: the colour that most of its area has, and the contrast
// of the ink (the pixel farthest from that colour, where a glyph's stem
// is drawn whole) against it.
struct DrawnText {
    QRgb background = 0;
    double contrast = 1;
};

DrawnText Measure(const QImage& picture, const QRect& area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000];
    }
    DrawnText drawn;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            drawn.background = colour;
        }
    }
    for (const auto& [colour, count] : counts)
        drawn.contrast = std::max(drawn.contrast, Contrast(colour, drawn.background));
    return drawn;
}

// Palettes that users' desktops give Qt programs, the window's colour aside.
struct Theme : NamedCase {
    QColor window, windowText, base, text, button, buttonText, disabledText;
};

const Theme kThemes[] = {
    // Fusion's own light palette.
    {{"light"}, {239, 239, 239}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {239, 239, 239}, {0, 0, 0}, {190, 190, 190}},
    // Adwaita-Dark, as qt6ct and GTK's Adwaita:dark give it.
    {{"adwaita_dark"},
     {53, 53, 53},
     {238, 238, 236},
     {45, 45, 45},
     {238, 238, 236},
     {53, 53, 53},
     {238, 238, 236},
     {145, 145, 144}},
    // qt6ct's "darker".
    {{"qt6ct_darker"},
     {66, 66, 66},
     {255, 255, 255},
     {48, 48, 48},
     {255, 255, 255},
     {66, 66, 66},
     {255, 255, 255},
     {128, 128, 128}},
    // A high-contrast scheme: white on black.
    {{"white_on_black"},
     {0, 0, 0},
     {255, 255, 255},
     {0, 0, 0},
     {255, 255, 255},
     {0, 0, 0},
     {255, 255, 255},
     {0, 255, 0}},
};

QPalette PaletteOf(const Theme& theme)
{
    QPalette palette(theme.button, theme.window);
    palette.setColor(QPalette::WindowText, theme.windowText);
    palette.setColor(QPalette::Base, theme.base);
    palette.setColor(QPalette::Text, theme.text);
    palette.setColor(QPalette::ButtonText, theme.buttonText);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, theme.disabledText);
    return palette;
}

// The window drawn with the shipped faces under the palette that the
// application has when it is built, as a desktop's theme gives it.
class WindowColours : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        InstallShippedWindowFonts();
        InsertRows({{.id = 1, .company = QStringLiteral("شرکت پخش سپيدار")}});
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        QApplication::setPalette(palette_);
    }

    FrmApplication& StartShown()
    {
        FrmApplication& w = Start();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    // Each text that the window draws on its own colour, where it lies in
    // the window.
    static std::vector<std::pair<QString, QRect>> TextsOnTheWindowColour(FrmApplication& w)
    {
        std::vector<std::pair<QString, QRect>> texts;
        const auto at = [&w](const QWidget* widget, const QRect& area) {
            return QRect(widget->mapTo(&w, area.topLeft()), area.size());
        };
        for (QLabel* label : {w.Label7, w.Label6, w.Label2, w.Label5, w.Label3, w.Label4})
            texts.emplace_back(label->objectName(), at(label, label->rect()));
        QStyleOptionButton option;
        option.initFrom(w.chkDefaultDb);
        option.text = w.chkDefaultDb->text();
        texts.emplace_back(
            QStringLiteral("chkDefaultDb"),
            at(w.chkDefaultDb, w.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w.chkDefaultDb)));
        for (int index = 1; index <= w.Toolbar1->Count(); ++index) {
            const ToolbarButton& button = w.Buttons(index);
            if (!button.isVisible())
                continue;
            // The caption, under the picture.
            const QRect caption = button.rect().adjusted(0, button.iconSize().height() + 6, 0, 0);
            texts.emplace_back(button.objectName(), at(&button, caption));
        }
        return texts;
    }

    ApplicationStateGuard applicationState_{{QStringLiteral("Tahoma"), QStringLiteral("Titr")}};
    const QPalette palette_ = QApplication::palette();
};

class WindowColoursUnderATheme : public WindowColours, public testing::WithParamInterface<Theme> {};

TEST_P(WindowColoursUnderATheme, EveryTextOnTheWindowColourIsReadable)
{
    QApplication::setPalette(PaletteOf(GetParam()));
    FrmApplication& w = StartShown();
    const QImage picture = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const auto& [name, area] : TextsOnTheWindowColour(w)) {
        SCOPED_TRACE(name.toStdString());
        const DrawnText drawn = Measure(picture, area);
        EXPECT_EQ(QColor(drawn.background).name(), kWindowColour.name());
        EXPECT_GE(drawn.contrast, 4.5);
    }
}

// The boxes keep the theme's colours, which a user chose to read them in.
TEST_P(WindowColoursUnderATheme, BoxesKeepTheThemesColours)
{
    const QPalette theme = PaletteOf(GetParam());
    QApplication::setPalette(theme);
    FrmApplication& w = StartShown();
    for (const QLineEdit* box :
         {w.txtCompany_name, w.txtServer_Name, w.txtDataBase_Name, w.txtUser_Name, w.txtUser_Password}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->palette().color(QPalette::Base), theme.color(QPalette::Base));
        EXPECT_EQ(box->palette().color(QPalette::Text), theme.color(QPalette::Text));
    }
}

// Inside its border a frame shows the window colour itself, where no
// control lies, whatever the style draws the border with.
TEST_P(WindowColoursUnderATheme, FramesInsidesAreTheWindowColour)
{
    QApplication::setPalette(PaletteOf(GetParam()));
    FrmApplication& w = StartShown();
    for (QGroupBox* frame : {w.Frame2, w.Frame3, w.Frame1}) {
        SCOPED_TRACE(frame->objectName().toStdString());
        const FrameInside drawn = DrawnInside(*frame, kWindowColour);
        EXPECT_GT(drawn.seen, 0);
        EXPECT_EQ(drawn.others, 0) << "of " << drawn.seen << " pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(Window, WindowColoursUnderATheme, testing::ValuesIn(kThemes), CaseName());

// Under the light palette the fixed text colour is the theme's own: the
// window draws as it did before it fixed it.
TEST_F(WindowColours, UnderTheLightPaletteTheTextsKeepTheThemesColour)
{
    const QPalette light = QApplication::palette();
    ASSERT_LT(Luminance(light.color(QPalette::WindowText).rgb()), Luminance(light.color(QPalette::Window).rgb()))
        << "the tests' platform gives no light palette";
    FrmApplication& w = StartShown();
    const std::pair<QWidget*, QPalette::ColorRole> texts[] = {
        {w.Label7, QPalette::WindowText},       {w.Label6, QPalette::WindowText},
        {w.Label2, QPalette::WindowText},       {w.Label5, QPalette::WindowText},
        {w.Label3, QPalette::WindowText},       {w.Label4, QPalette::WindowText},
        {w.chkDefaultDb, QPalette::WindowText}, {&w.Buttons(kExitButton), QPalette::ButtonText},
    };
    for (const auto& [widget, role] : texts) {
        SCOPED_TRACE(widget->objectName().toStdString());
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(widget->palette().color(group, role).name(), light.color(group, role).name())
                << "colour group " << group;
    }
}

} // namespace
} // namespace quorlan::test_support
