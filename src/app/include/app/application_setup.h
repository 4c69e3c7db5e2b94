#pragma once

#include "platform/work_beside.h"

#include <QIcon>

#include <memory>
#include <vector>

class QApplication;

namespace quorlan {

class FontConfigurationAhead;

// What the whole application gets before the window is made: the
// right-to-left layout (which also turns Qt's back and forward
// arrows to point right and left), Qt's own Persian texts and the window's
// fonts, with those in the folder "fonts" beside the program. The fonts are
// added once the system's font configuration, read since before Qt started,
// is read. The README's pictures are taken under the same set-up.
struct WindowApplication {
    std::vector<QIcon> toolbarPictures;
    // Qt's sorting of the faces the window's fonts fall back to, which goes
    // on beside the window's making; waited for when this is destroyed.
    std::unique_ptr<WorkBeside<void>> fallbacksSorted;
};
WindowApplication SetUpWindowApplication(QApplication& app, FontConfigurationAhead& fontConfiguration);

} // namespace quorlan
