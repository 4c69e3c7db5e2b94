#include "store/settings_check.h"

#include "store/app_error.h"
#include "store/connection.h"
#include "store/password_scrambling.h"
#include "store/recordset.h"
#include "store/settings_file.h"
#include "store/statements.h"
#include "store/terminal_text.h"
#include "store/variant.h"

#include <QDir>
#include <QStringList>

#include <cstdint>
#include <iterator>
#include <vector>

namespace quorlan {

namespace {

// A row by its Id where the Id is the table's own key, else by its place.
QString Row(const Variant& rowid, bool idIsRowKey)
{
    return idIsRowKey ? QStringLiteral("the row with Id %1").arg(rowid.integer())
                      : QStringLiteral("row %1 of the table Config").arg(rowid.integer());
}

constexpr const char* kColumns[] = {"Id",        "Company_name",  "Server_Name", "DataBase_Name", "DataBase_Type",
                                    "User_Name", "User_Password", "DefaultDb"};

// Declared INTEGER PRIMARY KEY, the Id can hold nothing but whole numbers.
bool IdIsRowKey(Connection& connection)
{
    const auto columns = connection.Execute(ConfigColumnsQuery());
    for (; !columns->Eof(); columns->MoveNext()) {
        if (columns->Fields(u"name").Value().text().compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0)
            return columns->Fields(u"pk").Value() == Variant(1)
                   && columns->Fields(u"type").Value().text().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive)
                          == 0;
    }
    return false;
}

constexpr const char* kTextColumns[] = {"Company_name",  "Server_Name", "DataBase_Name",
                                        "DataBase_Type", "User_Name",   "User_Password"};

} // namespace

std::vector<FileFault> FindTableFaults(Connection& connection)
{
    std::vector<FileFault> faults;
    const auto columns = connection.Execute(ConfigColumnsQuery());
    if (columns->Eof()) {
        faults.push_back({ErrorNumber::DatabaseFailure,
                          QStringLiteral("The file has no table Config: it is not a settings file (%1)")
                              .arg(QDir::toNativeSeparators(connection.FilePath()))});
        return faults;
    }
    QStringList names;
    for (; !columns->Eof(); columns->MoveNext())
        names << columns->Fields(u"name").Value().text();
    for (const char* wanted : kColumns) {
        if (!names.contains(QLatin1String(wanted), Qt::CaseInsensitive))
            faults.push_back({ErrorNumber::ItemNotFound,
                              QStringLiteral("The table Config has no column %1").arg(QLatin1String(wanted))});
    }
    if (!faults.empty())
        return faults;

    const bool idIsRowKey = IdIsRowKey(connection);
    if (!idIsRowKey) {
        // R, K, Id
        connection.ForEachRow(OddIdsQuery(), [&faults](const std::vector<Variant>& odd) {
            const QString where = Row(odd[0], false);
            if (odd[1].text() == u"null")
                faults.push_back({ErrorNumber::InvalidUseOfNull, QStringLiteral("The Id in %1 is Null").arg(where)});
            else
                faults.push_back({ErrorNumber::TypeMismatch, QStringLiteral("The Id in %1 is not a whole number: %2")
                                                                 .arg(where, QuotedFromFile(ToText(odd[2])))});
        });
    }

    // Only text can fail to read as true or false; numbers and Null never do.
    // R, DefaultDb
    connection.ForEachRow(TextDefaultsQuery(), [&faults, idIsRowKey](const std::vector<Variant>& flag) {
        if (!ReadDefaultFlag(flag[1]))
            faults.push_back(
                {ErrorNumber::TypeMismatch,
                 QStringLiteral("The DefaultDb in %1 %2").arg(Row(flag[0], idIsRowKey), NotAFlag(flag[1]))});
    });
    return faults;
}

std::optional<bool> ReadDefaultFlag(const Variant& value)
{
    if (value.isNull())
        return false;
    try {
        return ToBoolean(value);
    } catch (const AppError&) {
        return std::nullopt;
    }
}

QString NotAFlag(const Variant& value)
{
    return QStringLiteral("is neither true nor false: %1").arg(QuotedFromFile(ToText(value)));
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
    // SQLCipher's findings, a line each, without the line that names the
    // database ("*** in database main ***").
    QStringList found;
    try {
        connection.ForEachRow(IntegrityCheckQuery(), [&found](const std::vector<Variant>& integrity) {
            for (const QString& line : ToText(integrity.front()).split(u'\n', Qt::SkipEmptyParts)) {
                if (line != u"ok" && !line.startsWith(QLatin1String("*** ")))
                    found << QuotedFromFile(line);
            }
        });
    } catch (const AppError& error) {
        // A page that does not decrypt ends the check, and every later read:
        // what SQLCipher found first names the page; what follows it is
        // only the pages it could no longer reach.
        if (error.fileFailure() == FileFailure::Damaged && !found.isEmpty())
            connection.FailDamaged(found.front());
        throw;
    }
    for (const QString& finding : found)
        faults.push_back({ErrorNumber::DatabaseFailure, QStringLiteral("Integrity check: %1").arg(finding)});
    const std::vector<FileFault> table = FindTableFaults(connection);
    faults.insert(faults.end(), table.begin(), table.end());
    if (!table.empty())
        return faults;

    // A view reads like the table, but no save can write to it.
    const auto kind = connection.Execute(ConfigViewQuery());
    if (!kind->Eof())
        faults.push_back(
            {ErrorNumber::DatabaseFailure, QStringLiteral("Config is a view, not a table: no row can be saved to it")});

    // The programs make no trigger and no view, and one index. A trigger
    // runs at every change they make, and can undo or widen it.
    connection.ForEachRow(SchemaAdditionsQuery(), [&faults](const std::vector<Variant>& object) {
        // type, name, sql
        const QString& type = object[0].text();
        const QString name = QuotedFromFile(ToText(object[1]));
        if (type == u"trigger")
            faults.push_back({ErrorNumber::DatabaseFailure,
                              QStringLiteral("Config has a trigger that the settings programs did not make, which runs "
                                             "at every change they make: %1")
                                  .arg(name)});
        else if (type == u"index" && object[2] != Variant(QString::fromLatin1(DefaultRowsIndexStatement())))
            faults.push_back(
                {ErrorNumber::DatabaseFailure,
                 QStringLiteral("Config has an index that the settings programs did not make: %1").arg(name)});
        else if (type == u"view" && object[1].text().compare(QLatin1String("Config"), Qt::CaseInsensitive) != 0)
            faults.push_back(
                {ErrorNumber::DatabaseFailure,
                 QStringLiteral("The file has a view that the settings programs did not make: %1").arg(name)});
    });

    // One read of the whole table for what every row is checked for, each
    // row as it comes: a large table is read once, and none of it is held.
    // The findings are told in this order: wide Ids, what is not text, the
    // default rows, the stored passwords.
    const bool idIsRowKey = IdIsRowKey(connection);
    std::vector<FileFault> kindFaults;
    std::vector<FileFault> passwordFaults;
    QStringList marked;
    connection.ForEachRow(StoredKindsQuery(), [&](const std::vector<Variant>& values) {
        // R, Id, the six kinds, User_Password, DefaultDb
        const Variant& id = values[1];
        // The window and the main program read an Id as 32 bits; the window
        // stops at start-up on a larger one.
        if (id.kind() == Variant::Kind::Integer && (id.integer() > INT32_MAX || id.integer() < INT32_MIN))
            faults.push_back({ErrorNumber::Overflow,
                              QStringLiteral("The Id %1 is outside -2147483648 to 2147483647, the Ids the window reads")
                                  .arg(ToText(id))});
        // Text columns hold text or Null; the window and the main program
        // trip over a blob or a number there, a stored password included.
        for (size_t i = 0; i < std::size(kTextColumns); ++i) {
            const QString& stored = values[i + 2].text();
            if (stored == u"text" || stored == u"null")
                continue;
            kindFaults.push_back({ErrorNumber::TypeMismatch,
                                  QStringLiteral("The %1 in %2 is %3, not text")
                                      .arg(QLatin1String(kTextColumns[i]), Row(values[0], idIsRowKey),
                                           stored == u"blob" ? QStringLiteral("a blob") : QStringLiteral("a number"))});
        }
        if (ReadDefaultFlag(values[9]).value_or(false))
            marked << ToText(id);
        // A stored password must come back from its scrambled form
        // unchanged; the password itself is never part of a finding.
        if (values[7].text() != u"text")
            return;
        const QString& stored = values[8].text();
        const QString decoded = DecodePassword(stored, passwordKey);
        if (!IsStorablePassword(decoded) || EncodePassword(decoded, passwordKey) != stored)
            passwordFaults.push_back(
                {ErrorNumber::DatabaseFailure,
                 QStringLiteral("The stored password of Id %1 does not decode to characters of the code page")
                     .arg(ToText(id))});
    });
    faults.insert(faults.end(), kindFaults.begin(), kindFaults.end());
    if (marked.size() > 1)
        faults.push_back(
            {ErrorNumber::DatabaseFailure,
             QStringLiteral("More than one row is the default: Id %1").arg(marked.join(QStringLiteral(", ")))});
    faults.insert(faults.end(), passwordFaults.begin(), passwordFaults.end());
    return faults;
}

} // namespace quorlan
