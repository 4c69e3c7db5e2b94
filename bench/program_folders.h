#pragma once

// The program folders the frame benchmarks run in, each made once per bench
// run in the scratch folder: a copy of the window with the settings file it
// reads beside it (Data/Vortaq.DLL), of sample rows made by the program's
// own tool. Their DefaultDb holds 0 (the first row is the default) or, for
// the Null figure, Null where it held 0.

#include "programs.h"

#include <map>
#include <string>
#include <utility>

namespace quorlan::bench {

enum class DefaultFlags { Zero, Null };

class ProgramFolders {
public:
    explicit ProgramFolders(Places places) : places_(std::move(places)) {}

    const std::string& WithRows(long rows, DefaultFlags flags = DefaultFlags::Zero);

private:
    std::string Make(long rows, DefaultFlags flags);

    Places places_;
    std::map<std::pair<long, DefaultFlags>, std::string> made_;
};

std::string SettingsFileOf(const std::string& programFolder);

} // namespace quorlan::bench
