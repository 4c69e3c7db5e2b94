#pragma once

#include "store/sqlite_handles.h"
#include "store/statements.h"
#include "store/variant.h"

namespace quorlan {

// Between a prepared statement and the store's values; for the store's own
// classes.

// Binds a statement's one parameter, if it has one; the engine's result code.
int BindParameter(sqlite3_stmt* statement, const SqlParameter& parameter);

// A column of the current row: Null, a whole number, or text (a fraction as
// its text, to 17 digits).
Variant ColumnValue(sqlite3_stmt* statement, int column);

} // namespace quorlan
