/*
 * Checks the built window against its design: the order and field names of its controls, what is
 * hidden, the toolbar, the fixed size, the accessible names and the tab order. A shared fixture
 * starts the window and shows it before each test, and the tests read the live widgets through
 * w(). The expected tab order is kept once and tested twice, by following Qt's focus chain and by
 * pressing the Tab key.
 */
#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/ip_address_control.h"
#include "forms/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace quorlan::test_support {
namespace {

// Turns widgets into their object names, so that a failed comparison prints names instead of
// addresses. Each pointer is dereferenced, so none may be null.
QStringList Names(const std::vector<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << widget->objectName();
    return names;
}

class WindowLayout : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        Start();
        // The window has to be on screen first: children of an unshown window report isVisible()
        // as false, so the checks for hidden controls would pass without proving anything.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    FrmApplication& w() { return *window; }
};

TEST_F(WindowLayout, ControlCollectionOrder)
{
    QStringList names;
    for (const QObject* control : w().Controls())
        names << control->objectName();
    const QStringList expected = {
        "txtDataBase_Type", "Frame2", "chkDefaultDb", "txtDataBase_Name", "Frame3",          "txtUser_Password",
        "txtUser_Name",     "Label4", "Label3",       "txtServer_Name",   "txtCompany_name", "Label5",
        "Label9",           "Label2", "Label6",       "Frame1",           "Picture3",        "Toolbar1",
        "Skinner1",         "txtId",  "ImageList1",   "txtIPAddress",     "Label7"};
    // Comparing whole lists means that a missing, an extra or a moved control each fails the test.
    EXPECT_EQ(names, expected);
}

TEST_F(WindowLayout, BoundControlsCarryTheirFieldNames)
{
    const std::pair<QWidget*, const char*> bound[] = {
        {w().txtDataBase_Type, "DataBase_Type"}, {w().chkDefaultDb, "DefaultDb"},
        {w().txtDataBase_Name, "DataBase_Name"}, {w().txtUser_Password, "User_Password"},
        {w().txtUser_Name, "User_Name"},         {w().txtServer_Name, "Server_Name"},
        {w().txtCompany_name, "Company_name"},   {w().txtId, "Id"},
    };
    for (const auto& [control, tag] : bound) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(Tag(control), QLatin1String(tag));
    }
}

TEST_F(WindowLayout, HiddenBoxesTakeNoFocus)
{
    // The element type is spelled out because the pointers differ in type, and a bare braced list
    // could not be deduced from them.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w().txtId, w().txtDataBase_Type, w().txtIPAddress}) {
        SCOPED_TRACE(hidden->objectName().toStdString());
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_EQ(hidden->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(WindowLayout, ConnectionTypeLabelLiesOutsideItsFrame)
{
    ASSERT_EQ(w().Label9->parentWidget(), w().Frame2);
    // A child's geometry() is in its parent's coordinates, the same system as the parent's rect(),
    // so the two can be compared directly. Qt clips children to their parent, which is why the
    // label has no visible region although it exists.
    EXPECT_FALSE(w().Frame2->rect().intersects(w().Label9->geometry()));
    EXPECT_TRUE(w().Label9->visibleRegion().isEmpty());
}

TEST_F(WindowLayout, ToolbarShowsSixButtons)
{
    // Seven buttons exist and six show, as Search is present but hidden. The count is asserted
    // first, before any button is fetched by index.
    ASSERT_EQ(w().Toolbar1->Count(), 7);
    const std::pair<int, const char*> keys[] = {
        {kExitButton, "Exit"}, {kNewButton, "New"},       {kSaveButton, "Save"},     {kPreviousButton, "Previous"},
        {kNextButton, "Next"}, {kSearchButton, "Search"}, {kDeleteButton, "Delete"},
    };
    for (const auto& [index, key] : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(w().Buttons(index).Key(), QLatin1String(key));
        EXPECT_EQ(w().Buttons(index).isVisible(), index != kSearchButton);
    }
}

TEST_F(WindowLayout, FixedSizeWithoutMinimiseOrMaximise)
{
    // The client area of the design, in twips; 15 twips make a pixel.
    constexpr int kWidthTwips = 7395;
    constexpr int kHeightTwips = 4905;
    constexpr double kTwipsPerPixel = 15;
    // The divisor is a double, so a size that is no multiple of 15 would be rounded, not cut off.
    // Here both come out even: 7395 / 15 = 493 and 4905 / 15 = 327 pixels.
    const QSize designed(qRound(kWidthTwips / kTwipsPerPixel), qRound(kHeightTwips / kTwipsPerPixel));
    EXPECT_EQ(w().size(), designed);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w().minimumSize(), designed);
    EXPECT_EQ(w().maximumSize(), designed);
    EXPECT_FALSE(w().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w().windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w().windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(WindowLayout, BoxesAreNamedByTheirLabels)
{
    // mid(1) drops the first character of the label text; the spoken name must not begin with the
    // label's colon.
    const std::pair<QLineEdit*, QString> spoken[] = {
        {w().txtCompany_name, QStringLiteral("نام شرکت/سازمان")}, {w().txtServer_Name, texts::kServerLabel.mid(1)},
        {w().txtDataBase_Name, texts::kDatabaseLabel.mid(1)},     {w().txtUser_Name, texts::kUserNameLabel.mid(1)},
        {w().txtUser_Password, texts::kPasswordLabel.mid(1)},
    };
    for (const auto& [box, name] : spoken) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->accessibleName(), name);
        EXPECT_FALSE(box->accessibleName().startsWith(u':'));
    }
}

const QStringList kTabOrder = {"txtCompany_name", "txtServer_Name",   "txtDataBase_Name", "chkDefaultDb",
                               "txtUser_Name",    "txtUser_Password", "Picture3",         "Toolbar1"};

TEST_F(WindowLayout, FocusChainFollowsDesignAndWraps)
{
    std::vector<QWidget*> stops;
    QWidget* widget = w().txtCompany_name;
    // One lap and the first stop of the next.
    while (stops.size() <= static_cast<std::size_t>(kTabOrder.size())) {
        stops.push_back(widget);
        // Skips whatever Tab would not stop at: widgets without tab focus, hidden or disabled. The
        // first box also ends the search, so it cannot circle for ever if nothing else qualifies.
        do {
            widget = widget->nextInFocusChain();
        } while (widget != w().txtCompany_name
                 && !((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()));
        if (stops.size() > 40)
            break;
    }
    EXPECT_EQ(Names(stops), kTabOrder + QStringList{"txtCompany_name"});
}

TEST_F(WindowLayout, TabKeyWalksTheSameOrder)
{
    QApplication::setActiveWindow(&w());
    w().txtCompany_name->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w().txtCompany_name);
    std::vector<QWidget*> stops{QApplication::focusWidget()};
    for (int i = 0; i < kTabOrder.size(); ++i) {
        // The key goes to whichever widget has the focus now, so each press continues from the
        // last stop. Eight presses give nine stops, the last being the first box again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
        ASSERT_NE(stops.back(), nullptr);
    }
    EXPECT_EQ(Names(stops), kTabOrder + QStringList{"txtCompany_name"});
    // Walking through the boxes without typing must not bring up a message.
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
} // namespace quorlan::test_support
