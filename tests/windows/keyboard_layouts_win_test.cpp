#include "platform/keyboard_layouts.h"
#include "under_wine.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

#include <windows.h>

namespace quorlan::test_support {
namespace {

constexpr std::uint32_t kUsEnglish = 0x04090409;
constexpr std::uint32_t kPersian = 0x04290429;

// As the user does with the language bar: the layout is loaded and made
// the thread's own. The window's text boxes type on the thread that runs
// the test.
std::uint32_t UserActivates(const wchar_t* layout)
{
    const HKL loaded = LoadKeyboardLayoutW(layout, KLF_ACTIVATE);
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(loaded));
}

std::uint32_t ThreadLayout()
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(0)));
}

class Win32KeyboardLayouts : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(UserActivates(L"00000429"), kPersian);
        ASSERT_EQ(UserActivates(L"00000409"), kUsEnglish);
    }
    void TearDown() override { UserActivates(L"00000409"); }
};

TEST_F(Win32KeyboardLayouts, ReadsTheLayoutTheUserActivated)
{
    const std::unique_ptr<KeyboardLayouts> layouts = MakeSystemKeyboardLayouts();
    EXPECT_EQ(layouts->ActiveLayout(), kUsEnglish);
    ASSERT_EQ(UserActivates(L"00000429"), kPersian);
    EXPECT_EQ(layouts->ActiveLayout(), kPersian);
    EXPECT_EQ(MakeSystemKeyboardLayouts()->ActiveLayout(), kPersian);
    ASSERT_EQ(UserActivates(L"00000409"), kUsEnglish);
    EXPECT_EQ(layouts->ActiveLayout(), kUsEnglish);
}

// With US English and Persian loaded, one step back reaches the other one
// and the next step comes back. Wine 8 refuses HKL_PREV
// (ERROR_CALL_NOT_IMPLEMENTED) and keeps the layout: there the test shows
// only that the step reached ActivateKeyboardLayout with HKL_PREV.
TEST_F(Win32KeyboardLayouts, StepsBackToTheOtherLayoutUnderWineOnlyTheCallIsChecked)
{
    const std::unique_ptr<KeyboardLayouts> layouts = MakeSystemKeyboardLayouts();
    ASSERT_EQ(layouts->ActiveLayout(), kUsEnglish);
    SetLastError(ERROR_SUCCESS);
    layouts->ActivatePreviousLayout();
    if (RunsUnderWine()) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
        EXPECT_EQ(ThreadLayout(), kUsEnglish);
        return;
    }
    EXPECT_EQ(ThreadLayout(), kPersian);
    EXPECT_EQ(layouts->ActiveLayout(), kPersian);
    layouts->ActivatePreviousLayout();
    EXPECT_EQ(ThreadLayout(), kUsEnglish);
}

// The window on the Win32 layouts, as main() makes it.
class WindowOnWin32Layouts : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_EQ(UserActivates(L"00000429"), kPersian);
        ASSERT_EQ(UserActivates(L"00000409"), kUsEnglish);
        InsertRows({{.id = 4, .company = QStringLiteral("شرکت پخش البرز")}});
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        UserActivates(L"00000409");
    }

    FrmApplication& StartShown() { return StartActive(FrmServices{boxes, *systemLayouts, process}); }

    std::unique_ptr<KeyboardLayouts> systemLayouts = MakeSystemKeyboardLayouts();
};

// A box whose layout is already the one it wants switches nothing: the
// company box on Persian, every other box on US English. Read through
// GetKeyboardLayout on the window's thread, on Wine as on Windows.
TEST_F(WindowOnWin32Layouts, ABoxOnTheLayoutItWantsKeepsIt)
{
    FrmApplication& w = StartShown();
    const struct {
        const char* name;
        const wchar_t* userLayout;
        QLineEdit* box;
        std::uint32_t layout;
    } steps[] = {
        {"company on Persian", L"00000429", w.txtCompany_name, kPersian},
        {"server on US English", L"00000409", w.txtServer_Name, kUsEnglish},
        {"database on US English", L"00000409", w.txtDataBase_Name, kUsEnglish},
        {"login on US English", L"00000409", w.txtUser_Name, kUsEnglish},
        {"password on US English", L"00000409", w.txtUser_Password, kUsEnglish},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        w.chkDefaultDb->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(UserActivates(step.userLayout), step.layout);
        step.box->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), step.box);
        EXPECT_EQ(ThreadLayout(), step.layout);
        EXPECT_EQ(step.box->selectedText(), step.box->text());
    }
    EXPECT_TRUE(boxes.shown.empty()) << ShownTexts().join(u'\n').toStdString();
}

// The company box steps away from US English to Persian, a Latin-text box
// back from Persian to US English. Wine keeps the layout where Windows
// steps (see above): there only the boxes' reading of the layout and their
// text selection are checked.
TEST_F(WindowOnWin32Layouts, EachBoxStepsToTheLayoutItWantsUnderWineOnlyTheReadIsChecked)
{
    FrmApplication& w = StartShown();
    const bool steps = !RunsUnderWine();
    const struct {
        const char* name;
        QLineEdit* box;
        std::uint32_t from;
        std::uint32_t to;
    } cases[] = {
        {"company from US English", w.txtCompany_name, kUsEnglish, kPersian},
        {"server from Persian", w.txtServer_Name, kPersian, kUsEnglish},
        {"password from Persian", w.txtUser_Password, kPersian, kUsEnglish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.chkDefaultDb->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(UserActivates(c.from == kPersian ? L"00000429" : L"00000409"), c.from);
        c.box->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), c.box);
        EXPECT_EQ(ThreadLayout(), steps ? c.to : c.from);
        EXPECT_EQ(c.box->selectedText(), c.box->text());
    }
    EXPECT_TRUE(boxes.shown.empty()) << ShownTexts().join(u'\n').toStdString();
}

} // namespace
} // namespace quorlan::test_support
