#pragma once

#include "store/statements.h"

#include <string>

namespace quorlan {

class RowView;

// The statement of a listing: every row by Id, never User_Password.
SqlStatement ListedRowsQuery();

// One row of ListedRowsQuery as a listing line, appended to out as UTF-8:
// its values tab-separated and escaped for a terminal, ending in a line end.
void AppendTsvLine(const RowView& row, std::string& out);

// The same row as one JSON object, its keys the column names in sorted
// order, without a line end.
void AppendJsonObject(const RowView& row, std::string& out);

} // namespace quorlan
