#include "forms/frm_application.h"

#include "binding/form_binding.h"
#include "forms/frm_application_texts.h"
#include "forms/global_state.h"
#include "forms/ip_address_control.h"
#include "platform/message_box.h"
#include "store/app_error.h"
#include "store/blank_trimming.h"
#include "store/transaction.h"

#include <QCheckBox>
#include <QLineEdit>

namespace quorlan {

void FrmApplication::CommandNew()
{
    state_.CurrentId = 0;
    const auto highest = state_.DbConnection.Execute(MaxIdQuery());
    const Variant top = highest->Fields(u"T").Value();
    // Null plus one stays Null, which shows as 0 on an empty table. An Id is
    // 32 bits: one that another program stored beyond that is the Overflow
    // error, as at start-up; the sum itself may pass the 32-bit top.
    const qint64 next = top.isNull() ? 0 : qint64{ToInt32(top)} + 1;
    SetBoxText(txtId, QString::number(next));

    SetBoxText(txtCompany_name, QString());
    SetBoxText(txtServer_Name, QString());
    SetBoxText(txtDataBase_Name, QString());
    SetBoxText(txtUser_Name, texts::kDefaultUserName);
    SetBoxText(txtUser_Password, settings_.PasswordPlaceholder);
    StoredPassword = QString();
    PasswordChanged = VbFalse;
    SetCheckBoxValue(chkDefaultDb, 1);
    txtCompany_name->setFocus();
}

FrmApplication::WriteOutcome FrmApplication::WriteRow(qint32 saveMode)
{
    const bool restorePlaceholder = PasswordChanged == VbFalse;
    int step = kSaveStepPrepare;
    std::optional<SaveFailure> failure;
    const auto write = [&] {
        // Clearing the other rows' default flag and writing this row succeed
        // or fail together, and no other program writes in between.
        Transaction transaction(state_.DbConnection);
        if (saveMode != kSaveModeAppend) {
            state_.ReopenRecordset(RowQuery(qint64{state_.CurrentId}), adOpenDynamic, adLockBatchOptimistic,
                                   adCmdUnspecified);
            Recordset& stored = state_.DbRecordset;
            if (!stored.Eof() && stored.CurrentValues() != shownRow_) {
                // Told once; saving again writes over what is stored now.
                shownRow_ = stored.CurrentValues();
                return WriteOutcome::ChangedElsewhere;
            }
        }
        // Clears other rows only, never the one the recordset holds.
        if (CheckBoxValue(chkDefaultDb) == 1)
            ClearOtherDefaults(state_.DbConnection, state_.CurrentId);
        if (PasswordChanged == VbFalse)
            SetBoxText(txtUser_Password, StoredPassword);
        failure = SaveFormToRecordset(state_.DbRecordset, controls_, saveMode, settings_.PasswordKey);
        if (failure)
            return WriteOutcome::Failed;
        step = kSaveStepWrite;
        transaction.Commit();
        return WriteOutcome::Written;
    };
    // The boxes stay as the user left them.
    const auto keepEntries = [&] {
        if (restorePlaceholder) {
            SetBoxText(txtUser_Password, settings_.PasswordPlaceholder);
            PasswordChanged = VbFalse;
        }
    };

    WriteOutcome outcome = WriteOutcome::Failed;
    try {
        outcome = write();
    } catch (const AppError& error) {
        if (error.IsFileFailure()) {
            keepEntries();
            throw;
        }
        // A busy file, a full disk, a folder that cannot be written: the
        // save's own report, everything rolled back, the window staying.
        const Recordset& rows = state_.DbRecordset;
        failure = SaveFailure{error.description(), step, rows.State() == 1 ? rows.LockType() : 0};
    }
    if (outcome != WriteOutcome::Written) {
        keepEntries();
        // Only now, the transaction rolled back: while the box waits for the
        // user, other programs can write to the file.
        if (failure)
            ReportSaveError(SaveErrors(), *failure);
        if (outcome == WriteOutcome::ChangedElsewhere)
            services_.boxes.Show(this, state_.MsgTitle, texts::kChangedElsewhere, MsgIcon::Exclamation, MsgButtons::Ok);
        return outcome;
    }
    StoredPassword = txtUser_Password->text();
    SetBoxText(txtUser_Password, settings_.PasswordPlaceholder);
    PasswordChanged = VbFalse;
    return outcome;
}

SaveErrorBox FrmApplication::SaveErrors()
{
    return {services_.boxes, this, state_.MsgTitle};
}

void FrmApplication::RememberStoredRow()
{
    const auto stored = state_.DbConnection.Execute(RowQuery(qint64{state_.CurrentId}));
    shownRow_ = stored->Eof() ? std::vector<Variant>{} : stored->CurrentValues();
}

void FrmApplication::CommandSave()
{
    if (!check_Save())
        return;
    const QString server = TrimBlanks(txtServer_Name->text());
    if (!server.isEmpty())
        txtIPAddress->SetText(server.toUpper() == u"LOCALHOST" ? QStringLiteral("127.0.0.1") : server);

    if (state_.CurrentId == 0) {
        // Appended to the recordset the prologue left open.
        if (WriteRow(kSaveModeAppend) != WriteOutcome::Written)
            return;
        services_.boxes.Show(this, state_.MsgTitle, texts::kSavedNew, MsgIcon::Information, MsgButtons::Ok);
        // The Id SQLCipher gave this row, whatever another program added since.
        state_.CurrentId = ToInt32(state_.DbRecordset.Fields(u"Id").Value());
        // Previous and Next start from txtId, which still holds New's guess.
        SetBoxText(txtId, QString::number(state_.CurrentId));
    } else {
        if (WriteRow(kSaveModeUpdate) != WriteOutcome::Written)
            return;
        services_.boxes.Show(this, state_.MsgTitle, texts::kSavedExisting, MsgIcon::Information, MsgButtons::Ok);
    }
    RememberStoredRow();
}

void FrmApplication::CommandDelete()
{
    const qint64 current = state_.CurrentId;
    state_.ReopenRecordset(RowQuery(current), adOpenStatic, adLockBatchOptimistic, adCmdText);
    if (!(state_.DbRecordset.Bof() && state_.DbRecordset.Eof()))
        ShowLoadedRow();
    if (state_.CurrentId == 0)
        return;
    if (services_.boxes.Show(this, state_.MsgTitle, texts::kDeleteQuestion, MsgIcon::None, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    // The count that refuses the last row and the delete are one write
    // transaction, taken before the count: two programs deleting at once
    // can never empty the table.
    bool refused = false;
    try {
        Transaction transaction(state_.DbConnection);
        refused = IsLastRecord();
        if (!refused) {
            state_.DbConnection.Execute(DeleteRowStatement(current));
            transaction.Commit();
        }
    } catch (const AppError& error) {
        if (error.number() != ErrorNumber::DatabaseFailure || error.IsFileFailure())
            throw;
        // Rolled back: nothing is deleted and the window stays.
        services_.boxes.Show(this, state_.MsgTitle, texts::kNotDeleted + QStringLiteral("\n\n") + error.description(),
                             MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    if (refused) {
        services_.boxes.Show(this, state_.MsgTitle, texts::kDeleteRefused, MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    services_.boxes.Show(this, state_.MsgTitle, texts::kDeleted, MsgIcon::Information, MsgButtons::Ok);

    for (const SqlStatement& neighbour : {PreviousRowQuery(current), NextRowQuery(current)}) {
        state_.ReopenRecordset(neighbour, adOpenStatic, adLockBatchOptimistic, adCmdText);
        if (ShowFoundRow())
            return;
    }
    state_.CurrentId = 0;
    ClearTextBoxes(controls_);
    services_.boxes.Show(this, state_.MsgTitle, texts::kNoRowLeft, MsgIcon::Critical, MsgButtons::Ok);
}

bool FrmApplication::IsLastRecord()
{
    state_.ReopenRecordset(AtMostTwoRowsQuery(), adOpenStatic, adLockBatchOptimistic, adCmdText);
    Recordset& count = state_.DbRecordset;
    if (count.Eof())
        return false;
    const Variant rows = count.Fields(u"HowManyRecords").Value();
    return (rows.kind() == Variant::Kind::Integer ? rows.integer() : ToInt32(rows)) <= 1;
}

} // namespace quorlan
