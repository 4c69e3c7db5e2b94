#pragma once

#include "binding/controls.h"
#include "store/variant.h"

#include <QString>

#include <optional>

class QWidget;

namespace quorlan {

class MessageBoxService;
class Recordset;

// What NullToDefault makes of Null.
constexpr quint8 kNullToZero = 0;
constexpr quint8 kNullToEmptyText = 1;

// Null becomes empty text for kNullToEmptyText and the integer 0 otherwise;
// any other value, an empty one included, comes back unchanged.
Variant NullToDefault(const Variant& value, quint8 nullKind);

// Empties every text box and combo box, hidden ones included.
void ClearTextBoxes(const ControlCollection& controls);

// Fills every tagged text box and check box from the current row; the
// password box gets the unscrambled password, or, when password is given,
// stays as it is and the unscrambled password goes there.
void LoadFormFromRecordset(Recordset& recordset, const ControlCollection& controls, quint8 passwordKey,
                           QString* password = nullptr);

// Where a failed save is reported.
struct SaveErrorBox {
    MessageBoxService& boxes;
    QWidget* parent;
    QString title;
};

// What a failed save reports: the failure's description, the step of the
// save it happened at and the lock type of the recordset.
struct SaveFailure {
    QString description;
    int step = 0;
    int lockType = 0;
};

// The save-error report, in an exclamation box.
void ReportSaveError(const SaveErrorBox& report, const SaveFailure& failure);

// The steps a save outside SaveFormToRecordset reports: taking the write
// lock and preparing the row, and writing it to the file.
constexpr int kSaveStepPrepare = 10;
constexpr int kSaveStepWrite = 215;

// What SaveFormToRecordset does with the recordset's row.
constexpr qint32 kSaveModeAppend = 0;
constexpr qint32 kSaveModeUpdate = 1;

// kSaveModeAppend appends a row, any other value updates the current one;
// the row is then written to the database. A failure is trapped and comes
// back for ReportSaveError, nothing of the row written; the caller shows it
// once it has let go of the file, so that no box waits for the user while
// the file is locked. A failure of the file itself (see FileFailure) is not
// the save's and goes on to the caller as it came.
std::optional<SaveFailure> SaveFormToRecordset(Recordset& recordset, const ControlCollection& controls, qint32 saveMode,
                                               quint8 passwordKey);

} // namespace quorlan
