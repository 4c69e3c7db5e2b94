/*
 * Writes configuration rows as listing lines, either tab-separated or as JSON objects. Values
 * whose stored bytes are already right for the output are appended directly from the row; the
 * others are converted through a Variant and the toolkit's types. Both routes must give the same
 * text, so the direct one imitates the toolkit's key order and escapes. The query, the column
 * table and the JSON writer are tied together by column position, and a change to one has to be
 * made in the others.
 */
#include "command_line/listed_rows.h"

#include "command_line/plain_utf8.h"
#include "command_line/terminal_text.h"
#include "store/row_view.h"
#include "store/variant.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>

namespace quorlan {

namespace {

// In the statement's order.
constexpr std::array<const char*, 7> kListedColumns = {"Id",        "Company_name",  "Server_Name", "DataBase_Name",
                                                       "User_Name", "DataBase_Type", "DefaultDb"};

// A JSON member's opening ("Id":) and its column, in the toolkit's order of
// keys, sorted, so that a row reads the same whichever way it was written.
struct JsonKey {
    // Index into kListedColumns and equally the column's position in the row.
    size_t column;
    std::string opening;
};

const std::array<JsonKey, kListedColumns.size()>& JsonKeys()
{
    // Built on the first call and then shared by every row, so the sort runs once.
    static const auto keys = [] {
        std::array<JsonKey, kListedColumns.size()> sorted;
        for (size_t i = 0; i < kListedColumns.size(); ++i)
            sorted[i] = {i, std::string("\"") + kListedColumns[i] + "\":"};
        // Byte order gives Company_name, DataBase_Name, DataBase_Type, DefaultDb, Id, Server_Name,
        // User_Name, which is the order QJsonObject gives these keys.
        std::sort(sorted.begin(), sorted.end(),
                  [](const JsonKey& a, const JsonKey& b) {
                      return std::string_view(kListedColumns[a.column]) < kListedColumns[b.column];
                  });
        return sorted;
    }();
    return keys;
}

void AppendNumber(qint64 value, std::string& out)
{
    // The longest qint64, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room. It writes no terminating zero, hence the append up to written.ptr.
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, written.ptr);
}

// Written as stored: a whole number, Null, or text in plain UTF-8. Anything
// else (a fraction, a blob, text the engine reads otherwise) goes the
// store's way, through a Variant.
bool IsWrittenAsStored(const RowView& row, int column)
{
    switch (row.KindOf(column)) {
    case RowView::Kind::Null:
    case RowView::Kind::Integer: return true;
    case RowView::Kind::Text: return IsPlainUtf8(row.Utf8(column));
    default: return false;
    }
}

QString ToTsv(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Integer: return QString::number(value.integer());
    // True is -1 here, while ToJson writes a JSON true.
    case Variant::Kind::Boolean: return value.boolean() ? QStringLiteral("-1") : QStringLiteral("0");
    case Variant::Kind::Text: return EscapedForTerminal(value.text());
    default: return {};
    }
}

QJsonValue ToJson(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Integer: return QJsonValue(value.integer());
    case Variant::Kind::Boolean: return QJsonValue(value.boolean());
    case Variant::Kind::Text: return QJsonValue(value.text());
    default: return QJsonValue(QJsonValue::Null);
    }
}

// The bytes a JSON string writes escaped.
constexpr auto kJsonEscaped = [] {
    std::array<bool, 256> escaped{};
    for (int byte = 0; byte < 0x20; ++byte)
        escaped[static_cast<size_t>(byte)] = true;
    escaped['"'] = escaped['\\'] = true;
    return escaped;
}();

// A JSON string as the toolkit writes one: the quote, the backslash and
// the controls below U+0020 escaped, everything else as its UTF-8.
void AppendJsonString(std::string_view plainUtf8, std::string& out)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    out += '"';
    const char* p = plainUtf8.data();
    const char* const end = p + plainUtf8.size();
    while (p != end) {
        const char* run = p;
        // Without the cast a byte from 0x80 up could be a negative index where char is signed.
        while (p != end && !kJsonEscaped[static_cast<unsigned char>(*p)])
            ++p;
        out.append(run, static_cast<size_t>(p - run));
        if (p == end)
            break;
        const auto byte = static_cast<unsigned char>(*p++);
        out += '\\';
        switch (byte) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '\b': out += 'b'; break;
        case '\f': out += 'f'; break;
        case '\n': out += 'n'; break;
        case '\r': out += 'r'; break;
        case '\t': out += 't'; break;
        default:
            out += "u00";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        }
    }
    out += '"';
}

} // namespace

SqlStatement ListedRowsQuery()
{
    // The columns must stay in the order of kListedColumns, because AppendJsonObject pairs names
    // with values by position.
    return {"SELECT Id, Company_name, Server_Name, DataBase_Name, User_Name, DataBase_Type, DefaultDb FROM Config"
            " ORDER BY Id",
            {}};
}

void AppendTsvLine(const RowView& row, std::string& out)
{
    for (int column = 0; column < row.Columns(); ++column) {
        if (column > 0)
            out += '\t';
        switch (row.KindOf(column)) {
        // A Null adds nothing but keeps its tab, so later values stay in their columns: 7, Null, x
        // gives 7, two tabs, x.
        case RowView::Kind::Null: break;
        case RowView::Kind::Integer: AppendNumber(row.Integer(column), out); break;
        case RowView::Kind::Text:
            if (const std::string_view text = row.Utf8(column); IsPlainUtf8(text)) {
                AppendEscapedForTerminal(text, out);
                break;
            }
            // Text that is not plain UTF-8 joins the fractions and blobs and is written as the
            // Variant reads it.
            [[fallthrough]];
        default: out += ToTsv(row.Value(column)).toStdString(); break;
        }
    }
    out += '\n';
}

void AppendJsonObject(const RowView& row, std::string& out)
{
    bool asStored = true;
    // Decided for the whole row before anything is appended: a single value that needs converting
    // sends all seven through QJsonObject.
    for (size_t column = 0; column < kListedColumns.size(); ++column)
        asStored = asStored && IsWrittenAsStored(row, static_cast<int>(column));
    if (!asStored) {
        QJsonObject object;
        for (size_t column = 0; column < kListedColumns.size(); ++column)
            object.insert(QLatin1String(kListedColumns[column]), ToJson(row.Value(static_cast<int>(column))));
        out += QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
        return;
    }
    out += '{';
    bool first = true;
    for (const JsonKey& key : JsonKeys()) {
        const int index = static_cast<int>(key.column);
        if (!first)
            out += ',';
        first = false;
        out += key.opening;
        switch (row.KindOf(index)) {
        case RowView::Kind::Integer: AppendNumber(row.Integer(index), out); break;
        case RowView::Kind::Text: AppendJsonString(row.Utf8(index), out); break;
        // Only Null gets here, since IsWrittenAsStored let through nothing besides Integer, Text
        // and Null.
        default: out += "null"; break;
        }
    }
    out += '}';
}

} // namespace quorlan
