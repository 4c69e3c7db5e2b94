#include "programs.h"

namespace quorlan::bench {

namespace {

// The bench's files are its own, made and removed within one run; the
// programs take this password from the deployment setting a workstation
// would set, and the stock tool from its standard input.
constexpr const char* kPassword = "bench-files-only";

// The built-in deployment settings but for the password, whatever the
// bench's own environment holds (development folders would be copied to at
// every close).
ChildStart WithDeployment(ChildStart start)
{
    start.environment.push_back(std::string("QUORLAN_DB_PASSWORD=") + kPassword);
    for (const char* name : {"QUORLAN_PASSWORD_KEY", "QUORLAN_PASSWORD_PLACEHOLDER", "QUORLAN_DEVELOPMENT_FOLDERS",
                             "QUORLAN_BUSY_TIMEOUT_MS"})
        start.removedVariables.emplace_back(name);
    return start;
}

ChildStart OnDisplay(ChildStart start, const Places& places, const std::string& display, const char* logName)
{
    // The platform a desktop gives, whatever the bench was started with.
    start.environment.push_back("DISPLAY=" + display);
    start.environment.push_back("QT_QPA_PLATFORM=xcb");
    for (const char* name : {"QT_LOGGING_RULES", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
        start.removedVariables.emplace_back(name);
    start.errorPath = places.scratch + "/" + logName;
    return start;
}

// Debian's wine64 and its server, as scripts/wine-run.sh runs them: no
// debugger for a crash, no Mono or Gecko to install.
constexpr const char* kWine = "/usr/lib/wine/wine64";
constexpr const char* kWineServer = "/usr/lib/wine/wineserver64";

ChildStart InPrefix(ChildStart start, const std::string& prefix)
{
    start.environment.push_back("WINEPREFIX=" + prefix);
    start.environment.emplace_back("WINEDEBUG=-all");
    start.environment.emplace_back("WINEDLLOVERRIDES=mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d");
    return start;
}

ChildStart UnderWine(const Places& places, const std::string& prefix, const std::string& program,
                     const std::string& display, const char* logName)
{
    ChildStart start;
    start.arguments = {kWine, program};
    start.environment.push_back("DISPLAY=" + display);
    start.errorPath = places.scratch + "/" + logName;
    return InPrefix(start, prefix);
}

} // namespace

ChildStart WindowStart(const Places& places, const std::string& programFolder, const std::string& display)
{
    ChildStart start;
    start.arguments = {programFolder + "/quorlan-settings"};
    return OnDisplay(WithDeployment(start), places, display, "window.log");
}

ChildStart BareWindowStart(const Places& places, const std::string& display)
{
    ChildStart start;
    start.arguments = {places.programs + "/quorlan_bare_window"};
    return OnDisplay(start, places, display, "bare-window.log");
}

ChildStart BareWindowWithFileStart(const Places& places, const std::string& file, const std::string& display)
{
    ChildStart start;
    start.arguments = {places.programs + "/quorlan_bare_window_open", file};
    return OnDisplay(WithDeployment(start), places, display, "bare-window-open.log");
}

ChildStart WindowOpenStart(const Places& places, const std::string& file)
{
    ChildStart start;
    start.arguments = {places.programs + "/quorlan_window_open", file};
    start.errorPath = places.scratch + "/window-open.log";
    return WithDeployment(start);
}

ChildStart ToolStart(const Places& places, const std::vector<std::string>& arguments)
{
    ChildStart start;
    start.arguments = {places.programs + "/quorlan-settings-db"};
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    start.errorPath = places.scratch + "/tool.log";
    return WithDeployment(start);
}

ChildStart SqlcipherStart(const Places& places, const std::string& file, const std::string& script)
{
    ChildStart start;
    // Without the user's ~/.sqliterc, which could change what is printed.
    start.arguments = {"sqlcipher", "-bail", "-init", "/dev/null", file};
    start.input = std::string("PRAGMA key = '") + kPassword + "';\n" + script;
    start.errorPath = places.scratch + "/sqlcipher.log";
    return start;
}

ChildStart WineWindowStart(const Places& places, const std::string& prefix, const std::string& program,
                           const std::string& display)
{
    return WithDeployment(UnderWine(places, prefix, program, display, "wine-window.log"));
}

ChildStart WineBareWindowStart(const Places& places, const std::string& prefix, const std::string& program,
                               const std::string& display)
{
    return UnderWine(places, prefix, program, display, "wine-bare-window.log");
}

ChildStart WineCommandStart(const std::string& prefix, const std::vector<std::string>& arguments)
{
    ChildStart start;
    start.arguments = {kWine};
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    return InPrefix(start, prefix);
}

ChildStart WineServerStart(const std::string& prefix, const std::vector<std::string>& arguments)
{
    ChildStart start;
    start.arguments = {kWineServer};
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    return InPrefix(start, prefix);
}

} // namespace quorlan::bench
