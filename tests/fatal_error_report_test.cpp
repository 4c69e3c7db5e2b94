/*
 * Two tests call ReportFatalError with fakes that record the boxes shown and the exit codes asked
 * for, so the test run goes on after the "fatal" error. One checks the box and that the exit
 * follows it; the other checks how number and description are put into the text.
 */
#include "support/fake_message_boxes.h"
#include "support/fake_process_control.h"
#include "forms/fatal_error_report.h"
#include "qt_print.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

TEST(FatalErrorReport, ShowsTheErrorThenEndsTheProcess)
{
    const QString oldName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("تنظیمات"));
    FakeMessageBoxes boxes;
    FakeProcessControl process;
    bool endedBeforeTheBoxClosed = true;
    // The flag starts as true, so the test also fails if this callback never runs.
    boxes.onShow = [&](const ShownMessageBox&) { endedBeforeTheBoxClosed = !process.exitCodes.empty(); };
    QWidget parent;

    ReportFatalError(boxes, process, &parent, 53, QStringLiteral("File not found"));
    // Restored before the first ASSERT, since a failed ASSERT returns at once and would leave the
    // changed name to later tests.
    QCoreApplication::setApplicationName(oldName);

    ASSERT_EQ(boxes.shown.size(), 1u);
    const ShownMessageBox& box = boxes.shown[0];
    EXPECT_EQ(box.parent, &parent);
    EXPECT_EQ(box.title, QStringLiteral("تنظیمات"));
    EXPECT_EQ(box.text, QStringLiteral("Run-time error '53':\n\nFile not found"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_FALSE(endedBeforeTheBoxClosed);
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
}

TEST(FatalErrorReport, KeepsTheDescriptionAsWritten)
{
    struct Case {
        long number;
        QString description;
        QString text;
    };
    // A description holding %1 must come through untouched, and a null one still leaves the
    // heading and the blank line.
    const Case cases[] = {
        {-2147467259, QStringLiteral("100% of %1 failed"),
         QStringLiteral("Run-time error '-2147467259':\n\n100% of %1 failed")},
        {5, QStringLiteral("آرگومان نامعتبر"), QStringLiteral("Run-time error '5':\n\nآرگومان نامعتبر")},
        {0, QString(), QStringLiteral("Run-time error '0':\n\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        FakeMessageBoxes boxes;
        FakeProcessControl process;
        ReportFatalError(boxes, process, nullptr, c.number, c.description);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.text);
        EXPECT_EQ(process.exitCodes, std::vector<int>{1});
    }
}

} // namespace
} // namespace quorlan
