// Pseudo consoles are declared from Windows 10 1809 on.
#define NTDDI_VERSION 0x0A000006

#include "support/child_process.h"
#include "platform/terminal.h"
#include "qt_print.h"
#include "under_wine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <windows.h>

namespace quorlan::test_support {
namespace {

QString SeamChild()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quorlan_windows_seam_child.exe");
}

// Standard input from a pipe or from NUL is no console: the hidden prompt
// is not shown, and a rekey reads the password as a script sends it.
TEST(Win32Terminal, StandardInputFromAPipeOrNulIsNoTerminal)
{
    for (const bool fromNul : {false, true}) {
        SCOPED_TRACE(fromNul ? "NUL" : "pipe");
        QProcess child;
        if (fromNul)
            child.setStandardInputFile(QProcess::nullDevice());
        child.start(SeamChild(), {QStringLiteral("is-terminal")});
        const Outcome outcome = FinishChild(child, SeamChild());
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.out, QStringLiteral("not a terminal"));
    }
}

// A console of its own, as a user's console window is, for the children
// run in it: a pseudo console, whose output is read away as it comes.
class PseudoConsole {
public:
    PseudoConsole()
    {
        HANDLE inputRead = nullptr;
        HANDLE outputWrite = nullptr;
        if (!CreatePipe(&inputRead, &input_, nullptr, 0) || !CreatePipe(&output_, &outputWrite, nullptr, 0))
            return;
        ok_ = CreatePseudoConsole(COORD{80, 25}, inputRead, outputWrite, 0, &console_) == S_OK;
        // The console holds its own duplicates.
        CloseHandle(inputRead);
        CloseHandle(outputWrite);
        reader_ = std::thread([this] {
            char buffer[4096];
            DWORD read = 0;
            while (ReadFile(output_, buffer, sizeof buffer, &read, nullptr) && read > 0) {}
        });
    }

    ~PseudoConsole()
    {
        if (ok_)
            ClosePseudoConsole(console_);
        CloseHandle(input_);
        if (reader_.joinable())
            reader_.join();
        CloseHandle(output_);
    }

    bool ok() const { return ok_; }

    // Runs the program in the console to its end; its exit code, or -1.
    long Run(const QString& program, const QString& arguments)
    {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        std::string attributes(size, '\0');
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size)
            || !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console_, sizeof console_,
                                          nullptr, nullptr))
            return -1;
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = list;
        const std::wstring application = QDir::toNativeSeparators(program).toStdWString();
        std::wstring commandLine = L"\"" + application + L"\" " + arguments.toStdWString();
        PROCESS_INFORMATION started{};
        const BOOL created =
            CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                           EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo, &started);
        DeleteProcThreadAttributeList(list);
        if (!created)
            return -1;
        CloseHandle(started.hThread);
        DWORD exitCode = static_cast<DWORD>(-1);
        if (WaitForSingleObject(started.hProcess, kChildTimeoutMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(started.hProcess, &exitCode);
        else
            TerminateProcess(started.hProcess, 1);
        CloseHandle(started.hProcess);
        return static_cast<long>(exitCode);
    }

private:
    HPCON console_ = nullptr;
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    std::thread reader_;
    bool ok_ = false;
};

class Win32ConsoleEcho : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(console.ok());
    }

    QString ReportPath(const char* name) const { return QDir::toNativeSeparators(folder.filePath(name)); }

    static QString Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("no report");
    }

    // The next program in the console finds its echo on.
    void ExpectTheNextProgramFindsTheEchoOn()
    {
        const QString after = ReportPath("after.txt");
        ASSERT_EQ(console.Run(SeamChild(), QStringLiteral("console-echo \"%1\"").arg(after)), 0);
        EXPECT_EQ(Read(after), QStringLiteral("echo"));
    }

    QTemporaryDir folder;
    PseudoConsole console;
};

// Echo on before, off while hidden, on again at the end of the scope; the
// next program in the console finds it on.
TEST_F(Win32ConsoleEcho, TheConsoleGetsItsEchoBackAtTheEnd)
{
    const QString report = ReportPath("hidden.txt");
    ASSERT_EQ(console.Run(SeamChild(), QStringLiteral("hide-and-return \"%1\"").arg(report)), 0);
    EXPECT_EQ(Read(report), QStringLiteral("echo hidden echo"));
    ExpectTheNextProgramFindsTheEchoOn();
}

// Ctrl+C while the typing is hidden ends the program as Ctrl+C does, and
// the console it leaves has its echo back. Wine's default handler ends the
// program with another status than STATUS_CONTROL_C_EXIT: there only its
// end is checked, not how it is told.
TEST_F(Win32ConsoleEcho, CtrlCWhileHiddenGivesTheEchoBackUnderWineTheStatusIsNotChecked)
{
    const QString report = ReportPath("hidden.txt");
    const long status = console.Run(SeamChild(), QStringLiteral("hide-and-ctrl-c \"%1\"").arg(report));
    if (RunsUnderWine())
        EXPECT_NE(status, -1) << "the child did not end";
    else
        EXPECT_EQ(status, static_cast<long>(STATUS_CONTROL_C_EXIT));
    EXPECT_EQ(Read(report), QStringLiteral("echo hidden"));
    ExpectTheNextProgramFindsTheEchoOn();
}

// While a tool runs, a console shows the UTF-8 it writes (code page 65001,
// which Windows 10 and later show Persian in); the console's own code page
// comes back after it. What the console window shows is Windows' to tell.
TEST_F(Win32ConsoleEcho, ShowsUtf8WhileAToolRunsAndItsOwnCodePageAfter)
{
    const QString report = ReportPath("code_pages.txt");
    ASSERT_EQ(console.Run(SeamChild(), QStringLiteral("utf8-console \"%1\"").arg(report)), 0);
    const QStringList pages = Read(report).split(u' ');
    ASSERT_EQ(pages.size(), 3) << Read(report).toStdString();
    EXPECT_NE(pages[0], QStringLiteral("65001"));
    EXPECT_EQ(pages[1], QStringLiteral("65001"));
    EXPECT_EQ(pages[2], pages[0]);
}

} // namespace
} // namespace quorlan::test_support
