#include "store/row_view.h"

#include "store/sqlite_values.h"

namespace quorlan {

int RowView::Columns() const
{
    return sqlite3_column_count(statement_);
}

RowView::Kind RowView::KindOf(int column) const
{
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_NULL: return Kind::Null;
    case SQLITE_INTEGER: return Kind::Integer;
    case SQLITE_FLOAT: return Kind::Real;
    case SQLITE_TEXT: return Kind::Text;
    default: return Kind::Blob;
    }
}

qint64 RowView::Integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

std::string_view RowView::Utf8(int column) const
{
    // Text first, its length after: the other order may measure a form
    // SQLCipher then converts.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return {bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}

Variant RowView::Value(int column) const
{
    return ColumnValue(statement_, column);
}

} // namespace quorlan
