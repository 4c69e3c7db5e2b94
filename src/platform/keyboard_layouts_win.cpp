#include "platform/keyboard_layouts.h"

#include <windows.h>

namespace quorlan {
namespace {

// The calling thread's layout: the one the window's text boxes type with.
class WindowsKeyboardLayouts final : public KeyboardLayouts {
public:
    std::uint32_t ActiveLayout() override
    {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(0)));
    }

    void ActivatePreviousLayout() override { ActivateKeyboardLayout(reinterpret_cast<HKL>(HKL_PREV), 0); }
};

} // namespace

std::unique_ptr<KeyboardLayouts> MakeSystemKeyboardLayouts()
{
    return std::make_unique<WindowsKeyboardLayouts>();
}

} // namespace quorlan
