#include "apply_input.h"

#include "store/terminal_text.h"
#include "platform/file_privacy.h"
#include "store/blank_trimming.h"
#include "store/page_key.h"
#include "store/password_scrambling.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QByteArrayList>
#include <QScopeGuard>

#include <algorithm>
#include <cstdio>

namespace quorlan {

namespace {

const QLatin1String kIdKey("Id");
const QLatin1String kDefaultKey("DefaultDb");
const QLatin1String kPasswordKey("User_Password");

// A JSON number that is a whole number of 64 bits; toInteger gives its
// default back for any other value, so two defaults tell them apart.
std::optional<qint64> WholeNumber(const QJsonValue& value)
{
    const qint64 one = value.toInteger(0);
    if (!value.isDouble() || one != value.toInteger(1))
        return std::nullopt;
    return one;
}

// A value as the table would hold it; nothing for a kind it never holds.
std::optional<Variant> AsStoredValue(const QJsonValue& value)
{
    if (value.isString())
        return Variant(value.toString());
    if (value.isNull())
        return Variant::Null();
    if (const auto number = WholeNumber(value))
        return Variant(*number);
    return std::nullopt;
}

QString Described(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

std::optional<QJsonDocument> ParsedJson(const QByteArray& bytes, const QString& name, QStringList& refusals)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        refusals << QStringLiteral("%1 is not valid JSON (%2 at byte %3)").arg(name, error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    return document;
}

// Reads the whole of a file or stream into bytes, at most limit of them;
// a longer one is refused as soon as its reading passes the limit.
bool ReadAtMost(QFile& file, qint64 limit, const QString& name, QByteArray& bytes, QStringList& refusals)
{
    const auto tooLong = [&] {
        refusals << QStringLiteral("%1 is longer than %2 bytes, which 1000000 rows at the boxes' limits fit in; "
                                   "nothing more was read")
                        .arg(name)
                        .arg(limit);
        return false;
    };
    if (!file.isSequential()) {
        if (file.size() > limit)
            return tooLong();
        bytes.reserve(file.size());
    }
    constexpr qint64 kChunk = 1 << 20;
    for (;;) {
        const qsizetype before = bytes.size();
        bytes.resize(before + std::min(kChunk, limit + 1 - before));
        const qint64 got = file.read(bytes.data() + before, bytes.size() - before);
        bytes.resize(before + std::max<qint64>(got, 0));
        if (got < 0) {
            refusals << QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
            return false;
        }
        if (got == 0)
            return true;
        if (bytes.size() > limit)
            return tooLong();
    }
}

// The keys that an object names more than once, of which QJsonDocument
// keeps one value and drops the others: in the top-level object (element
// -1) and in each object that is an element of the top-level array (its
// index). Keys are compared as decoded: "Id" and "I\u0064" are one key.
// The text is valid JSON already.
struct RepeatedKey {
    qsizetype element;
    QString key;
};

std::vector<RepeatedKey> RepeatedKeys(const QByteArray& json)
{
    struct Level {
        bool isObject = false;
        bool keyNext = false;
        bool watched = false;
        // The object's keys as UTF-8 bytes, sorted at its end: no hashing
        // and, with the levels kept, no allocation for each row.
        std::vector<QByteArrayView> keys;
    };
    std::vector<Level> levels;
    size_t depth = 0;   // the levels in use; the others keep their storage
    QByteArrayList decoded;   // escaped keys, which the views point into
    std::vector<RepeatedKey> repeated;
    qsizetype element = 0;
    const auto open = [&](bool isObject) {
        if (depth == levels.size())
            levels.emplace_back();
        Level& level = levels[depth];
        level.isObject = isObject;
        level.keyNext = isObject;
        level.watched = isObject && (depth == 0 || (depth == 1 && !levels.front().isObject));
        level.keys.clear();
        ++depth;
    };
    const auto close = [&] {
        if (depth == 0)
            return;
        Level& level = levels[--depth];
        if (!level.watched)
            return;
        std::sort(level.keys.begin(), level.keys.end());
        for (auto key = level.keys.begin(); key != level.keys.end();) {
            const auto next = std::find_if(key, level.keys.end(), [&](QByteArrayView other) { return other != *key; });
            if (next - key > 1)
                repeated.push_back({depth == 0 ? qsizetype{-1} : element, QString::fromUtf8(*key)});
            key = next;
        }
    };
    const char* p = json.constData();
    const char* const end = p + json.size();
    while (p < end) {
        switch (*p) {
        case '"': {
            const char* const start = ++p;
            bool escaped = false;
            while (p < end && *p != '"') {
                if (*p == '\\') {
                    escaped = true;
                    ++p;
                }
                ++p;
            }
            if (depth > 0 && levels[depth - 1].isObject && levels[depth - 1].keyNext) {
                Level& level = levels[depth - 1];
                level.keyNext = false;
                if (level.watched) {
                    QByteArrayView key(start, p - start);
                    if (escaped) {
                        const QByteArray quoted = "[\"" + key.toByteArray() + "\"]";
                        decoded << QJsonDocument::fromJson(quoted).array().at(0).toString().toUtf8();
                        key = decoded.back();
                    }
                    level.keys.push_back(key);
                }
            }
            break;
        }
        case '{': open(true); break;
        case '[': open(false); break;
        case '}':
        case ']': close(); break;
        case ',':
            if (depth > 0 && levels[depth - 1].isObject)
                levels[depth - 1].keyNext = true;
            else if (depth == 1)
                ++element;
            break;
        default: break;
        }
        ++p;
    }
    return repeated;
}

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

// Every key export writes, in its order.
QStringList RowKeys()
{
    QStringList keys{kIdKey};
    for (const ConfigTextField& field : kRowTextFields)
        keys << QLatin1String(field.name);
    keys << kDefaultKey;
    return keys;
}

} // namespace

std::vector<InputRow> ReadInputRows(const QString& path, QStringList& refusals)
{
    const QString name = Described(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refusals << QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
        return {};
    }
    QByteArray bytes;
    if (!ReadAtMost(file, kLongestRowsFile, name, bytes, refusals))
        return {};
    const auto document = ParsedJson(bytes, name, refusals);
    if (!document)
        return {};
    std::map<qsizetype, QStringList> repeated;
    for (const RepeatedKey& found : RepeatedKeys(bytes))
        repeated[found.element] << found.key;
    bytes = QByteArray();
    if (!document->isArray()) {
        refusals << QStringLiteral("%1 holds no array of rows, as export writes").arg(name);
        return {};
    }

    const QJsonArray array = document->array();
    std::vector<InputRow> rows;
    rows.reserve(static_cast<size_t>(array.size()));
    std::map<qint64, qsizetype> places;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString place = QStringLiteral("row %1 of %2").arg(i + 1).arg(name);
        if (!array[i].isObject()) {
            refusals << place + QStringLiteral(": not an object with a row's keys");
            continue;
        }
        const QJsonObject object = array[i].toObject();
        InputRow row;
        const auto id = WholeNumber(object.value(kIdKey));
        if (id)
            row.Id = *id;
        // Once its Id is known a row is named by it, as the output names it.
        const auto twice = repeated.find(i);
        const QStringList repeatedKeys = twice == repeated.end() ? QStringList() : twice->second;
        // Of an Id given twice QJsonDocument kept one: the row is named by its place.
        const QString where = id && !repeatedKeys.contains(kIdKey) ? QStringLiteral("Id %1").arg(row.Id) : place;
        const qsizetype before = refusals.size();
        const auto refuse = [&](const QString& what) { refusals << where + QStringLiteral(": ") + what; };

        for (const QString& key : repeatedKeys)
            refuse(QStringLiteral("the key \"%1\" is given more than once; which one counts is not guessed")
                       .arg(EscapedForTerminal(key)));

        for (auto key = object.begin(); key != object.end(); ++key) {
            if (key.key().compare(kPasswordKey, Qt::CaseInsensitive) == 0)
                refuse(QStringLiteral("%1 does not belong in %2: passwords come from --passwords")
                           .arg(EscapedForTerminal(key.key()), name));
            else if (!IsRowKey(key.key()))
                refuse(QStringLiteral("unknown key \"%1\"").arg(EscapedForTerminal(key.key())));
        }
        // A missing key could mean "leave it" or "empty it": neither is guessed.
        for (const QString& key : RowKeys()) {
            if (!object.contains(key))
                refuse(QStringLiteral("the key %1 is missing (export writes every key)").arg(key));
        }
        if (object.contains(kIdKey) && !id)
            refuse(QStringLiteral("Id is not a whole number"));
        if (id) {
            const auto [earlier, isFirst] = places.try_emplace(row.Id, i);
            if (!isFirst)
                refuse(QStringLiteral("listed twice, in rows %1 and %2 of %3").arg(earlier->second + 1).arg(i + 1).arg(name));
        }

        for (size_t f = 0; f < kRowTextFields.size(); ++f)
            row.Texts[f] = AsStoredValue(object.value(QLatin1String(kRowTextFields[f].name)));
        const QJsonValue flag = object.value(kDefaultKey);
        row.DefaultDb = flag.isBool() ? Variant::Boolean(flag.toBool()) : AsStoredValue(flag);
        if (refusals.size() == before)
            rows.push_back(std::move(row));
    }
    return rows;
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
    QByteArray bytes;
    const auto forget = qScopeGuard([&bytes] { Forget(bytes); });
    if (!ReadAtMost(file, kLongestPasswordsFile, name, bytes, refusals))
        return {};
    // Standard input left empty, or /dev/null, which everyone may read.
    if (standardInput && bytes.isEmpty()) {
        refusals << QStringLiteral("no passwords came on standard input (it was empty); give the JSON object from Id "
                                   "to password there, like {\"10\": \"...\"}");
        return {};
    }
    if (OthersMayRead(file.handle())) {
        refusals << (standardInput ? QStringLiteral("the passwords on standard input come from a file that its group or "
                                                    "others can read; make it its owner's alone (chmod 600)")
                                   : QStringLiteral("%1 can be read by its group or others; make it its owner's alone "
                                                    "(chmod 600 %1)")
                                         .arg(name));
        return {};
    }
    const auto document = ParsedJson(bytes, name, refusals);
    if (!document)
        return {};
    const std::vector<RepeatedKey> repeated = RepeatedKeys(bytes);
    if (!document->isObject()) {
        refusals << QStringLiteral("%1 holds no object from Id to password, like {\"10\": \"...\"}").arg(name);
        return {};
    }

    std::map<qint64, QString> passwords;
    const QJsonObject object = document->object();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        bool ok = false;
        const qint64 id = entry.key().toLongLong(&ok);
        // The key itself is not repeated: it might be a password put in the wrong place.
        if (!ok || QString::number(id) != entry.key()) {
            refusals << QStringLiteral("%1: a key is not a row's Id (the keys are Ids, like \"10\")").arg(name);
            continue;
        }
        const QString where = QStringLiteral("Id %1: User_Password (from %2)").arg(id).arg(name);
        const bool givenTwice = std::any_of(repeated.begin(), repeated.end(),
                                            [&](const RepeatedKey& found) { return found.key == entry.key(); });
        if (givenTwice) {
            refusals << where + QStringLiteral(" is given more than once; which one counts is not guessed");
            continue;
        }
        if (!entry.value().isString()) {
            refusals << where + QStringLiteral(" is not a text");
            continue;
        }
        const QString password = entry.value().toString();
        // A save in the window stores what its box holds, blanks trimmed:
        // a password with a blank at an end would not survive the window's
        // next save of the row, so it is refused rather than changed.
        if (TrimBlanks(password) != password)
            refusals << where + QStringLiteral(" begins or ends with a blank, which a save in the window would remove");
        else if (password.size() > kUserPasswordField.longestInput)
            refusals << where + QStringLiteral(" is longer than the window's box takes (at most %1 characters)")
                                    .arg(kUserPasswordField.longestInput);
        else if (!IsStorablePassword(password))
            refusals << where + QStringLiteral(" holds a character outside the code page, which would be stored as '?'");
        else
            passwords.emplace(id, password);
    }
    return passwords;
}

} // namespace quorlan
