#pragma once

#include "store/settings_store.h"

#include <QString>
#include <QtGlobal>

namespace quorlan {

// What lives for the whole run beside the window: the store's connection and
// working recordset, the Id of the row being edited (0 while a new row is
// entered) and the title of every message box. main() makes one; each test
// makes its own.
struct GlobalState : SettingsStore {
    qint32 CurrentId = 0;
    QString MsgTitle;
};

} // namespace quorlan
