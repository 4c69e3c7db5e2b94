#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/window_fonts.h"
#include "support/application_state_guard.h"
#include "support/named_case.h"
#include "support/shipped_fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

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
    while (layout.createLine().isValid()) {}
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

// Whether the system itself has Tahoma (Windows does; Debian and Wine's
// offscreen platform do not): it is not shipped.
bool SystemHasTahoma()
{
    return QFontDatabase::families().contains(QStringLiteral("Tahoma"));
}

class WindowFonts : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        systemHasTahoma = SystemHasTahoma();
        InstallShippedWindowFonts();
        InsertRows({{.id = 1, .company = QStringLiteral("شرکت پخش سپيدار")}});
        Start();
    }

    // The fonts installed are undone for the tests that follow.
    ApplicationStateGuard applicationState{{QStringLiteral("Tahoma"), QStringLiteral("Titr")}};
    bool systemHasTahoma = false;
};

// Each face the window needs besides Tahoma is the system's or added from
// the shipped folder, never both: a face added twice would be known by its
// foundry alone ("Titr [farsiweb]").
TEST(ShippedFonts, AddTheFacesTheSystemLacks)
{
    const QStringList before = QFontDatabase::families();
    const QStringList added = AddShippedFonts(ShippedFontsFolder());
    const QStringList after = QFontDatabase::families();
    for (const QString& family :
         {QStringLiteral("Titr"), QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic")}) {
        SCOPED_TRACE(family.toStdString());
        EXPECT_NE(before.contains(family), added.contains(family));
        EXPECT_TRUE(after.contains(family));
        // A face added beside the system's own of the same family would show
        // as a second family with its foundry ("Noto Sans [GOOG]"). Other
        // families of the system may carry a foundry of their own.
        const QString twice = family + QStringLiteral(" [");
        EXPECT_FALSE(std::any_of(after.begin(), after.end(), [&](const QString& f) { return f.startsWith(twice); }))
            << after.join(u',').toStdString();
    }
    EXPECT_TRUE(AddShippedFonts(ShippedFontsFolder() + QStringLiteral("/missing")).isEmpty());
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
    texts.push_back(
        {QStringLiteral("txtCompany_name"), window->txtCompany_name->text(), window->txtCompany_name->font()});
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
        EXPECT_EQ(std::count(shaped.glyphs.begin(), shaped.glyphs.end(), 0u), 0)
            << shaped.families.join(u',').toStdString();
        EXPECT_FALSE(shaped.anyLeftToRightArabic);
    }
    EXPECT_GE(persian, 10);
}

struct FontCase : NamedCase {
    QFont (*font)();
};

const FontCase kFonts[] = {
    {{"window_font"}, WindowFont},
    {{"box_font"}, BoxFont},
    {{"title_font"}, TitleFont},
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

struct ResolvedCase : NamedCase {
    QFont (*font)();
    bool tahoma; // asks for Tahoma, which the system may have
};

const ResolvedCase kResolved[] = {
    {{"window_font"}, WindowFont, false},
    {{"box_font"}, BoxFont, true},
    {{"title_font"}, TitleFont, true},
};

class FontResolves : public WindowFonts, public testing::WithParamInterface<ResolvedCase> {};

// Each of the window's fonts is drawn with the face it asks for, Titr from
// the shipped folder where the system has none, or with the shipped Noto
// Sans where the system lacks Tahoma: never with a face the system happens
// to pick.
TEST_P(FontResolves, ToTheShippedFaceOrTheSystemsTahoma)
{
    const ResolvedCase& c = GetParam();
    const QString expected = !c.tahoma         ? QStringLiteral("Titr")
                             : systemHasTahoma ? QStringLiteral("Tahoma")
                                               : QStringLiteral("Noto Sans");
    EXPECT_EQ(QFontInfo(c.font()).family(), expected);
}

INSTANTIATE_TEST_SUITE_P(WindowFonts, FontResolves, testing::ValuesIn(kResolved), CaseName());

} // namespace
} // namespace quorlan::test_support
