#include "window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "forms/global_state.h"

#include <QLineEdit>

#include <limits>

namespace quorlan::testing {
namespace {

constexpr int kPrevious = 4;
constexpr int kNext = 5;

// Rows with gaps between their Ids, as deletions leave them.
class WindowNavigation : public WindowFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base's SetUp, so the base has to be called by hand. Calling
        // it first leaves the placeholder below as the last value set.
        WindowFixture::SetUp();
        // Not the default, so a hard-wired placeholder would show.
        settings.PasswordPlaceholder = QStringLiteral("#-no-peek-#!");
    }

    // The gaps show that a move searches for the nearest row and does not just add or subtract
    // one: from 12, Previous must reach 7 although 11 to 8 do not exist.
    void InsertGappedRows()
    {
        InsertRows({{.id = 3, .company = QStringLiteral("three"), .password = QStringLiteral("pw-3")},
                    {.id = 7, .company = QStringLiteral("seven"), .password = QStringLiteral("pw-7")},
                    {.id = 12, .company = QStringLiteral("twelve"), .password = QStringLiteral("pw-12")}});
    }

    // Calls the handler directly, not through a mouse event, so the command runs even when the
    // button is disabled.
    void Click(int index) { window->Toolbar1_ButtonClick(&window->Buttons(index)); }

    // The window shows the row with this Id, its password kept out of sight.
    void ExpectShowsRow(qint64 id)
    {
        const std::optional<ConfigRow> row = ReadRow(id);
        // A failed ASSERT returns from this helper alone and the calling test goes on; here it
        // keeps the missing row from being dereferenced below.
        ASSERT_TRUE(row);
        FrmApplication& w = *window;
        EXPECT_EQ(state.CurrentId, id);
        EXPECT_EQ(w.txtId->text(), QString::number(id));
        EXPECT_EQ(w.txtCompany_name->text(), row->company);
        // The password box holds the placeholder while StoredPassword holds the row's real value.
        // Both are compared inside EXPECT_TRUE, so a failure does not print either text.
        EXPECT_TRUE(w.txtUser_Password->text() == settings.PasswordPlaceholder);
        EXPECT_TRUE(w.StoredPassword == row->password);
        EXPECT_EQ(w.PasswordChanged, VbFalse);
    }

    void ExpectButtons(bool previousEnabled, bool nextEnabled)
    {
        EXPECT_EQ(window->Buttons(kPrevious).Enabled(), previousEnabled);
        EXPECT_EQ(window->Buttons(kNext).Enabled(), nextEnabled);
    }

    void ExpectNoBoxAndStillRunning()
    {
        // On failure the texts of the unexpected boxes are printed, joined by a bar, since the
        // count alone would not say what went wrong.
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
        bool moved;   // false: nothing further, the unsaved entry stays
        bool previousEnabled;
        bool nextEnabled;
    };
    const Step steps[] = {
        {"back to 7", kPrevious, 7, true, true, true},
        {"back to 3, the lowest: still enabled", kPrevious, 3, true, true, true},
        {"nothing before 3", kPrevious, 3, false, false, true},
        {"again nothing before 3", kPrevious, 3, false, false, true},
        {"forward to 7 enables Previous", kNext, 7, true, true, true},
        {"forward to 12, the highest: still enabled", kNext, 12, true, true, true},
        {"nothing after 12", kNext, 12, false, true, false},
        {"back to 7 enables Next", kPrevious, 7, true, true, true},
    };
    InsertGappedRows();
    Start();
    ExpectShowsRow(12);
    ExpectButtons(true, true);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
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
        Click(2);
        ASSERT_EQ(window->txtId->text(), QStringLiteral("13"));
        window->txtCompany_name->setText(QStringLiteral("draft"));
        window->txtUser_Password->setText(typedPassword);
        Click(kPrevious);
        ExpectNoBoxAndStillRunning();
        ExpectShowsRow(12);
        ExpectButtons(true, true);
    }
    {
        SCOPED_TRACE("Next finds nothing and keeps the new entry");
        Start();
        Click(2);
        window->txtCompany_name->setText(QStringLiteral("draft"));
        window->txtUser_Password->setText(typedPassword);
        Click(kNext);
        ExpectNoBoxAndStillRunning();
        EXPECT_EQ(state.CurrentId, 0);
        EXPECT_EQ(window->txtId->text(), QStringLiteral("13"));
        EXPECT_EQ(window->txtCompany_name->text(), QStringLiteral("draft"));
        EXPECT_TRUE(window->txtUser_Password->text() == typedPassword);
        EXPECT_EQ(window->PasswordChanged, VbTrue);
        EXPECT_TRUE(window->StoredPassword.isEmpty());
        ExpectButtons(true, false);
    }
    EXPECT_EQ(ReadRows().size(), 3u);
}

// A blank Id box, as a start on an empty table leaves it, means "from the
// end of the table in the other direction".
TEST_F(WindowNavigation, BlankIdStartsFromTheFarEnd)
{
    struct Case {
        const char* name;
        bool rows;
        QString idText;
        int button;
        qint64 shownId;   // 0: nothing found
        bool previousEnabled;
        bool nextEnabled;
    };
    const Case cases[] = {
        {"empty table, Previous", false, QString(), kPrevious, 0, false, true},
        {"empty table, Next", false, QString(), kNext, 0, true, false},
        {"full table, Previous from blank", true, QString(), kPrevious, 12, true, true},
        {"full table, Next from blank", true, QString(), kNext, 3, true, true},
        {"full table, Previous from spaces", true, QStringLiteral("   "), kPrevious, 12, true, true},
        {"full table, Next from spaces", true, QStringLiteral("   "), kNext, 3, true, true},
    };
    bool inserted = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty-table cases come first.
        if (c.rows && !inserted) {
            InsertGappedRows();
            inserted = true;
        }
        Start();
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
            EXPECT_TRUE(window->txtUser_Password->text() == settings.PasswordPlaceholder);
            EXPECT_EQ(window->PasswordChanged, VbFalse);
        }
        ExpectButtons(c.previousEnabled, c.nextEnabled);
    }
}

// The keyboard shortcuts call the handler for a button the user cannot click.
TEST_F(WindowNavigation, DisabledButtonStillRunsItsCommand)
{
    struct Case {
        const char* name;
        int disabled;
        int button;
        qint64 shownId;
        bool previousEnabled;
        bool nextEnabled;
    };
    const Case cases[] = {
        {"Previous while disabled finds 7 and stays disabled", kPrevious, kPrevious, 7, false, true},
        {"Next while disabled finds nothing", kNext, kNext, 12, true, false},
        {"Previous re-enables a disabled Next", kNext, kPrevious, 7, true, true},
        {"Next re-enables a disabled Previous", kPrevious, kNext, 12, true, false},
    };
    InsertGappedRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        window->Buttons(c.disabled).SetEnabled(false);
        Click(c.button);
        ExpectNoBoxAndStillRunning();
        ExpectShowsRow(c.shownId);
        ExpectButtons(c.previousEnabled, c.nextEnabled);
    }
}

// The prologue looks one Id past CurrentId; at the largest Id that sum must
// not wrap round to the lowest Id nor stop the program.
TEST_F(WindowNavigation, LargestIdDoesNotOverflow)
{
    constexpr qint64 kLargest = std::numeric_limits<qint32>::max();
    struct Case {
        const char* name;
        int button;
        qint64 shownId;
        bool previousEnabled;
        bool nextEnabled;
    };
    const Case cases[] = {
        {"Next matches no row", kNext, kLargest, true, false},
        {"Search runs the prologue alone", 6, kLargest, true, true},
        {"Previous finds 3", kPrevious, 3, true, true},
    };
    InsertRows({{.id = 3, .company = QStringLiteral("three"), .password = QStringLiteral("pw-3")},
                {.id = kLargest, .company = QStringLiteral("largest"), .password = QStringLiteral("pw-max")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        ASSERT_EQ(state.CurrentId, kLargest);
        Click(c.button);
        ExpectNoBoxAndStillRunning();
        ExpectShowsRow(c.shownId);
        ExpectButtons(c.previousEnabled, c.nextEnabled);
    }
    EXPECT_EQ(ReadRows().size(), 2u);
}

// Every command first resets the hidden connection type; the key's letter
// case does not pick the command.
TEST_F(WindowNavigation, PrologueAndKeyInAnyCase)
{
    struct Case {
        const char* name;
        QString key;
        qint64 shownId;
        QString typeAfter;
    };
    const QString loaded = QStringLiteral("Windows Authentication");
    const Case cases[] = {
        // A move loads the row's own type after the prologue.
        {"upper case", QStringLiteral("PREVIOUS"), 7, loaded},
        {"mixed case", QStringLiteral("nExT"), 12, loaded},
        {"unknown key: prologue only", QStringLiteral("Forward"), 12, texts::kSqlServerAuthentication},
    };
    InsertRows({{.id = 7, .company = QStringLiteral("seven"), .type = loaded},
                {.id = 12, .company = QStringLiteral("twelve"), .type = loaded}});
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->txtDataBase_Type->setText(loaded);
        ToolbarButton button(c.key, nullptr);
        window->Toolbar1_ButtonClick(&button);
        ExpectNoBoxAndStillRunning();
        ExpectShowsRow(c.shownId);
        EXPECT_EQ(window->txtDataBase_Type->text(), c.typeAfter);
    }
}

} // namespace
} // namespace quorlan::testing
