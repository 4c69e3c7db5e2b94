#pragma once

#include <cstdint>
#include <memory>

namespace quorlan {

// The identifier of the US English layout: language 0x0409 in the low word,
// keyboard 0x0409 in the high word, always compared whole.
inline constexpr std::uint32_t UsEnglishLayout = 0x04090409;

// The two keyboard-layout operations the window needs: read the active
// layout's 32-bit identifier, and step back once in the circular list of
// installed layouts.
class KeyboardLayouts {
public:
    virtual ~KeyboardLayouts() = default;
    virtual std::uint32_t ActiveLayout() = 0;
    virtual void ActivatePreviousLayout() = 0;
};

// The layouts of the desktop the application runs on (Windows, an X11
// display, or a fixed stand-in where the platform has none).
std::unique_ptr<KeyboardLayouts> MakeSystemKeyboardLayouts();

} // namespace quorlan
