/*
 * Starts a window program, times its first frame from the moment the process was started, and
 * later closes it and reports its peak memory. The constructor does the first waiting, so an
 * object exists only once a whole first frame was seen. Settled has to come before Close, which
 * ends the program. Failures are thrown as runtime errors.
 */
#include "shown_window.h"

#include <stdexcept>

namespace quorlan::bench {

namespace {

using namespace std::chrono_literals;

std::string Describe(const Area& area)
{
    return std::to_string(area.width) + "x" + std::to_string(area.height) + "+" + std::to_string(area.x) + "+"
           + std::to_string(area.y);
}

} // namespace

ShownWindow::ShownWindow(FrameWatch& watch, const ChildStart& start)
    : watch_(watch), messages_(start.errorPath), child_(start)
{
    const auto mapped = watch_.MappedWindowOf(child_.Pid(), Clock::now() + 60s);
    if (!mapped)
        throw std::runtime_error(child_.Name() + " showed no window within 60 s; its messages:\n"
                                 + LastMessages(messages_));
    window_ = *mapped;
    const auto frame = watch_.NextFrame(window_, child_.StartedAt(), Clock::now() + 60s);
    if (!frame)
        throw std::runtime_error(child_.Name() + " drew nothing into its window within 60 s; its messages:\n"
                                 + LastMessages(messages_));
    const Area size = watch_.SizeOf(window_);
    // For an 800x600 window only 800x600+0+0 passes. A first frame of 200x20+10+30 is a later,
    // partial repaint, and timing it would overstate the start-up.
    if (frame->area.x != 0 || frame->area.y != 0 || frame->area.width != size.width
        || frame->area.height != size.height)
        throw std::runtime_error(child_.Name() + "'s first frame seen was " + Describe(frame->area)
                                 + ", not its whole window " + Describe(size) + ": the first was missed");
    startUp_ = frame->at - child_.StartedAt();
}

Clock::duration ShownWindow::Settled(Clock::duration quiet)
{
    Clock::time_point last = child_.StartedAt() + startUp_;
    if (!watch_.WaitUntilQuiet(window_, quiet, Clock::now() + 10s, &last))
        throw std::runtime_error(child_.Name() + " kept drawing for 10 s after its first frame");
    return last - child_.StartedAt();
}

long ShownWindow::Close()
{
    // Whatever follows the first frame unasked comes within this; a caret
    // blinks far more slowly.
    watch_.WaitUntilQuiet(window_, 100ms, Clock::now() + 10s);
    // A window still drawing after 10 s is closed all the same; only Settled treats that as a
    // failure.
    watch_.Close(window_);
    const ChildEnd end = child_.Wait(30s);
    if (!end.Succeeded())
        throw std::runtime_error(child_.Name() + " did not end well when closed (wait status "
                                 + std::to_string(end.status) + "); its messages:\n" + LastMessages(messages_));
    return end.peakKilobytes;
}

} // namespace quorlan::bench
