#include "forms/frm_application.h"

#include "platform/keyboard_layouts.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace quorlan {

namespace {

// Where SwitchKeyboardLayout steps: the company name is typed in the user's
// own layout, every other box in US English.
constexpr qint32 kAwayFromEnglish = 0;
constexpr qint32 kToEnglish = 1;

} // namespace

void FrmApplication::PreviewFocusOut(QObject* watched, QFocusEvent* event)
{
    // Remembered so that coming back from another window is not taken for
    // entering the box afresh.
    if (event->reason() == Qt::ActiveWindowFocusReason && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this)
        boxLeftWithWindow_ = qobject_cast<QLineEdit*>(watched);
}

void FrmApplication::PreviewFocusIn(QObject* watched, QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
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
        const bool returning = reason == Qt::ActiveWindowFocusReason && rule.box == boxLeftWithWindow_;
        boxLeftWithWindow_ = nullptr;
        if (returning) {
            // Half-typed text stays as it was; only the layout, which other
            // windows may have changed, is put right.
            Guarded([&] { SwitchKeyboardLayout(rule.layoutTarget); });
            return;
        }
        SelectAllAndSwitchLayout(rule.box, rule.layoutTarget);
        // A click gives the focus before the box sees the press, which then
        // puts the caret under the mouse: select again after it.
        if (reason == Qt::MouseFocusReason)
            QMetaObject::invokeMethod(rule.box, &QLineEdit::selectAll, Qt::QueuedConnection);
        return;
    }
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
