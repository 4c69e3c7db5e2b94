#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace quorlan {

// A stored text on one line of a listing, in its own column, and harmless
// to a terminal: tabs, line ends, other control characters, the
// bidirectional overrides and the backslash are written escaped (\t, \n,
// \r, \xHH, \uHHHH, \\).
QString EscapedForTerminal(const QString& text);
// The same for a text held as UTF-8, appended to out as UTF-8: what a
// listing of many rows writes without converting each.
void AppendEscapedForTerminal(std::string_view plainUtf8, std::string& out);

// A text from the settings file as a message quotes it: escaped as above,
// and cut after kLongestQuote characters of the escaped text with the
// text's whole length said, so that the message stays one line of a
// terminal or a log whatever the file holds.
constexpr qsizetype kLongestQuote = 60;
QString QuotedFromFile(const QString& text);

} // namespace quorlan
