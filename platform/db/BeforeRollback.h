#pragma once
// Work that must outlive a rollback someone else asks for: while a hook is
// set for a transaction, it runs before the transaction is rolled back
// (rollback and rollbackRetaining), with the transaction still active, and
// may keep its work there (commit it, after undoing what came later). It
// is not run for itself while it runs, nor when the handle is dropped with
// its connection.
#include <functional>

namespace db {

class Transaction;

// An empty hook removes the one set.
void setBeforeRollback(Transaction& tr, std::function<void(Transaction&)> hook);

} // namespace db
