#include "apply_input.h"

#include "json_input.h"

#include "store/terminal_text.h"
#include "platform/file_privacy.h"
#include "store/blank_trimming.h"
#include "store/password_scrambling.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>

namespace quorlan {

namespace {

const QLatin1String kIdKey("Id");
const QLatin1String kDefaultKey("DefaultDb");
// Known here only so that a rows file holding it can be refused; it is not among the keys a row
// may have.
const QLatin1String kPasswordKey("User_Password");

// Export writes a row two levels deep; far deeper is no rows file.
constexpr int kDeepestNesting = 64;
// A key is named by its first characters: an unknown key may be as long
// as the file.
constexpr size_t kKeyShownCharacters = 64;
// Longer than any key a row or the passwords can have, however its
// letters are cased.
constexpr size_t kLongestKeyCompared = 256;

// Whole numbers as JSON writes them exactly: a number written with a
// fraction or an exponent counts while a double holds it exactly.
constexpr double kLargestExactDouble = 9007199254740992.0; // 2^53

// A JSON value as the readers tell its kinds apart.
struct JsonValue {
    enum class Kind { Null, Boolean, Whole, OtherNumber, Text, Nested };
    Kind kind = Kind::Null;
    bool boolean = false;
    qint64 whole = 0;
    QString text;
};

JsonValue Whole(qint64 value)
{
    JsonValue v;
    v.kind = JsonValue::Kind::Whole;
    v.whole = value;
    return v;
}

JsonValue Number(double value)
{
    if (std::trunc(value) == value && std::fabs(value) <= kLargestExactDouble)
        return Whole(static_cast<qint64>(value));
    JsonValue v;
    v.kind = JsonValue::Kind::OtherNumber;
    return v;
}

JsonValue Unsigned(uint64_t value)
{
    if (value <= static_cast<uint64_t>(std::numeric_limits<qint64>::max()))
        return Whole(static_cast<qint64>(value));
    JsonValue v;
    v.kind = JsonValue::Kind::OtherNumber;
    return v;
}

JsonValue OfKind(JsonValue::Kind kind)
{
    JsonValue v;
    v.kind = kind;
    return v;
}

// A value as the table would hold it; nothing for a kind it never holds.
std::optional<Variant> AsStoredValue(const JsonValue& value)
{
    switch (value.kind) {
    case JsonValue::Kind::Text: return Variant(value.text);
    case JsonValue::Kind::Null: return Variant::Null();
    case JsonValue::Kind::Whole: return Variant(value.whole);
    default: return std::nullopt;
    }
}

// A key in quotes, by its first characters when it is longer.
QString KeyShown(const char* key, size_t length)
{
    size_t end = 0;
    size_t characters = 0;
    const auto continues = [&](size_t at) { return (static_cast<unsigned char>(key[at]) & 0xC0) == 0x80; };
    while (end < length && characters < kKeyShownCharacters) {
        ++end;
        while (end < length && continues(end))
            ++end;
        ++characters;
    }
    QString shown = u'"' + EscapedForTerminal(Utf8Text(key, end)) + u'"';
    if (end == length)
        return shown;
    for (size_t at = end; at < length; ++at)
        characters += continues(at) ? 0 : 1;
    return shown + QStringLiteral(" (its first %1 of %2 characters)").arg(kKeyShownCharacters).arg(characters);
}

// What tells a key given twice: its bytes as decoded ("Id" and "I\u0064"
// are one key), or for a long one its length and hash, marked by a byte
// that UTF-8 never holds.
QByteArray KeyIdentity(const char* key, size_t length)
{
    const QByteArrayView bytes(key, static_cast<qsizetype>(length));
    if (length <= kLongestKeyCompared)
        return bytes.toByteArray();
    return '\xff' + QByteArray::number(static_cast<qulonglong>(length)) + ':'
           + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Must accept the same keys as RowKeys lists: a key found only there would be demanded as missing
// and, once given, refused as unknown.
bool IsRowKey(const QString& key)
{
    if (key == kIdKey || key == kDefaultKey)
        return true;
    for (const ConfigTextField& field : kRowTextFields) {
        if (key == QLatin1String(field.name))
            return true;
    }
    return false;
}

QString Described(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString LoneSurrogate(size_t offset)
{
    return QStringLiteral("a \\u escape of half a UTF-16 surrogate pair at byte %1").arg(offset);
}

// The SAX events of a rows file, a row kept as soon as it has ended
// without a refusal. A row's refusals wait for its end: only then is its
// Id, which names it, known.
class RowsReader {
public:
    RowsReader(DeviceStream& stream, const QString& name, QStringList& refusals)
        : stream_(stream), name_(name), refusals_(refusals)
    {}

    // Without the room a vector grown as they came keeps, up to as much
    // again, while the stored rows are read beside them.
    std::vector<InputRow> TakeRows()
    {
        rows_.shrink_to_fit();
        return std::move(rows_);
    }

    // The line that says why the reading stopped, once a parse has failed.
    QString Failure(const rapidjson::ParseResult& result) const
    {
        if (notAnArray_)
            return QStringLiteral("%1 holds no array of rows, as export writes").arg(name_);
        if (!stopped_.isEmpty())
            return stopped_;
        return QStringLiteral("%1 is not valid JSON (%2)%3")
            .arg(name_, JsonFailure(result.Code(), result.Offset()), Whereabouts());
    }

    bool Null() { return Value(OfKind(JsonValue::Kind::Null)); }
    bool Bool(bool b)
    {
        JsonValue v = OfKind(JsonValue::Kind::Boolean);
        v.boolean = b;
        return Value(v);
    }
    bool Int(int i) { return Value(Whole(i)); }
    bool Uint(unsigned u) { return Value(Whole(u)); }
    bool Int64(int64_t i) { return Value(Whole(i)); }
    bool Uint64(uint64_t u) { return Value(Unsigned(u)); }
    bool Double(double d) { return Value(Number(d)); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; } // not asked for
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        if (HoldsLoneSurrogate(text, length))
            return NotJson(LoneSurrogate(stream_.Tell()));
        if (depth_ != 2)
            return Value(OfKind(JsonValue::Kind::Text));
        JsonValue v = OfKind(JsonValue::Kind::Text);
        v.text = Utf8Text(text, length);
        return Value(v);
    }
    bool StartObject() { return Open(true); }
    bool Key(const char* key, rapidjson::SizeType length, bool)
    {
        if (HoldsLoneSurrogate(key, length))
            return NotJson(LoneSurrogate(stream_.Tell()));
        if (depth_ == 2)
            RowKey(key, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        if (--depth_ == 1)
            EndRow();
        else if (depth_ == 2)
            keyShown_.clear();
        return true;
    }
    bool StartArray() { return Open(false); }
    bool EndArray(rapidjson::SizeType)
    {
        if (--depth_ == 2)
            keyShown_.clear();
        return true;
    }

private:
    // The fields a key of a row may name; the others are ignored.
    static constexpr int kNoField = -3;
    static constexpr int kIdField = -2;
    static constexpr int kDefaultField = -1;

    struct Row {
        InputRow row;
        std::optional<qint64> id;
        bool idGiven = false;
        bool idRepeated = false;
        std::array<bool, kRowTextFields.size()> textGiven{};
        bool defaultGiven = false;
        std::map<QByteArray, int> keys; // how many times each was given
        QStringList problems; // each without the row's name
        int field = kNoField; // the field of the key just read
    };

    QString Place() const { return QStringLiteral("row %1 of %2").arg(elements_).arg(name_); }

    // Where in the rows a reading stopped: the row and the key being read.
    QString Whereabouts() const
    {
        if (depth_ < 2)
            return {};
        QString where = QStringLiteral(", in row %1").arg(elements_);
        if (!keyShown_.isEmpty())
            where += QStringLiteral(" at the key ") + keyShown_;
        return where;
    }

    bool NotJson(const QString& reason)
    {
        stopped_ = QStringLiteral("%1 is not valid JSON (%2)%3").arg(name_, reason, Whereabouts());
        return false;
    }

    bool Open(bool isObject)
    {
        if (depth_ == 0) {
            notAnArray_ = isObject;
            ++depth_;
            return !isObject;
        }
        if (depth_ >= kDeepestNesting) {
            stopped_ = QStringLiteral("%1%2: values nested deeper than %3 levels; export writes a row two deep")
                           .arg(name_, Whereabouts())
                           .arg(kDeepestNesting);
            return false;
        }
        if (depth_ == 1) {
            ++elements_;
            if (isObject)
                row_ = Row();
            else
                refusals_ << Place() + QStringLiteral(": not an object with a row's keys");
        } else if (depth_ == 2) {
            FieldValue(OfKind(JsonValue::Kind::Nested));
        }
        ++depth_;
        return true;
    }

    bool Value(const JsonValue& value)
    {
        switch (depth_) {
        case 0: notAnArray_ = true; return false;
        case 1:
            ++elements_;
            refusals_ << Place() + QStringLiteral(": not an object with a row's keys");
            return true;
        case 2:
            FieldValue(value);
            keyShown_.clear();
            return true;
        default: return true;
        }
    }

    void RowKey(const char* key, size_t length)
    {
        keyShown_ = KeyShown(key, length);
        row_.field = kNoField;
        const int given = ++row_.keys[KeyIdentity(key, length)];
        const QString text = length <= kLongestKeyCompared ? Utf8Text(key, length) : QString();
        if (given > 1) {
            if (given == 2) {
                row_.problems << QStringLiteral("the key %1 is given more than once; which one counts is not guessed")
                                     .arg(keyShown_);
                row_.idRepeated = row_.idRepeated || text == kIdKey;
            }
            return;
        }
        if (text.compare(kPasswordKey, Qt::CaseInsensitive) == 0) {
            row_.problems << QStringLiteral("%1 does not belong in %2: passwords come from --passwords")
                                 .arg(EscapedForTerminal(text), name_);
        } else if (length > kLongestKeyCompared || !IsRowKey(text)) {
            row_.problems << QStringLiteral("unknown key %1").arg(keyShown_);
        } else if (text == kIdKey) {
            row_.field = kIdField;
        } else if (text == kDefaultKey) {
            row_.field = kDefaultField;
        } else {
            for (size_t f = 0; f < kRowTextFields.size(); ++f) {
                if (text == QLatin1String(kRowTextFields[f].name))
                    row_.field = static_cast<int>(f);
            }
        }
    }

    void FieldValue(const JsonValue& value)
    {
        const int field = row_.field;
        row_.field = kNoField;
        if (field == kIdField) {
            row_.idGiven = true;
            if (value.kind == JsonValue::Kind::Whole)
                row_.id = value.whole;
        } else if (field == kDefaultField) {
            row_.defaultGiven = true;
            // Judged by the flag's one rule when the row is planned.
            // true and false as the window's check box writes them.
            row_.row.DefaultDb =
                value.kind == JsonValue::Kind::Boolean ? Variant(value.boolean ? 1 : 0) : AsStoredValue(value);
        } else if (field >= 0) {
            row_.textGiven[static_cast<size_t>(field)] = true;
            row_.row.Texts[static_cast<size_t>(field)] = AsStoredValue(value);
        }
    }

    void EndRow()
    {
        Row& row = row_;
        // A missing key could mean "leave it" or "empty it": neither is guessed.
        const auto missing = [&](const QString& key) {
            row.problems << QStringLiteral("the key %1 is missing (export writes every key)").arg(key);
        };
        if (!row.idGiven)
            missing(kIdKey);
        for (size_t f = 0; f < kRowTextFields.size(); ++f) {
            if (!row.textGiven[f])
                missing(QLatin1String(kRowTextFields[f].name));
        }
        if (!row.defaultGiven)
            missing(kDefaultKey);
        if (row.idGiven && !row.id)
            row.problems << QStringLiteral("Id is not a whole number");
        if (row.id) {
            row.row.Id = *row.id;
            const auto [earlier, isFirst] = places_.try_emplace(*row.id, elements_);
            if (!isFirst)
                row.problems << QStringLiteral("listed twice, in rows %1 and %2 of %3")
                                    .arg(earlier->second)
                                    .arg(elements_)
                                    .arg(name_);
        }
        // Once its Id is known a row is named by it, as the output names it;
        // of an Id given twice, neither counts.
        const QString where = row.id && !row.idRepeated ? QStringLiteral("Id %1").arg(*row.id) : Place();
        for (const QString& problem : row.problems)
            refusals_ << where + QStringLiteral(": ") + problem;
        if (row.problems.isEmpty())
            rows_.push_back(std::move(row.row));
        row_ = Row();
    }

    DeviceStream& stream_;
    const QString& name_;
    QStringList& refusals_;
    std::vector<InputRow> rows_;
    std::map<qint64, qsizetype> places_; // each Id's row, counted from 1
    Row row_;
    int depth_ = 0; // the arrays and objects open
    qsizetype elements_ = 0; // the rows begun
    QString keyShown_; // the key whose value is being read
    bool notAnArray_ = false;
    QString stopped_;
};

// The SAX events of a passwords file: an object from Id to password.
class PasswordsReader {
public:
    PasswordsReader(DeviceStream& stream, const QString& name, QStringList& refusals)
        : stream_(stream), name_(name), refusals_(refusals)
    {}

    std::map<qint64, QString> TakePasswords() { return std::move(passwords_); }

    QString Failure(const rapidjson::ParseResult& result) const
    {
        if (notAnObject_)
            return QStringLiteral("%1 holds no object from Id to password, like {\"10\": \"...\"}").arg(name_);
        if (!stopped_.isEmpty())
            return stopped_;
        return QStringLiteral("%1 is not valid JSON (%2)").arg(name_, JsonFailure(result.Code(), result.Offset()));
    }

    bool Null() { return Value(nullptr); }
    bool Bool(bool) { return Value(nullptr); }
    bool Int(int) { return Value(nullptr); }
    bool Uint(unsigned) { return Value(nullptr); }
    bool Int64(int64_t) { return Value(nullptr); }
    bool Uint64(uint64_t) { return Value(nullptr); }
    bool Double(double) { return Value(nullptr); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; } // not asked for
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        if (HoldsLoneSurrogate(text, length)) {
            stopped_ = QStringLiteral("%1 is not valid JSON (%2)").arg(name_, LoneSurrogate(stream_.Tell()));
            return false;
        }
        if (depth_ != 1)
            return Value(nullptr);
        // Far longer than the box takes, whatever its characters: not made a text at all.
        if (length > 4 * static_cast<size_t>(kUserPasswordField.longestInput)) {
            if (Refusable())
                refusals_ << Where()
                                 + QStringLiteral(" is longer than the window's box takes (at most %1 characters)")
                                       .arg(kUserPasswordField.longestInput);
            id_.reset();
            return true;
        }
        const QString password = Utf8Text(text, length);
        return Value(&password);
    }
    bool StartObject() { return Open(true); }
    bool Key(const char* key, rapidjson::SizeType length, bool)
    {
        if (HoldsLoneSurrogate(key, length)) {
            stopped_ = QStringLiteral("%1 is not valid JSON (%2)").arg(name_, LoneSurrogate(stream_.Tell()));
            return false;
        }
        if (depth_ != 1)
            return true;
        id_.reset();
        repeated_ = false;
        bool ok = false;
        const QString text = length <= kLongestKeyCompared ? Utf8Text(key, length) : QString();
        const qint64 id = text.toLongLong(&ok);
        // The key itself is not repeated: it might be a password put in the wrong place.
        if (!ok || QString::number(id) != text) {
            refusals_ << QStringLiteral("%1: a key is not a row's Id (the keys are Ids, like \"10\")").arg(name_);
            return true;
        }
        id_ = id;
        if (!seen_.insert(id).second) {
            repeated_ = true;
            passwords_.erase(id);
            if (repeatedIds_.insert(id).second)
                refusals_ << Where() + QStringLiteral(" is given more than once; which one counts is not guessed");
        }
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        --depth_;
        return true;
    }
    bool StartArray() { return Open(false); }
    bool EndArray(rapidjson::SizeType)
    {
        --depth_;
        return true;
    }

private:
    QString Where() const { return QStringLiteral("Id %1: User_Password (from %2)").arg(*id_).arg(name_); }
    bool Refusable() const { return id_ && !repeated_; }

    bool Open(bool isObject)
    {
        if (depth_ == 0) {
            notAnObject_ = !isObject;
            ++depth_;
            return isObject;
        }
        if (depth_ >= kDeepestNesting) {
            stopped_ = QStringLiteral("%1: values nested deeper than %2 levels").arg(name_).arg(kDeepestNesting);
            return false;
        }
        if (depth_ == 1)
            Value(nullptr);
        ++depth_;
        return true;
    }

    // A value of an entry; null for one that is not a text.
    bool Value(const QString* password)
    {
        if (depth_ == 0) {
            notAnObject_ = true;
            return false;
        }
        if (depth_ != 1 || !Refusable()) {
            if (depth_ == 1)
                id_.reset();
            return true;
        }
        const QString where = Where();
        const qint64 id = *id_;
        id_.reset();
        if (!password) {
            refusals_ << where + QStringLiteral(" is not a text");
            return true;
        }
        // A save in the window stores what its box holds, blanks trimmed:
        // a password with a blank at an end would not survive the window's
        // next save of the row, so it is refused rather than changed.
        if (TrimBlanks(*password) != *password)
            refusals_ << where
                             + QStringLiteral(" begins or ends with a blank, which a save in the window would remove");
        else if (password->size() > kUserPasswordField.longestInput)
            refusals_ << where
                             + QStringLiteral(" is longer than the window's box takes (at most %1 characters)")
                                   .arg(kUserPasswordField.longestInput);
        else if (!IsStorablePassword(*password))
            refusals_ << where
                             + QStringLiteral(" holds a character outside the code page, which would be stored as '?'");
        else
            passwords_.emplace(id, *password);
        return true;
    }

    DeviceStream& stream_;
    const QString& name_;
    QStringList& refusals_;
    std::map<qint64, QString> passwords_;
    std::set<qint64> seen_;
    std::set<qint64> repeatedIds_;
    std::optional<qint64> id_; // the entry whose value comes next
    bool repeated_ = false;
    int depth_ = 0;
    bool notAnObject_ = false;
    QString stopped_;
};

// Reads the whole stream through reader; false, with the refusal said,
// when it stopped before the end.
template <typename Reader>
bool ReadThrough(DeviceStream& stream, Reader& reader, const QString& name, QStringList& refusals)
{
    JsonReader json;
    const rapidjson::ParseResult result = json.Parse<kJsonParseFlags>(stream, reader);
    if (!stream.ReadError().isEmpty()) {
        refusals << QStringLiteral("cannot read %1: %2").arg(name, stream.ReadError());
        return false;
    }
    // The reader takes a NUL byte for the end of the text.
    const bool atNul = !stream.AtEnd() && stream.Peek() == '\0';
    if (result.IsError() && !(atNul && result.Offset() == stream.Tell())) {
        refusals << reader.Failure(result);
        return false;
    }
    if (atNul || !stream.AtEnd()) {
        refusals << QStringLiteral("%1 is not valid JSON (a NUL byte at byte %2)").arg(name).arg(stream.Tell());
        return false;
    }
    return true;
}

std::map<qint64, QString> ReadPasswordsFrom(DeviceStream& stream, const QString& name, QStringList& refusals)
{
    PasswordsReader reader(stream, name, refusals);
    if (!ReadThrough(stream, reader, name, refusals))
        return {};
    return reader.TakePasswords();
}

} // namespace

std::vector<InputRow> ReadInputRows(QIODevice& device, const QString& name, QStringList& refusals)
{
    DeviceStream stream(device);
    RowsReader reader(stream, name, refusals);
    if (!ReadThrough(stream, reader, name, refusals))
        return {};
    return reader.TakeRows();
}

std::vector<InputRow> ReadInputRows(const QString& path, QStringList& refusals)
{
    const QString name = Described(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refusals << QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
        return {};
    }
    return ReadInputRows(file, name, refusals);
}

std::map<qint64, QString> ReadPasswords(QIODevice& device, const QString& name, QStringList& refusals)
{
    DeviceStream stream(device);
    return ReadPasswordsFrom(stream, name, refusals);
}

std::map<qint64, QString> ReadPasswords(const QString& path, QStringList& refusals)
{
    const bool standardInput = path == u"-";
    const QString name = standardInput ? QStringLiteral("standard input") : Described(path);
    QFile file(path);
    if (!(standardInput ? file.open(fileno(stdin), QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly))) {
        refusals << QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
        return {};
    }
    DeviceStream stream(file);
    // Standard input left empty, or /dev/null, which everyone may read.
    if (standardInput && stream.AtEnd() && stream.ReadError().isEmpty()) {
        refusals << QStringLiteral("no passwords came on standard input (it was empty); give the JSON object from Id "
                                   "to password there, like {\"10\": \"...\"}");
        return {};
    }
    if (OthersMayRead(file.handle())) {
        refusals << (standardInput
                         ? QStringLiteral("the passwords on standard input come from a file that its group or "
                                          "others can read; make it its owner's alone (chmod 600)")
                         : QStringLiteral("%1 can be read by its group or others; make it its owner's alone "
                                          "(chmod 600 %1)")
                               .arg(name));
        return {};
    }
    return ReadPasswordsFrom(stream, name, refusals);
}

} // namespace quorlan
