#include "support/fake_process_control.h"
#include "platform/process_control.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

TEST(FakeProcessControl, RecordsStartsAndEnds)
{
    FakeProcessControl process;
    EXPECT_EQ(process.StartDetached(QStringLiteral("/opt/app/tool")), std::nullopt);
    process.EndNow(3);
    EXPECT_EQ(process.startedPaths, std::vector<QString>{QStringLiteral("/opt/app/tool")});
    EXPECT_EQ(process.exitCodes, std::vector<int>{3});
}

TEST(FakeProcessControl, FailsStartsWhenToldTo)
{
    FakeProcessControl process;
    process.startFailure = QStringLiteral("File not found");
    EXPECT_EQ(process.StartDetached(QStringLiteral("/opt/app/tool")), QStringLiteral("File not found"));
    EXPECT_TRUE(process.startedPaths.empty());
}

#ifndef _WIN32

class PosixProcessControl : public ::testing::Test {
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

TEST_F(PosixProcessControl, RefusesWhatIsNotAnExecutableAtAFullPath)
{
    const QString plainFile = WriteFile(QStringLiteral("notes.txt"), "text", false);
    struct Case {
        QString path;
        QString description;
    };
    const Case cases[] = {
        {QStringLiteral("sh"), QStringLiteral("Not a full path: sh")},
        {QStringLiteral("bin/sh"), QStringLiteral("Not a full path: bin/sh")},
        {QString(), QStringLiteral("Not a full path: ")},
        {folder_.filePath(QStringLiteral("missing")),
         QStringLiteral("File not found: ") + folder_.filePath(QStringLiteral("missing"))},
        {folder_.path(), QStringLiteral("File not found: ") + folder_.path()},
        {plainFile, QStringLiteral("Not an executable file: ") + plainFile},
    };
    const std::unique_ptr<ProcessControl> process = MakeSystemProcessControl();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(process->StartDetached(c.path), c.description);
    }
}

TEST_F(PosixProcessControl, StartsTheProgramInItsOwnFolder)
{
    const QString programFolder = folder_.filePath(QStringLiteral("program folder"));
    ASSERT_TRUE(QDir().mkpath(programFolder));
    const QString output = folder_.filePath(QStringLiteral("ran.txt"));
    const QString script = WriteFile(QStringLiteral("program folder/tool"),
                                     "#!/bin/sh\npwd > \"$0.tmp\" && mv \"$0.tmp\" '" + output.toUtf8() + "'\n",
                                     true);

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
