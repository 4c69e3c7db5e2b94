#include "forms/frm_application.h"

#include "forms/toolbar.h"
#include "platform/keyboard_layouts.h"
#include "platform/process_control.h"
#include "store/app_error.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>

namespace quorlan {

namespace {

constexpr std::uint32_t UsEnglishLayout = 0x04090409;
constexpr qint32 kAwayFromEnglish = 0;
constexpr qint32 kToEnglish = 1;

} // namespace

bool FrmApplication::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return PreviewKeyPress(watched, static_cast<QKeyEvent*>(event));
    case QEvent::FocusOut:
        // Remembered so that coming back from another window is not taken
        // for entering the box afresh.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == this)
            boxLeftWithWindow_ = qobject_cast<QLineEdit*>(watched);
        return false;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        struct FocusRule {
            QLineEdit* box;
            qint32 layoutTarget;
        };
        const FocusRule rules[] = {
            {txtCompany_name, kAwayFromEnglish}, {txtServer_Name, kToEnglish}, {txtDataBase_Name, kToEnglish},
            {txtUser_Name, kToEnglish},          {txtUser_Password, kToEnglish},
        };
        for (const FocusRule& rule : rules) {
            if (watched != rule.box || reason == Qt::PopupFocusReason)
                continue;
            // The box takes the focus first, so that its own handling does not
            // undo the selection made here.
            rule.box->event(event);
            const bool returning = reason == Qt::ActiveWindowFocusReason && rule.box == boxLeftWithWindow_;
            boxLeftWithWindow_ = nullptr;
            if (returning) {
                // Half-typed text stays as it was; only the layout, which
                // other windows may have changed, is put right.
                Guarded([&] { SwitchKeyboardLayout(rule.layoutTarget); });
                return true;
            }
            SelectAllAndSwitchLayout(rule.box, rule.layoutTarget);
            // A click gives the focus before the box sees the press, which
            // then puts the caret under the mouse: select again after it.
            if (reason == Qt::MouseFocusReason)
                QMetaObject::invokeMethod(rule.box, &QLineEdit::selectAll, Qt::QueuedConnection);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool FrmApplication::PreviewKeyPress(QObject* watched, QKeyEvent* key)
{
    if (!watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    // Other windows, message boxes among them, keep their keys.
    if (receiver->window() != this)
        return false;
    // Each press runs its command once, however often Qt offers it on.
    if (!keyPreview_.IsNewPress(*key, receiver))
        return false;
    const KeyPreview::Hold hold(keyPreview_);

    const int button = [&] {
        switch (key->key()) {
        case Qt::Key_Escape: return 1;
        case Qt::Key_F2: return 2;
        case Qt::Key_F3: return 3;
        case Qt::Key_F4: return 4;
        case Qt::Key_F5: return 5;
        default: return 0;
        }
    }();
    if (button != 0)
        Toolbar1_ButtonClick(&Buttons(button));   // whether the button is enabled or not
    else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        // Moved once the key has reached the focused control.
        QMetaObject::invokeMethod(this, [this] { focusNextChild(); }, Qt::QueuedConnection);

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
        Toolbar1_ButtonClick(&Buttons(7));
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

void FrmApplication::SelectAllAndSwitchLayout(QLineEdit* box, qint32 layoutTarget)
{
    Guarded([&] {
        box->setSelection(0, static_cast<int>(box->text().size()));
        SwitchKeyboardLayout(layoutTarget);
    });
}

void FrmApplication::SwitchKeyboardLayout(qint32 layoutTarget)
{
    KeyboardLayouts& layouts = services_.layouts;
    if (layoutTarget == kAwayFromEnglish) {
        if (layouts.ActiveLayout() == UsEnglishLayout)
            layouts.ActivatePreviousLayout();
    } else if (layoutTarget == kToEnglish) {
        if (layouts.ActiveLayout() != UsEnglishLayout)
            layouts.ActivatePreviousLayout();
    }
}

} // namespace quorlan
