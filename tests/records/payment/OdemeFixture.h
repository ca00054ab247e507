#pragma once
// The payment screen over the main window and a real database: tariffs
// with known fees and wash prices, vehicles inside, and the screen opened
// on one of them the way the main window's exit opens it (its current
// movement), without the modal loop so that the tests drive the handlers.
#include "components/MvWinButton.h"
#include "lanes/F_MusteriBilgiU.h"
#include "records/payment/K_OdemeU.h"
#include "tests/mainwindow/AracAkisFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

class OdemeFixture : public AracAkisFixture {
protected:
    void SetUp() override {
        AracAkisFixture::SetUp();
        // Money with two decimals.
        ayar(QStringLiteral("HASSASIYET"), 2);
        dm->SayiFormatlariAyarla();
        // 5: up to 24 hours 5, a day 30; washes inside 20, outside 15, both 30.
        tarife(5, QStringLiteral("Otomobil"),
               {{"BITIS1", 24.0}, {"UCRET1", 5.0}, {"GUNLUK", 30.0}, {"ICYIKAMA", 20.0}, {"DISYIKAMA", 15.0},
                {"ICDISYIKAMA", 30.0}});
        // 6: up to 24 hours 8.
        tarife(6, QStringLiteral("Kamyon"), {{"BITIS1", 24.0}, {"UCRET1", 8.0}, {"GUNLUK", 40.0}});
        // 7: calendar days, 25 a day.
        tarife(7, QStringLiteral("Günlük"),
               {{"SURE_HESABINI_SAATSIZYAP", 1}, {"GUNLUK", 25.0}, {"BITIS1", 24.0}, {"UCRET1", 25.0}});
        bariyer(QStringLiteral("CIKISBARIYER"), QStringLiteral("True"));
        f->Cihazlar.CikisBariyerKomutu = [this] { ++cikisBariyeri; };
        f->Cihazlar.MusteriLedKomutu = [this](const QString& m) { ledYazilanlar << m; };
        YediEminKartiGoster = nullptr;
    }

    void TearDown() override {
        ekran.reset();
        delete F_MusteriBilgiF;
        YediEminKartiGoster = nullptr;
        AracAkisFixture::TearDown();
    }

    // A vehicle inside since 08:00 today (the clock stands at 10:00) on
    // tariff `tarifeKodu`; returns its key.
    double arac(const QString& plaka, const Alanlar& ek = {}, double tarifeKodu = 5,
                const QDateTime& giris = an(2024, 5, 17, 8, 0)) {
        const double kod = iceridekiArac(plaka, giris, ek);
        calistir(QStringLiteral("UPDATE HAREKET SET UCR_TURU=:T WHERE BLHRKKODU=:K"),
                 {{QStringLiteral("T"), tarifeKodu}, {QStringLiteral("K"), kod}});
        return kod;
    }

    // A finished movement of the plate with its charge and payment.
    void eskiHareket(const QString& plaka, double toplam, double odenen) {
        const double kod = deger(QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 1) FROM RDB$DATABASE")).toDouble();
        satirEkle(QStringLiteral("HAREKET"), {{"BLHRKKODU", kod},
                                              {"PLAKA", plaka},
                                              {"GIRISTARIHI", QDate(2024, 5, 1)},
                                              {"GIRISSAATI", QTime(9, 0)},
                                              {"CIKISTARIHI", QDate(2024, 5, 1)},
                                              {"CIKISSAATI", QTime(11, 0)},
                                              {"ARACDURUM", QStringLiteral("O")},
                                              {"TOPLAMUCRET", toplam},
                                              {"ODENEN", odenen}});
    }

    // The screen on the plate's movement, as the main window's exit opens
    // it: the plate is the main window's current movement.
    TK_OdemeF& ac(const QString& plaka) {
        ekran.reset();
        EXPECT_TRUE(f->HrkLocate(QStringLiteral("PLAKA"), plaka));
        ekran = std::make_unique<TK_OdemeF>(f.get());
        ekran->FormShow();
        return *ekran;
    }

    Satir satir(double kod) {
        const auto s = satirlar(QStringLiteral("SELECT * FROM HAREKET WHERE BLHRKKODU=:K"), {{QStringLiteral("K"), kod}});
        return s.empty() ? Satir{} : s.front();
    }

    // Expected columns: a double compares as a number, an invalid value
    // means NULL, anything else compares as text.
    static void karsilastir(const Satir& s, const std::map<QString, QVariant>& beklenen) {
        for (const auto& [ad, b] : beklenen) {
            const auto it = s.find(ad);
            ASSERT_NE(it, s.end()) << qPrintable(ad);
            const QVariant& g = it->second;
            if (!b.isValid())
                EXPECT_TRUE(g.isNull()) << qPrintable(ad) << " = " << qPrintable(g.toString());
            else if (b.typeId() == QMetaType::Double)
                EXPECT_NEAR(g.toDouble(), b.toDouble(), 1e-9) << qPrintable(ad);
            else
                EXPECT_EQ(g.toString(), b.toString()) << qPrintable(ad);
        }
    }

    // The screen's stored values file ("K_OdemeF.Ini").
    void toplamaDahilYaz(bool acik) {
        QDir().mkpath(IniDizini());
        QFile dosya(IniDizini() + QStringLiteral("K_OdemeF.Ini"));
        ASSERT_TRUE(dosya.open(QIODevice::WriteOnly));
        dosya.write(acik ? "[MvStored]\r\nTOPL_DAHIL=True\r\n" : "[MvStored]\r\nTOPL_DAHIL=False\r\n");
    }

    std::unique_ptr<TK_OdemeF> ekran;
    int cikisBariyeri = 0;
    QStringList ledYazilanlar;
};
