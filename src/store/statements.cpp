#include "store/statements.h"

#include "store/connection.h"
#include "store/recordset.h"
#include "store/transaction.h"
#include "store/variant.h"

#include <QCryptographicHash>

#include <cmath>
#include <limits>

namespace quorlan {

namespace {
constexpr const char* kConfig = "Config";
}

SqlParameter NumericParameter(double value)
{
    // 2^63 itself does not fit, hence the strict upper bound.
    if (std::isfinite(value) && value == std::trunc(value) && value >= -9223372036854775808.0
        && value < 9223372036854775808.0)
        return static_cast<qint64>(value);
    return value;
}

SqlStatement MaxIdQuery()
{
    return {"SELECT max(Id) AS T FROM Config", {}};
}

SqlStatement RowQuery(SqlParameter id)
{
    return {"SELECT * FROM Config WHERE Id = ?1", id, kConfig};
}

SqlStatement PreviousRowQuery(SqlParameter id)
{
    return {"SELECT * FROM Config WHERE Id < ?1 ORDER BY Id DESC LIMIT 1", id, kConfig};
}

SqlStatement LastRowQuery()
{
    return {"SELECT * FROM Config ORDER BY Id DESC LIMIT 1", {}, kConfig};
}

SqlStatement NextRowQuery(SqlParameter id)
{
    return {"SELECT * FROM Config WHERE Id > ?1 ORDER BY Id LIMIT 1", id, kConfig};
}

SqlStatement FirstRowQuery()
{
    return {"SELECT * FROM Config ORDER BY Id LIMIT 1", {}, kConfig};
}

SqlStatement DeleteRowStatement(SqlParameter id)
{
    return {"DELETE FROM Config WHERE Id = ?1", id};
}

SqlStatement AtMostTwoRowsQuery()
{
    // Whether one row is left needs no count past two, on any table.
    return {"SELECT count(*) AS HowManyRecords FROM (SELECT 1 FROM Config LIMIT 2)", {}};
}

SqlStatement RowCountQuery()
{
    return {"SELECT count(Id) AS HowManyRecords FROM Config", {}};
}

SqlStatement ClearDefaultsStatement(SqlParameter id)
{
    // Rows whose flag is already 0 are left alone: the outcome is the same,
    // and a large table is not rewritten on every save.
    return {"UPDATE Config SET DefaultDb = 0 WHERE Id <> ?1 AND DefaultDb IS NOT 0", id};
}

SqlStatement SetDefaultStatement(SqlParameter id)
{
    return {"UPDATE Config SET DefaultDb = 1 WHERE Id = ?1", id};
}

SqlStatement StoredRowsQuery()
{
    return {"SELECT Id, Company_name, Server_Name, DataBase_Name, DataBase_Type, User_Name, User_Password, DefaultDb"
            " FROM Config ORDER BY Id",
            {}};
}

SqlStatement ListedRowsQuery(ListedColumns columns)
{
    if (columns == ListedColumns::WithoutDatabaseType)
        return {"SELECT Id, Company_name, Server_Name, DataBase_Name, User_Name, DefaultDb FROM Config ORDER BY Id",
                {}};
    return {"SELECT Id, Company_name, Server_Name, DataBase_Name, User_Name, DataBase_Type, DefaultDb FROM Config"
            " ORDER BY Id",
            {}};
}

SqlStatement ConfigColumnsQuery()
{
    return {"PRAGMA table_info(Config)", {}};
}

SqlStatement OddIdsQuery()
{
    return {"SELECT rowid AS R, typeof(Id) AS K, Id FROM Config WHERE typeof(Id) <> 'integer' ORDER BY rowid", {}};
}

SqlStatement TextDefaultsQuery()
{
    // The first term lets the partial index of flagged rows answer, so that
    // a large table is not read whole at every start; the second makes it a
    // search from the first text on, past the Nulls and numbers the index
    // also holds (every text sorts after them and at or after ''). Ordered
    // by rowid SQLCipher would read the table instead, so the few rows
    // found come in the index's order.
    return {"SELECT rowid AS R, DefaultDb FROM Config"
            " WHERE DefaultDb IS NOT 0 AND DefaultDb >= '' AND typeof(DefaultDb) = 'text'",
            {}};
}

SqlStatement IntegrityCheckQuery()
{
    return {"PRAGMA integrity_check", {}};
}

SqlStatement ConfigViewQuery()
{
    return {"SELECT type FROM sqlite_master WHERE name = 'Config' COLLATE NOCASE AND type = 'view'", {}};
}

SqlStatement SchemaAdditionsQuery()
{
    return {"SELECT type, name, sql FROM sqlite_master"
            " WHERE (type IN ('trigger', 'index') AND tbl_name = 'Config' COLLATE NOCASE) OR type = 'view'"
            " ORDER BY type = 'view', type = 'index', name",
            {}};
}

SqlStatement DefaultRowsQuery()
{
    return {"SELECT Id, DefaultDb FROM Config WHERE DefaultDb IS NOT 0 ORDER BY Id", {}};
}

SqlStatement StoredKindsQuery()
{
    return {"SELECT rowid AS R, Id, typeof(Company_name), typeof(Server_Name), typeof(DataBase_Name),"
            " typeof(DataBase_Type), typeof(User_Name), typeof(User_Password), User_Password, DefaultDb"
            " FROM Config ORDER BY Id",
            {}};
}

namespace {

// A digest of every row but its default flag, in Id order: what making a
// row the default must leave as it was. Held in memory alone.
QByteArray RowsButTheirFlags(Connection& connection)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    connection.ForEachRow(StoredRowsQuery(), [&digest](const std::vector<Variant>& values) {
        // Every column but the last, DefaultDb, each with its kind and length.
        for (size_t i = 0; i + 1 < values.size(); ++i) {
            const Variant& value = values[i];
            const auto kind = static_cast<char>(value.kind());
            digest.addData(QByteArrayView(&kind, 1));
            const QString text =
                value.kind() == Variant::Kind::Integer ? QString::number(value.integer()) : value.text();
            const qint64 length = text.size();
            digest.addData(QByteArrayView(reinterpret_cast<const char*>(&length), sizeof length));
            digest.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        }
    });
    return digest.result();
}

} // namespace

DefaultOutcome MakeOnlyDefault(Connection& connection, qint64 id)
{
    // Any Id a row can have, beyond the window's 32 bits too: this is how
    // an administrator mends a file.
    Transaction transaction(connection);
    if (connection.Execute(RowQuery(id))->Eof())
        return DefaultOutcome::NoSuchRow;
    const QByteArray before = RowsButTheirFlags(connection);
    connection.Execute(ClearDefaultsStatement(id));
    connection.Execute(SetDefaultStatement(id));
    // Read back before it counts: a trigger in the file may have changed
    // or removed rows as the flags changed.
    const auto flagged = connection.Execute(DefaultRowsQuery());
    bool onlyThisOne = !flagged->Eof() && flagged->Fields(u"Id").Value() == Variant(id)
                       && flagged->Fields(u"DefaultDb").Value() == Variant(1);
    if (onlyThisOne) {
        flagged->MoveNext();
        onlyThisOne = flagged->Eof();
    }
    if (!onlyThisOne || RowsButTheirFlags(connection) != before)
        return DefaultOutcome::NotKept;
    transaction.Commit();
    return DefaultOutcome::Made;
}

void ClearOtherDefaults(Connection& connection, qint32 id)
{
    connection.Execute(ClearDefaultsStatement(qint64{id}));
}

} // namespace quorlan
