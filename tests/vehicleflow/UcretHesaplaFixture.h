#pragma once
// A data module connected to a fresh, fully upgraded database in a
// temporary program folder, with helpers that write tariff rows (and other
// rows) by SQL and price a stay that ends at the program clock.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "vehicleflow/UcretHesaplaU.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using Alanlar = testsupport::SqlAlanlar;

inline QDateTime an(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

class UcretHesaplaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        giris.addField("GIRISTARIHI", db::FieldType::Date);
        giris.addField("GIRISSAATI", db::FieldType::Time);
        giris.open();
        YediEminKartiAcik = nullptr;
        // The hand-worked fees have cents: a site that keeps two decimals.
        calistir(QStringLiteral("UPDATE AYAR SET HASSASIYET = 2"));
        HassasiyetAyarla(2);
    }
    void TearDown() override { YediEminKartiAcik = nullptr; }

    // Runs one statement with named parameters in a transaction of its own.
    void calistir(const QString& sql, const Alanlar& degerler = {}) {
        testsupport::sqlCalistir(dm->Vandrel_DB, sql, degerler);
    }
    QVariant deger(const QString& sql) { return dm.scalar(sql); }
    void satirEkle(const QString& tablo, const Alanlar& alanlar) {
        testsupport::sqlSatirEkle(dm->Vandrel_DB, tablo, alanlar);
    }
    static Alanlar birlestir(Alanlar temel, const Alanlar& ek) { return testsupport::sqlBirlestir(std::move(temel), ek); }
    // A main tariff: hour bands, daily pricing, normal tariff, unless the
    // columns given say otherwise.
    void anaTarife(double kod, const Alanlar& alanlar) {
        satirEkle(QStringLiteral("AYARUCRET"),
                  birlestir({{"BLUCRKODU", kod},
                             {"BLMASKODU", 0.0},
                             {"TANIMI", QStringLiteral("Tarife %1").arg(kod)},
                             {"TARIFE_TURU", 2},
                             {"SAATDAKIKA", QStringLiteral("0")},
                             {"HESAPLAMA_TURU", 1},
                             {"DETAY_KULLAN", 1},
                             {"IND_UYGULA", 0},
                             {"SURE_HESABINI_SAATSIZYAP", 0}},
                            alanlar));
    }
    // A dated version of a main tariff.
    void surum(double kod, double ana, const QDate& tarih, const Alanlar& alanlar) {
        satirEkle(QStringLiteral("AYARUCRET"), birlestir({{"BLUCRKODU", kod},
                                                         {"BLMASKODU", ana},
                                                         {"TARIFE_TARIHI", tarih},
                                                         {"TARIFE_TURU", 2},
                                                         {"SAATDAKIKA", QStringLiteral("0")}},
                                                        alanlar));
    }

    // Sets the program clock to the exit moment.
    static void saatiKur(const QDateTime& cikis) {
        ProgramZamani = cikis;
        ProgramTarihi = cikis.date();
        ProgramSaati = cikis.time();
    }

    // Fee of a stay from `girisAni` to the program clock set at `cikisAni`,
    // for a movement row given to the calculation.
    long double ucret(double tarife, const QDateTime& girisAni, const QDateTime& cikisAni) {
        giris.emptyTable();
        giris.append();
        giris.fieldByName("GIRISTARIHI").setValue(girisAni.date());
        giris.fieldByName("GIRISSAATI").setValue(girisAni.time());
        giris.post();
        saatiKur(cikisAni);
        return TUcretHesapla(*dm).UcretHesapla(&giris, tarife);
    }

    // The same stay priced by the rules alone: the tariff read once into
    // plain values, then the fee worked out with no dataset involved.
    long double ucretDegerlerle(double tarife, const QDateTime& girisAni, const QDateTime& cikisAni) {
        TTarife t;
        if (!TarifeOku(*dm, tarife, t))
            return 0;
        return UcretHesaplaDegerlerle(t, TKalis{girisAni.date(), cikisAni.date(), girisAni.time(), cikisAni.time()},
                                      cikisAni.time())
            .Ucret;
    }

    testsupport::ConnectedDataModule dm;
    db::MemTable giris{"Giris"};
};

// One stay and the fee worked out by hand.
struct UcretDurumu {
    const char* ad;
    double tarife;
    QDateTime giris;
    QDateTime cikis;
    double beklenen;
};
