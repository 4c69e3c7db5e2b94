/*
 * Presses the window's toolbar buttons through their handler and checks which row is then shown,
 * what the shared state holds as the current Id, and which of Previous and Next are enabled. Rows
 * go into the table before Start, which shows the one with the highest Id; each test then moves
 * from there or from an Id box it has changed. The shown values are compared with the row read
 * back from the table. Gaps between the Ids tell a search for the nearest row from simply adding
 * or subtracting one.
 */
#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "forms/global_state.h"
#include "support/named_case.h"

#include <QLineEdit>

#include <limits>

namespace quorlan::test_support {
namespace {

// Rows with gaps between their Ids, as deletions leave them.
class WindowNavigation : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Not the default, so a hard-wired placeholder would show.
        settings.PasswordPlaceholder = QStringLiteral("#-no-peek-#!");
    }

    void InsertGappedRows()
    {
        InsertRows({{.id = 3, .company = QStringLiteral("three"), .password = QStringLiteral("pw-3")},
                    {.id = 7, .company = QStringLiteral("seven"), .password = QStringLiteral("pw-7")},
                    {.id = 12, .company = QStringLiteral("twelve"), .password = QStringLiteral("pw-12")}});
    }

    // Calls the handler directly, with no mouse event, so a disabled button does not block the
    // command.
    void Click(int index) { window->Toolbar1_ButtonClick(&window->Buttons(index)); }

    // The window shows the row with this Id, its password kept out of sight.
    void ExpectShowsRow(qint64 id)
    {
        // Reads the row afresh, so the boxes are compared with what the table holds now. A missing
        // row ends this helper only; the calling test goes on.
        const std::optional<ConfigRow> row = ReadRow(id);
        ASSERT_TRUE(row);
        FrmApplication& w = *window;
        EXPECT_EQ(state.CurrentId, id);
        EXPECT_EQ(w.txtId->text(), QString::number(id));
        EXPECT_EQ(w.txtCompany_name->text(), row->company);
        // The comparison sits inside EXPECT_TRUE, so a failure prints the expression and not the
        // two password texts.
        EXPECT_TRUE(w.txtUser_Password->text() == settings.PasswordPlaceholder);
        EXPECT_TRUE(w.StoredPassword == row->password);
        // Filling the password box while loading a row must not count as the user typing a new
        // password.
        EXPECT_EQ(w.PasswordChanged, VbFalse);
    }

    void ExpectButtons(bool previousEnabled, bool nextEnabled)
    {
        EXPECT_EQ(window->Buttons(kPreviousButton).Enabled(), previousEnabled);
        EXPECT_EQ(window->Buttons(kNextButton).Enabled(), nextEnabled);
    }

    // Finding no further row is an ordinary outcome: it must bring neither a message nor an end of
    // the process.
    void ExpectNoBoxAndStillRunning()
    {
        EXPECT_TRUE(boxes.shown.empty()) << ShownTexts().join(u'|').toStdString();
        EXPECT_TRUE(process.exitCodes.empty());
    }
};

TEST_F(WindowNavigation, WalksOverGapsAndStopsAtEitherEnd)
{
    struct Step {
        const char* name;
        int button;
        qint64 shownId;
        bool moved; // false: nothing further, the unsaved entry stays
        bool previousEnabled;
        bool nextEnabled;
    };
    // Reaching an end does not disable a button; only a press that finds nothing does. From 3,
    // Previous finds no row and goes disabled, and Next then finds 7 and enables it again. Each
    // step starts where the one before it ended, so their order matters.
    const Step steps[] = {
        {"back to 7", kPreviousButton, 7, true, true, true},
        {"back to 3, the lowest: still enabled", kPreviousButton, 3, true, true, true},
        {"nothing before 3", kPreviousButton, 3, false, false, true},
        {"again nothing before 3", kPreviousButton, 3, false, false, true},
        {"forward to 7 enables Previous", kNextButton, 7, true, true, true},
        {"forward to 12, the highest: still enabled", kNextButton, 12, true, true, true},
        {"nothing after 12", kNextButton, 12, false, true, false},
        {"back to 7 enables Next", kPreviousButton, 7, true, true, true},
    };
    InsertGappedRows();
    Start();
    ExpectShowsRow(12);
    ExpectButtons(true, true);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Tells a load from a miss: loading a row replaces this text with the row's company, while
        // a miss must leave it alone.
        const QString unsaved = QStringLiteral("unsaved entry");
        window->txtCompany_name->setText(unsaved);
        Click(step.button);
        ExpectNoBoxAndStillRunning();
        if (step.moved) {
            ExpectShowsRow(step.shownId);
        } else {
            EXPECT_EQ(window->txtCompany_name->text(), unsaved);
            EXPECT_EQ(state.CurrentId, step.shownId);
            EXPECT_EQ(window->txtId->text(), QString::number(step.shownId));
            EXPECT_TRUE(window->txtUser_Password->text() == settings.PasswordPlaceholder);
            // The row is dereferenced unchecked, so a step's shownId must be an Id that is in the
            // table.
            EXPECT_TRUE(window->StoredPassword == ReadRow(step.shownId)->password);
            EXPECT_EQ(window->PasswordChanged, VbFalse);
        }
        ExpectButtons(step.previousEnabled, step.nextEnabled);
    }
    EXPECT_EQ(ReadRows().size(), 3u);
}

// New puts the highest Id plus one into the Id box; both moves start from it.
TEST_F(WindowNavigation, MovesFromTheIdThatNewShows)
{
    InsertGappedRows();
    const QString typedPassword = QStringLiteral("typed-pw");
    {
        SCOPED_TRACE("Previous replaces the new entry with the highest row");
        Start();
        Click(kNewButton);
        // The highest Id is 12, so New offers 13.
        ASSERT_EQ(window->txtId->text(), QStringLiteral("13"));
        window->txtCompany_name->setText(QStringLiteral("draft"));
        window->txtUser_Password->setText(typedPassword);
        // Searching below 13 finds 12, and loading that row discards the draft and the typed
        // password.
        Click(kPreviousButton);
        ExpectNoBoxAndStillRunning();
        ExpectShowsRow(12);
        ExpectButtons(true, true);
    }
    {
        SCOPED_TRACE("Next finds nothing and keeps the new entry");
        Start();
        Click(kNewButton);
        window->txtCompany_name->setText(QStringLiteral("draft"));
        window->txtUser_Password->setText(typedPassword);
        Click(kNextButton);
        ExpectNoBoxAndStillRunning();
        // The entry is not saved, so no row is current although the Id box shows 13. A move
        // therefore has to start from the box and not from CurrentId.
        EXPECT_EQ(state.CurrentId, 0);
        EXPECT_EQ(window->txtId->text(), QStringLiteral("13"));
        EXPECT_EQ(window->txtCompany_name->text(), QStringLiteral("draft"));
        EXPECT_TRUE(window->txtUser_Password->text() == typedPassword);
        EXPECT_EQ(window->PasswordChanged, VbTrue);
        // A new entry has no saved password yet; the typed one is only in the box.
        EXPECT_TRUE(window->StoredPassword.isEmpty());
        ExpectButtons(true, false);
    }
    EXPECT_EQ(ReadRows().size(), 3u);
}

struct BlankIdCase : NamedCase {
    bool rows;
    QString idText;
    int button;
    qint64 shownId; // 0: nothing found
    bool previousEnabled;
    bool nextEnabled;
};

// On an empty table the pressed button is disabled and the other stays enabled. With rows,
// Previous wraps to the highest Id, 12, and Next to the lowest, 3; an Id box of spaces counts as
// blank.
const BlankIdCase kBlankIdCases[] = {
    {{"empty_table_previous"}, false, QString(), kPreviousButton, 0, false, true},
    {{"empty_table_next"}, false, QString(), kNextButton, 0, true, false},
    {{"full_table_previous_from_blank"}, true, QString(), kPreviousButton, 12, true, true},
    {{"full_table_next_from_blank"}, true, QString(), kNextButton, 3, true, true},
    {{"full_table_previous_from_spaces"}, true, QStringLiteral("   "), kPreviousButton, 12, true, true},
    {{"full_table_next_from_spaces"}, true, QStringLiteral("   "), kNextButton, 3, true, true},
};

class WindowNavigationBlankId : public WindowNavigation, public testing::WithParamInterface<BlankIdCase> {};

// A blank Id box, as a start on an empty table leaves it, means "from the
// end of the table in the other direction".
TEST_P(WindowNavigationBlankId, BlankIdStartsFromTheFarEnd)
{
    const BlankIdCase& c = GetParam();
    if (c.rows)
        InsertGappedRows();
    Start();
    // CurrentId is still 12 after this, and Next from 12 would find nothing. Landing on 3 shows
    // that the blank box decides.
    if (c.rows) {
        // The boxes show the row that the start found; only the Id box is blanked.
        window->txtId->setText(c.idText);
    } else {
        ASSERT_EQ(window->txtId->text(), QString());
    }
    Click(c.button);
    ExpectNoBoxAndStillRunning();
    if (c.shownId != 0) {
        ExpectShowsRow(c.shownId);
    } else {
        EXPECT_EQ(state.CurrentId, 0);
        EXPECT_EQ(window->txtId->text(), QString());
        // The placeholder is shown even with no row, so its presence does not mean that a password
        // is stored.
        EXPECT_TRUE(window->txtUser_Password->text() == settings.PasswordPlaceholder);
        EXPECT_EQ(window->PasswordChanged, VbFalse);
    }
    ExpectButtons(c.previousEnabled, c.nextEnabled);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowNavigationBlankId, testing::ValuesIn(kBlankIdCases), CaseName());

// One button is disabled by hand and one is pressed; they may be the same.
struct DisabledButtonCase : NamedCase {
    int disabled;
    int button;
    qint64 shownId;
    bool previousEnabled;
    bool nextEnabled;
};

// All start at row 12. A press enables the opposite button whether or not it finds a row, and
// never enables itself: Previous finds 7 yet stays disabled. The last case finds nothing after 12,
// but still enables Previous while disabling Next.
const DisabledButtonCase kDisabledButtonCases[] = {
    {{"previous_while_disabled_finds_7_and_stays_disabled"}, kPreviousButton, kPreviousButton, 7, false, true},
    {{"next_while_disabled_finds_nothing"}, kNextButton, kNextButton, 12, true, false},
    {{"previous_reenables_a_disabled_next"}, kNextButton, kPreviousButton, 7, true, true},
    {{"next_reenables_a_disabled_previous"}, kPreviousButton, kNextButton, 12, true, false},
};

class WindowNavigationDisabledButton : public WindowNavigation,
                                       public testing::WithParamInterface<DisabledButtonCase> {};

// The keyboard shortcuts call the handler for a button the user cannot click.
TEST_P(WindowNavigationDisabledButton, DisabledButtonStillRunsItsCommand)
{
    const DisabledButtonCase& c = GetParam();
    InsertGappedRows();
    Start();
    window->Buttons(c.disabled).SetEnabled(false);
    Click(c.button);
    ExpectNoBoxAndStillRunning();
    ExpectShowsRow(c.shownId);
    ExpectButtons(c.previousEnabled, c.nextEnabled);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowNavigationDisabledButton, testing::ValuesIn(kDisabledButtonCases), CaseName());

// 2147483647, kept in 64 bits. One more is 2147483648, which in 32 bits would wrap to -2147483648,
// and a search from there would match the lowest row.
constexpr qint64 kLargest = std::numeric_limits<qint32>::max();

struct LargestIdCase : NamedCase {
    int button;
    qint64 shownId;
    bool previousEnabled;
    bool nextEnabled;
};

// Next has no row above the largest Id and is disabled. Search leaves the row and both buttons as
// they were, and Previous skips the whole gap down to 3.
const LargestIdCase kLargestIdCases[] = {
    {{"next_matches_no_row"}, kNextButton, kLargest, true, false},
    {{"search_runs_the_prologue_alone"}, kSearchButton, kLargest, true, true},
    {{"previous_finds_3"}, kPreviousButton, 3, true, true},
};

class WindowNavigationLargestId : public WindowNavigation, public testing::WithParamInterface<LargestIdCase> {};

// The prologue looks one Id past CurrentId; at the largest Id that sum must
// not wrap round to the lowest Id nor stop the program.
TEST_P(WindowNavigationLargestId, LargestIdDoesNotOverflow)
{
    const LargestIdCase& c = GetParam();
    InsertRows({{.id = 3, .company = QStringLiteral("three"), .password = QStringLiteral("pw-3")},
                {.id = kLargest, .company = QStringLiteral("largest"), .password = QStringLiteral("pw-max")}});
    Start();
    // Confirms that the start picked the largest Id, without which the sum would never reach the
    // limit.
    ASSERT_EQ(state.CurrentId, kLargest);
    Click(c.button);
    ExpectNoBoxAndStillRunning();
    ExpectShowsRow(c.shownId);
    ExpectButtons(c.previousEnabled, c.nextEnabled);
    EXPECT_EQ(ReadRows().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowNavigationLargestId, testing::ValuesIn(kLargestIdCases), CaseName());

// Must differ from the type the prologue sets, or the reset could not be seen. It is defined above
// kKeyCases because that table copies it, and static objects in a file are built in the order they
// are defined.
const QString kLoadedType = QStringLiteral("Windows Authentication");

struct KeyCase : NamedCase {
    QString key;
    qint64 fromId;
    qint64 shownId;
    QString typeAfter;
};

const KeyCase kKeyCases[] = {
    // A move loads the row's own type after the prologue.
    {{"upper_case"}, QStringLiteral("PREVIOUS"), 12, 7, kLoadedType},
    {{"mixed_case"}, QStringLiteral("nExT"), 7, 12, kLoadedType},
    {{"unknown_key_prologue_only"}, QStringLiteral("Forward"), 12, 12, texts::kSqlServerAuthentication},
};

class WindowNavigationKey : public WindowNavigation, public testing::WithParamInterface<KeyCase> {};

// Every command first resets the hidden connection type; the key's letter
// case does not pick the command.
TEST_P(WindowNavigationKey, PrologueAndKeyInAnyCase)
{
    const KeyCase& c = GetParam();
    InsertRows({{.id = 7, .company = QStringLiteral("seven"), .type = kLoadedType},
                {.id = 12, .company = QStringLiteral("twelve"), .type = kLoadedType}});
    Start();
    // Start shows 12, and one Previous reaches 7, the only other row. Any other fromId would fail
    // the check that follows.
    if (c.fromId != 12)
        Click(kPreviousButton);
    ASSERT_EQ(state.CurrentId, c.fromId);
    // Puts the loaded type back in the box, so a reset by the prologue shows up even when no row
    // is loaded afterwards.
    window->txtDataBase_Type->setText(kLoadedType);
    // A button made here rather than taken from the toolbar lets the test hand the handler any
    // key, including one that names no command.
    ToolbarButton button(c.key, nullptr);
    window->Toolbar1_ButtonClick(&button);
    ExpectNoBoxAndStillRunning();
    ExpectShowsRow(c.shownId);
    // For the unknown key nothing is loaded after the prologue, so its reset value remains; for
    // the two moves the row's own type has replaced it.
    EXPECT_EQ(window->txtDataBase_Type->text(), c.typeAfter);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowNavigationKey, testing::ValuesIn(kKeyCases), CaseName());

} // namespace
} // namespace quorlan::test_support
