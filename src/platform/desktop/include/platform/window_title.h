#pragma once

class QWidget;

namespace quorlan {

// Qt gives a window whose title is empty the program's name in the title
// bar. A window passed here shows an empty title bar instead, from its first
// showing on; its own heading is inside it.
void KeepTitleBarEmpty(QWidget& window);

// The platform's part: empties the title the window system shows for a
// window that Qt has made and named, before it is mapped.
void ClearTitleBar(QWidget& window);

} // namespace quorlan
