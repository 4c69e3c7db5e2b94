#pragma once

#include "store/connection.h"
#include "store/recordset.h"

namespace quorlan {

// The store's two objects for the whole run: the one connection to the
// settings file and the one working recordset, which every user closes and
// opens again on its own statement. The recordset is the same object for
// the whole run, so a reference to it never dangles.
struct SettingsStore {
    Connection DbConnection;
    Recordset DbRecordset;

    // Closes the recordset if open and opens it again on the statement;
    // should the open fail, it stays closed.
    void ReopenRecordset(const SqlStatement& source, CursorTypeEnum cursorType, LockTypeEnum lockType, int options)
    {
        if (DbRecordset.State() == 1)
            DbRecordset.Close();
        DbRecordset.Open(source, DbConnection, cursorType, lockType, options);
    }
};

} // namespace quorlan
