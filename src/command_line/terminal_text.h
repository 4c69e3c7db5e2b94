#pragma once

#include <QString>

namespace quorlan {

// A stored text on one line of a listing, in its own column, and harmless
// to a terminal: tabs, line ends, other control characters, the
// bidirectional overrides and the backslash are written escaped (\t, \n,
// \r, \xHH, \uHHHH, \\).
QString EscapedForTerminal(const QString& text);

} // namespace quorlan
