#pragma once

#include "platform/file_identity.h"
#include "store/app_error.h"
#include "store/deployment_settings.h"
#include "store/sqlite_handles.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorlan {

class Recordset;
class RowView;
class Variant;
struct SqlStatement;

// The one connection to the settings database.
class Connection {
public:
    enum class Access { ReadWrite, ReadOnly };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // Takes over other's open file, other being left closed; a connection
    // assigned to is closed first. SQLCipher's busy wait reports to the
    // connection that holds the file, and a busy observer stays with the
    // connection it was set on: how one opened on another thread is handed
    // over.
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;

    int State() const { return db_ ? 1 : 0; }

    // Opens an existing encrypted settings file; a missing file, a wrong
    // password or a locked file is an AppError, and so is a file that cannot
    // be written when it is opened for writing. A file in use is waited for
    // busyTimeoutMs before it counts as locked: the deployment's setting,
    // which every caller passes on (no default to skip it by).
    void Open(const QString& filePath, const QString& databasePassword, int busyTimeoutMs,
              Access access = Access::ReadWrite);
    void Close();

    // Runs a statement; a query's rows come back in a static, read-only recordset.
    std::unique_ptr<Recordset> Execute(const SqlStatement& statement);
    // Runs a statement that returns no rows, with values bound to ?1, ?2 ...
    // in order: one of the program's fixed texts, never text built from values.
    void RunWithValues(const char* sql, const std::vector<Variant>& values);
    // Runs a query and hands each row's values to row as SQLCipher reads
    // it, holding none: a listing of any size in the same memory.
    void ForEachRow(const SqlStatement& statement, const std::function<void(const std::vector<Variant>&)>& row);
    // As ForEachRow, each row as SQLCipher holds it: for a reader that
    // writes out every row of a large table.
    void ForEachRowView(const SqlStatement& statement, const std::function<void(const RowView&)>& row);

    // The window's save makes these one transaction with the file's write
    // lock taken at the start; see Transaction for the guarded form.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    const QString& FilePath() const { return filePath_; }

    // Whether the path still names the file this connection opened: None,
    // or Replaced or Removed once another program renamed a file over it or
    // removed it. The open handle keeps the old file either way, so
    // SQLCipher would go on writing to a file nobody else reads.
    FileFailure FileAtPath() const;
    // The file-level AppError when FileAtPath() is not None.
    void RequireFileAtPath() const;

    // Called when a statement first finds the file in use and starts to
    // wait for it, once a wait: what another process can watch for. Kept
    // through Close, and through a file moved in or out.
    void SetBusyObserver(std::function<void()> onFirstRetry) { busyObserver_ = std::move(onFirstRetry); }

    // The AppError that calls the open file damaged, with SQLCipher's words
    // about what it found.
    [[noreturn]] void FailDamaged(const QString& words) const;

    // Changes the file's password in one transaction of SQLCipher: killed
    // at any moment, the file opens with exactly one of the two passwords.
    // Returns only once a fresh connection has read the file with the new
    // password and the current one no longer opens it; a file in use, a
    // folder that cannot take SQLCipher's journal, a full disk or a damaged
    // file is an AppError that says so, and the file is left as it was. The
    // connection is closed afterwards, whatever the outcome.
    void Rekey(const QString& currentPassword, const QString& newPassword);

private:
    // SQLCipher's own calls, for the store's classes alone.
    friend class Recordset;
    friend class Transaction;

    sqlite3* Handle() const;
    sqlite3_stmt* Prepared(const std::string& sql);
    // SQLCipher's failure as an AppError, with the failures of the file
    // itself told apart.
    [[noreturn]] void Fail(int resultCode) const;
    // As Fail, for a fault of this kind found without SQLCipher's words.
    [[noreturn]] void Fail(int resultCode, const QString& words) const;
    void Run(const char* sql);
    static int OnBusy(void* self, int retries);

    SqliteDatabase db_;
    int busyTimeoutMs_ = DeploymentSettings::kDefaultBusyTimeoutMs;
    std::function<void()> busyObserver_;
    QString filePath_;
    std::optional<FileIdentity> fileIdentity_;
    std::unordered_map<std::string, SqliteStatement> prepared_;
};

} // namespace quorlan
