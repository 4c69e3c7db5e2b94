#include "tool_figures.h"

#include "program_folders.h"

namespace quorlan::bench {

namespace {

using namespace std::chrono_literals;

// The columns list and export print, in their order.
constexpr const char* kListedRows =
    ".mode tabs\n"
    "SELECT Id, Company_name, Server_Name, DataBase_Name, User_Name, DataBase_Type, DefaultDb FROM Config ORDER BY Id;\n";

// SQLCipher's integrity check and the queries check runs after it.
constexpr const char* kCheckQueries =
    "PRAGMA integrity_check;\n"
    "PRAGMA table_info(Config);\n"
    "SELECT rowid AS R, DefaultDb FROM Config WHERE DefaultDb IS NOT 0 AND typeof(DefaultDb) = 'text';\n"
    "SELECT Id FROM Config WHERE DefaultDb IS NOT NULL AND DefaultDb IS NOT 0 ORDER BY Id;\n"
    "SELECT Id, User_Password FROM Config WHERE typeof(User_Password) = 'text' ORDER BY Id;\n";

// The name goes into the command's four series names; the two starts are run one after the other.
struct ToolCommand {
    std::string name;
    ChildStart tool;
    ChildStart reference;
};

// Works on its own copy of the start, so the one passed in keeps its output path.
ChildStart WritingTo(ChildStart start, const std::string& path)
{
    start.outputPath = path;
    return start;
}

// The indexes rely on the order in ToolCommandNames: a name moved there without its entry here
// would put figures under another command.
std::vector<ToolCommand> Commands(const Places& places, const std::string& file)
{
    const auto& names = ToolCommandNames();
    return {
        {names[0], ToolStart(places, {"list", file}), SqlcipherStart(places, file, kListedRows)},
        {names[1], ToolStart(places, {"list", file, "--format", "json"}), SqlcipherStart(places, file, kListedRows)},
        {names[2], ToolStart(places, {"export", file, places.scratch + "/export.json"}),
         WritingTo(SqlcipherStart(places, file, kListedRows), places.scratch + "/export.tsv")},
        {names[3], ToolStart(places, {"check", file}), SqlcipherStart(places, file, kCheckQueries)},
    };
}

} // namespace

const std::vector<std::string>& ToolCommandNames()
{
    // Static, so the returned reference stays valid until the program ends.
    static const std::vector<std::string> names = {"list (tsv)", "list --format json", "export", "check"};
    return names;
}

namespace series {
// "check" gives "quorlan-settings-db check time".
std::string ToolTime(const std::string& command)
{
    return "quorlan-settings-db " + command + " time";
}
std::string ToolMemory(const std::string& command)
{
    return "quorlan-settings-db " + command + " peak memory";
}
std::string ReferenceTime(const std::string& command)
{
    return "sqlcipher, as " + command + ", time";
}
std::string ReferenceMemory(const std::string& command)
{
    return "sqlcipher, as " + command + ", peak memory";
}
} // namespace series

// Runs are the outer loop, which spreads one command's repeats over the whole measurement. Each
// run starts 8 processes and adds 16 figures, so 3 runs add 48; with runs at 0 nothing is added.
void MeasureTools(const Places& places, const std::string& programFolder, long rows, int runs, Results& results)
{
    const std::vector<ToolCommand> commands = Commands(places, SettingsFileOf(programFolder));
    for (int run = 0; run < runs; ++run) {
        for (const ToolCommand& command : commands) {
            const Run tool = RunToEnd(command.tool, 600s);
            results.Add(series::ToolTime(command.name), rows, Milliseconds(tool.elapsed));
            results.Add(series::ToolMemory(command.name), rows, Megabytes(tool.peakKilobytes));
            const Run reference = RunToEnd(command.reference, 600s);
            results.Add(series::ReferenceTime(command.name), rows, Milliseconds(reference.elapsed));
            results.Add(series::ReferenceMemory(command.name), rows, Megabytes(reference.peakKilobytes));
        }
    }
}

} // namespace quorlan::bench
