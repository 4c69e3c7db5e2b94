#include "platform/code_page.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quorlan {
namespace {

// Windows-1256 above ASCII; every byte has a character.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688, // 0x88
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA, // 0x98
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F, // 0xB8
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627, // 0xC0
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F, // 0xC8
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7, // 0xD0
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643, // 0xD8
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7, // 0xE0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF, // 0xE8
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7, // 0xF0
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2, // 0xF8
};

constexpr char16_t CharForByte(int byte)
{
    return byte < 0x80 ? static_cast<char16_t>(byte) : kHighHalf[byte - 0x80];
}

constexpr int kNoCode = -1;

// The high half by character, for the reverse direction: a search of 128
// entries made at compile time, where a table of every character would
// take 128 KB of the window's memory.
struct HighCode {
    char16_t ch;
    std::uint8_t byte;
};

constexpr std::array<HighCode, 128> kHighByChar = [] {
    std::array<HighCode, 128> codes{};
    for (int i = 0; i < 128; ++i)
        codes[i] = {kHighHalf[i], static_cast<std::uint8_t>(0x80 + i)};
    std::sort(codes.begin(), codes.end(), [](HighCode a, HighCode b) { return a.ch < b.ch; });
    return codes;
}();
static_assert(std::adjacent_find(kHighByChar.begin(), kHighByChar.end(),
                                 [](HighCode a, HighCode b) { return a.ch == b.ch; })
                  == kHighByChar.end(),
              "every byte has a character of its own");

constexpr int CodeOf(char16_t ch)
{
    if (ch < 0x80)
        return ch;
    const auto found = std::lower_bound(kHighByChar.begin(), kHighByChar.end(), ch,
                                        [](HighCode code, char16_t wanted) { return code.ch < wanted; });
    return found != kHighByChar.end() && found->ch == ch ? found->byte : kNoCode;
}

class Cp1256CodePage final : public AnsiCodePage {
public:
    int ToCode(char16_t ch) const override
    {
        const int code = CodeOf(ch);
        return code == kNoCode ? '?' : code;
    }

    bool CanRepresent(char16_t ch) const override { return CodeOf(ch) != kNoCode; }

    QString FromCode(int code) const override { return QString(QChar(CharForByte(code & 0xFF))); }
};

} // namespace

const AnsiCodePage& SystemAnsiCodePage()
{
    static const Cp1256CodePage codePage;
    return codePage;
}

} // namespace quorlan
