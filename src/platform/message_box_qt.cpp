#include "platform/message_box.h"

#include "platform/window_title.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTextOption>

namespace quorlan {
namespace {

QMessageBox::Icon ToQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The messages that begin with their full stop were written for a
// left-to-right reading order, which shows the stop at the left end of the
// Persian sentence, as the window's labels show their colons. Qt reads a
// box's text in the direction of its first letter, which would put the stop
// at the right; every other message keeps that reading.
void ReadLeftToRightWhenPunctuationLeads(QMessageBox& box, const QString& text)
{
    if (text.isEmpty() || !text.front().isPunct())
        return;
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    label->setLayoutDirection(Qt::LeftToRight);
    // A selectable label lays its text out in a document of its own.
    if (auto* document = label->findChild<QTextDocument*>()) {
        QTextOption option = document->defaultTextOption();
        option.setTextDirection(Qt::LeftToRight);
        document->setDefaultTextOption(option);
    }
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
        ReadLeftToRightWhenPunctuationLeads(box, text);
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
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        default: return MsgAnswer::Ok;
        }
    }

    bool CanBeSeen() const override
    {
        const QString platform = QGuiApplication::platformName();
        return platform != u"offscreen" && platform != u"minimal";
    }
};

} // namespace

std::unique_ptr<MessageBoxService> MakeQtMessageBoxes()
{
    return std::make_unique<QtMessageBoxes>();
}

} // namespace quorlan
