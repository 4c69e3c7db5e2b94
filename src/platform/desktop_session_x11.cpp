#include "platform/desktop_session.h"

#include <QtGlobal>

#include <X11/Xlib.h>

namespace quorlan {

bool HasDesktopSession()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // A display that is named but does not answer (a stale DISPLAY, an ssh
    // session whose forwarding has died) aborts Qt just the same.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

} // namespace quorlan
