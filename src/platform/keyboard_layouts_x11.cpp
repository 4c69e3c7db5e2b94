/*
 * Reads and switches the keyboard layout through the X server's XKB extension, over the connection
 * Qt already has open. The factory checks for that connection and the extension first, and
 * otherwise hands out the fixed layouts. Reading pairs the effective group number with the
 * keymap's symbols name, parsed into one layout per group; switching needs only the group count.
 * Nothing is cached, so both ask the server anew.
 */
#include "platform/keyboard_layouts.h"
#include "platform/keyboard_layouts_fixed.h"
#include "platform/xkb_layout_names.h"

#include <QGuiApplication>

// Xlib last: its macros (None, Bool, Status...) clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace quorlan {
namespace {

struct FreeKeyboard {
    void operator()(XkbDescPtr keyboard) const { XkbFreeKeyboard(keyboard, XkbAllComponentsMask, True); }
};
using KeyboardDescription = std::unique_ptr<XkbDescRec, FreeKeyboard>;

// The groups of the core keyboard of Qt's own display connection; the
// display lives as long as the application.
class X11KeyboardLayouts final : public KeyboardLayouts {
public:
    explicit X11KeyboardLayouts(Display* display) : display_(display) {}

    std::uint32_t ActiveLayout() override
    {
        XkbStateRec state;
        if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success)
            return LayoutIdentifier({});
        const std::vector<XkbGroupLayout> groups = GroupLayoutsFromSymbols(SymbolsName());
        // The name may cover fewer groups than the keyboard has. With "pc+us+ir:2", group 1 gives
        // ir and 0x04290429, while group 2 gets the identifier that matches no known layout.
        if (state.group >= groups.size())
            return LayoutIdentifier({});
        return LayoutIdentifier(groups[state.group]);
    }

    void ActivatePreviousLayout() override
    {
        XkbStateRec state;
        if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success)
            return;
        // Also the modulus below: with three groups, locked group 0 wraps to 2, and 2 goes to 1. A
        // failed query counts as 0 and changes nothing.
        const int count = GroupCount();
        if (count < 2)
            return;
        // Stepping the locked group moves the effective one by the same step.
        XkbLockGroup(display_, XkbUseCoreKbd, (state.locked_group + count - 1) % count);
        // Anyone reading the layout next, in or out of this process, sees the change.
        XSync(display_, False);
    }

private:
    KeyboardDescription Describe(unsigned int names, unsigned int controls) const
    {
        // Asking for no map parts gives a bare description for the calls below to fill; an early
        // return frees it.
        KeyboardDescription keyboard(XkbGetMap(display_, 0, XkbUseCoreKbd));
        if (!keyboard)
            return nullptr;
        if (names != 0 && XkbGetNames(display_, names, keyboard.get()) != Success)
            return nullptr;
        if (controls != 0 && XkbGetControls(display_, controls, keyboard.get()) != Success)
            return nullptr;
        return keyboard;
    }

    QString SymbolsName() const
    {
        const KeyboardDescription keyboard = Describe(XkbSymbolsNameMask, 0);
        if (!keyboard || !keyboard->names || keyboard->names->symbols == 0)
            return {};
        char* name = XGetAtomName(display_, keyboard->names->symbols);
        if (!name)
            return {};
        // Copied first, because the atom's name is Xlib's memory and is freed next.
        const QString symbols = QString::fromLatin1(name);
        XFree(name);
        return symbols;
    }

    int GroupCount() const
    {
        const KeyboardDescription keyboard = Describe(0, XkbGroupsWrapMask);
        return keyboard && keyboard->ctrls ? keyboard->ctrls->num_groups : 0;
    }

    // Borrowed from Qt, so not closed here.
    Display* display_;
};

Display* QtDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace

std::unique_ptr<KeyboardLayouts> MakeSystemKeyboardLayouts()
{
    Display* display = QtDisplay();
    int opcode = 0;
    int event = 0;
    int error = 0;
    // The versions go in as the ones built against and come back as the server's.
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (display && XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
        return std::make_unique<X11KeyboardLayouts>(display);
    return MakeFixedKeyboardLayouts();
}

} // namespace quorlan
