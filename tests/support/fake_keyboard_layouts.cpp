/*
 * Steps backwards through a ring of layout ids and counts the steps, so that a test can check both
 * the resulting layout and the number of switches.
 */
#include "support/fake_keyboard_layouts.h"

#include <QtGlobal>

#include <utility>

namespace quorlan {

FakeKeyboardLayouts::FakeKeyboardLayouts(std::vector<std::uint32_t> layouts, std::size_t activeIndex)
    : layouts_(std::move(layouts)), active_(activeIndex)
{
    Q_ASSERT(active_ < layouts_.size());
}

std::uint32_t FakeKeyboardLayouts::ActiveLayout()
{
    return ActiveId();
}

void FakeKeyboardLayouts::ActivatePreviousLayout()
{
    // Adding the size first keeps the unsigned index from wrapping below zero: with two layouts, 0
    // becomes (0 + 2 - 1) % 2 = 1.
    active_ = (active_ + layouts_.size() - 1) % layouts_.size();
    ++activations_;
}

std::uint32_t FakeKeyboardLayouts::ActiveId() const
{
    return layouts_[active_];
}

int FakeKeyboardLayouts::ActivationCount() const
{
    return activations_;
}

} // namespace quorlan
