/*
 * Each requested select runs on its own std::thread with a new Database connection, and the result
 * goes back to the owner's thread as a queued call. Every run and every stop bumps generation_. A
 * result whose generation no longer matches is dropped when it arrives, so only the latest start
 * or startRows reaches ready, readyRows or failed. stop marks the last job and cancels its
 * statement through the connection pointer that the job publishes under its lock. A job's thread
 * stays in jobs_ until join reaps it: finished ones before each run, all of them in the
 * destructor.
 */
#include "platform/db/BackgroundRow.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <thread>

namespace db {

// One computation. Its connection is reachable from the owner's thread only
// between its attach and its detach, under the lock, so that a stop can
// cancel the statement it runs.
struct BackgroundRow::Job {
    std::thread thread;
    std::mutex lock;
    Database* db = nullptr;
    bool stop = false;
    std::atomic<bool> done{false};
};

BackgroundRow::BackgroundRow(QObject* parent) : QObject(parent) {}

BackgroundRow::~BackgroundRow() {
    stop();
    join(true);
}

void BackgroundRow::start(const ConnectParams& p, const QString& sql, const Params& params) {
    run(p, sql, params, false);
}

void BackgroundRow::startRows(const ConnectParams& p, const QString& sql, const Params& params) {
    run(p, sql, params, true);
}

void BackgroundRow::run(const ConnectParams& p, const QString& sql, const Params& params, bool allRows) {
    // The previous job is stopped first. Threads that are already done are joined so jobs_ does
    // not grow with every run; unfinished ones are left to run out.
    stop();
    join(false);
    auto job = std::make_shared<Job>();
    const quint64 generation = ++generation_;
    running_ = true;
    // The thread only reads its own copies; the owner outlives it (its
    // destructor waits), and the result travels as a queued call that is
    // dropped with the owner.
    job->thread = std::thread([this, job, p, sql, params, generation, allRows] {
        std::vector<QVariant> row;
        std::vector<std::vector<QVariant>> rows;
        std::exception_ptr error;
        try {
            Database db;
            db.setParams(p);
            {
                // The stop check and the connect happen under the lock. A stop that came earlier
                // skips the connect, and a stop that comes later finds job->db set and cancels
                // through it.
                std::lock_guard<std::mutex> k(job->lock);
                if (!job->stop)
                    db.connect();
                if (db.connected())
                    job->db = &db;
            }
            if (db.connected()) {
                {
                    Transaction tr(db, TransactionParams{true, true, false, true});
                    if (allRows) {
                        tr.ensureStarted();
                        Statement st(db, &tr);
                        st.prepare(sql);
                        for (const auto& [name, value] : params)
                            if (st.hasParam(name))
                                st.setParam(name, value);
                        st.execute();
                        while (st.fetch()) {
                            std::vector<QVariant> r;
                            for (int i = 0; i < st.columnCount(); ++i)
                                r.push_back(st.value(i));
                            rows.push_back(std::move(r));
                        }
                        st.close();
                    } else {
                        row = firstRow(db, tr, sql, params);
                    }
                    tr.commit();
                }
                // The pointer is cleared under the lock before the disconnect, so a stop from the
                // owner never cancels on a connection that is going away.
                std::lock_guard<std::mutex> k(job->lock);
                job->db = nullptr;
                db.disconnect();
            }
        } catch (...) {
            std::lock_guard<std::mutex> k(job->lock);
            job->db = nullptr;
            error = std::current_exception();
        }
        // The owner's callbacks run on the owner's own thread because the result arrives as a
        // queued call on this object.
        QMetaObject::invokeMethod(
            this,
            [this, row, rows, error, generation, allRows] {
                // A stop or a newer run since this one began has changed generation_. The result
                // is then stale and dropped, and running_ belongs to the newer run.
                if (generation != generation_)
                    return;
                running_ = false;
                if (error) {
                    if (failed)
                        failed(error);
                } else if (allRows) {
                    if (readyRows)
                        readyRows(rows);
                } else if (ready) {
                    ready(row);
                }
            },
            Qt::QueuedConnection);
        // done is set only after the result is queued, which tells join that this thread can be
        // joined without blocking.
        job->done = true;
    });
    last_ = job;
    jobs_.push_back(std::move(job));
}

void BackgroundRow::stop() {
    ++generation_;
    running_ = false;
    if (!last_)
        return;
    {
        std::lock_guard<std::mutex> k(last_->lock);
        last_->stop = true;
        if (last_->db)
            last_->db->cancelOperation();
    }
    last_.reset();
}

void BackgroundRow::join(bool all) {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        // With all set, every thread is joined, waiting on running ones (destructor, waitAll).
        // Otherwise only finished threads are joined.
        if (all || (*it)->done) {
            (*it)->thread.join();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace db
