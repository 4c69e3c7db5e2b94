/*
 * Checks a fake layout switcher that steps backwards through a given list and, on builds for
 * systems other than Windows, the system switcher and the two functions behind X11 layouts.
 * GroupLayoutsFromSymbols turns a symbols name into one entry per group, and LayoutIdentifier
 * turns such an entry into a 32-bit identifier. The shared constants tie the parts together, since
 * the fake is given the same identifiers that the X11 tests expect from LayoutIdentifier. The
 * tests share no other state and can run in any order.
 */
#include "support/fake_keyboard_layouts.h"
#include "platform/keyboard_layouts.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "platform/xkb_layout_names.h"
#endif

namespace quorlan {
namespace {

// A plain layout has the same value in both words, with the language in the low one; a variant
// differs in the high word.
constexpr std::uint32_t kUsEnglish = 0x04090409;
constexpr std::uint32_t kPersian = 0x04290429;
constexpr std::uint32_t kGerman = 0x04070407;

TEST(FakeKeyboardLayouts, StepsBackAndWrapsAround)
{
    FakeKeyboardLayouts layouts({kUsEnglish, kPersian, kGerman}, 1);
    EXPECT_EQ(layouts.ActiveLayout(), kPersian);

    // The start is index 1, so the steps go to 0, wrap to 2, then 1 and 0 again; the fourth step
    // shows that the order holds after a full round.
    const std::uint32_t expected[] = {kUsEnglish, kGerman, kPersian, kUsEnglish};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        layouts.ActivatePreviousLayout();
        EXPECT_EQ(layouts.ActiveId(), expected[i]);
        EXPECT_EQ(layouts.ActiveLayout(), expected[i]);
        EXPECT_EQ(layouts.ActivationCount(), i + 1);
    }
}

TEST(FakeKeyboardLayouts, ASingleLayoutStaysButCountsActivations)
{
    // The step before the sole entry is that entry itself, so the count follows calls, not changes
    // of layout.
    FakeKeyboardLayouts layouts({kPersian}, 0);
    layouts.ActivatePreviousLayout();
    layouts.ActivatePreviousLayout();
    EXPECT_EQ(layouts.ActiveId(), kPersian);
    EXPECT_EQ(layouts.ActivationCount(), 2);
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

TEST(XkbKeyboardLayouts, GroupsFromSymbolsNames)
{
    struct Case {
        const char* symbols;
        std::vector<XkbGroupLayout> groups;
    };
    // Parts are split at "+" or "|", ":2" puts a layout in the second group, and no number means
    // the first. Parts such as pc, inet and ctrl yield no group, and a folder before "/" is
    // dropped. In "pc+us+gb:3" the unnamed second group stays as an empty entry, so that an index
    // plus one is still the group number.
    const Case cases[] = {
        {"pc+us+inet(evdev)", {{"us", ""}}},
        {"pc+us+ir:2+inet(evdev)", {{"us", ""}, {"ir", ""}}},
        {"pc+us(intl)+ir(pes_keypad):2+inet(evdev)+group(alt_shift_toggle)",
         {{"us", "intl"}, {"ir", "pes_keypad"}}},
        {"pc+ir+us:2+de(nodeadkeys):3+inet(evdev)+ctrl(nocaps)+compose(ralt)",
         {{"ir", ""}, {"us", ""}, {"de", "nodeadkeys"}}},
        {"macintosh_vndr/apple(alukbd)+macintosh_vndr/us+inet(evdev)", {{"us", ""}}},
        {"pc+us+gb:3", {{"us", ""}, {}, {"gb", ""}}},
        {"pc+us|ir:2", {{"us", ""}, {"ir", ""}}},
        {"pc+inet(evdev)", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbols);
        const std::vector<XkbGroupLayout> groups = GroupLayoutsFromSymbols(QString::fromLatin1(c.symbols));
        // Stops here on a different size, because the loop indexes both vectors by the same i.
        ASSERT_EQ(groups.size(), c.groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].layout, c.groups[i].layout);
            EXPECT_EQ(groups[i].variant, c.groups[i].variant);
        }
    }
}

TEST(XkbKeyboardLayouts, IdentifiersOfLayouts)
{
    struct Case {
        const char* layout;
        const char* variant;
        std::uint32_t identifier;
    };
    const Case cases[] = {
        {"us", "", kUsEnglish},     {"ir", "", kPersian},        {"gb", "", 0x08090809},
        {"de", "", kGerman},        {"ara", "", 0x04010401},     {"us", "intl", 0x00020409},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + "(" + c.variant + ")");
        EXPECT_EQ(LayoutIdentifier({QString::fromLatin1(c.layout), QString::fromLatin1(c.variant)}), c.identifier);
    }
}

TEST(XkbKeyboardLayouts, OtherVariantsAndUnknownLayoutsAreNeitherUsEnglishNorPersian)
{
    // A match has to compare all 32 bits: ir(pes_keypad) shares the low word 0x0429 with kPersian
    // and still must not equal it.
    const XkbGroupLayout layouts[] = {
        {"us", "colemak"}, {"ir", "pes_keypad"}, {"xx", ""}, {"", ""}, {"us", "euro"},
    };
    for (const XkbGroupLayout& layout : layouts) {
        SCOPED_TRACE((layout.layout + '(' + layout.variant + ')').toStdString());
        const std::uint32_t identifier = LayoutIdentifier(layout);
        EXPECT_NE(identifier, kUsEnglish);
        EXPECT_NE(identifier, kPersian);
    }
    // A variant keeps its language in the low word.
    EXPECT_EQ(LayoutIdentifier({"ir", "pes_keypad"}) & 0xFFFF, 0x0429u);
}

#endif

} // namespace
} // namespace quorlan
