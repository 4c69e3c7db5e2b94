#pragma once

namespace quorlan {

// Whether a window can be shown: without a display, or with one that does
// not answer, Qt would abort the program with its own message. A
// chosen platform (QT_QPA_PLATFORM) is Qt's to try.
bool HasDesktopSession();

} // namespace quorlan
