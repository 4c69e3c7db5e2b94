#include "store/sqlite_values.h"

namespace quorlan {

int BindParameter(sqlite3_stmt* statement, const SqlParameter& parameter)
{
    int rc = SQLITE_OK;
    // A parameter that holds neither number binds nothing and yields SQLITE_OK.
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
    case Variant::Kind::Text: {
        // SQLite takes a leading U+FEFF of UTF-16 for a byte order mark and
        // drops it: a text that begins with one goes with one more before it.
        const QString& text = value.text();
        if (text.startsWith(QChar(0xFEFF))) {
            const QString marked = QChar(0xFEFF) + text;
            return sqlite3_bind_text16(statement, index, marked.utf16(), static_cast<int>(marked.size() * 2),
                                       SQLITE_TRANSIENT);
        }
        return sqlite3_bind_text16(statement, index, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_STATIC);
    }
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
        // As stored: fromUtf16 would take a leading U+FEFF for a byte
        // order mark and drop it, which list and export write.
        return Variant(QString(reinterpret_cast<const QChar*>(units), bytes / 2));
    }
    }
}

} // namespace quorlan
