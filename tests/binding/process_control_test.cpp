#include "platform/process_control.h"
#include "qt_print.h"
#include "support/named_case.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace quorlan {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

// The real end: at once with the status given, and without the shut-down a
// normal exit runs (the handler below would turn the status into 9).
TEST(SystemProcessControl, EndNowEndsAtOnceWithTheStatusGiven)
{
    // A fresh process for the child rather than a fork of this one and its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] { std::_Exit(9); });
            MakeSystemProcessControl()->EndNow(3);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EXIT(MakeSystemProcessControl()->EndNow(0), testing::ExitedWithCode(0), "");
}

#ifndef _WIN32

class PosixProcessControl : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString WriteFile(const QString& name, const QByteArray& contents, bool executable)
    {
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        file.setPermissions(permissions);
        return path;
    }

    QTemporaryDir folder_;
};

// Where a refused path points: written as it is, or into the test's folder.
enum class Where { AsWritten, MissingFile, Folder, PlainFile };

struct RefusalCase : NamedCase {
    Where where;
    const char* written; // for Where::AsWritten
    const char* reason; // the description, before the path
};

const RefusalCase kRefusals[] = {
    {{"bare_name"}, Where::AsWritten, "sh", "Not a full path: "},
    {{"relative_path"}, Where::AsWritten, "bin/sh", "Not a full path: "},
    {{"empty_path"}, Where::AsWritten, "", "Not a full path: "},
    {{"missing_file"}, Where::MissingFile, nullptr, "File not found: "},
    {{"folder"}, Where::Folder, nullptr, "File not found: "},
    {{"file_without_execute_permission"}, Where::PlainFile, nullptr, "Not an executable file: "},
};

class PosixProcessControlRefusal : public PosixProcessControl, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PosixProcessControlRefusal, RefusesWhatIsNotAnExecutableAtAFullPath)
{
    const RefusalCase& c = GetParam();
    QString path;
    switch (c.where) {
    case Where::AsWritten: path = QString::fromLatin1(c.written); break;
    case Where::MissingFile: path = folder_.filePath(QStringLiteral("missing")); break;
    case Where::Folder: path = folder_.path(); break;
    case Where::PlainFile: path = WriteFile(QStringLiteral("notes.txt"), "text", false); break;
    }
    EXPECT_EQ(MakeSystemProcessControl()->StartDetached(path), QString::fromLatin1(c.reason) + path);
}

INSTANTIATE_TEST_SUITE_P(ProcessControl, PosixProcessControlRefusal, testing::ValuesIn(kRefusals), CaseName());

TEST_F(PosixProcessControl, StartsTheProgramInItsOwnFolder)
{
    const QString programFolder = folder_.filePath(QStringLiteral("program folder"));
    ASSERT_TRUE(QDir().mkpath(programFolder));
    const QString output = folder_.filePath(QStringLiteral("ran.txt"));
    const QString script = WriteFile(QStringLiteral("program folder/tool"),
                                     "#!/bin/sh\npwd > \"$0.tmp\" && mv \"$0.tmp\" '" + output.toUtf8() + "'\n", true);

    const auto failure = MakeSystemProcessControl()->StartDetached(script);
    ASSERT_EQ(failure, std::nullopt);

    // A bounded wait for the program to have run, however slow the machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(output); }, 30000));
    QFile ran(output);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(ran.readAll()).trimmed(), QDir(programFolder).canonicalPath());
}

#endif

} // namespace
} // namespace quorlan
