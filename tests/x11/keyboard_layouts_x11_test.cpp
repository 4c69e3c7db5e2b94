/*
 * Checks that the layout switcher reads and changes the keyboard group held by the X server. The
 * fixture locks group 0 before each test, the tests step or lock groups, and the result is read
 * both from the server and through the switcher. The keymap must already be "us,ir", with Persian
 * as group 1.
 */
#include "platform/keyboard_layouts.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

// Xlib last: its macros clash with Qt's and GoogleTest's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace quorlan {
namespace {

constexpr std::uint32_t kUsEnglish = 0x04090409;
constexpr std::uint32_t kPersian = 0x04290429;
constexpr std::uint32_t kGerman = 0x04070407;

// False also when setxkbmap cannot be started or crashes, since execute then returns a negative
// number.
bool SetLayouts(const QString& layouts)
{
    return QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-display"), qEnvironmentVariable("DISPLAY"),
                                                           QStringLiteral("-layout"), layouts})
           == 0;
}

// Watches the server through a connection of its own, not Qt's.
class KeyboardLayoutsX11 : public testing::Test {
protected:
    void SetUp() override
    {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        // The locked group outlives a test: the last one here leaves it at 1.
        XkbLockGroup(display_, XkbUseCoreKbd, 0);
        // Xlib buffers requests; without the sync, Qt's connection could still read the old group.
        XSync(display_, False);
        ASSERT_EQ(ServerGroup(), 0);
    }

    void TearDown() override
    {
        if (display_)
            XCloseDisplay(display_);
    }

    int ServerGroup()
    {
        XkbStateRec state;
        // -1 matches no group, so a failed query fails the comparison.
        if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success)
            return -1;
        return state.group;
    }

    Display* display_ = nullptr;
};

TEST_F(KeyboardLayoutsX11, StepsBackAndForthBetweenUsAndPersian)
{
    const std::unique_ptr<KeyboardLayouts> layouts = MakeSystemKeyboardLayouts();
    EXPECT_EQ(layouts->ActiveLayout(), kUsEnglish);

    layouts->ActivatePreviousLayout();
    EXPECT_EQ(ServerGroup(), 1);
    EXPECT_EQ(layouts->ActiveLayout(), kPersian);
    // A new object remembers no step, so it has to find the group by itself.
    EXPECT_EQ(MakeSystemKeyboardLayouts()->ActiveLayout(), kPersian);

    layouts->ActivatePreviousLayout();
    EXPECT_EQ(ServerGroup(), 0);
    EXPECT_EQ(layouts->ActiveLayout(), kUsEnglish);
}

TEST_F(KeyboardLayoutsX11, StepsBackwardsThroughThreeLayouts)
{
    ASSERT_TRUE(SetLayouts(QStringLiteral("us,de,ir")));
    // Puts the two-layout keymap back for later tests, however this one ends.
    struct Restore {
        ~Restore() { SetLayouts(QStringLiteral("us,ir")); }
    } restore;
    XkbLockGroup(display_, XkbUseCoreKbd, 0);
    XSync(display_, False);

    const std::unique_ptr<KeyboardLayouts> layouts = MakeSystemKeyboardLayouts();
    // With two layouts, forwards and backwards look alike. With three, backwards from 0 gives 2,
    // 1, 0, while forwards would give 1 first.
    const struct {
        int group;
        std::uint32_t layout;
    } steps[] = {{2, kPersian}, {1, kGerman}, {0, kUsEnglish}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.group);
        layouts->ActivatePreviousLayout();
        EXPECT_EQ(ServerGroup(), step.group);
        EXPECT_EQ(layouts->ActiveLayout(), step.layout);
    }
}

TEST_F(KeyboardLayoutsX11, ReadsALayoutTheUserChose)
{
    XkbLockGroup(display_, XkbUseCoreKbd, 1);
    XSync(display_, False);
    EXPECT_EQ(MakeSystemKeyboardLayouts()->ActiveLayout(), kPersian);
}

} // namespace
} // namespace quorlan
