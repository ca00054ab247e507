/*
 * Drives one Firebird transaction through the C API, building its parameter block from
 * TransactionParams and passing each status vector to check. A process-wide map keyed by
 * Transaction address holds an optional hook that runs before rollback and rollbackRetaining. Its
 * running flag keeps a hook from re-entering itself, and the destructor erases the entry. Because
 * a hook may end the transaction itself, both rollbacks test active() again after it.
 */
#include "platform/db/Transaction.h"

#include "platform/db/BeforeRollback.h"
#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Pb.h"

#include <ibase.h>

#include <algorithm>
#include <map>

namespace db {

namespace {
long* sv(ISC_STATUS* s) { return reinterpret_cast<long*>(s); }

struct RollbackHook {
    std::function<void(Transaction&)> hook;
    bool running = false;
};

std::map<const Transaction*, RollbackHook>& rollbackHooks() {
    static std::map<const Transaction*, RollbackHook> hooks;
    return hooks;
}

// The hook set for `tr`, run once (not again from within itself).
void runBeforeRollback(Transaction& tr) {
    auto& hooks = rollbackHooks();
    const auto it = hooks.find(&tr);
    if (it == hooks.end() || it->second.running || !it->second.hook)
        return;
    // A copy is invoked because the hook may call setBeforeRollback, which would replace or erase
    // the stored function while it runs.
    const std::function<void(Transaction&)> hook = it->second.hook;
    it->second.running = true;
    // Clears the running flag even when the hook throws. It looks the entry up again because the
    // hook may have erased it, which would leave the old iterator invalid.
    struct Reset {
        const Transaction* tr;
        ~Reset() {
            const auto i = rollbackHooks().find(tr);
            if (i != rollbackHooks().end())
                i->second.running = false;
        }
    } reset{&tr};
    hook(tr);
}
} // namespace

// An empty hook removes the entry, so runBeforeRollback finds nothing for this transaction.
void setBeforeRollback(Transaction& tr, std::function<void(Transaction&)> hook) {
    if (hook)
        rollbackHooks()[&tr].hook = std::move(hook);
    else
        rollbackHooks().erase(&tr);
}

Transaction::Transaction(Database& db, TransactionParams p) : db_(&db), params_(p) {
    db_->registerTransaction(this);
}

Transaction::~Transaction() {
    rollbackHooks().erase(this);
    // Rolls back without the hook and ignores the status, so the destructor cannot throw.
    if (active()) {
        ISC_STATUS status[20];
        isc_rollback_transaction(status, &handle_);
        handle_ = 0;
    }
    db_->unregisterTransaction(this);
}

void Transaction::start() {
    if (active())
        throw DbError(QStringLiteral("Transaction is already active"));
    if (!db_->connected())
        throw DbError(QStringLiteral("Database not connected"));
    pb::Tpb tpb;
    tpb.add(params_.readOnly ? isc_tpb_read : isc_tpb_write);
    if (params_.readCommitted) {
        tpb.add(isc_tpb_read_committed);
        tpb.add(params_.recVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
    } else {
        tpb.add(isc_tpb_concurrency);
    }
    tpb.add(params_.wait ? isc_tpb_wait : isc_tpb_nowait);
    // A lock timeout is only sent together with wait. A value of 0 adds no entry.
    if (params_.wait && params_.lockTimeout > 0)
        tpb.addInt(isc_tpb_lock_timeout, params_.lockTimeout);
    const QByteArray& b = tpb.bytes();
    ISC_STATUS status[20];
    isc_start_transaction(status, &handle_, 1, db_->handle(), static_cast<unsigned short>(b.size()),
                          b.constData());
    // Resets the handle on failure so active() stays false and start() can be tried again.
    if (status[0] == 1 && status[1]) {
        handle_ = 0;
        check(sv(status), QStringLiteral("start transaction"));
    }
}

bool Transaction::ensureStarted() {
    if (active())
        return false;
    start();
    return true;
}

void Transaction::commit() {
    if (!active())
        return;
    ISC_STATUS status[20];
    isc_commit_transaction(status, &handle_);
    // The counter and trace run before check, so failed commits are counted too.
    ++counters::commits;
    counters::traced('C', "");
    // A failed commit leaves the transaction active on the server and the
    // handle kept: the caller rolls it back.
    check(sv(status), QStringLiteral("commit"));
    handle_ = 0;
}

void Transaction::rollback() {
    if (!active())
        return;
    runBeforeRollback(*this);
    // The hook may already have committed or rolled back this transaction.
    if (!active())
        return;
    ISC_STATUS status[20];
    isc_rollback_transaction(status, &handle_);
    check(sv(status), QStringLiteral("rollback"));
    // Cleared only after check succeeds: a failed rollback leaves the transaction active.
    handle_ = 0;
}

void Transaction::commitRetaining() {
    if (!active())
        return;
    ISC_STATUS status[20];
    isc_commit_retaining(status, &handle_);
    ++counters::commits;
    counters::traced('C', "");
    // The handle is kept, so the transaction stays active after a retaining commit.
    check(sv(status), QStringLiteral("commit retaining"));
}

void Transaction::rollbackRetaining() {
    if (!active())
        return;
    runBeforeRollback(*this);
    if (!active())
        return;
    ISC_STATUS status[20];
    isc_rollback_retaining(status, &handle_);
    check(sv(status), QStringLiteral("rollback retaining"));
}

// Drops the handle without any server call, so the destructor will not roll back.
void Transaction::endQuietly() noexcept { handle_ = 0; }

void Transaction::registerDataSet(DataSet* d) { dataSets_.push_back(d); }

void Transaction::unregisterDataSet(DataSet* d) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), d), dataSets_.end());
}

} // namespace db
