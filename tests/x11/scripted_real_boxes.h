#pragma once

#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorlan::test_support {

// The real modal boxes, recorded; a script acts on each one from inside its
// own event loop, as a person would while it is on the screen.
class ScriptedRealBoxes final : public MessageBoxService {
public:
    MsgAnswer Show(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                   MsgButtons buttons) override
    {
        texts << text;
        QTimer::singleShot(0, [this] { ActOnOpenBox(); });
        return real_->Show(parent, title, text, icon, buttons);
    }

    bool CanBeSeen() const override { return real_->CanBeSeen(); }

    QStringList texts;
    std::function<void(QMessageBox&)> whileOpen;

private:
    void ActOnOpenBox()
    {
        QMessageBox* box = nullptr;
        if (!QTest::qWaitFor([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); },
                             5000)) {
            ADD_FAILURE() << "no box on the screen";
            return;
        }
        // A box the script leaves open would hang the test.
        QTimer::singleShot(10000, box, [box] {
            ADD_FAILURE() << "the box was left open";
            box->done(0);
        });
        if (whileOpen)
            whileOpen(*box);
    }

    std::unique_ptr<MessageBoxService> real_ = MakeQtMessageBoxes();
};

} // namespace quorlan::test_support
