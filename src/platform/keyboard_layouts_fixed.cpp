/*
 * Supplies a layout object whose answer is constant, so a caller comparing it with UsEnglishLayout
 * finds a match at once.
 */
#include "platform/keyboard_layouts_fixed.h"

namespace quorlan {
namespace {

class FixedKeyboardLayouts final : public KeyboardLayouts {
public:
    std::uint32_t ActiveLayout() override { return UsEnglishLayout; }
    void ActivatePreviousLayout() override {}
};

} // namespace

std::unique_ptr<KeyboardLayouts> MakeFixedKeyboardLayouts()
{
    return std::make_unique<FixedKeyboardLayouts>();
}

} // namespace quorlan
