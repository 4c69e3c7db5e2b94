#include "programs.h"

namespace quorlan::bench {

namespace {

// The bench's files are its own, made and removed within one run; the
// programs take this password from the deployment setting a workstation
// would set, and the stock tool from its standard input.
constexpr const char* kPassword = "bench-files-only";

std::vector<std::string> Deployment()
{
    return {std::string("QUORLAN_DB_PASSWORD=") + kPassword};
}

ChildStart OnDisplay(ChildStart start, const Places& places, const std::string& display, const char* logName)
{
    // The platform a desktop gives, whatever the bench was started with.
    start.environment.push_back("DISPLAY=" + display);
    start.environment.push_back("QT_QPA_PLATFORM=xcb");
    start.removedVariables = {"QT_LOGGING_RULES", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"};
    start.errorPath = places.scratch + "/" + logName;
    return start;
}

} // namespace

ChildStart WindowStart(const Places& places, const std::string& programFolder, const std::string& display)
{
    ChildStart start;
    start.arguments = {programFolder + "/quorlan-settings"};
    start.environment = Deployment();
    return OnDisplay(start, places, display, "window.log");
}

ChildStart BareWindowStart(const Places& places, const std::string& display)
{
    ChildStart start;
    start.arguments = {places.programs + "/quorlan_bare_window"};
    return OnDisplay(start, places, display, "bare-window.log");
}

ChildStart ToolStart(const Places& places, const std::vector<std::string>& arguments)
{
    ChildStart start;
    start.arguments = {places.programs + "/quorlan-settings-db"};
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    start.environment = Deployment();
    start.errorPath = places.scratch + "/tool.log";
    return start;
}

ChildStart SqlcipherStart(const Places& places, const std::string& file, const std::string& script)
{
    ChildStart start;
    start.arguments = {"sqlcipher", "-bail", file};
    start.input = std::string("PRAGMA key = '") + kPassword + "';\n" + script;
    start.errorPath = places.scratch + "/sqlcipher.log";
    return start;
}

} // namespace quorlan::bench
