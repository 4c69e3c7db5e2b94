/*
 * Compares the lines the listing writes for stored rows with a second rendering of the same rows
 * made with Qt. Rows go in through SQL expressions, are read once as Variant values and once as
 * RowView, and both readings must give the same TSV line and JSON object. The later suites check
 * the functions beneath this by tables of input and written-out result: the UTF-8 test, the
 * escaping for terminals and the quoting in messages. Each table feeds one parameterized suite.
 */
#include "command_line/listed_rows.h"
#include "command_line/plain_utf8.h"
#include "store/terminal_text.h"
#include "support/store_fixture.h"
#include "store/row_view.h"
#include "support/named_case.h"
#include "support/other_program.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <functional>
#include <string>

namespace quorlan {
namespace {

using test_support::CaseName;
using test_support::NamedCase;
using test_support::StoreFixture;

// A stored value, as another program may have written it into every text
// column of a row.
struct StoredCase : NamedCase {
    // Pasted into the INSERT as it stands, so a text carries its own SQL quotes. This lets a case
    // store NULL, a number, a blob or malformed text, which a QString could not carry.
    const char* value; // an SQL expression
};

// In SQLite a CAST of a blob to TEXT keeps the bytes and changes only the type, which is how
// malformed UTF-8 gets into a text column. Several cases sit on both sides of a limit: char(159)
// is a control to be escaped, char(160) next to it is not.
const StoredCase kStored[] = {
    {{"plain"}, "'sql01.corp.local'"},
    {{"persian"}, "'\u0634\u0631\u06A9\u062A \u06A9\u0627\u0648\u0647'"},
    {{"empty"}, "''"},
    {{"null"}, "NULL"},
    {{"line_ends_and_tab"}, "'a' || char(9) || 'b' || char(10) || 'c' || char(13)"},
    {{"other_controls_and_del"}, "char(1) || char(8) || char(12) || char(27) || '[31m' || char(31) || char(127)"},
    {{"c1_controls_and_their_neighbours"}, "char(128) || char(159) || char(160) || char(127)"},
    {{"bidi_controls"}, "char(8234) || char(8238) || char(8294) || char(8297) || 'x'"},
    {{"next_to_the_bidi_controls"}, "char(8233) || char(8239) || char(8293) || char(8298) || char(8364)"},
    {{"quote_and_backslash"}, "'say \"hi\" \\ done'"},
    {{"beyond_the_basic_plane"}, "char(128512) || char(1114111)"},
    {{"noncharacters"}, "char(65533) || char(65534) || char(65535)"},
    {{"nul_inside"}, "CAST(x'610062' AS TEXT)"},
    {{"stray_continuation_byte"}, "CAST(x'41804142' AS TEXT)"},
    {{"overlong_slash"}, "CAST(x'C0AF' AS TEXT)"},
    {{"encoded_surrogate"}, "CAST(x'EDA080' AS TEXT)"},
    {{"beyond_u10ffff"}, "CAST(x'F4908080' AS TEXT)"},
    {{"cut_short"}, "CAST(x'41E282' AS TEXT)"},
    {{"five_byte_form"}, "CAST(x'F888808080' AS TEXT)"},
    {{"blob"}, "x'00ff41'"},
    {{"number"}, "2.5"},
};

// A listing line as Qt writes one, from the values every other
// reader of the store gets.
std::string ToolkitTsv(const std::vector<Variant>& values)
{
    // Whatever is neither integer nor text becomes an empty field, so NULL and an empty text look
    // alike here; only the JSON tells them apart. Escaping comes before the join: a tab inside a
    // value turns into a backslash and a t, and cannot add a field.
    QStringList fields;
    for (const Variant& value : values) {
        if (value.kind() == Variant::Kind::Integer)
            fields << QString::number(value.integer());
        else if (value.kind() == Variant::Kind::Text)
            fields << EscapedForTerminal(value.text());
        else
            fields << QString();
    }
    return (fields.join(u'\t') + u'\n').toStdString();
}

std::string ToolkitJson(const std::vector<Variant>& values)
{
    // Matched to the values by position, so the names must keep the column order of
    // ListedRowsQuery and there must be one for each value.
    static const char* const names[] = {"Id",        "Company_name",  "Server_Name", "DataBase_Name",
                                        "User_Name", "DataBase_Type", "DefaultDb"};
    // QJsonObject keeps its keys sorted, so the expected object starts with Company_name and has
    // Id after DefaultDb, whatever the order of insertion. AppendJsonObject has to write its keys
    // in that same order.
    QJsonObject object;
    for (size_t i = 0; i < values.size(); ++i) {
        const Variant& value = values[i];
        object.insert(QLatin1String(names[i]), value.kind() == Variant::Kind::Integer ? QJsonValue(value.integer())
                                               : value.kind() == Variant::Kind::Text  ? QJsonValue(value.text())
                                                                                      : QJsonValue(QJsonValue::Null));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

class ListedRowText : public StoreFixture, public testing::WithParamInterface<StoredCase> {};

// The listing writes each row from SQLCipher's bytes; whatever the row
// holds, the line is the one Qt writes from the row's values.
TEST_P(ListedRowText, IsTheLineTheToolkitWritesFromTheValues)
{
    const QByteArray value = GetParam().value;
    // Three rows put the value into every column but Id, beside plain, empty and NULL neighbours.
    // The first two Ids are the largest and smallest 64-bit integers, which must come out with all
    // their digits. For the plain case the third row is 7, 'c', 'sql01.corp.local', '',
    // 'sql01.corp.local', '', 'sql01.corp.local'.
    const QByteArray sql = "INSERT INTO Config (Id, Company_name, Server_Name, DataBase_Name, User_Name,"
                           " DataBase_Type, DefaultDb) VALUES"
                           " (9223372036854775807, "
                           + value + ", " + value + ", " + value + ", " + value + ", " + value
                           + ", 1), (-9223372036854775808, " + value + ", 'b', " + value + ", NULL, " + value
                           + ", NULL), (7, 'c', " + value + ", '', " + value + ", '', " + value + ")";
    // Run gets a C string, which ends at the first NUL. The case with a NUL spells it in hex, so
    // the statement arrives whole.
    ASSERT_TRUE(Raw().Run(sql.constData()));

    std::vector<std::string> expectedTsv, expectedJson, tsv, json;
    connection_.ForEachRow(ListedRowsQuery(), [&](const std::vector<Variant>& values) {
        expectedTsv.push_back(ToolkitTsv(values));
        expectedJson.push_back(ToolkitJson(values));
    });
    // The same query again, because the results are compared position by position and both
    // readings need the rows in one order.
    connection_.ForEachRowView(ListedRowsQuery(), [&](const RowView& row) {
        // The writers append to the string they are given; a new one for each row keeps the rows
        // apart.
        tsv.emplace_back();
        AppendTsvLine(row, tsv.back());
        json.emplace_back();
        AppendJsonObject(row, json.back());
    });
    // Without this count, two readings that both found no rows would be equal and the test would
    // pass.
    ASSERT_EQ(expectedTsv.size(), 3u);
    EXPECT_EQ(tsv, expectedTsv);
    EXPECT_EQ(json, expectedJson);
}

INSTANTIATE_TEST_SUITE_P(Listing, ListedRowText, testing::ValuesIn(kStored), CaseName());

struct BlobCase : NamedCase {
    const char* value; // an SQL expression
};

// A blob in a file whose texts are held as UTF-16, which another program
// may make, is read by the store as UTF-16 code units: halves of surrogate
// pairs too, and the noncharacters.
const BlobCase kUtf16Blobs[] = {
    {{"pair"}, "x'3DD800DE'"},
    {{"high_half_at_the_end"}, "x'61003DD8'"},
    {{"high_half_before_a_letter"}, "x'FFDB6200'"},
    {{"low_half_alone"}, "x'630000DC6400'"},
    {{"two_high_halves"}, "x'00D800D800DC'"},
    {{"noncharacters_and_controls"}, "x'FEFFFFFF000009002200'"},
    {{"persian_beside_a_half"}, "x'3406310601DC'"},
    {{"odd_length"}, "x'410042'"},
};

class ListedUtf16Blob : public testing::TestWithParam<BlobCase> {};

TEST_P(ListedUtf16Blob, IsTheLineTheToolkitWritesFromTheValues)
{
    // A database in memory lives only as long as its connection, so the inserts and all the
    // readings below go through this one object.
    test_support::OtherProgram file(QStringLiteral(":memory:"), QString(), true);
    ASSERT_TRUE(file.Run("PRAGMA encoding = 'UTF-16le'; CREATE TABLE Config (Id, Company_name, Server_Name,"
                         " DataBase_Name, User_Name, DataBase_Type, DefaultDb)"));
    const QByteArray value = GetParam().value;
    ASSERT_TRUE(
        file.Run("INSERT INTO Config VALUES (1, " + value + ", 'x', " + value + ", " + value + ", " + value + ", 0)"));

    // Each reader reads the row afresh: SQLCipher converts a value in place
    // as it is read.
    const auto read = [&](const std::function<void(const RowView&)>& reader) {
        const SqliteStatement listing = file.Prepare(ListedRowsQuery().sql);
        ASSERT_TRUE(listing);
        ASSERT_EQ(sqlite3_step(listing.get()), SQLITE_ROW);
        // The view stands on the statement's current row, and the statement ends with this call. A
        // reader must copy what it wants to keep.
        reader(RowView(listing.get()));
    };
    std::vector<Variant> values;
    std::string tsv, json;
    read([&](const RowView& row) {
        for (int column = 0; column < row.Columns(); ++column)
            values.push_back(row.Value(column));
    });
    read([&](const RowView& row) { AppendTsvLine(row, tsv); });
    read([&](const RowView& row) { AppendJsonObject(row, json); });
    // A failed ASSERT in the lambda leaves only the lambda. If the row was not read, the values
    // are still empty and the test stops here.
    ASSERT_EQ(values.size(), 7u);
    EXPECT_EQ(tsv, ToolkitTsv(values));
    EXPECT_EQ(json, ToolkitJson(values));
}

INSTANTIATE_TEST_SUITE_P(Listing, ListedUtf16Blob, testing::ValuesIn(kUtf16Blobs), CaseName());

struct Utf8Case : NamedCase {
    // Built from a C string, so no case can hold a NUL. In lead_followed_by_ascii the literal is
    // split because A is a hex digit and would otherwise join the escape before it.
    std::string bytes;
    // False for malformed bytes and also for U+FFFE and U+FFFF, which are well-formed UTF-8.
    // U+FFFD, just below them, is plain.
    bool plain;
};

const Utf8Case kUtf8[] = {
    {{"ascii_longer_than_a_word"}, "0123456789abcdefXYZ", true},
    {{"two_three_and_four_bytes"}, "\xD8\xB4\xE2\x82\xAC\xF0\x9F\x98\x80", true},
    {{"highest_character"}, "\xF4\x8F\xBF\xBF", true},
    {{"replacement_character"}, "\xEF\xBF\xBD", true},
    {{"u_fffe"}, "\xEF\xBF\xBE", false},
    {{"u_ffff"}, "\xEF\xBF\xBF", false},
    {{"stray_byte_after_a_word"}, "01234567\x80", false},
    {{"overlong_two_bytes"}, "\xC1\xBF", false},
    {{"overlong_three_bytes"}, "\xE0\x9F\xBF", false},
    {{"overlong_four_bytes"}, "\xF0\x8F\xBF\xBF", false},
    {{"surrogate"}, "\xED\xBF\xBF", false},
    {{"past_u10ffff"}, "\xF4\x90\x80\x80", false},
    {{"lead_without_its_last_byte"}, "\xE2\x82", false},
    {{"lead_followed_by_ascii"},
     "\xD8"
     "A",
     false},
    {{"f5_lead"}, "\xF5\x80\x80\x80", false},
};

class PlainUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(PlainUtf8, TellsTheTextsTheEngineAndTheToolkitReadAlike)
{
    EXPECT_EQ(IsPlainUtf8(GetParam().bytes), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Listing, PlainUtf8, testing::ValuesIn(kUtf8), CaseName());

struct TerminalCase : NamedCase {
    QString text;
    QString shown;
};

// Tab and line ends get their short escapes, other controls two hex digits, bidirectional controls
// four. The backslash is doubled so that the result stays unambiguous: a stored backslash followed
// by t shows two backslashes, a stored tab only one.
const TerminalCase kTerminal[] = {
    {{"plain_and_persian"},
     QStringLiteral("sql01 \u0634\u0631\u06A9\u062A"),
     QStringLiteral("sql01 \u0634\u0631\u06A9\u062A")},
    {{"backslash_tab_and_line_ends"}, QStringLiteral("a\\b\tc\nd\re"), QStringLiteral("a\\\\b\\tc\\nd\\re")},
    {{"ascii_controls_and_del"},
     QString(QChar(0)) + QChar(8) + QChar(27) + QChar(31) + QChar(127) + u' ',
     QStringLiteral("\\x00\\x08\\x1b\\x1f\\x7f ")},
    {{"c1_controls_and_the_first_after"},
     QString(QChar(0x80)) + QChar(0x9F) + QChar(0xA0),
     QStringLiteral("\\x80\\x9f\u00A0")},
    {{"bidirectional_controls"},
     QString(QChar(0x202A)) + QChar(0x202E) + QChar(0x2066) + QChar(0x2069),
     QStringLiteral("\\u202a\\u202e\\u2066\\u2069")},
    {{"their_neighbours"},
     QString(QChar(0x2029)) + QChar(0x202F) + QChar(0x2065) + QChar(0x206A),
     QString(QChar(0x2029)) + QChar(0x202F) + QChar(0x2065) + QChar(0x206A)},
    {{"beyond_the_basic_plane"}, QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")},
    // Not a byte order mark to be dropped: a character of the text.
    {{"a_leading_u_feff"}, QString(QChar(0xFEFF)) + u'x', QString(QChar(0xFEFF)) + u'x'},
};

class TerminalText : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalText, EscapesWhatATerminalWouldActOn)
{
    // The expected TSV lines above are built with this function, so it is checked against
    // written-out text and not against its byte counterpart.
    EXPECT_EQ(EscapedForTerminal(GetParam().text), GetParam().shown);
    std::string bytes;
    // A std::string carries its length, so the U+0000 in one of the cases reaches the function and
    // does not end the text.
    AppendEscapedForTerminal(GetParam().text.toStdString(), bytes);
    EXPECT_EQ(bytes, GetParam().shown.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Listing, TerminalText, testing::ValuesIn(kTerminal), CaseName());

// A text from the file as a message quotes it: escaped, and cut on a whole
// character or escape once the escaped text passes its length.
const TerminalCase kQuoted[] = {
    {{"short_and_escaped"}, QStringLiteral("x\nok"), QStringLiteral("x\\nok")},
    {{"at_the_length"}, QString(kLongestQuote, u'A'), QString(kLongestQuote, u'A')},
    {{"one_past_it"},
     QString(kLongestQuote + 1, u'A'),
     QString(kLongestQuote, u'A') + QStringLiteral("... (%1 characters)").arg(kLongestQuote + 1)},
    // A letter and 14 escapes of four characters are 57; the 15th would pass 60.
    {{"escapes_never_split"},
     u'A' + QString(20, QChar(27)),
     u'A' + QStringLiteral("\\x1b").repeated(14) + QStringLiteral("... (21 characters)")},
    // 59 letters and a pair of surrogates: the pair would pass 60.
    {{"pairs_never_split"},
     QString(kLongestQuote - 1, u'A') + QStringLiteral("\U0001F600") + u'B',
     QString(kLongestQuote - 1, u'A') + QStringLiteral("... (%1 characters)").arg(kLongestQuote + 2)},
};

class QuotedText : public testing::TestWithParam<TerminalCase> {};

TEST_P(QuotedText, IsEscapedAndCutToALine)
{
    // The count in the tail is that of the unescaped text in UTF-16 units. One letter and 20
    // escape characters give 21, though escaped they would take 81; 59 letters, a pair and a B
    // give 59 + 2 + 1 = 62.
    EXPECT_EQ(QuotedFromFile(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Messages, QuotedText, testing::ValuesIn(kQuoted), CaseName());

} // namespace
} // namespace quorlan
