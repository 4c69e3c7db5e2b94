#include "platform/window_title.h"

#include <QEvent>
#include <QWidget>

#include <windows.h>

namespace quorlan {
namespace {

// Sets the caption once Qt has made the window and written its own.
class EmptyTitleBar final : public QObject {
public:
    explicit EmptyTitleBar(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            SetWindowTextW(reinterpret_cast<HWND>(static_cast<QWidget*>(watched)->winId()), L"");
        return false;
    }
};

} // namespace

void KeepTitleBarEmpty(QWidget& window)
{
    new EmptyTitleBar(window);
}

} // namespace quorlan
