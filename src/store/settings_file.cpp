#include "store/settings_file.h"

#include "store/app_error.h"
#include "store/sqlite_handles.h"

#include <QDir>
#include <QFile>

namespace quorlan {

namespace {

// Id never reuses a number (AUTOINCREMENT); text is kept as UTF-16 so that
// every code unit of a stored password reads back exactly. The partial index
// lets clearing the other rows' default flag touch only the flagged rows.
constexpr const char* kSchema =
    "PRAGMA encoding = 'UTF-16le';"
    "CREATE TABLE Config ("
    " Id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Company_name TEXT,"
    " Server_Name TEXT,"
    " DataBase_Name TEXT,"
    " DataBase_Type TEXT,"
    " User_Name TEXT,"
    " User_Password TEXT,"
    " DefaultDb INTEGER);"
    "CREATE INDEX Config_DefaultRows ON Config(DefaultDb) WHERE DefaultDb IS NOT 0;";

[[noreturn]] void ThrowCreateFailure(const QString& message, const QString& filePath)
{
    throw AppError(ErrorNumber::DatabaseFailure,
                   QStringLiteral("%1 (%2)").arg(message, QDir::toNativeSeparators(filePath)));
}

} // namespace

QString SettingsFilePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Data/Vortaq.DLL");
}

void CreateSettingsDatabase(const QString& filePath, const QString& databasePassword)
{
    // Claim the name first, so that an existing file is never touched; the
    // file holds the suite's logins, so its owner alone may read it.
    {
        QFile claim(filePath);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            ThrowCreateFailure(claim.exists() ? QStringLiteral("The file exists already") : claim.errorString(), filePath);
    }
    QString failure;
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        SqliteDatabase db(raw);
        if (rc == SQLITE_OK) {
            QByteArray key = databasePassword.toUtf8();
            rc = sqlite3_key(db.get(), key.constData(), static_cast<int>(key.size()));
            key.fill('\0');
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            failure = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (!failure.isEmpty()) {
        QFile::remove(filePath);
        ThrowCreateFailure(failure, filePath);
    }
}

} // namespace quorlan
