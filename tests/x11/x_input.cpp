/*
 * Sends fake key, button and focus requests to the X server over a connection of its own, and
 * reads window titles back from it. Press, Release and Tap all go through Key. Key and click
 * requests are flushed but not waited for, so a caller must itself wait until the program has seen
 * them; SetAutoRepeat and Focus return once the server has handled theirs. Apart from the
 * destructor nothing here tests for a failed connection, so IsOpen has to be checked first.
 */
#include "x_input.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace quorlan::test_support {

XInput::XInput() : display_(XOpenDisplay(nullptr)) {}

XInput::~XInput()
{
    if (display_)
        XCloseDisplay(display_);
}

void XInput::Key(const char* keyName, bool down)
{
    // The server takes keycodes, not letters: "d" finds the key that carries d, whatever the
    // active layout makes of it. "D" finds the same key and presses no Shift.
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XFlush(display_);
}

void XInput::Press(const char* keyName)
{
    Key(keyName, true);
}

void XInput::Release(const char* keyName)
{
    Key(keyName, false);
}

void XInput::Tap(const char* keyName)
{
    Key(keyName, true);
    Key(keyName, false);
}

void XInput::ClickAt(QPoint globalPosition)
{
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(display_, -1, globalPosition.x(), globalPosition.y(), CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
}

void XInput::SetAutoRepeat(bool on)
{
    if (on)
        XAutoRepeatOn(display_);
    else
        XAutoRepeatOff(display_);
    XSync(display_, False);
}

void XInput::Focus(WId window)
{
    XSetInputFocus(display_, static_cast<Window>(window), RevertToParent, CurrentTime);
    XSync(display_, False);
}

std::optional<QByteArray> XInput::Property(WId window, const char* name, const char* type)
{
    const Atom property = XInternAtom(display_, name, False);
    const Atom wanted = XInternAtom(display_, type, False);
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads at most 1024 units of 32 bits, so 4096 bytes. An unset property reports type None; one
    // of a type other than the wanted one succeeds with zero items and comes back as an empty
    // value.
    if (XGetWindowProperty(display_, static_cast<Window>(window), property, 0, 1024, False, wanted, &actualType,
                           &format, &items, &after, &data)
            != Success
        || actualType == None) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    QByteArray value(reinterpret_cast<const char*>(data), static_cast<qsizetype>(items));
    XFree(data);
    return value;
}

std::optional<QByteArray> XInput::NetWmName(WId window)
{
    return Property(window, "_NET_WM_NAME", "UTF8_STRING");
}

std::optional<QByteArray> XInput::WmName(WId window)
{
    return Property(window, "WM_NAME", "STRING");
}

} // namespace quorlan::test_support
