#include "forms/frm_application.h"

#include "binding/form_binding.h"
#include "forms/global_state.h"
#include "forms/toolbar.h"
#include "store/blank_trimming.h"

#include <QLineEdit>

namespace quorlan {

void FrmApplication::ShowLoadedRow()
{
    QString password;
    LoadFormFromRecordset(state_.DbRecordset, controls_, settings_.PasswordKey, &password);
    shownRow_ = state_.DbRecordset.CurrentValues();
    // The row's password and then the placeholder would leave a box that
    // shows the placeholder untouched as it is, laid out and drawn twice.
    if (ShowsUntouched(txtUser_Password, settings_.PasswordPlaceholder)) {
        StoredPassword = password;
    } else {
        SetBoxText(txtUser_Password, password);
        StoredPassword = txtUser_Password->text();
        SetBoxText(txtUser_Password, settings_.PasswordPlaceholder);
    }
    PasswordChanged = VbFalse;
}

bool FrmApplication::ShowFoundRow()
{
    Recordset& rows = state_.DbRecordset;
    // Both are true only for an empty result; boxes and CurrentId then keep the row shown before.
    if (rows.Bof() && rows.Eof())
        return false;
    ShowLoadedRow();
    state_.CurrentId = ToInt32(rows.Fields(u"id").Value());
    return true;
}

void FrmApplication::CommandPrevious()
{
    const QString from = TrimBlanks(txtId->text());
    // With a blank Id, Previous starts at the last row and Next at the first.
    state_.ReopenRecordset(from.isEmpty() ? LastRowQuery() : PreviousRowQuery(NumericParameter(LeadingNumber(from))),
                           adOpenStatic, adLockBatchOptimistic, adCmdText);
    ShowFoundRow();
    // Reaching the lowest row does not disable the button; the next click, which finds nothing,
    // does.
    if (state_.DbRecordset.Bof())
        Buttons(kPreviousButton).SetEnabled(false);
    Buttons(kNextButton).SetEnabled(true);
}

void FrmApplication::CommandNext()
{
    const QString from = TrimBlanks(txtId->text());
    state_.ReopenRecordset(from.isEmpty() ? FirstRowQuery() : NextRowQuery(NumericParameter(LeadingNumber(from))),
                           adOpenStatic, adLockBatchOptimistic, adCmdText);
    ShowFoundRow();
    if (state_.DbRecordset.Eof())
        Buttons(kNextButton).SetEnabled(false);
    Buttons(kPreviousButton).SetEnabled(true);
}

} // namespace quorlan
