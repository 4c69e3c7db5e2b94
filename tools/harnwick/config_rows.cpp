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
    return {"ListedRowsQuery",
            "SELECT Id, Company_name, Server_Name, DataBase_Name, User_Name, DefaultDb FROM Config ORDER BY Id", {}};
}

QString Text(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Integer: return QString::number(value.integer());
    case Variant::Kind::Boolean: return QString::number(value.boolean() ? -1 : 0);
    case Variant::Kind::Text: return value.text();
    default: return {};
    }
}

bool IsSet(const Variant& value)
{
    return (value.kind() == Variant::Kind::Integer || value.kind() == Variant::Kind::Boolean) && value.integer() != 0;
}

ListedRow ToListedRow(Recordset& rows)
{
    ListedRow row;
    row.Id = Text(rows.Fields(u"Id").Value());
    row.CompanyName = Text(rows.Fields(u"Company_name").Value());
    row.ServerName = Text(rows.Fields(u"Server_Name").Value());
    row.DatabaseName = Text(rows.Fields(u"DataBase_Name").Value());
    row.UserName = Text(rows.Fields(u"User_Name").Value());
    const Variant& flag = rows.Fields(u"DefaultDb").Value();
    row.DefaultDb = Text(flag);
    row.IsDefault = IsSet(flag);
    return row;
}

} // namespace

std::vector<ListedRow> ReadListedRows(Connection& connection)
{
    std::vector<ListedRow> listed;
    for (auto rows = connection.Execute(ListedRowsQuery()); !rows->Eof(); rows->MoveNext())
        listed.push_back(ToListedRow(*rows));
    return listed;
}

std::optional<QString> StoredPassword(Connection& connection, qint64 id)
{
    const auto row = connection.Execute(RowQuery(id));
    if (row->Eof())
        return std::nullopt;
    return Text(row->Fields(u"User_Password").Value());
}

} // namespace quorlan
