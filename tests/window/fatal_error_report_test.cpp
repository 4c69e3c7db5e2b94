/*
 * Checks that ReportFatalError shows one box with the error's number and description, and then
 * ends the process with status 1. Two tests pass fakes that record the boxes and exit codes, so
 * the call returns and both can be examined. The last test uses the system's process control and
 * therefore runs the report in a child process.
 */
#include "support/fake_message_boxes.h"
#include "support/fake_process_control.h"
#include "forms/fatal_error_report.h"
#include "platform/process_control.h"
#include "qt_print.h"
#include "support/named_case.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace quorlan {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

TEST(FatalErrorReport, ShowsTheErrorThenEndsTheProcess)
{
    const QString oldName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("تنظیمات"));
    FakeMessageBoxes boxes;
    FakeProcessControl process;
    // Starts as true so that a box that never shows also fails the check. Only a box shown while
    // no exit code is recorded turns it to false.
    bool endedBeforeTheBoxClosed = true;
    boxes.onShow = [&](const ShownMessageBox&) { endedBeforeTheBoxClosed = !process.exitCodes.empty(); };
    QWidget parent;

    ReportFatalError(boxes, process, &parent, 53, QStringLiteral("File not found"));
    // The name belongs to the whole process. It is put back before the first ASSERT, which would
    // leave the test at once and let the changed name reach later tests.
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

struct DescriptionCase : NamedCase {
    long number;
    QString description;
    QString text;
};

// A "%1" in a description must survive: if the description were filled in before another
// QString::arg call, that call would replace it. The number keeps its sign, and an empty
// description still leaves the colon and both line breaks.
const DescriptionCase kDescriptions[] = {
    {{"engine_error_with_percent_signs"},
     -2147467259,
     QStringLiteral("100% of %1 failed"),
     QStringLiteral("Run-time error '-2147467259':\n\n100% of %1 failed")},
    {{"persian_description"},
     5,
     QStringLiteral("آرگومان نامعتبر"),
     QStringLiteral("Run-time error '5':\n\nآرگومان نامعتبر")},
    {{"empty_description"}, 0, QString(), QStringLiteral("Run-time error '0':\n\n")},
};

class FatalErrorReportText : public testing::TestWithParam<DescriptionCase> {};

TEST_P(FatalErrorReportText, KeepsTheDescriptionAsWritten)
{
    const DescriptionCase& c = GetParam();
    FakeMessageBoxes boxes;
    FakeProcessControl process;
    ReportFatalError(boxes, process, nullptr, c.number, c.description);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, c.text);
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(FatalErrorReport, FatalErrorReportText, testing::ValuesIn(kDescriptions), CaseName());

// With the platform's own process control, as main() and the window use it:
// the box is shown, then the process ends there with status 1.
TEST(FatalErrorReport, EndsTheRealProcessWithStatusOneAfterTheBox)
{
    // A fresh process for the child rather than a fork of this one and its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, and the pattern is looked for in the child's standard error. If
    // the report returned, the block would reach its end without exiting and the test would fail.
    EXPECT_EXIT(
        {
            FakeMessageBoxes boxes;
            boxes.onShow = [](const ShownMessageBox& box) {
                // Only the first line of the text is printed: "Run-time error '53':\n\nFile not
                // found" gives "Run-time error '53':".
                std::fprintf(stderr, "box shown: %s\n", box.text.section(u'\n', 0, 0).toUtf8().constData());
            };
            const std::unique_ptr<ProcessControl> process = MakeSystemProcessControl();
            ReportFatalError(boxes, *process, nullptr, 53, QStringLiteral("File not found"));
            std::fprintf(stderr, "carried on after the report\n");
        },
        testing::ExitedWithCode(1), "box shown: Run-time error '53':");
}

} // namespace
} // namespace quorlan
