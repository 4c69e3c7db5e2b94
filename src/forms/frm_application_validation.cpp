/*
 * Decides whether the form's six text boxes may be saved. The boxes are tested in table order and
 * the first empty one ends the check with its message, so the user sees one message per attempt.
 * The password's characters are tested only once all six boxes have passed. Nothing is stored
 * here; the answer is the returned bool.
 */
#include "forms/frm_application.h"

#include "binding/blank_trimming.h"
#include "forms/frm_application_texts.h"
#include "platform/message_box.h"
#include "forms/global_state.h"
#include "store/config_text_fields.h"
#include "store/password_scrambling.h"

#include <QLineEdit>

namespace quorlan {

bool FrmApplication::check_Save()
{
    struct Check {
        QLineEdit* box;
        bool blanksCount;   // whether a box of spaces counts as filled
        const QString& message;
        bool focus;
    };
    const Check checks[] = {
        {txtCompany_name, kCompanyNameField.blanksCount, texts::kEnterCompany, true},
        {txtServer_Name, kServerNameField.blanksCount, texts::kEnterServer, true},
        {txtDataBase_Name, kDatabaseNameField.blanksCount, texts::kEnterDatabase, true},
        {txtDataBase_Type, kDatabaseTypeField.blanksCount, texts::kEnterConnectionType, false},
        {txtUser_Name, kUserNameField.blanksCount, texts::kEnterUserName, false},
        {txtUser_Password, kUserPasswordField.blanksCount, texts::kEnterPassword, false},
    };
    // Its result is false, so a failing check can show its message and leave in one statement. A
    // disabled box is not given the focus, since it could not take keys.
    const auto refuse = [this](QLineEdit* box, const QString& message, bool focus) {
        services_.boxes.Show(this, state_.MsgTitle, message, MsgIcon::Information, MsgButtons::Ok);
        if (focus && box->isEnabled())
            box->setFocus();
        return false;
    };
    for (const Check& check : checks) {
        // With blanksCount false, a box holding three spaces trims to an empty text and is
        // refused; with it true, the same box passes.
        const QString text = check.blanksCount ? check.box->text() : TrimBlanks(check.box->text());
        if (text.isEmpty())
            return refuse(check.box, check.message, check.focus);
    }
    // Scrambling would turn a character outside the code page into '?' and
    // store a password that no longer matches the login.
    if (PasswordChanged != VbFalse && !IsStorablePassword(TrimBlanks(txtUser_Password->text())))
        return refuse(txtUser_Password, texts::kPasswordNotStorable, true);
    return true;
}

} // namespace quorlan
