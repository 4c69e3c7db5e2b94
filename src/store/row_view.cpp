#include "store/row_view.h"

#include "store/sqlite_values.h"

#include <string_view>

namespace quorlan {

namespace {

bool IsUtf16File(sqlite3_stmt* statement)
{
    sqlite3_stmt* pragma = nullptr;
    bool utf16 = false;
    if (sqlite3_prepare_v2(sqlite3_db_handle(statement), "PRAGMA encoding", -1, &pragma, nullptr) == SQLITE_OK
        && sqlite3_step(pragma) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(pragma, 0));
        utf16 = name && std::string_view(name).starts_with("UTF-16");
    }
    sqlite3_finalize(pragma);
    return utf16;
}

// A code unit that SQLCipher's UTF-8 does not give back as itself.
bool ConvertsLossily(const char16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xFFFE)
            return true;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            return true;
    }
    return false;
}

} // namespace

RowView::RowView(sqlite3_stmt* statement) : statement_(statement), utf16File_(IsUtf16File(statement)) {}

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

std::optional<std::string_view> RowView::Utf8(int column) const
{
    if (utf16File_) {
        // The stored units as they are, then their length: no conversion yet.
        const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
        const auto count = static_cast<size_t>(sqlite3_column_bytes16(statement_, column)) / 2;
        if (units && ConvertsLossily(units, count))
            return std::nullopt;
    }
    // Text first, its length after: the other order may measure a form
    // SQLCipher then converts.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return std::string_view(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

Variant RowView::Value(int column) const
{
    return ColumnValue(statement_, column);
}

} // namespace quorlan
