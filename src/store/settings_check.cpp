#include "store/settings_check.h"

#include "store/app_error.h"
#include "store/connection.h"
#include "store/password_scrambling.h"
#include "store/recordset.h"
#include "store/statements.h"
#include "store/variant.h"

#include <QDir>
#include <QStringList>

namespace quorlan {

namespace {

// A row by its Id where the Id is the table's own key, else by its place.
QString Row(const Variant& rowid, bool idIsRowKey)
{
    return idIsRowKey ? QStringLiteral("the row with Id %1").arg(rowid.integer())
                      : QStringLiteral("row %1 of the table Config").arg(rowid.integer());
}

constexpr const char* kColumns[] = {"Id",        "Company_name",  "Server_Name",   "DataBase_Name",
                                    "DataBase_Type", "User_Name", "User_Password", "DefaultDb"};

} // namespace

std::vector<FileFault> FindTableFaults(Connection& connection)
{
    std::vector<FileFault> faults;
    const auto columns = connection.Execute({"ConfigColumnsQuery", "PRAGMA table_info(Config)", {}});
    if (columns->Eof()) {
        faults.push_back({ErrorNumber::DatabaseFailure,
                          QStringLiteral("The file has no table Config: it is not a settings file (%1)")
                              .arg(QDir::toNativeSeparators(connection.FilePath()))});
        return faults;
    }
    QStringList names;
    bool idIsRowKey = false;
    for (; !columns->Eof(); columns->MoveNext()) {
        const QString name = columns->Fields(u"name").Value().text();
        names << name;
        // Declared INTEGER PRIMARY KEY, the Id can hold nothing but whole numbers.
        if (name.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0)
            idIsRowKey = columns->Fields(u"pk").Value() == Variant(1)
                         && columns->Fields(u"type").Value().text().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive)
                                == 0;
    }
    for (const char* wanted : kColumns) {
        if (!names.contains(QLatin1String(wanted), Qt::CaseInsensitive))
            faults.push_back({ErrorNumber::ItemNotFound,
                              QStringLiteral("The table Config has no column %1").arg(QLatin1String(wanted))});
    }
    if (!faults.empty())
        return faults;

    if (!idIsRowKey) {
        const auto odd = connection.Execute(
            {"OddIdQuery", "SELECT rowid AS R, typeof(Id) AS K, Id FROM Config WHERE typeof(Id) <> 'integer' ORDER BY rowid",
             {}});
        for (; !odd->Eof(); odd->MoveNext()) {
            const QString where = Row(odd->Fields(u"R").Value(), false);
            if (odd->Fields(u"K").Value().text() == u"null")
                faults.push_back({ErrorNumber::InvalidUseOfNull, QStringLiteral("The Id in %1 is Null").arg(where)});
            else
                faults.push_back({ErrorNumber::TypeMismatch, QStringLiteral("The Id in %1 is not a whole number: %2")
                                                                 .arg(where, ToText(odd->Fields(u"Id").Value()))});
        }
    }

    // Only text can fail to read as true or false; numbers and Null never do.
    const auto flags = connection.Execute(
        // The first term lets the partial index of flagged rows answer, so
        // that a large table is not read whole at every start; ordered by
        // rowid the engine would read the table instead, so the few rows
        // found come in the index's order.
        {"TextDefaultQuery",
         "SELECT rowid AS R, DefaultDb FROM Config WHERE DefaultDb IS NOT 0 AND typeof(DefaultDb) = 'text'", {}});
    for (; !flags->Eof(); flags->MoveNext()) {
        const Variant flag = flags->Fields(u"DefaultDb").Value();
        try {
            ToBoolean(flag);
        } catch (const AppError&) {
            faults.push_back({ErrorNumber::TypeMismatch, QStringLiteral("The DefaultDb in %1 is neither true nor false: %2")
                                                             .arg(Row(flags->Fields(u"R").Value(), idIsRowKey), flag.text())});
        }
    }
    return faults;
}

void CheckSettingsTable(Connection& connection)
{
    const std::vector<FileFault> faults = FindTableFaults(connection);
    if (!faults.empty())
        throw AppError(faults.front().number, faults.front().description);
}

std::vector<FileFault> FindFileFaults(Connection& connection, quint8 passwordKey)
{
    std::vector<FileFault> faults;
    const auto integrity = connection.Execute({"IntegrityQuery", "PRAGMA integrity_check", {}});
    for (; !integrity->Eof(); integrity->MoveNext()) {
        const QString finding = ToText(integrity->CurrentValues().front());
        if (finding != u"ok")
            faults.push_back({ErrorNumber::DatabaseFailure, QStringLiteral("Integrity check: %1").arg(finding)});
    }
    const std::vector<FileFault> table = FindTableFaults(connection);
    faults.insert(faults.end(), table.begin(), table.end());
    if (!table.empty())
        return faults;

    const auto defaults = connection.Execute(
        {"DefaultRowsQuery", "SELECT Id FROM Config WHERE DefaultDb IS NOT NULL AND DefaultDb IS NOT 0 ORDER BY Id", {}});
    QStringList marked;
    for (; !defaults->Eof(); defaults->MoveNext())
        marked << ToText(defaults->Fields(u"Id").Value());
    if (marked.size() > 1)
        faults.push_back({ErrorNumber::DatabaseFailure,
                          QStringLiteral("More than one row is the default: Id %1").arg(marked.join(QStringLiteral(", ")))});

    // A stored password must come back from its scrambled form unchanged;
    // the password itself is never part of a finding.
    const auto passwords = connection.Execute(
        {"StoredPasswordsQuery", "SELECT Id, User_Password FROM Config WHERE typeof(User_Password) = 'text' ORDER BY Id",
         {}});
    for (; !passwords->Eof(); passwords->MoveNext()) {
        const QString stored = passwords->Fields(u"User_Password").Value().text();
        const QString decoded = DecodePassword(stored, passwordKey);
        if (!IsStorablePassword(decoded) || EncodePassword(decoded, passwordKey) != stored)
            faults.push_back({ErrorNumber::DatabaseFailure,
                              QStringLiteral("The stored password of Id %1 does not decode to characters of the code page")
                                  .arg(ToText(passwords->Fields(u"Id").Value()))});
    }
    return faults;
}

} // namespace quorlan
