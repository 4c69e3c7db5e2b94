#include "store/transaction.h"

#include "store/app_error.h"
#include "store/connection.h"

namespace quorlan {

Transaction::Transaction(Connection& connection, Scope scope) : connection_(connection), scope_(scope)
{
    // A write that begins here goes only to the file the connection opened
    // while the path still names it; after a rename over the path or a
    // removal it would land in a file that no other program sees.
    if (!connection_.InTransaction())
        connection_.RequireFileAtPath();
    if (scope_ == Scope::Outer)
        connection_.BeginTrans();
    else
        connection_.Run("SAVEPOINT nested_write");
}

void Transaction::Commit()
{
    if (scope_ == Scope::Outer)
        connection_.CommitTrans();
    else
        connection_.Run("RELEASE nested_write");
    open_ = false;
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        if (scope_ == Scope::Outer) {
            connection_.RollbackTrans();
        } else {
            connection_.Run("ROLLBACK TO nested_write");
            connection_.Run("RELEASE nested_write");
        }
    } catch (const AppError&) {
        // The error that brought us here is the one worth reporting.
    }
}

} // namespace quorlan
