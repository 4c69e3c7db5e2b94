#pragma once

#include <QStringList>

#include <optional>

namespace quorlan {

// The window's command line (argv[0] first): the status to end with when it
// asks for no window (--help, --version: 0, or 1 when standard output
// fails) or is wrong (2, told on standard error); nothing when the window
// starts. The window takes only what --help lists: Qt's own options
// (-platform, -display, -style, ...) are refused, and "-display" is an
// option's name, not seven letters.
std::optional<int> ReadWindowCommandLine(const QStringList& arguments);

} // namespace quorlan
