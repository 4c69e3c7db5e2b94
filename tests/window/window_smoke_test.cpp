/*
 * Runs the window once over three rows to check that it opens on the highest Id and that Previous
 * steps back.
 */
#include "support/window_fixture.h"

#include "forms/toolbar.h"

#include <QLineEdit>

namespace quorlan::test_support {
namespace {

class WindowSmoke : public WindowFixture {};

TEST_F(WindowSmoke, ShowsNewestRowAndPagesBack)
{
    InsertRows({{.id = 3, .company = QStringLiteral("a")},
                {.id = 7, .company = QStringLiteral("b")},
                {.id = 12, .company = QStringLiteral("c")}});
    FrmApplication& w = Start();
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_EQ(state.CurrentId, 12);
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("c"));
    // Ids may have gaps, so the step from 12 goes to 7, the next lower row present, and not to 11.
    w.Toolbar1_ButtonClick(&w.Buttons(kPreviousButton));
    EXPECT_EQ(state.CurrentId, 7);
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("b"));
}

} // namespace
} // namespace quorlan::test_support
