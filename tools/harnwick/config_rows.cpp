/*
 * Reads the table Config through a connection the caller has already opened: whether it exists,
 * its rows for display, and one row's stored password. HasConfigTable is the one to ask first,
 * since it looks only at the schema. The password travels apart from the listed rows, which have
 * no field for it.
 */
#include "config_rows.h"

#include "command_line/listed_rows.h"
#include "store/connection.h"
#include "store/recordset.h"
#include "store/settings_check.h"
#include "store/statements.h"

namespace quorlan {

namespace {

// The listing statement's columns, in its order.
ListedRow ToListedRow(const std::vector<Variant>& values)
{
    ListedRow row;
    // Values are taken by position, so these indexes hold only for the column list that
    // ReadListedRows asks for.
    row.Id = ListedText(values[0]);
    row.CompanyName = ListedText(values[1]);
    row.ServerName = ListedText(values[2]);
    row.DatabaseName = ListedText(values[3]);
    row.UserName = ListedText(values[4]);
    // By the rule every program reads the flag by; one it cannot read is no mark.
    row.IsDefault = ReadDefaultFlag(values[5]).value_or(false);
    return row;
}

} // namespace

bool HasConfigTable(Connection& connection)
{
    const auto tables = connection.Execute(
        {"SELECT count(*) AS N FROM sqlite_master WHERE type = 'table' AND name = 'Config' COLLATE NOCASE", {}});
    // A count gives one row even when nothing matches, so no Eof check is needed.
    return tables->Fields(u"N").Value() != Variant(0);
}

std::vector<ListedRow> ReadListedRows(Connection& connection)
{
    std::vector<ListedRow> listed;
    connection.ForEachRow(ListedRowsQuery(ListedColumns::WithoutDatabaseType),
                          [&](const std::vector<Variant>& values) { listed.push_back(ToListedRow(values)); });
    return listed;
}

std::optional<QString> StoredPassword(Connection& connection, qint64 id)
{
    const auto row = connection.Execute(RowQuery(id));
    if (row->Eof())
        return std::nullopt;
    return ListedText(row->Fields(u"User_Password").Value());
}

} // namespace quorlan
