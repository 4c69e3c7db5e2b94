#include "support/window_fixture.h"
#include "x_input.h"

#include "forms/frm_application_texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quorlan::test_support {
namespace {

// Esc on a real display, with the development folders taken from the
// deployment's own setting.
class ExitCopies : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(input.IsOpen());
        ASSERT_TRUE(startedFrom.isValid());
        ASSERT_TRUE(copies.isValid());
        InsertRows({{.id = 5}});
        savedFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(startedFrom.path()));
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        QDir::setCurrent(savedFolder);
        qunsetenv("QUORLAN_DEVELOPMENT_FOLDERS");
    }

    // Starts the window as main() does: its settings from the environment.
    FrmApplication& StartFromEnvironment()
    {
        settings = DeploymentSettings::FromEnvironment();
        developmentFolders = settings.DevelopmentFolders;
        return StartActive();
    }

    QStringList FilesUnder(const QString& folder) const
    {
        QStringList files;
        const QDir dir(folder);
        for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            files << entry;
        return files;
    }

    XInput input;
    QTemporaryDir startedFrom;
    QTemporaryDir copies;
    QString savedFolder;
};

TEST_F(ExitCopies, EscCopiesIntoTheListedFoldersThatExistAndNowhereElse)
{
    const QString missing = copies.path() + QStringLiteral("/missing");
    qputenv("QUORLAN_DEVELOPMENT_FOLDERS", (copies.path() + QDir::listSeparator() + missing).toUtf8());
    FrmApplication& w = StartFromEnvironment();
    input.Tap("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));

    EXPECT_EQ(FilesUnder(copies.path()), QStringList{QStringLiteral("Vortaq.DLL")});
    QFile copy(copies.path() + QStringLiteral("/Vortaq.DLL"));
    QFile original(databasePath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll() == original.readAll());
    EXPECT_TRUE(FilesUnder(startedFrom.path()).isEmpty());
}

// Unset on a system without drive letters: no folder at all, so nothing
// lands in "D:/Projekta/..." under the folder the program was started from.
TEST_F(ExitCopies, WithoutTheSettingNothingIsCopied)
{
    qunsetenv("QUORLAN_DEVELOPMENT_FOLDERS");
    FrmApplication& w = StartFromEnvironment();
    input.Tap("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
    EXPECT_TRUE(FilesUnder(startedFrom.path()).isEmpty());
    EXPECT_TRUE(FilesUnder(copies.path()).isEmpty());
}

// Esc after another program changed the file's password: Exit's read is
// the first to meet it; one box tells it, and the window goes without a copy.
TEST_F(ExitCopies, EscAfterARekeyTellsOnceAndLeavesWithoutACopy)
{
    qputenv("QUORLAN_DEVELOPMENT_FOLDERS", copies.path().toUtf8());
    FrmApplication& w = StartFromEnvironment();
    {
        OtherProgram other(databasePath, settings.DatabasePassword);
        const QByteArray key("exit-copies-New-7Rv");
        ASSERT_EQ(sqlite3_rekey(other.Handle(), key.constData(), static_cast<int>(key.size())), SQLITE_OK);
    }
    input.Tap("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000)) << "the window stayed";

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown.front().text.startsWith(texts::kFileKeyNoLongerOpens))
        << boxes.shown.front().text.toStdString();
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_TRUE(FilesUnder(copies.path()).isEmpty());
}

} // namespace
} // namespace quorlan::test_support
