#include "platform/keyboard_layouts.h"
#include "qt_print.h"
#include "support/named_case.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

#ifndef _WIN32
#include "platform/xkb_layout_names.h"
#endif

namespace quorlan {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

constexpr std::uint32_t kUsEnglish = 0x04090409;
constexpr std::uint32_t kPersian = 0x04290429;
constexpr std::uint32_t kGerman = 0x04070407;

// The window on the desktop's own layouts, as main() makes them.
class WindowOnSystemLayouts : public test_support::WindowFixture {
protected:
    // Outlives the window, which TearDown removes.
    std::unique_ptr<KeyboardLayouts> systemLayouts = MakeSystemKeyboardLayouts();
};

// Where the layouts cannot change (offscreen here, a desktop without X11
// layouts elsewhere), every box still takes the focus with its whole text
// selected, and asking for another layout reports nothing.
TEST_F(WindowOnSystemLayouts, BoxesStillSelectTheirTextWhenTheLayoutCannotChange)
{
    ASSERT_NE(systemLayouts, nullptr);
    InsertRows({{.id = 5, .company = QStringLiteral("شرکت پخش البرز"), .user = QStringLiteral("report_user")}});
    FrmApplication& w = StartActive(FrmServices{boxes, *systemLayouts, process});
    // The company box asks to leave US English, the others to return to it.
    for (QLineEdit* box : {w.txtCompany_name, w.txtServer_Name, w.txtCompany_name, w.txtDataBase_Name, w.txtUser_Name,
                           w.txtUser_Password}) {
        SCOPED_TRACE(box->objectName().toStdString());
        w.chkDefaultDb->setFocus(Qt::OtherFocusReason);
        box->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_FALSE(box->text().isEmpty());
        EXPECT_EQ(box->selectionStart(), 0);
        EXPECT_EQ(box->selectionLength(), box->text().size());
        EXPECT_EQ(systemLayouts->ActiveLayout(), kUsEnglish);
    }
    EXPECT_TRUE(boxes.shown.empty()) << ShownTexts().join(u'\n').toStdString();
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_TRUE(w.isVisible());
}

#ifndef _WIN32

// Elsewhere than Windows, a desktop without X11 layouts has the stand-in.
TEST(SystemKeyboardLayouts, OffscreenHasAFixedUsEnglishLayout)
{
    const std::unique_ptr<KeyboardLayouts> layouts = MakeSystemKeyboardLayouts();
    ASSERT_NE(layouts, nullptr);
    EXPECT_EQ(layouts->ActiveLayout(), kUsEnglish);
    layouts->ActivatePreviousLayout();
    EXPECT_EQ(layouts->ActiveLayout(), kUsEnglish);
}

struct SymbolsCase : NamedCase {
    const char* symbols;
    std::vector<XkbGroupLayout> groups;
};

void PrintTo(const SymbolsCase& c, std::ostream* out)
{
    *out << c.symbols;
}

const SymbolsCase kSymbols[] = {
    {{"one_layout"}, "pc+us+inet(evdev)", {{"us", ""}}},
    {{"two_layouts"}, "pc+us+ir:2+inet(evdev)", {{"us", ""}, {"ir", ""}}},
    {{"variants_and_an_option"},
     "pc+us(intl)+ir(pes_keypad):2+inet(evdev)+group(alt_shift_toggle)",
     {{"us", "intl"}, {"ir", "pes_keypad"}}},
    {{"three_layouts_and_options"},
     "pc+ir+us:2+de(nodeadkeys):3+inet(evdev)+ctrl(nocaps)+compose(ralt)",
     {{"ir", ""}, {"us", ""}, {"de", "nodeadkeys"}}},
    {{"layouts_in_folders"}, "macintosh_vndr/apple(alukbd)+macintosh_vndr/us+inet(evdev)", {{"us", ""}}},
    {{"a_group_left_out"}, "pc+us+gb:3", {{"us", ""}, {}, {"gb", ""}}},
    {{"bar_between_layouts"}, "pc+us|ir:2", {{"us", ""}, {"ir", ""}}},
    {{"no_layout"}, "pc+inet(evdev)", {}},
    {{"empty"}, "", {}},
};

class XkbGroupsFromSymbols : public testing::TestWithParam<SymbolsCase> {};

TEST_P(XkbGroupsFromSymbols, AreTheLayoutsNamed)
{
    const SymbolsCase& c = GetParam();
    const std::vector<XkbGroupLayout> groups = GroupLayoutsFromSymbols(QString::fromLatin1(c.symbols));
    ASSERT_EQ(groups.size(), c.groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].layout, c.groups[i].layout);
        EXPECT_EQ(groups[i].variant, c.groups[i].variant);
    }
}

INSTANTIATE_TEST_SUITE_P(XkbKeyboardLayouts, XkbGroupsFromSymbols, testing::ValuesIn(kSymbols), CaseName());

struct IdentifierCase : NamedCase {
    const char* layout;
    const char* variant;
    std::uint32_t identifier;
};

void PrintTo(const IdentifierCase& c, std::ostream* out)
{
    *out << c.layout << '(' << c.variant << ')';
}

const IdentifierCase kIdentifiers[] = {
    {{"us"}, "us", "", kUsEnglish}, {{"ir"}, "ir", "", kPersian},     {{"gb"}, "gb", "", 0x08090809},
    {{"de"}, "de", "", kGerman},    {{"ara"}, "ara", "", 0x04010401}, {{"us_intl"}, "us", "intl", 0x00020409},
};

class XkbLayoutIdentifiers : public testing::TestWithParam<IdentifierCase> {};

TEST_P(XkbLayoutIdentifiers, AreTheWindowsOnes)
{
    const IdentifierCase& c = GetParam();
    EXPECT_EQ(LayoutIdentifier({QString::fromLatin1(c.layout), QString::fromLatin1(c.variant)}), c.identifier);
}

INSTANTIATE_TEST_SUITE_P(XkbKeyboardLayouts, XkbLayoutIdentifiers, testing::ValuesIn(kIdentifiers), CaseName());

struct OtherLayoutCase : NamedCase {
    XkbGroupLayout layout;
};

void PrintTo(const OtherLayoutCase& c, std::ostream* out)
{
    *out << (c.layout.layout + u'(' + c.layout.variant + u')').toStdString();
}

const OtherLayoutCase kOtherLayouts[] = {
    {{"us_colemak"}, {"us", "colemak"}}, {{"ir_pes_keypad"}, {"ir", "pes_keypad"}},
    {{"unknown_layout"}, {"xx", ""}},    {{"no_layout"}, {"", ""}},
    {{"us_euro"}, {"us", "euro"}},
};

class XkbOtherLayouts : public testing::TestWithParam<OtherLayoutCase> {};

TEST_P(XkbOtherLayouts, AreNeitherUsEnglishNorPersian)
{
    const std::uint32_t identifier = LayoutIdentifier(GetParam().layout);
    EXPECT_NE(identifier, kUsEnglish);
    EXPECT_NE(identifier, kPersian);
}

INSTANTIATE_TEST_SUITE_P(XkbKeyboardLayouts, XkbOtherLayouts, testing::ValuesIn(kOtherLayouts), CaseName());

TEST(XkbKeyboardLayouts, AVariantKeepsItsLanguageInTheLowWord)
{
    EXPECT_EQ(LayoutIdentifier({"ir", "pes_keypad"}) & 0xFFFF, 0x0429u);
}

#endif

} // namespace
} // namespace quorlan
