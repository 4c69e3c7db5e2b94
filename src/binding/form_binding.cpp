/*
 * Moves one row between a recordset and a window's controls, matching a control to its field
 * through its tag. Loading turns Null into something the control can show and unscrambles the
 * password; saving trims the texts, scrambles the password and writes the row. Loading and saving
 * each take the password key, so a caller must pass the same one to both. A failed save comes back
 * as data, which ReportSaveError turns into a message later.
 */
#include "binding/form_binding.h"

#include "platform/message_box.h"
#include "store/app_error.h"
#include "store/blank_trimming.h"
#include "store/password_scrambling.h"
#include "store/recordset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace quorlan {

namespace {
const QString kPasswordTag = QStringLiteral("User_Password");
const QString kKeyTag = QStringLiteral("Id");
} // namespace

Variant NullToDefault(const Variant& value, quint8 nullKind)
{
    if (!value.isNull())
        return value;
    return nullKind == kNullToEmptyText ? Variant(QString()) : Variant(0);
}

void ClearTextBoxes(const ControlCollection& controls)
{
    for (QObject* control : controls) {
        const bool comboBox = AsComboBox(control) != nullptr;
        QLineEdit* textBox = AsTextBox(control);
        if (comboBox)
            AsComboBox(control)->setEditText(QString());
        if (textBox)
            SetBoxText(textBox, QString());
    }
}

void LoadFormFromRecordset(Recordset& recordset, const ControlCollection& controls, quint8 passwordKey,
                           QString* password)
{
    for (QObject* control : controls) {
        if (QLineEdit* box = AsTextBox(control)) {
            const QString tag = Tag(control);
            // Null becomes empty text here, so that the box stays empty instead of showing 0.
            const Variant value = NullToDefault(recordset.Fields(tag).Value(), kNullToEmptyText);
            if (tag == kPasswordTag && password)
                *password = DecodePassword(ToText(value), passwordKey);
            else if (tag == kPasswordTag)
                SetBoxText(box, DecodePassword(ToText(value), passwordKey));
            else
                SetBoxText(box, ToText(value));
        } else if (QCheckBox* check = AsCheckBox(control)) {
            // Null is tested before the conversion and counts as unticked. Loading sets only 0 or
            // 1, never the greyed 2, while saving can store all three.
            const Variant value = recordset.Fields(Tag(control)).Value();
            SetCheckBoxValue(check, !value.isNull() && ToBoolean(value) ? 1 : 0);
        }
    }
}

void ReportSaveError(const SaveErrorBox& report, const SaveFailure& failure)
{
    // A failure "X" at step 215 with lock type 3 reads "X", "At line:215" and "3" on three lines.
    const QString text = failure.description + QStringLiteral("\r\nAt line:") + QString::number(failure.step)
                         + QStringLiteral("\r\n") + QString::number(failure.lockType);
    report.boxes.Show(report.parent, report.title, text, MsgIcon::Exclamation, MsgButtons::Ok);
}

std::optional<SaveFailure> SaveFormToRecordset(Recordset& recordset, const ControlCollection& controls, qint32 saveMode,
                                               quint8 passwordKey)
{
    // The step a failure happened at is part of the save-error report, in
    // the numbering the suite's support staff know from its other programs;
    // the gaps leave room between the steps.
    int step = 10;
    try {
        // Each step is set before the work it numbers, so the handler below sees the one that
        // threw: an exception out of Update reports 210, one out of UpdateBatch 215.
        step = 20;
        if (saveMode == kSaveModeAppend) {
            step = 30;
            recordset.AddNew();
        }
        step = 70;
        for (QObject* control : controls) {
            step = 80;
            if (QLineEdit* box = AsTextBox(control)) {
                step = 90;
                // The row's key is never written from its box, neither for a new row nor for an
                // updated one.
                if (TrimBlanks(Tag(control)) == kKeyTag)
                    continue;
                step = 100;
                if (Tag(control) == kPasswordTag) {
                    step = 110;
                    // Trimmed before the scrambling, since the blanks at the ends can no longer be
                    // told once the text is scrambled.
                    const QString stored = EncodePassword(TrimBlanks(box->text()), passwordKey);
                    recordset.Fields(Tag(control)).SetValue(Variant(stored));
                    continue;
                }
                step = 130;
                recordset.Fields(Tag(control)).SetValue(Variant(TrimBlanks(box->text())));
                continue;
            }
            step = 160;
            if (QCheckBox* check = AsCheckBox(control)) {
                step = 180;
                recordset.Fields(Tag(control)).SetValue(Variant(CheckBoxValue(check)));
            }
            step = 200;
        }
        step = 210;
        recordset.Update();
        step = 215;
        recordset.UpdateBatch(adAffectAll);
        return std::nullopt;
    } catch (const std::exception& error) {
        const auto* appError = dynamic_cast<const AppError*>(&error);
        // Rethrown with a bare throw, so that the caller gets the same exception with its own
        // type.
        if (appError && appError->IsFileFailure())
            throw;
        const QString description = appError ? appError->description() : QString::fromLocal8Bit(error.what());
        // The lock type is asked for only while the recordset's state is 1; in any other state the
        // report shows 0.
        return SaveFailure{description, step, recordset.State() == 1 ? recordset.LockType() : 0};
    }
}

} // namespace quorlan
