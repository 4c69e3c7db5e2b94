#pragma once

// Start-up as a user waits for it, the whole process from its spawning to
// its window's first frame (library loading, fonts, translation, the
// settings file's opening and check), with the window's peak memory, each
// against its bare references in the same runs, in turn.

#include "frame_watch.h"
#include "programs.h"
#include "results.h"

#include <optional>
#include <string>

namespace quorlan::bench {

namespace series {
inline const std::string kWindowStartUp = "window start-up";
inline const std::string kBareStartUp = "bare window start-up";
inline const std::string kWindowOpen = "the window's open alone";
inline const std::string kWindowMemory = "window peak memory";
inline const std::string kBareMemory = "bare window peak memory";
inline const std::string kFloorStartUp = "bare window with the file open start-up";
inline const std::string kFloorMemory = "bare window with the file open peak memory";
inline const std::string kNullStartUp = "window start-up, DefaultDb Null";
inline const std::string kZeroStartUp = "window start-up, DefaultDb 0";
inline const std::string kColdWindowStartUp = "window start-up, file cache dropped";
inline const std::string kColdBareStartUp = "bare window start-up, file cache dropped";
inline const std::string kColdWindowOpen = "the window's open alone, file cache dropped";
} // namespace series

// The window, the bare window, the window's open alone (its own key
// derivation, on a thread beside Qt's start in the window) and the bare window holding the file open (the
// floor of the window's memory), in turn, the given number of times.
void MeasureStartUp(const Displays& displays, const Places& places, const std::string& programFolder, long rows,
                    int runs, Results& results);

// The window on the same rows with DefaultDb Null and with 0, in turn.
void MeasureNullStartUp(FrameWatch& watch, const Places& places, const std::string& nullFolder,
                        const std::string& zeroFolder, long rows, int runs, Results& results);

// One start of the window, one of the bare window and one of the window's
// open alone, each after the system's file cache is dropped (as a user's first
// start of the day); nothing, or why they could not be measured.
std::optional<std::string> MeasureColdStartUp(const Displays& displays, const Places& places,
                                              const std::string& programFolder, long rows, Results& results);

} // namespace quorlan::bench
