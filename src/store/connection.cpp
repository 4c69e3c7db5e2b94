#include "store/connection.h"

#include "platform/path_access.h"
#include "store/access_advice.h"
#include "store/app_error.h"
#include "store/page_key.h"
#include "store/recordset.h"
#include "store/row_view.h"
#include "store/sqlite_handles.h"
#include "store/sqlite_values.h"
#include "store/statements.h"
#include "store/terminal_text.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace quorlan {

namespace {

QString EngineFailure(const QString& message, const QString& filePath)
{
    return QStringLiteral("%1 (%2)").arg(message, QDir::toNativeSeparators(filePath));
}

FileFailureParts PartsOf(const QString& filePath, FileFailureParts::Access access = FileFailureParts::Access::Reached,
                         const QString& engineWords = {})
{
    return {QDir::toNativeSeparators(filePath), engineWords, access, {}};
}

const QString kDamaged = QStringLiteral("The settings file is damaged; restore it from its copy in a development "
                                        "folder (see QUORLAN_DEVELOPMENT_FOLDERS) or from a backup");

// What a user can do about the failures that a shared file on a real disk
// meets; SQLCipher's own words follow in brackets.
QString Cause(int resultCode)
{
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The settings file is in use by another program; try again once it has finished");
    case SQLITE_FULL: return QStringLiteral("The disk is full; free some space on it and try again");
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return QStringLiteral("The settings file or its folder cannot be written; ask for write access to both");
    case SQLITE_IOERR:
        return QStringLiteral("The settings file could not be read or written; check the disk and its folder");
    // Once the file has opened with its password, a page that does not
    // hold what it should is damage.
    case SQLITE_CORRUPT: return kDamaged;
    // The first page read again (as every transaction does) no longer
    // decrypts with the key that opened it: another program changed the
    // password meanwhile. The file is not the worse for that.
    case SQLITE_NOTADB:
        return QStringLiteral("The settings file's password was changed by another program after this one opened "
                              "it: run the command again with the new password (QUORLAN_DB_PASSWORD); if nobody "
                              "changed it, quorlan-settings-db check tells what became of the file");
    default: return QString();
    }
}

// Whose permission is missing and what an administrator does about it,
// rather than SQLCipher's "unable to open database file". A folder that
// may not be entered hides the file: it is not missing.
QString PermissionDenied(const AccessDenial& denial)
{
    const QString where =
        denial.isFolder ? QStringLiteral("the settings file's folder %1").arg(QDir::toNativeSeparators(denial.path))
                        : QStringLiteral("the settings file");
    if (denial.group.isEmpty())
        return denial.isFolder
                   ? QStringLiteral(
                         "Permission denied: this user may not enter %1; ask an administrator for access to it")
                         .arg(where)
                   : QStringLiteral(
                         "Permission denied: this user may not read %1; ask an administrator for read access "
                         "to it (and write access, to change it)")
                         .arg(where);
    const QString who =
        denial.user.isEmpty() ? QStringLiteral("this user") : QStringLiteral("this user (%1)").arg(denial.user);
    const QStringList commands = JoinGroupCommands(denial);
    return QStringLiteral(
               "Permission denied: %1 belongs to the group %2, and %3 is not a member of it; an administrator "
               "adds a user to the group with: %4 (or: %5), which takes effect at the user's next login")
        .arg(where, denial.group, who, commands[0], commands[1]);
}

// A statement that fails because of what became of the file, not of the
// statement. A key that stops opening the file can only be found once it
// did open it: at Open the same code is a wrong password.
FileFailure FileFailureOf(int resultCode)
{
    if (resultCode == SQLITE_READONLY_DBMOVED)
        return FileFailure::Replaced;
    switch (resultCode & 0xff) {
    case SQLITE_NOTADB: return FileFailure::KeyNoLongerOpens;
    case SQLITE_CORRUPT: return FileFailure::Damaged;
    default: return FileFailure::None;
    }
}

bool StartsLikePlainSqlite(const QString& filePath)
{
    return FileHeader(filePath) == QByteArray("SQLite format 3", 16);
}

// The first page does not decrypt with the key. The store makes the key
// itself, so it can try the second page with it too: where that one
// decrypts, the password is right and the first page is damaged. Where the
// test cannot be made (SQLCipher made the key, a file of one page), both
// are said.
QString FirstPageRefused(const QString& filePath, QByteArrayView rawKey)
{
    switch (SecondPageWith(filePath, rawKey)) {
    case PageTest::Decrypts:
        return QStringLiteral("The settings file is damaged: its first page does not decrypt with the password that "
                              "decrypts the next one; restore it from its copy in a development folder (see "
                              "QUORLAN_DEVELOPMENT_FOLDERS) or from a backup");
    case PageTest::DoesNotDecrypt:
        return QStringLiteral("The settings file's password does not match (see QUORLAN_DB_PASSWORD), or the file "
                              "is not a settings file");
    case PageTest::CannotTell: break;
    }
    return QStringLiteral("The settings file's password does not match (see QUORLAN_DB_PASSWORD), or its first page "
                          "is damaged, or the file is not a settings file");
}

} // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    Close();
}

Connection::Connection(Connection&& other) noexcept
{
    *this = std::move(other);
}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this == &other)
        return *this;
    Close();
    db_ = std::move(other.db_);
    busyTimeoutMs_ = other.busyTimeoutMs_;
    filePath_ = std::move(other.filePath_);
    fileIdentity_ = std::exchange(other.fileIdentity_, std::nullopt);
    prepared_ = std::move(other.prepared_);
    other.prepared_.clear();
    // SQLCipher's busy wait reports to this connection, and to its
    // observer, from now on.
    if (db_)
        sqlite3_busy_handler(db_.get(), &Connection::OnBusy, this);
    return *this;
}

void Connection::Open(const QString& filePath, const QString& databasePassword, int busyTimeoutMs, Access access)
{
    if (db_)
        throw AppError(ErrorNumber::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));

    // The program never creates the file: SQLite would, given the chance.
    // What stands at the path instead is said in words.
    const QFileInfo info(filePath);
    const auto refuse = [&](const auto& what) {
        throw AppError(ErrorNumber::DatabaseFailure, EngineFailure(QString(what), filePath));
    };
    if (info.isSymLink() && !info.exists())
        refuse("The settings file is a link to a file that does not exist");
    if (const auto denial = ReadAccessDenial(filePath)) {
        FileFailureParts parts = PartsOf(filePath, FileFailureParts::Access::Denied);
        parts.denial = *denial;
        throw AppError(ErrorNumber::DatabaseFailure, EngineFailure(PermissionDenied(*denial), filePath),
                       FileFailure::None, parts);
    }
    if (!info.exists())
        throw AppError(
            ErrorNumber::DatabaseFailure,
            QStringLiteral("Could not find the settings file %1; make one with: quorlan-settings-db create \"%1\"")
                .arg(QDir::toNativeSeparators(info.absoluteFilePath())),
            FileFailure::None, PartsOf(info.absoluteFilePath(), FileFailureParts::Access::Missing));
    if (info.isDir())
        refuse("The settings file is a folder, not a file");
    if (!info.isFile())
        refuse("The settings file is not a regular file (a pipe or a device)");
    if (info.size() == 0)
        refuse("The settings file is empty (0 bytes): it is not a settings file");

    // One thread uses a connection at a time (one opened ahead is handed
    // over, not shared), so SQLCipher need not lock it at every call: a
    // listing makes some twenty calls a row.
    const int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const QByteArray encodedPath = SqliteFileName(filePath);
    const auto openHandle = [&](int openFlags) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(encodedPath.constData(), &raw, openFlags, nullptr);
        SqliteDatabase db(raw);
        if (rc != SQLITE_OK) {
            const QString message =
                raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc));
            throw AppError(ErrorNumber::DatabaseFailure, EngineFailure(message, filePath));
        }
        if (access == Access::ReadWrite && sqlite3_db_readonly(db.get(), "main") == 1)
            throw AppError(ErrorNumber::DatabaseFailure,
                           EngineFailure(QStringLiteral("The settings file is read-only; to change it, ask for write "
                                                        "access to the file and its folder"),
                                         filePath),
                           FileFailure::None, PartsOf(filePath, FileFailureParts::Access::ReadOnly));
        return db;
    };
    // Keys the handle; a wrong key shows only when the first page is read.
    const auto keyAndRead = [&](sqlite3* db, const QByteArray& key) {
        if (sqlite3_key(db, key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
            throw AppError(ErrorNumber::DatabaseFailure,
                           EngineFailure(QString::fromUtf8(sqlite3_errmsg(db)), filePath));
        sqlite3_busy_handler(db, &Connection::OnBusy, this);
        return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    };

    busyTimeoutMs_ = busyTimeoutMs;
    QByteArray password = databasePassword.toUtf8();
    QByteArray rawKey;
    const auto forget = qScopeGuard([&] {
        Forget(password);
        Forget(rawKey);
    });
    SqliteDatabase db;
    int checked = SQLITE_OK;
    const auto openAndRead = [&](int openFlags) {
        db = openHandle(openFlags);
        Forget(rawKey);
        rawKey = RawKeyFor(db.get(), filePath, password);
        checked = rawKey.isEmpty() ? SQLITE_NOTADB : keyAndRead(db.get(), rawKey);
        // Refused or not made here: SQLCipher makes the key itself, on a
        // handle of its own, and has the last word on the password.
        if ((checked & 0xff) == SQLITE_NOTADB) {
            db.reset();
            db = openHandle(openFlags);
            checked = keyAndRead(db.get(), password);
        }
    };
    openAndRead(flags);
    // A writer killed in its transaction (or a power cut, or a crash) left
    // its journal beside the file, and a read-only handle may not roll it
    // back. A read-write open does, as SQLCipher does on any such open,
    // where the file and its folder can be written; then the file is read
    // as before.
    if (access == Access::ReadOnly && sqlite3_extended_errcode(db.get()) == SQLITE_READONLY_ROLLBACK) {
        db.reset();
        try {
            openAndRead(SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
        } catch (const AppError&) {
            // Whether the change was rolled back, the next read-only open tells.
        }
        db.reset();
        openAndRead(flags);
        if (sqlite3_extended_errcode(db.get()) == SQLITE_READONLY_ROLLBACK)
            refuse(QStringLiteral("A change to the settings file was interrupted (its program was killed or the "
                                  "machine stopped) and waits to be rolled back, which takes write access to the file "
                                  "and its folder; nothing is lost: a user who has it opens the file once, for example "
                                  "with: quorlan-settings-db check, and then it reads as before the change"));
    }
    if (checked != SQLITE_OK) {
        const QString engine = QString::fromUtf8(sqlite3_errmsg(db.get()));
        QString cause = Cause(sqlite3_extended_errcode(db.get()));
        if ((checked & 0xff) == SQLITE_NOTADB)
            cause = StartsLikePlainSqlite(filePath)
                        ? QStringLiteral("The file is an SQLite database without the settings file's encryption: "
                                         "it is not a settings file")
                        : FirstPageRefused(filePath, rawKey);
        throw AppError(
            ErrorNumber::DatabaseFailure,
            EngineFailure(cause.isEmpty() ? engine : QStringLiteral("%1 [%2]").arg(cause, engine), filePath));
    }

    db_ = std::move(db);
    filePath_ = filePath;
    // SQLCipher holds the file open from here on: this is its identity.
    fileIdentity_ = IdentityOfFileAt(filePath);
}

// SQLCipher's own busy wait, timed the same way, with the first retry made
// visible.
int Connection::OnBusy(void* self, int retries)
{
    static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int kSteps = sizeof kDelaysMs / sizeof kDelaysMs[0];
    auto* connection = static_cast<Connection*>(self);
    if (retries == 0 && connection->busyObserver_)
        connection->busyObserver_();
    int waited = 0;
    for (int i = 0; i < retries; ++i)
        waited += kDelaysMs[std::min(i, kSteps - 1)];
    int delay = kDelaysMs[std::min(retries, kSteps - 1)];
    if (waited + delay > connection->busyTimeoutMs_)
        delay = connection->busyTimeoutMs_ - waited;
    if (delay <= 0)
        return 0;
    sqlite3_sleep(delay);
    return 1;
}

void Connection::Close()
{
    prepared_.clear(); // statements first: the handle closes only when none is left
    db_.reset();
    fileIdentity_.reset();
}

FileFailure Connection::FileAtPath() const
{
    // A file whose identity could not be read at the open is not second-guessed.
    if (!db_ || !fileIdentity_)
        return FileFailure::None;
    const std::optional<FileIdentity> now = IdentityOfFileAt(filePath_);
    if (!now)
        return FileFailure::Removed;
    return *now == *fileIdentity_ ? FileFailure::None : FileFailure::Replaced;
}

void Connection::RequireFileAtPath() const
{
    switch (FileAtPath()) {
    case FileFailure::None: return;
    case FileFailure::Removed:
        throw AppError(ErrorNumber::DatabaseFailure,
                       EngineFailure(QStringLiteral("The settings file was removed after it was opened"), filePath_),
                       FileFailure::Removed, PartsOf(filePath_));
    default:
        throw AppError(
            ErrorNumber::DatabaseFailure,
            EngineFailure(QStringLiteral("Another file took the settings file's place after it was opened"), filePath_),
            FileFailure::Replaced, PartsOf(filePath_));
    }
}

sqlite3* Connection::Handle() const
{
    if (!db_)
        throw AppError(ErrorNumber::ObjectClosed,
                       QStringLiteral("Operation is not allowed when the object is closed."));
    return db_.get();
}

sqlite3_stmt* Connection::Prepared(const std::string& sql)
{
    auto found = prepared_.find(sql);
    if (found != prepared_.end())
        return found->second.get();
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(Handle(), sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    SqliteStatement statement(raw);
    if (rc != SQLITE_OK)
        Fail(rc);
    return prepared_.emplace(sql, std::move(statement)).first->second.get();
}

void Connection::Fail(int resultCode) const
{
    const int code = db_ ? sqlite3_extended_errcode(db_.get()) : resultCode;
    // SQLCipher's own look at the path (where it has one) found the file
    // moved: said as a check of the path before the write says it.
    if (code == SQLITE_READONLY_DBMOVED)
        RequireFileAtPath();
    // SQLCipher's words can quote names from the file's own schema.
    const QString engine = EscapedForTerminal(db_ ? QString::fromUtf8(sqlite3_errmsg(db_.get()))
                                                  : QString::fromUtf8(sqlite3_errstr(resultCode)));
    // A page that does not decrypt (its HMAC does not match: a byte of it
    // changed, or a page moved) stops SQLCipher with SQLITE_ERROR and no
    // words of its own, where every other failure of a statement has some.
    if (code == SQLITE_ERROR && engine == QString::fromUtf8(sqlite3_errstr(SQLITE_ERROR)))
        FailDamaged(engine);
    Fail(code, engine);
}

void Connection::FailDamaged(const QString& words) const
{
    Fail(SQLITE_CORRUPT, words);
}

void Connection::Fail(int resultCode, const QString& words) const
{
    const QString cause = Cause(resultCode);
    const QString message = cause.isEmpty() ? words : QStringLiteral("%1 [%2]").arg(cause, words);
    throw AppError(ErrorNumber::DatabaseFailure, EngineFailure(message, filePath_), FileFailureOf(resultCode),
                   PartsOf(filePath_, FileFailureParts::Access::Reached, words));
}

void Connection::Run(const char* sql)
{
    const int rc = sqlite3_exec(Handle(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
}

void Connection::RunWithValues(const char* sql, const std::vector<Variant>& values)
{
    sqlite3_stmt* prepared = Prepared(sql);
    StatementUse use(prepared);
    for (size_t i = 0; i < values.size(); ++i) {
        if (const int rc = BindValue(prepared, static_cast<int>(i) + 1, values[i]); rc != SQLITE_OK)
            Fail(rc);
    }
    if (const int rc = sqlite3_step(prepared); rc != SQLITE_DONE)
        Fail(rc);
}

void Connection::ForEachRow(const SqlStatement& statement, const std::function<void(const std::vector<Variant>&)>& row)
{
    std::vector<Variant> values;
    ForEachRowView(statement, [&](const RowView& view) {
        values.resize(static_cast<size_t>(view.Columns()));
        for (int i = 0; i < view.Columns(); ++i)
            values[static_cast<size_t>(i)] = view.Value(i);
        row(values);
    });
}

void Connection::ForEachRowView(const SqlStatement& statement, const std::function<void(const RowView&)>& row)
{
    sqlite3_stmt* prepared = Prepared(statement.sql);
    StatementUse use(prepared);
    if (const int rc = BindParameter(prepared, statement.parameter); rc != SQLITE_OK)
        Fail(rc);
    const RowView view(prepared);
    for (;;) {
        const int rc = sqlite3_step(prepared);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            Fail(rc);
        row(view);
    }
}

std::unique_ptr<Recordset> Connection::Execute(const SqlStatement& statement)
{
    auto recordset = std::make_unique<Recordset>();
    recordset->Open(statement, *this, adOpenStatic, adLockReadOnly, adCmdText);
    return recordset;
}

void Connection::BeginTrans()
{
    // Take the write lock now, so that a busy file fails here and not halfway.
    Run("BEGIN IMMEDIATE");
}

void Connection::CommitTrans()
{
    Run("COMMIT");
}

void Connection::RollbackTrans()
{
    if (InTransaction())
        Run("ROLLBACK");
}

bool Connection::InTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_.get()) == 0;
}

} // namespace quorlan
