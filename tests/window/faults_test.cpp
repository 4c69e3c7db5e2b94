#include "support/window_fixture.h"

#include "support/child_process.h"
#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "platform/file_replace.h"
#include "platform/process_hardening.h"
#include "store/app_error.h"
#include "store/password_scrambling.h"
#include "support/named_case.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ostream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quorlan::test_support {
namespace {

// Long enough to show that the window waits, short enough to keep the
// lock cases cheap.
constexpr int kShortBusyTimeoutMs = 200;

// The window on a file that other programs write too.
class SharedFile : public WindowFixture {
protected:
    void Click(FrmApplication& w, int index) { w.Toolbar1_ButtonClick(&w.Buttons(index)); }

    void RunOutside(const char* sql) { OtherProgram(databasePath, settings.DatabasePassword).Run(sql); }

    QString Scrambled(const QString& password) const { return EncodePassword(password, settings.PasswordKey); }
};

TEST_F(SharedFile, ASaveOverAnotherProgramsChangeIsToldFirstAndGoesThroughTheSecondTime)
{
    InsertRows({{.id = 7, .company = QStringLiteral("b")}, {.id = 12, .company = QStringLiteral("c")}});
    FrmApplication& w = Start();
    ASSERT_EQ(state.CurrentId, 12);
    const QString other =
        QStringLiteral("UPDATE Config SET User_Password = '%1', DataBase_Name = 'OtherDb' WHERE Id = 12")
            .arg(Scrambled(QStringLiteral("other-pw")));
    RunOutside(other.toUtf8().constData());
    w.txtCompany_name->setText(QStringLiteral("edited"));
    Click(w, kSaveButton);

    EXPECT_EQ(ShownTexts(), QStringList{texts::kChangedElsewhere});
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Exclamation);
    std::optional<ConfigRow> stored = ReadRow(12);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->company, QStringLiteral("c"));
    EXPECT_EQ(stored->database, QStringLiteral("OtherDb"));
    EXPECT_TRUE(stored->password == QStringLiteral("other-pw"));
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("edited"));
    EXPECT_FALSE(state.DbConnection.InTransaction());

    // Told once: the user's entries now go over what is stored.
    Click(w, kSaveButton);
    EXPECT_EQ(ShownTexts(), (QStringList{texts::kChangedElsewhere, texts::kSavedExisting}));
    stored = ReadRow(12);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->company, QStringLiteral("edited"));
    EXPECT_EQ(stored->database, QStringLiteral("Accounts"));
    EXPECT_TRUE(stored->password == QStringLiteral("secret"));
    EXPECT_TRUE(process.exitCodes.empty());
}

TEST_F(SharedFile, ChangesToOtherRowsAndTheWindowsOwnSavesAreNoConflict)
{
    InsertRows({{.id = 7, .company = QStringLiteral("b"), .defaultDb = 1}, {.id = 12, .company = QStringLiteral("c")}});
    FrmApplication& w = Start();
    RunOutside("UPDATE Config SET Company_name = 'elsewhere' WHERE Id = 7");
    w.chkDefaultDb->setChecked(true);
    Click(w, kSaveButton);
    w.txtCompany_name->setText(QStringLiteral("again"));
    Click(w, kSaveButton);
    // Back to the row whose flag the first save cleared, and saved from there.
    Click(w, kPreviousButton);
    ASSERT_EQ(state.CurrentId, 7);
    Click(w, kSaveButton);
    EXPECT_EQ(ShownTexts(), QStringList(3, texts::kSavedExisting));
    EXPECT_EQ(ReadRow(12)->company, QStringLiteral("again"));
    EXPECT_EQ(ReadRow(7)->company, QStringLiteral("elsewhere"));
}

// Another program holds the write lock past the busy wait.
TEST_F(SharedFile, ALockedFileDuringSaveIsTheSaveErrorAndTheEntriesStay)
{
    InsertRows({{.id = 12, .company = QStringLiteral("c")}});
    settings.BusyTimeoutMs = kShortBusyTimeoutMs;
    FrmApplication& w = Start();
    OtherProgram holder(databasePath, settings.DatabasePassword);
    ASSERT_TRUE(holder.Run("BEGIN IMMEDIATE"));
    w.txtCompany_name->setText(QStringLiteral("edited"));
    w.chkDefaultDb->setChecked(true);
    Click(w, kSaveButton);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("The settings file is in use by another program")))
        << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("\r\nAt line:10\r\n")));
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("edited"));
    EXPECT_EQ(w.txtUser_Password->text(), settings.PasswordPlaceholder);
    EXPECT_FALSE(state.DbConnection.InTransaction());

    ASSERT_TRUE(holder.Run("ROLLBACK"));
    Click(w, kSaveButton);
    EXPECT_EQ(boxes.shown.back().text, texts::kSavedExisting);
    EXPECT_EQ(ReadRow(12)->company, QStringLiteral("edited"));
    EXPECT_TRUE(ReadRow(12)->password == QStringLiteral("secret"));
}

// What a test in another process watches for: each wait for a busy file is
// told once, when it begins, and a wait that runs out is the file in use.
TEST_F(SharedFile, AWaitForABusyFileIsToldOnceAsItBegins)
{
    InsertRows({{.id = 1}});
    Connection connection;
    int waits = 0;
    connection.SetBusyObserver([&] { ++waits; });
    connection.Open(databasePath, settings.DatabasePassword, kShortBusyTimeoutMs);
    EXPECT_NO_THROW(connection.Execute(MaxIdQuery()));
    EXPECT_EQ(waits, 0);

    OtherProgram holder(databasePath, settings.DatabasePassword);
    ASSERT_TRUE(holder.Run("BEGIN EXCLUSIVE"));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        std::optional<AppError> error;
        try {
            connection.Execute(MaxIdQuery());
        } catch (const AppError& e) {
            error = e;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->description().startsWith(QStringLiteral("The settings file is in use by another program")))
            << error->description().toStdString();
        EXPECT_EQ(waits, attempt);
    }
    ASSERT_TRUE(holder.Run("ROLLBACK"));
    EXPECT_NO_THROW(connection.Execute(MaxIdQuery()));
    EXPECT_EQ(waits, 2);
}

TEST_F(SharedFile, ALockedFileDuringDeleteDeletesNothingAndSaysWhy)
{
    InsertRows({{.id = 7}, {.id = 12}});
    settings.BusyTimeoutMs = kShortBusyTimeoutMs;
    FrmApplication& w = Start();
    OtherProgram holder(databasePath, settings.DatabasePassword);
    ASSERT_TRUE(holder.Run("BEGIN IMMEDIATE"));
    boxes.answers = {MsgAnswer::Yes};
    Click(w, kDeleteButton);

    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, texts::kDeleteQuestion);
    EXPECT_TRUE(boxes.shown[1].text.startsWith(texts::kNotDeleted + QStringLiteral("\n\nThe settings file is in use")))
        << boxes.shown[1].text.toStdString();
    EXPECT_EQ(boxes.shown[1].icon, MsgIcon::Critical);
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_EQ(state.CurrentId, 12);
    EXPECT_FALSE(state.DbConnection.InTransaction());
    ASSERT_TRUE(holder.Run("ROLLBACK"));
    EXPECT_EQ(ReadRows().size(), 2u);
}

// ---- Damaged and foreign files at start-up: what is wrong with the file,
// in the standard report with its usual number.

struct BadFileCase : NamedCase {
    void (*prepare)(const QString& path, const QString& password);
    long number;
    const char* says; // what the report begins with below its first line, in UTF-8
};

void Replace(const QString& path)
{
    QFile::remove(path);
}

void ForeignTable(const QString& path, const QString& password, const char* rows)
{
    OtherProgram other(path, password);
    other.Run("DROP TABLE Config;"
              "CREATE TABLE Config (Id, Company_name TEXT, Server_Name TEXT, DataBase_Name TEXT,"
              " DataBase_Type TEXT, User_Name TEXT, User_Password TEXT, DefaultDb)");
    other.Run(rows);
}

const BadFileCase kBadFiles[] = {
    // The window's own words for a missing file: "The settings file was not found."
    {{"missing_file"},
     [](const QString& path, const QString&) { Replace(path); },
     ErrorNumber::DatabaseFailure,
     "فايل تنظيمات پيدا نشد."},
    {{"wrong_password"},
     [](const QString& path, const QString&) {
         Replace(path);
         CreateSettingsDatabase(path, QStringLiteral("another password"));
     },
     ErrorNumber::DatabaseFailure,
     "The settings file's password does not match (see QUORLAN_DB_PASSWORD)"},
    {{"plain_sqlite_file"},
     [](const QString& path, const QString&) {
         // An empty file, opened with no key, becomes a plain SQLite file.
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.close();
         OtherProgram(path, QString()).Run("CREATE TABLE Config (Id INTEGER)");
     },
     ErrorNumber::DatabaseFailure,
     "The file is an SQLite database without the settings file's encryption"},
    {{"empty_file"},
     [](const QString& path, const QString&) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
     },
     ErrorNumber::DatabaseFailure,
     "The settings file is empty (0 bytes)"},
    {{"folder"},
     [](const QString& path, const QString&) {
         Replace(path);
         ASSERT_TRUE(QDir().mkdir(path));
     },
     ErrorNumber::DatabaseFailure,
     "The settings file is a folder"},
#ifndef _WIN32
    // Windows keeps its pipes under \\.\pipe\, never in a folder.
    {{"pipe"},
     [](const QString& path, const QString&) {
         Replace(path);
         ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
     },
     ErrorNumber::DatabaseFailure,
     "The settings file is not a regular file"},
#endif
    {{"dangling_link"},
     [](const QString& path, const QString&) {
         Replace(path);
         ASSERT_TRUE(QFile::link(path + QStringLiteral(".gone"), path));
     },
     ErrorNumber::DatabaseFailure,
     "The settings file is a link to a file that does not exist"},
    {{"no_such_column"},
     [](const QString& path, const QString& password) {
         OtherProgram(path, password)
             .Run("DROP TABLE Config;"
                  "CREATE TABLE Config (Id INTEGER PRIMARY KEY, Company_name TEXT, Server_Name TEXT,"
                  " DataBase_Type TEXT, User_Name TEXT, User_Password TEXT, DefaultDb INTEGER)");
     },
     ErrorNumber::ItemNotFound,
     "The table Config has no column DataBase_Name"},
    {{"text_id"},
     [](const QString& path, const QString& password) {
         ForeignTable(path, password, "INSERT INTO Config (Id) VALUES (4), ('abc')");
     },
     ErrorNumber::TypeMismatch,
     "The Id in row 2 of the table Config is not a whole number: abc"},
    {{"fraction_id"},
     [](const QString& path, const QString& password) {
         ForeignTable(path, password, "INSERT INTO Config (Id) VALUES (1.5)");
     },
     ErrorNumber::TypeMismatch,
     "The Id in row 1 of the table Config is not a whole number: 1.5"},
    {{"null_id"},
     [](const QString& path, const QString& password) {
         ForeignTable(path, password, "INSERT INTO Config (Id) VALUES (1), (NULL)");
     },
     ErrorNumber::InvalidUseOfNull,
     "The Id in row 2 of the table Config is Null"},
    {{"text_default"},
     [](const QString& path, const QString& password) {
         OtherProgram(path, password).Run("INSERT INTO Config (Id, DefaultDb) VALUES (1, 'True'), (2, 'yes')");
     },
     ErrorNumber::TypeMismatch,
     "The DefaultDb in the row with Id 2 is neither true nor false: yes"},
};

class BadFileAtStart : public WindowFixture, public testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileAtStart, SaysWhatIsWrongWithTheFile)
{
    GetParam().prepare(databasePath, settings.DatabasePassword);
    if (HasFatalFailure())
        return;
    Start();
    ASSERT_EQ(boxes.shown.size(), 1u) << ShownTexts().join(u'|').toStdString();
    const QString expected =
        QStringLiteral("Run-time error '%1':\n\n%2").arg(GetParam().number).arg(QString::fromUtf8(GetParam().says));
    EXPECT_TRUE(boxes.shown[0].text.startsWith(expected)) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(Start, BadFileAtStart, testing::ValuesIn(kBadFiles), CaseName());

// ---- Other processes: the window's commands run in children of this test
// program, started on a filter of their own.

QProcessEnvironment ChildEnvironment(const QString& folder, qint64 row)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUORLAN_CHILD_FOLDER"), folder);
    environment.insert(QStringLiteral("QUORLAN_CHILD_ROW"), QString::number(row));
    return environment;
}

void StartChild(QProcess& child, const char* test, const QString& folder, qint64 row)
{
    child.setProcessEnvironment(ChildEnvironment(folder, row));
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=WindowInAnotherProcess.%1").arg(QLatin1String(test))});
}

// What a child has said, read as it comes: waits for a line that starts with
// `start`, at most timeoutMs, keeping every line read so far.
class ChildLines {
public:
    explicit ChildLines(QProcess& child) : child_(child) {}

    bool WaitFor(const QString& start, int timeoutMs = 60000)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            while (child_.canReadLine()) {
                lines_ << ChildText(child_.readLine()).chopped(1);
                if (lines_.back().startsWith(start))
                    return true;
            }
            if (child_.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            child_.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)));
        }
    }

    // Every line, once the child has ended.
    QStringList All()
    {
        child_.waitForFinished(30000);
        lines_ << ChildText(child_.readAllStandardOutput()).split(u'\n');
        return lines_;
    }

private:
    QProcess& child_;
    QStringList lines_;
};

// The child side: a window on the folder it is given, its boxes answered Yes,
// each box's text on a line of standard output as soon as it shows.
class WindowInAnotherProcess : public testing::Test, public WindowHarness {
protected:
    void SetUp() override
    {
        programFolder = qEnvironmentVariable("QUORLAN_CHILD_FOLDER");
        row = qEnvironmentVariable("QUORLAN_CHILD_ROW").toLongLong();
        if (programFolder.isEmpty())
            GTEST_SKIP() << "started by another test only";
        boxes.yesNoDefault = MsgAnswer::Yes;
        boxes.onShow = [](const ShownMessageBox& box) { Say("box " + box.text.toUtf8()); };
        // The parent watches for this line to know the child is waiting for the file.
        state.DbConnection.SetBusyObserver([] { Say("waiting for the file"); });
        // Longer than any machine takes to bring the other children this far.
        settings.BusyTimeoutMs = 60000;
        Start();
    }

    static void Say(const QByteArray& line)
    {
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    }

    void ShowRow(qint64 id)
    {
        for (int step = 0; step < 50 && state.CurrentId != id; ++step)
            window->Toolbar1_ButtonClick(&window->Buttons(state.CurrentId > id ? kPreviousButton : kNextButton));
        ASSERT_EQ(state.CurrentId, id);
    }

    qint64 row = 0;
};

TEST_F(WindowInAnotherProcess, DeleteTheRow)
{
    ShowRow(row);
    window->Toolbar1_ButtonClick(&window->Buttons(kDeleteButton));
}

// Saves rows 1 and 2 in turn, each as the default, until it is killed; a
// line "saved N ID" follows every save the window confirmed.
TEST_F(WindowInAnotherProcess, SaveInALoop)
{
    for (qint64 n = 1;; ++n) {
        const qint64 id = 1 + n % 2;
        ShowRow(id);
        window->txtCompany_name->setText(QStringLiteral("n%1").arg(n));
        window->chkDefaultDb->setChecked(true);
        const std::size_t before = boxes.shown.size();
        window->Toolbar1_ButtonClick(&window->Buttons(kSaveButton));
        ASSERT_EQ(boxes.shown.size(), before + 1);
        ASSERT_EQ(boxes.shown.back().text, texts::kSavedExisting);
        Say("saved " + QByteArray::number(n) + ' ' + QByteArray::number(id));
    }
}

// Two windows delete a row each while a third program holds the write lock:
// whoever comes second finds one row left and is refused.
TEST_F(SharedFile, TwoDeletesAtOnceNeverEmptyTheTable)
{
    InsertRows({{.id = 1}, {.id = 2}});
    OtherProgram holder(databasePath, settings.DatabasePassword);
    ASSERT_TRUE(holder.Run("BEGIN IMMEDIATE"));
    QProcess first, second;
    StartChild(first, "DeleteTheRow", programFolder, 1);
    StartChild(second, "DeleteTheRow", programFolder, 2);
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(second.waitForStarted(10000));
    // Both have asked and been answered, and wait for the lock.
    ChildLines firstSaid(first), secondSaid(second);
    ASSERT_TRUE(firstSaid.WaitFor(QStringLiteral("box ") + texts::kDeleteQuestion)) << "the first child never asked";
    ASSERT_TRUE(secondSaid.WaitFor(QStringLiteral("box ") + texts::kDeleteQuestion)) << "the second child never asked";
    ASSERT_TRUE(firstSaid.WaitFor(QStringLiteral("waiting for the file")))
        << "the first child never waited for the lock";
    ASSERT_TRUE(secondSaid.WaitFor(QStringLiteral("waiting for the file")))
        << "the second child never waited for the lock";
    ASSERT_TRUE(holder.Run("COMMIT"));

    const QString said = (firstSaid.All() + secondSaid.All()).join(u'\n') + u'\n';
    EXPECT_EQ(said.count(QStringLiteral("box ") + texts::kDeleted + u'\n'), 1) << said.toStdString();
    EXPECT_EQ(said.count(QStringLiteral("box ") + texts::kDeleteRefused), 1) << said.toStdString();
    EXPECT_EQ(ReadRows().size(), 1u);
}

// A child saving as fast as it can, killed at random moments: the file stays
// whole, every save the window confirmed is there, and one row at most is
// the default.
TEST_F(SharedFile, SavesKilledAtRandomMomentsLoseNothingConfirmed)
{
    InsertRows({{.id = 1, .company = QStringLiteral("n0")}, {.id = 2, .company = QStringLiteral("n0")}});
    QRandomGenerator random(20261224);
    qint64 confirmed[3] = {0, 0, 0};
    int confirmations = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        StartChild(child, "SaveInALoop", programFolder, 0);
        ASSERT_TRUE(child.waitForStarted(10000));
        // Once it has saved (a sanitized build starts slowly), at a random moment.
        ChildLines said(child);
        ASSERT_TRUE(said.WaitFor(QStringLiteral("saved "))) << "the child never confirmed a save";
        QTest::qWait(static_cast<int>(random.bounded(300)));
        // At once, with no chance to clean up (SIGKILL, TerminateProcess);
        // nothing when the child has ended.
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        for (const QString& line : said.All()) {
            const QStringList words = line.split(u' ');
            if (words.size() == 3 && words[0] == u"saved") {
                confirmed[words[2].toInt()] = std::max(confirmed[words[2].toInt()], words[1].toLongLong());
                ++confirmations;
            }
        }

        OtherProgram check(databasePath, settings.DatabasePassword);
        const SqliteStatement integrity = check.Prepare("PRAGMA integrity_check");
        ASSERT_EQ(sqlite3_step(integrity.get()), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(integrity.get(), 0)), "ok");
        const std::vector<ConfigRow> rows = ReadRows();
        ASSERT_EQ(rows.size(), 2u);
        int defaults = 0;
        for (const ConfigRow& row : rows) {
            defaults += row.defaultDb.value_or(0) != 0 ? 1 : 0;
            // Each child starts counting from 1 again, so only this round's
            // confirmations are compared.
            if (confirmed[row.id] > 0) {
                EXPECT_GE(row.company.mid(1).toLongLong(), confirmed[row.id]) << "row " << row.id;
            }
        }
        EXPECT_LE(defaults, 1);
        confirmed[1] = confirmed[2] = 0;
        // The next child counts from 1: start the rows over.
        check.Run("UPDATE Config SET Company_name = 'n0'");
    }
    // The children did save: a test that saw none would prove nothing.
    EXPECT_GE(confirmations, 25);
}

// A table another program made with an Id of any kind: the stand-in lists
// every row once and ends, and a terminal never sees a raw control character.
TEST_F(SharedFile, TheListingShowsEveryRowWhateverItsIdAndEscapesControls)
{
    RunOutside("DROP TABLE Config;"
               "CREATE TABLE Config (Id, Company_name TEXT, Server_Name TEXT, DataBase_Name TEXT,"
               " DataBase_Type TEXT, User_Name TEXT, User_Password TEXT, DefaultDb);"
               "INSERT INTO Config (Id, Company_name) VALUES ('abc', 'text id'), (1.5, 'fraction'), (NULL, 'null id'),"
               " (2, 'a' || char(9) || 'b' || char(27) || '[31m' || char(10) || '\\' || char(8238));");
    const QString harnwick = QDir(programFolder).filePath(QStringLiteral("Harnwick.exe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORLAN_BIN_DIR "/Harnwick.exe"), harnwick));
    QProcess listing;
    listing.start(harnwick, {QStringLiteral("--list")});
    ASSERT_TRUE(listing.waitForFinished(20000)) << "the listing did not end";
    EXPECT_EQ(listing.exitCode(), 0);
    const QStringList lines = ChildText(listing.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\tnull id\t")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1.5\tfraction\t")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2\ta\\tb\\x1b[31m\\n\\\\\\u202e\t"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("abc\ttext id\t")));
}

} // namespace
} // namespace quorlan::test_support
