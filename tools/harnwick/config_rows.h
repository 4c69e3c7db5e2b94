#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace quorlan {

class Connection;

// What the main program shows of one company's row: never the password.
struct ListedRow {
    QString Id; // as stored: another program may have put text there
    QString CompanyName;
    QString ServerName;
    QString DatabaseName;
    QString UserName;
    bool IsDefault = false;
};

// Whether the file holds a table Config at all.
bool HasConfigTable(Connection& connection);

// Every row of Config as the listing reads it, in the order of Id, whatever
// its Id holds; the texts as stored, not escaped.
std::vector<ListedRow> ReadListedRows(Connection& connection);

// The row's User_Password as stored (still scrambled); nothing when there is
// no row with this Id.
std::optional<QString> StoredPassword(Connection& connection, qint64 id);

} // namespace quorlan
