#pragma once

#include "store/sqlite_handles.h"
#include "store/statements.h"
#include "store/variant.h"

namespace quorlan {

// Between a prepared statement and the store's values; for the store's own
// classes.

// Binds a statement's one parameter, if it has one; SQLCipher's result code.
int BindParameter(sqlite3_stmt* statement, const SqlParameter& parameter);

// Binds value to the parameter at index (from 1); SQLCipher's result code.
// Empty and Null are Null; a text
// keeps every code unit, U+0000 too, and is not copied: value outlives the
// statement's step.
int BindValue(sqlite3_stmt* statement, int index, const Variant& value);

// A column of the current row: Null, a whole number, or text (a fraction as
// its text, to 17 digits).
Variant ColumnValue(sqlite3_stmt* statement, int column);

} // namespace quorlan
