#include "forms/key_preview.h"

#include <QKeyEvent>

namespace quorlan {

bool KeyPreview::IsNewPress(const QKeyEvent& event, QWidget* receiver)
{
    // An offer goes from a widget to its own parent and carries the very same
    // press; a new press starts at the focused widget with its own time.
    const QWidget* previous = last_.offeredTo;
    const bool offeredOnward = previous && !previous->isWindow() && receiver == previous->parentWidget()
                               && event.key() == last_.key && event.modifiers() == last_.modifiers
                               && event.timestamp() == last_.timestamp && event.nativeScanCode() == last_.scanCode
                               && event.isAutoRepeat() == last_.autoRepeat;
    if (offeredOnward) {
        last_.offeredTo = receiver;
        return false;
    }
    last_ = {receiver, event.key(), event.modifiers(), event.timestamp(), event.nativeScanCode(), event.isAutoRepeat()};
    return true;
}

} // namespace quorlan
