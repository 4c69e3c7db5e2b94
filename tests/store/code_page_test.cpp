/*
 * Compares the code page that SystemAnsiCodePage returns with glibc's WINDOWS-1256 converter, in
 * both directions and without gaps: all 256 bytes are decoded and all 65,536 UTF-16 units encoded.
 * Iconv wraps the converter and gives nothing for input it cannot convert, which the encoding test
 * reads as "not representable". A round trip over the codes and a short table of fixed characters
 * need no converter, so they hold the code page to known values on their own. Everything here is
 * compiled only outside Windows.
 */
#include "platform/code_page.h"
#include "qt_print.h"
#include "support/named_case.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <iconv.h>

#include <cerrno>
#include <optional>
#include <string>

namespace quorlan {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

// glibc's own Windows-1256 converter is the independent reference.
class Iconv {
public:
    // iconv_open takes the target encoding first and the source second; it reports failure as
    // (iconv_t)-1, not as null.
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(handle_);
    }
    // A copy would hold the same handle, and both destructors would close it.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // The converted bytes, or nothing when the input has no conversion.
    std::optional<std::string> Convert(const std::string& input)
    {
        // Puts the descriptor back in its initial state, so a conversion that failed halfway
        // cannot affect the next one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string in = input;
        // Ample for the callers, which convert one byte or one UTF-16 unit at a time. Output that
        // did not fit would look like a failed conversion.
        char out[16];
        char* inPtr = in.data();
        size_t inLeft = in.size();
        char* outPtr = out;
        size_t outLeft = sizeof out;
        if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return std::nullopt;
        // iconv has moved outPtr past the last byte written. Building from the range keeps zero
        // bytes: byte 0x00 decodes to two of them, and the size must still be 2.
        return std::string(out, outPtr);
    }

private:
    iconv_t handle_;
};

std::string Utf16Le(char16_t ch)
{
    // Low byte first: U+064A becomes 4A 06. The braces list the characters, so the zero byte in 41
    // 00 for 'A' is kept.
    return {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
}

TEST(CodePage, EveryByteDecodesAsGlibcDoes)
{
    // The byte order is named because glibc's plain UTF-16 would put a byte order mark before the
    // character.
    Iconv toUtf16("UTF-16LE", "WINDOWS-1256");
    ASSERT_TRUE(toUtf16.valid());
    const AnsiCodePage& codePage = SystemAnsiCodePage();
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::optional<std::string> reference = toUtf16.Convert(std::string(1, static_cast<char>(byte)));
        // Not fatal: the bytes after this one are still checked.
        EXPECT_TRUE(reference.has_value());
        if (!reference)
            continue;
        EXPECT_EQ(reference->size(), 2u);
        if (reference->size() != 2)
            continue;
        // Going through unsigned char stops bytes from 0x80 up being sign-extended. For byte 0xED
        // the reference is 4A 06, so 0x4A | 0x06 << 8 gives 0x064A.
        const char16_t expected = static_cast<char16_t>(static_cast<unsigned char>((*reference)[0])
                                                        | static_cast<unsigned char>((*reference)[1]) << 8);
        EXPECT_EQ(codePage.FromCode(byte), QString(QChar(expected)));
    }
}

TEST(CodePage, EveryCharacterEncodesAsGlibcDoes)
{
    Iconv fromUtf16("WINDOWS-1256", "UTF-16LE");
    ASSERT_TRUE(fromUtf16.valid());
    const AnsiCodePage& codePage = SystemAnsiCodePage();
    int representable = 0;
    // The counter is an int because a char16_t would wrap to 0 after 0xFFFF and the loop would not
    // end.
    for (int value = 0; value <= 0xFFFF; ++value) {
        const char16_t ch = static_cast<char16_t>(value);
        const std::optional<std::string> reference = fromUtf16.Convert(Utf16Le(ch));
        if (reference.has_value() && reference->size() == 1) {
            ++representable;
            EXPECT_TRUE(codePage.CanRepresent(ch)) << std::hex << value;
            EXPECT_EQ(codePage.ToCode(ch), static_cast<unsigned char>((*reference)[0])) << std::hex << value;
        } else {
            EXPECT_FALSE(codePage.CanRepresent(ch)) << std::hex << value;
            // '?' is also the proper code of U+003F, so ToCode alone cannot tell a replacement
            // from a match; CanRepresent does.
            EXPECT_EQ(codePage.ToCode(ch), '?') << std::hex << value;
        }
    }
    // One character for each code. This also fails if the converter refuses everything, when the
    // loop would only have exercised the other branch.
    EXPECT_EQ(representable, 256);
}

TEST(CodePage, EveryCodeRoundTrips)
{
    const AnsiCodePage& codePage = SystemAnsiCodePage();
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const QString text = codePage.FromCode(code);
        EXPECT_EQ(text.size(), 1);
        if (text.size() != 1)
            continue;
        EXPECT_TRUE(codePage.CanRepresent(text[0].unicode()));
        // Getting every code back also proves that no two codes decode to the same character.
        EXPECT_EQ(codePage.ToCode(text[0].unicode()), code);
    }
}

struct CharacterCase : NamedCase {
    char16_t ch;
    std::optional<int> code; // nothing: not in the code page
};

void PrintTo(const CharacterCase& c, std::ostream* out)
{
    *out << "U+" << std::hex << static_cast<int>(c.ch);
}

const CharacterCase kCharacters[] = {
    {{"arabic_yeh"}, u'\u064A', 0xED},
    {{"persian_yeh"}, u'\u06CC', std::nullopt},
    {{"keheh"}, u'\u06A9', 0x98},
    {{"arabic_kaf"}, u'\u0643', 0xDF},
    {{"peh"}, u'\u067E', 0x81},
    {{"persian_digit_zero"}, u'\u06F0', std::nullopt},
    {{"persian_digit_nine"}, u'\u06F9', std::nullopt},
    {{"arabic_indic_digit_zero"}, u'\u0660', std::nullopt},
    {{"zero_width_non_joiner"}, u'\u200C', 0x9D},
    {{"euro_sign"}, u'\u20AC', 0x80},
    {{"high_surrogate_half"}, char16_t{0xD800}, std::nullopt},
    {{"low_surrogate_half"}, char16_t{0xDFFF}, std::nullopt},
    {{"question_mark"}, u'?', 0x3F},
    {{"latin_a"}, u'A', 0x41},
    {{"nul"}, u'\0', 0x00},
};

class CodePageCharacters : public testing::TestWithParam<CharacterCase> {};

TEST_P(CodePageCharacters, PersianLettersAndDigits)
{
    const CharacterCase& c = GetParam();
    const AnsiCodePage& codePage = SystemAnsiCodePage();
    EXPECT_EQ(codePage.CanRepresent(c.ch), c.code.has_value());
    // A character without a code must give '?': persian_yeh expects 0x3F, the same code as
    // question_mark, and differs from it in CanRepresent.
    EXPECT_EQ(codePage.ToCode(c.ch), c.code.value_or('?'));
}

INSTANTIATE_TEST_SUITE_P(CodePage, CodePageCharacters, testing::ValuesIn(kCharacters), CaseName());

TEST(CodePage, FromCodeUsesTheLowByte)
{
    const AnsiCodePage& codePage = SystemAnsiCodePage();
    EXPECT_EQ(codePage.FromCode(0x1ED), codePage.FromCode(0xED));
    // Pins the value itself, since the line above would also pass if both calls gave the same
    // wrong text.
    EXPECT_EQ(codePage.FromCode(0xED), QString(QChar(u'\u064A')));
}

} // namespace
} // namespace quorlan

#endif
