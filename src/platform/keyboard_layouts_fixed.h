#pragma once

#include "platform/keyboard_layouts.h"

namespace quorlan {

// The layout identifier of US English, the stand-in's only layout.
inline constexpr std::uint32_t kUsEnglishLayout = 0x04090409;

// For desktops without layouts of their own (offscreen, Wayland-only):
// always US English, and stepping does nothing.
std::unique_ptr<KeyboardLayouts> MakeFixedKeyboardLayouts();

} // namespace quorlan
