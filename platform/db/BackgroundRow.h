#pragma once
// One row of a select (a count, sums over a list's condition) computed on a
// thread with a connection of its own, so that the window that asked for it
// stays in use while the engine reads millions of rows. A computation no
// longer wanted (the filter changed, the window closed) is stopped in the
// engine and its result is never delivered.
#include "platform/db/Database.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {

class BackgroundRow : public QObject {
public:
    using Params = std::vector<std::pair<QString, QVariant>>;

    explicit BackgroundRow(QObject* parent = nullptr);
    // Stops what runs and waits for every thread.
    ~BackgroundRow() override;

    // Told on the owner's thread: the row of the latest start (empty when
    // the select gave none), or the error that ended it.
    std::function<void(const std::vector<QVariant>&)> ready;
    std::function<void(std::exception_ptr)> failed;
    // Told on the owner's thread: every row of the latest startRows (a
    // short grouped result, sub-totals by kind).
    std::function<void(const std::vector<std::vector<QVariant>>&)> readyRows;

    // Runs `sql` with `params` (those it does not name are left out) in a
    // read-only transaction on a connection made with `p`. A computation
    // still running is stopped first and its result dropped.
    void start(const ConnectParams& p, const QString& sql, const Params& params);
    // The same, delivering every row of the select to readyRows.
    void startRows(const ConnectParams& p, const QString& sql, const Params& params);
    // Stops the running computation; nothing of it is delivered.
    void stop();
    // A computation runs whose result is still to come.
    bool running() const { return running_; }
    // Waits until the thread of every computation, stopped ones included,
    // has ended; what they send is then queued for the owner's thread.
    void waitAll() { join(true); }

private:
    struct Job;
    void join(bool all);
    void run(const ConnectParams& p, const QString& sql, const Params& params, bool allRows);
    std::shared_ptr<Job> last_;
    std::vector<std::shared_ptr<Job>> jobs_;
    quint64 generation_ = 0;
    bool running_ = false;
};

} // namespace db
