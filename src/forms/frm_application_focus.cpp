#include "forms/frm_application.h"

#include "platform/keyboard_layouts.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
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
        {txtCompany_name, kAwayFromEnglish}, {txtServer_Name, kToEnglish},   {txtDataBase_Name, kToEnglish},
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

FrmApplication::FocusedValue FrmApplication::ValueOfFocusedBox() const
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != this)
        return {};
    if (const auto* box = qobject_cast<const QLineEdit*>(focused))
        return {focused, box->text()};
    if (const auto* box = qobject_cast<const QCheckBox*>(focused))
        return {focused, QString(), box->checkState()};
    return {};
}

// Qt tells a screen reader of every change of a box's text or check state,
// as it does when the user types; a command that fills the boxes with a
// value the focused box already shows sends nothing, and the user, who
// pressed a key, would hear nothing of the row.
void FrmApplication::TellUnchangedValue(const FocusedValue& before) const
{
    const FocusedValue after = ValueOfFocusedBox();
    if (!before.box || after.box != before.box || after.text != before.text || after.checkState != before.checkState)
        return;
    if (auto* box = qobject_cast<QLineEdit*>(after.box.data())) {
        QAccessibleTextUpdateEvent event(box, 0, box->text(), box->text());
        event.setCursorPosition(box->cursorPosition());
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessible::State checked;
    checked.checked = true;
    QAccessibleStateChangeEvent event(after.box.data(), checked);
    QAccessible::updateAccessibility(&event);
}

} // namespace quorlan
