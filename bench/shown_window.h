#pragma once

// A window program started and seen on the X server: from the moment
// before it was spawned to the first frame the server drew into its
// top-level window, then closed as a window manager closes it.

#include "child_process.h"
#include "frame_watch.h"

namespace quorlan::bench {

class ShownWindow {
public:
    // Waits for the window's first frame, which must cover the whole
    // window: anything less means the frame was missed.
    ShownWindow(FrameWatch& watch, const ChildStart& start);

    XWindow Window() const { return window_; }
    Clock::duration StartUp() const { return startUp_; }
    // Waits until the window has drawn nothing for `quiet`: from the
    // spawning to the last drawing before that, the start-up's last repaint
    // (the first frame's moment when nothing followed it).
    Clock::duration Settled(Clock::duration quiet);

    // Closes the window once it has drawn all it draws unasked, and waits
    // for the program's end, which must be a success; its peak memory, in
    // kilobytes.
    long Close();

private:
    FrameWatch& watch_;
    std::string messages_;
    ChildProcess child_;
    XWindow window_ = 0;
    Clock::duration startUp_{};
};

} // namespace quorlan::bench
