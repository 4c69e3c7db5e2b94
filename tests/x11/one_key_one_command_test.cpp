#include "support/window_fixture.h"
#include "releases_seen.h"
#include "scripted_real_boxes.h"
#include "x_input.h"

#include "forms/frm_application_texts.h"
#include "platform/message_box.h"
#include "support/named_case.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace quorlan::test_support {
namespace {

enum class Release { WhileBoxOpen, AfterBoxClosed };
enum class Close { ByReturn, ByEscape, ByMouse };

struct HeldKeyCase : NamedCase {
    const char* key; // held down while the command runs
    int qtKey; // the same key as the program sees it
    bool withCtrl; // Control_L held around the key
    bool newRowFirst; // F2 before, so the boxes are empty
    Release release;
    Close close;
    QStringList texts; // every box, in order
    QStringList writes; // every row written or deleted, in order
};

class OneKeyOneCommand : public WindowFixture, public testing::WithParamInterface<HeldKeyCase> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(input.IsOpen());
        // A key held past the server's repeat delay would press again.
        input.SetAutoRepeat(false);
        InsertRows({{.id = 7, .company = QStringLiteral("b")}, {.id = 12, .company = QStringLiteral("c")}});
        // Every write the window makes to the file, whichever statement makes it.
        OtherProgram(databasePath, settings.DatabasePassword)
            .Run("CREATE TABLE WriteLog (What TEXT);"
                 "CREATE TRIGGER LogInsert AFTER INSERT ON Config BEGIN "
                 "INSERT INTO WriteLog VALUES ('insert ' || NEW.Id); END;"
                 "CREATE TRIGGER LogUpdate AFTER UPDATE ON Config BEGIN "
                 "INSERT INTO WriteLog VALUES ('update ' || NEW.Id); END;"
                 "CREATE TRIGGER LogDelete AFTER DELETE ON Config BEGIN "
                 "INSERT INTO WriteLog VALUES ('delete ' || OLD.Id); END;");
    }

    void TearDown() override
    {
        // Nothing stays held for the next test.
        input.Release("F3");
        input.Release("d");
        input.Release("Control_L");
        input.SetAutoRepeat(true);
        WindowFixture::TearDown();
    }

    QStringList Writes()
    {
        OtherProgram other(databasePath, settings.DatabasePassword);
        const SqliteStatement statement = other.Prepare("SELECT What FROM WriteLog ORDER BY rowid");
        sqlite3_stmt* select = statement.get();
        QStringList writes;
        while (sqlite3_step(select) == SQLITE_ROW)
            writes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
        return writes;
    }

    void CloseBox(QMessageBox& box, Close how)
    {
        switch (how) {
        case Close::ByReturn: input.Tap("Return"); break;
        case Close::ByEscape: input.Tap("Escape"); break;
        case Close::ByMouse: {
            QAbstractButton* button = box.defaultButton();
            ASSERT_NE(button, nullptr);
            input.ClickAt(button->mapToGlobal(button->rect().center()));
            break;
        }
        }
    }

    XInput input;
    ScriptedRealBoxes realBoxes;
    ReleasesSeen released;
};

TEST_P(OneKeyOneCommand, RunsOnceHoweverLongTheKeyIsHeld)
{
    const HeldKeyCase& c = GetParam();
    FrmApplication& w = StartActive(FrmServices{realBoxes, layouts, process});
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    w.txtServer_Name->setText(QStringLiteral("sql02"));
    if (c.newRowFirst) {
        input.Tap("F2");
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.CurrentId == 0; }, 5000));
    }

    QStringList boxTitles;
    int open = 0;
    realBoxes.whileOpen = [&](QMessageBox& box) {
        ++open;
        // Where no window manager hands the focus over, the test does.
        input.Focus(box.winId());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        boxTitles << QString::fromUtf8(input.NetWmName(box.winId()).value_or("<unset>"));
        if (c.release == Release::WhileBoxOpen && open == 1) {
            input.Release(c.key);
            if (c.withCtrl)
                input.Release("Control_L");
            // The release reaches the program while the box is still up.
            EXPECT_TRUE(released.WaitFor(c.withCtrl ? Qt::Key_Control : c.qtKey))
                << "the program never saw the key released";
        }
        CloseBox(box, c.close);
    };

    if (c.withCtrl)
        input.Press("Control_L");
    input.Press(c.key);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return realBoxes.texts.size() >= static_cast<qsizetype>(c.texts.size())
                   && QApplication::activeModalWidget() == nullptr;
        },
        5000));
    if (c.release == Release::AfterBoxClosed) {
        input.Release(c.key);
        if (c.withCtrl)
            input.Release("Control_L");
    }
    // A second run would come from an event sent before this marker.
    released.Forget();
    input.Tap("Shift_R");
    ASSERT_TRUE(released.WaitFor(Qt::Key_Shift)) << "the program never saw the marker key";
    QCoreApplication::processEvents();

    EXPECT_EQ(realBoxes.texts, c.texts);
    EXPECT_EQ(Writes(), c.writes);
    EXPECT_EQ(boxTitles, QStringList(c.texts.size(), QString()));
    EXPECT_TRUE(w.isVisible());
}

const HeldKeyCase kHeldKeys[] = {
    {{"F3_released_after_Return"},
     "F3",
     Qt::Key_F3,
     false,
     false,
     Release::AfterBoxClosed,
     Close::ByReturn,
     {texts::kSavedExisting},
     {QStringLiteral("update 12")}},
    {{"F3_released_before_Return"},
     "F3",
     Qt::Key_F3,
     false,
     false,
     Release::WhileBoxOpen,
     Close::ByReturn,
     {texts::kSavedExisting},
     {QStringLiteral("update 12")}},
    {{"F3_released_after_click"},
     "F3",
     Qt::Key_F3,
     false,
     false,
     Release::AfterBoxClosed,
     Close::ByMouse,
     {texts::kSavedExisting},
     {QStringLiteral("update 12")}},
    {{"F3_released_before_click"},
     "F3",
     Qt::Key_F3,
     false,
     false,
     Release::WhileBoxOpen,
     Close::ByMouse,
     {texts::kSavedExisting},
     {QStringLiteral("update 12")}},
    {{"F3_after_F2_validation_released_after_Escape"},
     "F3",
     Qt::Key_F3,
     false,
     true,
     Release::AfterBoxClosed,
     Close::ByEscape,
     {texts::kEnterCompany},
     {}},
    {{"F3_after_F2_validation_released_before_click"},
     "F3",
     Qt::Key_F3,
     false,
     true,
     Release::WhileBoxOpen,
     Close::ByMouse,
     {texts::kEnterCompany},
     {}},
    {{"ctrl_D_yes_by_Return_released_after"},
     "d",
     Qt::Key_D,
     true,
     false,
     Release::AfterBoxClosed,
     Close::ByReturn,
     {texts::kDeleteQuestion, texts::kDeleted},
     {QStringLiteral("delete 12")}},
    {{"ctrl_D_no_by_Escape_released_before"},
     "d",
     Qt::Key_D,
     true,
     false,
     Release::WhileBoxOpen,
     Close::ByEscape,
     {texts::kDeleteQuestion},
     {}},
};

INSTANTIATE_TEST_SUITE_P(X11, OneKeyOneCommand, testing::ValuesIn(kHeldKeys), CaseName());

class HeldKeys : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(input.IsOpen());
        InsertRows({{.id = 1}, {.id = 2}, {.id = 3}, {.id = 4}});
    }

    XInput input;
};

// A held key repeats: each repeated press is a press of its own.
TEST_F(HeldKeys, EveryRepeatedPressRunsItsCommand)
{
    FrmApplication& w = StartActive();
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    input.Press("F4");
    // The server repeats the held key: row 4 back to row 1, a row a repeat.
    const bool reachedFirst = QTest::qWaitFor([&] { return state.CurrentId == 1; }, 5000);
    input.Release("F4");
    EXPECT_TRUE(reachedFirst);
}

// The window's heading is inside it; the title bar and the boxes' show nothing.
TEST_F(HeldKeys, TheTitleBarShowsNoName)
{
    FrmApplication& w = StartActive();
    EXPECT_EQ(input.NetWmName(w.winId()), QByteArray());
    EXPECT_EQ(input.WmName(w.winId()), QByteArray());
}

} // namespace
} // namespace quorlan::test_support
