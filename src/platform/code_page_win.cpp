/*
 * Converts between single UTF-16 units and codes of the system's ANSI code page through the
 * Windows API. Encode() serves both ToCode() and CanRepresent(), so the two cannot disagree about
 * a character; FromCode() is the way back.
 */
#include "platform/code_page.h"

#include <windows.h>

namespace quorlan {
namespace {

struct Encoded {
    int code;
    bool exact;
};

// No best-fit: a character the code page lacks must come out as '?', not as
// a look-alike that would decode to something else.
Encoded Encode(char16_t ch)
{
    const wchar_t wide = static_cast<wchar_t>(ch);
    char bytes[2] = {};
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes,
                                           static_cast<int>(sizeof bytes), "?", &usedDefault);
    // usedDefault tells a real '?' from a replaced character: both come out as the byte 0x3F, but
    // only the first is exact.
    if (length <= 0 || usedDefault)
        return {'?', false};
    // Without the cast to unsigned char, a byte of 0x80 or more could turn into a negative code.
    const int first = static_cast<unsigned char>(bytes[0]);
    if (length == 1)
        return {first, true};
    // The lead byte goes high: bytes 0x81 and 0x40 give 0x8140, which FromCode() splits back into
    // the same two bytes.
    return {(first << 8) | static_cast<unsigned char>(bytes[1]), true};
}

class WindowsAnsiCodePage final : public AnsiCodePage {
public:
    int ToCode(char16_t ch) const override { return Encode(ch).code; }

    bool CanRepresent(char16_t ch) const override { return Encode(ch).exact; }

    QString FromCode(int code) const override
    {
        char bytes[2];
        int length = 0;
        if (code > 0xFF)
            bytes[length++] = static_cast<char>((code >> 8) & 0xFF);
        bytes[length++] = static_cast<char>(code & 0xFF);
        wchar_t wide[2] = {};
        const int wideLength = MultiByteToWideChar(CP_ACP, 0, bytes, length, wide, 2);
        if (wideLength <= 0)
            return QStringLiteral("?");
        return QString::fromWCharArray(wide, wideLength);
    }
};

} // namespace

const AnsiCodePage& SystemAnsiCodePage()
{
    static const WindowsAnsiCodePage codePage;
    return codePage;
}

} // namespace quorlan
