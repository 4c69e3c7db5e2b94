/*
 * Tests both ends of the window's life: what it reads from the settings database on starting, and
 * what it closes and copies on being closed. Rows, settings and damage to the file are put in
 * place before Start(), because the window reads them there. The outcome is read from the widgets,
 * the shared state, and the recorded message boxes and exit codes. The shut-down tests also list
 * developmentFolders, and then compare the files found there with the database byte for byte.
 */
#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/ip_address_control.h"
#include "forms/toolbar.h"
#include "support/named_case.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

namespace quorlan::test_support {
namespace {

// A file that cannot be opened and an empty one both give an empty array, so two equal results
// prove a copy only if one is known to hold something.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened and the write took every byte; write() returns -1 on error, which
// never equals a size.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// ---- Start-up ----

class WindowStartup : public WindowFixture {};

TEST_F(WindowStartup, ShowsHighestRow)
{
    // The highest Id is inserted between the other two, so taking the first or the last row
    // inserted would fail. Each row has its own password, which shows whose was loaded.
    InsertRows({{.id = 3, .company = QStringLiteral("a"), .password = QStringLiteral("pw-three")},
                {.id = 12,
                 .company = QStringLiteral("c"),
                 .server = QStringLiteral("db12"),
                 .database = QStringLiteral("Sales"),
                 .user = QStringLiteral("u12"),
                 .password = QStringLiteral("pw-twelve"),
                 .defaultDb = 1},
                {.id = 7, .company = QStringLiteral("b"), .password = QStringLiteral("pw-seven")}});
    // A title left from earlier must be gone after start-up, as the last check of this test shows.
    state.MsgTitle = QStringLiteral("left over");
    FrmApplication& w = Start();

    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_EQ(state.CurrentId, 12);
    EXPECT_EQ(w.txtId->text(), QStringLiteral("12"));
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("c"));
    EXPECT_EQ(w.txtServer_Name->text(), QStringLiteral("db12"));
    EXPECT_EQ(w.txtDataBase_Name->text(), QStringLiteral("Sales"));
    EXPECT_EQ(w.txtUser_Name->text(), QStringLiteral("u12"));
    EXPECT_TRUE(w.chkDefaultDb->isChecked());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both passwords on failure.
    EXPECT_TRUE(w.StoredPassword == QStringLiteral("pw-twelve"));
    // The box shows only the placeholder; the row's real password is held in StoredPassword.
    EXPECT_TRUE(w.txtUser_Password->text() == settings.PasswordPlaceholder);
    EXPECT_EQ(w.PasswordChanged, VbFalse);
    // State 0 is closed and 1 is open: the recordset is closed once the row is read, while the
    // connection stays open for later work.
    EXPECT_EQ(state.DbRecordset.State(), 0);
    EXPECT_EQ(state.DbConnection.State(), 1);
    EXPECT_EQ(state.MsgTitle, QString());
}

TEST_F(WindowStartup, EmptyTableKeepsDesignContents)
{
    FrmApplication& w = Start();

    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(process.exitCodes.empty());
    // With no row to show, the current Id stays 0, and the user name and authentication type keep
    // their preset texts.
    EXPECT_EQ(state.CurrentId, 0);
    EXPECT_EQ(w.txtUser_Name->text(), texts::kDefaultUserName);
    EXPECT_EQ(w.txtDataBase_Type->text(), texts::kSqlServerAuthentication);
    for (const QLineEdit* box : {w.txtId, w.txtCompany_name, w.txtServer_Name, w.txtDataBase_Name}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->text(), QString());
    }
    EXPECT_FALSE(w.chkDefaultDb->isChecked());
    // No row, so nothing to keep: never the placeholder.
    EXPECT_TRUE(w.StoredPassword.isEmpty());
    EXPECT_TRUE(w.txtUser_Password->text() == settings.PasswordPlaceholder);
    EXPECT_EQ(w.PasswordChanged, VbFalse);
    EXPECT_EQ(state.DbRecordset.State(), 0);
    EXPECT_EQ(w.txtIPAddress->Text(), QString());
}

// The server name as the row holds it, and the text expected in the address box.
struct ServerCase : NamedCase {
    QString stored;
    QString address;
};

// Only spaces are trimmed. A leading tab stays while the space at the end goes, so
// QString::trimmed(), which strips all white space, would fail the last case.
const ServerCase kServerCases[] = {
    {{"spaces_around"}, QStringLiteral("  host1  "), QStringLiteral("host1")},
    {{"spaces_only"}, QStringLiteral("   "), QString()},
    {{"tab_is_content"}, QStringLiteral("\thost2 "), QStringLiteral("\thost2")},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class WindowStartupServer : public WindowFixture, public testing::WithParamInterface<ServerCase> {};

TEST_P(WindowStartupServer, AddressGetsServerTrimmedOfSpaces)
{
    const ServerCase& c = GetParam();
    InsertRows({{.id = 1, .server = c.stored}});
    FrmApplication& w = Start();
    EXPECT_EQ(w.txtIPAddress->Text(), c.address);
    EXPECT_TRUE(process.exitCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, WindowStartupServer, testing::ValuesIn(kServerCases), CaseName());

enum class Spoil { MissingFile, MissingDataFolder, WrongPassword };

struct FailureCase : NamedCase {
    Spoil spoil;
};

const FailureCase kFailureCases[] = {
    {{"missing_file"}, Spoil::MissingFile},
    {{"missing_data_folder"}, Spoil::MissingDataFolder},
    {{"wrong_database_password"}, Spoil::WrongPassword},
};

class WindowStartupFailure : public WindowFixture, public testing::WithParamInterface<FailureCase> {};

TEST_P(WindowStartupFailure, StandardReportWithoutPassword)
{
    const FailureCase& c = GetParam();
    InsertRows({{.id = 3}});
    // Copied now because the wrong-password case overwrites the setting, and the report is
    // searched for both passwords.
    const QString rightPassword = settings.DatabasePassword;
    const QString wrongPassword = QStringLiteral("Wr0ng-db-key");
    // Taken before the damage is done. The check that it is not empty gives the later comparison
    // its meaning.
    const QByteArray original = Bytes(databasePath);
    ASSERT_FALSE(original.isEmpty());
    switch (c.spoil) {
    case Spoil::MissingFile: ASSERT_TRUE(QFile::remove(databasePath)); break;
    case Spoil::MissingDataFolder:
        ASSERT_TRUE(QDir(programFolder + QStringLiteral("/Data")).removeRecursively());
        break;
    case Spoil::WrongPassword: settings.DatabasePassword = wrongPassword; break;
    }
    // Noted after the damage and before the start, so any difference later is the program's doing.
    const bool hadFile = QFile::exists(databasePath);

    Start();
    ASSERT_EQ(boxes.shown.size(), 1u);
    const ShownMessageBox& box = boxes.shown.front();
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Run-time error '")));
    EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(databasePath))) << box.text.toStdString();
    // Neither the password that opens the database nor the one that was tried may appear in the
    // report.
    EXPECT_FALSE(box.text.contains(rightPassword));
    EXPECT_FALSE(box.text.contains(wrongPassword));
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
    // The program never makes, changes or removes the file.
    EXPECT_EQ(QFile::exists(databasePath), hadFile);
    if (hadFile) {
        // EXPECT_TRUE keeps the file's binary contents out of a failure message.
        EXPECT_TRUE(Bytes(databasePath) == original);
    }
    // A start that fails must not create the missing folder either.
    EXPECT_EQ(QDir(programFolder + QStringLiteral("/Data")).exists(), c.spoil != Spoil::MissingDataFolder);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowStartupFailure, testing::ValuesIn(kFailureCases), CaseName());

// ---- Shut-down and the copies for the developers ----

class WindowShutdown : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(targets.isValid());
        InsertRows({{.id = 3, .company = QStringLiteral("a")}, {.id = 7, .company = QStringLiteral("b")}});
    }

    // With make false only the path is built, which gives a test the name of a folder that does
    // not exist.
    QString Folder(const char* name, bool make = true)
    {
        const QString path = QDir(targets.path()).filePath(QLatin1String(name));
        if (make) {
            // Not an ASSERT, since those return without a value and this function returns one.
            EXPECT_TRUE(QDir().mkpath(path));
        }
        return path;
    }

    static QString Target(const QString& folder) { return QDir(folder).filePath(QStringLiteral("Vortaq.DLL")); }

    // Hidden and system entries are listed too, so a temporary file left behind by copying would
    // be noticed.
    static QStringList Entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    FrmApplication& StartShown()
    {
        FrmApplication& w = Start();
        w.show();
        return w;
    }

    // The folder is deleted with its contents when the fixture is destroyed, so each test starts
    // with an empty one.
    QTemporaryDir targets;
};

TEST_F(WindowShutdown, ClosesStoreAndCopiesIntoExistingFolders)
{
    const QString fresh = Folder("fresh");
    const QString stale = Folder("stale");
    const QString missing = Folder("missing", false);
    ASSERT_TRUE(WriteBytes(Target(stale), "an old copy"));
    // The missing folder stands in the middle, so the copy in the last one shows that it was
    // passed over and did not end the run.
    developmentFolders = {fresh, missing, stale};
    FrmApplication& w = StartShown();
    // Leaves the working recordset open, as browsing does.
    w.Toolbar1_ButtonClick(&w.Buttons(kPreviousButton));
    // Without an open recordset here, finding it closed afterwards would prove nothing.
    ASSERT_EQ(state.DbRecordset.State(), 1);

    w.close();
    EXPECT_EQ(state.DbRecordset.State(), 0);
    EXPECT_EQ(state.DbConnection.State(), 0);
    // Read after closing, so the copies are compared with the file as the closed store left it.
    const QByteArray source = Bytes(databasePath);
    ASSERT_FALSE(source.isEmpty());
    EXPECT_TRUE(Bytes(Target(fresh)) == source);
    EXPECT_TRUE(Bytes(Target(stale)) == source);
    // A listed folder that does not exist is skipped, not created.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(Entries(fresh), QStringList{QStringLiteral("Vortaq.DLL")});
    EXPECT_EQ(Entries(stale), QStringList{QStringLiteral("Vortaq.DLL")});
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(process.exitCodes.empty());
}

TEST_F(WindowShutdown, ReadOnlyTargetLeftAsItWas)
{
    const QString locked = Folder("locked");
    const QString open = Folder("open");
    const QByteArray kept = "a copy someone protected";
    ASSERT_TRUE(WriteBytes(Target(locked), kept));
    // chmod 0444; as root Qt still reports WriteUser, so compare with what it reports now.
    ASSERT_TRUE(QFile::setPermissions(Target(locked),
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QFileDevice::Permissions readOnly = QFile::permissions(Target(locked));
    developmentFolders = {locked, open};
    StartShown().close();

    EXPECT_TRUE(Bytes(Target(locked)) == kept);
    EXPECT_EQ(QFile::permissions(Target(locked)), readOnly);
    EXPECT_EQ(Entries(locked), QStringList{QStringLiteral("Vortaq.DLL")});
    // A read-only target does not stop the folders after it.
    EXPECT_TRUE(Bytes(Target(open)) == Bytes(databasePath));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(process.exitCodes.empty());
}

TEST_F(WindowShutdown, ProgramsOwnFileIsNeverItsOwnTarget)
{
    const QString data = programFolder + QStringLiteral("/Data");
    const QString link = QDir(targets.path()).filePath(QStringLiteral("link-to-data"));
    ASSERT_TRUE(QFile::link(data, link));
    // Three spellings of the program's own data folder: plain, through a symbolic link and with a
    // trailing slash. Comparing path strings would catch only the first, and copying the file onto
    // itself could destroy it.
    developmentFolders = {data, link, data + QStringLiteral("/")};
    FrmApplication& w = StartShown();
    // Taken once the window is up, so the comparison covers the shut-down alone.
    const QByteArray before = Bytes(databasePath);
    w.close();

    EXPECT_TRUE(Bytes(databasePath) == before);
    EXPECT_EQ(Entries(data), QStringList{QStringLiteral("Vortaq.DLL")});
    // The two rows from SetUp can still be read, so the database is usable as well as unchanged.
    EXPECT_EQ(ReadRows().size(), 2u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(process.exitCodes.empty());
}

TEST_F(WindowShutdown, ClosingTwiceUnloadsOnce)
{
    const QString fresh = Folder("fresh");
    developmentFolders = {fresh};
    FrmApplication& w = StartShown();
    w.close();
    ASSERT_TRUE(QFile::exists(Target(fresh)));
    // The first copy is removed so that a second unloading would betray itself by putting it back.
    ASSERT_TRUE(QFile::remove(Target(fresh)));
    w.show();
    w.close();
    EXPECT_FALSE(QFile::exists(Target(fresh)));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(process.exitCodes.empty());
}

} // namespace
} // namespace quorlan::test_support
