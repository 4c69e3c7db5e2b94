#pragma once

#include <QByteArray>
#include <QPoint>
#include <QWindow>

#include <optional>

using Display = struct _XDisplay;

namespace quorlan::test_support {

// Input as a person's keyboard and mouse give it: through the X server
// (XTest), on a connection of the test's own, so the events reach Qt the way
// the desktop's do, with real timing between press and release.
class XInput {
public:
    XInput();
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool IsOpen() const { return display_ != nullptr; }

    // Keys by their X names: "F3", "Return", "Escape", "Control_L", "d".
    void Press(const char* keyName);
    void Release(const char* keyName);
    void Tap(const char* keyName);
    void ClickAt(QPoint globalPosition);
    // The server's repeating of held keys, for the whole display.
    void SetAutoRepeat(bool on);
    // Gives a window the keyboard, as a window manager does with a new box.
    void Focus(WId window);

    // The names a window manager shows in the title bar; nothing when unset.
    std::optional<QByteArray> NetWmName(WId window);
    std::optional<QByteArray> WmName(WId window);

private:
    void Key(const char* keyName, bool down);
    std::optional<QByteArray> Property(WId window, const char* name, const char* type);

    Display* display_ = nullptr;
};

} // namespace quorlan::test_support
