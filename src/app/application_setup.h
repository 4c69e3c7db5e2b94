#pragma once

class QApplication;

namespace quorlan {

// What the whole application gets before the window is made: the
// right-to-left layout (which also turns Qt's back and forward
// arrows to point right and left), Qt's own Persian texts and the window's
// fonts. The README's pictures are taken under the same set-up.
void SetUpWindowApplication(QApplication& app);

} // namespace quorlan
