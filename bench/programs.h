#pragma once

// How the frame benchmarks start each program they time: the settings
// window and the bare window on the bench's X display, the program's own
// tool, and the stock sqlcipher tool on the same files.

#include "child_process.h"

#include <string>
#include <vector>

namespace quorlan::bench {

// The built programs' folder (build/bin) and a folder for the bench's files.
struct Places {
    std::string programs;
    std::string scratch;
};

// The window of a program folder (a copy of quorlan-settings with its
// Data/Vortaq.DLL) on the X display named; its messages land in the scratch
// folder.
ChildStart WindowStart(const Places& places, const std::string& programFolder, const std::string& display);
ChildStart BareWindowStart(const Places& places, const std::string& display);
// The bare window holding a settings file open with SQLCipher, keyed as the
// window is: the floor of the window's memory.
ChildStart BareWindowWithFileStart(const Places& places, const std::string& file, const std::string& display);
// The settings file opened as the window opens it (its key made by the
// store), then the program ends.
ChildStart WindowOpenStart(const Places& places, const std::string& file);
ChildStart ToolStart(const Places& places, const std::vector<std::string>& arguments);
// The stock tool on a file, keyed, running the statements and dot-commands
// given, stopping at the first error.
ChildStart SqlcipherStart(const Places& places, const std::string& file, const std::string& script);

// A Windows program under Debian's wine64 on the X display named, in the
// Wine prefix given, whose wineserver is running; the settings window gets
// the file's password as WindowStart gives it.
ChildStart WineWindowStart(const Places& places, const std::string& prefix, const std::string& program,
                           const std::string& display);
ChildStart WineBareWindowStart(const Places& places, const std::string& prefix, const std::string& program,
                               const std::string& display);
// Wine's own commands in that prefix: a program of Wine's ("wineboot"),
// and its server.
ChildStart WineCommandStart(const std::string& prefix, const std::vector<std::string>& arguments);
ChildStart WineServerStart(const std::string& prefix, const std::vector<std::string>& arguments);

} // namespace quorlan::bench
