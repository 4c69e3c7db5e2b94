// Figures of what the user waits for, seen on the real X server: the
// window's start-up to its first frame, keys to their frame, the window's
// peak memory and the administrator's tool, each against its bare reference
// in the same run, medians of runs taken in turn. The settings window runs
// on $DISPLAY, the bare window on a server of its own; scripts/bench.sh
// starts both, private. The table goes to standard output, what the bench
// is doing to standard error.
//
// Usage: quorlan_frame_bench --bare-display NAME [--runs N] [--key-runs N] [--slow-runs N] [--figures LIST]
//                             [--windows FOLDER]
//   --bare-display the bare window's X server (":2")
//   --runs N       runs of each figure (15)
//   --key-runs N   runs of each key (25): a key takes a few milliseconds, which
//                  a busy machine's scheduling shifts more than a start-up
//   --slow-runs N  runs of the tool's figures on 1,000,000 rows (5)
//   --figures      a comma-separated choice of startup, keys, tools, null, cold (all)
//   --windows      instead, the Windows programs' start-up under Wine, of the
//                  Windows build in FOLDER (build-windows), --runs times

#include "frame_watch.h"
#include "key_figures.h"
#include "program_folders.h"
#include "programs.h"
#include "report.h"
#include "results.h"
#include "startup_figures.h"
#include "tool_figures.h"
#include "windows_figures.h"

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace quorlan::bench;

constexpr long kSizes[] = {10, 10'000, 1'000'000};
constexpr long kNullSizes[] = {500'000, 1'000'000};
constexpr long kSlowRows = 1'000'000;
constexpr long kColdRows = 1'000'000;

struct Options {
    std::string bareDisplay;
    std::string windowsBuild;
    int runs = 15;
    int keyRuns = 25;
    int slowRuns = 5;
    std::set<std::string> figures = {"startup", "keys", "tools", "null", "cold"};
};

int Count(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > 1000)
        throw std::invalid_argument(std::string("not a number of runs from 1 to 1000: ") + text);
    return static_cast<int>(value);
}

Options ReadOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            throw std::invalid_argument("unknown or incomplete option " + option);
        const char* value = argv[++i];
        if (option == "--bare-display") {
            options.bareDisplay = value;
        } else if (option == "--windows") {
            options.windowsBuild = value;
        } else if (option == "--runs") {
            options.runs = Count(value);
        } else if (option == "--key-runs") {
            options.keyRuns = Count(value);
        } else if (option == "--slow-runs") {
            options.slowRuns = Count(value);
        } else if (option == "--figures") {
            const std::set<std::string> known = options.figures;
            options.figures.clear();
            std::istringstream list(value);
            for (std::string figure; std::getline(list, figure, ',');) {
                if (!known.count(figure))
                    throw std::invalid_argument("unknown figure " + figure);
                options.figures.insert(figure);
            }
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    if (options.bareDisplay.empty())
        throw std::invalid_argument("the bare window's X server is missing (--bare-display NAME)");
    return options;
}

// The bench's files, removed at its end however it ends.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/quorlan-frame-bench.XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder: " + std::string(std::strerror(errno)));
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void Say(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

void Measure(const Options& options, const Displays& displays, const Places& places, Results& results,
             std::vector<std::string>& notes)
{
    if (!options.windowsBuild.empty()) {
        MeasureWineStartUp(displays, places, options.windowsBuild, options.runs, results);
        return;
    }
    ProgramFolders folders(places);
    // One untimed start of each program: the first after a build fills the
    // font and library caches, which a user's every start finds filled.
    Results untimed;
    MeasureStartUp(displays, places, folders.WithRows(kSizes[0]), kSizes[0], 1, untimed);
    const auto& chosen = options.figures;
    for (const long rows : kSizes) {
        if (!chosen.count("startup") && !chosen.count("keys") && !chosen.count("tools"))
            break;
        const std::string& folder = folders.WithRows(rows);
        if (chosen.count("startup")) {
            Say("Start-up on " + std::to_string(rows) + " rows");
            MeasureStartUp(displays, places, folder, rows, options.runs, results);
        }
        if (chosen.count("keys")) {
            Say("Keys on " + std::to_string(rows) + " rows");
            MeasureKeys(displays, places, folder, rows, options.keyRuns, results);
        }
        if (chosen.count("tools")) {
            Say("The tool on " + std::to_string(rows) + " rows");
            MeasureTools(places, folder, rows, rows >= kSlowRows ? options.slowRuns : options.runs, results);
        }
    }
    if (chosen.count("null")) {
        for (const long rows : kNullSizes) {
            Say("Start-up on " + std::to_string(rows) + " rows, DefaultDb Null and 0");
            MeasureNullStartUp(displays.window, places, folders.WithRows(rows, DefaultFlags::Null),
                               folders.WithRows(rows), rows, options.runs, results);
        }
    }
    if (chosen.count("cold")) {
        Say("Start-up after the file cache is dropped");
        if (const auto why = MeasureColdStartUp(displays, places, folders.WithRows(kColdRows), kColdRows, results))
            notes.push_back("the start after the file cache is dropped: " + *why);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A child that ends before reading its input must not end the bench.
    signal(SIGPIPE, SIG_IGN);
    try {
        const Options options = ReadOptions(argc, argv);
        const ScratchFolder scratch;
        const Places places{std::filesystem::canonical("/proc/self/exe").parent_path().string(), scratch.Path()};
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            throw std::invalid_argument("DISPLAY, the settings window's X server, is not set");
        FrameWatch window(display);
        FrameWatch bare(options.bareDisplay);
        const Displays displays{window, bare};
        Results results;
        std::vector<std::string> notes;
        Measure(options, displays, places, results, notes);
        PrintReport(results, notes, stdout);

        // A child's ru_maxrss counts from its spawning, when it still shares
        // the bench's memory: no peak above is smaller than this.
        rusage own{};
        getrusage(RUSAGE_SELF, &own);
        std::printf("\nthe bench's own peak memory, the floor of every peak above: %.2f MB\n",
                    Megabytes(own.ru_maxrss));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorlan_frame_bench: %s\n", error.what());
        return 1;
    }
}
