/*
 * Checks that a settings file that is missing, wrongly keyed, unencrypted, empty, locked or
 * read-only raises an error and that the attempt changes nothing on disk. A case prepares a Scene
 * in a temporary folder, the folder is captured, the connection is opened and queried, and after
 * all connections are closed a second capture must equal the first. The order matters: preparation
 * ends before the first capture, closing comes before the second. Further tests cover reuse after
 * a failed open, the encryption of the file and the refusal to overwrite one.
 */
#include "store_fixture.h"

#include <QDirIterator>

#include <map>
#include <unistd.h>

namespace quorlan::testing_support {
namespace {

// The lock in the locked cases is held until the attempt is over, so waiting longer would only
// slow the tests.
constexpr int kShortBusyTimeoutMs = 200;

QString WrongPassword()
{
    return QStringLiteral("Wr0ng-\u0631\u0645\u0632-pass");
}

// Every file and folder under a folder, with each file's bytes.
using Snapshot = std::map<QString, QByteArray>;

Snapshot Take(const QString& folder)
{
    Snapshot snapshot;
    // Hidden and system entries count too, so a journal or other side file left by SQLite shows up
    // as added.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isDir()) {
            // Folders have no bytes to compare; the marker makes one that was created or removed
            // show up as well.
            snapshot[path] = QByteArrayLiteral("<folder>");
            continue;
        }
        QFile file(path);
        snapshot[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>");
    }
    return snapshot;
}

// Reports paths and never contents. With a and b before, and a changed b and a new c after, it
// gives "removed a", "changed b", "added c".
std::string Differences(const Snapshot& before, const Snapshot& after)
{
    std::string names;
    for (const auto& [path, bytes] : before) {
        const auto found = after.find(path);
        if (found == after.end())
            names += "removed " + path.toStdString() + "\n";
        else if (found->second != bytes)
            names += "changed " + path.toStdString() + "\n";
    }
    for (const auto& entry : after) {
        if (!before.contains(entry.first))
            names += "added " + entry.first.toStdString() + "\n";
    }
    return names;
}

struct Scene {
    QString folder;     // the program folder
    QString path;       // what Open is given
    QString password;   // what Open is given
    // Set by a preparation that cannot produce its condition on this machine. GTEST_SKIP would
    // only return from the function it stands in, so the test body does the skipping.
    QString skipReason;
};

void MakeDataFolder(Scene& scene)
{
    ASSERT_TRUE(QDir(scene.folder).mkpath(QStringLiteral("Data")));
}

void MakeSettingsFile(Scene& scene)
{
    MakeDataFolder(scene);
    ASSERT_NO_THROW(CreateSettingsDatabase(scene.path, DatabasePassword()));
    // A second connection, gone when the function returns and so before the caller captures the
    // folder.
    RawDatabase raw(scene.path, DatabasePassword());
    ASSERT_TRUE(raw.ok());
    raw.Insert(1, {{"Company_name", Variant(QStringLiteral("stock"))}});
}

// When another connection takes its exclusive lock. With AfterOpen the lock comes only once Open
// has returned, so the query is what meets it.
enum class Lock { None, BeforeOpen, AfterOpen };

struct ErrorCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and pass everything on
    // through the Scene.
    void (*prepare)(Scene&);
    Lock lock = Lock::None;
};

// GoogleTest finds this by its name and signature; without it, a failure would show the parameter
// as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

const ErrorCase kCases[] = {
    {"missing_file", MakeDataFolder},
    {"missing_data_folder", [](Scene&) {}},
    {"path_is_a_folder", [](Scene& s) { ASSERT_TRUE(QDir().mkpath(s.path)); }},
    {"wrong_password",
     [](Scene& s) {
         MakeSettingsFile(s);
         // Changed only after the file was made with the right password, so the file is sound and
         // the key alone is wrong.
         s.password = WrongPassword();
     }},
    {"unencrypted_file",
     [](Scene& s) {
         MakeDataFolder(s);
         RawDatabase plain(s.path, QString(), true);
         ASSERT_TRUE(plain.ok());
         // A complete database with the expected table, so the missing encryption is the only
         // thing out of place.
         plain.Run("CREATE TABLE Config (Id INTEGER PRIMARY KEY AUTOINCREMENT, Company_name TEXT);"
                    "INSERT INTO Config (Company_name) VALUES ('plain');");
     }},
    {"empty_file",
     [](Scene& s) {
         MakeDataFolder(s);
         QFile file(s.path);
         // Opening for writing creates the file with zero bytes. SQLite takes such a file for a
         // new database, so the key alone need not fail.
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
     }},
    {"no_config_table",
     [](Scene& s) {
         MakeDataFolder(s);
         RawDatabase keyed(s.path, DatabasePassword(), true);
         ASSERT_TRUE(keyed.ok());
         keyed.Run("CREATE TABLE Other (x INTEGER); INSERT INTO Other VALUES (1);");
     }},
    {"locked_before_open", MakeSettingsFile, Lock::BeforeOpen},
    {"locked_after_open", MakeSettingsFile, Lock::AfterOpen},
    {"read_only_file",
     [](Scene& s) {
         MakeSettingsFile(s);
         ASSERT_TRUE(QFile::setPermissions(s.path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
         // Root may write whatever the permissions say, and then the condition does not exist.
         if (::access(QFile::encodeName(s.path).constData(), W_OK) == 0)
             s.skipReason = QStringLiteral("the file stays writable (running as root)");
     }},
};

class ConnectionErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ConnectionErrors, RaiseAnErrorAndLeaveTheFolderAsItWas)
{
    const ErrorCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Scene scene{dir.path(), SettingsFilePath(dir.path()), DatabasePassword(), {}};
    c.prepare(scene);
    // A failed ASSERT in the preparation leaves only that function, so the test has to stop
    // itself.
    if (HasFatalFailure())
        return;
    if (!scene.skipReason.isEmpty())
        GTEST_SKIP() << scene.skipReason.toStdString();
    const Snapshot before = Take(dir.path());

    std::optional<RawDatabase> lockHolder;
    const auto lock = [&] {
        lockHolder.emplace(scene.path, DatabasePassword());
        // The transaction stays open, and with it the lock, until lockHolder is reset. It writes
        // nothing, so the file keeps its bytes.
        ASSERT_TRUE(lockHolder->Run("BEGIN EXCLUSIVE"));
    };
    if (c.lock == Lock::BeforeOpen)
        lock();
    Connection connection;
    // Either call may raise the error; the test does not ask which.
    const auto error = CatchAppError([&] {
        connection.Open(scene.path, scene.password, kShortBusyTimeoutMs);
        if (c.lock == Lock::AfterOpen)
            lock();
        connection.Execute(MaxIdQuery());
    });
    // Both connections end before the second capture, so files that exist only while a database is
    // open do not count as changes.
    connection.Close();
    lockHolder.reset();

    ASSERT_TRUE(error.has_value());
    // The description is not printed: it is what must not leak.
    EXPECT_TRUE(error->description().contains(QDir::toNativeSeparators(scene.path)));
    EXPECT_FALSE(error->description().contains(DatabasePassword()));
    // Differs from the check above only for the wrong password, which must not be repeated in the
    // message either.
    EXPECT_FALSE(error->description().contains(scene.password));
    const Snapshot after = Take(dir.path());
    // Compared inside EXPECT_TRUE so that a failure lists paths; EXPECT_EQ would print the bytes
    // of the files.
    EXPECT_TRUE(before == after) << Differences(before, after);
}

INSTANTIATE_TEST_SUITE_P(Store, ConnectionErrors, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(StoreConnection, AFailedOpenLeavesItClosedAndReusable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Scene scene{dir.path(), SettingsFilePath(dir.path()), DatabasePassword(), {}};
    MakeSettingsFile(scene);
    if (HasFatalFailure())
        return;

    Connection connection;
    EXPECT_TRUE(CatchAppError([&] { connection.Open(scene.path, WrongPassword()); }).has_value());
    // State is 0 while closed and 1 while open.
    EXPECT_EQ(connection.State(), 0);
    ASSERT_NO_THROW(connection.Open(scene.path, DatabasePassword()));
    EXPECT_EQ(connection.State(), 1);
    // The single row is the one MakeSettingsFile inserted.
    EXPECT_EQ(connection.Execute(RowCountQuery())->Fields(u"HowManyRecords").Value(), Variant(1));
}

TEST(StoreSettingsFile, IsEncrypted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Scene scene{dir.path(), SettingsFilePath(dir.path()), DatabasePassword(), {}};
    MakeSettingsFile(scene);
    if (HasFatalFailure())
        return;
    const QString marker = QStringLiteral("VisibleMarkerText");
    // The temporary connection ends with this statement, before the file is read as bytes.
    RawDatabase(scene.path, DatabasePassword()).Insert(2, {{"Server_Name", Variant(marker)}});

    QFile file(scene.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains(marker.toUtf8()));
    // SQLite can hold text as UTF-8 or UTF-16, so the marker is sought in both forms; its 17
    // characters make 34 bytes here.
    EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(marker.utf16()), marker.size() * 2)));
}

struct OverwriteCase {
    const char* name;
    void (*prepare)(Scene&);
};

void PrintTo(const OverwriteCase& c, std::ostream* out)
{
    *out << c.name;
}

// One file is a proper database and one is not, so the refusal cannot depend on what the existing
// file holds.
const OverwriteCase kOverwriteCases[] = {
    {"settings_file", MakeSettingsFile},
    {"other_bytes",
     [](Scene& s) {
         MakeDataFolder(s);
         QFile file(s.path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("not a database");
     }},
};

class CreateSettingsFile : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(CreateSettingsFile, NeverOverwrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Scene scene{dir.path(), SettingsFilePath(dir.path()), DatabasePassword(), {}};
    GetParam().prepare(scene);
    ASSERT_FALSE(HasFatalFailure());
    const Snapshot before = Take(dir.path());
    const auto error = CatchAppError([&] { CreateSettingsDatabase(scene.path, DatabasePassword()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->description().contains(DatabasePassword()));
    const Snapshot after = Take(dir.path());
    EXPECT_TRUE(before == after) << Differences(before, after);
}

INSTANTIATE_TEST_SUITE_P(StoreSettingsFile, CreateSettingsFile, ::testing::ValuesIn(kOverwriteCases),
                         [](const ::testing::TestParamInfo<OverwriteCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorlan::testing_support
