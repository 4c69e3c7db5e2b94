#include "store/page_key.h"

#include <QFile>
#include <QString>

// The digest's own block function: the HMAC states are made once and
// copied at each round, where the library's interface would make them anew.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace quorlan {

namespace {

// SQLCipher 3's fixed way from a password to a page key.
constexpr int kEngineRounds = 64000;
constexpr int kEngineKeyBytes = 32;
constexpr int kSaltBytes = 16;

class HmacSha1 {
public:
    explicit HmacSha1(QByteArrayView key)
    {
        std::array<unsigned char, SHA_CBLOCK> block{};
        if (key.size() > SHA_CBLOCK)
            SHA1(reinterpret_cast<const unsigned char*>(key.data()), static_cast<size_t>(key.size()), block.data());
        else if (!key.isEmpty())
            std::memcpy(block.data(), key.data(), static_cast<size_t>(key.size()));
        std::array<unsigned char, SHA_CBLOCK> pad;
        for (std::size_t i = 0; i < pad.size(); ++i)
            pad[i] = block[i] ^ 0x36;
        SHA1_Init(&inner_);
        SHA1_Update(&inner_, pad.data(), pad.size());
        for (std::size_t i = 0; i < pad.size(); ++i)
            pad[i] = block[i] ^ 0x5c;
        SHA1_Init(&outer_);
        SHA1_Update(&outer_, pad.data(), pad.size());
        OPENSSL_cleanse(block.data(), block.size());
        OPENSSL_cleanse(pad.data(), pad.size());
    }
    ~HmacSha1()
    {
        OPENSSL_cleanse(&inner_, sizeof inner_);
        OPENSSL_cleanse(&outer_, sizeof outer_);
    }
    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    // out = HMAC(key, first | second)
    void Sign(const unsigned char* first, std::size_t firstSize, const unsigned char* second, std::size_t secondSize,
              unsigned char* out) const
    {
        SHA_CTX context = inner_;
        SHA1_Update(&context, first, firstSize);
        if (secondSize > 0)
            SHA1_Update(&context, second, secondSize);
        SHA1_Final(out, &context);
        context = outer_;
        SHA1_Update(&context, out, SHA_DIGEST_LENGTH);
        SHA1_Final(out, &context);
        OPENSSL_cleanse(&context, sizeof context);
    }

private:
    SHA_CTX inner_;
    SHA_CTX outer_;
};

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
    const HmacSha1 mac(password);
    QByteArray key(length, '\0');
    auto* out = reinterpret_cast<unsigned char*>(key.data());
    const auto* saltBytes = reinterpret_cast<const unsigned char*>(salt.data());
    std::array<unsigned char, SHA_DIGEST_LENGTH> u;
    std::array<unsigned char, SHA_DIGEST_LENGTH> sum;
    for (quint32 block = 1; length > 0; ++block) {
        const unsigned char index[] = {static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
                                       static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
        mac.Sign(saltBytes, static_cast<std::size_t>(salt.size()), index, sizeof index, u.data());
        sum = u;
        for (int round = 1; round < rounds; ++round) {
            mac.Sign(u.data(), u.size(), nullptr, 0, u.data());
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] ^= u[i];
        }
        const int taken = std::min(length, SHA_DIGEST_LENGTH);
        std::memcpy(out, sum.data(), static_cast<std::size_t>(taken));
        out += taken;
        length -= taken;
    }
    OPENSSL_cleanse(u.data(), u.size());
    OPENSSL_cleanse(sum.data(), sum.size());
    return key;
}

QByteArray RawKeyFor(sqlite3* db, const QString& filePath, QByteArrayView password)
{
    if (password.isEmpty() || !IsSqlcipher3(db))
        return {};
    // The engine keeps its salt in the file's first bytes.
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
    // Through Qt, which takes the name in UTF-16 on Windows.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kSaltBytes);
}

void Forget(QByteArray& key)
{
    if (!key.isEmpty())
        OPENSSL_cleanse(key.data(), static_cast<std::size_t>(key.size()));
    key.clear();
}

} // namespace quorlan
