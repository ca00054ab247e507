#pragma once
// Helpers of the report tests: a folder with document settings files, a
// fixed printer list, a runner and a designer that record what they were
// handed, and answering the modal windows that a call opens.
#include "reports/DizaynAnaU.h"
#include "reports/Yazicilar.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <vector>

namespace raportest {

inline QByteArray okuBayt(const QString& dosya) {
    QFile f(dosya);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void yazBayt(const QString& dosya, const QByteArray& b) {
    QFile f(dosya);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size())
        throw std::runtime_error("test file not written");
}

// The printers of the machine as the tests see them, for the test's
// lifetime; the current printer starts as the default again.
class SabitYazicilar {
public:
    explicit SabitYazicilar(QStringList liste = {"Kasa", "Etiket", "Ofis PDF"}, QString varsayilan = "Kasa")
        : liste_(std::move(liste)), varsayilan_(std::move(varsayilan)) {
        onceki_ = rapor::Yazicilar::kaynakDegistir({[this] { return liste_; }, [this] { return varsayilan_; }});
        rapor::Yazicilar::gecerliYap(-1);
    }
    ~SabitYazicilar() {
        rapor::Yazicilar::gecerliYap(-1);
        rapor::Yazicilar::kaynakDegistir(std::move(onceki_));
    }
    SabitYazicilar(const SabitYazicilar&) = delete;
    SabitYazicilar& operator=(const SabitYazicilar&) = delete;

    QStringList liste_;
    QString varsayilan_;

private:
    rapor::Yazicilar::Kaynak onceki_;
};

// Keeps every request it is handed, with the printer that was current
// while it ran; `sonra` runs inside the run.
class KayitCalistirici : public RaporCalistirici {
public:
    void calistir(const RaporIstegi& istek) override {
        istekler.push_back(istek);
        if (sonra)
            sonra(istek);
    }
    std::vector<RaporIstegi> istekler;
    std::function<void(const RaporIstegi&)> sonra;
};

// Keeps the layouts it was opened on; `acikken` runs while it is open.
class KayitTasarimci : public RaporTasarimcisi {
public:
    void tasarla(TMvRapor& rapor, const QString& dosya) override {
        dosyalar << dosya;
        QWidget pencere;
        rapor.DesignForm = &pencere;
        if (acikken)
            acikken(rapor);
    }
    QStringList dosyalar;
    std::function<void(TMvRapor&)> acikken;
};

// Runs `f` on the modal window of type T once its loop runs; counts the
// windows it saw.
template <class T>
class ModalCevap {
public:
    explicit ModalCevap(std::function<void(T*)> f) : f_(std::move(f)) {
        QObject::connect(&zaman_, &QTimer::timeout, [this] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (w && !w->property("raportestCevaplandi").toBool()) {
                w->setProperty("raportestCevaplandi", true);
                ++sayi;
                f_(w);
            }
        });
        zaman_.start(5);
    }
    int sayi = 0;

private:
    std::function<void(T*)> f_;
    QTimer zaman_;
};

} // namespace raportest
