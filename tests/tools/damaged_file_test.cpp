/*
 * Damages an encrypted settings file in chosen places and checks how the admin tool reports it.
 * SetUp keeps the sound file's bytes in memory; a test derives changed bytes from them, writes
 * these over the file, runs the tool and compares exit code and output. Damage after the first
 * page must be reported with SQLCipher's own words, while trouble in the first page is told apart
 * by what the second page shows. Two parameterised suites draw their cases from the tables kPages
 * and kFirstPages.
 */
#include "support/admin_tool_fixture.h"
#include "support/child_process.h"
#include "support/named_case.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <functional>

namespace quorlan::test_support {
namespace {

// A test value only.
const QString kPassword = QStringLiteral("damage-test-Pw-7Qe");
// The offsets below rest on this size: page n starts at byte (n - 1) * 1024, so page 2 is bytes
// 1024 to 2047.
constexpr qint64 kPageSize = 1024; // SQLCipher 3's pages

// Stops at an open bracket: the tests expect SQLCipher's words next, then Ending(), which closes
// the bracket and adds the path.
const QString kDamaged =
    QStringLiteral("The settings file is damaged; restore it from its copy in a development folder "
                   "(see QUORLAN_DEVELOPMENT_FOLDERS) or from a backup [");

// A settings file of five sample rows whose bytes another program then
// changes on the disk, and the tool's commands on it.
class DamagedFile : public AdminToolTest {
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeSampleFile(kPassword, 5));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        sound = file.readAll();
        ASSERT_EQ(sound.size() % kPageSize, 0);
        // The cases that swap or copy pages need pages 2 and 3 to exist.
        ASSERT_GE(sound.size() / kPageSize, 3);
    }

    // Truncates first, so shorter bytes leave a shorter file. A failed ASSERT returns from this
    // function only, which is why tests wrap the call in ASSERT_NO_FATAL_FAILURE.
    void Write(const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // XOR with 0xFF inverts all eight bits, so the byte is sure to differ. It works on a copy, so
    // damage does not add up from one page to the next.
    QByteArray Flipped(qint64 offset) const
    {
        QByteArray bytes = sound;
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0xFF);
        return bytes;
    }

    void UsePassword(const QString& password) { environment.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), password); }

    QString Ending() const { return QStringLiteral("] (%1)\n").arg(QDir::toNativeSeparators(path)); }

    QByteArray sound;
};

// Every page after the first, a byte in the middle of what it holds.
TEST_F(DamagedFile, CheckNamesAChangedByteInAnyPageAfterTheFirstAsDamage)
{
    const qint64 pages = sound.size() / kPageSize;
    for (qint64 page = 2; page <= pages; ++page) {
        SCOPED_TRACE(QStringLiteral("page %1 of %2").arg(page).arg(pages).toStdString());
        // Page 2 is hit at byte 1024 + 512 = 1536, page 3 at 2560. Each round rewrites the whole
        // file, which also restores the page damaged before.
        ASSERT_NO_FATAL_FAILURE(Write(Flipped((page - 1) * kPageSize + kPageSize / 2)));
        const Outcome check = Admin({QStringLiteral("check"), path});
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_EQ(check.out, QString());
        // SQLCipher's own words name a page.
        EXPECT_TRUE(check.err.startsWith(QStringLiteral("quorlan-settings-db: ") + kDamaged + QStringLiteral("Page ")))
            << check.err.toStdString();
        EXPECT_TRUE(check.err.endsWith(Ending())) << check.err.toStdString();
        EXPECT_FALSE(check.err.contains(QStringLiteral("logic error"))) << check.err.toStdString();
    }
}

// The damage function maps sound bytes to damaged ones without touching the file, so the test can
// later compare the file with the result.
struct PagesCase : NamedCase {
    std::function<QByteArray(const QByteArray&)> damage;
    const char* said; // SQLCipher's words, in the brackets
};

QByteArray FlipByte1500(const QByteArray& sound)
{
    QByteArray bytes = sound;
    // Byte 1500 lies in page 2, 476 bytes after its start.
    bytes[1500] = static_cast<char>(bytes[1500] ^ 0xFF);
    return bytes;
}

const PagesCase kPages[] = {
    {{"byte_1500"}, FlipByte1500, "Page 2: btreeInitPage() returns error code 11"},
    {{"pages_2_and_3_swapped"},
     [](const QByteArray& sound) {
         QByteArray bytes = sound;
         // Both replacements read from the sound bytes, not from the copy being changed, so the
         // second still finds the original page 2. Each page stays intact but sits in the wrong
         // place, which SQLCipher's page authentication notices because it covers the page number.
         bytes.replace(kPageSize, kPageSize, sound.mid(2 * kPageSize, kPageSize));
         bytes.replace(2 * kPageSize, kPageSize, sound.mid(kPageSize, kPageSize));
         return bytes;
     },
     "Page 3: btreeInitPage() returns error code 11"},
    {{"page_3_over_page_2"},
     [](const QByteArray& sound) {
         QByteArray bytes = sound;
         bytes.replace(kPageSize, kPageSize, sound.mid(2 * kPageSize, kPageSize));
         return bytes;
     },
     "Page 2: btreeInitPage() returns error code 11"},
};

class DamagedPages : public DamagedFile, public testing::WithParamInterface<PagesCase> {};

TEST_P(DamagedPages, CheckSaysDamagedInSqlciphersWordsAndWritesNothing)
{
    const QByteArray damaged = GetParam().damage(sound);
    ASSERT_NO_FATAL_FAILURE(Write(damaged));
    const Outcome check = Admin({QStringLiteral("check"), path});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.err,
              QStringLiteral("quorlan-settings-db: ") + kDamaged + QLatin1String(GetParam().said) + Ending());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The check must leave the file byte for byte as it was. Comparing inside EXPECT_TRUE keeps
    // the binary content out of a failure message.
    EXPECT_TRUE(file.readAll() == damaged);
}

INSTANTIATE_TEST_SUITE_P(Tools, DamagedPages, testing::ValuesIn(kPages), CaseName());

// The first page is the one SQLCipher reads first: a wrong key and a
// damaged page look alike there, and the second page tells them apart.
struct FirstPageCase : NamedCase {
    // Takes the whole fixture rather than bytes, because one case changes the password in the
    // environment and leaves the file alone.
    std::function<void(DamagedFile&)> prepare;
    const char* says;
};

QByteArray FirstPageChanged(const QByteArray& sound)
{
    QByteArray bytes = sound;
    // The first 16 bytes are spared because SQLCipher keeps the key's salt there. With the salt
    // intact the password still yields the key that decrypts page 2; with a changed salt no page
    // would decrypt, just as with a wrong password.
    for (qint64 i = 16; i < kPageSize; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    return bytes;
}

class FirstPage : public DamagedFile, public testing::WithParamInterface<FirstPageCase> {
public:
    static void Damage(DamagedFile& t) { t.Write(FirstPageChanged(t.sound)); }
    static void WrongPassword(DamagedFile& t) { t.UsePassword(QStringLiteral("not-the-password")); }
    // Nothing after the damaged first page to try the key on.
    static void DamageOnePageFile(DamagedFile& t) { t.Write(FirstPageChanged(t.sound).left(kPageSize)); }
};

// One case for each answer the second page can give: it decrypts, so the first page is damaged; it
// does not, so the password is doubted; it is absent, so the message has to leave both open.
const FirstPageCase kFirstPages[] = {
    {{"bytes_16_to_1023_changed"},
     FirstPage::Damage,
     "The settings file is damaged: its first page does not decrypt with the password that decrypts the next one; "
     "restore it from its copy in a development folder (see QUORLAN_DEVELOPMENT_FOLDERS) or from a backup"},
    {{"wrong_password"},
     FirstPage::WrongPassword,
     "The settings file's password does not match (see QUORLAN_DB_PASSWORD), or the file is not a settings file"},
    {{"damaged_without_a_second_page"},
     FirstPage::DamageOnePageFile,
     "The settings file's password does not match (see QUORLAN_DB_PASSWORD), or its first page is damaged, or the "
     "file is not a settings file"},
};

TEST_P(FirstPage, EveryCommandSaysWhatTheSecondPageTells)
{
    GetParam().prepare(*this);
    const QStringList commands[] = {{QStringLiteral("check"), path},
                                    {QStringLiteral("list"), path},
                                    {QStringLiteral("export"), path, QStringLiteral("-")},
                                    {QStringLiteral("set-default"), path, QStringLiteral("2")}};
    // The scene is not prepared again between commands, so a command that altered the file would
    // change what the next one meets.
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.front().toStdString());
        const Outcome outcome = Admin(command);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, QString());
        // The bracketed words are the same in all three cases, so only the text before them tells
        // the causes apart. Both values go into one arg call, so a percent sign in the first is
        // not taken for a marker.
        EXPECT_EQ(outcome.err, QStringLiteral("quorlan-settings-db: %1 [file is encrypted or is not a database] (%2)\n")
                                   .arg(QString::fromUtf8(GetParam().says), QDir::toNativeSeparators(path)));
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, FirstPage, testing::ValuesIn(kFirstPages), CaseName());

} // namespace
} // namespace quorlan::test_support
