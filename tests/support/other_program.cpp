/*
 * Opens a separate connection to a plain or encrypted SQLite file and runs or prepares SQL on it,
 * reporting errors as GoogleTest failures rather than exceptions. The constructor opens, then
 * keys, then sets the busy timeout; Run and Prepare use the handle it leaves in db_.
 */
#include "support/other_program.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quorlan::test_support {

OtherProgram::OtherProgram(const QString& filePath, const QString& databasePassword, bool create)
{
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &raw, flags, nullptr);
    // SQLite may return a handle even when opening fails, so db_ takes it before rc is examined.
    db_.reset(raw);
    if (rc == SQLITE_OK && !databasePassword.isEmpty()) {
        const QByteArray key = databasePassword.toUtf8();
        // Keying does not test the password: a wrong one shows only when a statement first reads
        // the file.
        rc = sqlite3_key(raw, key.constData(), static_cast<int>(key.size()));
    }
    if (rc != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << filePath.toStdString() << ": " << sqlite3_errstr(rc);
        return;
    }
    sqlite3_busy_timeout(raw, 5000);
    ok_ = true;
}

bool OtherProgram::Run(const char* sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

SqliteStatement OtherProgram::Prepare(const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_.get());
    return SqliteStatement(raw);
}

} // namespace quorlan::test_support
