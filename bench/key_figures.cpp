#include "key_figures.h"

#include "shown_window.h"

#include <stdexcept>

namespace quorlan::bench {

namespace {

using namespace std::chrono_literals;

// The window given the keyboard, the key pressed just after its caret's
// blink (a focused box blinks about every half second, so that none falls
// inside the timing) and held until the window's next frame.
Clock::duration PressToFrame(FrameWatch& watch, XWindow window, const char* key)
{
    watch.Focus(window);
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

// The same letter every time, whichever layout the settings window left.
Clock::duration BareLetter(FrameWatch& watch, XWindow bare)
{
    watch.UseFirstLayout();
    return PressToFrame(watch, bare, "a");
}

} // namespace

void MeasureKeys(FrameWatch& watch, const Places& places, const std::string& programFolder, long rows, int runs,
                 Results& results)
{
    ShownWindow window(watch, WindowStart(places, programFolder));
    ShownWindow bare(watch, BareWindowStart(places));
    const XWindow settings = window.Window();

    // The first press of each key runs code and reads pages that nothing
    // has touched yet; a user's first press is a start-up matter.
    for (const char* key : {"F4", "F5", "F2", "F4"})
        PressToFrame(watch, settings, key);
    BareLetter(watch, bare.Window());

    for (int run = 0; run < runs; ++run) {
        results.Add(series::kPreviousKey, rows, Milliseconds(PressToFrame(watch, settings, "F4")));
        results.Add(series::kBareKey, rows, Milliseconds(BareLetter(watch, bare.Window())));
        results.Add(series::kNextKey, rows, Milliseconds(PressToFrame(watch, settings, "F5")));
        results.Add(series::kBareKey, rows, Milliseconds(BareLetter(watch, bare.Window())));
    }
    for (int run = 0; run < runs; ++run) {
        results.Add(series::kNewKey, rows, Milliseconds(PressToFrame(watch, settings, "F2")));
        PressToFrame(watch, settings, "F4");
        results.Add(series::kBareKey, rows, Milliseconds(BareLetter(watch, bare.Window())));
    }
    window.Close();
    bare.Close();
}

} // namespace quorlan::bench
