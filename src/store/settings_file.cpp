#include "store/settings_file.h"

#include "store/app_error.h"
#include "store/connection.h"
#include "store/recordset.h"
#include "store/sqlite_handles.h"
#include "store/statements.h"
#include "store/variant.h"

#include <QDir>
#include <QFile>
#include <QStringList>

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

QString Row(const Variant& rowid)
{
    return QStringLiteral("row %1 of the table Config").arg(rowid.integer());
}

} // namespace

void CheckSettingsTable(Connection& connection)
{
    const auto columns = connection.Execute(
        {"ConfigColumnsQuery", "PRAGMA table_info(Config)", {}});
    if (columns->Eof())
        throw AppError(ErrorNumber::DatabaseFailure,
                       QStringLiteral("The file has no table Config: it is not a settings file (%1)")
                           .arg(QDir::toNativeSeparators(connection.FilePath())));
    QStringList names;
    bool idIsRowKey = false;
    for (; !columns->Eof(); columns->MoveNext()) {
        const QString name = columns->Fields(u"name").Value().text();
        names << name;
        // Declared INTEGER PRIMARY KEY, the Id can hold nothing but whole numbers.
        if (name.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0)
            idIsRowKey = columns->Fields(u"pk").Value() == Variant(1)
                         && columns->Fields(u"type").Value().text().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    }
    for (const char* wanted : {"Id", "Company_name", "Server_Name", "DataBase_Name", "DataBase_Type", "User_Name",
                               "User_Password", "DefaultDb"}) {
        if (!names.contains(QLatin1String(wanted), Qt::CaseInsensitive))
            throw AppError(ErrorNumber::ItemNotFound,
                           QStringLiteral("The table Config has no column %1").arg(QLatin1String(wanted)));
    }

    if (!idIsRowKey) {
        const auto odd = connection.Execute(
            {"OddIdQuery",
             "SELECT rowid AS R, typeof(Id) AS K, Id FROM Config WHERE typeof(Id) <> 'integer' ORDER BY rowid LIMIT 1",
             {}});
        if (!odd->Eof()) {
            const QString kind = odd->Fields(u"K").Value().text();
            const QString where = Row(odd->Fields(u"R").Value());
            if (kind == u"null")
                throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("The Id in %1 is Null").arg(where));
            throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("The Id in %1 is not a whole number: %2")
                                                          .arg(where, ToText(odd->Fields(u"Id").Value())));
        }
    }

    // Only text can fail to read as true or false; numbers and Null never do.
    const auto flags = connection.Execute(
        {"TextDefaultQuery", "SELECT rowid AS R, DefaultDb FROM Config WHERE typeof(DefaultDb) = 'text' ORDER BY rowid",
         {}});
    for (; !flags->Eof(); flags->MoveNext()) {
        const Variant flag = flags->Fields(u"DefaultDb").Value();
        try {
            ToBoolean(flag);
        } catch (const AppError&) {
            throw AppError(ErrorNumber::TypeMismatch,
                           QStringLiteral("The DefaultDb in %1 is neither true nor false: %2")
                               .arg(Row(flags->Fields(u"R").Value()), flag.text()));
        }
    }
}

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
