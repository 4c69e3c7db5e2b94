/*
 * Makes program folders on demand and remembers their paths, a Null folder being derived from the
 * Zero folder of the same size through a second call to WithRows from inside Make.
 */
#include "program_folders.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace quorlan::bench {

namespace {

using namespace std::chrono_literals;

std::string FolderName(long rows, DefaultFlags flags)
{
    return "program-" + std::to_string(rows) + (flags == DefaultFlags::Null ? "-null" : "");
}

} // namespace

std::string SettingsFileOf(const std::string& programFolder)
{
    return programFolder + "/Data/Vortaq.DLL";
}

const std::string& ProgramFolders::WithRows(long rows, DefaultFlags flags)
{
    const auto key = std::make_pair(rows, flags);
    auto found = made_.find(key);
    // Make can add the Zero entry to this same map while a Null call is under way, so found is set
    // afresh from emplace. Map entries do not move, which keeps references returned earlier valid.
    if (found == made_.end())
        found = made_.emplace(key, Make(rows, flags)).first;
    return found->second;
}

std::string ProgramFolders::Make(long rows, DefaultFlags flags)
{
    namespace fs = std::filesystem;
    const std::string folder = places_.scratch + "/" + FolderName(rows, flags);
    fs::create_directories(folder + "/Data");
    // copy_file throws when the target exists, so scratch must not already hold this folder's
    // files.
    fs::copy_file(places_.programs + "/quorlan-settings", folder + "/quorlan-settings");
    const std::string file = SettingsFileOf(folder);
    if (flags == DefaultFlags::Null) {
        // The same rows, Null where they held 0.
        fs::copy_file(SettingsFileOf(WithRows(rows)), file);
        std::fprintf(stderr, "Setting DefaultDb to Null in the %ld-row file\n", rows);
        RunToEnd(SqlcipherStart(places_, file, "UPDATE Config SET DefaultDb = NULL WHERE DefaultDb = 0;\n"), 600s);
    } else {
        std::fprintf(stderr, "Making a settings file of %ld rows\n", rows);
        RunToEnd(ToolStart(places_, {"create", file, "--sample", std::to_string(rows)}), 600s);
    }
    return folder;
}

} // namespace quorlan::bench
