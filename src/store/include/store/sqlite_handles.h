#pragma once

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

#include <memory>

namespace quorlan {

// The engine takes a file name in UTF-8 on every system; QFile::encodeName
// gives the ANSI code page on Windows, which has no codes for a folder
// named in Persian, say.
inline QByteArray SqliteFileName(const QString& path)
{
    return path.toUtf8();
}

struct SqliteDatabaseCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};

using SqliteDatabase = std::unique_ptr<sqlite3, SqliteDatabaseCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// Resets a cached statement and drops its bindings when a use of it ends,
// however it ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse()
    {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

} // namespace quorlan
