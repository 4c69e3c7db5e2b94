/*
 * Writes one row of the listing as a tab-separated line or as a JSON object, appending to the
 * caller's string. Both writers choose by the kind of each value: integers are formatted directly,
 * texts in plain UTF-8 are written from their stored bytes, and what remains, Null apart, goes
 * through the row's converted value. The two text routes must agree on what they escape, so a
 * change to the escaping has to reach both.
 */
#include "command_line/listed_rows.h"

#include "command_line/plain_utf8.h"
#include "store/terminal_text.h"
#include "store/row_view.h"
#include "store/variant.h"

#include <QStringView>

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

// A JSON member's opening ("Id":) and its column, in the order of keys Qt's
// JSON objects write, sorted.
struct JsonKey {
    size_t column;
    std::string opening;
};

// Built once, on the first call, and shared from then on. Each key carries its place in the
// statement, because sorting moves it: the order Company_name, DataBase_Name, DataBase_Type,
// DefaultDb, Id, Server_Name, User_Name reads columns 1, 3, 5, 6, 0, 2, 4.
const std::array<JsonKey, kListedColumns.size()>& JsonKeys()
{
    static const auto keys = [] {
        std::array<JsonKey, kListedColumns.size()> sorted;
        for (size_t i = 0; i < kListedColumns.size(); ++i)
            sorted[i] = {i, std::string("\"") + kListedColumns[i] + "\":"};
        std::sort(sorted.begin(), sorted.end(), [](const JsonKey& a, const JsonKey& b) {
            return std::string_view(kListedColumns[a.column]) < kListedColumns[b.column];
        });
        return sorted;
    }();
    return keys;
}

void AppendNumber(qint64 value, std::string& out)
{
    // The longest qint64, -9223372036854775808, has 20 characters, so the conversion always fits.
    // to_chars writes no terminating zero, hence the append up to its end pointer.
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, written.ptr);
}

// The characters a JSON string writes escaped.
bool IsJsonEscaped(char16_t unit)
{
    return unit < 0x20 || unit == '"' || unit == '\\';
}

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendJsonEscape(unsigned char byte, std::string& out)
{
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

// A JSON string as Qt writes one: the quote, the backslash and the controls
// below U+0020 escaped, everything else as its UTF-8.
void AppendJsonString(std::string_view plainUtf8, std::string& out)
{
    out += '"';
    const char* p = plainUtf8.data();
    const char* const end = p + plainUtf8.size();
    while (p != end) {
        const char* run = p;
        // Going byte by byte is enough: in UTF-8 each byte of a character beyond ASCII is 0x80 or
        // above, so none looks like a quote, a backslash or a control. The stretch between two
        // escapes is appended whole.
        while (p != end && !IsJsonEscaped(static_cast<unsigned char>(*p)))
            ++p;
        out.append(run, static_cast<size_t>(p - run));
        if (p == end)
            break;
        AppendJsonEscape(static_cast<unsigned char>(*p++), out);
    }
    out += '"';
}

// The same for a text as every other reader of the store gets it, as Qt's
// JSON writer converts it: a surrogate without its other half (which a
// UTF-16 file can hold) is written as its escape.
void AppendJsonString(QStringView text, std::string& out)
{
    out += '"';
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p != end) {
        const char16_t unit = *p++;
        if (unit < 0x80) {
            if (IsJsonEscaped(unit))
                AppendJsonEscape(static_cast<unsigned char>(unit), out);
            else
                out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            // Two bytes, five bits and six: U+0628 gives D8 A8.
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else if (!QChar::isSurrogate(unit)) {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit) && p != end && QChar::isLowSurrogate(*p)) {
            // The second half is consumed only here, once it is known to fit; otherwise it is read
            // on its own in the next turn. D83D DE00 is U+1F600 and gives F0 9F 98 80.
            const char32_t code = QChar::surrogateToUcs4(unit, *p++);
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHexDigits[(unit >> shift) & 0xF];
        }
    }
    out += '"';
}

} // namespace

QString ListedText(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Integer: return QString::number(value.integer());
    case Variant::Kind::Text: return value.text();
    default: return {};
    }
}

void AppendTsvLine(const RowView& row, std::string& out)
{
    for (int column = 0; column < row.Columns(); ++column) {
        // The tab is written before the value's kind is looked at, so a Null leaves an empty place
        // and later values keep their column: 3, Null, x gives 3, two tabs and x.
        if (column > 0)
            out += '\t';
        switch (row.KindOf(column)) {
        case RowView::Kind::Null: break;
        case RowView::Kind::Integer: AppendNumber(row.Integer(column), out); break;
        case RowView::Kind::Text:
            if (const auto text = row.Utf8(column); text && IsPlainUtf8(*text)) {
                AppendEscapedForTerminal(*text, out);
                break;
            }
            [[fallthrough]];
        // A fraction, a blob, a text SQLCipher reads otherwise: as every
        // other reader of the store gets it.
        default: out += EscapedForTerminal(ListedText(row.Value(column))).toStdString(); break;
        }
    }
    out += '\n';
}

void AppendJsonObject(const RowView& row, std::string& out)
{
    out += '{';
    // A flag, because the column number cannot tell whether a comma is due: the first key written
    // is column 1, and column 0 comes fifth.
    bool first = true;
    for (const JsonKey& key : JsonKeys()) {
        // Values are read by position, so the row must hold the seven columns in the order of
        // kListedColumns.
        const int index = static_cast<int>(key.column);
        if (!first)
            out += ',';
        first = false;
        out += key.opening;
        switch (row.KindOf(index)) {
        // Null stays distinct from an empty text here, null against "", where the tab-separated
        // line shows nothing for either.
        case RowView::Kind::Null: out += "null"; break;
        case RowView::Kind::Integer: AppendNumber(row.Integer(index), out); break;
        case RowView::Kind::Text:
            if (const auto text = row.Utf8(index); text && IsPlainUtf8(*text)) {
                AppendJsonString(*text, out);
                break;
            }
            [[fallthrough]];
        // The view points into a temporary, which lives until the end of this statement and so
        // outlasts the call.
        default: AppendJsonString(QStringView(row.Value(index).text()), out); break;
        }
    }
    out += '}';
}

} // namespace quorlan
