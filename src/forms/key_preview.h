#pragma once

#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace quorlan {

// Tells a key press the window has not acted on yet from the same press
// offered again. Qt offers a key that a control ignores to each parent in
// turn, and every offer passes the application's event filter once more;
// the command a key runs may open a box whose own event loop sees the key's
// release and other keys before the offers go on.
class KeyPreview {
    struct Press {
        QPointer<QWidget> offeredTo;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
        quint32 scanCode = 0;
        bool autoRepeat = false;
    };

public:
    // True when this is a new press; false when it is the press last taken,
    // offered to the parent of the widget that had it.
    bool IsNewPress(const QKeyEvent& event, QWidget* receiver);

    // Keeps the press being acted on across the command it runs: whatever
    // the command's own event loops deliver, the offers that follow it are
    // recognised as the same press.
    class Hold {
    public:
        explicit Hold(KeyPreview& preview) : preview_(preview), taken_(preview.last_) {}
        ~Hold() { preview_.last_ = taken_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        KeyPreview& preview_;
        Press taken_;
    };

private:
    Press last_;
};

} // namespace quorlan
