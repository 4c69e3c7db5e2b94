#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QTest>

namespace quorlan::test_support {

// The keys the program has seen released. The X server delivers a client's
// events in order, so once a release is seen, whatever was sent before it has
// been handled too.
class ReleasesSeen : public QObject {
public:
    ReleasesSeen() { qApp->installEventFilter(this); }
    ~ReleasesSeen() override { qApp->removeEventFilter(this); }

    bool WaitFor(int key)
    {
        return QTest::qWaitFor([&] { return keys_.contains(key); }, 5000);
    }
    void Forget() { keys_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease)
            keys_ << static_cast<QKeyEvent*>(event)->key();
        return QObject::eventFilter(watched, event);
    }

private:
    QList<int> keys_;
};

} // namespace quorlan::test_support
