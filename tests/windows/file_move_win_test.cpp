#include "platform/file_move.h"
#include "platform/system_error_win.h"
#include "qt_print.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/settings_file.h"
#include "support/folder_test.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using test_support::FolderTest;

class Win32FileMove : public FolderTest {
protected:
    static QByteArray Read(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

TEST_F(Win32FileMove, GivesTheFinishedFileItsName)
{
    const QString source = Write(QStringLiteral("Vortaq.DLL.creating-1"), "whole");
    const QString target = folder.filePath(QStringLiteral("Vortaq.DLL"));
    QString error;
    EXPECT_EQ(MoveFileNoReplace(source, target, error), MoveOutcome::Moved);
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(Read(target), "whole");
    EXPECT_TRUE(error.isEmpty());
}

// MoveFileExW without MOVEFILE_REPLACE_EXISTING: the file that stands there
// stays, and so does the one that was to take its place.
TEST_F(Win32FileMove, NeverReplacesAFileThatStandsThere)
{
    const QString source = Write(QStringLiteral("Vortaq.DLL.creating-2"), "new");
    const QString target = Write(QStringLiteral("Vortaq.DLL"), "someone else's");
    QString error;
    EXPECT_EQ(MoveFileNoReplace(source, target, error), MoveOutcome::TargetExists);
    EXPECT_EQ(Read(target), "someone else's");
    EXPECT_EQ(Read(source), "new");
}

// The system's reason, in its words; the source is still there.
TEST_F(Win32FileMove, AFolderThatIsNotThereIsTheSystemsReason)
{
    const QString source = Write(QStringLiteral("Vortaq.DLL.creating-3"), "new");
    QString error;
    EXPECT_EQ(MoveFileNoReplace(source, folder.filePath(QStringLiteral("missing/Vortaq.DLL")), error),
              MoveOutcome::Failed);
    // The system's own sentence: Wine words it otherwise than Windows.
    EXPECT_EQ(error, SystemErrorText(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(Read(source), "new");
}

// create, as the administrator runs it: another program's file that
// appears at the path while the new one is being filled is left alone, and
// no temporary stays behind.
TEST_F(Win32FileMove, CreateLeavesAFileThatAppearedMeanwhile)
{
    const QString target = folder.filePath(QStringLiteral("Vortaq.DLL"));
    std::optional<AppError> refused;
    try {
        CreateSettingsDatabase(target, QStringLiteral("a test key"),
                               [&](Connection&) { Write(QStringLiteral("Vortaq.DLL"), "appeared meanwhile"); });
    } catch (const AppError& error) {
        refused = error;
    }
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->description(),
              QStringLiteral("The file exists already (%1)").arg(QDir::toNativeSeparators(target)));
    EXPECT_EQ(Read(target), "appeared meanwhile");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Vortaq.DLL")});
}

} // namespace
} // namespace quorlan
