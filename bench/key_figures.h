#pragma once

// Keys as a user waits for them: from the press that the X server gets
// (XTest) to the next frame the server draws into the window, the settings
// window's Previous, Next and New against a bare window's text box typing a
// letter, both windows shown, each on its own server, pressed in turn.

#include "frame_watch.h"
#include "programs.h"
#include "results.h"

#include <string>

namespace quorlan::bench {

namespace series {
inline const std::string kPreviousKey = "F4 (Previous) key to frame";
inline const std::string kNextKey = "F5 (Next) key to frame";
inline const std::string kNewKey = "F2 (New) key to frame";
inline const std::string kBareKey = "bare QLineEdit key to frame";
} // namespace series

// Previous and Next step between the two newest rows; after each New an
// untimed Previous shows the newest row again.
void MeasureKeys(const Displays& displays, const Places& places, const std::string& programFolder, long rows, int runs,
                 Results& results);

} // namespace quorlan::bench
