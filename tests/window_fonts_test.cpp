#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/window_fonts.h"
#include "support/application_state_guard.h"
#include "support/named_case.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QTextLayout>

namespace quorlan::test_support {
namespace {

// The glyphs a text is drawn with in a font, as the window lays it out.
struct Shaped {
    std::vector<quint32> glyphs;
    QStringList families;
    bool anyLeftToRightArabic = false;
};

bool IsArabicScript(QChar ch)
{
    return ch.script() == QChar::Script_Arabic;
}

Shaped Shape(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    Shaped shaped;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        shaped.glyphs.insert(shaped.glyphs.end(), indexes.begin(), indexes.end());
        shaped.families << run.rawFont().familyName();
        bool arabic = false;
        for (const QChar ch : text)
            arabic = arabic || IsArabicScript(ch);
        if (arabic && !run.isRightToLeft() && run.rawFont().supportsCharacter(QChar(0x0628)))
            shaped.anyLeftToRightArabic = true;
    }
    return shaped;
}

class WindowFonts : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        InstallWindowFonts(*qApp);
        InsertRows({{.id = 1, .company = QStringLiteral("شرکت پخش سپيدار")}});
        Start();
    }

    // The fonts installed are undone for the tests that follow.
    ApplicationStateGuard applicationState{{QStringLiteral("Tahoma"), QStringLiteral("Titr")}};
};

TEST_F(WindowFonts, TitrIsInstalledAndTahomaHasAPersianStandIn)
{
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Titr")));
    EXPECT_EQ(QFontInfo(WindowFont()).family(), QStringLiteral("Titr"));
    EXPECT_FALSE(QFontInfo(BoxFont()).family().contains(QStringLiteral("Serif")));
    EXPECT_EQ(QApplication::font().family(), BoxFont().family());
}

// Every Persian caption and box text of the window in the font it is shown
// in: no glyph is missing (index 0 is the empty box) and no run of Persian
// is laid out left to right.
TEST_F(WindowFonts, EveryPersianTextIsDrawnWithRealGlyphsRightToLeft)
{
    struct Text {
        QString name;
        QString text;
        QFont font;
    };
    std::vector<Text> texts;
    for (QLabel* label : window->findChildren<QLabel*>())
        texts.push_back({label->objectName(), label->text(), label->font()});
    // The check box and the toolbar's buttons.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        texts.push_back({button->objectName(), button->text(), button->font()});
    texts.push_back({QStringLiteral("txtCompany_name"), window->txtCompany_name->text(), window->txtCompany_name->font()});
    // Letters of the code page the company box may hold, yeh and keheh among them.
    texts.push_back({QStringLiteral("alphabet"), QStringLiteral("ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهيئءآأؤۀة"),
                     window->txtCompany_name->font()});

    int persian = 0;
    for (const Text& t : texts) {
        if (std::none_of(t.text.begin(), t.text.end(), IsArabicScript))
            continue;
        ++persian;
        SCOPED_TRACE(t.name.toStdString());
        const Shaped shaped = Shape(t.text, t.font);
        // Not fatal: the texts after this one are still checked.
        EXPECT_FALSE(shaped.glyphs.empty());
        EXPECT_EQ(std::count(shaped.glyphs.begin(), shaped.glyphs.end(), 0u), 0) << shaped.families.join(u',').toStdString();
        EXPECT_FALSE(shaped.anyLeftToRightArabic);
    }
    EXPECT_GE(persian, 10);
}

struct FontCase : NamedCase {
    QFont (*font)();
};

const FontCase kFonts[] = {
    {"window_font", WindowFont},
    {"box_font", BoxFont},
    {"title_font", TitleFont},
};

class LettersJoin : public WindowFonts, public testing::WithParamInterface<FontCase> {};

// The same letter takes another form between two others: the text is joined.
TEST_P(LettersJoin, InTheFontOfTheWindow)
{
    const QChar beh(0x0628);
    const QFont font = GetParam().font();
    const Shaped alone = Shape(QString(beh), font);
    const Shaped joined = Shape(QString(3, beh), font);
    ASSERT_EQ(alone.glyphs.size(), 1u);
    ASSERT_EQ(joined.glyphs.size(), 3u);
    EXPECT_NE(joined.glyphs[1], alone.glyphs[0]);
    EXPECT_NE(alone.glyphs[0], 0u);
}

INSTANTIATE_TEST_SUITE_P(WindowFonts, LettersJoin, testing::ValuesIn(kFonts), CaseName());

} // namespace
} // namespace quorlan::test_support
