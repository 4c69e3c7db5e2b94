#include "support/fake_message_boxes.h"

namespace quorlan {

MsgAnswer FakeMessageBoxes::Show(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                                 MsgButtons buttons)
{
    // A copy for the hook: a box it opens in turn may grow the vector.
    const ShownMessageBox box{parent, title, text, icon, buttons};
    shown.push_back(box);
    if (onShow)
        onShow(box);
    if (!answers.empty()) {
        const MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return buttons == MsgButtons::YesNo ? yesNoDefault : MsgAnswer::Ok;
}

} // namespace quorlan
