#pragma once
// The main window over a connected data module on a fresh database in a
// temporary program folder, logged in as the administrator, with the
// program clock set by hand, tickets going to a spool folder and the
// barrier relays to a recording file. Helpers write settings, tariffs and
// movements by SQL and read rows back.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"
#include "tests/vehicleflow/AracOturumu.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AracAkisFixture : public ::testing::Test {
protected:
    using Alanlar = testsupport::SqlAlanlar;
    using Satir = std::map<QString, QVariant>;

    static QDateTime an(int y, int mo, int d, int h, int mi, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    }

    void SetUp() override {
        qputenv("VANDREL_YAZICI_KLASORU", QFile::encodeName(spoolKlasoru()));
        qputenv("VANDREL_PARALEL_PORT", QFile::encodeName(QStringLiteral("kayit:") + paralelKaydi()));
        saatiKur(an(2024, 5, 17, 10, 0));
        aracAkisiOturumuAc(*dm);
        f = std::make_unique<TAnaF>();
        f->TimerSAAT->stop();
        f->TimerOTOGIRIS->stop();
        f->ComboUCRETEnter();
    }

    void TearDown() override {
        f.reset();
        qunsetenv("VANDREL_YAZICI_KLASORU");
        qunsetenv("VANDREL_PARALEL_PORT");
        YetkiliGiris = false;
        KullaniciAdi.clear();
        PlakaListesi.clear();
        GirisBeklemeSayaci = 0;
    }

    static void saatiKur(const QDateTime& t) {
        ProgramZamani = t;
        ProgramTarihi = t.date();
        ProgramSaati = t.time();
    }

    QString spoolKlasoru() const { return dm.home.file(QStringLiteral("spool")); }
    QString paralelKaydi() const { return dm.home.file(QStringLiteral("paralel.txt")); }

    // --- SQL ---
    void calistir(const QString& sql, const Alanlar& degerler = {}) {
        testsupport::sqlCalistir(dm->Vandrel_DB, sql, degerler);
    }
    QVariant deger(const QString& sql, const Alanlar& degerler = {}) {
        const auto s = satirlar(sql, degerler);
        return s.empty() ? QVariant() : s.front().begin()->second;
    }
    // Every row of a query, column name to value (first column first in
    // map order is not guaranteed: use names).
    std::vector<Satir> satirlar(const QString& sql, const Alanlar& degerler = {}) {
        return testsupport::sqlSatirlar(dm->Vandrel_DB, sql, degerler);
    }
    void satirEkle(const QString& tablo, const Alanlar& alanlar) {
        testsupport::sqlSatirEkle(dm->Vandrel_DB, tablo, alanlar);
    }

    // --- Settings ---
    // One column of the car-park settings row; the data module's copy is
    // read again.
    void ayar(const QString& alan, const QVariant& d) {
        calistir(QStringLiteral("UPDATE AYAR SET %1=:D").arg(alan), {{QStringLiteral("D"), d}});
        YenidenAc(dm->Ayar_Ds);
    }
    void istasyon(const QString& anahtar, const QString& d) { f->FsAyar.WriteValue(anahtar, d); }
    void bariyer(const QString& anahtar, const QString& d) { f->FsAyarBariyer.WriteValue(anahtar, d); }

    static Alanlar birlestir(Alanlar temel, const Alanlar& ek) { return testsupport::sqlBirlestir(std::move(temel), ek); }

    // A main hour-band tariff: UCRET1 up to BITIS1 hours, and so on.
    void tarife(double kod, const QString& ad, const Alanlar& ek = {}) {
        Alanlar a = {{"BLUCRKODU", kod},
                     {"BLMASKODU", 0.0},
                     {"TANIMI", ad},
                     {"TARIFE_TURU", 2},
                     {"SAATDAKIKA", QStringLiteral("0")},
                     {"HESAPLAMA_TURU", 1},
                     {"DETAY_KULLAN", 1},
                     {"IND_UYGULA", 0},
                     {"SURE_HESABINI_SAATSIZYAP", 0}};
        satirEkle(QStringLiteral("AYARUCRET"), birlestir(a, ek));
        YenidenAc(dm->QTarife);
        f->ComboUCRETEnter();
    }

    // A movement inside since `giris`; returns its key.
    double iceridekiArac(const QString& plaka, const QDateTime& giris, const Alanlar& ek = {}) {
        const double kod = deger(QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 1) FROM RDB$DATABASE")).toDouble();
        Alanlar a = {{"BLHRKKODU", kod},          {"PLAKA", plaka},         {"GIRISTARIHI", giris.date()},
                     {"GIRISSAATI", giris.time()}, {"ARACDURUM", QStringLiteral("I")}, {"GIREN", QStringLiteral("SYSDBA")},
                     {"UCR_TURU", 0.0}};
        satirEkle(QStringLiteral("HAREKET"), birlestir(a, ek));
        return kod;
    }

    std::vector<Satir> hareketler(const QString& plaka) {
        return satirlar(QStringLiteral("SELECT * FROM HAREKET WHERE PLAKA=:P ORDER BY BLHRKKODU"),
                        {{QStringLiteral("P"), plaka}});
    }
    int hareketSayisi() { return deger(QStringLiteral("SELECT COUNT(*) FROM HAREKET")).toInt(); }

    // --- Driving the window ---
    // Types the plate into the plate box and presses Enter, as the operator.
    void plakaGir(const QString& plaka) {
        f->EditPlaka->setFocus();
        f->EditPlaka->clear();
        for (QChar c : plaka) {
            if (c.unicode() < 128)
                QTest::keyClick(f->EditPlaka, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, f->EditPlaka, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QTest::keyClick(f->EditPlaka, Qt::Key_Return);
    }

    // Text of the boxes shown so far (balloons included), in order.
    QStringList kutular() const {
        QStringList s;
        for (const auto& r : cevaplar.records())
            s << r.text;
        return s;
    }

    // Files the text-mode printing left in the spool folder, oldest first.
    QStringList spoolDosyalari() const {
        return QDir(spoolKlasoru()).entryList({QStringLiteral("*.prn")}, QDir::Files, QDir::Name);
    }
    QByteArray spoolBaytlari(const QString& ad) const {
        QFile file(QDir(spoolKlasoru()).filePath(ad));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Designed (graphic) documents the printing left in the spool folder:
    // the jobs that are PDF files, oldest first; and the text of one as
    // pdftotext reads it.
    QStringList spoolPdfleri() const {
        QStringList l;
        for (const QString& ad : spoolDosyalari())
            if (spoolBaytlari(ad).startsWith("%PDF-"))
                l << ad;
        return l;
    }
    QString pdfMetni(const QString& ad) const {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QDir(spoolKlasoru()).filePath(ad),
                                              QStringLiteral("-")});
        if (!p.waitForFinished(30000))
            return QStringLiteral("pdftotext did not run");
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Values written to the parallel port so far.
    std::vector<int> paralelDegerleri() const {
        std::vector<int> v;
        QFile file(paralelKaydi());
        if (!file.open(QIODevice::ReadOnly))
            return v;
        for (const QByteArray& satir : file.readAll().split('\n'))
            if (!satir.trimmed().isEmpty())
                v.push_back(satir.trimmed().split(' ').last().toInt());
        return v;
    }

    testsupport::ConnectedDataModule dm;
    ui::ScriptedResponder cevaplar;
    std::unique_ptr<TAnaF> f;
};
