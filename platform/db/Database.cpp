/*
 * Manages one Firebird attachment through the C client API. connect builds a DPB from the stored
 * parameters and attaches. disconnect closes the open datasets and rolls back the active
 * transactions before it detaches, and forceClose does a shorter version of the same while
 * ignoring every error. Transactions add and remove themselves through registerTransaction and
 * unregisterTransaction, which is how both close paths find them. A process-wide set guarded by a
 * mutex marks the objects that attach without database triggers, and a process-wide atomic counter
 * gives each successful attach its serial.
 */
#include "platform/db/Database.h"

#include "platform/db/AttachOptions.h"
#include "platform/db/Counters.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Pb.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1254.h"

#include <ibase.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace db {

namespace {

// The connection objects that attach without database triggers.
std::mutex noTriggersLock;
// Keyed by object address only; the destructor erases the entry so that a later object at the same
// address does not inherit the flag.
std::set<const Database*> noTriggers;

bool withoutTriggers(const Database* d) {
    std::lock_guard<std::mutex> g(noTriggersLock);
    return noTriggers.count(d) != 0;
}

// Each option is added only when it is non-empty, so a missing user, password, charset or role
// leaves that tag out. Text values are sent as CP1254, except the charset name, which is sent as
// Latin-1. The no-triggers tag carries a one-byte value of 1.
QByteArray dpbFor(const ConnectParams& p, bool noDbTriggers) {
    pb::Dpb dpb;
    if (!p.user.isEmpty())
        dpb.add(isc_dpb_user_name, text::toCp1254(p.user));
    if (!p.password.isEmpty())
        dpb.add(isc_dpb_password, text::toCp1254(p.password));
    if (!p.charset.isEmpty())
        dpb.add(isc_dpb_lc_ctype, p.charset.toLatin1());
    if (!p.role.isEmpty())
        dpb.add(isc_dpb_sql_role_name, text::toCp1254(p.role));
    if (noDbTriggers)
        dpb.add(isc_dpb_no_db_triggers, QByteArray(1, char(1)));
    return dpb.bytes();
}

// Reinterprets the status array as the long pointer that check() accepts.
long* sv(ISC_STATUS* s) { return reinterpret_cast<long*>(s); }

// Pre-incremented in connect, so the first attachment gets serial 1 and 0 stays free to mean
// "detached" in attachmentSerial.
std::atomic<quint64> lastSerial{0};

} // namespace

Database::Database() = default;

// forceClose is noexcept, so destruction cannot throw; the address then leaves the no-triggers
// set.
Database::~Database() {
    forceClose();
    setNoDbTriggers(*this, false);
}

// Takes effect only at the next connect, because dpbFor reads the set when it attaches.
void setNoDbTriggers(Database& Vt, bool On) {
    std::lock_guard<std::mutex> g(noTriggersLock);
    if (On)
        noTriggers.insert(&Vt);
    else
        noTriggers.erase(&Vt);
}

bool noDbTriggers(const Database& Vt) { return withoutTriggers(&Vt); }

void Database::connect() {
    // A second call while attached returns at once and does not run afterConnect again.
    if (connected())
        return;
    ISC_STATUS status[20];
    const QByteArray name = params_.database.toLocal8Bit();
    const QByteArray dpb = dpbFor(params_, withoutTriggers(this));
    isc_attach_database(status, 0, name.constData(), &handle_, static_cast<short>(dpb.size()),
                        dpb.constData());
    // A status of 1 followed by a non-zero code is the error form; handle_ is cleared before check
    // throws so that connected() stays false.
    if (status[0] == 1 && status[1]) {
        handle_ = 0;
        check(sv(status), QStringLiteral("attach ") + params_.database);
    }
    // Reached only after a successful attach, so the callback below already sees the new serial.
    serial_ = ++lastSerial;
    if (afterConnect)
        afterConnect();
}

void Database::disconnect() {
    if (!connected())
        return;
    // The datasets go first, while their cursors can still be closed: a
    // cursor of this attachment is dead once it ends, and the next
    // attachment may hand its old handle to another statement.
    for (Transaction* t : std::vector<Transaction*>(transactions_))
        for (DataSet* d : std::vector<DataSet*>(t->dataSets())) {
            if (!d->active())
                continue;
            try {
                d->close();
            } catch (...) {
                // a close handler that failed: the dataset is closed anyway
            }
        }
    // A copy is walked so that any change to transactions_ during rollback cannot invalidate the
    // loop.
    for (Transaction* t : std::vector<Transaction*>(transactions_)) {
        if (t->active()) {
            try {
                t->rollback();
            } catch (const DbError&) {
                // A rollback that the engine refused still ends the transaction on this side, so
                // the detach below goes ahead.
                t->endQuietly();
            }
        }
    }
    ISC_STATUS status[20];
    isc_detach_database(status, &handle_);
    if (status[0] == 1 && status[1]) {
        handle_ = 0;
        check(sv(status), QStringLiteral("detach"));
    }
    // Also clears the handle after a successful detach, so connected() turns false.
    handle_ = 0;
}

void Database::cancelOperation() noexcept {
    if (!connected())
        return;
    ISC_STATUS status[20];
    // The status is discarded; the call that is running fails on its own thread with the cancel
    // error.
    fb_cancel_operation(status, &handle_, fb_cancel_raise);
}

void Database::forceClose() noexcept {
    if (!connected())
        return;
    ISC_STATUS status[20];
    // Each status is overwritten and ignored; endQuietly marks the transaction as ended whatever
    // the rollback reported.
    for (Transaction* t : transactions_) {
        if (t->active()) {
            isc_rollback_transaction(status, t->handle());
            t->endQuietly();
        }
    }
    isc_detach_database(status, &handle_);
    // Cleared whether or not the detach succeeded.
    handle_ = 0;
}

void Database::create(const ConnectParams& p, const QString& defaultCharset, int pageSize) {
    // An empty user or password falls back to a built-in default; pageSize and the charset are
    // inserted unquoted, so with the defaults the statement ends with PAGE_SIZE 8192 DEFAULT
    // CHARACTER SET WIN1254.
    QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE %4 DEFAULT CHARACTER SET %5")
                      .arg(quoted(p.database), quoted(p.user.isEmpty() ? "SYSDBA" : p.user),
                           quoted(p.password.isEmpty() ? "masterkey" : p.password))
                      .arg(pageSize)
                      .arg(defaultCharset);
    ISC_STATUS status[20];
    isc_db_handle h = 0;
    isc_tr_handle tr = 0;
    const QByteArray bytes = text::toCp1254(sql);
    // The null handles receive the attachment that CREATE DATABASE opens, and 3 is the SQL
    // dialect; that attachment is detached below.
    isc_dsql_execute_immediate(status, &h, &tr, static_cast<unsigned short>(bytes.size()), bytes.constData(), 3,
                               nullptr);
    // Counted before check, so a failed CREATE is counted too.
    ++counters::executes;
    check(sv(status), sql);
    isc_detach_database(status, &h);
    check(sv(status), QStringLiteral("detach"));
}

void Database::drop(const ConnectParams& p) {
    Database d;
    d.setParams(p);
    d.connect();
    ISC_STATUS status[20];
    // On failure the attachment stays open (the handle is kept) and is
    // detached when `d` goes out of scope.
    isc_drop_database(status, &d.handle_);
    check(sv(status), QStringLiteral("drop database"));
    // Cleared so that the destructor of d does not try to detach a database that no longer exists.
    d.handle_ = 0;
}

QString Database::clientVersion() {
    char buf[256] = {};
    isc_get_client_version(buf);
    return QString::fromLatin1(buf);
}

std::pair<int, int> Database::odsVersion() {
    if (!connected())
        throw DbError(QStringLiteral("database not connected"), {}, 0, QStringLiteral("database info"));
    const char items[] = {isc_info_ods_version, isc_info_ods_minor_version, isc_info_end};
    char buf[64];
    ISC_STATUS status[20];
    isc_database_info(status, &handle_, sizeof items, items, sizeof buf, buf);
    check(sv(status), QStringLiteral("database info"));
    int major = -1, minor = -1;
    const char* p = buf;
    const char* const end = buf + sizeof buf;
    // Each reply item is a tag byte, a two-byte little-endian length and the value; at least three
    // bytes must remain for a header. For example, the bytes tag, 1, 0, 12 give major 12.
    while (p + 3 <= end && *p != isc_info_end && *p != isc_info_truncated) {
        const char item = *p++;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        // A negative length, or one that runs past the buffer, stops parsing instead of reading
        // outside buf.
        if (len < 0 || p + len > end)
            break;
        const int value = static_cast<int>(isc_vax_integer(p, len));
        p += len;
        if (item == isc_info_ods_version)
            major = value;
        else if (item == isc_info_ods_minor_version)
            minor = value;
    }
    // Both items must appear, or the reply is treated as unusable.
    if (major < 0 || minor < 0)
        throw DbError(QStringLiteral("the database did not report its on-disk structure"), {}, 0,
                      QStringLiteral("database info"));
    return {major, minor};
}

QStringList Database::tableNames() {
    Transaction tr(*this, TransactionParams{true, true, false, true});
    Statement q(*this, &tr);
    // TRIM strips the padding of the CHAR name column, COALESCE counts a null system flag as a
    // user relation, and ORDER BY 1 returns the names sorted.
    q.execute("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
              "WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 ORDER BY 1");
    QStringList out;
    while (q.fetch())
        out << q.value(0).toString();
    return out;
}

QStringList Database::generatorNames() {
    Transaction tr(*this, TransactionParams{true, true, false, true});
    Statement q(*this, &tr);
    q.execute("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
              "WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 ORDER BY 1");
    QStringList out;
    while (q.fetch())
        out << q.value(0).toString();
    return out;
}

void Database::registerTransaction(Transaction* t) { transactions_.push_back(t); }

void Database::unregisterTransaction(Transaction* t) {
    // Removes every occurrence of t; a pointer that was never registered leaves the list
    // unchanged.
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t), transactions_.end());
}

} // namespace db

namespace db {

namespace {
std::function<void()>& terminationHandler() {
    // A function-local static, so it is initialised on first use.
    static std::function<void()> h;
    return h;
}

int shutdownConfirmation(int reason, int, void*) {
    // Any other shutdown reason returns 0 and is left to proceed; for a signal, the handler runs
    // if one is set.
    if (reason != fb_shutrsn_signal)
        return 0;
    if (terminationHandler())
        terminationHandler()();
    return 1;  // the program shuts down in its own way
}
} // namespace

void onTerminationSignal(std::function<void()> handler) {
    // The client callback is registered only once, when the first handler is set; later calls only
    // swap the handler. The status of the registration is ignored.
    const bool first = !terminationHandler();
    terminationHandler() = std::move(handler);
    if (first) {
        ISC_STATUS status[20];
        fb_shutdown_callback(status, shutdownConfirmation, fb_shut_confirmation, nullptr);
    }
}

} // namespace db
