#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "support/named_case.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

#include <cstdio>
#include <ostream>

namespace quorlan::test_support {
namespace {

// A test value only; never printed.
const QString kNewPassword = QStringLiteral("file-changes-New-\u0633\u0644\u0627\u0645-4Tq");

// What another program does to the settings file while the window is open.
using FileChange = void (*)(const QString& path, const QString& password);

void RekeyFile(const QString& path, const QString& password)
{
    OtherProgram other(path, password);
    const QByteArray key = kNewPassword.toUtf8();
    ASSERT_EQ(sqlite3_rekey(other.Handle(), key.constData(), static_cast<int>(key.size())), SQLITE_OK);
}

int IntegerOf(OtherProgram& other, const char* sql)
{
    const SqliteStatement statement = other.Prepare(sql);
    return sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int(statement.get(), 0) : -1;
}

void DamageFile(const QString& path, const QString& password)
{
    int pageSize = 0;
    int tablePage = 0;
    {
        OtherProgram other(path, password);
        pageSize = IntegerOf(other, "PRAGMA page_size");
        tablePage = IntegerOf(other, "SELECT rootpage FROM sqlite_master WHERE name = 'Config'");
    }
    ASSERT_GT(pageSize, 0);
    ASSERT_GT(tablePage, 1);
    // Bytes in the middle of the table's page, as a failing disk or a stray
    // write leaves them.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64{tablePage - 1} * pageSize + pageSize / 2));
    ASSERT_EQ(file.write(QByteArray(64, '\x5a')), 64);
    file.close();
    // The window keeps the pages it has read while the file is unchanged;
    // another program's next write (here one that reads the first page
    // alone) makes it read them again.
    OtherProgram(path, password).Run("PRAGMA user_version = 1");
}

void ReplaceFile(const QString& path, const QString& password)
{
    const QString other = path + QStringLiteral(".new");
    CreateSettingsDatabase(other, password);
    OtherProgram(other, password).Run("INSERT INTO Config (Id, Company_name) VALUES (1, 'the other file')");
    // Renamed over the path in one step, as an editor or a restore does it.
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
}

void RemoveFile(const QString& path, const QString&)
{
    ASSERT_TRUE(QFile::remove(path));
}

// Each file change, met by the command that first reaches the file after
// it: a rekey and damage by the read every command starts with, a
// replacement and a removal by the first write.
struct FileChangeCase : NamedCase {
    FileChange change;
    int button;
    const QString& said; // what the message says happened
    bool asksFirst; // Delete's question comes before the file is written
    const char* boxesShow; // the company box afterwards
    const char* engineSays = nullptr; // SQLCipher's own words, where it has any
};

const char kTyped[] = "typed company";
// SQLCipher's words for a key that no longer opens the file, and for damage.
const char kNotADatabase[] = "file is encrypted or is not a database";
const char kMalformed[] = "database disk image is malformed";
// Delete shows the stored row before it asks.
const char kStored[] = "c";

const FileChangeCase kFileChanges[] = {
    {{"rekeyed_then_save"}, RekeyFile, kSaveButton, texts::kFileKeyNoLongerOpens, false, kTyped, kNotADatabase},
    {{"rekeyed_then_new"}, RekeyFile, kNewButton, texts::kFileKeyNoLongerOpens, false, kTyped, kNotADatabase},
    {{"rekeyed_then_previous"}, RekeyFile, kPreviousButton, texts::kFileKeyNoLongerOpens, false, kTyped, kNotADatabase},
    {{"rekeyed_then_next"}, RekeyFile, kNextButton, texts::kFileKeyNoLongerOpens, false, kTyped, kNotADatabase},
    {{"rekeyed_then_delete"}, RekeyFile, kDeleteButton, texts::kFileKeyNoLongerOpens, false, kTyped, kNotADatabase},
    {{"damaged_then_save"}, DamageFile, kSaveButton, texts::kFileDamaged, false, kTyped, kMalformed},
    {{"damaged_then_next"}, DamageFile, kNextButton, texts::kFileDamaged, false, kTyped, kMalformed},
    {{"damaged_then_delete"}, DamageFile, kDeleteButton, texts::kFileDamaged, false, kTyped, kMalformed},
    {{"replaced_then_save"}, ReplaceFile, kSaveButton, texts::kFileReplaced, false, kTyped},
    {{"replaced_then_delete"}, ReplaceFile, kDeleteButton, texts::kFileReplaced, true, kStored},
    {{"removed_then_save"}, RemoveFile, kSaveButton, texts::kFileRemoved, false, kTyped},
    {{"removed_then_delete"}, RemoveFile, kDeleteButton, texts::kFileRemoved, true, kStored},
};

class WindowFileChanges : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(copies.isValid());
        developmentFolders = {copies.path()};
        InsertRows({{.id = 7, .company = QStringLiteral("b")}, {.id = 12, .company = QString::fromLatin1(kStored)}});
    }

    void Click(FrmApplication& w, int index) { w.Toolbar1_ButtonClick(&w.Buttons(index)); }

    void Type(FrmApplication& w)
    {
        w.txtCompany_name->setText(QString::fromLatin1(kTyped));
        w.txtServer_Name->setText(QStringLiteral("typed-server"));
        w.chkDefaultDb->setChecked(true);
    }

    bool Copied() const { return QFile::exists(copies.filePath(QStringLiteral("Vortaq.DLL"))); }

    QTemporaryDir copies;
};

class FileChangedUnderTheWindow : public WindowFileChanges, public testing::WithParamInterface<FileChangeCase> {};

TEST_P(FileChangedUnderTheWindow, TheCommandSaysWhatHappenedTheEntriesStayAndExitMakesNoCopy)
{
    const FileChangeCase& c = GetParam();
    FrmApplication& w = StartActive();
    Type(w);
    c.change(databasePath, settings.DatabasePassword);
    if (HasFatalFailure())
        return;
    boxes.answers = {MsgAnswer::Yes};
    Click(w, c.button);

    const QStringList shown = ShownTexts();
    ASSERT_EQ(shown.size(), c.asksFirst ? 2 : 1) << shown.join(u'|').toStdString();
    if (c.asksFirst) {
        EXPECT_EQ(shown.front(), texts::kDeleteQuestion);
    }
    const ShownMessageBox& told = boxes.shown.back();
    // The path and SQLCipher's words as they come, each isolated left to
    // right in the right-to-left box.
    const auto isolated = [](const QString& text) { return QChar(0x2066) + text + QChar(0x2069); };
    QString expected = c.said + QStringLiteral("\n\n") + texts::kFileFailureAftermath + QStringLiteral("\n\n");
    if (c.engineSays)
        expected += texts::kEngineSaid + isolated(QString::fromLatin1(c.engineSays)) + QStringLiteral("\n\n");
    expected += texts::kSettingsFileIs + isolated(QDir::toNativeSeparators(databasePath));
    EXPECT_EQ(told.text, expected);
    // Persian, but for what is isolated and the setting named for the new password.
    QString rest = told.text;
    rest.remove(QRegularExpression(QStringLiteral("\u2066[^\u2069]*\u2069")));
    rest.remove(QStringLiteral("QUORLAN_DB_PASSWORD"));
    EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << rest.toStdString();
    EXPECT_EQ(told.icon, MsgIcon::Critical);
    EXPECT_EQ(told.title, QString());
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_FALSE(state.DbConnection.InTransaction());

    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtCompany_name->text(), QString::fromLatin1(c.boxesShow));
    if (!c.asksFirst) {
        EXPECT_EQ(w.txtServer_Name->text(), QStringLiteral("typed-server"));
        EXPECT_TRUE(w.chkDefaultDb->isChecked());
    }
    EXPECT_EQ(w.txtUser_Password->text(), settings.PasswordPlaceholder);
    EXPECT_EQ(w.PasswordChanged, VbFalse);
    EXPECT_EQ(state.CurrentId, 12);

    // The way out reads the file no more and says nothing more.
    Click(w, kExitButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ShownTexts(), shown);
    EXPECT_FALSE(Copied());
    EXPECT_TRUE(process.exitCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, FileChangedUnderTheWindow, testing::ValuesIn(kFileChanges), CaseName());

// Exit's own read is the first to meet the file's change: Exit saves
// nothing, so the user is told once and the window goes, as Exit asked.
struct ExitCase : NamedCase {
    FileChange change;
    const QString& said;
};

const ExitCase kExits[] = {
    {{"rekeyed"}, RekeyFile, texts::kFileKeyNoLongerOpens},
    {{"damaged"}, DamageFile, texts::kFileDamaged},
};

class ExitMeetsTheFileChanged : public WindowFileChanges, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitMeetsTheFileChanged, TellsOnceAndLeavesWithoutACopy)
{
    FrmApplication& w = StartActive();
    Type(w);
    GetParam().change(databasePath, settings.DatabasePassword);
    if (HasFatalFailure())
        return;
    Click(w, kExitButton);

    ASSERT_EQ(boxes.shown.size(), 1u) << ShownTexts().join(u'|').toStdString();
    const ShownMessageBox& told = boxes.shown.front();
    // It says that the window closes now, not that the entries wait in it.
    EXPECT_TRUE(told.text.startsWith(GetParam().said + QStringLiteral("\n\n") + texts::kFileFailureOnExit
                                     + QStringLiteral("\n\n")))
        << told.text.toStdString();
    EXPECT_EQ(told.icon, MsgIcon::Critical);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(Copied());
    // Closed as Exit closes, not ended by the standard report.
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_EQ(state.DbConnection.State(), 0);
}

INSTANTIATE_TEST_SUITE_P(Window, ExitMeetsTheFileChanged, testing::ValuesIn(kExits), CaseName());

// What the cases above compare with: on a file left alone, Exit copies.
TEST_F(WindowFileChanges, OnAnUnchangedFileExitCopiesAsAlways)
{
    FrmApplication& w = StartActive();
    Type(w);
    Click(w, kExitButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(Copied());
}

// The window's close box leaves without the copy too.
TEST_F(WindowFileChanges, TheCloseBoxAfterATellingMakesNoCopyEither)
{
    FrmApplication& w = StartActive();
    RekeyFile(databasePath, settings.DatabasePassword);
    Click(w, kNextButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(Copied());
}

// The file stays what it is: each further command tells again, never ends.
TEST_F(WindowFileChanges, EveryLaterCommandTellsAgainAndNothingReachesTheNewFile)
{
    FrmApplication& w = StartActive();
    Type(w);
    ReplaceFile(databasePath, settings.DatabasePassword);
    Click(w, kSaveButton);
    Click(w, kSaveButton);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.startsWith(texts::kFileReplaced));
    EXPECT_TRUE(process.exitCodes.empty());

    const std::vector<ConfigRow> rows = ReadRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].company, QStringLiteral("the other file"));
}

TEST_F(WindowFileChanges, AfterARekeyTheFileOpensWithTheNewPasswordAndHoldsNoEntry)
{
    FrmApplication& w = StartActive();
    Type(w);
    RekeyFile(databasePath, settings.DatabasePassword);
    Click(w, kSaveButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    settings.DatabasePassword = kNewPassword;
    const std::optional<ConfigRow> stored = ReadRow(12);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->company, QString::fromLatin1(kStored));
}

// Before the window is open nothing of it is at stake: a file damaged
// before the start is the standard report, and the program ends.
TEST_F(WindowFileChanges, ADamagedFileAtTheStartStillEndsTheProgramInTheStandardReport)
{
    DamageFile(databasePath, settings.DatabasePassword);
    Start();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Run-time error '-2147467259':\n\n")))
        << boxes.shown[0].text.toStdString();
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
}

} // namespace
} // namespace quorlan::test_support
