/*
 * Checks the scripted fake for message boxes and the real Qt boxes, down to the pixels of their
 * text. The real boxes are modal, so ShowAndAnswer queues a callback that inspects and answers the
 * box from inside its own event loop, and the answer comes back as Show's result. InkRuns turns a
 * picture of the label into runs of inked columns, from which the position of the full stop is
 * read. The real boxes need a running QApplication. The translation test changes that shared
 * application and undoes the change at its end.
 */
#include "forms/frm_application_texts.h"
#include "support/fake_message_boxes.h"
#include "platform/message_box.h"
#include "app/persian_translation.h"
#include "qt_print.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace quorlan {
namespace {

TEST(FakeMessageBoxes, RecordsEachBoxAndAnswersFromTheScript)
{
    FakeMessageBoxes boxes;
    QWidget parent;
    // One scripted answer serves the first box alone. With the script used up, an Ok box gives Ok
    // and a yes/no box gives yesNoDefault, which is No until the test changes it.
    boxes.answers = {MsgAnswer::Yes};
    EXPECT_EQ(boxes.Show(&parent, "Title", "Sure?", MsgIcon::Exclamation, MsgButtons::YesNo), MsgAnswer::Yes);
    EXPECT_EQ(boxes.Show(nullptr, "Title", "Done", MsgIcon::Information, MsgButtons::Ok), MsgAnswer::Ok);
    EXPECT_EQ(boxes.Show(nullptr, "Title", "Again?", MsgIcon::None, MsgButtons::YesNo), MsgAnswer::No);
    boxes.yesNoDefault = MsgAnswer::Yes;
    EXPECT_EQ(boxes.Show(nullptr, "Title", "Once more?", MsgIcon::None, MsgButtons::YesNo), MsgAnswer::Yes);

    ASSERT_EQ(boxes.shown.size(), 4u);
    const ShownMessageBox& first = boxes.shown[0];
    EXPECT_EQ(first.parent, &parent);
    EXPECT_EQ(first.title, QStringLiteral("Title"));
    EXPECT_EQ(first.text, QStringLiteral("Sure?"));
    EXPECT_EQ(first.icon, MsgIcon::Exclamation);
    EXPECT_EQ(first.buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes.shown[1].buttons, MsgButtons::Ok);
}

TEST(FakeMessageBoxes, CallsTheHookWhileTheBoxIsOpen)
{
    FakeMessageBoxes boxes;
    std::size_t recordedAtShow = 0;
    QString textAtShow;
    // The box has to be recorded before the hook runs, so the hook sees a count of 1; the count
    // would stay 0 if the hook were not called.
    boxes.onShow = [&](const ShownMessageBox& box) {
        recordedAtShow = boxes.shown.size();
        textAtShow = box.text;
    };
    boxes.Show(nullptr, "Title", "Saved", MsgIcon::Information, MsgButtons::Ok);
    EXPECT_EQ(recordedAtShow, 1u);
    EXPECT_EQ(textAtShow, QStringLiteral("Saved"));
}

// Runs check on the real box once it is open, then answers it with answer.
MsgAnswer ShowAndAnswer(MsgIcon icon, MsgButtons buttons, const std::function<void(QMessageBox&)>& check,
                        const std::function<void(QMessageBox&)>& answer, const QString& text = QStringLiteral("متن"))
{
    // Queued before Show, since Show blocks until the box is answered; the zero timer fires in the
    // box's own event loop. The lambda refers to this call's parameters, so it must run before
    // Show returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no box is open";
            return;
        }
        check(*box);
        // Comes last because the answer closes the box, and the checks need it open.
        answer(*box);
    });
    return MakeQtMessageBoxes()->Show(nullptr, QStringLiteral("عنوان"), text, icon, buttons);
}

TEST(QtMessageBoxes, ShowsARightToLeftBoxWithTheGivenTexts)
{
    struct Case {
        MsgIcon icon;
        QMessageBox::Icon qtIcon;
    };
    // The two enumerations differ in one name: Exclamation is shown as Qt's Warning.
    const Case cases[] = {
        {MsgIcon::None, QMessageBox::NoIcon},
        {MsgIcon::Information, QMessageBox::Information},
        {MsgIcon::Exclamation, QMessageBox::Warning},
        {MsgIcon::Critical, QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.icon));
        const MsgAnswer answer = ShowAndAnswer(
            c.icon, MsgButtons::Ok,
            [&](QMessageBox& box) {
                EXPECT_EQ(box.windowTitle(), QStringLiteral("عنوان"));
                // The title is fixed in ShowAndAnswer, and this text is its default argument; they
                // must be changed together.
                EXPECT_EQ(box.text(), QStringLiteral("متن"));
                EXPECT_EQ(box.icon(), c.qtIcon);
                EXPECT_EQ(box.layoutDirection(), Qt::RightToLeft);
                EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
            },
            [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
        EXPECT_EQ(answer, MsgAnswer::Ok);
    }
}

// The runs of inked columns of a picture of text, left to right, with the
// height of the ink in each.
struct InkRun {
    int left;
    int right;
    // The tallest extent of a single column, not of the whole run: columns inked in rows 2 to 5
    // and 6 to 12 give 7, not 11.
    int height;
};

std::vector<InkRun> InkRuns(const QImage& picture)
{
    // Takes the top left pixel as background, so the picture needs a margin free of ink there. The
    // threshold of 90 drops faint edge smoothing: on a background of 255, a lightness of 160 is
    // ink and 170 is not.
    const int background = QColor(picture.pixel(0, 0)).lightness();
    const auto inked = [&](int x, int y) { return std::abs(QColor(picture.pixel(x, y)).lightness() - background) > 90; };
    std::vector<InkRun> runs;
    for (int x = 0; x < picture.width(); ++x) {
        int top = picture.height();
        // Stays -1 in a column without ink, which is how such a column is skipped and a run ended.
        int bottom = -1;
        for (int y = 0; y < picture.height(); ++y) {
            if (inked(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (bottom < 0)
            continue;
        // A column extends the last run only if it directly follows it; after a run ending at 7,
        // column 8 joins and column 9 opens a new one.
        if (runs.empty() || runs.back().right != x - 1)
            runs.push_back({x, x, 0});
        // Taken after the push_back, which may move the runs in memory.
        InkRun& run = runs.back();
        run.right = x;
        run.height = std::max(run.height, bottom - top + 1);
    }
    return runs;
}

// Read from the drawn pixels: a full stop is the one run far lower than the
// letters, and it must stand at the left end, where the labels' colons do.
TEST(QtMessageBoxes, AFullStopShowsAtTheLeftEndOfThePersianSentence)
{
    const QString messages[] = {texts::kEnterCompany, texts::kSavedNew, texts::kNoRowLeft};
    for (const QString& message : messages) {
        SCOPED_TRACE(message.toStdString());
        ShowAndAnswer(
            MsgIcon::Information, MsgButtons::Ok,
            [&](QMessageBox& box) {
                EXPECT_EQ(box.text(), message);
                // The object name Qt gives the label that holds a message box's text.
                auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                // A failed ASSERT leaves just this lambda, so ShowAndAnswer still clicks the
                // button and the box does not stay open.
                ASSERT_NE(label, nullptr);
                const std::vector<InkRun> runs = InkRuns(label->grab().toImage());
                // Also keeps the searches below off an empty vector, where their results could not
                // be dereferenced.
                ASSERT_GE(runs.size(), 3u);
                const auto tallest = std::max_element(runs.begin(), runs.end(),
                                                      [](const InkRun& a, const InkRun& b) { return a.height < b.height; });
                const auto lowest = std::min_element(runs.begin(), runs.end(),
                                                     [](const InkRun& a, const InkRun& b) { return a.height < b.height; });
                // The lowest run must be under a third of the tallest: against letters of 12
                // pixels, a stop of 3 passes (9 < 12) and one of 4 does not.
                EXPECT_LT(lowest->height * 3, tallest->height);
                // Runs are stored from left to right, so index 0 is the left end.
                EXPECT_EQ(lowest - runs.begin(), 0) << "the stop is drawn at column " << lowest->left << " of "
                                                    << runs.back().right;
            },
            [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }, message);
    }
}

TEST(QtMessageBoxes, YesNoDefaultsToYesAndEscapesToNo)
{
    const auto checkButtons = [](QMessageBox& box) {
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Yes));
        EXPECT_EQ(box.escapeButton(), box.button(QMessageBox::No));
    };
    struct Case {
        const char* action;
        std::function<void(QMessageBox&)> answer;
        MsgAnswer expected;
    };
    // Enter goes to the default button, while Escape and closing the window both count as the
    // escape button. The keys are sent to the box itself, so the result does not hang on which
    // button has the focus.
    const Case cases[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, MsgAnswer::Yes},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, MsgAnswer::No},
        {"close", [](QMessageBox& box) { box.close(); }, MsgAnswer::No},
        {"No", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, MsgAnswer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(ShowAndAnswer(MsgIcon::Exclamation, MsgButtons::YesNo, checkButtons, c.answer), c.expected);
    }
}

TEST(QtMessageBoxes, HavePersianButtonsOnceTheTranslationIsInstalled)
{
    QCoreApplication& app = *QCoreApplication::instance();
    // The installed translator is found as the one new child of the application, so those already
    // there are noted first.
    const QList<QTranslator*> before = app.findChildren<QTranslator*>();
    InstallPersianToolkitTranslation(app);
    QList<QTranslator*> added = app.findChildren<QTranslator*>();
    for (QTranslator* translator : before)
        added.removeOne(translator);
    ASSERT_EQ(added.size(), 1);

    const MsgAnswer answer = ShowAndAnswer(
        MsgIcon::None, MsgButtons::YesNo,
        [](QMessageBox& box) {
            // The "&" marks the shortcut letter and is part of what text() returns.
            EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&بله"));
            EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&نه"));
        },
        [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(answer, MsgAnswer::Yes);

    // The other tests expect the toolkit's English texts.
    delete added.front();
}

} // namespace
} // namespace quorlan
