/*
 * Checks the derivation of database page keys at two levels. Pbkdf2HmacSha1 is held against
 * published vectors and against OpenSSL, then RawKeyFor is run on real files: encrypted, plain,
 * too short, and made with another round count. The file tests build their input through the
 * fixture or through OtherProgram, ask for the key on a read-only SQLite handle, and compare it
 * with a key made independently or try it on the file. The last test changes a SQLCipher default
 * that holds for the whole process, so it must put it back before another test runs.
 */
#include "support/store_fixture.h"

#include "store/page_key.h"
#include "support/named_case.h"

#include <QScopeGuard>

#include <openssl/evp.h>

namespace quorlan::test_support {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

// The key length isn't a field: it follows from expectedHex, two digits to a byte. The 40 digits
// of "one_round" ask for 20 bytes, one SHA-1 output; the 50 of "two_blocks" ask for 25, so a
// second output is needed and cut to 5 bytes.
struct DerivationCase : NamedCase {
    // Byte arrays, not C strings, because "nul_bytes" has a zero byte in both password and salt.
    // Its entries give their lengths (9 and 5) explicitly; without them the text would end at the
    // zero.
    QByteArray password;
    QByteArray salt;
    int rounds;
    const char* expectedHex;
};

// RFC 6070's vectors, but the one of 16,777,216 rounds.
const DerivationCase kRfc6070[] = {
    {{"one_round"}, "password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
    {{"two_rounds"}, "password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
    {{"4096_rounds"}, "password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
    {{"two_blocks"},
     "passwordPASSWORDpassword",
     "saltSALTsaltSALTsaltSALTsaltSALTsalt",
     4096,
     "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
    {{"nul_bytes"}, QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
};

class Pbkdf2Vectors : public testing::TestWithParam<DerivationCase> {};

TEST_P(Pbkdf2Vectors, GiveThePublishedKey)
{
    const DerivationCase& c = GetParam();
    const QByteArray expected = QByteArray::fromHex(c.expectedHex);
    EXPECT_EQ(Pbkdf2HmacSha1(c.password, c.salt, c.rounds, static_cast<int>(expected.size())).toHex(),
              expected.toHex());
}

INSTANTIATE_TEST_SUITE_P(StorePageKey, Pbkdf2Vectors, testing::ValuesIn(kRfc6070), CaseName());

struct LibraryCase : NamedCase {
    QByteArray password;
    // Key length in bytes. SHA-1 yields 20 at a time, so 32 takes two blocks and 41 takes three,
    // with a single byte used of the last.
    int length;
};

// Passwords longer than the digest's block are hashed first; an empty one
// is a key of zeros.
const LibraryCase kAgainstLibrary[] = {
    {{"empty_password"}, "", 32},
    {{"block_long_password"}, QByteArray(64, 'k'), 32},
    {{"longer_than_a_block"}, QByteArray(100, 'k'), 32},
    {{"persian_password"}, QStringLiteral("\u0633\u0644\u0627\u0645-key").toUtf8(), 32},
    {{"three_blocks"}, "password", 41},
};

class Pbkdf2AgainstCryptoLibrary : public testing::TestWithParam<LibraryCase> {};

TEST_P(Pbkdf2AgainstCryptoLibrary, GivesTheLibrarysKey)
{
    const LibraryCase& c = GetParam();
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // Must have its full length beforehand: OpenSSL writes c.length bytes into the buffer and
    // doesn't grow it.
    QByteArray expected(c.length, '\0');
    // OpenSSL returns 1 on success. The test stops otherwise, since the comparison below would
    // then be with a buffer that holds no key.
    ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(c.password.constData(), static_cast<int>(c.password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), 1000, c.length,
                                     reinterpret_cast<unsigned char*>(expected.data())),
              1);
    EXPECT_EQ(Pbkdf2HmacSha1(c.password, salt, 1000, c.length).toHex(), expected.toHex());
}

INSTANTIATE_TEST_SUITE_P(StorePageKey, Pbkdf2AgainstCryptoLibrary, testing::ValuesIn(kAgainstLibrary), CaseName());

// SQLCipher's raw key for a settings file: SQLCipher's own derivation
// from the password and the salt in the file's first 16 bytes.
class RawKeys : public StoreFixture {
protected:
    // Opens the file anew, without a key, and returns what RawKeyFor makes of it; an empty result
    // means no key was derived. The open is checked with EXPECT because gtest's ASSERT macros
    // can't be used in a function that returns a value.
    QByteArray RawKeyOf(const QString& filePath, const QByteArray& password)
    {
        sqlite3* raw = nullptr;
        // SQLite doesn't read the file's header on opening, so this succeeds for encrypted files
        // and for the 10-byte stub as well.
        EXPECT_EQ(sqlite3_open_v2(SqliteFileName(filePath).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        const SqliteDatabase db(raw);
        return RawKeyFor(db.get(), filePath, password);
    }
};

TEST_F(RawKeys, AreTheEnginesKeyOfThePasswordAndTheFilesSalt)
{
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray salt = file.read(16);
    const QByteArray password = DatabasePassword().toUtf8();
    QByteArray key(32, '\0');
    // The expected key is made by OpenSSL, not by Pbkdf2HmacSha1, so a mistake in the derivation
    // can't cancel itself out. The 64000 rounds are SQLCipher 3's default and the 32 bytes its
    // AES-256 key.
    ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(password.constData(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), 16, 64000, 32,
                                     reinterpret_cast<unsigned char*>(key.data())),
              1);
    // SQLCipher takes a key written as x'...' as raw bytes and skips its own derivation. With 32
    // bytes that is 64 hex digits, 67 characters in all. EXPECT_TRUE on a comparison reports just
    // true or false, so a failure doesn't print the keys.
    EXPECT_TRUE(RawKeyOf(path_, password) == "x'" + key.toHex() + "'");
}

TEST_F(RawKeys, AreLeftToTheEngineWhereTheFileHasNoSaltOrThereIsNoPassword)
{
    EXPECT_TRUE(RawKeyOf(path_, QByteArray()).isEmpty()) << "empty password";

    const QString plain = QDir(folder_.path()).filePath(QStringLiteral("plain.db"));
    {
        test_support::OtherProgram maker(plain, QString(), true);
        ASSERT_TRUE(maker.Run("CREATE TABLE t (x); INSERT INTO t VALUES (1);"));
    }
    // An unencrypted SQLite file starts with the 16 bytes "SQLite format 3" and a zero, so there
    // are enough bytes for a salt but they aren't one.
    EXPECT_TRUE(RawKeyOf(plain, "password").isEmpty()) << "plain SQLite file";

    const QString shortFile = QDir(folder_.path()).filePath(QStringLiteral("short.db"));
    QFile stub(shortFile);
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write("0123456789");
    // QFile buffers writes; closing puts the 10 bytes on disk before RawKeyOf looks at them.
    stub.close();
    EXPECT_TRUE(RawKeyOf(shortFile, "password").isEmpty()) << "file of 10 bytes";
}

TEST_F(RawKeys, WritesThroughTheDerivedKeyReadWithThePasswordElsewhere)
{
    InsertRows({5});
    connection_.RunWithValues("UPDATE Config SET Company_name = ?1 WHERE Id = 5", {Variant(QStringLiteral("written"))});
    // Closed first, so that the value read next comes from the file and not from a connection
    // still holding it.
    connection_.Close();
    EXPECT_EQ(Raw().Value(5, "Company_name"), std::optional<Variant>(Variant(QStringLiteral("written"))));
    ASSERT_NO_THROW(connection_.Open(path_, DatabasePassword(), DeploymentSettings::kDefaultBusyTimeoutMs));
}

// SQLCipher that makes its keys with other rounds than SQLCipher 3's usual
// ones refuses the key made here; the open goes on with SQLCipher's own.
TEST(StorePageKey, AFileTheDerivedKeyDoesNotOpenIsOpenedByTheEngineItself)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("other_rounds.db"));
    // Set up before the default is changed, so it runs even if an ASSERT below leaves the test
    // early. It is destroyed after the connection declared further down, which therefore works
    // under the changed default to its end.
    const auto restore = qScopeGuard([] {
        test_support::OtherProgram memory(QStringLiteral(":memory:"), QString(), true);
        memory.Run("PRAGMA cipher_default_kdf_iter = 64000");
    });
    {
        test_support::OtherProgram settings(QStringLiteral(":memory:"), QString(), true);
        ASSERT_TRUE(settings.Run("PRAGMA cipher_default_kdf_iter = 4000"));
    }
    {
        test_support::OtherProgram maker(path, DatabasePassword(), true);
        ASSERT_TRUE(maker.Run("CREATE TABLE Config (Id INTEGER PRIMARY KEY); INSERT INTO Config VALUES (3);"));
    }
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(SqliteFileName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const SqliteDatabase db(raw);
        QByteArray key = RawKeyFor(db.get(), path, DatabasePassword().toUtf8());
        ASSERT_FALSE(key.isEmpty());
        // SQLITE_OK says nothing about whether the key fits: SQLCipher tries it only when a page
        // is first read. The SELECT below forces that read.
        ASSERT_EQ(sqlite3_key(db.get(), key.constData(), static_cast<int>(key.size())), SQLITE_OK);
        Forget(key);
        ASSERT_EQ(sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
                  SQLITE_NOTADB)
            << "the derived key should not open a file of other rounds";
    }
    Connection connection;
    // The 4000 rounds are still the default here, so SQLCipher's own derivation from the password
    // matches the file although the derived key didn't.
    ASSERT_NO_THROW(connection.Open(path, DatabasePassword(), DeploymentSettings::kDefaultBusyTimeoutMs));
    EXPECT_EQ(connection.Execute(MaxIdQuery())->Fields(u"T").Value(), Variant(qint64{3}));
}

} // namespace
} // namespace quorlan::test_support
