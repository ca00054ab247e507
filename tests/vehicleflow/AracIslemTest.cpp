// The entry and exit engine without a window: requests against what it
// writes to HAREKET and what it asks of the screen and the devices, through
// a recording implementation of its interface. Two workstations on the same
// database race for the same entry and the same exit.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GuncellemeMaddeleri.h"
#include "data/MvKPasswordGuncelle.h"
#include "data/MvStorage.h"
#include "data/OturumU.h"
#include "vehicleflow/AracIslemU.h"
#include "lanes/BariyerRoleU.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "tests/vehicleflow/AracOturumu.h"
#include "tests/vehicleflow/KayitArayuzu.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <QFile>
#include <functional>
#include <map>
#include <memory>

namespace {

using Alanlar = testsupport::SqlAlanlar;

// A second workstation: its own data module, attachment and engine on the
// same database file.
struct Istasyon {
    // The data module connects before the engine is built. The engine is given the recording
    // interface, the settings store and the subscriber record. motor is declared last, so it is
    // destroyed before the objects it was handed.
    explicit Istasyon(const QString& dbYolu) {
        dm = std::make_unique<TD_Genel>();
        dm->Vandrel_DB.setParams(testsupport::embeddedParams(dbYolu));
        dm->Vandrel_DB.connect();
        motor = std::make_unique<TAracIslem>(arayuz, ayar, abone);
        arayuz.motor = motor.get();
    }
    // Runs the request with this workstation's data module.
    void calistir(const TAracIstegi& istek) {
        // The engine works through the global D_Genel, so that global points at this station's
        // module for one request. The scope guard puts the previous module back even when the
        // request throws.
        TD_Genel* onceki = D_Genel;
        D_Genel = dm.get();
        auto geri = qScopeGuard([onceki] { D_Genel = onceki; });
        // Datasets are opened only when inactive, so repeated requests on this station reuse the
        // ones already open.
        if (!dm->Hareket_Ds.active())
            dm->Hareket_Ds.open();
        if (!dm->Ayar_Ds.active())
            dm->Ayar_Ds.open();
        // The request goes through runGuarded, as the fixture's islem does, so both stations take
        // the same path into the engine.
        ui::runGuarded([&] { motor->Islem(istek); });
    }
    std::unique_ptr<TD_Genel> dm;
    KayitArayuzu arayuz;
    TMvStorage ayar;
    TAboneInfoRec abone;
    std::unique_ptr<TAracIslem> motor;
};

// Only the five names below are read from ek. Any other name is ignored, and a repeated name keeps
// its last value. For example, {{"YikamaTuru", 3}} sets YikamaTuru to 3 through toInt.
TAracIstegi plakaIstegi(const QString& plaka, const Alanlar& ek = {}) {
    TAracIstegi i;
    i.Plaka = plaka;
    for (const auto& [ad, d] : ek) {
        if (ad == "Aciklama") i.Aciklama = d.toString();
        if (ad == "OzelTanim1") i.OzelTanim1 = d.toString();
        if (ad == "OzelTanim2") i.OzelTanim2 = d.toString();
        if (ad == "YikamaTuru") i.YikamaTuru = d.toInt();
        if (ad == "UcretKodu") i.UcretKodu = d.toDouble();
    }
    return i;
}

} // namespace

class AracIslemTest : public ::testing::Test {
public:
    void SetUp() override {
        // The clock is set before anything else, so every row and check below sees 17 May 2024
        // 10:00 rather than the computer's clock.
        saatiKur(QDateTime(QDate(2024, 5, 17), QTime(10, 0)));  // a Friday
        aracAkisiOturumuAc(*dm);
        // A lock-out of 0 seconds keeps the wait between entries from refusing requests. Only the
        // lock-out case sets its own value.
        ayar(QStringLiteral("GIRISBEKLEMESURESI"), 0);
        // The engine is built after the session and settings. arayuz.motor lets the recording
        // interface reach the engine from its hooks.
        motor = std::make_unique<TAracIslem>(arayuz, istasyon, aboneKaydi);
        arayuz.motor = motor.get();
    }
    void TearDown() override {
        // The engine goes first, then each global the tests change is put back. These globals
        // outlive the fixture and would otherwise carry into the next test.
        motor.reset();
        YetkiliGiris = false;
        YetkiListesi.clear();
        KullaniciAdi.clear();
        PlakaListesi.clear();
        GirisBeklemeSayaci = 0;
        PesinCalisma = false;
    }

    // The three clock globals are set together so that date, time and the combined value always
    // agree.
    static void saatiKur(const QDateTime& t) {
        ProgramZamani = t;
        ProgramTarihi = t.date();
        ProgramSaati = t.time();
    }

    void calistir(const QString& sql, const Alanlar& d = {}) { testsupport::sqlCalistir(dm->Vandrel_DB, sql, d); }
    void satirEkle(const QString& tablo, const Alanlar& a) { testsupport::sqlSatirEkle(dm->Vandrel_DB, tablo, a); }
    void ayar(const QString& alan, const QVariant& d) {
        // The column name goes into the SQL text and the value goes in as a parameter. Ayar_Ds is
        // reopened afterwards so the engine reads the new setting.
        calistir(QStringLiteral("UPDATE AYAR SET %1=:D").arg(alan), {{QStringLiteral("D"), d}});
        YenidenAc(dm->Ayar_Ds);
    }
    std::vector<std::map<QString, QVariant>> satirlar(const QString& sql, const Alanlar& d = {}) {
        return testsupport::sqlSatirlar(dm->Vandrel_DB, sql, d);
    }
    std::vector<std::map<QString, QVariant>> hareketler() {
        // Rows are ordered by key, which is the order the table cases list their expected rows.
        return satirlar(QStringLiteral("SELECT * FROM HAREKET ORDER BY BLHRKKODU"));
    }
    int icerdeki(const QString& plaka) {
        // The plate is compared exactly as stored, so a row that differs only in case is not
        // counted here.
        return satirlar(QStringLiteral("SELECT COUNT(*) AS N FROM HAREKET WHERE ARACDURUM='I' AND PLAKA=:P"),
                        {{QStringLiteral("P"), plaka}})
            .front()
            .at(QStringLiteral("N"))
            .toInt();
    }
    double iceridekiArac(const QString& plaka, const Alanlar& ek = {}) {
        // The key is taken from HAREKET_GEN itself, so inserted rows never collide with keys the
        // engine later draws. The default row entered at 08:00 on the test day with state I. ek
        // replaces or adds columns by name through sqlBirlestir, and the key is returned so tests
        // can find the row again.
        const double kod = dm.scalar(QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 1) FROM RDB$DATABASE")).toDouble();
        Alanlar a = {{"BLHRKKODU", kod},
                     {"PLAKA", plaka},
                     {"GIRISTARIHI", QDate(2024, 5, 17)},
                     {"GIRISSAATI", QTime(8, 0)},
                     {"ARACDURUM", QStringLiteral("I")},
                     {"UCR_TURU", 0.0}};
        satirEkle(QStringLiteral("HAREKET"), testsupport::sqlBirlestir(a, ek));
        return kod;
    }
    void abone(const QString& plaka, const QDate& bitis, int parkGirisi = 3) {
        // The subscriber always has key 7. PARKGIRISI defaults to 3, and the weekend cases pass 0.
        satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 7.0},
                                            {"ADI", QStringLiteral("Ayşe")},
                                            {"SOYADI", QStringLiteral("Yılmaz")},
                                            {"PLAKA", plaka},
                                            {"AKTIF", QStringLiteral("1")},
                                            {"PARKGIRISI", parkGirisi},
                                            {"UYAR", 0},
                                            {"ABONELIKBITIS", bitis}});
    }
    void plakaListesi(const QStringList& satirlar) {
        // The list is written into the program folder with CRLF line ends in Latin-1. The engine's
        // loader then fills the global PlakaListesi, which TearDown clears.
        QFile f(QDir(dm.home.path()).filePath(QStringLiteral("plakalar.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((satirlar.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        f.close();
        TAracIslem::PlakaListesiYukle();
    }
    void islem(const TAracIstegi& i) {
        ui::runGuarded([&] { motor->Islem(i); });
    }

    // Declared first, so it is destroyed last, after the engine and interfaces that use its
    // connection.
    testsupport::ConnectedDataModule dm;
    // The message service's boxes are answered from this queue and recorded; tests read them back
    // through count and records.
    ui::ScriptedResponder cevaplar;
    KayitArayuzu arayuz;
    TMvStorage istasyon;
    TAboneInfoRec aboneKaydi;
    std::unique_ptr<TAracIslem> motor;
};

// ---------------------------------------------------------------------------
// A table of requests

struct IstekDurumu {
    const char* ad;
    // Runs on the fixture before the request is built, to set up settings, rows or globals.
    std::function<void(AracIslemTest&)> hazirla;
    // The request is built only after hazirla, so it sees the prepared state.
    std::function<TAracIstegi()> istek;
    // Rows the request leaves: plate, state, and further columns to check.
    std::vector<std::pair<QString, Alanlar>> beklenenSatirlar;
    // The engine's calls on the recording interface, compared in full and in order.
    QStringList beklenenOlaylar;
};

// The parameter is an index into durumlar(), which builds the cases afresh on each call instead of
// storing them.
class AracIslemTablo : public AracIslemTest, public ::testing::WithParamInterface<int> {
public:
    // Test cases are built here so that they can reach the fixture's helpers.
    static std::vector<IstekDurumu> durumlar();
};

// Both the test body and the name generator call this, so each call must give the same cases in
// the same order.
std::vector<IstekDurumu> AracIslemTablo::durumlar() {
    const QString bilgiDolmus = QStringLiteral("Bilgi: Bu kişinin abonelik süresi dolmuş. Abonenize bilgi veriniz.");
    const QString bilgiHaftaSonu = QStringLiteral(
        "Bilgi: Bu kişinin Cumartesi veya Pazar günü için park girişi yok.\r\nÜcretlendirme abone değilmiş gibi "
        "yapılacak.\r\nBu konuda abonenize bilgi veriniz.");
    // The calls an accepted entry ends with: relay 1, barrier 1, the entry panel cleared, then the
    // closing steps. Cases add their own calls before or after these.
    const QStringList girisSonu = {"Role: 1", "GirisBariyeri: 1", "GirisPaneliTemizle", "KapanisAdimlari"};
    return {
        {"typed plate: an entry with the request's values",
         [](AracIslemTest&) {},
         [] {
             // Wash type 3 is expected back as ICDISYIKAMA "1", and tariff 5 as UCR_TURU 5.
             return plakaIstegi(QStringLiteral("34 ABC 123"), {{"Aciklama", QStringLiteral("Sağ ayna kırık")},
                                                               {"OzelTanim1", QStringLiteral("Mavi")},
                                                               {"OzelTanim2", QStringLiteral("Kamyonet")},
                                                               {"YikamaTuru", 3},
                                                               {"UcretKodu", 5.0}});
         },
         {{QStringLiteral("34 ABC 123"),
           {{"ARACDURUM", QStringLiteral("I")},
            {"ACIKLA", QStringLiteral("Sağ ayna kırık")},
            {"OZEL_TANIM1", QStringLiteral("Mavi")},
            {"OZEL_TANIM2", QStringLiteral("Kamyonet")},
            {"ICDISYIKAMA", QStringLiteral("1")},
            {"UCR_TURU", 5.0},
            {"GIRISSAATI", QTime(10, 0)},
            {"GIREN", QStringLiteral("SYSDBA")}}}},
         girisSonu},
        {"typed plate of a vehicle inside: the payment screen",
         [](AracIslemTest& t) { t.iceridekiArac(QStringLiteral("34 ABC 123")); },
         [] { return plakaIstegi(QStringLiteral("34 ABC 123")); },
         {{QStringLiteral("34 ABC 123"), {{"ARACDURUM", QStringLiteral("I")}}}},
         {"MusteriEkrani", "OdemeEkrani", "GirisPaneliTemizle", "KapanisAdimlari"}},
        {"empty box with automatic numbers: a numbered ticket with the automatic tariff",
         [](AracIslemTest& t) {
             // With automatic numbers of six digits, a box holding two spaces becomes plate
             // 000001. The request's tariff 9 gives way to OTOGIRISUCR_TURU 4, as both the stored
             // UCR_TURU and the UcretTuruSec call show.
             t.ayar(QStringLiteral("OTOFISYAZ"), QStringLiteral("1"));
             t.ayar(QStringLiteral("OTOFISNOVER"), QStringLiteral("1"));
             t.ayar(QStringLiteral("FISBASAMAKSAYI"), QStringLiteral("6"));
             t.ayar(QStringLiteral("OTOGIRISUCR_TURU"), 4);
             t.istasyon.WriteValue(QStringLiteral("FISYAZ"), QStringLiteral("True"));
             t.istasyon.WriteValue(QStringLiteral("FISYAZTIP"), QStringLiteral("1"));
         },
         [] { return plakaIstegi(QStringLiteral("  "), {{"UcretKodu", 9.0}}); },
         {{QStringLiteral("000001"), {{"ARACDURUM", QStringLiteral("I")}, {"UCR_TURU", 4.0}}}},
         {"PlakaGoster: 000001", "UcretTuruSec: 4", "Role: 1", "GirisBariyeri: 1", "GirisPaneliTemizle",
          "Fis I: 000001", "GirisPaneliTemizle", "KapanisAdimlari"}},
        {"empty box without automatic numbers: nothing",
         [](AracIslemTest&) {},
         [] { return plakaIstegi(QString()); },
         {},
         {"KapanisAdimlari"}},
        {"loop of lane 2: a numbered ticket on that lane's barrier, designed on the lane's row",
         [](AracIslemTest& t) { t.ayar(QStringLiteral("FISBASAMAKSAYI"), QStringLiteral("4")); },
         [] {
             // A loop request carries no plate. With four digits the first number is 0001, and
             // lane 2's barrier opens while the relay is still 1.
             TAracIstegi i;
             i.Tur = TAracIstekTuru::Dongu;
             i.Serit = 2;
             return i;
         },
         {{QStringLiteral("0001"), {{"ARACDURUM", QStringLiteral("I")}}}},
         {"PlakaGoster: 0001", "UcretTuruSec: 0", "Role: 1", "GirisBariyeri: 2", "GirisPaneliTemizle", "Tasarim fisayar.ini: 0001",
          "GirisPaneliTemizle", "KapanisAdimlari"}},
        {"whitelist without the plate: refused",
         [](AracIslemTest& t) { t.plakaListesi({QStringLiteral("06 AB 123")}); },
         [] { return plakaIstegi(QStringLiteral("34 ABC 123")); },
         {},
         {"Balon: Bu numara ile işlem yapılamaz.", "GirisPaneliTemizle"}},
        {"whitelist with the plate: entry",
         [](AracIslemTest& t) { t.plakaListesi({QStringLiteral("34 ABC 123")}); },
         [] { return plakaIstegi(QStringLiteral("34 ABC 123")); },
         {{QStringLiteral("34 ABC 123"), {{"ARACDURUM", QStringLiteral("I")}}}},
         girisSonu},
        {"valid subscriber: the subscriber panel, a subscriber's row",
         [](AracIslemTest& t) { t.abone(QStringLiteral("34 ABC 123"), QDate(2024, 5, 27)); },
         [] { return plakaIstegi(QStringLiteral("34 ABC 123")); },
         {{QStringLiteral("34 ABC 123"), {{"ARACDURUM", QStringLiteral("I")}, {"ABONE", QStringLiteral("1")}}}},
         QStringList{"AbonePaneli: 10"} + girisSonu},
        {"expired subscriber: told, and the entry goes on",
         [](AracIslemTest& t) { t.abone(QStringLiteral("34 ABC 123"), QDate(2024, 5, 17)); },
         [] { return plakaIstegi(QStringLiteral("34 ABC 123")); },
         {{QStringLiteral("34 ABC 123"), {{"ARACDURUM", QStringLiteral("I")}, {"ABONE", QStringLiteral("1")}}}},
         girisSonu + QStringList{bilgiDolmus}},
        {"subscriber without Saturdays on a Saturday: told, and the entry goes on",
         [](AracIslemTest& t) {
             // The subscription runs to the end of June, but with PARKGIRISI 0. The clock moves to
             // Saturday 18 May, so the weekend notice follows the entry.
             t.abone(QStringLiteral("34 ABC 123"), QDate(2024, 6, 30), 0);
             saatiKur(QDateTime(QDate(2024, 5, 18), QTime(10, 0)));
         },
         [] { return plakaIstegi(QStringLiteral("34 ABC 123")); },
         {{QStringLiteral("34 ABC 123"), {{"ARACDURUM", QStringLiteral("I")}, {"ABONE", QStringLiteral("1")}}}},
         girisSonu + QStringList{bilgiHaftaSonu}},
        {"capacity full and No: nothing written",
         [](AracIslemTest& t) {
             // Capacity 1 with one car already inside makes the next entry ask. Answering No
             // leaves that first row alone.
             t.ayar(QStringLiteral("KAPASITE"), 1);
             t.iceridekiArac(QStringLiteral("06 ZZ 1"));
             t.arayuz.soruCevabi = false;
         },
         [] { return plakaIstegi(QStringLiteral("34 ABC 123")); },
         {{QStringLiteral("06 ZZ 1"), {{"ARACDURUM", QStringLiteral("I")}}}},
         {"Sor: Vandrel araç kapasitesi aşılmıştır. Devam etmek istiyormusunuz?"}},
        {"capacity full and Yes: the entry",
         [](AracIslemTest& t) {
             t.ayar(QStringLiteral("KAPASITE"), 1);
             t.iceridekiArac(QStringLiteral("06 ZZ 1"));
         },
         [] { return plakaIstegi(QStringLiteral("34 ABC 123")); },
         {{QStringLiteral("06 ZZ 1"), {{"ARACDURUM", QStringLiteral("I")}}},
          {QStringLiteral("34 ABC 123"), {{"ARACDURUM", QStringLiteral("I")}}}},
         QStringList{"Sor: Vandrel araç kapasitesi aşılmıştır. Devam etmek istiyormusunuz?"} + girisSonu},
        {"lock-out running: refused with the counter restarted",
         [](AracIslemTest& t) {
             // A lock-out of seven seconds with the counter at 2 refuses the entry, and the
             // warning shows the configured 7.
             t.ayar(QStringLiteral("GIRISBEKLEMESURESI"), 7);
             GirisBeklemeSayaci = 2;
         },
         [] { return plakaIstegi(QStringLiteral("34 ABC 123")); },
         {},
         {"Uyari: 7 sn içinde yeni bir giriş yapamazsınız !\r\nLütfen bekleyiniz...", "GirisPaneliTemizle"}},
        {"plate outside the standard format and No: nothing",
         [](AracIslemTest& t) {
             // With the plate check on, "ABC" falls outside the standard format. Answering No
             // writes nothing and only clears the panel.
             t.ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("1"));
             t.arayuz.soruCevabi = false;
         },
         [] { return plakaIstegi(QStringLiteral("ABC")); },
         {},
         {"Sor: Bu plaka standart plaka tanımlarının dışında.\r\nDevam etmek istiyor musunuz", "GirisPaneliTemizle"}},
        {"prepaid entry: the chosen tariff's prepaid price",
         [](AracIslemTest& t) {
             PesinCalisma = true;
             // Tariff 21 has a prepaid price of 15. The expected row takes UCR_TURU 21, ODENEN 15
             // and PESIN 1.
             t.satirEkle(QStringLiteral("AYARUCRET"), {{"BLUCRKODU", 21.0},
                                                       {"BLMASKODU", 0.0},
                                                       {"TANIMI", QStringLiteral("Peşin")},
                                                       {"TARIFE_TURU", 2},
                                                       {"DETAY_KULLAN", 1},
                                                       {"PESINUCRET", 15.0}});
             // QTarife is reopened so the engine sees the row just inserted.
             YenidenAc(t.dm->QTarife);
             // The recording interface answers the prepaid tariff choice with 21.
             t.arayuz.pesinTarife = 21;
         },
         [] { return plakaIstegi(QStringLiteral("34 ABC 123")); },
         {{QStringLiteral("34 ABC 123"),
           {{"ARACDURUM", QStringLiteral("I")}, {"UCR_TURU", 21.0}, {"ODENEN", 15.0}, {"PESIN", 1}}}},
         QStringList{"PesinGirisSec"} + girisSonu},
    };
}

TEST_P(AracIslemTablo, RequestWritesAndCommands) {
    // The case is copied by index, and SCOPED_TRACE tags every failure below with the case's text.
    const IstekDurumu d = durumlar().at(GetParam());
    SCOPED_TRACE(d.ad);
    d.hazirla(*this);
    islem(d.istek());
    const auto h = hareketler();
    // The count is asserted first so the loop never indexes past either list. The recorded calls
    // are printed to show what the engine did instead.
    ASSERT_EQ(h.size(), d.beklenenSatirlar.size()) << arayuz.olaylar.join('|').toStdString();
    for (size_t i = 0; i < h.size(); ++i) {
        EXPECT_EQ(h[i].at("PLAKA").toString(), d.beklenenSatirlar[i].first);
        // Only the listed columns are compared. at throws for a column name the row does not have.
        for (const auto& [alan, deger] : d.beklenenSatirlar[i].second)
            EXPECT_EQ(h[i].at(alan), deger) << alan.toStdString();
    }
    EXPECT_EQ(arayuz.olaylar, d.beklenenOlaylar) << arayuz.olaylar.join('|').toStdString();
}

// Names come from each case's text. For example, "empty box without automatic numbers: nothing" at
// index 3 becomes empty_box_without_automatic_numbers_nothing_3: the spaces and the colon each
// turn into one underscore.
INSTANTIATE_TEST_SUITE_P(Durumlar, AracIslemTablo,
                         ::testing::Range(0, static_cast<int>(AracIslemTablo::durumlar().size())), [](const ::testing::TestParamInfo<int>& i) { return vaka::ad(static_cast<size_t>(i.index), AracIslemTablo::durumlar()[static_cast<size_t>(i.param)].ad); });

// ---------------------------------------------------------------------------
// Exits

TEST_F(AracIslemTest, SubscriberExitWritesTheExitOfTheRowStillInside) {
    // A valid subscriber inside since 08:00 leaves at 12:30.
    abone(QStringLiteral("34 ABC 123"), QDate(2024, 5, 27));
    const double kod = iceridekiArac(QStringLiteral("34 ABC 123"));
    saatiKur(QDateTime(QDate(2024, 5, 17), QTime(12, 30)));
    islem(plakaIstegi(QStringLiteral("34 ABC 123"), {{"UcretKodu", 3.0}}));
    const auto h = hareketler();
    // One row: the exit updates the entry's own row instead of adding another.
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].at("BLHRKKODU").toDouble(), kod);
    EXPECT_EQ(h[0].at("ARACDURUM").toString(), "O");
    EXPECT_EQ(h[0].at("CIKISTARIHI").toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(h[0].at("CIKISSAATI").toTime(), QTime(12, 30));
    // The expected values are ODEMETURU -1 and the request's tariff 3.
    EXPECT_EQ(h[0].at("ODEMETURU").toInt(), -1);
    EXPECT_EQ(h[0].at("UCR_TURU").toDouble(), 3.0);
    EXPECT_EQ(h[0].at("CIKAN").toString(), "SYSDBA");
    EXPECT_EQ(arayuz.olaylar,
              (QStringList{"MusteriEkrani", "AbonePaneli: 10", "Role: 2", "CikisBariyeri", "GirisPaneliTemizle"}));
}

TEST_F(AracIslemTest, PrepaidExitUsesTheProgramClockForTheDifference) {
    // 1441 minutes is a day and a minute before the program clock, so a difference fee is asked.
    // The second car entered exactly 1440 minutes before and goes out with no difference fee.
    PesinCalisma = true;
    // Entered a day and a minute before the program clock, by the clock's
    // own reckoning: the computer's clock plays no part.
    const QDateTime giris = ProgramZamani.addSecs(-1441 * 60);
    iceridekiArac(QStringLiteral("34 PS 1"), {{"GIRISTARIHI", giris.date()},
                                              {"GIRISSAATI", giris.time()},
                                              {"ODENEN", 15.0},
                                              {"UCR_TURU_GUNLUK", 0}});
    islem(plakaIstegi(QStringLiteral("34 PS 1")));
    EXPECT_TRUE(arayuz.olaylar.contains("FarkUcreti: 34 PS 1")) << arayuz.olaylar.join('|').toStdString();
    EXPECT_EQ(hareketler().at(0).at("ARACDURUM").toString(), "O");

    // Cleared between the two cars so the checks below see only the second exit.
    arayuz.olaylar.clear();
    const QDateTime giris2 = ProgramZamani.addSecs(-1440 * 60);
    iceridekiArac(QStringLiteral("34 PS 2"), {{"GIRISTARIHI", giris2.date()},
                                              {"GIRISSAATI", giris2.time()},
                                              {"ODENEN", 15.0},
                                              {"UCR_TURU_GUNLUK", 0}});
    islem(plakaIstegi(QStringLiteral("34 PS 2")));
    EXPECT_FALSE(arayuz.olaylar.contains("FarkUcreti: 34 PS 2"));
    EXPECT_TRUE(arayuz.olaylar.contains("CikisBariyeri"));
}

// ---------------------------------------------------------------------------
// Scroll Lock

TEST_F(AracIslemTest, ScrollLockTicketNeedsTheEntryRight) {
    // A customer-key request with ticket printing on.
    ayar(QStringLiteral("OTOFISNOVER"), QStringLiteral("1"));
    istasyon.WriteValue(QStringLiteral("FISYAZ"), QStringLiteral("True"));
    istasyon.WriteValue(QStringLiteral("FISYAZTIP"), QStringLiteral("1"));
    TAracIstegi i;
    i.Tur = TAracIstekTuru::MusteriTusu;

    // With only ARACCIKIS granted, the request is refused through the message service: one box,
    // answered by the queued Ok, and no interface call.
    YetkiliGiris = false;
    YetkiListesi = QStringList{QStringLiteral("ARACCIKIS")};
    cevaplar.enqueue(ui::Messages::Answer::Ok);
    islem(i);
    EXPECT_TRUE(hareketler().empty());
    EXPECT_TRUE(arayuz.olaylar.isEmpty()) << arayuz.olaylar.join('|').toStdString();
    ASSERT_EQ(cevaplar.count(), 1);
    EXPECT_TRUE(cevaplar.records().front().text.endsWith(QStringLiteral("Bu işlemi yapmak için yetkiniz yok.")));

    // Once ARACGIRIS is added, the same request writes an entry and prints its ticket on that
    // row's generated plate.
    YetkiListesi << QStringLiteral("ARACGIRIS");
    islem(i);
    const auto h = hareketler();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].at("ACIKLA").toString(), QStringLiteral("Müşteri Girişi"));
    EXPECT_EQ(arayuz.olaylar, (QStringList{"Role: 1", "Fis I: " + h[0].at("PLAKA").toString()}));
}

// ---------------------------------------------------------------------------
// The one-at-a-time guard

// No turn holds the lanes while a window waits for a person: a request that
// comes while the capacity question is open is carried out at once, and the
// answered entry follows in a turn of its own.
TEST_F(AracIslemTest, ARequestDuringAQuestionIsCarriedOutAtOnce) {
    // Capacity 1 with a car inside makes the entry of 34 ABC 12 ask. The hook runs a second
    // request while the question is open.
    ayar(QStringLiteral("KAPASITE"), 1);
    iceridekiArac(QStringLiteral("06 ZZ 1"));
    // This flag keeps the nested request's own capacity question from running the hook again.
    bool icerde = false;
    arayuz.soruSirasinda = [&] {
        if (icerde)
            return;
        icerde = true;
        // While the window waits, no turn is running and the window is marked open.
        EXPECT_FALSE(motor->Suruyor());
        EXPECT_TRUE(motor->PencereAcik());
        // Another Enter (the operator's colleague) and a card would go on.
        arayuz.soruCevabi = true;
        motor->Islem(plakaIstegi(QStringLiteral("35 K 1000")));
        EXPECT_EQ(icerdeki(QStringLiteral("35 K 1000")), 1);
        EXPECT_EQ(icerdeki(QStringLiteral("34 ABC 12")), 0);
    };
    islem(plakaIstegi(QStringLiteral("34 ABC 12")));
    // The answered entry runs in a later turn, so pending events are processed before its row can
    // be counted.
    QCoreApplication::processEvents();
    const auto h = hareketler();
    // The rows end as 06 ZZ 1, then 35 K 1000 written during the question, then the answered 34
    // ABC 12.
    ASSERT_EQ(h.size(), 3u) << arayuz.olaylar.join('|').toStdString();
    EXPECT_EQ(h[1].at("PLAKA").toString(), "35 K 1000");
    EXPECT_EQ(h[2].at("PLAKA").toString(), "34 ABC 12");
    EXPECT_FALSE(motor->PencereAcik());
}

// The answer comes back as an entry with its checks run again: when the
// plate came in elsewhere while the question was open, it is refused, and
// an Enter on a plate inside is never turned into that plate's exit.
TEST_F(AracIslemTest, AnAnsweredEntryIsCheckedAgainInItsOwnTurn) {
    ayar(QStringLiteral("KAPASITE"), 1);
    iceridekiArac(QStringLiteral("06 ZZ 1"));
    // While the question is open, the hook writes the same plate as inside. When the answer is
    // Yes, the re-checked entry must then refuse it.
    arayuz.soruSirasinda = [&] { iceridekiArac(QStringLiteral("34 ABC 12")); };
    islem(plakaIstegi(QStringLiteral("34 ABC 12")));
    EXPECT_EQ(icerdeki(QStringLiteral("34 ABC 12")), 1);
    EXPECT_FALSE(arayuz.olaylar.contains("OdemeEkrani")) << arayuz.olaylar.join('|').toStdString();
    EXPECT_FALSE(arayuz.olaylar.contains("Role: 1"));
    EXPECT_TRUE(arayuz.olaylar.contains(QStringLiteral("Bilgi: Bu araç daha önce giriş yapmış\r\nTekrar giriş yapılamaz")))
        << arayuz.olaylar.join('|').toStdString();
}

// ---------------------------------------------------------------------------
// Two workstations at the same moment

TEST_F(AracIslemTest, TwoWorkstationsEnteringTheSamePlateLeaveItInsideOnce) {
    // A second workstation on the same file. Each round, the first station's capacity question
    // lets b enter the same plate first.
    Istasyon b(dm.dbPath);
    b.dm->Vandrel_DB.connect();
    // The question of capacity comes after this station's look-up and
    // before its write: the other station enters the same plate then.
    ayar(QStringLiteral("KAPASITE"), 1);
    iceridekiArac(QStringLiteral("06 ZZ 1"));
    // 25 rounds with plates 34 YR 100 to 34 YR 124, each new to the table.
    const int turlar = 25;
    for (int tur = 0; tur < turlar; ++tur) {
        SCOPED_TRACE(tur);
        const QString plaka = QStringLiteral("34 YR %1").arg(100 + tur);
        arayuz.olaylar.clear();
        b.arayuz.olaylar.clear();
        arayuz.soruSirasinda = [&] {
            // Capacity 1 with a car inside makes b ask as well. b answers Yes and enters the
            // plate.
            b.arayuz.soruCevabi = true;
            b.calistir(plakaIstegi(plaka));
        };
        islem(plakaIstegi(plaka));
        // The hook is cleared so it cannot fire during the checks or the final entry.
        arayuz.soruSirasinda = nullptr;
        EXPECT_EQ(icerdeki(plaka), 1);
        EXPECT_TRUE(b.arayuz.olaylar.contains("Role: 1")) << b.arayuz.olaylar.join('|').toStdString();
        EXPECT_TRUE(arayuz.olaylar.contains(QStringLiteral("Bilgi: Bu araç daha önce giriş yapmış\r\nTekrar giriş "
                                                           "yapılamaz")))
            << "EV:" << arayuz.olaylar.join('|').toStdString();
        EXPECT_FALSE(arayuz.olaylar.contains("Role: 1"));
    }
    // This station goes on working after the refusals.
    islem(plakaIstegi(QStringLiteral("01 A 1000")));
    EXPECT_EQ(icerdeki(QStringLiteral("01 A 1000")), 1);
}

TEST_F(AracIslemTest, TwoWorkstationsLettingTheSameSubscriberOutWriteOneExit) {
    // Each round puts the subscriber's car inside again under a fresh key.
    Istasyon b(dm.dbPath);
    abone(QStringLiteral("34 ABC 123"), QDate(2024, 6, 30));
    const int turlar = 25;
    for (int tur = 0; tur < turlar; ++tur) {
        SCOPED_TRACE(tur);
        const double kod = iceridekiArac(QStringLiteral("34 ABC 123"));
        arayuz.olaylar.clear();
        b.arayuz.olaylar.clear();
        // The customer screen is updated after the subscriber check and
        // before the exit is written: the other station lets the vehicle
        // out then.
        arayuz.musteriEkraninda = [&] { b.calistir(plakaIstegi(QStringLiteral("34 ABC 123"))); };
        // While this station shows the customer screen, b lets the same car out. So across both
        // stations exactly one barrier opening is recorded, and this station reports the car
        // already gone.
        islem(plakaIstegi(QStringLiteral("34 ABC 123")));
        arayuz.musteriEkraninda = nullptr;
        EXPECT_EQ(icerdeki(QStringLiteral("34 ABC 123")), 0);
        const auto r = satirlar(QStringLiteral("SELECT ARACDURUM FROM HAREKET WHERE BLHRKKODU=:K"),
                                {{QStringLiteral("K"), kod}});
        EXPECT_EQ(r.at(0).at("ARACDURUM").toString(), "O");
        // Openings are counted over both stations, since either may be the one whose exit wins.
        const int acilan = arayuz.olaylar.count("CikisBariyeri") + b.arayuz.olaylar.count("CikisBariyeri");
        EXPECT_EQ(acilan, 1) << arayuz.olaylar.join('|').toStdString();
        EXPECT_TRUE(arayuz.olaylar.contains(QStringLiteral("Bilgi: Bu araç zaten çıkış yapmış.")))
            << arayuz.olaylar.join('|').toStdString();
    }
}

// The routine the exits share, with the other writer's transaction still
// open, and committed.
TEST_F(AracIslemTest, ExitOfARowStillInsideIsWrittenOnce) {
    // Each round, b marks the row out with its own update.
    Istasyon b(dm.dbPath);
    for (int tur = 0; tur < 20; ++tur) {
        SCOPED_TRACE(tur);
        const double kod = iceridekiArac(QStringLiteral("34 T %1").arg(1000 + tur));
        // In even rounds b's transaction stays open while this module tries the exit; in odd
        // rounds it is committed first. Either way, IcerdekiCikisiYaz returns false both before
        // and after b commits.
        const bool acikBekle = tur % 2 == 0;
        db::Transaction tr(b.dm->Vandrel_DB);
        tr.start();
        db::Statement q(b.dm->Vandrel_DB, &tr);
        q.prepare(QStringLiteral("UPDATE HAREKET SET ARACDURUM='O' WHERE BLHRKKODU=:K AND ARACDURUM='I'"));
        q.setParam(QStringLiteral("K"), kod);
        q.execute();
        // Exactly one changed row shows the row was still inside before b's update.
        ASSERT_EQ(q.rowsAffected(), 1);
        if (!acikBekle)
            tr.commit();
        EXPECT_FALSE(dm->IcerdekiCikisiYaz(kod, ProgramTarihi, ProgramSaati));
        if (acikBekle)
            tr.commit();
        EXPECT_FALSE(dm->IcerdekiCikisiYaz(kod, ProgramTarihi, ProgramSaati));
    }
    // A row no other writer touches. The first call writes the exit with the extra column
    // ODEMETURU -1 and CIKAN from the connected user, and a second call finds nothing left to do.
    const double kod = iceridekiArac(QStringLiteral("34 T 9999"));
    EXPECT_TRUE(dm->IcerdekiCikisiYaz(kod, ProgramTarihi, ProgramSaati, {{QStringLiteral("ODEMETURU"), -1}}));
    const auto r = satirlar(QStringLiteral("SELECT * FROM HAREKET WHERE BLHRKKODU=:K"), {{QStringLiteral("K"), kod}});
    EXPECT_EQ(r.at(0).at("ARACDURUM").toString(), "O");
    EXPECT_EQ(r.at(0).at("ODEMETURU").toInt(), -1);
    EXPECT_EQ(r.at(0).at("CIKAN").toString(), "SYSDBA");
    EXPECT_FALSE(dm->IcerdekiCikisiYaz(kod, ProgramTarihi, ProgramSaati));
}

// A file from before the rule may hold a plate inside twice: the upgrade
// goes through, and every movement written after it is held to one inside
// per plate.
TEST_F(AracIslemTest, UpgradeOfAFileWithAPlateInsideTwice) {
    // The index and its sequence are dropped so the upgrade has them to make again. Two rows of
    // one plate differing only in case can then both be inside.
    calistir(QStringLiteral("DROP INDEX I_HAREKET_ICERDETEKPLAKA"));
    calistir(QStringLiteral("DROP SEQUENCE UPDATEGEN_ICERDETEKPLAKA"));
    iceridekiArac(QStringLiteral("34 ESKI 1"));
    iceridekiArac(QStringLiteral("34 eski 1"));
    iceridekiArac(QStringLiteral("34 TEK 1"));

    // The upgrade items run on the connected file with no log folder, and must not throw over the
    // duplicate already inside.
    EXPECT_NO_THROW(VeritabaniGuncelle(dm->Vandrel_DB, QString(), QStringLiteral("PXW_TURK"), GuncellemeMaddeleri()));
    EXPECT_EQ(satirlar(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                      "'I_HAREKET_ICERDETEKPLAKA' AND RDB$UNIQUE_FLAG = 1"))
                  .at(0)
                  .at(QStringLiteral("N"))
                  .toInt(),
              1);
    // icerdeki compares exactly, so this counts the upper-case row only. The row survives the
    // upgrade.
    EXPECT_EQ(icerdeki(QStringLiteral("34 ESKI 1")), 1);

    // 34 tek 1 is refused beside 34 TEK 1, so the rebuilt index compares plates whatever their
    // case.
    EXPECT_THROW(iceridekiArac(QStringLiteral("34 tek 1")), db::DbError);
    iceridekiArac(QStringLiteral("35 YENI 1"));
    EXPECT_THROW(iceridekiArac(QStringLiteral("35 YENI 1")), db::DbError);
    // A vehicle that has left may come in again.
    calistir(QStringLiteral("UPDATE HAREKET SET ARACDURUM='O' WHERE PLAKA='35 YENI 1'"));
    // Once the row is marked O it leaves the index, and the plate may be written as inside again.
    EXPECT_NO_THROW(iceridekiArac(QStringLiteral("35 YENI 1")));
}

// A site that ran the first form of the one-inside-per-plate index (which
// held unread plates too, so a second unread car was refused) gets the
// index made again at the next connect: any number of unread cars may be
// inside, every read plate still once, and a plate already inside twice
// before stays as it was.
TEST_F(AracIslemTest, UpgradeLetsAnyNumberOfUnreadPlatesInsideOnAFileWithTheFirstIndex) {
    // The first form of the index is rebuilt by hand. It is unique on the upper-cased plate of
    // inside rows with keys above esik, the second 34 ESKI 2 row, so both older duplicates fall
    // outside it.
    calistir(QStringLiteral("DROP INDEX I_HAREKET_ICERDETEKPLAKA"));
    calistir(QStringLiteral("DROP SEQUENCE UPDATEGEN_ICERDEOKUNAMADI"));
    iceridekiArac(QStringLiteral("34 ESKI 2"));
    // esik is the key of the second duplicate, so every row written after it is held by the
    // hand-made index.
    const double esik = iceridekiArac(QStringLiteral("34 ESKI 2"));
    iceridekiArac(QStringLiteral("OKUNAMADI"));
    calistir(QStringLiteral("CREATE UNIQUE INDEX I_HAREKET_ICERDETEKPLAKA ON HAREKET COMPUTED BY "
                            "(IIF(ARACDURUM = 'I' AND BLHRKKODU > %1, UPPER(PLAKA), NULL))")
                 .arg(qint64(esik)));
    // What sites saw with the first form.
    ASSERT_THROW(iceridekiArac(QStringLiteral("OKUNAMADI")), db::DbError);

    // After the upgrade, three more OKUNAMADI rows go in, four inside in all, and both 34 ESKI 2
    // rows remain.
    EXPECT_NO_THROW(VeritabaniGuncelle(dm->Vandrel_DB, QString(), QStringLiteral("PXW_TURK"), GuncellemeMaddeleri()));
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(iceridekiArac(QStringLiteral("OKUNAMADI"))) << i;
    EXPECT_EQ(icerdeki(QStringLiteral("OKUNAMADI")), 4);
    EXPECT_EQ(icerdeki(QStringLiteral("34 ESKI 2")), 2);
    // Read plates stay one inside each, whatever their case.
    iceridekiArac(QStringLiteral("35 YOL 2"));
    EXPECT_THROW(iceridekiArac(QStringLiteral("35 yol 2")), db::DbError);
    // Run again, the item finds itself applied and changes nothing.
    EXPECT_NO_THROW(VeritabaniGuncelle(dm->Vandrel_DB, QString(), QStringLiteral("PXW_TURK"), GuncellemeMaddeleri()));
    // A second upgrade run leaves the case-insensitive rule in place: the same plate is still
    // refused.
    EXPECT_THROW(iceridekiArac(QStringLiteral("35 YOL 2")), db::DbError);
}

// ---------------------------------------------------------------------------
// Look-ups and the new-row guard

TEST_F(AracIslemTest, LookUpsGiveOneBoundValueOrNull) {
    // HareketAlani reads one column of the row with the given key. The column name is matched
    // whatever its case, and a key with no row gives null.
    const double kod = iceridekiArac(QStringLiteral("34 A 1"));
    EXPECT_EQ(TAracIslem::HareketAlani(kod, QStringLiteral("ARACDURUM")).toString(), "I");
    EXPECT_EQ(TAracIslem::HareketAlani(kod, QStringLiteral("plaka")).toString(), "34 A 1");
    EXPECT_TRUE(TAracIslem::HareketAlani(kod + 1000, QStringLiteral("ARACDURUM")).isNull());
    // Only a column name reaches the query's text.
    EXPECT_THROW(TAracIslem::HareketAlani(kod, QStringLiteral("PLAKA FROM ABONE --")), db::DbError);

    const QString say = QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE PLAKA=:P");
    // The value is bound as a parameter, so a quoted condition in it is only a plate that matches
    // no row.
    EXPECT_EQ(TAracIslem::IlkDeger(say, {{QStringLiteral("P"), QStringLiteral("34 A 1")}}).toInt(), 1);
    EXPECT_EQ(TAracIslem::IlkDeger(say, {{QStringLiteral("P"), QStringLiteral("x' OR '1'='1")}}).toInt(), 0);
    EXPECT_TRUE(TAracIslem::IlkDeger(QStringLiteral("SELECT PLAKA FROM HAREKET WHERE 1=0"), {}).isNull());

    struct Durum {
        QString anahtar, buyuk;
    };
    // AnahtarBuyuk raises only a to z. In "iğdır ış", i, d and r become I, D and R, while ğ, ı and
    // ş stay as they are.
    const std::vector<Durum> durumlar = {
        {"34 abc 12", "34 ABC 12"},
        {"kart-a1z", "KART-A1Z"},
        {QStringLiteral("iğdır ış"), QStringLiteral("IğDıR ış")},   // only a to z are raised
        {"", ""},
    };
    for (const Durum& d : durumlar)
        EXPECT_EQ(TAracIslem::AnahtarBuyuk(d.anahtar), d.buyuk) << d.anahtar.toStdString();
}

// Rows put in by hand above the movement key generator: the first typed
// entry of a never-seen plate moves the generator past them and is stored
// at once, on each path that types a plate, as the plate lanes do. A plate
// that really is inside is still refused where it is typed as an entry.
TEST_F(AracIslemTest, ATypedEntryMovesAKeyGeneratorThatStandsBehindItsRows) {
    // For each path, the generator's value is noted and three rows are written with keys above it.
    // The sequence is then restarted at that value, so the next keys it gives are already taken.
    struct Durum {
        const char* ne;
        TAracIstekTuru tur;
        QString plaka;
        bool girisOlarak;   // typed as an entry (not: exit when inside)
    } const durumlar[] = {
        {"plate box", TAracIstekTuru::Plaka, QStringLiteral("34 GEN 1"), false},
        {"entry typed in the direct fee window", TAracIstekTuru::ElleGiris, QStringLiteral("34 GEN 2"), true},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        // GEN_ID with step 0 reads the current value without moving it.
        const qint64 g = dm.scalar(QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 0) FROM RDB$DATABASE")).toLongLong();
        for (int k = 1; k <= 3; ++k)
            iceridekiArac(QStringLiteral("06 EL %1%2").arg(static_cast<int>(d.tur)).arg(k));
        // Rewinds the generator, so the keys of the three rows just written are handed out again.
        calistir(QStringLiteral("ALTER SEQUENCE HAREKET_GEN RESTART WITH %1").arg(g));
        arayuz.olaylar.clear();
        TAracIstegi i = plakaIstegi(d.plaka);
        i.Tur = d.tur;
        islem(i);
        // The typed entry is still stored once, with no repeat-entry refusal, even though its
        // first keys clash.
        EXPECT_EQ(icerdeki(d.plaka), 1) << arayuz.olaylar.join('|').toStdString();
        EXPECT_FALSE(arayuz.olaylar.join('|').contains(QStringLiteral("Tekrar giriş")))
            << arayuz.olaylar.join('|').toStdString();
        // Only the path that types an entry is repeated; a plate box on a plate inside would go to
        // the exit.
        if (!d.girisOlarak)
            continue;
        // The same plate again: inside already, refused as before.
        arayuz.olaylar.clear();
        islem(i);
        EXPECT_EQ(icerdeki(d.plaka), 1);
        EXPECT_TRUE(arayuz.olaylar.join('|').contains(QStringLiteral("Tekrar giriş")))
            << arayuz.olaylar.join('|').toStdString();
    }
}

TEST_F(AracIslemTest, ANewRowIsKeptOnlyWhenPosted) {
    db::DataSet& h = dm->Hareket_Ds;
    // Closed first, so the check below shows that TYeniSatir opens the dataset itself.
    h.close();
    // A refusal of the database that is no conflict.
    calistir(QStringLiteral("ALTER TABLE HAREKET ADD CONSTRAINT C_HAREKET_YASAK CHECK (PLAKA <> 'YASAK')"));
    auto yaz = [](TYeniSatir& s, const QString& plaka) {
        s.Yaz("PLAKA", plaka);
        s.Yaz("GIRISTARIHI", QDate(2024, 5, 17));
        s.Yaz("GIRISSAATI", QTime(9, 0));
        s.Yaz("UCR_TURU", 0.0);
    };
    {
        // Left without posting: nothing stays, the dataset is browsing.
        TYeniSatir s(h);
        EXPECT_TRUE(h.active());
        EXPECT_EQ(h.state(), db::DataSetState::Insert);
        yaz(s, QStringLiteral("34 YARIM 1"));
    }
    EXPECT_NE(h.state(), db::DataSetState::Insert);
    // A flow that stops with an exception.
    EXPECT_THROW(
        {
            TYeniSatir s(h);
            yaz(s, QStringLiteral("34 YARIM 2"));
            throw ui::SilentAbort();
        },
        ui::SilentAbort);
    EXPECT_NE(h.state(), db::DataSetState::Insert);
    EXPECT_TRUE(hareketler().empty());

    {
        TYeniSatir s(h);
        yaz(s, QStringLiteral("34 TAM 1"));
        // Kaydet posts the row, so it stays after the scope ends.
        s.Kaydet();
    }
    ASSERT_EQ(hareketler().size(), 1u);
    EXPECT_EQ(hareketler()[0].at("PLAKA").toString(), "34 TAM 1");

    // A post the database refuses (the plate is inside already) leaves no
    // row half-inserted behind.
    EXPECT_THROW(
        {
            TYeniSatir s(h);
            yaz(s, QStringLiteral("34 TAM 1"));
            s.Kaydet();
        },
        db::DbError);
    EXPECT_NE(h.state(), db::DataSetState::Insert);
    EXPECT_EQ(icerdeki(QStringLiteral("34 TAM 1")), 1);

    // The entries' save: that refusal is a conflict, told as false; any
    // other error still stops the flow.
    {
        TYeniSatir s(h);
        yaz(s, QStringLiteral("34 TAM 1"));
        // The plate is already inside, so the conflict is reported as false and the insert is
        // cancelled.
        EXPECT_FALSE(s.CakismadanKaydet());
        EXPECT_NE(h.state(), db::DataSetState::Insert);
    }
    EXPECT_THROW(
        {
            TYeniSatir s(h);
            yaz(s, QStringLiteral("YASAK"));
            s.CakismadanKaydet();
        },
        db::DbError);
    EXPECT_NE(h.state(), db::DataSetState::Insert);
    {
        TYeniSatir s(h);
        yaz(s, QStringLiteral("34 TAM 2"));
        // A plate not inside posts, and true is returned.
        EXPECT_TRUE(s.CakismadanKaydet());
    }
    EXPECT_EQ(hareketler().size(), 2u);
}

// The relay controller: a port that cannot be opened is an error state with
// its message, and the next pulse tries again; a pulse holds the relay until
// its time runs out.
TEST(BariyerRoleleri, PortErrorIsAStateAndAPulseReleasesItself) {
    // The entry barrier is on bit 2 with a pulse time of 0. VANDREL_PARALEL_PORT with a "kayit:"
    // prefix sends port output to the named file.
    testsupport::TempProgramFolder klasor;
    TMvStorage ayar;
    ayar.WriteValue(QStringLiteral("GIRISBARIYER"), QStringLiteral("True"));
    ayar.WriteValue(QStringLiteral("GIRISBIT"), QStringLiteral("2"));
    ayar.WriteValue(QStringLiteral("GIRISSURE"), QStringLiteral("0"));
    TBariyerRoleleri r(ayar);
    std::vector<TBariyerRoleleri::TDurum> durumlar;
    QObject::connect(&r, &TBariyerRoleleri::DurumDegisti, [&](TBariyerRoleleri::TDurum d) { durumlar.push_back(d); });

    // A file under folders that do not exist cannot be opened. The state becomes Hata, the message
    // names the path, and no timer starts.
    const QString yok = klasor.file(QStringLiteral("yok/klasor/paralel.txt"));
    qputenv("VANDREL_PARALEL_PORT", QFile::encodeName(QStringLiteral("kayit:") + yok));
    r.Sinyal(1);
    EXPECT_EQ(r.Durum(), TBariyerRoleleri::TDurum::Hata);
    EXPECT_TRUE(r.Hata().contains(yok)) << r.Hata().toStdString();
    EXPECT_FALSE(r.Zamanlayici().isActive());

    const QString kayit = klasor.file(QStringLiteral("paralel.txt"));
    qputenv("VANDREL_PARALEL_PORT", QFile::encodeName(QStringLiteral("kayit:") + kayit));
    // A writable file gives state Acik with the timer running. The same controller recovers on
    // this next pulse.
    r.Sinyal(1);
    EXPECT_EQ(r.Durum(), TBariyerRoleleri::TDurum::Acik);
    EXPECT_TRUE(r.Hata().isEmpty());
    EXPECT_TRUE(r.Zamanlayici().isActive());
    // Leaves the state and the file unchanged, as the two recorded values below show.
    r.Sinyal(2);  // the exit relay is not in use
    QCoreApplication::processEvents();
    // A pulse time of 0 lets the timer fire at once; the short wait gives it room to run.
    QTest::qWait(50);
    EXPECT_EQ(r.Durum(), TBariyerRoleleri::TDurum::Bosta);
    // Unset so later tests do not write into this folder's file.
    qunsetenv("VANDREL_PARALEL_PORT");

    QFile f(kayit);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> degerler;
    // The last word of each non-empty line is the value written to the port. The pulse writes 4
    // and the release writes 0.
    for (const QByteArray& s : f.readAll().split('\n'))
        if (!s.trimmed().isEmpty())
            degerler << s.trimmed().split(' ').last();
    EXPECT_EQ(degerler, (QList<QByteArray>{"4", "0"}));
    EXPECT_EQ(durumlar, (std::vector<TBariyerRoleleri::TDurum>{TBariyerRoleleri::TDurum::Hata,
                                                                 TBariyerRoleleri::TDurum::Acik,
                                                                 TBariyerRoleleri::TDurum::Bosta}));
}

// ---------------------------------------------------------------------------
// Cards: a device's path never reaches a box or a window

namespace {

struct KartDurumu {
    const char* ad;
    // True for a card read at the entry, false for one read at the exit.
    bool giris;
    QString kart;
    // Prepares the fixture before the card request. The interface is passed too, so a case can
    // turn off its exit panel.
    std::function<void(AracIslemTest&, KayitArayuzu&)> hazirla;
    QString beklenenDurum;        // the plate's rows' states, oldest first
    QStringList beklenenOlaylar;  // the calls that must be among the engine's
    QStringList olmayanlar;       // calls that must not be
};

} // namespace

class KartYoluTablo : public AracIslemTest, public ::testing::WithParamInterface<int> {
public:
    static std::vector<KartDurumu> durumlar();
    // The card subscriber always has plate 34SE0003, card KE000003 and key 7, so durum() can read
    // that plate's rows.
    void kartAbonesi(const QDate& bitis, int parkGirisi = 3) {
        satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 7.0},
                                            {"ADI", QStringLiteral("Ayşe")},
                                            {"SOYADI", QStringLiteral("Yılmaz")},
                                            {"PLAKA", QStringLiteral("34SE0003")},
                                            {"KARTNO", QStringLiteral("KE000003")},
                                            {"AKTIF", QStringLiteral("1")},
                                            {"PARKGIRISI", parkGirisi},
                                            {"UYAR", 0},
                                            {"ABONELIKBITIS", bitis}});
    }
    // The plate's row states, oldest key first, joined by "/": "I" for one car inside, "O" once it
    // has left, an empty string when there is no row.
    QString durum() {
        QStringList d;
        for (const auto& r : satirlar(QStringLiteral("SELECT ARACDURUM FROM HAREKET WHERE PLAKA='34SE0003' "
                                                     "ORDER BY BLHRKKODU")))
            d << r.at(QStringLiteral("ARACDURUM")).toString();
        return d.join('/');
    }
};

std::vector<KartDurumu> KartYoluTablo::durumlar() {
    // Every refused card exit begins with this text, followed by the reason.
    const QString ret = QStringLiteral("Bildirim: 34SE0003 Abone çıkışı onaylanmadı. ");
    // The test day is 17 May: gecerli lies weeks after it, bitti the day before it.
    const QDate gecerli(2024, 6, 30), bitti(2024, 5, 16);
    return {
        {"unknown card at the entry", true, QStringLiteral("YOK1"),
         [](AracIslemTest&, KayitArayuzu&) {}, QString(),
         {QStringLiteral("Bildirim: YOK1  Abone kartı kayıtlı değil.")}, {"GirisBariyeri: 1"}},
        {"valid card at the entry", true, QStringLiteral("KE000003"),
         [gecerli](AracIslemTest& t, KayitArayuzu&) { static_cast<KartYoluTablo&>(t).kartAbonesi(gecerli); }, "I",
         {"GirisBariyeri: 1"}, {}},
        {"ended subscription at the entry", true, QStringLiteral("KE000003"),
         [bitti](AracIslemTest& t, KayitArayuzu&) { static_cast<KartYoluTablo&>(t).kartAbonesi(bitti); }, QString(),
         {QStringLiteral("Bildirim: 34SE0003 Abone girişi onaylanmadı. Bu abonenin abonelik süresi dolmuş.")},
         {"GirisBariyeri: 1"}},
        {"card entry of a car inside", true, QStringLiteral("KE000003"),
         [gecerli](AracIslemTest& t, KayitArayuzu&) {
             static_cast<KartYoluTablo&>(t).kartAbonesi(gecerli);
             t.iceridekiArac(QStringLiteral("34SE0003"));
         },
         "I", {QStringLiteral("Bildirim: 34SE0003 Abone girişi onaylanmadı. Araç içeride görünüyor")},
         {"GirisBariyeri: 1"}},
        {"valid card at the exit: out at once", false, QStringLiteral("KE000003"),
         [gecerli](AracIslemTest& t, KayitArayuzu&) {
             static_cast<KartYoluTablo&>(t).kartAbonesi(gecerli);
             t.iceridekiArac(QStringLiteral("34SE0003"));
         },
         "O", {"AbonePaneli: 44", "Role: 2", "CikisBariyeri"}, {"CikisPaneli: 34SE0003"}},
        {"card exit of a car not inside", false, QStringLiteral("KE000003"),
         [gecerli](AracIslemTest& t, KayitArayuzu&) { static_cast<KartYoluTablo&>(t).kartAbonesi(gecerli); },
         QString(), {ret + QStringLiteral("Araç girişi bulunmamadı.")}, {"CikisBariyeri"}},
        {"ended subscription at the exit: the exit panel", false, QStringLiteral("KE000003"),
         [bitti](AracIslemTest& t, KayitArayuzu&) {
             static_cast<KartYoluTablo&>(t).kartAbonesi(bitti);
             t.iceridekiArac(QStringLiteral("34SE0003"));
         },
         "I", {"CikisPaneli: 34SE0003"}, {"CikisBariyeri", "AboneUyari", "OdemeEkrani"}},
        {"ended subscription at the exit, no exit panel: told", false, QStringLiteral("KE000003"),
         [bitti](AracIslemTest& t, KayitArayuzu& a) {
             static_cast<KartYoluTablo&>(t).kartAbonesi(bitti);
             t.iceridekiArac(QStringLiteral("34SE0003"));
             a.cikisPaneliVar = false;
         },
         "I", {"CikisPaneli: 34SE0003", ret + QStringLiteral("Bu abonenin abonelik süresi dolmuş.")},
         {"CikisBariyeri"}},
        {"an extra fee to pay at the exit: the exit panel", false, QStringLiteral("KE000003"),
         [gecerli](AracIslemTest& t, KayitArayuzu&) {
             static_cast<KartYoluTablo&>(t).kartAbonesi(gecerli);
             t.iceridekiArac(QStringLiteral("34SE0003"), {{"EKUCRET", 5.0}});
         },
         "I", {"CikisPaneli: 34SE0003"}, {"CikisBariyeri", "OdemeEkrani"}},
        {"no weekend right on a Saturday: the exit panel", false, QStringLiteral("KE000003"),
         [gecerli](AracIslemTest& t, KayitArayuzu&) {
             static_cast<KartYoluTablo&>(t).kartAbonesi(gecerli, 0);
             t.iceridekiArac(QStringLiteral("34SE0003"));
             saatiKur(QDateTime(QDate(2024, 5, 18), QTime(10, 0)));
         },
         "I", {"CikisPaneli: 34SE0003"}, {"CikisBariyeri", "OdemeEkrani"}},
        {"plate check on: the card's plate is never asked about", false, QStringLiteral("KE000003"),
         [gecerli](AracIslemTest& t, KayitArayuzu&) {
             t.ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("1"));
             static_cast<KartYoluTablo&>(t).kartAbonesi(gecerli);
             t.iceridekiArac(QStringLiteral("34SE0003"));
         },
         "O", {"CikisBariyeri"}, {}},
        {"whitelist without the plate's pass: told", false, QStringLiteral("KE000003"),
         [gecerli](AracIslemTest& t, KayitArayuzu&) {
             static_cast<KartYoluTablo&>(t).kartAbonesi(gecerli);
             t.iceridekiArac(QStringLiteral("34SE0003"));
             t.plakaListesi({QStringLiteral("06 ZZ 1")});
         },
         "I", {ret + QStringLiteral("Bu numara ile işlem yapılamaz.")}, {"CikisBariyeri"}},
        {"paid at a prepaid entry: the exit panel", false, QStringLiteral("KE000003"),
         [gecerli](AracIslemTest& t, KayitArayuzu&) {
             PesinCalisma = true;
             static_cast<KartYoluTablo&>(t).kartAbonesi(gecerli);
             t.iceridekiArac(QStringLiteral("34SE0003"), {{"ODENEN", 15.0}});
         },
         "I", {"CikisPaneli: 34SE0003"}, {"CikisBariyeri", "FarkUcreti"}},
    };
}

TEST_P(KartYoluTablo, EveryOutcomeWithoutABoxOrAWindow) {
    const KartDurumu d = durumlar().at(GetParam());
    SCOPED_TRACE(d.ad);
    // Set before hazirla, so the whole card path runs with windows forbidden on the recording
    // interface.
    arayuz.pencereYasak = true;
    d.hazirla(*this, arayuz);
    TAracIstegi i;
    i.Tur = d.giris ? TAracIstekTuru::KartGiris : TAracIstekTuru::KartCikis;
    i.KartNo = d.kart;
    islem(i);
    // Processes pending events so that any work the engine queued has run before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(durum(), d.beklenenDurum) << arayuz.olaylar.join('|').toStdString();
    for (const QString& o : d.beklenenOlaylar)
        EXPECT_TRUE(arayuz.olaylar.contains(o)) << o.toStdString() << " in " << arayuz.olaylar.join('|').toStdString();
    for (const QString& o : d.olmayanlar)
        EXPECT_FALSE(arayuz.olaylar.contains(o)) << o.toStdString();
    // Nor a box through the message service.
    EXPECT_EQ(cevaplar.count(), 0);
    EXPECT_FALSE(motor->PencereAcik());
    PlakaListesi.clear();
}

INSTANTIATE_TEST_SUITE_P(Durumlar, KartYoluTablo,
                         ::testing::Range(0, static_cast<int>(KartYoluTablo::durumlar().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // Case names are built the same way as for the request table: the
                             // case's text, then its index.
                             return vaka::ad(static_cast<size_t>(i.index),
                                             KartYoluTablo::durumlar()[static_cast<size_t>(i.param)].ad);
                         });
