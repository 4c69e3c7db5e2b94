#include "key_figures.h"

#include "shown_window.h"

#include <stdexcept>

namespace quorlan::bench {

namespace {

using namespace std::chrono_literals;

// The key pressed, held until the window's next frame. A focused box blinks
// its caret about every half second: the key goes just after a blink, so
// that the next one is far beyond the timing.
Clock::duration PressToFrame(FrameWatch& watch, XWindow window, const char* key)
{
    watch.WaitUntilQuiet(window, 30ms, Clock::now() + 5s);
    if (watch.NextFrame(window, Clock::now(), Clock::now() + 700ms))
        watch.WaitUntilQuiet(window, 20ms, Clock::now() + 5s);
    const Clock::time_point pressed = watch.Press(key);
    const auto frame = watch.NextFrame(window, pressed, pressed + 10s);
    watch.Release(key);
    if (!frame)
        throw std::runtime_error(std::string("no frame followed the key ") + key + " within 10 s");
    return frame->at - pressed;
}

} // namespace

void MeasureKeys(const Displays& displays, const Places& places, const std::string& programFolder, long rows, int runs,
                 Results& results)
{
    FrameWatch& windowServer = displays.window;
    FrameWatch& bareServer = displays.bare;
    ShownWindow window(windowServer, WindowStart(places, programFolder, windowServer.DisplayName()));
    ShownWindow bare(bareServer, BareWindowStart(places, bareServer.DisplayName()));
    const XWindow settings = window.Window();
    windowServer.Focus(settings);
    bareServer.Focus(bare.Window());
    const auto Bare = [&] { return Milliseconds(PressToFrame(bareServer, bare.Window(), "a")); };

    // The first press of each key runs code and reads pages that nothing
    // has touched yet; a user's first press is a start-up matter.
    for (const char* key : {"F4", "F5", "F2", "F4"})
        PressToFrame(windowServer, settings, key);
    Bare();

    for (int run = 0; run < runs; ++run) {
        results.Add(series::kPreviousKey, rows, Milliseconds(PressToFrame(windowServer, settings, "F4")));
        results.Add(series::kBareKey, rows, Bare());
        results.Add(series::kNextKey, rows, Milliseconds(PressToFrame(windowServer, settings, "F5")));
        results.Add(series::kBareKey, rows, Bare());
    }
    for (int run = 0; run < runs; ++run) {
        results.Add(series::kNewKey, rows, Milliseconds(PressToFrame(windowServer, settings, "F2")));
        PressToFrame(windowServer, settings, "F4");
        results.Add(series::kBareKey, rows, Bare());
    }
    window.Close();
    bare.Close();
}

} // namespace quorlan::bench
