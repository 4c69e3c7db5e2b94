#pragma once

#include "store/sqlite_handles.h"
#include "store/variant.h"

#include <QtGlobal>

#include <optional>
#include <string_view>

namespace quorlan {

// The current row of a query as SQLCipher holds it, for readers that write
// each row out as it comes and keep nothing: a text is its stored UTF-8
// bytes, read without a copy and valid until the next row.
class RowView {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    explicit RowView(sqlite3_stmt* statement);

    int Columns() const;
    Kind KindOf(int column) const;
    qint64 Integer(int column) const;
    // Only for a column whose kind is Text; nothing where reading it as UTF-8
    // would change what Value gives after: a settings file holds UTF-16,
    // which SQLCipher converts, and a lone surrogate, U+FFFE or U+FFFF would
    // then read back as U+FFFD.
    std::optional<std::string_view> Utf8(int column) const;
    // The column as every other reader of the store gets it.
    Variant Value(int column) const;

private:
    sqlite3_stmt* statement_;
    bool utf16File_; // the text's form in the file
};

} // namespace quorlan
