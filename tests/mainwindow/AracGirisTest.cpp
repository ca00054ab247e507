// Manual entry through the real main window: typed plate and Enter, the
// checks that refuse an entry, the whitelist, automatic ticket numbers and
// the one-at-a-time guard.
#include "tests/mainwindow/AracAkisFixture.h"

#include "tests/support/Bekle.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

using A = ui::Messages::Answer;

namespace {

QStringList dosyaSatirlari(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList s = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!s.isEmpty() && s.last().isEmpty())
        s.removeLast();
    return s;
}

} // namespace

class AracGirisTest : public AracAkisFixture {
protected:
    void plakaListesiYaz(const QStringList& satirlar) {
        QFile f(QDir(dm.home.path()).filePath(QStringLiteral("plakalar.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((satirlar.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        f.close();
        f_->PlakaListesiYukle();
    }
    QStringList plakaListesi() const { return dosyaSatirlari(QDir(dm.home.path()).filePath(QStringLiteral("plakalar.txt"))); }
    TAnaF* f_ = nullptr;
    void SetUp() override {
        AracAkisFixture::SetUp();
        f_ = f.get();
    }
};

TEST_F(AracGirisTest, TypedPlateAndEnterRecordsTheEntryWithPanelValuesAndPulsesTheBarrier) {
    tarife(5, QStringLiteral("Otomobil"));
    ayar(QStringLiteral("KAPASITE"), 10);
    bariyer(QStringLiteral("GIRISBARIYER"), QStringLiteral("True"));
    bariyer(QStringLiteral("GIRISBIT"), QStringLiteral("3"));
    saatiKur(an(2024, 5, 17, 9, 41, 7));
    ASSERT_TRUE(f->UcretTuruSec(5));
    f->GirisNedeniSec(2);
    f->MemoACIKLA->setPlainText(QStringLiteral("Sağ ayna kırık"));
    f->EditTANIM1->setText(QStringLiteral("Mavi"));
    f->EditTANIM2->setText(QStringLiteral("Kamyonet"));

    plakaGir(QStringLiteral("34 abc 123"));

    const auto h = hareketler(QStringLiteral("34 ABC 123"));
    ASSERT_EQ(h.size(), 1u) << kutular().join('|').toStdString();
    auto s = h.front();
    EXPECT_EQ(s["ARACDURUM"].toString(), "I");
    EXPECT_EQ(s["GIRISTARIHI"].toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(s["GIRISSAATI"].toTime(), QTime(9, 41, 7));
    EXPECT_EQ(s["GIREN"].toString(), "SYSDBA");
    EXPECT_EQ(s["UCR_TURU"].toDouble(), 5.0);
    EXPECT_EQ(s["DISYIKAMA"].toString(), "1");
    EXPECT_EQ(s["ICYIKAMA"].toString(), "0");
    EXPECT_EQ(s["ACIKLA"].toString(), QStringLiteral("Sağ ayna kırık"));
    EXPECT_EQ(s["OZEL_TANIM1"].toString(), "Mavi");
    EXPECT_EQ(s["OZEL_TANIM2"].toString(), "Kamyonet");
    EXPECT_TRUE(s["CIKISTARIHI"].isNull());

    // The panel is emptied, the entry reason keeps its choice.
    EXPECT_TRUE(f->EditPlaka->text().isEmpty());
    EXPECT_TRUE(f->MemoACIKLA->toPlainText().isEmpty());
    EXPECT_TRUE(f->EditTANIM1->text().isEmpty());
    EXPECT_EQ(f->GirisNedeni(), 2);
    EXPECT_EQ(f->sLabelFX1->text(), "1 / 10");
    EXPECT_EQ(paralelDegerleri(), std::vector<int>{8});
    f->TimerBariyerTimer();
    EXPECT_EQ(paralelDegerleri(), (std::vector<int>{8, 0}));
    EXPECT_EQ(cevaplar.count(), 0);
}

TEST_F(AracGirisTest, EachRefusingCheckShowsItsMessageAndWritesNothing) {
    struct Durum {
        const char* ad;
        std::function<void()> hazirla;
        QString plaka;
        std::vector<A> cevap;
        QString beklenen;
    };
    const std::vector<Durum> durumlar = {
        {"plate format, answered No",
         [this] { ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("1")); },
         QStringLiteral("34 ÇAB 12"),
         {A::No},
         QStringLiteral("Bu plaka standart plaka tanımlarının dışında.\r\nDevam etmek istiyor musunuz")},
        {"not on the whitelist", [this] { plakaListesiYaz({QStringLiteral("34 ABC 12")}); },
         QStringLiteral("06 XY 123"), {}, QStringLiteral("Bu numara ile işlem yapılamaz.")},
        {"capacity reached, answered No",
         [this] {
             ayar(QStringLiteral("KAPASITE"), 1);
             iceridekiArac(QStringLiteral("35 K 1000"), an(2024, 5, 17, 8, 0));
         },
         QStringLiteral("34 ABC 12"),
         {A::No},
         QStringLiteral("Vandrel araç kapasitesi aşılmıştır. Devam etmek istiyormusunuz?")},
        {"no entry right",
         [] {
             YetkiliGiris = false;
             KullaniciAdi = QStringLiteral("ALI");
             PersonelAdi = QStringLiteral("Ali");
             PersonelSoyadi = QStringLiteral("Kaya");
             YetkiListesi = {QStringLiteral("ARACCIKIS")};
         },
         QStringLiteral("34 ABC 12"),
         {},
         QStringLiteral("Kullanıcı : Ali Kaya\r\nBu işlemi yapmak için yetkiniz yok.")},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        TearDown();
        QFile::remove(QDir(dm.home.path()).filePath(QStringLiteral("plakalar.txt")));
        SetUp();
        cevaplar.clear();
        d.hazirla();
        for (A a : d.cevap)
            cevaplar.enqueue(a);
        const int once = hareketSayisi();
        const QStringList listeOnce = plakaListesi();

        plakaGir(d.plaka);

        EXPECT_EQ(hareketSayisi(), once);
        EXPECT_EQ(plakaListesi(), listeOnce);
        ASSERT_GE(cevaplar.count(), 1);
        EXPECT_EQ(cevaplar.last().text, d.beklenen);
        EXPECT_EQ(cevaplar.pending(), 0);
    }
}

TEST_F(AracGirisTest, ReEntryLockOutRefusesAndRestartsTheCountdown) {
    ayar(QStringLiteral("GIRISBEKLEMESURESI"), 10);
    plakaGir(QStringLiteral("34 ABC 12"));
    ASSERT_EQ(hareketSayisi(), 1);
    EXPECT_EQ(GirisBeklemeSayaci, 10);
    for (int i = 0; i < 3; ++i)
        f->TimerOTOGIRISTimer();
    EXPECT_EQ(GirisBeklemeSayaci, 7);
    EXPECT_EQ(f->LabelUYARI->text(), QStringLiteral("8 sn İçersinde yeni bir giriş yapamazsınız !\r\nLütfen bekleyiniz..."));

    plakaGir(QStringLiteral("06 XY 123"));
    EXPECT_EQ(hareketSayisi(), 1);
    EXPECT_EQ(GirisBeklemeSayaci, 10);
    EXPECT_EQ(f->LabelUYARI->text(), QStringLiteral("10 sn içinde yeni bir giriş yapamazsınız !\r\nLütfen bekleyiniz..."));
    EXPECT_TRUE(f->EditPlaka->text().isEmpty());

    GirisBeklemeSayaci = 0;
    f->TimerOTOGIRISTimer();
    EXPECT_TRUE(f->LabelUYARI->isHidden());
    plakaGir(QStringLiteral("06 XY 123"));
    EXPECT_EQ(hareketSayisi(), 2);
}

TEST_F(AracGirisTest, PlateFormatCheck) {
    const std::pair<const char*, bool> durumlar[] = {
        {"34 ABC 123", true}, {"06 A 1234", true},  {"34 ABC 1", false},   {"34 ÇAB 12", false},
        {"34  123", false},   {"34  1234", true},   {"3X ABC 12", false},  {"34ABC 12", false},
        {"34 ABC 12345", false}, {"34 ABC", false}, {"34 abc 12", false},  {"99 Z 99", true},
        {"34 AB 1X", false},  {"", false},
    };
    for (const auto& [plaka, gecer] : durumlar)
        EXPECT_EQ(TAnaF::PlakaKontrol(QString::fromUtf8(plaka)), gecer) << plaka;
}

TEST_F(AracGirisTest, WhitelistPlateEntersOnceLeavesOnceAndKeepsItsPassWhenRefusedLater) {
    plakaListesiYaz({QStringLiteral("34 ABC 12"), QStringLiteral("06 XY 123")});
    ayar(QStringLiteral("KAPASITE"), 1);
    iceridekiArac(QStringLiteral("35 K 1000"), an(2024, 5, 17, 8, 0));

    // The capacity question answered No: the pass is still there.
    cevaplar.enqueue(A::No);
    plakaGir(QStringLiteral("34 abc 12"));
    EXPECT_EQ(plakaListesi(), (QStringList{"34 ABC 12", "06 XY 123"}));
    EXPECT_TRUE(hareketler(QStringLiteral("34 ABC 12")).empty());

    ayar(QStringLiteral("KAPASITE"), 0);
    plakaGir(QStringLiteral("34 abc 12"));
    ASSERT_EQ(hareketler(QStringLiteral("34 ABC 12")).size(), 1u);
    EXPECT_EQ(plakaListesi(), (QStringList{"*34 ABC 12", "06 XY 123"}));

    // A subscriber exit closes it without the payment screen.
    satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 1.0},
                                        {"ADI", QStringLiteral("Ayşe")},
                                        {"SOYADI", QStringLiteral("Yılmaz")},
                                        {"PLAKA", QStringLiteral("34 ABC 12")},
                                        {"AKTIF", QStringLiteral("1")},
                                        {"ABONELIKBITIS", QDate(2024, 6, 30)}});
    GirisBeklemeSayaci = 0;
    plakaGir(QStringLiteral("34 ABC 12"));
    EXPECT_EQ(hareketler(QStringLiteral("34 ABC 12")).front()["ARACDURUM"].toString(), "O");
    EXPECT_EQ(plakaListesi(), (QStringList{"**34 ABC 12", "06 XY 123"}));

    GirisBeklemeSayaci = 0;
    plakaGir(QStringLiteral("34 ABC 12"));
    EXPECT_EQ(hareketler(QStringLiteral("34 ABC 12")).size(), 1u);
    EXPECT_EQ(cevaplar.last().text, QStringLiteral("Bu numara ile işlem yapılamaz."));
    EXPECT_TRUE(cevaplar.last().balloon);
}

TEST_F(AracGirisTest, AutomaticTicketNumbersAreUniqueAndNeverExitAVehicle) {
    ayar(QStringLiteral("OTOFISYAZ"), QStringLiteral("1"));
    ayar(QStringLiteral("OTOFISNOVER"), QStringLiteral("1"));
    ayar(QStringLiteral("FISBASAMAKSAYI"), QStringLiteral("6"));
    istasyon(QStringLiteral("FISYAZ"), QStringLiteral("True"));
    istasyon(QStringLiteral("FISYAZTIP"), QStringLiteral("1"));
    QFile sablon(dm.home.file(QStringLiteral("fis.txt")));
    ASSERT_TRUE(sablon.open(QIODevice::WriteOnly));
    sablon.write("FIS [HAREKETKODU]\r\n");
    sablon.close();
    istasyon(QStringLiteral("FISTASARIM"), sablon.fileName());
    calistir(QStringLiteral("SET GENERATOR FIS_GEN TO 41"));

    // Empty box and Enter, then a loop at lane 1, then Enter again.
    plakaGir(QString());
    GirisBeklemeSayaci = 0;
    f->ComDataPacketPtsTag = 1;
    QChar k(13);
    f->EditPlakaKeyPress(f->ComDataPacketPts, k);
    EXPECT_EQ(k, QChar(0));
    GirisBeklemeSayaci = 0;
    plakaGir(QString());

    const auto rows = satirlar(QStringLiteral("SELECT PLAKA, HAREKETKODU, ARACDURUM FROM HAREKET ORDER BY BLHRKKODU"));
    ASSERT_EQ(rows.size(), 3u);
    QStringList plakalar;
    for (auto r : rows) {
        EXPECT_EQ(r["ARACDURUM"].toString(), "I");
        // The receipt number is the plate behind the prefix "FS".
        EXPECT_EQ(r["HAREKETKODU"].toString(), "FS" + r["PLAKA"].toString());
        plakalar << r["PLAKA"].toString();
    }
    EXPECT_EQ(plakalar, (QStringList{"000042", "000043", "000044"}));
    // Each ticket printed with its own number.
    const QStringList dosyalar = spoolDosyalari();
    ASSERT_EQ(dosyalar.size(), 3);
    EXPECT_EQ(spoolBaytlari(dosyalar[0]), "FIS FS000042\r\n");
    EXPECT_EQ(spoolBaytlari(dosyalar[2]), "FIS FS000044\r\n");
}

// The capacity question waits for the operator outside the vehicles' turn:
// the entry loop that signals while he thinks lets its car in at once (a
// loop asks nobody; the operator is told the park is full), and the typed
// entry follows once he answers.
TEST_F(AracGirisTest, AnEntryArrivingDuringAQuestionGoesInAtOnce) {
    ayar(QStringLiteral("KAPASITE"), 1);
    iceridekiArac(QStringLiteral("35 K 1000"), an(2024, 5, 17, 8, 0));
    calistir(QStringLiteral("SET GENERATOR FIS_GEN TO 41"));
    QStringList sira;
    auto onceki = ui::Messages::setResponder([&](const ui::MessageRecord& r) {
        sira << r.text.left(20);
        if (sira.size() == 1) {
            EXPECT_FALSE(f->AracIslemiSuruyor());
            // The entry loop signals (a push-button entry) while the
            // operator thinks.
            f->EditPlaka->setText(QString());
            QChar k(13);
            f->EditPlakaKeyPress(f->ComDataPacketPts, k);
            EXPECT_EQ(hareketSayisi(), 2);
            EXPECT_TRUE(hareketler(QStringLiteral("34 ABC 12")).empty());
        }
        return A::Yes;
    });
    plakaGir(QStringLiteral("34 ABC 12"));
    testsupport::bekle([&] { return hareketSayisi() == 3; });
    ui::Messages::setResponder(std::move(onceki));
    EXPECT_EQ(hareketler(QStringLiteral("34 ABC 12")).size(), 1u);
    const auto yeni = satirlar(
        QStringLiteral("SELECT PLAKA, HAREKETKODU FROM HAREKET WHERE PLAKA NOT IN ('34 ABC 12', '35 K 1000')"));
    ASSERT_EQ(yeni.size(), 1u);
    EXPECT_GT(yeni[0].at("PLAKA").toString().toInt(), 41);
    EXPECT_EQ(yeni[0].at("HAREKETKODU").toString(), "FS" + yeni[0].at("PLAKA").toString());
    // One question: the operator's own.
    EXPECT_EQ(sira.size(), 1) << sira.join(" / ").toStdString();
}

TEST_F(AracGirisTest, SubscriberStates) {
    // Friday 17 May 2024.
    struct Durum {
        const char* ad;
        QDate bitis;
        const char* aktif;
        int parkGirisi;
        QDate bugun;
        int beklenen;
    };
    const Durum durumlar[] = {
        {"ends today", QDate(2024, 5, 17), "1", 3, QDate(2024, 5, 17), 0},
        {"ends tomorrow", QDate(2024, 5, 18), "1", 3, QDate(2024, 5, 17), 2},
        {"not active", QDate(2024, 6, 30), "0", 3, QDate(2024, 5, 17), 1},
        {"no weekends, Sunday", QDate(2024, 6, 30), "1", 2, QDate(2024, 5, 19), 3},
        {"no Saturdays, Sunday", QDate(2024, 6, 30), "1", 0, QDate(2024, 5, 19), 2},
        {"all week, Sunday", QDate(2024, 6, 30), "1", 3, QDate(2024, 5, 19), 2},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        calistir(QStringLiteral("DELETE FROM ABONE"));
        satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 7.0},
                                            {"ADI", QStringLiteral("Ayşe")},
                                            {"SOYADI", QStringLiteral("Yılmaz")},
                                            {"PLAKA", QStringLiteral("34 ABC 12")},
                                            {"AKTIF", QString::fromLatin1(d.aktif)},
                                            {"PARKGIRISI", d.parkGirisi},
                                            {"UYAR", 0},
                                            {"ABONELIKBITIS", d.bitis}});
        saatiKur(QDateTime(d.bugun, QTime(12, 0)));
        double kalan = -99;
        EXPECT_EQ(f->AboneKontrol(QStringLiteral("34 abc 12"), kalan), d.beklenen);
        EXPECT_EQ(kalan, QDate(d.bugun).daysTo(d.bitis));
        EXPECT_EQ(f->AboneBilgi.AboneKodu, 7.0);
    }
    double kalan = 0;
    EXPECT_EQ(f->AboneKontrol(QStringLiteral("06 XY 1"), kalan), -1);
    EXPECT_LT(f->AboneBilgi.AboneKodu, 0);
}

// The first start on a database of the single-tariff era turns its tariffs
// into the new system; the entry panel then offers the new list at once, so
// that the next entry takes a tariff that exists.
TEST_F(AracGirisTest, TariffMigrationRefillsTheEntryPanelTariffs) {
    if (deger(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME='UPDATE_TARIFE_SISTEMI'"))
            .toInt() > 0)
        calistir(QStringLiteral("DROP GENERATOR UPDATE_TARIFE_SISTEMI"));
    calistir(QStringLiteral("DELETE FROM AYARUCRET"));
    satirEkle(QStringLiteral("AYARUCRET"), {{"BLUCRKODU", 1.0},
                                            {"BLMASKODU", 0.0},
                                            {"TANIMI", QStringLiteral("Gece")},
                                            {"TARIFE_TURU", 2},
                                            {"SAATDAKIKA", QStringLiteral("0")},
                                            {"HESAPLAMA_TURU", 1},
                                            {"DETAY_KULLAN", 1}});
    calistir(QStringLiteral("SET GENERATOR AYARUCRET_GEN TO 10"));
    YenidenAc(dm->TarifeUcret_DS);
    f->ComboUCRETEnter();
    ASSERT_EQ(f->ComboUCRET->count(), 1);

    f->TarifeSistemiGuncelle();

    // The car park's own tariff became "Standart", first in the list.
    ASSERT_EQ(f->ComboUCRET->count(), 2);
    EXPECT_EQ(f->ComboUCRET->itemText(0), QStringLiteral("Standart"));
    EXPECT_EQ(f->ComboUCRET->itemText(1), QStringLiteral("Gece"));
    const double standart =
        deger(QStringLiteral("SELECT BLUCRKODU FROM AYARUCRET WHERE TANIMI='Standart' AND BLMASKODU=0")).toDouble();
    EXPECT_GT(standart, 10.0);
    EXPECT_EQ(f->UcretKodlari.value(0).toDouble(), standart);
}

// An expired subscription and a weekday the subscription leaves out are
// told to the operator; the vehicle enters either way, as a visitor.
TEST_F(AracGirisTest, SubscriberWithoutTodaysRightIsToldAndEntersAsAVisitor) {
    struct Durum {
        const char* ad;
        QDate bitis;
        int parkGirisi;
        QDate bugun;
        QString mesaj;
    };
    const Durum durumlar[] = {
        {"ended", QDate(2024, 5, 17), 3, QDate(2024, 5, 17),
         QStringLiteral("Bu kişinin abonelik süresi dolmuş. Abonenize bilgi veriniz.")},
        {"no weekends, Sunday", QDate(2024, 6, 30), 2, QDate(2024, 5, 19),
         QStringLiteral("Bu kişinin Cumartesi veya Pazar günü için park girişi yok.\r\n"
                        "Ücretlendirme abone değilmiş gibi yapılacak.\r\nBu konuda abonenize bilgi veriniz.")},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        calistir(QStringLiteral("DELETE FROM HAREKET"));
        calistir(QStringLiteral("DELETE FROM ABONE"));
        satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 7.0},
                                            {"PLAKA", QStringLiteral("34 ABC 12")},
                                            {"AKTIF", QStringLiteral("1")},
                                            {"PARKGIRISI", d.parkGirisi},
                                            {"UYAR", 0},
                                            {"ABONELIKBITIS", d.bitis}});
        saatiKur(QDateTime(d.bugun, QTime(12, 0)));
        cevaplar.clear();
        GirisBeklemeSayaci = 0;
        plakaGir(QStringLiteral("34 ABC 12"));
        EXPECT_EQ(kutular(), QStringList{d.mesaj});
        ASSERT_EQ(hareketler(QStringLiteral("34 ABC 12")).size(), 1u);
        EXPECT_EQ(hareketler(QStringLiteral("34 ABC 12")).front()["ARACDURUM"].toString(), "I");
    }
}

// The plate is looked up again just before the insert: an entry another
// workstation recorded while this one was busy with the subscriber's
// notification is not made a second time.
TEST_F(AracGirisTest, AnEntryRecordedMeanwhileElsewhereIsNotMadeTwice) {
    satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 7.0},
                                        {"PLAKA", QStringLiteral("34 ABC 12")},
                                        {"AKTIF", QStringLiteral("1")},
                                        {"PARKGIRISI", 3},
                                        {"UYAR", 1},
                                        {"ABONELIKBITIS", QDate(2024, 6, 30)}});
    f->Formlar.AboneHareketBildirimi = [this](bool) { iceridekiArac(QStringLiteral("34 ABC 12"), an(2024, 5, 17, 9, 59)); };

    plakaGir(QStringLiteral("34 ABC 12"));

    EXPECT_EQ(hareketler(QStringLiteral("34 ABC 12")).size(), 1u);
    EXPECT_EQ(kutular(), QStringList{QStringLiteral("Bu araç daha önce giriş yapmış\r\nTekrar giriş yapılamaz")});
    EXPECT_TRUE(paralelDegerleri().empty());
    EXPECT_TRUE(f->EditPlaka->text().isEmpty());
}

// A whitelist that cannot be written back once the entry is stored does not
// keep the vehicle at a closed barrier: the operator is told, the entry
// goes on.
TEST_F(AracGirisTest, AnUnwritableWhitelistAfterTheEntryIsToldAndTheBarrierStillOpens) {
    bariyer(QStringLiteral("GIRISBARIYER"), QStringLiteral("True"));
    plakaListesiYaz({QStringLiteral("34 ABC 12")});
    const QString liste = QDir(dm.home.path()).filePath(QStringLiteral("plakalar.txt"));
    // A folder in the file's place cannot be replaced by the new list.
    ASSERT_TRUE(QFile::remove(liste));
    ASSERT_TRUE(QDir().mkdir(liste));

    plakaGir(QStringLiteral("34 ABC 12"));

    ASSERT_EQ(hareketler(QStringLiteral("34 ABC 12")).size(), 1u);
    EXPECT_EQ(paralelDegerleri(), std::vector<int>{1});
    ASSERT_EQ(cevaplar.count(), 1);
    EXPECT_TRUE(cevaplar.last().text.startsWith(QStringLiteral("plakalar.txt yazılamadı"))) << cevaplar.last().text.toStdString();
    EXPECT_EQ(PlakaListesi.value(0), QStringLiteral("*34 ABC 12"));
}

// The timed tariff change: from the start time up to and including the end
// time, to the second, the fee type is locked to the chosen tariff; an end
// before the start spans midnight.
TEST_F(AracGirisTest, TimedTariffChangeLocksTheFeeTypeWithinItsHours) {
    tarife(5, QStringLiteral("Gündüz"));
    tarife(7, QStringLiteral("Gece"));
    ASSERT_EQ(f->ComboUCRET->count(), 3);   // with the new database's "Standart"
    const int gece = f->UcretKodlari.indexOf(QStringLiteral("7"));
    ASSERT_GE(gece, 0);
    struct Durum {
        QTime bas, bit, saat;
        bool kilitli;
    };
    const Durum durumlar[] = {
        {QTime(8, 0), QTime(18, 0), QTime(7, 59, 59), false},
        {QTime(8, 0), QTime(18, 0), QTime(8, 0, 0), true},
        {QTime(8, 0), QTime(18, 0), QTime(18, 0, 0, 900), true},
        {QTime(8, 0), QTime(18, 0), QTime(18, 0, 1), false},
        {QTime(22, 0), QTime(6, 0), QTime(23, 0), true},
        {QTime(22, 0), QTime(6, 0), QTime(5, 59, 59), true},
        {QTime(22, 0), QTime(6, 0), QTime(12, 0), false},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.saat.toString().toStdString() + " in " + d.bas.toString().toStdString() + "-" +
                     d.bit.toString().toStdString());
        ayar(QStringLiteral("TARIFE_DEGISTIR"), 1);
        ayar(QStringLiteral("BASLAMA_SAATI"), d.bas);
        ayar(QStringLiteral("BITIS_SAATI"), d.bit);
        ayar(QStringLiteral("YENI_TARIFE"), 7.0);
        f->ComboUCRET->setEnabled(true);
        f->ComboUCRET->setCurrentIndex(0);
        saatiKur(QDateTime(QDate(2024, 5, 17), d.saat));
        f->ZamanliTarife();
        EXPECT_EQ(f->ComboUCRET->isEnabled(), !d.kilitli);
        EXPECT_EQ(f->ComboUCRET->currentIndex(), d.kilitli ? gece : 0);
    }

    // Without the change the operator chooses again.
    ayar(QStringLiteral("TARIFE_DEGISTIR"), 0);
    f->ZamanliTarife();
    EXPECT_TRUE(f->ComboUCRET->isEnabled());

    // Entries one after another within the hours all take the locked
    // tariff: clearing the panel does not undo the lock.
    ayar(QStringLiteral("TARIFE_DEGISTIR"), 1);
    ayar(QStringLiteral("BASLAMA_SAATI"), QTime(8, 0));
    ayar(QStringLiteral("BITIS_SAATI"), QTime(18, 0));
    saatiKur(an(2024, 5, 17, 12, 0));
    f->ZamanliTarife();
    plakaGir(QStringLiteral("34 AB 123"));
    GirisBeklemeSayaci = 0;
    plakaGir(QStringLiteral("34 AC 456"));
    for (const QString& plaka : {QStringLiteral("34 AB 123"), QStringLiteral("34 AC 456")}) {
        const auto h = hareketler(plaka);
        ASSERT_EQ(h.size(), 1u) << kutular().join('|').toStdString();
        EXPECT_EQ(h.at(0).at("UCR_TURU").toDouble(), 7.0);
    }
}

// Esc with a half-typed plate empties the whole entry panel for the next
// vehicle and keeps the program open.
TEST_F(AracGirisTest, EscapeWithAPlateTypedEmptiesTheEntryPanel) {
    tarife(5, QStringLiteral("Otomobil"));
    ASSERT_TRUE(f->UcretTuruSec(5));
    f->EditPlaka->setText(QStringLiteral("34 AB"));
    f->MemoACIKLA->setPlainText(QStringLiteral("Sağ ayna kırık"));
    f->EditTANIM1->setText(QStringLiteral("Mavi"));
    f->EditTANIM2->setText(QStringLiteral("Kamyonet"));

    f->KapatExecute();

    EXPECT_TRUE(f->EditPlaka->text().isEmpty());
    EXPECT_TRUE(f->MemoACIKLA->toPlainText().isEmpty());
    EXPECT_TRUE(f->EditTANIM1->text().isEmpty());
    EXPECT_TRUE(f->EditTANIM2->text().isEmpty());
    EXPECT_EQ(f->ComboUCRET->currentIndex(), 0);
    EXPECT_EQ(cevaplar.count(), 0);
}

// The record rules' balloon goes to the main window: at the control, titled
// with the program's name; without a control it is a box. Once the window
// is gone the rules fall back to the plain information box.
TEST_F(AracGirisTest, RecordRulesBalloonIsTheMainWindowsTitledBalloon) {
    ASSERT_TRUE(dm->MesajBilgiVandrel);
    dm->MesajBilgiVandrel(QStringLiteral("Lütfen tutar giriniz !"), f->EditPlaka);
    dm->MesajBilgiVandrel(QStringLiteral("Kontrolsüz"), nullptr);
    ASSERT_EQ(cevaplar.count(), 2);
    EXPECT_EQ(cevaplar.records()[0].caption, QStringLiteral("Mordaven Vandrel - Bilgi"));
    EXPECT_EQ(cevaplar.records()[0].text, QStringLiteral("Lütfen tutar giriniz !"));
    EXPECT_TRUE(cevaplar.records()[0].balloon);
    EXPECT_EQ(cevaplar.records()[1].caption, QStringLiteral("Mordaven Vandrel - Bilgi"));
    EXPECT_FALSE(cevaplar.records()[1].balloon);

    f.reset();
    EXPECT_FALSE(dm->MesajBilgiVandrel);
}

namespace {

// The fee type picked with the mouse from the combo's own list stays
// picked when the focus comes back from the list, and the entry is stored
// and priced with it.
TEST_F(AracGirisTest, ATariffPickedWithTheMouseIsTheOneStored) {
    tarife(5, QStringLiteral("Otomobil"));
    tarife(7, QStringLiteral("Kamyon"));
    f->show();
    f->activateWindow();
    QApplication::setActiveWindow(f.get());
    f->ComboUCRET->setFocus();
    QApplication::processEvents();
    const int kamyon = f->ComboUCRET->findText(QStringLiteral("Kamyon"));
    ASSERT_GE(kamyon, 0);
    ASSERT_NE(f->ComboUCRET->currentIndex(), kamyon);
    f->ComboUCRET->showPopup();
    QAbstractItemView* liste = f->ComboUCRET->view();
    ASSERT_TRUE(testsupport::bekle([&] { return liste->isVisible(); }, 5000));
    const QRect r = liste->visualRect(liste->model()->index(kamyon, 0));
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_TRUE(testsupport::bekle([&] { return !liste->isVisible(); }, 5000));
    // On a desktop the focus comes back from the closed list to the combo.
    QFocusEvent geriDondu(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(f->ComboUCRET, &geriDondu);
    QApplication::processEvents();
    EXPECT_EQ(f->ComboUCRET->currentText(), QStringLiteral("Kamyon"));

    plakaGir(QStringLiteral("34 abc 77"));
    const auto h = hareketler(QStringLiteral("34 ABC 77"));
    ASSERT_EQ(h.size(), 1u) << kutular().join('|').toStdString();
    EXPECT_EQ(h.front().at("UCR_TURU").toDouble(), 7.0);
}

} // namespace
