#pragma once

#include "store/connection.h"
#include "store/recordset.h"

#include <QString>

#include <memory>

namespace quorlan {

// What lives for the whole run beside the window: the one connection, the
// one working recordset, the Id of the row being edited and the title of
// every message box. main() makes one; each test makes its own.
struct GlobalState {
    Connection DbConnection;
    std::unique_ptr<Recordset> DbRecordset = std::make_unique<Recordset>();
    qint32 CurrentId = 0;
    QString MsgTitle;

    // Close if open, replace by a new recordset, open on the statement.
    void ReopenRecordset(const SqlStatement& source, CursorTypeEnum cursorType, LockTypeEnum lockType, int options)
    {
        if (DbRecordset->State() == 1)
            DbRecordset->Close();
        DbRecordset = std::make_unique<Recordset>();
        DbRecordset->Open(source, DbConnection, cursorType, lockType, options);
    }
};

} // namespace quorlan
