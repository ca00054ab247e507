#pragma once
// A connection to one Firebird database through libfbclient. The name is a
// plain path (embedded engine) or "host:path" / "host/port:path" (server).
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace db {

class Transaction;

struct ConnectParams {
    QString database;       // file name or host:path
    QString user;
    QString password;
    QString charset;        // lc_ctype; empty: none given
    QString role;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setParams(const ConnectParams& p) { params_ = p; }
    const ConnectParams& params() const { return params_; }

    // Attaches; throws DbError. Then runs afterConnect (an error there
    // propagates, the connection stays open).
    void connect();
    // Closes every open dataset of the transactions of this database (their
    // rows and cursors belong to this attachment), ends every active
    // transaction (rolled back: work is committed when posted), then
    // detaches. Throws on a failed detach.
    void disconnect();
    // Detaches ignoring every error (lost connection).
    void forceClose() noexcept;
    bool connected() const { return handle_ != 0; }
    // Asks the engine to stop the call this attachment is running; that call
    // then fails with the engine's "cancelled" error. May be called from
    // another thread than the attachment's, but never while the attachment
    // connects or detaches. Does nothing while detached.
    void cancelOperation() noexcept;

    // The transaction that statements use when none is named.
    void setDefaultTransaction(Transaction* t) { defaultTransaction_ = t; }
    Transaction* defaultTransaction() const { return defaultTransaction_; }

    std::function<void()> afterConnect;

    unsigned int* handle() { return &handle_; }
    // A number of its own for every attachment this process makes (0 while
    // detached): statements prepared on an earlier attachment see it change.
    quint64 attachmentSerial() const { return handle_ ? serial_ : 0; }
    // Told by whoever changes a table's structure through this attachment
    // while statements over it are prepared (a widened column): those
    // statements describe the old structure (a text read into the old,
    // shorter buffer fails with "string right truncation"), so every one is
    // prepared again before it next runs.
    void structureChanged() { ++structureEpoch_; }
    quint64 structureEpoch() const { return structureEpoch_; }

    // Creates a new database file (dialect 3) with the given default
    // character set and leaves it detached. Throws DbError.
    static void create(const ConnectParams& p, const QString& defaultCharset = "WIN1254",
                       int pageSize = 8192);
    // Drops (deletes) the database; used by tests and restore.
    static void drop(const ConnectParams& p);

    // Firebird client library version text, e.g. "LI-V3.0.11.33703 Firebird 3.0".
    static QString clientVersion();

    // On-disk structure of the attached database: {major, minor}, e.g.
    // {12, 0} for Firebird 3. Throws DbError.
    std::pair<int, int> odsVersion();

    // Names of user tables, of a table's columns, of generators (upper case).
    QStringList tableNames();
    QStringList generatorNames();

    // Internal: transactions register here so that disconnect can end them.
    const std::vector<Transaction*>& transactions() const { return transactions_; }
    void registerTransaction(Transaction* t);
    void unregisterTransaction(Transaction* t);

private:
    ConnectParams params_;
    unsigned int handle_ = 0;
    quint64 serial_ = 0;
    quint64 structureEpoch_ = 0;
    Transaction* defaultTransaction_ = nullptr;
    std::vector<Transaction*> transactions_;
};

} // namespace db

namespace db {

// The client library catches SIGTERM and SIGINT and would shut its engine
// down under a running program. Registers `handler` to be told instead (it
// runs on the library's own thread and must only post work to the main
// thread); the engine then stays up until the program closes normally.
void onTerminationSignal(std::function<void()> handler);

} // namespace db
