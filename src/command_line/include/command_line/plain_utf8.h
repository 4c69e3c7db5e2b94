#pragma once

#include <string_view>

namespace quorlan {

// Well-formed UTF-8 that SQLCipher and Qt read as the same
// characters: no stray or overlong bytes, no surrogates, nothing beyond
// U+10FFFF, and neither U+FFFE nor U+FFFF (which SQLCipher reads as
// U+FFFD). Such a text can be written out as its stored bytes.
bool IsPlainUtf8(std::string_view text);

} // namespace quorlan
