#pragma once

#include <QIcon>

#include <vector>

class QApplication;

namespace quorlan {

class FontConfigurationAhead;

// What the whole application gets before the window is made: the
// right-to-left layout (which also turns Qt's back and forward
// arrows to point right and left), Qt's own Persian texts and the window's
// fonts, with those in the folder "fonts" beside the program. Returns the
// toolbar's pictures for the window. The fonts are added once the system's
// font configuration, read since before Qt started, is read. The README's
// pictures are taken under the same set-up.
std::vector<QIcon> SetUpWindowApplication(QApplication& app, FontConfigurationAhead& fontConfiguration);

} // namespace quorlan
