#include "store/settings_file.h"

#include "platform/file_move.h"
#include "platform/file_privacy.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/page_key.h"
#include "store/sqlite_handles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace quorlan {

namespace {

// Id never reuses a number (AUTOINCREMENT); text is kept as UTF-16 so that
// every code unit of a stored password reads back exactly. The partial index
// lets clearing the other rows' default flag touch only the flagged rows.
constexpr const char* kSchema = "PRAGMA encoding = 'UTF-16le';"
                                "CREATE TABLE Config ("
                                " Id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                " Company_name TEXT,"
                                " Server_Name TEXT,"
                                " DataBase_Name TEXT,"
                                " DataBase_Type TEXT,"
                                " User_Name TEXT,"
                                " User_Password TEXT,"
                                " DefaultDb INTEGER);";
constexpr const char* kDefaultRowsIndex =
    "CREATE INDEX Config_DefaultRows ON Config(DefaultDb) WHERE DefaultDb IS NOT 0";

[[noreturn]] void ThrowCreateFailure(const QString& message, const QString& filePath)
{
    throw AppError(ErrorNumber::DatabaseFailure,
                   QStringLiteral("%1 (%2)").arg(message, QDir::toNativeSeparators(filePath)));
}

} // namespace

const char* DefaultRowsIndexStatement()
{
    return kDefaultRowsIndex;
}

QString SettingsFilePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Data/Vortaq.DLL");
}

void CreateSettingsDatabase(const QString& filePath, const QString& databasePassword,
                            const std::function<void(Connection&)>& fill)
{
    // An existing file is never touched, nor a link that points nowhere.
    const QFileInfo target(filePath);
    if (target.exists() || target.isSymLink())
        ThrowCreateFailure(QStringLiteral("The file exists already"), filePath);

    // The file is made under a name of its own beside the target and takes
    // the target's name only when whole: a run killed halfway leaves no
    // settings file, only a temporary that no later run trips over. It holds
    // the suite's logins, so its owner alone may read it.
    QString temporary;
    for (int attempt = 0;; ++attempt) {
        temporary = QStringLiteral("%1.creating-%2")
                        .arg(filePath)
                        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        QString claimFailure;
        const NewFileOutcome claim = CreateOwnersFile(temporary, claimFailure);
        if (claim == NewFileOutcome::Made)
            break;
        if (claim == NewFileOutcome::Failed || attempt == 9)
            ThrowCreateFailure(claimFailure, filePath);
    }
    const auto removeTemporary = [&temporary] {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
    };

    QString failure;
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(SqliteFileName(temporary).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        SqliteDatabase db(raw);
        if (rc == SQLITE_OK) {
            QByteArray key = databasePassword.toUtf8();
            rc = sqlite3_key(db.get(), key.constData(), static_cast<int>(key.size()));
            Forget(key);
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db.get(), kDefaultRowsIndex, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            failure = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (!failure.isEmpty()) {
        removeTemporary();
        ThrowCreateFailure(failure, filePath);
    }
    if (fill) {
        try {
            // No other program knows the temporary file yet: nothing can
            // hold its lock, so nothing is waited for.
            Connection connection;
            connection.Open(temporary, databasePassword, 0);
            fill(connection);
        } catch (...) {
            removeTemporary();
            throw;
        }
    }

    switch (MoveFileNoReplace(temporary, filePath, failure)) {
    case MoveOutcome::Moved: return;
    case MoveOutcome::TargetExists:
        // Another program made the file meanwhile; it stays as it is.
        removeTemporary();
        ThrowCreateFailure(QStringLiteral("The file exists already"), filePath);
    case MoveOutcome::Failed: removeTemporary(); ThrowCreateFailure(failure, filePath);
    }
}

} // namespace quorlan
