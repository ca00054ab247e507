#pragma once
// One Firebird transaction with an explicit parameter block. The destructor
// rolls back what is still open and never throws.
#include <QString>
#include <vector>

namespace db {

class Database;
class DataSet;

struct TransactionParams {
    bool readCommitted = true;   // read_committed (else concurrency)
    bool recVersion = true;      // rec_version
    bool wait = false;           // false: nowait, a lock conflict fails at once
    bool readOnly = false;
    // With wait: seconds to wait for a row another transaction holds before
    // the statement fails (isc_lock_timeout); 0 waits as long as it takes.
    int lockTimeout = 0;
};

class Transaction {
public:
    explicit Transaction(Database& db, TransactionParams p = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Database& database() const { return *db_; }
    bool active() const { return handle_ != 0; }

    void start();              // throws when already active
    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();
    // Starts when not active; returns true when this call started it.
    bool ensureStarted();
    // Called by Database::disconnect/forceClose: drop the handle.
    void endQuietly() noexcept;

    unsigned int* handle() { return &handle_; }

    // The datasets that run their select in this transaction (they register
    // themselves for their lifetime), so that whoever ends it can reopen
    // the open ones.
    const std::vector<DataSet*>& dataSets() const { return dataSets_; }
    void registerDataSet(DataSet* d);
    void unregisterDataSet(DataSet* d);

private:
    Database* db_;
    TransactionParams params_;
    unsigned int handle_ = 0;
    std::vector<DataSet*> dataSets_;
};

} // namespace db
