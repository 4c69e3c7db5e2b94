#include "forms/frm_application.h"

#include "forms/toolbar.h"
#include "platform/process_control.h"
#include "store/app_error.h"

#include <QDir>
#include <QKeyEvent>

namespace quorlan {

// Not Qt's shortcuts (QAction), for three reasons: a key that matches one
// never reaches the focused control, which must still get it once the
// command has run; Ctrl then Alt, a chord of modifiers alone, cannot be a
// shortcut; and Esc and F2 to F5 act whatever modifiers are held with them,
// where a shortcut matches one set of modifiers exactly.
bool FrmApplication::PreviewKeyPress(QObject* watched, QKeyEvent* key)
{
    // A press is acted on where this window delivers it: to its control that
    // has the focus, or to the window itself while none has. Every other
    // receiver is passed by: the parents Qt offers the same press to after the
    // control ignored it (the commands give the focus to boxes only, never to
    // a parent), and the widgets of other windows, message boxes among them.
    QWidget* const deliveredTo = focusWidget() ? focusWidget() : this;
    if (watched != deliveredTo)
        return false;

    const int button = [&] {
        switch (key->key()) {
        case Qt::Key_Escape: return kExitButton;
        case Qt::Key_F2: return kNewButton;
        case Qt::Key_F3: return kSaveButton;
        case Qt::Key_F4: return kPreviousButton;
        case Qt::Key_F5: return kNextButton;
        default: return 0;
        }
    }();
    if (button != 0)
        Toolbar1_ButtonClick(&Buttons(button)); // whether the button is enabled or not
    else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        // Moved once the key has reached the focused control.
        QMetaObject::invokeMethod(
            this, [this] { focusNextChild(); }, Qt::QueuedConnection);

    constexpr auto kModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // On the Alt key's own event Qt flips the Alt bit, so whether it is set
    // depends on the platform; only the other modifiers tell the chord.
    // Alt then Ctrl ends on Ctrl and starts nothing.
    const auto held = (key->modifiers() | Qt::AltModifier) & kModifiers;
    if (key->key() == Qt::Key_Alt && held == (Qt::ControlModifier | Qt::AltModifier))
        LaunchMainProgram();

    // Ctrl+D, whatever the layout makes of the letter. A text box would take
    // it as "delete the next character" and change the row just reloaded, so
    // the key ends here.
    const auto ctrlHeld = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key->key() == Qt::Key_D && ctrlHeld == Qt::ControlModifier) {
        Toolbar1_ButtonClick(&Buttons(kDeleteButton));
        return true;
    }
    return false;
}

void FrmApplication::LaunchMainProgram()
{
    Guarded([this] {
        // Only the program's own folder: never the search path or the current folder.
        const QString path = QDir(programFolder_).filePath(QStringLiteral("Harnwick.exe"));
        if (const auto why = services_.process.StartDetached(path))
            throw AppError(ErrorNumber::FileNotFound, *why);
        // Ends at once: no shut-down, no copies of the file.
        services_.process.EndNow(0);
    });
}

} // namespace quorlan
