#pragma once

#include "store/sqlite_handles.h"

#include <QString>

namespace quorlan::test_support {

// The settings file as another program opens it (the suite's main program,
// an administrator's script, the stock sqlcipher tool): a connection of its
// own, keyed with the file's password, with SQLCipher's plain calls.
class OtherProgram {
public:
    // An empty password opens (or, with create, makes) a plain SQLite file.
    OtherProgram(const QString& filePath, const QString& databasePassword, bool create = false);

    bool ok() const { return ok_; }
    sqlite3* Handle() const { return db_.get(); }
    // Runs statements; a failure is a test failure that names SQLCipher's error.
    bool Run(const char* sql);
    SqliteStatement Prepare(const char* sql);

private:
    SqliteDatabase db_;
    bool ok_ = false;
};

} // namespace quorlan::test_support
