#include "records/movements/HareketToplamlari.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "records/movements/ListePenceresi.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <thread>

THareketToplami HareketToplami(db::Database& Vt, db::Transaction& Tr, const TListeSorgusu& S) {
    const auto satir = liste::TekSatir(Vt, Tr, HareketToplamSql(S), S.Parametreler);
    THareketToplami t;
    if (satir.size() >= 3) {
        t.Sayi = satir[0].isNull() ? 0 : satir[0].toLongLong();
        t.Ucret = satir[1].isNull() ? 0 : satir[1].toDouble();
        t.Odenen = satir[2].isNull() ? 0 : satir[2].toDouble();
    }
    return t;
}

// One computation. The connection is reachable from the owner's thread only
// between its attach and its detach, under the lock, so that a stop can
// cancel the statement it runs.
struct THareketToplamIscisi::Is {
    std::thread Iplik;
    std::mutex Kilit;
    db::Database* Vt = nullptr;
    bool Durdur = false;
    std::atomic<bool> Bitti{false};
};

THareketToplamIscisi::THareketToplamIscisi(QObject* parent) : QObject(parent) {}

THareketToplamIscisi::~THareketToplamIscisi() {
    Durdur();
    bitenleriBekle(true);
}

void THareketToplamIscisi::Baslat(const db::ConnectParams& P, const TListeSorgusu& S) {
    Durdur();
    bitenleriBekle(false);
    auto is = std::make_shared<Is>();
    const quint64 nesil = ++nesil_;
    suruyor_ = true;
    // The thread only reads its own copies; the owner outlives it (its
    // destructor waits), and the result travels as a queued call that is
    // dropped with the owner.
    is->Iplik = std::thread([this, is, P, S, nesil] {
        THareketToplami t;
        std::exception_ptr hata;
        try {
            db::Database vt;
            vt.setParams(P);
            {
                std::lock_guard<std::mutex> k(is->Kilit);
                if (!is->Durdur)
                    vt.connect();
                if (vt.connected())
                    is->Vt = &vt;
            }
            if (vt.connected()) {
                {
                    db::Transaction tr(vt, db::TransactionParams{true, true, false, true});
                    t = HareketToplami(vt, tr, S);
                    tr.commit();
                }
                std::lock_guard<std::mutex> k(is->Kilit);
                is->Vt = nullptr;
                vt.disconnect();
            }
        } catch (...) {
            std::lock_guard<std::mutex> k(is->Kilit);
            is->Vt = nullptr;
            hata = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this, t, hata, nesil] {
                if (nesil != nesil_)
                    return;
                suruyor_ = false;
                if (hata) {
                    if (Hata)
                        Hata(hata);
                } else if (Hazir) {
                    Hazir(t);
                }
            },
            Qt::QueuedConnection);
        is->Bitti = true;
    });
    son_ = is;
    isler_.push_back(std::move(is));
}

void THareketToplamIscisi::Durdur() {
    ++nesil_;
    suruyor_ = false;
    if (!son_)
        return;
    {
        std::lock_guard<std::mutex> k(son_->Kilit);
        son_->Durdur = true;
        if (son_->Vt)
            son_->Vt->cancelOperation();
    }
    son_.reset();
}

void THareketToplamIscisi::bitenleriBekle(bool Hepsi) {
    for (auto it = isler_.begin(); it != isler_.end();) {
        if (Hepsi || (*it)->Bitti) {
            (*it)->Iplik.join();
            it = isler_.erase(it);
        } else {
            ++it;
        }
    }
}
