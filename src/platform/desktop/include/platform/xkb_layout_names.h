#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace quorlan {

struct XkbGroupLayout {
    QString layout; // "us", "ir"; empty for a group the name does not cover
    QString variant; // "intl"; empty for the layout's default
};

// The layout of each group (index 0 is group 1) named by an XKB symbols
// name such as "pc+us+ir:2+inet(evdev)".
std::vector<XkbGroupLayout> GroupLayoutsFromSymbols(const QString& symbols);

// The Windows-style identifier the program compares against: the language
// in the low word, 0x04090409 for US English and 0x04290429 for Persian.
// An empty or unknown layout gets one that matches no known layout.
std::uint32_t LayoutIdentifier(const XkbGroupLayout& group);

} // namespace quorlan
