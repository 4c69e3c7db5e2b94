#include "forms/frm_application.h"

#include "forms/frm_application_texts.h"
#include "platform/message_box.h"
#include "forms/global_state.h"
#include "store/blank_trimming.h"
#include "store/config_text_fields.h"
#include "store/password_scrambling.h"

#include <QLineEdit>

namespace quorlan {

bool FrmApplication::check_Save()
{
    struct Check {
        QLineEdit* box;
        const ConfigTextField& field;
        const QString& message;
        bool focus;
    };
    const Check checks[] = {
        {txtCompany_name, kCompanyNameField, texts::kEnterCompany, true},
        {txtServer_Name, kServerNameField, texts::kEnterServer, true},
        {txtDataBase_Name, kDatabaseNameField, texts::kEnterDatabase, true},
        {txtDataBase_Type, kDatabaseTypeField, texts::kEnterConnectionType, false},
        {txtUser_Name, kUserNameField, texts::kEnterUserName, false},
        {txtUser_Password, kUserPasswordField, texts::kEnterPassword, false},
    };
    const auto refuse = [this](QLineEdit* box, const QString& message, bool focus) {
        services_.boxes.Show(this, state_.MsgTitle, message, MsgIcon::Information, MsgButtons::Ok);
        if (focus && box->isEnabled())
            box->setFocus();
        return false;
    };
    for (const Check& check : checks) {
        if (!FillsField(check.field, check.box->text()))
            return refuse(check.box, check.message, check.focus);
    }
    // Scrambling would turn a character outside the code page into '?' and
    // store a password that no longer matches the login.
    if (PasswordChanged != VbFalse && !IsStorablePassword(TrimBlanks(txtUser_Password->text())))
        return refuse(txtUser_Password, texts::kPasswordNotStorable, true);
    return true;
}

} // namespace quorlan
