#pragma once

#include <QString>

namespace quorlan {

// The system's 8-bit ("ANSI") code page, through which stored passwords are
// scrambled: Windows' own where there is one, Windows-1256 elsewhere.
class AnsiCodePage {
public:
    virtual ~AnsiCodePage() = default;
    // The character's code; the code of the default character '?' when the
    // code page has none for it. A double-byte character gives its two-byte value.
    virtual int ToCode(char16_t ch) const = 0;
    // Whether the code page has a code of its own for the character.
    virtual bool CanRepresent(char16_t ch) const = 0;
    // The text for a code (one character for a single-byte code).
    virtual QString FromCode(int code) const = 0;
};

const AnsiCodePage& SystemAnsiCodePage();

} // namespace quorlan
