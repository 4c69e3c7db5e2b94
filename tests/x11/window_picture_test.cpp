#include "support/window_fixture.h"

#include "app/application_setup.h"
#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "platform/font_configuration.h"
#include "platform/message_box.h"
#include "support/application_state_guard.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QStyle>
#include <QTest>
#include <QTimer>

namespace quorlan::test_support {
namespace {

// The window as the program a user starts makes it: under the application
// set-up of its main(), on the same platform plugin and style.
class WindowPicture : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        FontConfigurationAhead fontConfiguration;
        SetUpWindowApplication(*qApp, fontConfiguration);
    }

    // The direction, the fonts and the translation are undone for the tests
    // that follow, which expect Qt's English texts.
    ApplicationStateGuard applicationState{{QStringLiteral("Tahoma"), QStringLiteral("Titr")}};
};

QImage Picture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

// Leaves a picture of the window as a user sees it, for a person to look at.
TEST_F(WindowPicture, SavesPictureOfPersianRow)
{
    InsertRows({{.id = 1,
                 .company = QStringLiteral("شرکت پخش سپيدار"),
                 .server = QStringLiteral("10.20.0.5"),
                 .database = QStringLiteral("SepidarDb"),
                 .user = QStringLiteral("sa"),
                 .defaultDb = 1}});
    FrmApplication& w = Start();
    ASSERT_TRUE(boxes.shown.empty());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Right to left, Previous points right, the way the rows are read, and
    // Next left.
    const QStyle& style = *w.style();
    EXPECT_TRUE(Picture(w.Buttons(kPreviousButton).icon()) == Picture(style.standardIcon(QStyle::SP_ArrowRight)))
        << "Previous does not point right";
    EXPECT_TRUE(Picture(w.Buttons(kNextButton).icon()) == Picture(style.standardIcon(QStyle::SP_ArrowLeft)))
        << "Next does not point left";

    const QString folder = QStringLiteral(QUORLAN_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/frm_application.png");
    QFile::remove(path);
    const QPixmap picture = w.grab();
    ASSERT_TRUE(picture.save(path, "PNG"));

    ASSERT_TRUE(QFileInfo::exists(path));
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    // The client area as designed, 7395 x 4905 twips at 15 twips a pixel.
    EXPECT_EQ(saved.size(), QSize(qRound(7395 / 15.0), qRound(4905 / 15.0)));
}

// The box a user meets first: the check before a save, over the window.
TEST_F(WindowPicture, SavesPictureOfAValidationMessage)
{
    FrmApplication& w = Start();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    const QString path = QStringLiteral(QUORLAN_BUILD_DIR "/screenshots/validation_message.png");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile::remove(path);
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no box is open";
            return;
        }
        EXPECT_TRUE(box->grab().save(path, "PNG"));
        box->button(QMessageBox::Ok)->click();
    });
    MakeQtMessageBoxes()->Show(&w, state.MsgTitle, texts::kEnterCompany, MsgIcon::Information, MsgButtons::Ok);
    EXPECT_FALSE(QImage(path).isNull());
}

} // namespace
} // namespace quorlan::test_support
