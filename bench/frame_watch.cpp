/*
 * Follows windows through one X connection, turning the server's events into two queues: windows
 * mapped on the root and rectangles drawn. ReadEvents waits for events and Handle sorts them into
 * the queues; the waiting methods drain a queue, check their deadline and read again. What a wait
 * passes over is discarded, so a frame or a mapping skipped by one call cannot be found by a later
 * one. Key presses and window messages go out on the same connection and are flushed at once.
 */
#include "frame_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace quorlan::bench {

namespace {

// A window may be gone before its damage is asked for, or its properties
// read; the server's error about it changes nothing here.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

FrameWatch::FrameWatch(std::string displayName)
    : displayName_(std::move(displayName)), display_(XOpenDisplay(displayName_.c_str()))
{
    if (!display_)
        throw std::runtime_error("cannot open the X display '" + displayName_ + "'");
    int damageErrorBase = 0;
    int xtestEvent = 0, xtestError = 0, xtestMajor = 0, xtestMinor = 0;
    if (!XDamageQueryExtension(display_, &damageEventBase_, &damageErrorBase)
        || !XTestQueryExtension(display_, &xtestEvent, &xtestError, &xtestMajor, &xtestMinor)) {
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        XCloseDisplay(display_);
        throw std::runtime_error("the X server " + displayName_ + " has no DAMAGE or no XTEST extension");
    }
    // The handler holds for the whole process; Xlib's default one would end the program at the
    // first such error.
    XSetErrorHandler(IgnoreError);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XAutoRepeatOff(display_);
    // Xvfb starts its pointer at the middle of the screen, where the window
    // shows itself centred and the bare window does not: a box under the
    // pointer would be hovered as the window appears (on Windows its border
    // fades in over several frames). The pointer rests in a corner instead,
    // outside both windows, as after a start from the taskbar.
    const Screen* screen = DefaultScreenOfDisplay(display_);
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, WidthOfScreen(screen) - 1,
                 HeightOfScreen(screen) - 1);
    // Waits until the server has handled the requests above, so that a program started after this
    // has its windows reported from the first.
    XSync(display_, False);
}

FrameWatch::~FrameWatch()
{
    XAutoRepeatOn(display_);
    XCloseDisplay(display_);
}

void FrameWatch::ReadEvents(Clock::time_point deadline)
{
    // Events already in Xlib's own queue do not make the socket readable, so poll is called only
    // when that queue is empty.
    if (XPending(display_) == 0) {
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // With 300 microseconds left this gives 1 ms; once the deadline is well past, the negative
        // result becomes 0 and poll returns at once.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        // Rounded up: a wait that ends early would spin.
        const int milliseconds = static_cast<int>(std::max<long long>((left + 999) / 1000, 0));
        if (poll(&connection, 1, milliseconds) <= 0)
            return;
    }
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Handle(event, Clock::now());
    }
}

void FrameWatch::Handle(const XEvent& event, Clock::time_point at)
{
    // Raw rectangles bring an event for each drawing, without the damage having to be cleared in
    // between. The flush matters: a request left in the buffer could reach the server after the
    // window's first drawing.
    if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display_)) {
        // Freed by the server with the window.
        XDamageCreate(display_, event.xcreatewindow.window, XDamageReportRawRectangles);
        XFlush(display_);
    } else if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display_)
               && !event.xmap.override_redirect) {
        // Override-redirect windows, such as menus and tooltips, are left out, so they are not
        // taken for the program's main window.
        mapped_.push_back(event.xmap.window);
    } else if (event.type == damageEventBase_ + XDamageNotify) {
        // The server assigns an extension's event numbers from a base, which the constructor asked
        // for.
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        frames_.push_back({damage.drawable, at, {damage.area.x, damage.area.y, damage.area.width, damage.area.height}});
    }
}

// Gives nothing when the property is missing or malformed, or when the window is already gone.
// Xlib hands over items of format 32 as longs, even where a long has 64 bits, hence the cast to
// unsigned long.
std::optional<pid_t> FrameWatch::PidOf(XWindow window)
{
    const Atom property = XInternAtom(display_, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<pid_t> pid;
    if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && type == XA_CARDINAL && format == 32 && items == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// Each mapped window is looked at once and then forgotten, so the process must have set its pid
// property before its window is examined here. The queue is drained before the deadline is
// checked, so a window already queued is found even after the deadline.
std::optional<XWindow> FrameWatch::MappedWindowOf(pid_t pid, Clock::time_point deadline)
{
    for (;;) {
        while (!mapped_.empty()) {
            const XWindow window = mapped_.front();
            mapped_.erase(mapped_.begin());
            if (PidOf(window) == pid)
                return window;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        ReadEvents(deadline);
    }
}

Area FrameWatch::SizeOf(XWindow window)
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // A window that is gone gives an area of zeros.
    if (!XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth))
        return {};
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

std::optional<Frame> FrameWatch::NextFrame(XWindow window, Clock::time_point after, Clock::time_point deadline)
{
    for (;;) {
        while (!frames_.empty()) {
            const Frame frame = frames_.front();
            frames_.pop_front();
            // Strictly later than the given moment, so drawings read before a key press are
            // dropped and not taken for its answer.
            if (frame.window == window && frame.at > after)
                return frame;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        ReadEvents(deadline);
    }
}

bool FrameWatch::WaitUntilQuiet(XWindow window, Clock::duration quiet, Clock::time_point deadline,
                                Clock::time_point* lastFrame)
{
    // Quiet is counted from the call at the earliest: with 30 ms asked for and a drawing read 12
    // ms in, the wait succeeds no sooner than 42 ms after the call.
    Clock::time_point last = Clock::now();
    for (;;) {
        while (!frames_.empty()) {
            if (frames_.front().window == window) {
                // A queued frame may be older than the call, and must not move the moment back.
                last = std::max(last, frames_.front().at);
                if (lastFrame)
                    *lastFrame = std::max(*lastFrame, frames_.front().at);
            }
            frames_.pop_front();
        }
        const Clock::time_point now = Clock::now();
        if (now - last >= quiet)
            return true;
        if (now >= deadline)
            return false;
        // Wakes when the quiet would be complete or at the deadline, whichever is first; a drawing
        // ends the wait earlier and the loop counts anew.
        ReadEvents(std::min(last + quiet, deadline));
    }
}

void FrameWatch::Focus(XWindow window)
{
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    // The focus must be in place at the server before a key is pressed, or the key would go
    // elsewhere.
    XSync(display_, False);
}

unsigned FrameWatch::KeyCodeOf(const char* keyName)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keyName));
    if (code == 0)
        throw std::runtime_error(std::string("no key for ") + keyName);
    return code;
}

Clock::time_point FrameWatch::Press(const char* keyName)
{
    // Looked up before the clock is read, so that the lookup is not part of the time from key to
    // frame.
    const unsigned code = KeyCodeOf(keyName);
    const Clock::time_point at = Clock::now();
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XFlush(display_);
    return at;
}

void FrameWatch::Release(const char* keyName)
{
    XTestFakeKeyEvent(display_, KeyCodeOf(keyName), False, CurrentTime);
    XFlush(display_);
}

// Only asks: the message goes to the client that made the window, which closes it itself, so the
// window may still be there on return.
void FrameWatch::Close(XWindow window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

} // namespace quorlan::bench
