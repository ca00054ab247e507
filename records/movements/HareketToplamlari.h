#pragma once
// The movement list's count and totals (charged, paid) over its condition.
// Over millions of listed rows the database reads every one of them, so the
// list has them computed on a thread with a connection of its own while the
// window stays in use; a computation the list no longer wants (the filter
// changed, the window closed) is stopped in the engine and its result is
// never delivered.
#include "platform/db/BackgroundRow.h"
#include "platform/db/Database.h"
#include "records/movements/HareketSorgusu.h"

#include <QObject>

#include <exception>
#include <functional>
#include <vector>

namespace db {
class Transaction;
}

struct THareketToplami {
    qint64 Sayi = 0;
    double Ucret = 0;    // SUM(TOPLAMUCRET); an empty sum is 0
    // SUM(ODENEN), an expense ("Gider", TUTARTURU "1") counted as paid out
    double Odenen = 0;
    // The rows whose amounts are beyond the money boxes' bounds.
    TSinirDisiSatirlar SinirDisi;
};

// The count and the two sums of the list's condition, in one statement run
// in the given transaction.
THareketToplami HareketToplami(db::Database& Vt, db::Transaction& Tr, const TListeSorgusu& S);

class THareketToplamIscisi : public QObject {
public:
    explicit THareketToplamIscisi(QObject* parent = nullptr);

    // Told on the owner's thread: the totals of the latest Baslat, or the
    // error that ended it.
    std::function<void(const THareketToplami&)> Hazir;
    std::function<void(std::exception_ptr)> Hata;

    // Computes the totals of S on a connection made with P. A computation
    // still running is stopped first and its result dropped.
    void Baslat(const db::ConnectParams& P, const TListeSorgusu& S);
    // Stops the running computation; nothing of it is delivered.
    void Durdur() { satir_.stop(); }
    // A computation runs whose result is still to come.
    bool Suruyor() const { return satir_.running(); }
    // Waits until the thread of every computation, stopped ones included,
    // has ended; what they send is then queued for the owner's thread.
    void HepsiniBekle() { satir_.waitAll(); }

private:
    db::BackgroundRow satir_;
};
