/*
 * Runs the built quorlan-settings program as a child process and checks its exit status, standard
 * output and standard error. The refused command lines share one parameterized test, a table row
 * for each. Every child starts from an environment stripped of display settings, so the results do
 * not depend on the desktop the tests run under. The start-up error test then adds a platform back
 * and runs a copy of the program in a folder of its own.
 */
#include "support/built_program.h"
#include "support/child_process.h"
#include "support/named_case.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace quorlan::test_support {
namespace {

QString Window()
{
    return BuiltProgram(QStringLiteral("quorlan-settings"));
}

// The window's environment without a display, nor a platform chosen, nor
// a deployment setting.
QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a separate list, so names can be removed from the environment while the loop
    // runs.
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QLatin1String("QUORLAN_")))
            environment.remove(name);
    }
    // An inherited offscreen platform would let the window start without a display, as the
    // start-up error test does on purpose, and the "--" case would not get its message about the
    // missing display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

struct WindowArgumentsCase : NamedCase {
    std::vector<const char*> arguments;
    // 2 when the command line itself is refused, 1 when it is accepted but the window cannot
    // start, as with "--" alone.
    int status;
    const char* says; // all of standard error
};

const WindowArgumentsCase kWindowArguments[] = {
    {{"display_named"},
     {"-display", ":0"},
     2,
     "quorlan-settings: Unknown option 'display'.\nTry 'quorlan-settings --help'.\n"},
    {{"display_without_a_name"},
     {"-display"},
     2,
     "quorlan-settings: Unknown option 'display'.\nTry 'quorlan-settings --help'.\n"},
    {{"platform_without_a_name"},
     {"-platform"},
     2,
     "quorlan-settings: Unknown option 'platform'.\nTry 'quorlan-settings --help'.\n"},
    {{"platform_offscreen"},
     {"-platform", "offscreen"},
     2,
     "quorlan-settings: Unknown option 'platform'.\nTry 'quorlan-settings --help'.\n"},
    {{"platform_with_two_dashes"},
     {"--platform", "offscreen"},
     2,
     "quorlan-settings: Unknown option 'platform'.\nTry 'quorlan-settings --help'.\n"},
    {{"style"}, {"-style", "fusion"}, 2, "quorlan-settings: Unknown option 'style'.\nTry 'quorlan-settings --help'.\n"},
    {{"reverse"}, {"-reverse"}, 2, "quorlan-settings: Unknown option 'reverse'.\nTry 'quorlan-settings --help'.\n"},
    {{"an_operand"},
     {"Data/Vortaq.DLL"},
     2,
     "quorlan-settings: unexpected argument 'Data/Vortaq.DLL'\nTry 'quorlan-settings --help'.\n"},
    {{"nothing_after_the_end_of_options"},
     {"--"},
     1,
     "quorlan-settings: the window needs a desktop session (a display), and there is none (DISPLAY and "
     "WAYLAND_DISPLAY are not set); quorlan-settings-db lists and changes the settings file without one\n"},
};

class WindowArguments : public testing::TestWithParam<WindowArgumentsCase> {};

// Qt's own options are not the window's: refused as any other unknown
// option, never Qt's abort.
TEST_P(WindowArguments, AreTakenOnlyAsHelpListsThem)
{
    QStringList arguments;
    for (const char* argument : GetParam().arguments)
        arguments << QString::fromUtf8(argument);
    const Outcome outcome = RunChild(Window(), arguments, WithoutDisplay());
    EXPECT_EQ(outcome.exitCode, GetParam().status);
    // A refusal leaves standard output empty, so a script reading it never takes the message for
    // data.
    EXPECT_EQ(outcome.out, QString());
    EXPECT_EQ(outcome.err, QString::fromUtf8(GetParam().says));
}

INSTANTIATE_TEST_SUITE_P(Window, WindowArguments, testing::ValuesIn(kWindowArguments), CaseName());

// --help-all, which Qt adds beside --help, lists what the window takes:
// the same as --help.
TEST(WindowHelp, HelpAllListsWhatHelpLists)
{
    const Outcome help = RunChild(Window(), {QStringLiteral("--help")}, WithoutDisplay());
    // Stops here on failure, since two runs that failed alike would also have equal output and the
    // comparison below would prove nothing.
    ASSERT_EQ(help.exitCode, 0);
    const Outcome all = RunChild(Window(), {QStringLiteral("--help-all")}, WithoutDisplay());
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.out, help.out);
    EXPECT_EQ(all.err, QString());
}

// Offscreen no box can be seen: a start-up error is said on standard error
// and the window ends, rather than waiting for ever on a box.
TEST(WindowStartUpError, OffscreenEndsWithStatusOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString window = folder.filePath(QStringLiteral("quorlan-settings"));
    // The program looks for Data/Vortaq.DLL beside itself. The new folder holds nothing but this
    // copy, so the file is missing whatever lies next to the built program.
    ASSERT_TRUE(QFile::copy(Window(), window));
    QProcessEnvironment offscreen = WithoutDisplay();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Outcome outcome = RunChild(window, {}, offscreen);
    EXPECT_EQ(outcome.exitCode, 1);
    // The message shows the path in the platform's own form, with backslashes on Windows, while
    // filePath() joins with forward slashes.
    const QString missing = QDir::toNativeSeparators(folder.filePath(QStringLiteral("Data/Vortaq.DLL")));
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("Could not find the settings file %1").arg(missing)))
        << outcome.err.toStdString();
}

} // namespace
} // namespace quorlan::test_support
