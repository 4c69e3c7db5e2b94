#include "platform/message_box.h"

#include "platform/window_title.h"

#include <QMessageBox>

namespace quorlan {
namespace {

QMessageBox::Icon ToQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

class QtMessageBoxes final : public MessageBoxService {
public:
    MsgAnswer Show(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                   MsgButtons buttons) override
    {
        QMessageBox box(parent);
        box.setLayoutDirection(Qt::RightToLeft);
        box.setWindowTitle(title);
        if (title.isEmpty())
            KeepTitleBarEmpty(box);
        box.setText(text);
        box.setIcon(ToQt(icon));
        if (buttons == MsgButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            // Escape and the close button both mean No.
            box.setEscapeButton(QMessageBox::No);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
            box.setDefaultButton(QMessageBox::Ok);
        }
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Ok;
        }
    }
};

} // namespace

std::unique_ptr<MessageBoxService> MakeQtMessageBoxes()
{
    return std::make_unique<QtMessageBoxes>();
}

} // namespace quorlan
