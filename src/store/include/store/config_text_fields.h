#pragma once

#include "store/blank_trimming.h"

#include <QString>

namespace quorlan {

// What a save asks of each text field of Config, wherever the row comes
// from (the window's boxes, an administrator's file): the longest text the
// field's box takes, in UTF-16 code units (0: the box sets no limit), and
// whether a text of blanks alone counts as filled.
struct ConfigTextField {
    const char* name;
    int longestInput;
    bool blanksCount;
};

constexpr ConfigTextField kCompanyNameField{"Company_name", 50, false};
constexpr ConfigTextField kServerNameField{"Server_Name", 100, false};
constexpr ConfigTextField kDatabaseNameField{"DataBase_Name", 20, true};
// Held by a hidden box that sets no limit.
constexpr ConfigTextField kDatabaseTypeField{"DataBase_Type", 0, true};
constexpr ConfigTextField kUserNameField{"User_Name", 50, false};
constexpr ConfigTextField kUserPasswordField{"User_Password", 50, false};

// Whether text fills the field for a save: blanks alone fill only a field
// where they count.
inline bool FillsField(const ConfigTextField& field, const QString& text)
{
    return !(field.blanksCount ? text : TrimBlanks(text)).isEmpty();
}

} // namespace quorlan
