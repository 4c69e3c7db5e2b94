#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace quorlan {

class Connection;

// What the main program shows of one company's row: never the password.
struct ListedRow {
    QString Id;          // as stored: another program may have put text there
    QString CompanyName;
    QString ServerName;
    QString DatabaseName;
    QString UserName;
    QString DefaultDb;   // as stored, empty for Null
    bool IsDefault = false;
};

// Whether the file holds a table Config at all.
bool HasConfigTable(Connection& connection);

// Every row of Config, in the order of Id, whatever its Id holds: handed on
// one at a time as the file is read, or all at once.
void ForEachListedRow(Connection& connection, const std::function<void(const ListedRow&)>& listed);
std::vector<ListedRow> ReadListedRows(Connection& connection);

// The row's User_Password as stored (still scrambled); nothing when there is
// no row with this Id.
std::optional<QString> StoredPassword(Connection& connection, qint64 id);

} // namespace quorlan
