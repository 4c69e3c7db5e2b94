#include "forms/frm_application.h"

#include "binding/blank_trimming.h"
#include "binding/form_binding.h"
#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "store/global_state.h"

#include <QLineEdit>

namespace quorlan {

void FrmApplication::Toolbar1_ButtonClick(ToolbarButton* button)
{
    Guarded([this, button] {
        SetBoxText(txtDataBase_Type, texts::kSqlServerAuthentication);
        // Computed in 64 bits: past the largest Id the sum matches no row.
        state_.ReopenRecordset(RowQuery(qint64{state_.CurrentId} + 1), adOpenStatic, adLockBatchOptimistic, adCmdText);
        const QString key = button->Key().toLower();
        if (key == u"new")
            CommandNew();
        else if (key == u"save")
            CommandSave();
        else if (key == u"previous")
            CommandPrevious();
        else if (key == u"next")
            CommandNext();
        else if (key == u"search")
            return;
        else if (key == u"delete")
            CommandDelete();
        else if (key == u"exit")
            CommandExit();
    });
}

void FrmApplication::ShowLoadedRow()
{
    LoadFormFromRecordset(*state_.DbRecordset, controls_, settings_.PasswordKey);
    StoredPassword = txtUser_Password->text();
    SetBoxText(txtUser_Password, settings_.PasswordPlaceholder);
    PasswordChanged = VbFalse;
}

bool FrmApplication::ShowFoundRow()
{
    Recordset& rows = *state_.DbRecordset;
    if (rows.Bof() && rows.Eof())
        return false;
    ShowLoadedRow();
    state_.CurrentId = ToInt32(rows.Fields(u"id").Value());
    return true;
}

void FrmApplication::CommandPrevious()
{
    const QString from = TrimBlanks(txtId->text());
    state_.ReopenRecordset(from.isEmpty() ? LastRowQuery() : PreviousRowQuery(NumericParameter(LeadingNumber(from))),
                           adOpenStatic, adLockBatchOptimistic, adCmdText);
    ShowFoundRow();
    if (state_.DbRecordset->Bof())
        Buttons(4).SetEnabled(false);
    Buttons(5).SetEnabled(true);
}

void FrmApplication::CommandNext()
{
    const QString from = TrimBlanks(txtId->text());
    state_.ReopenRecordset(from.isEmpty() ? FirstRowQuery() : NextRowQuery(NumericParameter(LeadingNumber(from))),
                           adOpenStatic, adLockBatchOptimistic, adCmdText);
    ShowFoundRow();
    if (state_.DbRecordset->Eof())
        Buttons(5).SetEnabled(false);
    Buttons(4).SetEnabled(true);
}

void FrmApplication::CommandExit()
{
    close();
}

} // namespace quorlan
