#include "store/transaction.h"

#include "store/app_error.h"
#include "store/connection.h"

namespace quorlan {

Transaction::Transaction(Connection& connection, Scope scope) : connection_(connection), scope_(scope)
{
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
