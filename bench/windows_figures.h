#pragma once

// The Windows programs' start-up under Debian's wine64, seen on the same X
// servers: the shipped (stripped) window of a Windows build against the
// bare window made with the same toolchain and stripped the same way, in
// turn, in one Wine prefix whose server runs for the whole measurement (as
// a Windows session's system does): the first frame, the start-up's last
// repaint, and the peak memory of the Wine process.

#include "frame_watch.h"
#include "programs.h"
#include "results.h"

#include <string>

namespace quorlan::bench {

namespace series {
inline const std::string kWineWindowStartUp = "Windows window start-up";
inline const std::string kWineBareStartUp = "Windows bare window start-up";
inline const std::string kWineWindowSettled = "Windows window start-up's last repaint";
inline const std::string kWineBareSettled = "Windows bare window start-up's last repaint";
inline const std::string kWineWindowMemory = "Windows window peak memory";
inline const std::string kWineBareMemory = "Windows bare window peak memory";
} // namespace series

// The rows of the file the Windows window opens.
inline constexpr long kWineRows = 10;

// windowsBuild: a Windows build folder (build-windows), with its shipped
// window (shipped/quorlan-settings.exe), its faces (bin/fonts) and its
// stripped bare window (bench/quorlan_bare_window.exe).
void MeasureWineStartUp(const Displays& displays, const Places& places, const std::string& windowsBuild, int runs,
                        Results& results);

} // namespace quorlan::bench
