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
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageService.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Resim.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/VakaAdi.h"
#include "tests/vehicleflow/AracOturumu.h"
#include "tests/vehicleflow/KayitArayuzu.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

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

// A thumbnail as small as some boxes send (a real JPEG well under 1 kB).
QByteArray kucukResim(const QString& yazi) { return testsupport::yaziliJpeg(yazi, QSize(24, 12)); }

} // namespace

class PtsSeritTest : public ::testing::Test {
public:
    void SetUp() override {
        saatiKur(an(10, 0));
        aracAkisiOturumuAc(*dm);
        // 7: nothing to pay for a day; 9: 10 for two hours, 18 up to five.
        tarife(7, {{"BITIS1", 24.0}, {"UCRET1", 0.0}});
        tarife(9, {{"BITIS1", 2.0}, {"UCRET1", 10.0}, {"BITIS2", 5.0}, {"UCRET2", 18.0}, {"GUNLUK", 30.0}});
        yenidenBaslat();
    }
    // The workstation started (again): what it remembers of the readings
    // handed in is what its file kept.
    void yenidenBaslat() {
        pts = std::make_unique<TPtsIslem>(*motor, arayuz, ptsArayuz, istasyon, abone);
        pts->IzDosyasiKur(izler.filePath(QStringLiteral("izler.dat")));
    }
    void TearDown() override {
        if (arkaPlan.joinable())
            arkaPlan.join();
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

    // An entry reading of lane `serit` at `t` (empty plate: not read), confirmed
    // by the timer at once unless `onayla` is false. Returns the row's key.
    // `resim`: the picture the box sends with it (a copy sent again has the
    // same one).
    // `elden`: the operator hands the reading back to the lane.
    // `alindi`: when the box got it through to the workstation, `islendi`:
    // when the lane carried it out (both `t` unless given: a reading told
    // "not now" is dated at its first offer, `t`).
    double giris(const QString& plaka, const QDateTime& t, bool onayla = true, const QByteArray& resim = {},
                 bool elden = false, const QDateTime& alindi = {}, const QDateTime& islendi = {}) {
        saatiKur(islendi.isValid()                 ? islendi
                 : islenme.isValid() && islenme > t ? islenme
                 : alindi.isValid()                 ? alindi
                                                    : t);
        TClientPacket p;
        p.Kind = 1;
        p.CameraId = 1;
        p.Plate = plaka;
        p.Zaman = t;
        p.Kabul = alindi.isValid() ? alindi : t;
        p.Jpeg = resim;
        const double kod = pts->GirisOkumasi(serit, p, 7, elden);
        if (kod == TPtsIslem::GirisKopyasi || kod == TPtsIslem::GirisCiftOkuma) {
            sonuclar << (kod == TPtsIslem::GirisKopyasi ? QStringLiteral("kopya") : QStringLiteral("cift"));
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
    // The pending unread entry `kod` confirmed by the timer at `t` (the
    // program clock), once the row another workstation held is free: its
    // barrier opens then.
    void tutulanOnayla(double kod, const QDateTime& t) {
        saatiKur(t);
        EXPECT_TRUE(pts->GirisOnayla(kod, QString::fromLatin1(PtsOkunamadi), 7, true));
    }
    // An exit reading at `t` as the window takes it: told a repeat as it
    // arrives, else looked up and priced.
    // `resim`: the picture the box sends with it.
    void cikis(const QString& plaka, const QDateTime& t, const QByteArray& resim = {}) {
        saatiKur(t);
        const QString p = plaka.isEmpty() ? QString::fromLatin1(PtsOkunamadi) : plaka;
        if (pts->TekrarCikisOkumasi(p, t, resim)) {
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

    QTemporaryDir izler;
    testsupport::ConnectedDataModule dm;
    ui::ScriptedResponder cevaplar;
    KayitArayuzu arayuz;
    KayitPtsArayuzu ptsArayuz;
    TMvStorage istasyon;
    TAboneInfoRec abone;
    std::unique_ptr<TAracIslem> motor = std::make_unique<TAracIslem>(arayuz, istasyon, abone);
    std::unique_ptr<TPtsIslem> pts;
    QStringList sonuclar;
    // The program clock while the entry readings are carried out, when
    // later than their own time: readings the box got through after "not
    // now", dated at their first offer (invalid: each at its own time).
    QDateTime islenme;
    // The entry lane the readings come from.
    int serit = 1;
    // Another workstation's work on a thread of its own.
    std::thread arkaPlan;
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
    {"another car out between: a car that has left, read again, is shown to the operator",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 TK 2"), an(9, 0), 7);
         t.icerde(QStringLiteral("34 TK 3"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 TK 2"), an(10, 0));
         t.cikis(QStringLiteral("34 TK 3"), an(10, 0, 30));
         t.cikis(QStringLiteral("34 TK 2"), an(10, 1));
     },
     0, 2, {"34 TK 2 O", "34 TK 3 O"}, {"OtomatikCikis", "OtomatikCikis", "KayitYok"}},
    {"a car back through an entry that misread it, another car out between: shown, not dropped",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 HA 001"), an(17, 0), 7);
         t.icerde(QStringLiteral("34 HY 900"), an(17, 0), 7);
         t.cikis(QStringLiteral("34 HA 001"), an(18, 42, 7), QByteArray(2048, 'a'));
         t.cikis(QStringLiteral("34 HY 900"), an(18, 42, 15), QByteArray(2048, 'b'));
         t.giris(QStringLiteral("34 HA 0O1"), an(18, 42, 25), true, QByteArray(2048, 'c'));
         t.cikis(QStringLiteral("34 HA 001"), an(18, 42, 45), QByteArray(2048, 'd'));
     },
     1, 2, {"34 HA 001 O", "34 HY 900 O", "34 HA 0O1 I"}, {"OtomatikCikis", "OtomatikCikis", "KayitYok"}},
    {"a car back through an unread entry 14 s after its exit gets the panel with that entry",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 DN 14"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 DN 14"), an(10, 0), QByteArray(2048, 'a'));
         t.giris(QString(), an(10, 0, 14), true, QByteArray(2048, 'b'));
         t.cikis(QStringLiteral("34 DN 14"), an(10, 0, 40), QByteArray(2048, 'c'));
     },
     1, 1, {"34 DN 14 O", "OKUNAMADI I"}, {"OtomatikCikis", "KayitYok+aday"}},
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
    {"the box's resend of an exit after an unread entry is told by its picture: no car, no barrier",
     [](PtsSeritTest& t) {
         const QByteArray a(2048, 'a');
         t.icerde(QStringLiteral("34 HK 008"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 HK 008"), an(18, 51, 1), a);
         t.giris(QString(), an(18, 51, 18), true, QByteArray(2048, 'b'));
         t.cikis(QStringLiteral("34 HK 008"), an(18, 51, 23), a);
     },
     1, 1, {"34 HK 008 O", "OKUNAMADI I"}, {"OtomatikCikis", "tekrar"}},
    {"the box's resend of an exit read twice, after an unread entry, is no car",
     [](PtsSeritTest& t) {
         const QByteArray a(2048, 'a'), b(2048, 'b');
         t.icerde(QStringLiteral("34 HK 009"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 HK 009"), an(18, 51, 1), a);
         t.cikis(QStringLiteral("34 HK 009"), an(18, 51, 1, 500), b);
         t.giris(QString(), an(18, 51, 18), true, QByteArray(2048, 'c'));
         t.cikis(QStringLiteral("34 HK 009"), an(18, 51, 55), a);
         t.cikis(QStringLiteral("34 HK 009"), an(18, 51, 56), b);
     },
     1, 1, {"34 HK 009 O", "OKUNAMADI I"}, {"OtomatikCikis", "tekrar", "tekrar", "tekrar"}},
    {"a car shown with no entry record, read again and resent, is one car with one record",
     [](PtsSeritTest& t) {
         const QByteArray a(2048, 'a');
         t.cikis(QStringLiteral("41 TK 6"), an(10, 0), a);
         t.cikis(QStringLiteral("41 TK 6"), an(10, 0, 2), QByteArray(2048, 'b'));
         t.cikis(QStringLiteral("41 TK 6"), an(10, 0, 20), a);
         t.iptal(QStringLiteral("41 TK 6"), an(10, 0), an(10, 1));
     },
     0, 1, {"41 TK 6 O"}, {"KayitYok", "tekrar", "tekrar", "iptal"}},
    {"a camera's double read of an unread car is one car; the operator may still let the second in",
     [](PtsSeritTest& t) {
         const QByteArray b(2048, 'b');
         t.giris(QString(), an(10, 0), true, QByteArray(2048, 'a'));
         t.giris(QString(), an(10, 0, 0, 300), true, b);
         t.giris(QString(), an(10, 0, 3), true, QByteArray(2048, 'c'));
         t.giris(QString(), an(10, 0, 20), true, QByteArray(2048, 'd'));
         t.giris(QString(), an(10, 0, 0, 300), true, b, true);
     },
     3, 0, {"OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I"}, {"cift", "cift"}},
    {"a car after a camera's double read is timed from the car let in, also after a restart",
     [](PtsSeritTest& t) {
         // Let in at 10:00:00, read again at 10:00:03 (set aside); the next
         // unread car comes at 10:00:07, after a restart.
         t.giris(QString(), an(10, 0), true, QByteArray(2048, 'a'));
         t.giris(QString(), an(10, 0, 3), true, QByteArray(2048, 'b'));
         t.yenidenBaslat();
         t.giris(QString(), an(10, 0, 7), true, QByteArray(2048, 'c'));
     },
     2, 0, {"OKUNAMADI I", "OKUNAMADI I"}, {"cift"}},
    {"unread cars that arrived together from behind a stall are each a car; a double read after them is not",
     [](PtsSeritTest& t) {
         t.giris(QString(), an(10, 0), true, QByteArray(2048, 'a'));
         t.giris(QString(), an(10, 0, 0, 30), true, QByteArray(2048, 'b'));
         t.giris(QString(), an(10, 0, 0, 70), true, QByteArray(2048, 'c'));
         t.giris(QString(), an(10, 0, 0, 400), true, QByteArray(2048, 'd'));
     },
     3, 0, {"OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I"}, {"cift"}},
    {"a camera's double read of an unread car while the database was away is one car once the box gets both through",
     [](PtsSeritTest& t) {
         // Both frames were told "not now" and got through after the
         // outage, 1.5 s apart, each dated at its first offer: 0.3 s apart,
         // as they were read. Two cars the box held got through as close
         // together, dated 8 s apart.
         t.giris(QString(), an(10, 0), true, QByteArray(2048, 'a'));
         t.giris(QString(), an(10, 0, 0, 300), true, QByteArray(2048, 'b'));
         t.giris(QString(), an(10, 0, 8), true, QByteArray(2048, 'c'));
         // The box's copy of one of them is still a copy.
         t.giris(QString(), an(10, 0, 8), true, QByteArray(2048, 'c'));
     },
     2, 0, {"OKUNAMADI I", "OKUNAMADI I"}, {"cift", "kopya"}},
    {"an unread car read again while it drives through after waiting out the database is one car, also after a restart",
     [](PtsSeritTest& t) {
         // Told "not now" at 10:00:00, carried out at 10:00:08: the car
         // waited at the closed barrier and passes only now, so the
         // camera's second frame a second later is still that car.
         t.giris(QString(), an(10, 0), true, QByteArray(2048, 'a'), false, an(10, 0, 8));
         t.giris(QString(), an(10, 0, 9), true, QByteArray(2048, 'b'));
         // The same after a restart: one told "not now" at 10:01:00 and
         // carried out at 10:01:10, read again at 10:01:12.
         t.giris(QString(), an(10, 1), true, QByteArray(2048, 'c'), false, an(10, 1, 10));
         t.yenidenBaslat();
         t.giris(QString(), an(10, 1, 12), true, QByteArray(2048, 'd'));
         // The next car comes once that one has passed.
         t.giris(QString(), an(10, 1, 18), true, QByteArray(2048, 'e'));
         // Got through at 10:02:09 after an outage, carried out at
         // 10:02:11 behind the readings that got through with it; read
         // again at 10:02:09.5, while its car still waited.
         t.giris(QString(), an(10, 2), true, QByteArray(2048, 'f'), false, an(10, 2, 9), an(10, 2, 11));
         t.giris(QString(), an(10, 2, 9, 500), true, QByteArray(2048, 'g'), false, {}, an(10, 2, 12));
     },
     4, 0, {"OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I"}, {"cift", "cift", "cift"}},
    {"an unread car whose confirmation waited is still that car when read again as its barrier opens",
     [](PtsSeritTest& t) {
         // Read at 10:00:00; its pending row was held by another
         // workstation until 10:00:15, when the barrier opened.
         const double kod = t.giris(QString(), an(10, 0), false, QByteArray(2048, 'a'));
         t.tutulanOnayla(kod, an(10, 0, 15));
         t.giris(QString(), an(10, 0, 16), true, QByteArray(2048, 'b'));
         t.giris(QString(), an(10, 0, 22), true, QByteArray(2048, 'c'));
         // Its late barrier is remembered across a restart too.
         const double ikinci = t.giris(QString(), an(10, 0, 40), false, QByteArray(2048, 'd'));
         t.tutulanOnayla(ikinci, an(10, 0, 55));
         t.yenidenBaslat();
         t.giris(QString(), an(10, 0, 56), true, QByteArray(2048, 'e'));
     },
     3, 0, {"OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I"}, {"cift", "cift"}},
    {"an unread car whose confirmation waited across a restart is still that car when read again as its barrier opens",
     [](PtsSeritTest& t) {
         // Read at 10:00:00; the workstation restarted while its pending
         // row was held, the row is confirmed after the restart at 10:00:15
         // (the barrier opens), and the workstation restarts once more
         // before the camera reads the car again as it drives on.
         const double kod = t.giris(QString(), an(10, 0), false, QByteArray(2048, 'a'));
         t.yenidenBaslat();
         t.tutulanOnayla(kod, an(10, 0, 15));
         t.yenidenBaslat();
         t.giris(QString(), an(10, 0, 16), true, QByteArray(2048, 'b'));
         t.giris(QString(), an(10, 0, 22), true, QByteArray(2048, 'c'));
     },
     2, 0, {"OKUNAMADI I", "OKUNAMADI I"}, {"cift"}},
    {"the file of recent readings as earlier builds wrote it, or damaged, still tells a copy and a double read after a restart",
     [](PtsSeritTest& t) {
         // A line without the time carried out, one whose time carried out
         // and entry row are damaged, one cut short by a crash.
         auto satir = [](char resim, const char* zaman, const char* ek) {
             return "1\t" + ResimOzeti(QByteArray(2048, resim)).toHex() + '\t' + zaman + '\t' + ek + '\n';
         };
         QFile f(t.izler.filePath(QStringLiteral("izler.dat")));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(satir('a', "2024-05-17T10:00:00.000", ""));
         f.write(satir('b', "2024-05-17T10:01:00.000", "\t2024-05-17T1x\tx"));
         f.write("1\t0a0b");
         f.close();
         t.yenidenBaslat();
         t.giris(QString(), an(10, 0), true, QByteArray(2048, 'a'));
         t.giris(QString(), an(10, 0, 2), true, QByteArray(2048, 'c'));
         t.giris(QString(), an(10, 1), true, QByteArray(2048, 'b'));
         t.giris(QString(), an(10, 1, 3), true, QByteArray(2048, 'd'));
         t.giris(QString(), an(10, 1, 9), true, QByteArray(2048, 'e'));
     },
     1, 0, {"OKUNAMADI I"}, {"kopya", "cift", "kopya", "cift"}},
    {"a workstation whose system time was set on while it ran times unread cars by the program clock that dates them",
     [](PtsSeritTest& t) {
         // The system time was set 3 s on after the program started; its
         // clock, which dates the readings, runs on. Two unread cars 6 s
         // apart, each let in at once, are two cars.
         sys::ScopedFakeClock saat(an(10, 0, 3));
         t.giris(QString(), an(10, 0), true, QByteArray(2048, 'a'));
         saat->setDateTime(an(10, 0, 9));
         t.giris(QString(), an(10, 0, 6), true, QByteArray(2048, 'b'));
     },
     2, 0, {"OKUNAMADI I", "OKUNAMADI I"}, {}},
    {"a workstation whose system time was set back while it ran times a late barrier by the program clock",
     [](PtsSeritTest& t) {
         // Set 10 s back: an unread car whose row was held from 10:01:00 to
         // 10:01:15 by the program clock, read again a second after its
         // barrier opened, is still that car.
         sys::ScopedFakeClock saat(an(10, 0, 50));
         const double kod = t.giris(QString(), an(10, 1), false, QByteArray(2048, 'c'));
         saat->setDateTime(an(10, 1, 5));
         t.tutulanOnayla(kod, an(10, 1, 15));
         saat->setDateTime(an(10, 1, 6));
         t.giris(QString(), an(10, 1, 16), true, QByteArray(2048, 'd'));
     },
     1, 0, {"OKUNAMADI I"}, {"cift"}},
    {"an unread car whose confirmation waited while another car came to the barrier had gone: one read after its late barrier is another car",
     [](PtsSeritTest& t) {
         // Read at 10:00:00, its pending row held by another workstation;
         // the lane went on: 34 RT 100 came to the barrier at 10:00:06 and
         // was let in, so the unread car had passed before it (a guard let
         // it through by hand). The held row is confirmed at 10:00:15; the
         // unread car read at 10:00:17 came 11 s after the last car in.
         const double kod = t.giris(QString(), an(10, 0), false, QByteArray(2048, 'a'));
         t.giris(QStringLiteral("34 RT 100"), an(10, 0, 6), true, QByteArray(2048, 'b'));
         t.tutulanOnayla(kod, an(10, 0, 15));
         t.giris(QString(), an(10, 0, 17), true, QByteArray(2048, 'c'));
     },
     3, 0, {"OKUNAMADI I", "34 RT 100 I", "OKUNAMADI I"}, {}},
    {"a car at the other entry lane tells nothing of an unread car waiting at this one",
     [](PtsSeritTest& t) {
         // Lane 1's unread car waits for its held row from 10:00:00 to
         // 10:00:15 and is read again as it drives on; lane 2 lets an
         // unread car in at 10:00:06, and another at 10:00:17.
         const double kod = t.giris(QString(), an(10, 0), false, QByteArray(2048, 'a'));
         t.serit = 2;
         t.giris(QString(), an(10, 0, 6), true, QByteArray(2048, 'b'));
         t.serit = 1;
         t.tutulanOnayla(kod, an(10, 0, 15));
         t.giris(QString(), an(10, 0, 16), true, QByteArray(2048, 'c'));
         t.serit = 2;
         t.giris(QString(), an(10, 0, 17), true, QByteArray(2048, 'd'));
     },
     3, 0, {"OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I"}, {"cift"}},
    {"an unread car whose confirmation came a second or two late on a busy workstation keeps the pace of the cars behind it",
     [](PtsSeritTest& t) {
         // Read at 10:00:00, its automatic confirmation 2.5 s late; the
         // next unread car 6 s after it is another car, as without the lag.
         const double kod = t.giris(QString(), an(10, 0), false, QByteArray(2048, 'a'));
         t.tutulanOnayla(kod, an(10, 0, 2, 500));
         t.giris(QString(), an(10, 0, 6), true, QByteArray(2048, 'b'));
     },
     2, 0, {"OKUNAMADI I", "OKUNAMADI I"}, {}},
    {"unread cars let through by hand while the database was away are each a car when the box gets them through",
     [](PtsSeritTest& t) {
         // Read 6 s apart at 10:00:00 and 10:00:06 (the guard opened the
         // barrier for each), got through and carried out together at
         // 10:00:20.
         t.giris(QString(), an(10, 0), true, QByteArray(2048, 'a'), false, an(10, 0, 20));
         t.giris(QString(), an(10, 0, 6), true, QByteArray(2048, 'b'), false, an(10, 0, 20, 50));
     },
     2, 0, {"OKUNAMADI I", "OKUNAMADI I"}, {}},
    {"an exit reading the database cut off before it was carried out comes again and goes out, also after a restart",
     [](PtsSeritTest& t) {
         const QByteArray a(2048, 'a'), b(2048, 'b');
         t.icerde(QStringLiteral("34 VK 1"), an(9, 0), 7);
         t.icerde(QStringLiteral("34 VK 2"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 VK 1"), an(10, 0), a);
         // Taken, then the database went: not carried out.
         ASSERT_FALSE(t.pts->TekrarCikisOkumasi(QStringLiteral("34 VK 2"), an(10, 1), b));
         t.pts->CikisOkumasiniUnut(QStringLiteral("34 VK 2"), an(10, 1), b);
         t.yenidenBaslat();
         t.cikis(QStringLiteral("34 VK 2"), an(10, 1), b);
         // The first one's copy is still one.
         t.cikis(QStringLiteral("34 VK 1"), an(10, 0), a);
     },
     0, 2, {"34 VK 1 O", "34 VK 2 O"}, {"OtomatikCikis", "OtomatikCikis", "tekrar"}},
    {"an exit carried out before the database went later in its turn is not forgotten: the box's copy is a repeat",
     [](PtsSeritTest& t) {
         const QByteArray a(2048, 'a'), b(2048, 'b');
         t.icerde(QStringLiteral("34 VK 3"), an(9, 0), 7);
         t.icerde(QStringLiteral("34 VK 4"), an(9, 0), 7);
         // Let out, then the database went before the turn ended: the
         // window asks the reading to be forgotten.
         t.cikis(QStringLiteral("34 VK 3"), an(10, 0), a);
         t.pts->CikisOkumasiniUnut(QStringLiteral("34 VK 3"), an(10, 0), a);
         t.cikis(QStringLiteral("34 VK 4"), an(10, 0, 10), b);
         // The box sends the first exit again: it is that reading.
         t.cikis(QStringLiteral("34 VK 3"), an(10, 0), a);
     },
     0, 2, {"34 VK 3 O", "34 VK 4 O"}, {"OtomatikCikis", "OtomatikCikis", "tekrar"}},
    {"forgetting an exit reading forgets that one only",
     [](PtsSeritTest& t) {
         const QByteArray a(2048, 'a');
         t.icerde(QStringLiteral("34 VK 3"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 VK 3"), an(10, 0), a);
         t.pts->CikisOkumasiniUnut(QStringLiteral("34 VK 3"), an(10, 0), QByteArray(2048, 'z'));
         t.pts->CikisOkumasiniUnut(QStringLiteral("34 VK 4"), an(10, 0), a);
         t.cikis(QStringLiteral("34 VK 3"), an(10, 0, 30), a);
     },
     0, 1, {"34 VK 3 O"}, {"OtomatikCikis", "tekrar"}},
    {"a double read does not hold the lane: the next car is timed from the one let in",
     [](PtsSeritTest& t) {
         t.giris(QString(), an(10, 0), true, QByteArray(2048, 'a'));
         t.giris(QString(), an(10, 0, 3), true, QByteArray(2048, 'b'));
         t.giris(QString(), an(10, 0, 7), true, QByteArray(2048, 'c'));
         t.giris(QString(), an(10, 0, 11), true, QByteArray(2048, 'd'));
         t.giris(QString(), an(10, 0, 15), true, QByteArray(2048, 'e'));
     },
     3, 0, {"OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I"}, {"cift", "cift"}},
    {"readings the box resends after a restart are still copies",
     [](PtsSeritTest& t) {
         const QByteArray a(2048, 'a'), b(2048, 'b');
         t.icerde(QStringLiteral("34 YB 1"), an(9, 0), 7);
         t.giris(QString(), an(10, 0), true, a);
         t.cikis(QStringLiteral("34 YB 1"), an(10, 0, 30), b);
         t.yenidenBaslat();
         t.giris(QString(), an(10, 1), true, a);
         t.cikis(QStringLiteral("34 YB 1"), an(10, 1, 30), b);
     },
     1, 1, {"34 YB 1 O", "OKUNAMADI I"}, {"OtomatikCikis", "kopya", "tekrar"}},
    {"an entry reading the box sends again is one car, read or not",
     [](PtsSeritTest& t) {
         const QByteArray a(2048, 'a'), b(2048, 'b'), c(2048, 'c');
         t.giris(QStringLiteral("34 KP 1"), an(10, 0), true, a);
         t.giris(QStringLiteral("34 KP 1"), an(10, 0, 1), true, a);
         t.giris(QString(), an(10, 1), true, b);
         t.giris(QString(), an(10, 1, 1), true, b);
         t.giris(QString(), an(10, 1, 10), true, c);
     },
     3, 0, {"34 KP 1 I", "OKUNAMADI I", "OKUNAMADI I"}, {"kopya", "kopya"}},
    {"small thumbnails tell the box's resends too: an unread entry sent again is one car, another car is a car",
     [](PtsSeritTest& t) {
         const QByteArray a = kucukResim(QStringLiteral("a")), b = kucukResim(QStringLiteral("b"));
         ASSERT_LT(a.size(), 1024);
         ASSERT_NE(a, b);
         t.giris(QString(), an(10, 0), true, a);
         t.giris(QString(), an(10, 0, 10), true, a);
         t.giris(QString(), an(10, 0, 20), true, b);
     },
     2, 0, {"OKUNAMADI I", "OKUNAMADI I"}, {"kopya"}},
    {"small thumbnails: the box's resend of an exit after an unread entry is no car",
     [](PtsSeritTest& t) {
         const QByteArray a = kucukResim(QStringLiteral("a"));
         t.icerde(QStringLiteral("34 KR 8"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 KR 8"), an(18, 51, 1), a);
         t.giris(QString(), an(18, 51, 18), true, kucukResim(QStringLiteral("b")));
         t.cikis(QStringLiteral("34 KR 8"), an(18, 51, 23), a);
     },
     1, 1, {"34 KR 8 O", "OKUNAMADI I"}, {"OtomatikCikis", "tekrar"}},
    {"readings without a camera's picture are told by nothing: each is a car",
     [](PtsSeritTest& t) {
         const QByteArray bos("\xFF\xD8\xFF\xD9", 4);
         t.giris(QString(), an(10, 0), true, bos);
         t.giris(QString(), an(10, 0, 10), true, bos);
         t.giris(QString(), an(10, 0, 20));
         t.giris(QString(), an(10, 0, 30));
     },
     4, 0, {"OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I", "OKUNAMADI I"}, {}},
    {"a car waiting to pay read again long after, nothing between, is the same car",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 UZ 1"), an(9, 0), 9);
         t.cikis(QStringLiteral("34 UZ 1"), an(10, 0));
         t.cikis(QStringLiteral("34 UZ 1"), an(11, 0));
     },
     0, 0, {"34 UZ 1 I"}, {"Ucretli", "tekrar"}},
    {"a car that left long ago, read again with nothing between, is no car at the gate",
     [](PtsSeritTest& t) {
         t.icerde(QStringLiteral("34 UZ 2"), an(9, 0), 7);
         t.cikis(QStringLiteral("34 UZ 2"), an(10, 0));
         t.yenidenBaslat();
         t.cikis(QStringLiteral("34 UZ 2"), an(12, 0), QByteArray(2048, 'z'));
         t.iptal(QStringLiteral("34 UZ 2"), an(12, 0), an(12, 1));
     },
     0, 1, {"34 UZ 2 O"}, {"OtomatikCikis", "tekrar", "iptal yok"}},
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

// The exit panel named an unread entry inside ("Plakası okunamayan giriş")
// and the operator answered "Çıkıştaki araç bu giriş mi?" with Yes: that
// row is the car's visit. With "Ücret Al" it takes the plate and is priced
// from its own entry; with "İptal Et" it goes out free of charge. One
// movement per visit, the occupancy right. With No the unread row stays
// and the exit is recorded on its own. A row another workstation let out
// or named meanwhile, or a plate that went in meanwhile, gets nothing
// written (the operator is told of the first).
TEST_F(PtsSeritTest, TheOperatorsYesMakesTheUnreadEntryTheVisitAndNothingElse) {
    const QString plaka = QStringLiteral("34 HC 003");
    const QString yokMesaji = QStringLiteral("Bilgi: Plakası okunamayan giriş artık içeride değil.");
    struct Vaka {
        const char* ad;
        bool kapat;                                        // "İptal Et" (else "Ücret Al")
        std::function<void(PtsSeritTest&, double)> arada;  // what happens while the panel is open
        TPtsIslem::TOkunamayanBaglama sonuc;
        QStringList hareketler;
        int icerde;
        int cikisBariyeri;
        bool anlatildi;
    };
    auto hic = [](PtsSeritTest&, double) {};
    const Vaka vakalar[] = {
        {"Ücret Al: the unread row takes the plate and is priced from its entry", false, hic, TPtsIslem::Baglandi,
         {"34 HC 003 O", "34 HC 003 O"}, 0, 2, false},
        {"İptal Et: the unread row goes out free", true, hic, TPtsIslem::Baglandi,
         {"34 HC 003 O", "34 HC 003 O"}, 0, 2, false},
        {"let out at another workstation before the answer", true,
         [](PtsSeritTest& t, double k) {
             testsupport::sqlCalistir(t.dm->Vandrel_DB,
                                      QStringLiteral("UPDATE HAREKET SET ARACDURUM='O', CIKISTARIHI='2024-05-17', "
                                                     "CIKISSAATI='18:47:00' WHERE BLHRKKODU=%1")
                                          .arg(qint64(k)));
         },
         TPtsIslem::OkunamayanYok, {"34 HC 003 O", "OKUNAMADI O"}, 0, 1, true},
        {"named at another workstation before the answer", false,
         [](PtsSeritTest& t, double k) {
             testsupport::sqlCalistir(t.dm->Vandrel_DB,
                                      QStringLiteral("UPDATE HAREKET SET PLAKA='34 BA 77' WHERE BLHRKKODU=%1")
                                          .arg(qint64(k)));
         },
         TPtsIslem::OkunamayanYok, {"34 HC 003 O", "34 BA 77 I"}, 1, 1, true},
        {"let out at another workstation while this one waits for the row", true,
         [](PtsSeritTest& t, double k) {
             // The other workstation holds the row and commits its exit a
             // moment later: the answer waits for it and then finds it gone.
             auto vt = std::make_shared<db::Database>();
             vt->setParams(t.dm->Vandrel_DB.params());
             vt->connect();
             auto tr = std::make_shared<db::Transaction>(*vt);
             tr->start();
             db::Statement q(*vt, tr.get());
             q.prepare(QStringLiteral("UPDATE HAREKET SET ARACDURUM='O', CIKISTARIHI='2024-05-17', "
                                      "CIKISSAATI='18:47:00' WHERE BLHRKKODU=:K"));
             q.setParam(QStringLiteral("K"), k);
             q.execute();
             q.close();
             t.arkaPlan = std::thread([vt, tr]() mutable {
                 std::this_thread::sleep_for(std::chrono::milliseconds(800));
                 tr->commit();
                 tr.reset();
                 vt->disconnect();
                 vt.reset();
             });
         },
         TPtsIslem::OkunamayanYok, {"34 HC 003 O", "OKUNAMADI O"}, 0, 1, true},
        {"its own entry confirmed before the answer", false,
         [](PtsSeritTest& t, double) { t.giris(QStringLiteral("34 HC 003"), an(18, 46, 30)); },
         TPtsIslem::PlakaIcerde, {"34 HC 003 O", "OKUNAMADI I", "34 HC 003 O"}, 1, 2, false},
    };
    for (const Vaka& v : vakalar) {
        SCOPED_TRACE(v.ad);
        testsupport::sqlCalistir(dm->Vandrel_DB, QStringLiteral("DELETE FROM HAREKET"));
        arayuz.olaylar.clear();
        sonuclar.clear();
        // A fresh workstation: no readings remembered from the row before.
        QFile::remove(izler.filePath(QStringLiteral("izler.dat")));
        yenidenBaslat();
        // 34HC003 out, back in unread, out again: the panel names that entry.
        icerde(plaka, an(17, 0), 7);
        cikis(plaka, an(18, 45, 30), QByteArray(2048, 'a'));
        const double okunamayan = giris(QString(), an(18, 46, 4), true, QByteArray(2048, 'b'));
        saatiKur(an(18, 48, 9));
        ASSERT_FALSE(pts->TekrarCikisOkumasi(plaka, an(18, 48, 9), QByteArray(2048, 'c')));
        const TPtsCikisSonucu s = pts->CikisIslem(plaka, {}, 0, an(18, 48, 9));
        ASSERT_EQ(s.Durum, TPtsCikisSonucu::KayitYok);
        ASSERT_EQ(s.OkunamayanKod, okunamayan);
        ASSERT_EQ(s.OkunamayanGiris, an(18, 46, 4));

        v.arada(*this, okunamayan);
        saatiKur(an(18, 48, 20));
        EXPECT_EQ(pts->OkunamayaniBagla(okunamayan, plaka, v.kapat), v.sonuc);
        if (arkaPlan.joinable())
            arkaPlan.join();
        // "Ücret Al" goes on to price the car inside (free here): the row it
        // was bound to, or its own entry that came meanwhile.
        if (!v.kapat && v.sonuc != TPtsIslem::OkunamayanYok) {
            EXPECT_EQ(pts->CikisIslem(plaka, {}, 0, an(18, 48, 9)).Durum, TPtsCikisSonucu::OtomatikCikis);
        }

        EXPECT_EQ(hareketler(), v.hareketler);
        EXPECT_EQ(dm->IcerdekiAracSayisi(), v.icerde);
        EXPECT_EQ(int(arayuz.olaylar.filter(QStringLiteral("CikisBariyeri")).size()), v.cikisBariyeri)
            << arayuz.olaylar.join('|').toStdString();
        EXPECT_EQ(arayuz.olaylar.contains(yokMesaji), v.anlatildi) << arayuz.olaylar.join('|').toStdString();
        if (v.sonuc == TPtsIslem::Baglandi) {
            // The visit is the unread row: its entry time, this plate, out.
            const auto r = testsupport::sqlSatirlar(
                dm->Vandrel_DB,
                QStringLiteral("SELECT PLAKA, ARACDURUM, GIRISSAATI, ODEMETURU FROM HAREKET WHERE BLHRKKODU=%1")
                    .arg(qint64(okunamayan)));
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].at(QStringLiteral("PLAKA")).toString(), plaka);
            EXPECT_EQ(r[0].at(QStringLiteral("GIRISSAATI")).toTime(), QTime(18, 46, 4));
            EXPECT_EQ(r[0].at(QStringLiteral("ODEMETURU")).toInt() == -2, v.kapat);
        }
    }
}
