#pragma once

#include <QtGlobal>

#include <variant>

namespace quorlan {

class Connection;

// A statement's one parameter: none, an integer, or a number with a fraction.
using SqlParameter = std::variant<std::monostate, qint64, double>;

// One of the program's fixed statements. The parameter is always bound,
// never written into the text.
struct SqlStatement {
    const char* sql;
    SqlParameter parameter;
    // The table whose rows the statement selects, for writing changes back;
    // null for statements whose rows cannot be written.
    const char* baseTable = nullptr;
};

// The parameter for a number read from a box: an integer when it is one.
SqlParameter NumericParameter(double value);

SqlStatement MaxIdQuery();
SqlStatement RowQuery(SqlParameter id);
SqlStatement PreviousRowQuery(SqlParameter id);
SqlStatement LastRowQuery();
SqlStatement NextRowQuery(SqlParameter id);
SqlStatement FirstRowQuery();
SqlStatement DeleteRowStatement(SqlParameter id);
SqlStatement RowCountQuery();
// HowManyRecords up to 2: enough to tell the last row.
SqlStatement AtMostTwoRowsQuery();
SqlStatement ClearDefaultsStatement(SqlParameter id);
SqlStatement SetDefaultStatement(SqlParameter id);
// Every row with its stored password, in Id order, the columns in this
// order: what an administrator's file of rows is compared with.
SqlStatement StoredRowsQuery();

// The columns a listing holds: every one but User_Password for the
// administrator's tool; Harnwick.exe leaves DataBase_Type out as well.
enum class ListedColumns { All, WithoutDatabaseType };
// The statement of a listing: every row by Id, whatever its Id holds (text,
// a fraction, Null), never User_Password.
SqlStatement ListedRowsQuery(ListedColumns columns = ListedColumns::All);

// What the check of a settings file reads (settings_check.cpp).
// The table's columns, a row each: name, type, pk among them.
SqlStatement ConfigColumnsQuery();
// R (the rowid), K (the Id's kind) and Id of every row whose Id is no integer.
SqlStatement OddIdsQuery();
// R and DefaultDb of every row whose flag is a text.
SqlStatement TextDefaultsQuery();
// SQLCipher's findings, "ok" alone for a sound file.
SqlStatement IntegrityCheckQuery();
// A row when Config is a view.
SqlStatement ConfigViewQuery();
// Type, name and sql of every trigger and index on Config and of every
// view, in that order and by name: what the programs may not have made.
SqlStatement SchemaAdditionsQuery();
// Id and DefaultDb of every row flagged as the default, in Id order.
SqlStatement DefaultRowsQuery();
// Every row in Id order, in one read of the table: R, Id, the kinds of the
// six text columns, User_Password and DefaultDb.
SqlStatement StoredKindsQuery();

// Clears the default flag of every row but the one with this Id (of every
// row when no row has it).
void ClearOtherDefaults(Connection& connection, qint32 id);

// Makes the row with this Id the only default, in one transaction, as a save
// of that row with its box ticked does. Nothing is changed when there is no
// such row, nor when the file does not read back as asked: that row the
// only default, every other row as it was but for its flag.
enum class DefaultOutcome { Made, NoSuchRow, NotKept };
DefaultOutcome MakeOnlyDefault(Connection& connection, qint64 id);

} // namespace quorlan
