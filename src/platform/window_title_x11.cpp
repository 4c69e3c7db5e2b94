#include "platform/window_title.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace quorlan {

void ClearTitleBar(QWidget& window)
{
    // Only on an X display: other platforms (offscreen among them) have no
    // title bar, though they may answer for X.
    if (QGuiApplication::platformName() != u"xcb" || !window.windowHandle())
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    // The names the window manager reads, both emptied.
    const auto id = static_cast<Window>(window.winId());
    const unsigned char nothing[1] = {0};
    XChangeProperty(display, id, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, nothing, 0);
    XChangeProperty(display, id, XA_WM_NAME, XA_STRING, 8, PropModeReplace, nothing, 0);
    XFlush(display);
}

} // namespace quorlan
