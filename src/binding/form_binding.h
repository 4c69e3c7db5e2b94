#pragma once

#include "binding/controls.h"
#include "store/variant.h"

#include <QString>

class QWidget;

namespace quorlan {

class MessageBoxService;
class Recordset;

// Null becomes empty text for NullKind 1 and the integer 0 otherwise; any
// other value, an empty one included, comes back unchanged.
Variant NullToDefault(const Variant& value, quint8 nullKind);

// Empties every text box and combo box, hidden ones included.
void ClearTextBoxes(const ControlCollection& controls);

// Fills every tagged text box and check box from the current row; the
// password box gets the unscrambled password.
void LoadFormFromRecordset(Recordset& recordset, const ControlCollection& controls, quint8 passwordKey);

// Where a failed save is reported.
struct SaveErrorBox {
    MessageBoxService& boxes;
    QWidget* parent;
    QString title;
};

// SaveMode 0 appends a row, any other value updates the current one; the row
// is then written to the database. A failure is reported in its own box and
// the result is false; nothing of the row is written then.
bool SaveFormToRecordset(Recordset& recordset, const ControlCollection& controls, qint32 saveMode,
                         quint8 passwordKey, const SaveErrorBox& report);

} // namespace quorlan
