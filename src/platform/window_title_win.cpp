/*
 * Empties the native caption through Win32, bypassing Qt's own window title.
 */
#include "platform/window_title.h"

#include <QWidget>

#include <windows.h>

namespace quorlan {

void ClearTitleBar(QWidget& window)
{
    SetWindowTextW(reinterpret_cast<HWND>(window.winId()), L"");
}

} // namespace quorlan
