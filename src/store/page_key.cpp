#include "store/page_key.h"

#include <QFile>
#include <QString>

#include <nettle/hmac.h>
#include <nettle/pbkdf2.h>
#include <openssl/crypto.h>

#include <sqlite3.h>

#include <array>
#include <cstring>

namespace quorlan {

namespace {

// SQLCipher 3's fixed way from a password to a page key.
constexpr int kEngineRounds = 64000;
constexpr int kEngineKeyBytes = 32;
constexpr int kSaltBytes = 16;
// SQLCipher 3's pages: 1024 bytes, of which the last 48 are kept for the
// page's initialisation vector (16 bytes) and its HMAC-SHA1 (20 bytes).
// The HMAC's key is made from the page key and the salt with each byte
// XOR 0x3a, in 2 rounds; it covers the encrypted page and its vector,
// then the page's number in 4 bytes, least significant first.
constexpr qint64 kPageBytes = 1024;
constexpr qint64 kReservedBytes = 48;
constexpr qint64 kVectorBytes = 16;
constexpr char kMacSaltMask = 0x3a;
constexpr int kMacKeyRounds = 2;

bool IsSqlcipher3(sqlite3* db)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &raw, nullptr) != SQLITE_OK)
        return false;
    bool three = false;
    if (sqlite3_step(raw) == SQLITE_ROW) {
        const auto* version = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        // The dot belongs to the test: "3.4" matches, "30.1" does not. The text belongs to the
        // statement, so it is compared before the finalize.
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
    // The literal has 15 characters; its closing zero byte is the 16th of a plain SQLite header.
    if (salt.size() != kSaltBytes || salt == QByteArray("SQLite format 3", kSaltBytes))
        return {};
    QByteArray key = Pbkdf2HmacSha1(password, salt, kEngineRounds, kEngineKeyBytes);
    QByteArray hex = key.toHex();
    Forget(key);
    QByteArray text;
    // 64 hex digits and 3 characters around them: with all 67 reserved, no append moves the text
    // and leaves a stray copy of the key.
    text.reserve(hex.size() + 3);
    text.append("x'").append(hex).append('\'');
    Forget(hex);
    return text;
}

PageTest SecondPageWith(const QString& filePath, QByteArrayView rawKey)
{
    // x'...': 32 bytes of key in hexadecimal.
    if (rawKey.size() != 2 * kEngineKeyBytes + 3)
        return PageTest::CannotTell;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return PageTest::CannotTell;
    QByteArray salt = file.read(kSaltBytes);
    if (salt.size() != kSaltBytes || !file.seek(kPageBytes))
        return PageTest::CannotTell;
    const QByteArray page = file.read(kPageBytes);
    if (page.size() != kPageBytes)
        return PageTest::CannotTell;

    QByteArray key = QByteArray::fromHex(rawKey.sliced(2, 2 * kEngineKeyBytes).toByteArray());
    for (char& byte : salt)
        byte ^= kMacSaltMask;
    QByteArray macKey = Pbkdf2HmacSha1(key, salt, kMacKeyRounds, kEngineKeyBytes);
    Forget(key);
    hmac_sha1_ctx mac;
    hmac_sha1_set_key(&mac, static_cast<size_t>(macKey.size()), reinterpret_cast<const uint8_t*>(macKey.constData()));
    Forget(macKey);
    const qint64 covered = kPageBytes - kReservedBytes + kVectorBytes;
    hmac_sha1_update(&mac, static_cast<size_t>(covered), reinterpret_cast<const uint8_t*>(page.constData()));
    constexpr std::array<uint8_t, 4> kSecondPage = {2, 0, 0, 0};
    hmac_sha1_update(&mac, kSecondPage.size(), kSecondPage.data());
    std::array<uint8_t, SHA1_DIGEST_SIZE> digest{};
    hmac_sha1_digest(&mac, digest.size(), digest.data());
    OPENSSL_cleanse(&mac, sizeof mac);
    return std::memcmp(digest.data(), page.constData() + covered, digest.size()) == 0 ? PageTest::Decrypts
                                                                                      : PageTest::DoesNotDecrypt;
}

QByteArray FileHeader(const QString& filePath)
{
    // Through Qt, which takes the name in UTF-16 on Windows.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kSaltBytes);
}

void Forget(QByteArray& secret)
{
    if (!secret.isEmpty())
        OPENSSL_cleanse(secret.data(), static_cast<std::size_t>(secret.size()));
    secret.clear();
}

} // namespace quorlan
