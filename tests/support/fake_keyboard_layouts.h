#pragma once

#include "platform/keyboard_layouts.h"

#include <cstddef>
#include <vector>

namespace quorlan {

// A desktop's circular list of layouts, for tests.
class FakeKeyboardLayouts final : public KeyboardLayouts {
public:
    // The list must not be empty; activeIndex is a place in it.
    FakeKeyboardLayouts(std::vector<std::uint32_t> layouts, std::size_t activeIndex);

    std::uint32_t ActiveLayout() override;
    void ActivatePreviousLayout() override;

    std::uint32_t ActiveId() const;
    int ActivationCount() const;

private:
    std::vector<std::uint32_t> layouts_;
    std::size_t active_;
    int activations_ = 0;
};

} // namespace quorlan
