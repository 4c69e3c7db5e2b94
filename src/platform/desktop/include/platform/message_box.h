#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace quorlan {

enum class MsgIcon { None, Information, Exclamation, Critical };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

// Every modal question of the program goes through this service, so that
// tests can record the texts and answer them.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MsgAnswer Show(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                           MsgButtons buttons) = 0;
    // Whether anybody can see a box and close it: not on a platform that
    // draws on no screen (Qt's offscreen and minimal), where one would wait
    // for ever.
    virtual bool CanBeSeen() const = 0;
};

// Real modal boxes, laid out right-to-left with Persian button texts.
std::unique_ptr<MessageBoxService> MakeQtMessageBoxes();

} // namespace quorlan
