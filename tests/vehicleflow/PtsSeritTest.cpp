// The plate lanes' situations, one row each, through the plate workflow
// engine on a real database with a recording interface: what every entry
// reading, confirmation, exit reading and cancel does in each situation.
// Every row checks the barriers opened, the movements left, what the exit
// readings were taken for, and that no box was opened on the way.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvStorage.h"
#include "vehicleflow/PtsIslemU.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/VakaAdi.h"
#include "tests/vehicleflow/AracOturumu.h"
#include "tests/vehicleflow/KayitArayuzu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Alanlar = testsupport::SqlAlanlar;

// The lists and notifications of the plate panels as a record.
class KayitPtsArayuzu final : public TPtsArayuzu {
public:
    QStringList bildirimler;
    void PtsGirisListesiYenile() override {}
    void DolulukGuncelle() override {}
    bool Giris2BariyerVar() override { return false; }
    void PtsBildirimi(const QString& Metin) override { bildirimler << Metin; }
};

QDateTime an(int saat, int dakika, int saniye = 0, int ms = 0) {
    return QDateTime(QDate(2024, 5, 17), QTime(saat, dakika, saniye, ms));
}

} // namespace

class PtsSeritTest : public ::testing::Test {
public:
    void SetUp() override {
        saatiKur(an(10, 0));
        aracAkisiOturumuAc(*dm);
        // 7: nothing to pay for a day; 9: 10 for two hours, 18 up to five.
        tarife(7, {{"BITIS1", 24.0}, {"UCRET1", 0.0}});
        tarife(9, {{"BITIS1", 2.0}, {"UCRET1", 10.0}, {"BITIS2", 5.0}, {"UCRET2", 18.0}, {"GUNLUK", 30.0}});
        pts = std::make_unique<TPtsIslem>(*motor, arayuz, ptsArayuz, istasyon, abone);
    }
    void TearDown() override {
        pts.reset();
        motor.reset();
        testsupport::resetSessionGlobals();
    }

    static void saatiKur(const QDateTime& t) {
        ProgramZamani = t;
        ProgramTarihi = t.date();
        ProgramSaati = t.time();
    }
    void tarife(double kod, const Alanlar& ek) {
        Alanlar a = {{"BLUCRKODU", kod},       {"BLMASKODU", 0.0},    {"TANIMI", QStringLiteral("T%1").arg(kod)},
                     {"TARIFE_TURU", 2},       {"SAATDAKIKA", "0"},   {"HESAPLAMA_TURU", 1},
                     {"DETAY_KULLAN", 1},      {"IND_UYGULA", 0},     {"SURE_HESABINI_SAATSIZYAP", 0}};
        testsupport::sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("AYARUCRET"), testsupport::sqlBirlestir(a, ek));
        YenidenAc(dm->QTarife);
    }
    // A car inside since `giris` on tariff `ucret`.
    void icerde(const QString& plaka, const QDateTime& giris, double ucret) {
        const double kod = dm.scalar(QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 1) FROM RDB$DATABASE")).toDouble();
        testsupport::sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("HAREKET"),
                                  {{"BLHRKKODU", kod},
                                   {"PLAKA", plaka},
                                   {"GIRISTARIHI", giris.date()},
                                   {"GIRISSAATI", giris.time()},
                                   {"ARACDURUM", QStringLiteral("I")},
                                   {"UCR_TURU", ucret}});
    }

    // An entry reading of lane 1 at `t` (empty plate: not read), confirmed
    // by the timer at once unless `onayla` is false. Returns the row's key.
    // `resim`: the picture the box sends with it (a copy sent again has the
    // same one).
    double giris(const QString& plaka, const QDateTime& t, bool onayla = true, const QByteArray& resim = {}) {
        saatiKur(t);
        TClientPacket p;
        p.Kind = 1;
        p.CameraId = 1;
        p.Plate = plaka;
        p.Zaman = t;
        p.Jpeg = resim;
        const double kod = pts->GirisOkumasi(1, p, 7);
        if (kod == TPtsIslem::GirisKopyasi) {
            sonuclar << QStringLiteral("kopya");
            return kod;
        }
        if (onayla) {
            const QString kayitli = dm.scalar(QStringLiteral("SELECT PLAKA FROM HAREKET WHERE BLHRKKODU = %1")
                                                  .arg(qint64(kod)))
                                        .toString();
            pts->GirisOnayla(kod, kayitli, 7, true);
        }
        return kod;
    }
    // An exit reading at `t` as the window takes it: told a repeat as it
    // arrives, else looked up and priced.
    void cikis(const QString& plaka, const QDateTime& t) {
        saatiKur(t);
        const QString p = plaka.isEmpty() ? QString::fromLatin1(PtsOkunamadi) : plaka;
        if (pts->TekrarCikisOkumasi(p, t)) {
            sonuclar << QStringLiteral("tekrar");
            return;
        }
        isle(p, t);
    }
    // The exit processing alone (an exit taken from the queue, or priced
    // again on screen).
    void isle(const QString& plaka, const QDateTime& t) {
        const TPtsCikisSonucu s = pts->CikisIslem(plaka, {}, 0, t);
        static const char* const adlar[] = {"Okunamadi",     "KayitYok", "YeniCikti",    "OtomatikCikis",
                                            "Ucretli",       "NormalCikis", "Hesaplanamadi"};
        sonuclar << QString::fromLatin1(adlar[s.Durum]) + (s.OkunamayanKod > 0 ? QStringLiteral("+aday") : QString());
    }
    void direkt(const QString& plaka, const QDateTime& t) {
        saatiKur(t);
        sonuclar << (pts->DirektCikis(plaka, {}, 0) ? QStringLiteral("F8") : QStringLiteral("F8 yok"));
    }
    void iptal(const QString& plaka, const QDateTime& okuma, const QDateTime& t) {
        saatiKur(t);
        sonuclar << (pts->IptalCikis(plaka, {}, okuma) ? QStringLiteral("iptal") : QStringLiteral("iptal yok"));
    }

    // The movements as "PLAKA ARACDURUM" in key order.
    QStringList hareketler() {
        QStringList l;
        for (const auto& r : testsupport::sqlSatirlar(dm->Vandrel_DB,
                                                      QStringLiteral("SELECT PLAKA, ARACDURUM, PTS_DURUM FROM HAREKET "
                                                                     "ORDER BY BLHRKKODU")))
            l << r.at(QStringLiteral("PLAKA")).toString() + QLatin1Char(' ') + r.at(QStringLiteral("ARACDURUM")).toString() +
                     (r.at(QStringLiteral("PTS_DURUM")).toInt() == TD_Genel::PtsKenarda ? QStringLiteral(" kenarda")
                                                                                         : QString());
        return l;
    }

    testsupport::ConnectedDataModule dm;
    ui::ScriptedResponder cevaplar;
    KayitArayuzu arayuz;
    KayitPtsArayuzu ptsArayuz;
    TMvStorage istasyon;
    TAboneInfoRec abone;
    std::unique_ptr<TAracIslem> motor = std::make_unique<TAracIslem>(arayuz, istasyon, abone);
    std::unique_ptr<TPtsIslem> pts;
    QStringList sonuclar;
};

struct SeritDurumu {
    const char* ad;
    std::function<void(PtsSeritTest&)> senaryo;
    int girisBariyeri;
    int cikisBariyeri;
    QStringList hareketler;
    QStringList sonuclar;
};

void PrintTo(const SeritDurumu& d, std::ostream* os) { *os << d.ad; }

class PtsSeritTablo : public PtsSeritTest, public ::testing::WithParamInterface<SeritDurumu> {};

const SeritDurumu kSeritDurumlari[] = {
    {"unread plates: any number of them go in",
     [](PtsSeritTest& t) {
         t.giris(QString(), an(10, 0));
         t.giris(QString(), an(10, 1));
         t.giris(QString(), an(10, 2));
     },
     3, 0, {"OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I"}, {}},
    {"a read plate already inside is set aside by the timer",
     [](PtsSeritTest& t) {
         t.giris(QStringLiteral("34 IC 1"), an(10, 0));
         t.giris(QStringLiteral("34 IC 1"), an(10, 0, 1));
     },
     1, 0, {"34 IC 1 I", "34 IC 1 B kenarda"}, {}},
    {"a double read at the exit, the first let out with F8 six minutes later",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 CF 8"), an(7, 0), 9);
         t.cikis(QStringLiteral("34 CF 8"), an(10, 0));
         t.cikis(QStringLiteral("34 CF 8"), an(10, 0, 0, 500));
         t.direkt(QStringLiteral("34 CF 8"), an(10, 6));
     },
     0, 1, {"34 CF 8 O"}, {"Ucretli", "tekrar", "F8"}},
    {"the second reading of a double read taken from the queue after F8",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 CF 9"), an(7, 0), 9);
         t.cikis(QStringLiteral("34 CF 9"), an(10, 0));
         t.direkt(QStringLiteral("34 CF 9"), an(10, 6));
         t.isle(QStringLiteral("34 CF 9"), an(10, 0, 0, 500));
     },
     0, 1, {"34 CF 9 O"}, {"Ucretli", "F8", "YeniCikti"}},
    {"a repeat 122 s later is no car: cancelling it writes nothing",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 TK 1"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 TK 1"), an(10, 0));
         t.cikis(QStringLiteral("34 TK 1"), an(10, 2, 2));
         t.iptal(QStringLiteral("34 TK 1"), an(10, 2, 2), an(10, 3));
     },
     0, 1, {"34 TK 1 O"}, {"OtomatikCikis", "tekrar", "iptal yok"}},
    {"another car between: a reading of a car that has just left is still set aside",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 TK 2"), an(9, 0), 7);
         t.icerde(QStringLiteral("34 TK 3"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 TK 2"), an(10, 0));
         t.cikis(QStringLiteral("34 TK 3"), an(10, 0, 30));
         t.cikis(QStringLiteral("34 TK 2"), an(10, 1));
     },
     0, 2, {"34 TK 2 O", "34 TK 3 O"}, {"OtomatikCikis", "OtomatikCikis", "YeniCikti"}},
    {"a genuine return through a lane that did not read it is shown with the unread entry",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 DON 1"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 DON 1"), an(10, 0));
         t.giris(QString(), an(10, 0, 30));
         t.cikis(QStringLiteral("34 DON 1"), an(10, 1, 30));
         t.iptal(QStringLiteral("34 DON 1"), an(10, 1, 30), an(10, 2));
     },
     1, 2, {"34 DON 1 O", "OKUNAMADI I", "34 DON 1 O"}, {"OtomatikCikis", "KayitYok+aday", "iptal"}},
    {"no entry record: cancelled on the operator's word",
     [](PtsSeritTest& t) {
         t.cikis(QStringLiteral("41 YOK 1"), an(10, 0));
         t.iptal(QStringLiteral("41 YOK 1"), an(10, 0), an(10, 1));
     },
     0, 1, {"41 YOK 1 O"}, {"KayitYok", "iptal"}},
    {"no entry record, then its entry is confirmed: priced, never cancelled free",
     [](PtsSeritTest& t) {
         t.cikis(QStringLiteral("41 GEC 1"), an(10, 0));
         t.giris(QStringLiteral("41 GEC 1"), an(10, 0, 20));
         t.iptal(QStringLiteral("41 GEC 1"), an(10, 0), an(10, 1));
         t.isle(QStringLiteral("41 GEC 1"), an(10, 1));
     },
     1, 1, {"41 GEC 1 O"}, {"KayitYok", "iptal yok", "OtomatikCikis"}},
    {"no entry record, its car let out at another desk meanwhile: cancelling writes nothing",
     [](PtsSeritTest& t) {
         t.cikis(QStringLiteral("41 BAS 1"), an(10, 0));
         t.icerde(QStringLiteral("41 BAS 1"), an(9, 0), 7);
         testsupport::sqlCalistir(t.dm->Vandrel_DB,
                                  QStringLiteral("UPDATE HAREKET SET ARACDURUM='O', CIKISTARIHI='2024-05-17', "
                                                 "CIKISSAATI='10:00:40' WHERE PLAKA='41 BAS 1'"));
         t.iptal(QStringLiteral("41 BAS 1"), an(10, 0), an(10, 1));
     },
     0, 0, {"41 BAS 1 O"}, {"KayitYok", "iptal yok"}},
    {"an unread exit, and a cancel without a plate",
     [](PtsSeritTest& t) {
         t.cikis(QString(), an(10, 0));
         t.cikis(QString(), an(10, 0, 1));
         t.iptal(QString(), an(10, 0), an(10, 1));
         t.iptal(QStringLiteral("  "), an(10, 0), an(10, 1));
     },
     0, 0, {}, {"Okunamadi", "Okunamadi", "iptal yok", "iptal yok"}},
    {"a double read with another car's unread entry between is still a repeat",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 DR 1"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 DR 1"), an(10, 0));
         t.giris(QString(), an(10, 0, 1, 300));
         t.cikis(QStringLiteral("34 DR 1"), an(10, 0, 1, 800));
     },
     1, 1, {"34 DR 1 O", "OKUNAMADI I"}, {"OtomatikCikis", "tekrar"}},
    {"an entry reading the box sends again is one car, read or not",
     [](PtsSeritTest& t) {
         const QByteArray a(2048, 'a'), b(2048, 'b'), c(2048, 'c');
         t.giris(QStringLiteral("34 KP 1"), an(10, 0), true, a);
         t.giris(QStringLiteral("34 KP 1"), an(10, 0, 1), true, a);
         t.giris(QString(), an(10, 1), true, b);
         t.giris(QString(), an(10, 1, 1), true, b);
         t.giris(QString(), an(10, 1, 2), true, c);
     },
     3, 0, {"34 KP 1 I", "OKUNAMADI I", "OKUNAMADI I"}, {"kopya", "kopya"}},
    {"readings without a camera's picture are told by nothing: each is a car",
     [](PtsSeritTest& t) {
         const QByteArray bos("\xFF\xD8\xFF\xD9", 4);
         t.giris(QString(), an(10, 0), true, bos);
         t.giris(QString(), an(10, 0, 1), true, bos);
         t.giris(QString(), an(10, 0, 2));
         t.giris(QString(), an(10, 0, 3));
     },
     4, 0, {"OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I"}, {}},
    {"the same plate read again long after is no repeat",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 UZ 1"), an(9, 0), 9);
         t.cikis(QStringLiteral("34 UZ 1"), an(10, 0));
         t.cikis(QStringLiteral("34 UZ 1"), an(10, 0).addSecs(PtsTekrarCikisSaniye + 1));
     },
     0, 0, {"34 UZ 1 I"}, {"Ucretli", "Ucretli"}},
};

TEST_P(PtsSeritTablo, BarriersMovementsAndNoBox) {
    const SeritDurumu& d = GetParam();
    d.senaryo(*this);
    EXPECT_EQ(int(arayuz.olaylar.filter(QStringLiteral("GirisBariyeri")).size()), d.girisBariyeri)
        << arayuz.olaylar.join('|').toStdString();
    EXPECT_EQ(int(arayuz.olaylar.filter(QStringLiteral("CikisBariyeri")).size()), d.cikisBariyeri)
        << arayuz.olaylar.join('|').toStdString();
    EXPECT_EQ(hareketler(), d.hareketler);
    EXPECT_EQ(sonuclar, d.sonuclar);
    // Nothing of the automatic flow opens a box.
    for (const QString& o : std::as_const(arayuz.olaylar))
        EXPECT_FALSE(o.startsWith(QLatin1String("Bilgi")) || o.startsWith(QLatin1String("Sor")) ||
                     o.startsWith(QLatin1String("Hata")) || o.startsWith(QLatin1String("Uyari")))
            << o.toStdString();
    EXPECT_EQ(cevaplar.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Durumlar, PtsSeritTablo, ::testing::ValuesIn(kSeritDurumlari), vaka::Adi());

// A movement is never written nor a barrier opened for an empty plate,
// whatever the engine is asked.
TEST_F(PtsSeritTest, AnEmptyPlateNeverWritesAMovementNorOpensABarrier) {
    for (const QString& plaka : {QString(), QStringLiteral(" "), QStringLiteral("\t")}) {
        EXPECT_FALSE(pts->IptalCikis(plaka, {}));
        EXPECT_FALSE(pts->DirektCikis(plaka, {}, 7));
        EXPECT_FALSE(pts->GirisOnayla(1, plaka, 7, true));
        EXPECT_EQ(pts->CikisIslem(plaka, {}, 7).Durum, TPtsCikisSonucu::Okunamadi);
    }
    EXPECT_TRUE(hareketler().isEmpty());
    EXPECT_TRUE(arayuz.olaylar.filter(QStringLiteral("Bariyeri")).isEmpty());
}
