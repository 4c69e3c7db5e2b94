/*
 * Asks Qt's accessibility interfaces for the role, name, description and state of the shown
 * window, its toolbar, its buttons and the password box. The fixture stores one row, then starts
 * and shows the window and waits until it is exposed. Each test requires an interface to exist
 * before it reads from it.
 */
#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"

#include <QAccessible>
#include <QLineEdit>

namespace quorlan::test_support {
namespace {

// The window as a screen reader reads it through Qt's accessibility
// interfaces, in the test's own process.
class WindowAccessibility : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        InsertRows({{.id = 1, .password = QStringLiteral("Pa55word")}});
        Start();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};

TEST_F(WindowAccessibility, TheWindowIsNamedByItsHeadingWithItsTitleBarEmpty)
{
    // With no title, the name checked below cannot come from the title bar and must be set on the
    // window itself.
    EXPECT_TRUE(window->windowTitle().isEmpty());
    // Qt keeps the interface and owns it, so it is not deleted here.
    QAccessibleInterface* accessibleInterface = QAccessible::queryAccessibleInterface(window.get());
    ASSERT_NE(accessibleInterface, nullptr);
    QAccessibleInterface& accessible = *accessibleInterface;
    EXPECT_EQ(accessible.role(), QAccessible::Window);
    EXPECT_EQ(accessible.text(QAccessible::Name), texts::kWindowTitleLabel);
    EXPECT_EQ(accessible.text(QAccessible::Description), texts::kWindowTitleLabel);
}

// One text for two widgets: the panel and the toolbar inside the test below must both describe all
// six keys, in the order in which the toolbar's name lists the captions.
const QString kKeys = QStringLiteral(u"Esc خروج، F2 جديد، F3 ثبت، F4 قبلي، F5 بعدي، Ctrl+D حذف");

TEST_F(WindowAccessibility, TheToolbarsTwoStopsAreNamedAndTellTheKeys)
{
    QAccessibleInterface* panelInterface = QAccessible::queryAccessibleInterface(window->Picture3);
    ASSERT_NE(panelInterface, nullptr);
    QAccessibleInterface& panel = *panelInterface;
    EXPECT_EQ(panel.text(QAccessible::Name), texts::kToolbarName);
    EXPECT_EQ(panel.text(QAccessible::Description), kKeys);

    QAccessibleInterface* toolbarInterface = QAccessible::queryAccessibleInterface(window->Toolbar1);
    ASSERT_NE(toolbarInterface, nullptr);
    QAccessibleInterface& toolbar = *toolbarInterface;
    EXPECT_EQ(toolbar.role(), QAccessible::ToolBar);
    EXPECT_EQ(toolbar.text(QAccessible::Name), QStringLiteral(u"خروج، جديد، ثبت، قبلي، بعدي، حذف"));
    EXPECT_EQ(toolbar.text(QAccessible::Description), kKeys);
}

TEST_F(WindowAccessibility, EachButtonGivesItsCaptionAndItsKey)
{
    const std::pair<int, const char*> keys[] = {{kExitButton, "Esc"}, {kNewButton, "F2"},
                                                {kSaveButton, "F3"},  {kPreviousButton, "F4"},
                                                {kNextButton, "F5"},  {kDeleteButton, "Ctrl+D"}};
    for (const auto& [index, key] : keys) {
        ToolbarButton& button = window->Buttons(index);
        // Names the button in a failure message, as all six pass through the same checks.
        SCOPED_TRACE(button.Key().toStdString());
        QAccessibleInterface* accessibleInterface = QAccessible::queryAccessibleInterface(&button);
        ASSERT_NE(accessibleInterface, nullptr);
        QAccessibleInterface& accessible = *accessibleInterface;
        EXPECT_EQ(accessible.role(), QAccessible::Button);
        // A caption may carry spaces around it for its looks; the name is expected without them.
        EXPECT_EQ(accessible.text(QAccessible::Name), button.text().trimmed());
        EXPECT_EQ(accessible.text(QAccessible::Description), QLatin1String(key));
    }
}

// The box reports itself as a password text, and what it exposes holds
// none of the password's characters.
TEST_F(WindowAccessibility, ThePasswordBoxIsAPasswordTextThatExposesNoText)
{
    QLineEdit& box = *window->txtUser_Password;
    box.setFocus();
    // Selected so that the typed text replaces what the box holds.
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("Xyz"));
    // The box must really hold these letters, or the searches below would find nothing and pass
    // for no reason.
    ASSERT_TRUE(box.text() == QStringLiteral("Xyz"));
    QAccessibleInterface* accessibleInterface = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(accessibleInterface, nullptr);
    QAccessibleInterface& accessible = *accessibleInterface;
    EXPECT_EQ(accessible.role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible.state().passwordEdit);
    EXPECT_EQ(accessible.text(QAccessible::Name), QStringLiteral(u"کلمه عبور"));
    // The value and the text interface are two separate ways to read the box, so both are
    // searched.
    const QString value = accessible.text(QAccessible::Value);
    QAccessibleTextInterface* text = accessible.textInterface();
    ASSERT_NE(text, nullptr);
    // From 0 up to the count, which is the whole text as exposed.
    const QString all = text->text(0, text->characterCount());
    // Searched letter by letter, so that even one character left readable among masked ones fails.
    for (const QChar c : QStringLiteral("Xyz")) {
        EXPECT_FALSE(value.contains(c));
        EXPECT_FALSE(all.contains(c));
    }
}

} // namespace
} // namespace quorlan::test_support
