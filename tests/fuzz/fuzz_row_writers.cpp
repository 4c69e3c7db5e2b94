// list's and export's row writers on a row of any values another program
// may have stored (any SQLite type in any column): the TSV line keeps its
// columns and holds no raw control character; the JSON object holds none
// either and reads back through RapidJSON as the values every reader of
// the store gets.
#include "command_line/listed_rows.h"
#include "settings_db/json_input.h"
#include "command_line/plain_utf8.h"
#include "store/row_view.h"
#include "store/statements.h"
#include "store/variant.h"

#include <rapidjson/stream.h>

#include <QString>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kColumns = 7;

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// The input, a column at a time: a kind byte, then its value.
class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    uint8_t Byte() { return p_ == end_ ? 0 : *p_++; }
    std::string Bytes()
    {
        const size_t length = std::min<size_t>(Byte(), static_cast<size_t>(end_ - p_));
        std::string bytes(reinterpret_cast<const char*>(p_), length);
        p_ += length;
        return bytes;
    }
    uint64_t Word()
    {
        uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word = (word << 8) | Byte();
        return word;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

void Bind(sqlite3_stmt* insert, int index, Input& input)
{
    switch (input.Byte() % 6) {
    case 0: sqlite3_bind_null(insert, index); break;
    case 1: sqlite3_bind_int64(insert, index, static_cast<sqlite3_int64>(input.Word())); break;
    case 2: {
        const uint64_t bits = input.Word();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        sqlite3_bind_double(insert, index, value);
        break;
    }
    case 3: {
        const std::string bytes = input.Bytes();
        sqlite3_bind_text(insert, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case 4: {
        // UTF-16 as a Windows program stores it, surrogates halved or not.
        const std::string bytes = input.Bytes();
        sqlite3_bind_text16(insert, index, bytes.data(), static_cast<int>(bytes.size() & ~size_t{1}), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const std::string bytes = input.Bytes();
        sqlite3_bind_blob(insert, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    }
}

// A value read back: null, a whole number or a text's UTF-8.
struct ReadValue {
    enum class Kind { Null, Whole, Text } kind = Kind::Null;
    int64_t whole = 0;
    std::string text;
};

struct ObjectReader : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ObjectReader> {
    std::map<std::string, ReadValue> values;
    std::string key;
    int depth = 0;
    bool Put(ReadValue value)
    {
        if (depth != 1 || values.count(key))
            return false;
        values[key] = std::move(value);
        return true;
    }
    bool Null() { return Put({}); }
    bool Int(int i) { return Put({ReadValue::Kind::Whole, i, {}}); }
    bool Uint(unsigned u) { return Put({ReadValue::Kind::Whole, u, {}}); }
    bool Int64(int64_t i) { return Put({ReadValue::Kind::Whole, i, {}}); }
    bool Uint64(uint64_t u) { return u <= INT64_MAX && Put({ReadValue::Kind::Whole, static_cast<int64_t>(u), {}}); }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return Put({ReadValue::Kind::Text, 0, std::string(text, length)});
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        key.assign(text, length);
        return true;
    }
    bool StartObject() { return ++depth == 1; }
    bool EndObject(rapidjson::SizeType) { return --depth == 0; }
    bool Default() { return false; }
};

constexpr std::array<const char*, kColumns> kNames = {"Id",        "Company_name",  "Server_Name", "DataBase_Name",
                                                      "User_Name", "DataBase_Type", "DefaultDb"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quorlan;
    // A table in UTF-16, as a settings file holds its texts, and one in
    // UTF-8, as a foreign program may have made it.
    static const std::array<sqlite3*, 2> dbs = [] {
        std::array<sqlite3*, 2> opened{};
        for (size_t utf16 = 0; utf16 < opened.size(); ++utf16) {
            sqlite3_open(":memory:", &opened[utf16]);
            if (utf16)
                sqlite3_exec(opened[utf16], "PRAGMA encoding = 'UTF-16le'", nullptr, nullptr, nullptr);
            sqlite3_exec(opened[utf16],
                         "CREATE TABLE Config (Id, Company_name, Server_Name, DataBase_Name, DataBase_Type, User_Name,"
                         " User_Password, DefaultDb)",
                         nullptr, nullptr, nullptr);
        }
        return opened;
    }();
    Input input(data, size);
    sqlite3* const db = dbs[input.Byte() & 1];
    sqlite3_exec(db, "DELETE FROM Config", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Config (Id, Company_name, Server_Name, DataBase_Name, User_Name, DataBase_Type,"
                       " DefaultDb) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                       -1, &insert, nullptr);
    for (int column = 1; column <= kColumns; ++column)
        Bind(insert, column, input);
    Check(sqlite3_step(insert) == SQLITE_DONE);
    sqlite3_finalize(insert);

    std::string tsv;
    std::string json;
    // What every reader of the store gets, from a query of its own: the
    // writers' reading of a text as UTF-8 is not disturbed.
    std::array<std::optional<QString>, kColumns> texts; // nothing for null and a whole number
    std::array<int64_t, kColumns> wholes{};
    std::array<int, kColumns> kinds{};
    for (int pass = 0; pass < 2; ++pass) {
        sqlite3_stmt* query = nullptr;
        Check(sqlite3_prepare_v2(db, ListedRowsQuery().sql, -1, &query, nullptr) == SQLITE_OK);
        Check(sqlite3_step(query) == SQLITE_ROW);
        const RowView row(query);
        Check(row.Columns() == kColumns);
        if (pass == 0) {
            AppendTsvLine(row, tsv);
            AppendJsonObject(row, json);
        } else {
            for (int column = 0; column < kColumns; ++column) {
                kinds[column] = sqlite3_column_type(query, column);
                if (kinds[column] == SQLITE_INTEGER)
                    wholes[column] = sqlite3_column_int64(query, column);
                else if (kinds[column] != SQLITE_NULL)
                    texts[column] = row.Value(column).text();
            }
        }
        sqlite3_finalize(query);
    }

    // A line of seven columns, nothing a terminal acts on.
    Check(!tsv.empty() && tsv.back() == '\n');
    int tabs = 0;
    for (size_t i = 0; i + 1 < tsv.size(); ++i) {
        const auto byte = static_cast<unsigned char>(tsv[i]);
        tabs += byte == '\t';
        Check(byte == '\t' || (byte >= 0x20 && byte != 0x7F));
    }
    Check(tabs == kColumns - 1);

    for (const char c : json)
        Check(static_cast<unsigned char>(c) >= 0x20);
    // Qt's writer escapes a lone surrogate, which no reader takes back.
    bool readable = true;
    for (const auto& text : texts)
        readable = readable && (!text || QStringView(*text).isValidUtf16());
    rapidjson::StringStream stream(json.c_str());
    ObjectReader reader;
    JsonReader parser;
    const bool parsed = !parser.Parse<rapidjson::kParseValidateEncodingFlag>(stream, reader).IsError();
    if (!readable)
        return 0;
    Check(parsed);
    Check(reader.values.size() == kColumns);
    for (int column = 0; column < kColumns; ++column) {
        const auto found = reader.values.find(kNames[column]);
        Check(found != reader.values.end());
        const ReadValue& value = found->second;
        if (kinds[column] == SQLITE_NULL)
            Check(value.kind == ReadValue::Kind::Null);
        else if (kinds[column] == SQLITE_INTEGER)
            Check(value.kind == ReadValue::Kind::Whole && value.whole == wholes[column]);
        else
            Check(value.kind == ReadValue::Kind::Text && value.text == texts[column]->toUtf8().toStdString());
    }
    return 0;
}
