#pragma once

// The X server's own view of a program's window: which top-level window a
// process maps, when the server draws into it (the DAMAGE extension), and
// keys pressed as a keyboard presses them (XTest). Every window made on the
// root is watched from its creation on, before it can be drawn into, so
// that its first frame is never missed. Xlib stays inside frame_watch.cpp.

#include "child_process.h"

#include <sys/types.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

using Display = struct _XDisplay;
using XEvent = union _XEvent;

namespace quorlan::bench {

using XWindow = unsigned long; // Xlib's Window

struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

// One rectangle the server drew into a window, with the moment the bench
// read the server's report of it.
struct Frame {
    XWindow window = 0;
    Clock::time_point at;
    Area area;
};

class FrameWatch {
public:
    // On the display named (":1"); throws when the server lacks DAMAGE or
    // XTEST. The server's key repeat is off while the watch lives: a key is
    // held until its frame comes, which may be longer than the repeat's delay.
    explicit FrameWatch(std::string displayName);
    ~FrameWatch();
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    const std::string& DisplayName() const { return displayName_; }

    // The top-level window the process maps (by its _NET_WM_PID), or
    // nothing by the deadline.
    std::optional<XWindow> MappedWindowOf(pid_t pid, Clock::time_point deadline);
    Area SizeOf(XWindow window);

    // The first drawing into the window read after `after`, or nothing by
    // the deadline.
    std::optional<Frame> NextFrame(XWindow window, Clock::time_point after, Clock::time_point deadline);
    // Waits until the window has had no drawing for `quiet`; false when the
    // deadline comes first. `lastFrame`, when given, takes the moment of the
    // last drawing read meanwhile (it is left as it was when there was none).
    bool WaitUntilQuiet(XWindow window, Clock::duration quiet, Clock::time_point deadline,
                        Clock::time_point* lastFrame = nullptr);

    // Gives the window the keyboard, as a window manager does.
    void Focus(XWindow window);
    // Key names as X has them ("F4", "a"); Press returns the moment just
    // before the press went to the server.
    Clock::time_point Press(const char* keyName);
    void Release(const char* keyName);
    // As a window manager's close button: WM_DELETE_WINDOW.
    void Close(XWindow window);

private:
    // Reads every event there is, waiting for the first until the deadline.
    void ReadEvents(Clock::time_point deadline);
    void Handle(const XEvent& event, Clock::time_point at);
    std::optional<pid_t> PidOf(XWindow window);
    unsigned KeyCodeOf(const char* keyName);

    std::string displayName_;
    Display* display_ = nullptr;
    int damageEventBase_ = 0;
    std::deque<Frame> frames_;
    std::vector<XWindow> mapped_;
};

// The settings window's X server and the bare window's, each private: a
// window keeps its server's keyboard and keyboard layout between presses,
// as a user's window does, though the bench presses keys in both in turn.
struct Displays {
    FrameWatch& window;
    FrameWatch& bare;
};

} // namespace quorlan::bench
