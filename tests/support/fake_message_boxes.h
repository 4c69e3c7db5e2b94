#pragma once

#include "platform/message_box.h"

#include <deque>
#include <functional>
#include <vector>

namespace quorlan {

struct ShownMessageBox {
    QWidget* parent;
    QString title;
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
};

// Records every box instead of showing it, and answers from a script.
class FakeMessageBoxes final : public MessageBoxService {
public:
    MsgAnswer Show(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                   MsgButtons buttons) override;

    bool CanBeSeen() const override { return canBeSeen; }

    std::vector<ShownMessageBox> shown;
    bool canBeSeen = true;
    // Taken from the front, one per box, whatever its buttons.
    std::deque<MsgAnswer> answers;
    // The answer to a Yes/No box once the script has run out (Ok boxes get Ok).
    MsgAnswer yesNoDefault = MsgAnswer::No;
    // Called while the box counts as open, after it is recorded.
    std::function<void(const ShownMessageBox&)> onShow;
};

} // namespace quorlan
