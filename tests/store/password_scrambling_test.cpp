/*
 * Checks the scrambling of stored passwords, in which each UTF-16 unit becomes a one-byte code, is
 * XORed with the key and is turned back into a character. Round trips run over a table of
 * passwords and over all 65,536 units, and exact stored forms are compared where Windows-1256 is
 * the code page. What the code page lacks becomes a question mark for good, and IsStorablePassword
 * is expected to tell of it beforehand. The code page is an argument throughout, so a Latin-1 one
 * can show what happens when writer and reader differ.
 */
#include "store/password_scrambling.h"

#include "qt_print.h"
#include "support/named_case.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

// Latin-1 standing in for another system's code page.
class Latin1CodePage final : public AnsiCodePage {
public:
    // Gives '?' for units from 0x100 up, the same replacement the tests expect of the system's
    // code page.
    int ToCode(char16_t ch) const override { return ch < 0x100 ? ch : '?'; }
    bool CanRepresent(char16_t ch) const override { return ch < 0x100; }
    // Keeps the low byte only, so the result is within Latin-1 whatever number comes in.
    QString FromCode(int code) const override { return QString(QChar(char16_t(code & 0xFF))); }
};

// The expectations in kCases fit a code page with the Arabic letters and keheh but without the
// Persian yeh and digits, as Windows-1256 is.
const AnsiCodePage& CodePage()
{
    return SystemAnsiCodePage();
}

// 0x00 leaves codes as they are, 0x7F and 0x80 flip the lower seven bits and the top bit, and 0xFF
// flips all eight.
constexpr quint8 kKeys[] = {0x00, 0x01, 0x20, 0x7F, 0x80, 0xA7, 0xFF};

struct Case : NamedCase {
    QString password;
    // False as soon as one character has no code; such a password can still be encoded, but
    // readBack then has question marks in it.
    bool storable;
    QString readBack; // what decoding the stored form gives
};

QString Repeat(QChar ch, int n)
{
    return QString(n, ch);
}

const Case kCases[] = {
    {{"empty"}, QString(), true, QString()},
    {{"ascii"}, QStringLiteral("Passw0rd!"), true, QStringLiteral("Passw0rd!")},
    {{"spaces_at_both_ends"}, QStringLiteral("  pw  "), true, QStringLiteral("  pw  ")},
    {{"arabic_letters"},
     QStringLiteral("\u0627\u0628\u064A\u06A9\u0644"),
     true,
     QStringLiteral("\u0627\u0628\u064A\u06A9\u0644")},
    {{"arabic_with_spaces"},
     QStringLiteral(" \u0633\u0644\u0627\u0645 "),
     true,
     QStringLiteral(" \u0633\u0644\u0627\u0645 ")},
    {{"nul_and_controls"},
     QStringLiteral("a\x01\x1F") + QChar(u'\0'),
     true,
     QStringLiteral("a\x01\x1F") + QChar(u'\0')},
    {{"persian_yeh"}, QStringLiteral("\u0639\u0644\u06CC"), false, QStringLiteral("\u0639\u0644?")},
    {{"persian_digit"}, QStringLiteral("pw\u06F1"), false, QStringLiteral("pw?")},
    {{"cjk"}, QStringLiteral("\u4E2D\u6587"), false, QStringLiteral("??")},
    {{"above_u_ffff"}, QStringLiteral("x\U0001F600"), false, QStringLiteral("x??")},
    {{"long"}, Repeat(u'\u0645', 200), true, Repeat(u'\u0645', 200)},
};

class PasswordScramblingOf : public testing::TestWithParam<Case> {};

TEST_P(PasswordScramblingOf, EncodingKeepsTheLengthAndDecodingRestores)
{
    const Case& c = GetParam();
    for (quint8 key : kKeys) {
        SCOPED_TRACE(testing::Message() << "key " << int(key));
        const QString stored = EncodePassword(c.password, key, CodePage());
        EXPECT_EQ(stored.size(), c.password.size());
        // A unit without a code is replaced before the XOR, so it reads back as '?' under every
        // key: 0x3F ^ 0xA7 = 0x98, and 0x98 ^ 0xA7 = 0x3F again.
        EXPECT_TRUE(DecodePassword(stored, key, CodePage()) == c.readBack);
        EXPECT_EQ(IsStorablePassword(c.password, CodePage()), c.storable);
        // A stored form read from the file encodes back to itself.
        const QString decoded = DecodePassword(c.password, key, CodePage());
        EXPECT_EQ(decoded.size(), c.password.size());
        // XOR undoes itself, so decoding first and encoding after gives the same text as the other
        // way round. The password is used here as if it were a stored form.
        EXPECT_TRUE(EncodePassword(decoded, key, CodePage()) == c.readBack);
    }
}

INSTANTIATE_TEST_SUITE_P(PasswordScrambling, PasswordScramblingOf, testing::ValuesIn(kCases), CaseName());

TEST(PasswordScrambling, EveryCharacterRoundTripsOrBecomesAQuestionMark)
{
    for (quint8 key : {quint8{0x00}, quint8{0xA7}}) {
        // An int, because a char16_t would wrap from 0xFFFF to 0 and the loop would never end.
        // Lone surrogates are among the units tried.
        for (int unit = 0; unit <= 0xFFFF; ++unit) {
            const char16_t ch = char16_t(unit);
            const QString one(QChar{ch});
            const QString back = DecodePassword(EncodePassword(one, key, CodePage()), key, CodePage());
            const QString expected = CodePage().CanRepresent(ch) ? one : QStringLiteral("?");
            if (back != expected)
                ADD_FAILURE() << "unit " << std::hex << unit << ", key " << int(key);
        }
    }
}

#ifndef _WIN32 // Windows-1256 is the code page only where Windows has none to give

// Pins the stored text itself. Round trips alone would also pass if encoding and decoding were
// changed in the same wrong way, and files already written would become unreadable.
struct StoredFormCase : NamedCase {
    QString password;
    quint8 key;
    QString stored;
};

const StoredFormCase kStoredForms[] = {
    {{"key_0_keeps_the_text"}, QStringLiteral("\u0627a"), 0x00, QStringLiteral("\u0627a")},
    {{"ascii_into_the_high_half"}, QStringLiteral("a"), 0xA7, QStringLiteral("\u0626")}, // 0x61 ^ 0xA7 = 0xC6
    {{"alef_into_ascii"}, QStringLiteral("\u0627"), 0xA7, QStringLiteral("`")}, // 0xC7 ^ 0xA7 = 0x60
    {{"keheh"}, QStringLiteral("\u06A9"), 0x01, QStringLiteral("\u2122")}, // 0x98 ^ 0x01 = 0x99
    {{"the_keys_own_character"}, QStringLiteral("\u00A7"), 0xA7, QString(QChar(u'\0'))},
    {{"the_keys_own_ascii_character"}, QStringLiteral("A"), 0x41, QString(QChar(u'\0'))},
    {{"nul_becomes_the_keys_character"}, QString(QChar(u'\0')), 0xA7, QStringLiteral("\u00A7")},
    {{"unmappable_as_question_mark"}, QStringLiteral("\u06CC"), 0xA7, QStringLiteral("\u06A9")}, // 0x3F ^ 0xA7 = 0x98
};

class StoredFormsUnderWindows1256 : public testing::TestWithParam<StoredFormCase> {};

TEST_P(StoredFormsUnderWindows1256, AreTheScrambledCodes)
{
    const StoredFormCase& c = GetParam();
    EXPECT_TRUE(EncodePassword(c.password, c.key, CodePage()) == c.stored);
    // "unmappable_as_question_mark" is left out here, as its stored form decodes to '?' and not to
    // the password.
    if (IsStorablePassword(c.password, CodePage())) {
        EXPECT_TRUE(DecodePassword(c.stored, c.key, CodePage()) == c.password);
    }
}

INSTANTIATE_TEST_SUITE_P(PasswordScrambling, StoredFormsUnderWindows1256, testing::ValuesIn(kStoredForms), CaseName());

#endif

TEST(PasswordScrambling, AStoredFormReadUnderAnotherCodePageDiffers)
{
    const Latin1CodePage latin1;
    const QString password = QStringLiteral("\u0633\u0644\u0627\u0645");
    const quint8 key = 0xA7;
    const QString stored = EncodePassword(password, key, CodePage());
    EXPECT_TRUE(DecodePassword(stored, key, CodePage()) == password);
    // Under Windows-1256 the first letter, seen, is 0xD3 and is stored as 0xD3 ^ 0xA7 = 0x74, 't'.
    // Latin-1 undoes the XOR to the same 0xD3, but there that code is U+00D3.
    EXPECT_FALSE(DecodePassword(stored, key, latin1) == password);
    EXPECT_FALSE(IsStorablePassword(password, latin1));
    // The code page passed is the one used, not the system's: Windows-1256
    // has neither of these letters.
    const QString latin = QStringLiteral("\u00C0\u00D0x");
    // Stored through Latin-1 these become "gw" and U+00DF: 0xC0, 0xD0 and 0x78, each XORed with
    // 0xA7. Had Windows-1256 been used, the first two would have come back as question marks.
    EXPECT_TRUE(DecodePassword(EncodePassword(latin, key, latin1), key, latin1) == latin);
}

} // namespace
} // namespace quorlan
