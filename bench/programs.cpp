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

} // namespace quorlan::bench
