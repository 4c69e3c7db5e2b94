#include "windows_figures.h"

#include "program_folders.h"
#include "shown_window.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace quorlan::bench {

namespace {

using namespace std::chrono_literals;

// Drawing after the first frame counts until the window has been still for
// this long; a focused box's caret first blinks about half a second after
// the window is shown.
constexpr auto kSettled = 250ms;

// One Wine prefix for the measurement, its server kept running, stopped
// at the end however the measurement ends.
class WineSession {
public:
    explicit WineSession(std::string prefix) : prefix_(std::move(prefix))
    {
        std::fprintf(stderr, "Making a Wine prefix\n");
        // The server first, which then serves the prefix's making too.
        std::filesystem::create_directories(prefix_);
        // Kept between the runs, and for a minute after the last client.
        RunToEnd(WineServerStart(prefix_, {"--persistent=60"}), 60s);
        RunToEnd(WineCommandStart(prefix_, {"wineboot", "--init"}), 300s);
    }
    // A server that cannot be stopped here ends a minute after its last
    // client: nothing may throw out of this.
    ~WineSession()
    {
        try {
            ChildProcess stop(WineServerStart(prefix_, {"--kill"}));
            stop.Wait(60s);
        } catch (...) {}
    }
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;
    const std::string& Prefix() const { return prefix_; }

private:
    std::string prefix_;
};

// The window's program folder as the package installs it: the program, its
// faces, and Data/Vortaq.DLL made by the Debian tool (the file is the same
// on both systems).
std::string MakeProgramFolder(const Places& places, const std::string& windowsBuild)
{
    namespace fs = std::filesystem;
    const std::string folder = places.scratch + "/windows-program";
    fs::create_directories(folder + "/Data");
    fs::copy_file(windowsBuild + "/shipped/quorlan-settings.exe", folder + "/quorlan-settings.exe");
    fs::copy(windowsBuild + "/bin/fonts", folder + "/fonts", fs::copy_options::recursive);
    std::fprintf(stderr, "Making a settings file of %ld rows\n", kWineRows);
    RunToEnd(ToolStart(places, {"create", SettingsFileOf(folder), "--sample", std::to_string(kWineRows)}), 600s);
    return folder;
}

void StartWindow(FrameWatch& watch, const ChildStart& start, const std::string& startUpSeries,
                 const std::string& settledSeries, const std::string& memorySeries, Results& results)
{
    ShownWindow window(watch, start);
    results.Add(startUpSeries, kWineRows, Milliseconds(window.StartUp()));
    results.Add(settledSeries, kWineRows, Milliseconds(window.Settled(kSettled)));
    results.Add(memorySeries, kWineRows, Megabytes(window.Close()));
}

} // namespace

void MeasureWineStartUp(const Displays& displays, const Places& places, const std::string& windowsBuild, int runs,
                        Results& results)
{
    const std::string folder = MakeProgramFolder(places, windowsBuild);
    const std::string bare = windowsBuild + "/bench/quorlan_bare_window.exe";
    const WineSession wine(places.scratch + "/wine");
    const auto window = [&](FrameWatch& watch) {
        return WineWindowStart(places, wine.Prefix(), folder + "/quorlan-settings.exe", watch.DisplayName());
    };
    const auto bareWindow = [&](FrameWatch& watch) {
        return WineBareWindowStart(places, wine.Prefix(), bare, watch.DisplayName());
    };
    // One untimed start of each: Wine's and the system's caches as a
    // session's every later start finds them.
    Results untimed;
    StartWindow(displays.window, window(displays.window), "", "", "", untimed);
    StartWindow(displays.bare, bareWindow(displays.bare), "", "", "", untimed);
    for (int run = 0; run < runs; ++run) {
        std::fprintf(stderr, "Windows start-up, run %d of %d\n", run + 1, runs);
        StartWindow(displays.window, window(displays.window), series::kWineWindowStartUp, series::kWineWindowSettled,
                    series::kWineWindowMemory, results);
        StartWindow(displays.bare, bareWindow(displays.bare), series::kWineBareStartUp, series::kWineBareSettled,
                    series::kWineBareMemory, results);
    }
}

} // namespace quorlan::bench
