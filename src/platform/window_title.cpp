#include "platform/window_title.h"

#include <QEvent>
#include <QWidget>

namespace quorlan {
namespace {

// Qt writes its title when it makes the platform window, just before the
// window is shown: the title bar is emptied once that has happened.
class EmptyTitleBar final : public QObject {
public:
    explicit EmptyTitleBar(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ClearTitleBar(*static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void KeepTitleBarEmpty(QWidget& window)
{
    new EmptyTitleBar(window);
}

} // namespace quorlan
