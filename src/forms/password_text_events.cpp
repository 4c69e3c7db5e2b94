/*
 * Puts one update handler in front of the program's accessibility events and swaps the text in
 * those of a line edit whose echo mode is not Normal. An insert, removal or update is rebuilt with
 * the same positions and masked text, and then goes through HandOn; other events go through HandOn
 * as they came.
 */
#include "forms/password_text_events.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>

namespace quorlan {

namespace {

QAccessible::UpdateHandler handlerBefore = nullptr;

// Hands event on to the handler installed before ours, or to Qt's own
// (the platform's bridge), which Qt calls only while no handler is
// installed.
void HandOn(QAccessibleEvent* event)
{
    if (handlerBefore) {
        handlerBefore(event);
        return;
    }
    // updateAccessibility calls whatever handler is installed, so with ours left in place it would
    // come back to MaskPasswordText without end. Ours is taken out for this one call and put back
    // after it.
    const QAccessible::UpdateHandler ours = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(ours);
}

QString Masked(const QLineEdit& box, const QString& text)
{
    // The length stays that of the real text, so the event's positions still fit: "abc" becomes
    // three mask characters.
    const QChar mask(box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box));
    return QString(text.size(), mask);
}

void MaskPasswordText(QAccessibleEvent* event)
{
    const auto* box = qobject_cast<const QLineEdit*>(event->object());
    if (!box || box->echoMode() == QLineEdit::Normal) {
        HandOn(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto& inserted = *static_cast<const QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent masked(event->object(), inserted.changePosition(),
                                          Masked(*box, inserted.textInserted()));
        masked.setCursorPosition(inserted.cursorPosition());
        HandOn(&masked);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto& removed = *static_cast<const QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent masked(event->object(), removed.changePosition(),
                                          Masked(*box, removed.textRemoved()));
        masked.setCursorPosition(removed.cursorPosition());
        HandOn(&masked);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto& updated = *static_cast<const QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent masked(event->object(), updated.changePosition(),
                                          Masked(*box, updated.textRemoved()), Masked(*box, updated.textInserted()));
        masked.setCursorPosition(updated.cursorPosition());
        HandOn(&masked);
        return;
    }
    default: HandOn(event); return;
    }
}

} // namespace

void MaskPasswordTextEvents()
{
    // The static runs its initialiser once. A second installation would store MaskPasswordText
    // itself in handlerBefore, and HandOn would then recurse.
    static const bool installed = [] {
        handlerBefore = QAccessible::installUpdateHandler(MaskPasswordText);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace quorlan
