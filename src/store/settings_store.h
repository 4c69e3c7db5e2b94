#pragma once

#include "store/connection.h"
#include "store/recordset.h"

#include <memory>

namespace quorlan {

// The store's two objects for the whole run: the one connection to the
// settings file and the one working recordset, which every user closes,
// replaces and opens again on its own statement.
struct SettingsStore {
    Connection DbConnection;
    std::unique_ptr<Recordset> DbRecordset = std::make_unique<Recordset>();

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
