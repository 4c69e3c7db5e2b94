#include "binding/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

#include <algorithm>

namespace quorlan {

namespace {
constexpr const char* kTagProperty = "Tag";
constexpr const char* kLimitProperty = "MaxLength";
constexpr int kUnlimited = 32767;
} // namespace

QLineEdit* AsTextBox(QObject* control)
{
    return qobject_cast<QLineEdit*>(control);
}

QCheckBox* AsCheckBox(QObject* control)
{
    return qobject_cast<QCheckBox*>(control);
}

QComboBox* AsComboBox(QObject* control)
{
    return qobject_cast<QComboBox*>(control);
}

QString Tag(const QObject* control)
{
    return control->property(kTagProperty).toString();
}

void SetTag(QObject* control, const QString& tag)
{
    control->setProperty(kTagProperty, tag);
}

qint16 CheckBoxValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    }
    return 0;
}

void SetCheckBoxValue(QCheckBox* box, qint16 value)
{
    const Qt::CheckState state = value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    // Qt's setter repaints the box even when its state stays: every row
    // shown would draw the unchanged box and its frame again.
    if (box->checkState() == state)
        return;
    box->setCheckState(state);
}

void SetMaxLength(QLineEdit* box, int limit)
{
    box->setProperty(kLimitProperty, limit);
    box->setMaxLength(std::max(limit > 0 ? limit : kUnlimited, static_cast<int>(box->text().size())));
}

namespace {

int MaxLengthFor(const QLineEdit* box, const QString& text)
{
    const int limit = box->property(kLimitProperty).toInt();
    return std::max(limit > 0 ? limit : kUnlimited, static_cast<int>(text.size()));
}

} // namespace

bool ShowsUntouched(const QLineEdit* box, const QString& text)
{
    return box->text() == text && box->maxLength() == MaxLengthFor(box, text) && !box->hasFocus() && !box->isModified()
           && !box->isUndoAvailable() && !box->isRedoAvailable() && !box->hasSelectedText()
           && box->cursorPosition() == text.size();
}

void SetBoxText(QLineEdit* box, const QString& text)
{
    const int maxLength = MaxLengthFor(box, text);
    // Each of Qt's setters lays the box's text out anew; the same text under
    // the same limit would change nothing, not even raise its change event.
    if (box->maxLength() == maxLength && box->text() == text)
        return;
    // Widened before the text and narrowed after it, so that the old text is
    // never cut to the new limit on the way.
    if (maxLength > box->maxLength())
        box->setMaxLength(maxLength);
    box->setText(text);
    if (maxLength < box->maxLength())
        box->setMaxLength(maxLength);
}

} // namespace quorlan
