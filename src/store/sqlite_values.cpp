#include "store/sqlite_values.h"

namespace quorlan {

int BindParameter(sqlite3_stmt* statement, const SqlParameter& parameter)
{
    int rc = SQLITE_OK;
    if (const auto* integer = std::get_if<qint64>(&parameter))
        rc = sqlite3_bind_int64(statement, 1, *integer);
    else if (const auto* number = std::get_if<double>(&parameter))
        rc = sqlite3_bind_double(statement, 1, *number);
    return rc;
}

int BindValue(sqlite3_stmt* statement, int index, const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Integer: return sqlite3_bind_int64(statement, index, value.integer());
    case Variant::Kind::Boolean: return sqlite3_bind_int64(statement, index, value.boolean() ? -1 : 0);
    case Variant::Kind::Text:
        return sqlite3_bind_text16(statement, index, value.text().utf16(), static_cast<int>(value.text().size() * 2),
                                   SQLITE_STATIC);
    case Variant::Kind::Empty:
    case Variant::Kind::Null: break;
    }
    return sqlite3_bind_null(statement, index);
}

Variant ColumnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: return Variant::Null();
    case SQLITE_INTEGER: return Variant(static_cast<qint64>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return Variant(QString::number(sqlite3_column_double(statement, column), 'g', 17));
    default: {
        const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
        const int bytes = sqlite3_column_bytes16(statement, column);
        return Variant(QString::fromUtf16(units, bytes / 2));
    }
    }
}

} // namespace quorlan
