#pragma once
// The engine's interface to the window and the devices as a record: every
// call is one line of `olaylar`; questions and dialogs answer as set.
#include "vehicleflow/AracIslemU.h"
#include "platform/db/DataSet.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

// Every call of the engine as one line; questions and dialogs answer as
// set.
class KayitArayuzu final : public TAracIslemArayuzu {
public:
    QStringList olaylar;
    bool soruCevabi = true;
    bool pesinSecildi = true;
    double pesinTarife = 0;
    std::function<void()> soruSirasinda;        // runs inside a question
    std::function<void()> musteriEkraninda;     // runs when the customer screen is updated
    // The engine whose turn no window may open in (set by the test).
    const TAracIslem* motor = nullptr;
    // A device path: no box or window at all.
    bool pencereYasak = false;
    bool cikisPaneliVar = true;

    // Every call that waits for a person: never inside a vehicle's turn,
    // never on a device path.
    void pencere(const QString& ad) {
        if (pencereYasak)
            ADD_FAILURE() << "a device path opened a window: " << ad.toStdString();
        if (motor && motor->Suruyor())
            ADD_FAILURE() << "a window inside a vehicle's turn: " << ad.toStdString();
    }

    bool Sor(const QString& s) override {
        olaylar << "Sor: " + s;
        pencere("Sor: " + s);
        if (soruSirasinda)
            soruSirasinda();
        return soruCevabi;
    }
    void Bilgi(const QString& m) override {
        olaylar << "Bilgi: " + m;
        pencere("Bilgi: " + m);
    }
    void Onayla(const QString& m) override {
        olaylar << "Onayla: " + m;
        pencere("Onayla: " + m);
    }
    void Balon(const QString& m) override { olaylar << "Balon: " + m; }
    void BalonGizle() override {}
    void HataGoster(const QString& m) override {
        olaylar << "Hata: " + m;
        pencere("Hata: " + m);
    }
    void Uyari(const QString& m) override { olaylar << "Uyari: " + m; }
    void PlakaGoster(const QString& p) override { olaylar << "PlakaGoster: " + p; }
    bool UcretTuruSec(double k) override {
        olaylar << QStringLiteral("UcretTuruSec: %1").arg(k);
        return k > 0;
    }
    void GirisPaneliTemizle() override { olaylar << "GirisPaneliTemizle"; }
    void KapanisAdimlari() override { olaylar << "KapanisAdimlari"; }
    void AbonePaneliGoster(double g) override { olaylar << QStringLiteral("AbonePaneli: %1").arg(g); }
    void PesinCikisBilgisiGoster() override { olaylar << "PesinCikisBilgisi"; }
    QString PtsCikisPlakasi() override { return QString(); }
    void PtsCikisTemizle() override { olaylar << "PtsCikisTemizle"; }
    void AboneHareketBildir(bool g) override { olaylar << QStringLiteral("AboneHareketBildir: %1").arg(g); }
    void AboneUyariGoster() override {
        olaylar << "AboneUyari";
        pencere("AboneUyari");
    }
    bool PesinGirisSec(double& t, bool& g) override {
        olaylar << "PesinGirisSec";
        pencere("PesinGirisSec");
        t = pesinTarife;
        g = false;
        return pesinSecildi;
    }
    bool FarkUcretiAl(const QString& p, const QString&, double) override {
        olaylar << "FarkUcreti: " + p;
        pencere("FarkUcreti");
        return true;
    }
    int OdemeEkraniAc(bool, const QString&) override {
        olaylar << "OdemeEkrani";
        pencere("OdemeEkrani");
        return 1;
    }
    void BariyerRolesi(int t) override { olaylar << QStringLiteral("Role: %1").arg(t); }
    void GirisBariyeriAc(int s) override { olaylar << QStringLiteral("GirisBariyeri: %1").arg(s); }
    void CikisBariyeriAc() override { olaylar << "CikisBariyeri"; }
    bool PtsPortAcik() override { return false; }
    void FisYazdir(db::DataSetBase& ds, const QString& t) override {
        olaylar << "Fis " + t + ": " + ds.fieldByName(QStringLiteral("PLAKA")).asString();
    }
    bool TasarimYazdir(const QString& a, const QString&, db::DataSetBase& ds) override {
        olaylar << "Tasarim " + a + ": " + ds.fieldByName(QStringLiteral("PLAKA")).asString();
        return true;
    }
    void MusteriEkraniGuncelle() override {
        olaylar << "MusteriEkrani";
        if (musteriEkraninda)
            musteriEkraninda();
    }
    void MusteriLedYaz(const QString& m) override { olaylar << "Led: " + m; }
    void KartBildirimi(const QString& m) override { olaylar << "Bildirim: " + m; }
    bool CikisPanelineVer(const QString& p) override {
        olaylar << "CikisPaneli: " + p;
        return cikisPaneliVar;
    }
};
