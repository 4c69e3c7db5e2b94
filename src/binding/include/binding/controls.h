#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class QObject;
class QLineEdit;
class QCheckBox;
class QComboBox;

namespace quorlan {

// A window's controls in the order of its control collection.
using ControlCollection = std::vector<QObject*>;

QLineEdit* AsTextBox(QObject* control);
QCheckBox* AsCheckBox(QObject* control);
QComboBox* AsComboBox(QObject* control);

// The field name a control is bound to.
QString Tag(const QObject* control);
void SetTag(QObject* control, const QString& tag);

// A check box's value: 0 clear, 1 ticked, 2 greyed.
qint16 CheckBoxValue(const QCheckBox* box);
void SetCheckBoxValue(QCheckBox* box, qint16 value);

// A box's design limit applies to typing only: a longer text written by the
// program (a row stored by another program) is shown whole, so that saving
// the row never cuts it.
void SetMaxLength(QLineEdit* box, int limit);
void SetBoxText(QLineEdit* box, const QString& text);
// Whether the box shows this text as SetBoxText leaves it, with nothing of
// the user's in it (no focus, edit history, selection or caret moved): any
// text written and then this one would leave it exactly as it is.
bool ShowsUntouched(const QLineEdit* box, const QString& text);

} // namespace quorlan
