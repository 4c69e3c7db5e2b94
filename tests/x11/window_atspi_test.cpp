#include "screen_reader.h"
#include "x_input.h"
#include "support/named_case.h"
#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace quorlan::test_support {
namespace {

// The window on a real X server, heard through the accessibility bus by a
// screen reader in another process, as Orca hears it.
class WindowOnTheAccessibilityBus : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The newest row shows first; the one before it has the same server.
        InsertRows({{.id = 1, .server = QStringLiteral("sql-one.example"), .password = QStringLiteral("Zq7Xw")},
                    {.id = 2, .server = QStringLiteral("sql-two.example"), .password = QStringLiteral("Jk4Vy")},
                    {.id = 3, .server = QStringLiteral("sql-two.example"), .password = QStringLiteral("Hb8Ut")}});
        StartActive();
        ASSERT_TRUE(reader.Listen()) << "the screen reader does not hear the window";
    }

    // The reader goes first: it would ask the closing window about its
    // last events.
    void TearDown() override
    {
        reader.Stop();
        WindowFixture::TearDown();
    }

    // Every event the window sent before this call has reached the reader
    // once this returns: one program's messages reach the bus in order,
    // and this one's comes last, from a label that tells of nothing else
    // (the one clipped away).
    void WaitForEverythingSent()
    {
        QAccessibleEvent last(window->Label9, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&last);
        ASSERT_TRUE(reader.WaitFor([this](const QStringList& line) {
            return line.value(0) == QLatin1String("event")
                   && line.value(1) == QLatin1String("object:property-change:accessible-name")
                   && line.value(3) == window->Label9->text();
        }));
    }

    ScreenReader reader;
};

std::optional<QStringList> NodeNamed(const std::vector<QStringList>& nodes, const QString& name)
{
    for (const QStringList& node : nodes) {
        if (node.value(3) == name)
            return node;
    }
    return std::nullopt;
}

TEST_F(WindowOnTheAccessibilityBus, WindowAndToolbarStopsAreNamed)
{
    const std::vector<QStringList> nodes = reader.Tree();
    const auto frame = NodeNamed(nodes, texts::kWindowTitleLabel);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->value(2), QStringLiteral("frame"));
    EXPECT_EQ(frame->value(4), texts::kWindowTitleLabel);

    const auto panel = NodeNamed(nodes, texts::kToolbarName);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->value(4).contains(QStringLiteral(u"F2 جديد"))) << panel->value(4).toStdString();

    const auto toolbar = NodeNamed(nodes, QStringLiteral(u"خروج، جديد، ثبت، قبلي، بعدي، حذف"));
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->value(2), QStringLiteral("tool bar"));
    EXPECT_TRUE(toolbar->value(4).contains(QStringLiteral(u"Ctrl+D حذف"))) << toolbar->value(4).toStdString();

    const auto save = NodeNamed(nodes, texts::kSaveCaption);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->value(2), QStringLiteral("push button"));
    EXPECT_EQ(save->value(4), QStringLiteral("F3"));

    const auto password = NodeNamed(nodes, QStringLiteral(u"کلمه عبور"));
    ASSERT_TRUE(password);
    EXPECT_EQ(password->value(2), QStringLiteral("password text"));
}

// Typing into the password box and paging over rows, whose passwords the
// binding puts into the box, sends the box's changes masked: no event
// carries a character of a password, and the box still tells of each change.
TEST_F(WindowOnTheAccessibilityBus, NoEventCarriesThePasswordBoxsCharacters)
{
    QLineEdit& box = *window->txtUser_Password;
    box.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.hasFocus(); }));
    XInput input;
    for (const char* key : {"m", "n", "3", "BackSpace", "3"})
        input.Tap(key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.text() == QStringLiteral("mn3"); }));
    for (const qint32 row : {2, 1, 2}) {
        input.Tap(row < state.CurrentId ? "F4" : "F5");
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.CurrentId == row; }));
    }
    WaitForEverythingSent();

    const QString secrets[] = {QStringLiteral("mn3"), QStringLiteral("Zq7Xw"), QStringLiteral("Jk4Vy"),
                               QStringLiteral("Hb8Ut")};
    int fromTheBox = 0;
    for (const QStringList& event : reader.Events()) {
        const QString data = event.value(6);
        for (const QString& secret : secrets)
            EXPECT_FALSE(data.contains(secret)) << event.value(1).toStdString();
        if (event.value(2) != QLatin1String("password text") || !event.value(1).startsWith("object:text-changed"))
            continue;
        ++fromTheBox;
        // Compared without printing: a failure would show a password.
        EXPECT_TRUE(data == QString(data.size(), u'*')) << event.value(1).toStdString() << " is not masked";
    }
    EXPECT_GT(fromTheBox, 0) << "the box told of no change";
    for (const QStringList& node : reader.Tree()) {
        if (node.value(2) == QLatin1String("password text")) {
            EXPECT_EQ(node.value(5), QString()) << "its text interface gives its text";
        }
    }
}

struct Paging : NamedCase {
    // X's names of the keys pressed before the one whose command is heard.
    std::vector<const char*> before;
    const char* key;
    QString shown;
};

class WindowPagingOnTheAccessibilityBus : public WindowOnTheAccessibilityBus,
                                          public testing::WithParamInterface<Paging> {
protected:
    // Pressed on the keyboard, through the X server; returns once the
    // window has shown another row.
    void Press(const char* key)
    {
        const qint32 shown = state.CurrentId;
        input.Tap(key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.CurrentId != shown; }));
    }

    XInput input;
};

// The focused box's new value is heard after a command that fills the
// boxes, also where the value is the same as before.
TEST_P(WindowPagingOnTheAccessibilityBus, TheFocusedBoxsNewValueIsHeard)
{
    QLineEdit& box = *window->txtServer_Name;
    box.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.hasFocus(); }));
    for (const char* key : GetParam().before)
        ASSERT_NO_FATAL_FAILURE(Press(key));
    WaitForEverythingSent();
    ASSERT_NO_FATAL_FAILURE(Press(GetParam().key));
    ASSERT_EQ(box.text(), GetParam().shown);
    const auto heard = reader.WaitFor([&](const QStringList& line) {
        return line.value(0) == QLatin1String("event") && line.value(1).startsWith("object:text-changed:insert")
               && line.value(3) == box.accessibleName();
    });
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->value(6), GetParam().shown);
}

const Paging kPaging[] = {
    {{"previous_same_value"}, {}, "F4", QStringLiteral("sql-two.example")},
    {{"previous_other_value"}, {"F4"}, "F4", QStringLiteral("sql-one.example")},
    {{"next_other_value"}, {"F4", "F4"}, "F5", QStringLiteral("sql-two.example")},
    {{"next_same_value"}, {"F4"}, "F5", QStringLiteral("sql-two.example")},
};

INSTANTIATE_TEST_SUITE_P(Window, WindowPagingOnTheAccessibilityBus, testing::ValuesIn(kPaging), CaseName());

// The focused check box tells its state again where the row shown keeps it.
TEST_F(WindowOnTheAccessibilityBus, TheFocusedCheckBoxsUnchangedStateIsHeard)
{
    QCheckBox& box = *window->chkDefaultDb;
    box.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.hasFocus(); }));
    WaitForEverythingSent();
    XInput input;
    input.Tap("F4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.CurrentId == 2; }));
    ASSERT_FALSE(box.isChecked());
    const auto heard = reader.WaitFor([&](const QStringList& line) {
        return line.value(0) == QLatin1String("event") && line.value(1) == QLatin1String("object:state-changed:checked")
               && line.value(3) == texts::kDefaultCaption;
    });
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->value(4), QStringLiteral("0"));
}

} // namespace
} // namespace quorlan::test_support
