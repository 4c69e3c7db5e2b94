/*
 * Reads the Config table for listing and fetches a single stored password on request. The listing
 * goes row by row from one fixed statement through ToListedRow to the caller's function, and
 * ReadListedRows merely collects what that path delivers. Passwords are read by a separate query,
 * so a listed row never carries one.
 */
#include "config_rows.h"

#include "store/connection.h"
#include "store/recordset.h"
#include "store/statements.h"

namespace quorlan {

namespace {

// The listing's own statement leaves User_Password unread; one statement for
// every row, so that an Id of any kind (text, a fraction, Null) is listed
// and ends the listing.
SqlStatement ListedRowsQuery()
{
    return {"SELECT Id, Company_name, Server_Name, DataBase_Name, User_Name, DefaultDb FROM Config ORDER BY Id", {}};
}

// True becomes "-1" and false "0"; Null and any kind not named here become an empty string.
QString Text(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Integer: return QString::number(value.integer());
    case Variant::Kind::Boolean: return QString::number(value.boolean() ? -1 : 0);
    case Variant::Kind::Text: return value.text();
    default: return {};
    }
}

// Any nonzero number counts, so 1 and -1 both mark the default, but the text "1" does not.
bool IsSet(const Variant& value)
{
    return (value.kind() == Variant::Kind::Integer || value.kind() == Variant::Kind::Boolean) && value.integer() != 0;
}

// The listing statement's columns, in its order.
ListedRow ToListedRow(const std::vector<Variant>& values)
{
    // Values are taken by position, so a change to the SELECT list must be matched here.
    ListedRow row;
    row.Id = Text(values[0]);
    row.CompanyName = Text(values[1]);
    row.ServerName = Text(values[2]);
    row.DatabaseName = Text(values[3]);
    row.UserName = Text(values[4]);
    row.DefaultDb = Text(values[5]);
    row.IsDefault = IsSet(values[5]);
    return row;
}

} // namespace

bool HasConfigTable(Connection& connection)
{
    const auto tables = connection.Execute(
        {"SELECT count(*) AS N FROM sqlite_master WHERE type = 'table' AND name = 'Config' COLLATE NOCASE", {}});
    // count(*) yields a row even when nothing matches, so the field is read without testing for
    // the end.
    return tables->Fields(u"N").Value() != Variant(0);
}

void ForEachListedRow(Connection& connection, const std::function<void(const ListedRow&)>& listed)
{
    connection.ForEachRow(ListedRowsQuery(), [&](const std::vector<Variant>& values) { listed(ToListedRow(values)); });
}

std::vector<ListedRow> ReadListedRows(Connection& connection)
{
    std::vector<ListedRow> listed;
    ForEachListedRow(connection, [&](const ListedRow& row) { listed.push_back(row); });
    return listed;
}

std::optional<QString> StoredPassword(Connection& connection, qint64 id)
{
    const auto row = connection.Execute(RowQuery(id));
    if (row->Eof())
        return std::nullopt;
    // A row whose password is Null gives an empty string, distinct from the nothing returned for a
    // missing row.
    return Text(row->Fields(u"User_Password").Value());
}

} // namespace quorlan
