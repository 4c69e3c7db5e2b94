#pragma once

#include "store/statements.h"

#include <QString>

#include <string>

namespace quorlan {

class RowView;
class Variant;

// A listed value as text, not yet escaped: a whole number's digits, a text
// (a fraction as its text), nothing for Null.
QString ListedText(const Variant& value);

// One row of ListedRowsQuery as a listing line, appended to out as UTF-8:
// its values tab-separated and escaped for a terminal, ending in a line end.
void AppendTsvLine(const RowView& row, std::string& out);

// A row of ListedRowsQuery(ListedColumns::All) as one JSON object, written
// byte for byte as Qt's QJsonDocument writes it compact: its keys the column
// names in sorted order, no line end.
void AppendJsonObject(const RowView& row, std::string& out);

} // namespace quorlan
