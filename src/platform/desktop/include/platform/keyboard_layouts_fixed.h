#pragma once

#include "platform/keyboard_layouts.h"

namespace quorlan {

// For desktops without layouts of their own (offscreen, Wayland-only):
// always US English, and stepping does nothing.
std::unique_ptr<KeyboardLayouts> MakeFixedKeyboardLayouts();

} // namespace quorlan
