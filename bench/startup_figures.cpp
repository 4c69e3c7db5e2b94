/*
 * Runs the window and its references and adds each one's time, and where wanted its peak memory,
 * to the results under a series name and table size. Programs to be compared take turns within
 * each run instead of being measured in blocks, so a drift in the machine's speed touches them
 * alike. A start that fails throws through these functions and leaves the samples already added in
 * place.
 */
#include "startup_figures.h"

#include "program_folders.h"
#include "shown_window.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorlan::bench {

namespace {

using namespace std::chrono_literals;

// The time is added before Close, so a program that ends badly still leaves its start-up in the
// results, but no peak. With an empty memorySeries the peak is dropped, yet the window is closed
// and its end checked as usual.
void StartWindow(FrameWatch& watch, const ChildStart& start, const std::string& timeSeries,
                 const std::string& memorySeries, long rows, Results& results)
{
    ShownWindow window(watch, start);
    results.Add(timeSeries, rows, Milliseconds(window.StartUp()));
    const long peak = window.Close();
    if (!memorySeries.empty())
        results.Add(memorySeries, rows, Megabytes(peak));
}

void OpenAsTheWindow(const Places& places, const std::string& programFolder, const std::string& series, long rows,
                     Results& results)
{
    const Run open = RunToEnd(WindowOpenStart(places, SettingsFileOf(programFolder)), 60s);
    results.Add(series, rows, Milliseconds(open.elapsed));
}

// Returns nothing on success and the reason on failure, so a result that tests true means the
// cache was not dropped.
std::optional<std::string> DropFileCache()
{
    if (geteuid() != 0)
        return "the bench does not run as root";
    // The kernel drops only clean pages; without this, pages not yet written to disk would stay
    // cached.
    sync();
    std::FILE* control = std::fopen("/proc/sys/vm/drop_caches", "w");
    if (!control)
        return std::string("/proc/sys/vm/drop_caches cannot be written: ") + std::strerror(errno);
    const bool written = std::fputs("3\n", control) >= 0;
    // The text sits in the stream's buffer until fclose writes it, so a refusal by the kernel
    // shows up here. Closing comes first in the condition so that the stream is closed even when
    // fputs failed.
    if (std::fclose(control) != 0 || !written)
        return std::string("writing /proc/sys/vm/drop_caches failed: ") + std::strerror(errno);
    return std::nullopt;
}

} // namespace

void MeasureStartUp(const Displays& displays, const Places& places, const std::string& programFolder, long rows,
                    int runs, Results& results)
{
    FrameWatch& window = displays.window;
    FrameWatch& bare = displays.bare;
    for (int run = 0; run < runs; ++run) {
        StartWindow(window, WindowStart(places, programFolder, window.DisplayName()), series::kWindowStartUp,
                    series::kWindowMemory, rows, results);
        StartWindow(bare, BareWindowStart(places, bare.DisplayName()), series::kBareStartUp, series::kBareMemory, rows,
                    results);
        OpenAsTheWindow(places, programFolder, series::kWindowOpen, rows, results);
        StartWindow(bare, BareWindowWithFileStart(places, SettingsFileOf(programFolder), bare.DisplayName()),
                    series::kFloorStartUp, series::kFloorMemory, rows, results);
    }
}

// Both folders' samples are filed under the one row count given, so both must hold that many rows.
void MeasureNullStartUp(FrameWatch& watch, const Places& places, const std::string& nullFolder,
                        const std::string& zeroFolder, long rows, int runs, Results& results)
{
    for (int run = 0; run < runs; ++run) {
        StartWindow(watch, WindowStart(places, nullFolder, watch.DisplayName()), series::kNullStartUp, {}, rows,
                    results);
        StartWindow(watch, WindowStart(places, zeroFolder, watch.DisplayName()), series::kZeroStartUp, {}, rows,
                    results);
    }
}

std::optional<std::string> MeasureColdStartUp(const Displays& displays, const Places& places,
                                              const std::string& programFolder, long rows, Results& results)
{
    FrameWatch& window = displays.window;
    FrameWatch& bare = displays.bare;
    if (const auto why = DropFileCache())
        return why;
    StartWindow(window, WindowStart(places, programFolder, window.DisplayName()), series::kColdWindowStartUp, {}, rows,
                results);
    // The start just timed has read its libraries back into the cache, so it is dropped again
    // before each program. If that fails midway, the samples already added stay, but the report
    // shows no ratio for this size because a reference is absent.
    if (const auto why = DropFileCache())
        return why;
    StartWindow(bare, BareWindowStart(places, bare.DisplayName()), series::kColdBareStartUp, {}, rows, results);
    if (const auto why = DropFileCache())
        return why;
    OpenAsTheWindow(places, programFolder, series::kColdWindowOpen, rows, results);
    return std::nullopt;
}

} // namespace quorlan::bench
