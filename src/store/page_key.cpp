#include "store/page_key.h"

#include <QFile>
#include <QString>

#include <nettle/pbkdf2.h>
#include <openssl/crypto.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace quorlan {

namespace {

// SQLCipher 3's fixed way from a password to a page key.
constexpr int kEngineRounds = 64000;
constexpr int kEngineKeyBytes = 32;
constexpr int kSaltBytes = 16;

bool IsSqlcipher3(sqlite3* db)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &raw, nullptr) != SQLITE_OK)
        return false;
    bool three = false;
    if (sqlite3_step(raw) == SQLITE_ROW) {
        const auto* version = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        three = version && std::strncmp(version, "3.", 2) == 0;
    }
    sqlite3_finalize(raw);
    return three;
}

} // namespace

QByteArray Pbkdf2HmacSha1(QByteArrayView password, QByteArrayView salt, int rounds, int length)
{
    QByteArray key(length, '\0');
    pbkdf2_hmac_sha1(static_cast<size_t>(password.size()), reinterpret_cast<const uint8_t*>(password.data()),
                     static_cast<unsigned>(rounds), static_cast<size_t>(salt.size()),
                     reinterpret_cast<const uint8_t*>(salt.data()), static_cast<size_t>(length),
                     reinterpret_cast<uint8_t*>(key.data()));
    return key;
}

QByteArray RawKeyFor(sqlite3* db, const QString& filePath, QByteArrayView password)
{
    if (password.isEmpty() || !IsSqlcipher3(db))
        return {};
    // SQLCipher keeps its salt in the file's first bytes.
    const QByteArray salt = FileHeader(filePath);
    if (salt.size() != kSaltBytes || salt == QByteArray("SQLite format 3", kSaltBytes))
        return {};
    QByteArray key = Pbkdf2HmacSha1(password, salt, kEngineRounds, kEngineKeyBytes);
    QByteArray hex = key.toHex();
    Forget(key);
    QByteArray text;
    text.reserve(hex.size() + 3);
    text.append("x'").append(hex).append('\'');
    Forget(hex);
    return text;
}

QByteArray FileHeader(const QString& filePath)
{
    std::FILE* file = std::fopen(QFile::encodeName(filePath).constData(), "rb");
    if (!file)
        return {};
    QByteArray header(kSaltBytes, '\0');
    const std::size_t read = std::fread(header.data(), 1, static_cast<std::size_t>(header.size()), file);
    std::fclose(file);
    header.truncate(static_cast<qsizetype>(read));
    return header;
}

void Forget(QByteArray& secret)
{
    if (!secret.isEmpty())
        OPENSSL_cleanse(secret.data(), static_cast<std::size_t>(secret.size()));
    secret.clear();
}

} // namespace quorlan
