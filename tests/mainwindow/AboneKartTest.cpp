// Subscriber checks, card entries and exits, the card datagrams (directly
// and from a card agent on loopback), the expiry warnings and the clicks on
// the notifications, on the main window over a real database.
#include "AracAkisFixture.h"

#include "components/MvFiltreDateEdit.h"
#include "components/MvNotify.h"
#include "components/NotifyU.h"
#include "data/EssExceptionClassU.h"
#include "lanes/KartSunucusuU.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp1254.h"
#include "tests/support/Bekle.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUdpSocket>
#include <iterator>
#include <random>

namespace {

// The card-reader agent: one datagram per card, plain code page 1254 text
// without a terminator, "CIHAZID=" + reader id + ";KARTID=" + card id; the
// TCP/IP path puts "KONTPARAM=" + control parameter + ";" in front when a
// control parameter is set.
class KartAjani {
public:
    explicit KartAjani(const QHostAddress& Kaynak = QHostAddress::LocalHost) {
        soket.bind(Kaynak, 0);
    }
    // Builds the agent's text and encodes it in code page 1254: reader "7", card "12345678" and no
    // control parameter give "CIHAZID=7;KARTID=12345678", while a control parameter "K1" gives
    // "KONTPARAM=K1;CIHAZID=7;KARTID=12345678".
    static QByteArray datagram(const QString& Okuyucu, const QString& Kart, const QString& KontParam = QString()) {
        QString t;
        if (!KontParam.isEmpty())
            t += QStringLiteral("KONTPARAM=") + KontParam + QStringLiteral(";");
        t += QStringLiteral("CIHAZID=") + Okuyucu + QStringLiteral(";KARTID=") + Kart;
        return text::toCp1254(t);
    }
    // Whatever address the socket was bound to, the datagram always goes to loopback; waiting up
    // to a second for the write lets the test poll for its effect right after this returns.
    void gonder(quint16 Port, const QByteArray& Veri) {
        soket.writeDatagram(Veri, QHostAddress::LocalHost, Port);
        soket.waitForBytesWritten(1000);
    }

private:
    QUdpSocket soket;
};

// True while nobody holds the UDP port on any address.
bool portBos(quint16 Port) {
    // An exclusive bind on every IPv4 address succeeds only when no other socket holds the port,
    // and the socket is released again when this returns.
    QUdpSocket s;
    return s.bind(QHostAddress::AnyIPv4, Port, QUdpSocket::DontShareAddress);
}

// The system picks an unused port for the bind to port 0; the socket is destroyed on return, so
// the number can be handed to the station settings while nothing holds it.
quint16 bosUdpPortu() {
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

// A copy of one notification window: its title, its text, the command it carries for a click, and
// its animation state, which one test compares with TNotifyForm::Kuculuyor.
struct Bildirim {
    QString baslik, metin, komut;
    int durum;
};

class AboneKartTest : public AracAkisFixture {
protected:
    // The barrier commands are replaced by recorders, so each test can count openings instead of
    // driving real devices, and the station gets reader id 7 for the entry and 8 for the exit,
    // which the datagrams below name.
    void SetUp() override {
        AracAkisFixture::SetUp();
        // Records the argument of each entry barrier command; every card entry in these tests
        // expects the value 1.
        f->Cihazlar.GirisBariyerKomutu = [this](int s) { girisBariyerleri.push_back(s); };
        f->Cihazlar.CikisBariyerKomutu = [this] { ++cikisBariyerleri; };
        istasyon(QStringLiteral("OZELOKUYUGIRISID"), QStringLiteral("7"));
        istasyon(QStringLiteral("OZELOKUYUCIKISID"), QStringLiteral("8"));
    }
    // Several tests below switch PesinCalisma on, so it is cleared here before the fixture's own
    // teardown runs.
    void TearDown() override {
        PesinCalisma = false;
        AracAkisFixture::TearDown();
    }

    // A subscriber, valid until the end of next month unless told.
    void abone(double kod, const QVariant& plaka, const QVariant& kart, const Alanlar& ek = {}) {
        // The entries in ek replace the defaults with the same name. With the fixed clock at 17
        // May, the default end of 30 June leaves 44 days, and UYAR 0 means no notification on
        // entry or exit.
        Alanlar a = {{"BLABONEKODU", kod},
                     {"ADI", QStringLiteral("Ayşe")},
                     {"SOYADI", QStringLiteral("Yılmaz")},
                     {"ISYERIADI", QStringLiteral("Çınar Ltd")},
                     {"PLAKA", plaka},
                     {"KARTNO", kart},
                     {"AKTIF", QStringLiteral("1")},
                     {"PARKGIRISI", 3},
                     {"UYAR", 0},
                     {"ACIKLAMA", QStringLiteral("Not")},
                     {"ABONELIKBITIS", QDate(2024, 6, 30)}};
        satirEkle(QStringLiteral("ABONE"), birlestir(a, ek));
    }
    // A further vehicle hangs on a subscriber through BLABONEKODU and has its own plate, card and
    // driver, which the subscriber check resolves back to that subscriber.
    void arac(double kod, double aboneKodu, const QString& plaka, const QVariant& kart, const QVariant& sofor) {
        satirEkle(QStringLiteral("ARAC"), {{"BLARACKODU", kod},
                                           {"BLABONEKODU", aboneKodu},
                                           {"PLAKA", plaka},
                                           {"KARTNO", kart},
                                           {"SOFOR", sofor}});
    }

    // Reads the windows MvNotify1 currently shows, in its own order; the tests treat the last one
    // as the newest notification.
    QList<Bildirim> bildirimler() const {
        QList<Bildirim> l;
        for (TNotifyForm* p : f->MvNotify1->Pencereler())
            l.append({p->LabelBaslik->text(), p->LabelNotify->text(), p->ClickID, p->Durum});
        return l;
    }
    QStringList bildirimMetinleri() const {
        QStringList l;
        for (const Bildirim& b : bildirimler())
            l << b.metin;
        return l;
    }

    // Every test starts with the system clock pinned to Friday 17 May 2024 at 10:00; saatiKur
    // moves it within a test.
    sys::ScopedFakeClock bilgisayarSaati{QDateTime(QDate(2024, 5, 17), QTime(10, 0))};
    std::vector<int> girisBariyerleri;
    int cikisBariyerleri = 0;
};

// ---------------------------------------------------------------------------
// The subscriber check

TEST_F(AboneKartTest, SubscriberCheckByPlateVehicleAndCard) {
    // Rows for the cases of the table below: subscriber 1 ends today, 2 is inactive, 3 has its own
    // name, 4 may not enter at weekends (PARKGIRISI 2), and 9 owns the further vehicle added next.
    abone(1, QStringLiteral("34 AAA 01"), QStringLiteral("KART0001"), {{"ABONELIKBITIS", QDate(2024, 5, 17)}});
    abone(2, QStringLiteral("34 AAA 02"), QStringLiteral("KART0002"), {{"AKTIF", QStringLiteral("0")}});
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("KART0003"), {{"ADI", QStringLiteral("Can")}, {"SOYADI", QStringLiteral("Er")}});
    abone(4, QStringLiteral("34 AAA 04"), QVariant(), {{"PARKGIRISI", 2}});
    abone(9, QStringLiteral("34 AAA 09"), QVariant());
    arac(1, 9, QStringLiteral("34 VVV 05"), QStringLiteral("ARAC0005"), QStringLiteral("Mehmet Ali Kaya"));

    // beklenen is the return value of AboneKontrol. The table expects -1 when no subscriber is
    // found, 0 when the subscription has ended, 1 when it is inactive, 2 when the car may pass,
    // and 3 when it is a weekend refusal.
    struct Durum {
        const char* ad;
        const char* anahtar;
        bool kartla;
        QDate bugun;   // Friday 17 May 2024 unless a Sunday is needed
        int beklenen;
        double kod;
        const char* adi;
        const char* soyadi;
    };
    const QDate cuma(2024, 5, 17), pazar(2024, 5, 19);
    // The same subscriber 4 gives 3 on Sunday 19 May but 2 on Friday 17 May, so only the day
    // differs between those two rows.
    const Durum durumlar[] = {
        {"no subscriber", "06 XY 1", false, cuma, -1, -1, "", ""},
        {"ended today", "34 AAA 01", false, cuma, 0, 1, "", ""},
        {"not active", "34 AAA 02", false, cuma, 1, 2, "", ""},
        {"valid", "34 AAA 03", false, cuma, 2, 3, "Can", "Er"},
        {"valid, typed in lower case", "34 aaa 03", false, cuma, 2, 3, "Can", "Er"},
        {"no weekends, on a Sunday", "34 AAA 04", false, pazar, 3, 4, "Ayşe", "Yılmaz"},
        {"no weekends, on a Friday", "34 AAA 04", false, cuma, 2, 4, "Ayşe", "Yılmaz"},
        {"further vehicle: the driver's name", "34 VVV 05", false, cuma, 2, 9, "Mehmet Ali", "Kaya"},
        {"the subscriber's own plate: its own name", "34 AAA 09", false, cuma, 2, 9, "Ayşe", "Yılmaz"},
        {"own card", "KART0003", true, cuma, 2, 3, "Can", "Er"},
        {"own card in lower case", "kart0003", true, cuma, 2, 3, "Can", "Er"},
        {"vehicle's card", "ARAC0005", true, cuma, 2, 9, "Mehmet Ali", "Kaya"},
        {"a card is not a plate", "KART0003", false, cuma, -1, -1, "", ""},
        {"a plate is not a card", "34 AAA 03", true, cuma, -1, -1, "", ""},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // Noon of the case's day, so the weekday rule sees a Sunday where one is wanted.
        saatiKur(QDateTime(d.bugun, QTime(12, 0)));
        // The names are cleared before each case, so a case that finds no subscriber must leave
        // them empty rather than inherit the previous case's.
        AboneAdi.clear();
        AboneSoyadi.clear();
        // Seeded with an impossible value, so a found subscriber whose remaining days were never
        // written would show.
        double kalan = -99;
        EXPECT_EQ(f->AboneKontrol(QString::fromUtf8(d.anahtar), kalan, d.kartla), d.beklenen);
        // A key that matches no subscriber is expected to leave AboneKodu at -1.
        EXPECT_EQ(f->AboneBilgi.AboneKodu, d.kod);
        if (d.beklenen >= 0) {
            // AboneBilgi.Plaka is expected to hold the key exactly as it was passed, even a card
            // number or a plate typed in lower case.
            EXPECT_EQ(f->AboneBilgi.Plaka, QString::fromUtf8(d.anahtar));
            // kalan counts the days from today to the end date: 17 May to 30 June is 44, Sunday 19
            // May gives 42, and subscriber 1, which ends today, gives 0.
            EXPECT_EQ(kalan, d.bugun.daysTo(d.kod == 1 ? QDate(2024, 5, 17) : QDate(2024, 6, 30)));
        }
        EXPECT_EQ(AboneAdi, QString::fromUtf8(d.adi));
        EXPECT_EQ(AboneSoyadi, QString::fromUtf8(d.soyadi));
    }
}

// Unlike AboneKontrol, which accepted "kart0003" for "KART0003", this look-up compares the card
// exactly as stored, and it returns the plate of the vehicle the card belongs to.
TEST_F(AboneKartTest, CardLookUpGivesThePlateOfTheCardsVehicle) {
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("KART0003"));
    arac(1, 3, QStringLiteral("34 VVV 05"), QStringLiteral("ARAC0005"), QVariant());
    abone(4, QStringLiteral("34 AAA 04"), QStringLiteral("KART0004"), {{"AKTIF", QStringLiteral("0")}});
    abone(5, QStringLiteral("34 AAA 05"), QStringLiteral("abcd1234"));
    struct Durum {
        const char* kart;
        bool bulunur;
        const char* plaka;
    };
    const Durum durumlar[] = {
        {"KART0003", true, "34 AAA 03"},
        {"ARAC0005", true, "34 VVV 05"},
        {"KART0004", false, ""},   // not active
        {"ABCD1234", false, ""},   // the stored card differs in case
        {"abcd1234", true, "34 AAA 05"},
        {"", false, ""},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.kart);
        // Seeded with a value so that a miss can be seen to overwrite it with an empty string
        // instead of leaving it alone.
        QString plaka = QStringLiteral("eski");
        EXPECT_EQ(f->AboneKartBul(QString::fromUtf8(d.kart), plaka), d.bulunur);
        EXPECT_EQ(plaka, QString::fromUtf8(d.plaka));
    }
}

// ---------------------------------------------------------------------------
// Entry and exit by card

TEST_F(AboneKartTest, CardEntryRecordsTheSubscribersMovementAndOpensTheEntry) {
    // UYAR 1 asks for a notification on entry.
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("KART0003"), {{"UYAR", 1}});
    f->AboneKartIslem(QStringLiteral("KART0003"), true);
    const auto h = hareketler(QStringLiteral("34 AAA 03"));
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].at("ABONE").toString(), "1");
    EXPECT_EQ(h[0].at("ARACDURUM").toString(), "I");
    EXPECT_EQ(h[0].at("GIRISTARIHI").toDate(), QDate(2024, 5, 17));
    // The movement records the logged-in database user as the one who let the car in.
    EXPECT_EQ(h[0].at("GIREN").toString(), "SYSDBA");
    EXPECT_EQ(girisBariyerleri, std::vector<int>{1});
    const auto b = bildirimler();
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].baslik, "Abone Giriş Yaptı!");
    // The notice text is "Plaka No : " and the plate, then the name, then ACIKLAMA, joined by CR
    // LF.
    EXPECT_EQ(b[0].metin, "Plaka No : 34 AAA 03\r\nAyşe Yılmaz\r\nNot");
    // The click command carries the subscriber code; a later test clicks such a command to open
    // that subscriber's card.
    EXPECT_EQ(b[0].komut, "KOMUT=ABONEBILGISI=3");

    // The same card again: the vehicle is inside.
    f->AboneKartIslem(QStringLiteral("KART0003"), true);
    EXPECT_EQ(hareketler(QStringLiteral("34 AAA 03")).size(), 1u);
    EXPECT_EQ(girisBariyerleri.size(), 1u);
    EXPECT_EQ(bildirimMetinleri().last(), "34 AAA 03 Abone girişi onaylanmadı. Araç içeride görünüyor");
    EXPECT_EQ(bildirimler().last().baslik, "MORDAVEN Vandrel");
    EXPECT_TRUE(bildirimler().last().komut.isEmpty());
}

TEST_F(AboneKartTest, RefusedCardsWriteNothingAndOpenNothing) {
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("KART0003"));
    // Subscriber 6 has UYAR 3 and yet, having no plate, is never announced as entering; the check
    // for this comes at the end of the test.
    abone(6, QVariant(), QStringLiteral("KART0006"), {{"UYAR", 3}});           // no plate
    abone(7, QStringLiteral(""), QStringLiteral("KART0007"));                   // empty plate
    abone(8, QStringLiteral("34 AAA 08"), QStringLiteral(""));                  // an empty card number
    struct Durum {
        const char* kart;
        bool giris;
        const char* bildirim;
    };
    // Unknown cards share one notice: it names the last one and counts
    // them while it is up.
    const Durum durumlar[] = {
        {"99999999", true, "99999999  Abone kartı kayıtlı değil."},
        {"99999999", false, "99999999  Abone kartı kayıtlı değil.\r\n(2 kart)"},
        {"KART0006", true, "KART0006 Abone kartına bağlı plaka yok."},
        {"KART0007", true, "KART0007 Abone kartına bağlı plaka yok."},
        {"KART0007", false, "KART0007 Abone kartına bağlı plaka yok."},
        {"KART0003", false, "34 AAA 03 Abone çıkışı onaylanmadı. Araç girişi bulunmamadı."},
        {"", true, "  Abone kartı kayıtlı değil.\r\n(3 kart)"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(std::string(d.kart) + (d.giris ? " entry" : " exit"));
        f->AboneKartIslem(QString::fromUtf8(d.kart), d.giris);
        // Each refusal is checked at once, so one that wrote a movement or opened a barrier is
        // caught at the row that caused it.
        EXPECT_EQ(hareketSayisi(), 0);
        EXPECT_TRUE(girisBariyerleri.empty());
        EXPECT_EQ(cikisBariyerleri, 0);
        ASSERT_FALSE(bildirimler().isEmpty());
        EXPECT_TRUE(bildirimMetinleri().contains(QString::fromUtf8(d.bildirim))) << bildirimMetinleri().join(" | ").toStdString();
    }
    // Three unknown readings shared a single notice. The five notices in all are: the shared one,
    // KART0006, KART0007 on entry, KART0007 again on exit with the same text, and the exit of
    // KART0003 with no entry.
    EXPECT_EQ(bildirimMetinleri().filter(QStringLiteral("Abone kartı kayıtlı değil.")).size(), 1);
    EXPECT_EQ(bildirimMetinleri().size(), 5);
    // Once it has gone, the next unknown card has a notice of its own again.
    f->MvNotify1->ClearNotify();
    ASSERT_TRUE(testsupport::bekle([&] { return bildirimler().isEmpty(); }, 10000));
    f->AboneKartIslem(QStringLiteral("88888888"), true);
    EXPECT_EQ(bildirimMetinleri(), QStringList{QStringLiteral("88888888  Abone kartı kayıtlı değil.")});
    // The subscriber without a plate was never announced as entering.
    for (const Bildirim& b : bildirimler())
        EXPECT_NE(b.baslik, "Abone Giriş Yaptı!");
}

TEST_F(AboneKartTest, CardExitLeavesThroughThePlateFlow) {
    // UYAR 2 asks for a notification on exit only.
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("KART0003"), {{"UYAR", 2}});
    f->AboneKartIslem(QStringLiteral("KART0003"), true);
    ASSERT_EQ(hareketler(QStringLiteral("34 AAA 03")).size(), 1u);
    EXPECT_TRUE(bildirimler().isEmpty());   // warned at exits only
    // The exit half an hour past six shows that the exit time comes from the clock at the moment
    // of reading.
    saatiKur(an(2024, 5, 17, 18, 30));
    f->AboneKartIslem(QStringLiteral("KART0003"), false);
    const auto h = hareketler(QStringLiteral("34 AAA 03"));
    // The exit closes the entry's row rather than adding a second one.
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].at("ARACDURUM").toString(), "O");
    EXPECT_EQ(h[0].at("CIKISSAATI").toTime(), QTime(18, 30));
    EXPECT_EQ(cikisBariyerleri, 1);
    ASSERT_EQ(bildirimler().size(), 1);
    EXPECT_EQ(bildirimler()[0].baslik, "Abone Çıkış Yaptı!");
    EXPECT_EQ(bildirimler()[0].metin, "Plaka No : 34 AAA 03\r\nAyşe Yılmaz\r\nNot");
}

// A card entry judges the subscription as the exit will: a car let in on a
// subscription that has ended could not leave on its card (the exit opens
// "Bu abonenin abonelik süresi dolmuş."). It is turned back at the entry
// with a notification, no box; one that still runs goes in and out.
TEST_F(AboneKartTest, ACardEntryJudgesTheSubscriptionAsTheExitDoes) {
    // Counts every call to the warning box hook, so a refused card entry can be shown never to
    // open one.
    int uyariKutusu = 0;
    f->Formlar.AboneUyariGoster = [&] { ++uyariKutusu; };
    struct Durum {
        const char* ad;
        QDate bitis;
        bool girer;
    };
    const Durum durumlar[] = {
        {"ended yesterday", QDate(2024, 5, 16), false},
        {"ends today", QDate(2024, 5, 17), false},
        {"no end date", QDate(), false},
        {"ends tomorrow", QDate(2024, 5, 18), true},
    };
    // Each case gets a fresh subscriber code, 11 to 14, with its own plate and card, e.g. "34 BT
    // 11" and "KBT11", so no case sees another's movement.
    double kod = 10;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        ++kod;
        const QString plaka = QStringLiteral("34 BT %1").arg(int(kod));
        const QString kart = QStringLiteral("KBT%1").arg(int(kod));
        // A case with no end date stores a null instead of a date.
        abone(kod, plaka, kart, {{"ABONELIKBITIS", d.bitis.isValid() ? QVariant(d.bitis) : QVariant()}});
        // The counts before the reading let each case check for a box, a movement or a barrier
        // opening of its own.
        const int kutuOnce = cevaplar.count();
        const std::size_t bariyerOnce = girisBariyerleri.size();
        const int cikisOnce = cikisBariyerleri;
        // The clock is set back to the morning each time, because an entering case moves it to the
        // evening for its exit.
        saatiKur(an(2024, 5, 17, 10, 0));
        f->AboneKartIslem(kart, true);
        EXPECT_EQ(cevaplar.count(), kutuOnce);
        if (!d.girer) {
            EXPECT_TRUE(hareketler(plaka).empty());
            EXPECT_EQ(girisBariyerleri.size(), bariyerOnce);
            // A subscription that ends today is refused on entry just as one that ended yesterday;
            // only the one ending tomorrow enters.
            EXPECT_EQ(bildirimMetinleri().last(),
                      plaka + " Abone girişi onaylanmadı. Bu abonenin abonelik süresi dolmuş.");
            continue;
        }
        ASSERT_EQ(hareketler(plaka).size(), 1u);
        EXPECT_EQ(girisBariyerleri.size(), bariyerOnce + 1);
        // Not trapped: the card lets it out again the same day.
        saatiKur(an(2024, 5, 17, 18, 0));
        f->AboneKartIslem(kart, false);
        EXPECT_EQ(hareketler(plaka).at(0).at("ARACDURUM").toString(), "O");
        EXPECT_EQ(cikisBariyerleri, cikisOnce + 1);
        EXPECT_EQ(cevaplar.count(), kutuOnce);
    }
    EXPECT_EQ(uyariKutusu, 0);
}

// The plate of a card is the subscriber's stored plate, however it is
// written (here as the camera reads it, without blanks): with the plate
// check on, a card exit asks nothing about its format, as a card entry
// does not, and a burst of card exits goes through without a click.
TEST_F(AboneKartTest, ACardExitNeverAsksAboutThePlatesFormat) {
    // With the plate check on, typed plates that break the standard format raise a question box.
    ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("1"));
    // Plates are stored without blanks, e.g. "34SB0201" for subscriber 21 with card "KSB1".
    for (int i = 1; i <= 3; ++i)
        abone(20 + i, QStringLiteral("34SB020%1").arg(i), QStringLiteral("KSB%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        f->AboneKartIslem(QStringLiteral("KSB%1").arg(i), true);
    ASSERT_EQ(girisBariyerleri.size(), 3u);
    // All three exits run at noon, one after another, with no answer queued for a box.
    saatiKur(an(2024, 5, 17, 12, 0));
    for (int i = 1; i <= 3; ++i)
        f->AboneKartIslem(QStringLiteral("KSB%1").arg(i), false);
    // None of the recorded boxes may be the plate format question.
    for (const auto& r : cevaplar.records())
        EXPECT_FALSE(r.text.startsWith(QStringLiteral("Bu plaka standart"))) << r.text.toStdString();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(hareketler(QStringLiteral("34SB020%1").arg(i)).at(0).at("ARACDURUM").toString(), "O") << i;
    EXPECT_EQ(cikisBariyerleri, 3);
    // The same plate typed into the plate box is still asked about.
    cevaplar.enqueue(ui::Messages::Answer::No);
    plakaGir(QStringLiteral("34SB0299"));
    EXPECT_TRUE(cevaplar.last().text.startsWith(QStringLiteral("Bu plaka standart")));
}

// A card reading that cannot be carried out (here the site's own trigger
// refuses the row) is logged and told in a notification, never in a box
// that would stand open with nobody at the keyboard; the next card goes in.
TEST_F(AboneKartTest, ACardReadingThatFailsIsToldWithoutABoxAndTheNextCardGoesIn) {
    // The exception and the trigger make the database refuse any movement row for plate '34 RED
    // 3', so that card's entry fails inside the insert.
    calistir(QStringLiteral("CREATE EXCEPTION E_KART_RED 'Bu kart alınmaz'"));
    calistir(QStringLiteral("CREATE TRIGGER T_KART_RED FOR HAREKET BEFORE INSERT AS BEGIN "
                            "IF (NEW.PLAKA = '34 RED 3') THEN EXCEPTION E_KART_RED; END"));
    abone(3, QStringLiteral("34 RED 3"), QStringLiteral("KRED3"));
    abone(4, QStringLiteral("34 AAA 04"), QStringLiteral("KART0004"));
    const int kutuOnce = cevaplar.count();
    // As the card server's datagram is dispatched.
    ui::runGuarded([&] { f->AboneKartIslem(QStringLiteral("KRED3"), true); });
    ui::runGuarded([&] { f->AboneKartIslem(QStringLiteral("KART0004"), true); });
    EXPECT_EQ(cevaplar.count(), kutuOnce) << kutular().join(" / ").toStdString();
    EXPECT_TRUE(hareketler(QStringLiteral("34 RED 3")).empty());
    EXPECT_EQ(hareketler(QStringLiteral("34 AAA 04")).size(), 1u);
    // Only the second card opened the entry barrier.
    EXPECT_EQ(girisBariyerleri, std::vector<int>{1});
    const QStringList b = bildirimMetinleri();
    // Exactly one notice starts with the card id and the failure text and also names the database
    // exception.
    EXPECT_EQ(std::count_if(b.begin(), b.end(),
                            [](const QString& m) {
                                return m.startsWith(QStringLiteral("KRED3 Kart okuması işlenemedi. ")) &&
                                       m.contains(QStringLiteral("E_KART_RED"));
                            }),
              1)
        << b.join(" / ").toStdString();
}

TEST_F(AboneKartTest, NotificationsNameTheSubscriberOfThisReadingOnly) {
    // UYAR 3 is announced on entry here; subscriber 4, with UYAR 0, is not.
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("KART0003"), {{"UYAR", 3}, {"ADI", QStringLiteral("Can")}});
    abone(4, QStringLiteral("34 AAA 04"), QStringLiteral("KART0004"), {{"UYAR", 0}});
    f->AboneKartIslem(QStringLiteral("KART0003"), true);
    ASSERT_EQ(bildirimler().size(), 1);
    // A subscriber who is not to be announced, an unregistered card and a
    // plate that is no subscriber's: none of them repeats the first one.
    f->AboneKartIslem(QStringLiteral("KART0004"), true);
    f->AboneKartIslem(QStringLiteral("55667788"), true);
    plakaGir(QStringLiteral("06 XY 100"));
    // Three movements: the two cards and the typed plate; the unregistered card wrote none.
    EXPECT_EQ(hareketSayisi(), 3);
    const auto b = bildirimler();
    // The first card's notice and the unknown card's notice are the only two; neither the silent
    // subscriber nor the plain plate added one.
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[1].metin, "55667788  Abone kartı kayıtlı değil.");
    // The subscriber data of the last reading, a plate belonging to nobody, was reset to no
    // subscriber.
    EXPECT_LT(f->AboneBilgi.AboneKodu, 0);
    // The hook the engine calls has nothing to announce now.
    f->Formlar.AboneHareketBildirimi(true);
    EXPECT_EQ(bildirimler().size(), 2);
}

TEST_F(AboneKartTest, PrepaidDirectExitLetsOnlyRunningSubscriptionsThrough) {
    PesinCalisma = true;
    ayar(QStringLiteral("DIREKTCIKIS"), 1);
    // Subscriber 3 ends today and 4 ended yesterday; with prepaid working and direct exit on, only
    // 3 is taken.
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("KART0003"), {{"ABONELIKBITIS", QDate(2024, 5, 17)}});
    abone(4, QStringLiteral("34 AAA 04"), QStringLiteral("KART0004"), {{"ABONELIKBITIS", QDate(2024, 5, 16)}});
    f->AboneKartIslem(QStringLiteral("KART0004"), true);
    EXPECT_EQ(hareketSayisi(), 0);
    EXPECT_TRUE(girisBariyerleri.empty());
    // A lapsed card on this path gets the same notice as an unknown card.
    EXPECT_EQ(bildirimMetinleri(), QStringList{QStringLiteral("KART0004  Abone kartı kayıtlı değil.")});

    // Ending today is still running: the stay is recorded as over at once.
    f->AboneKartIslem(QStringLiteral("KART0003"), true);
    const auto h = hareketler(QStringLiteral("34 AAA 03"));
    ASSERT_EQ(h.size(), 1u);
    // The entry is recorded as already over: status "O", KASA "0", ODEMETURU -1, and today as the
    // exit date.
    EXPECT_EQ(h[0].at("ARACDURUM").toString(), "O");
    EXPECT_EQ(h[0].at("KASA").toString(), "0");
    EXPECT_EQ(h[0].at("ODEMETURU").toInt(), -1);
    EXPECT_EQ(h[0].at("CIKISTARIHI").toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(girisBariyerleri, std::vector<int>{1});
}

// ---------------------------------------------------------------------------
// Card datagrams

TEST_F(AboneKartTest, OnlyDatagramsOfExactlyTheTwoPairsAreActedOn) {
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("12345678"));
    struct Durum {
        const char* ad;
        QByteArray veri;
        bool giris;
    };
    // A card id of 200 digits, longer than any stored card number.
    const QByteArray uzun = "CIHAZID=7;KARTID=" + QByteArray(200, '9');
    // Only the first three rows are acted on: the reader id and card id pairs in either order and
    // with names in any case. A control parameter, an extra pair, a blank or empty value, a
    // missing or repeated name, and an unknown reader are each refused.
    const Durum durumlar[] = {
        {"entry reader", "CIHAZID=7;KARTID=12345678", true},
        {"names in any case", "cihazid=7;KartId=12345678", true},
        {"pairs in the other order", "KARTID=12345678;CIHAZID=7", true},
        {"control parameter in front", "KONTPARAM=abc;CIHAZID=7;KARTID=12345678", false},
        {"one pair more", "CIHAZID=7;KARTID=12345678;EK=1", false},
        {"other order plus one more", "EK=1;KARTID=12345678;CIHAZID=7", false},
        {"unknown reader", "CIHAZID=9;KARTID=12345678", false},
        {"reader id with blanks", "CIHAZID= 7;KARTID=12345678", false},
        {"empty reader id", "CIHAZID=;KARTID=12345678", false},
        {"empty card", "CIHAZID=7;KARTID=", false},
        {"one pair", "CIHAZID=7", false},
        {"same name twice", "CIHAZID=7;CIHAZID=7", false},
        {"no names", "7;12345678", false},
        {"empty", "", false},
        {"garbage", QByteArray("\xff\x00\x01=;;==\r\n\x80", 11), false},
        {"card longer than any card number", uzun, false},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // Movements are wiped before each case, so the one subscriber can enter again and each
        // case counts only its own movement.
        calistir(QStringLiteral("DELETE FROM HAREKET"));
        girisBariyerleri.clear();
        // The datagram handler is called directly, as if from a loopback sender, without any
        // socket.
        f->UDPServerOzelOkuyucuUDPRead(d.veri, QHostAddress::LocalHost);
        EXPECT_EQ(hareketSayisi(), d.giris ? 1 : 0);
        EXPECT_EQ(girisBariyerleri.size(), d.giris ? 1u : 0u);
    }
    // Only the over-long card was taken as a card (and not found); every
    // other refused datagram was dropped without a word.
    EXPECT_EQ(bildirimMetinleri(), QStringList{QString::fromLatin1(QByteArray(200, '9')) +
                                               QStringLiteral("  Abone kartı kayıtlı değil.")});
}

TEST_F(AboneKartTest, FuzzedDatagramsWriteNothingOpenNothingAndAskNothing) {
    // A subscriber inside, so that exits have something to find too.
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("12345678"));
    // The subscriber enters first, so fuzzed exits have an open movement they could close and
    // fuzzed entries find the car inside.
    f->UDPServerOzelOkuyucuUDPRead("CIHAZID=7;KARTID=12345678", QHostAddress::LocalHost);
    ASSERT_EQ(hareketSayisi(), 1);
    girisBariyerleri.clear();
    const QByteArray parcalar[] = {"CIHAZID", "KARTID", "KONTPARAM", "=", ";", "7", "8", "\r\n", "\n", "\r",
                                   "12345678", "'", "%", QByteArray(1, '\0'), " ", "cihazid", "\xd0"};
    // A fixed seed makes every run send the same 400 datagrams.
    std::mt19937 rastgele(20240517);
    for (int i = 0; i < 400; ++i) {
        QByteArray veri;
        // Even rounds send up to 299 random bytes; odd rounds join up to 11 pieces of the
        // datagram's own syntax, drawn from the table above.
        if (i % 2 == 0) {
            // Bytes of any value.
            const int n = static_cast<int>(rastgele() % 300);
            for (int k = 0; k < n; ++k)
                veri.append(static_cast<char>(rastgele() % 256));
        } else {
            // Pieces of the datagram's own syntax in any order.
            const int n = static_cast<int>(rastgele() % 12);
            for (int k = 0; k < n; ++k)
                veri.append(parcalar[rastgele() % std::size(parcalar)]);
        }
        // The one datagram that lets the card out is not a fuzz result.
        if (veri == "CIHAZID=8;KARTID=12345678" || veri == "KARTID=12345678;CIHAZID=8")
            continue;
        f->UDPServerOzelOkuyucuUDPRead(veri, QHostAddress::LocalHost);
    }
    // The single movement is still there and still open, no barrier moved, and no box was asked.
    EXPECT_EQ(hareketSayisi(), 1);
    EXPECT_EQ(deger(QStringLiteral("SELECT ARACDURUM FROM HAREKET")).toString(), "I");
    EXPECT_TRUE(girisBariyerleri.empty());
    EXPECT_EQ(cikisBariyerleri, 0);
    EXPECT_TRUE(cevaplar.records().empty());
}

TEST_F(AboneKartTest, ExitReaderAndUnconfiguredReaders) {
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("12345678"));
    f->UDPServerOzelOkuyucuUDPRead("CIHAZID=7;KARTID=12345678", QHostAddress::LocalHost);
    ASSERT_EQ(hareketSayisi(), 1);
    // The exit reader's id, 8, closes the movement that the entry reader opened.
    f->UDPServerOzelOkuyucuUDPRead("CIHAZID=8;KARTID=12345678", QHostAddress::LocalHost);
    EXPECT_EQ(deger(QStringLiteral("SELECT ARACDURUM FROM HAREKET")).toString(), "O");
    EXPECT_EQ(cikisBariyerleri, 1);
    // A station without reader ids takes no datagram at all.
    istasyon(QStringLiteral("OZELOKUYUGIRISID"), QString());
    istasyon(QStringLiteral("OZELOKUYUCIKISID"), QString());
    f->UDPServerOzelOkuyucuUDPRead("CIHAZID=;KARTID=12345678", QHostAddress::LocalHost);
    f->UDPServerOzelOkuyucuUDPRead("CIHAZID=7;KARTID=12345678", QHostAddress::LocalHost);
    EXPECT_EQ(hareketSayisi(), 1);
    // The exit raised no notice, since UYAR is 0, and the readings after the ids were cleared
    // raised none either.
    EXPECT_TRUE(bildirimler().isEmpty());
}

TEST_F(AboneKartTest, WhileLoggedOutCardsAndWarningPassesTouchNothing) {
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("12345678"), {{"ABONELIKBITIS", QDate(2024, 5, 18)}});
    ayar(QStringLiteral("ABONEBITUYAR"), 1);
    ayar(QStringLiteral("ABONEBITGUNONCE"), 3);
    ayar(QStringLiteral("ABONEBITTEKRAR"), 5);
    // The warning timer is started as at login, with warnings on, three days ahead and a repeat
    // every five minutes.
    f->AboneUyariBaslat(true);
    // Closing the movement data set and dropping the database connection stand for the logged-out
    // state.
    dm->Hareket_Ds.close();
    dm->Vandrel_DB.disconnect();
    f->UDPServerOzelOkuyucuUDPRead("CIHAZID=7;KARTID=12345678", QHostAddress::LocalHost);
    // A warning pass while logged out shows nothing and leaves the timer stopped.
    f->AboneUYARITimer();
    EXPECT_FALSE(f->AboneUYARI->isActive());
    EXPECT_TRUE(cevaplar.records().empty());
    EXPECT_TRUE(bildirimler().isEmpty());
    // Reconnecting is needed only to count the movements, which must be none.
    dm->Vandrel_DB.connect();
    EXPECT_EQ(hareketSayisi(), 0);
    EXPECT_TRUE(girisBariyerleri.empty());
}

TEST_F(AboneKartTest, DatagramFillsTheCardNumberWhileTheSubscriberCardWaitsForIt) {
    abone(3, QStringLiteral("34 AAA 03"), QVariant());
    arac(1, 3, QStringLiteral("34 VVV 05"), QVariant(), QVariant());
    // A widget named like the subscriber card, with the two card number fields and the plate field
    // the datagram handler looks for by object name.
    QWidget kartFormu;
    kartFormu.setObjectName(QStringLiteral("K_AboneF"));
    auto* kartNo = new QLineEdit(&kartFormu);
    kartNo->setObjectName(QStringLiteral("DBEditAboneKartNo"));
    auto* aracKartNo = new QLineEdit(&kartFormu);
    aracKartNo->setObjectName(QStringLiteral("DBEditAboneKartNoArac"));
    auto* plaka = new QLineEdit(&kartFormu);
    plaka->setObjectName(QStringLiteral("DBEditPlaka"));
    kartFormu.show();
    TAcikKart k;
    k.Form = &kartFormu;
    // Registering the form as the open card "TK_AboneF" is what makes the handler look at which
    // field has focus.
    dm->KartAc(QStringLiteral("TK_AboneF"), k);
    // The card is closed when the test leaves, even after a failed assertion.
    auto kapat = qScopeGuard([this] { dm->KartKapat(QStringLiteral("TK_AboneF")); });
    dm->Abone_Ds.open();
    dm->Arac_Ds.open();

    // With the subscriber's card number field focused, the reading is written into KARTNO, and the
    // subscriber data set goes into edit mode instead of an entry taking place.
    kartNo->setFocus();
    f->UDPServerOzelOkuyucuUDPRead("CIHAZID=7;KARTID=12345678", QHostAddress::LocalHost);
    EXPECT_EQ(dm->Abone_Ds.state(), db::DataSetState::Edit);
    EXPECT_EQ(dm->Abone_Ds.fieldByName(QStringLiteral("KARTNO")).asString(), "12345678");

    // The vehicle's card number field sends the next reading into the vehicle data set instead.
    aracKartNo->setFocus();
    f->UDPServerOzelOkuyucuUDPRead("CIHAZID=7;KARTID=87654321", QHostAddress::LocalHost);
    EXPECT_EQ(dm->Arac_Ds.state(), db::DataSetState::Edit);
    EXPECT_EQ(dm->Arac_Ds.fieldByName(QStringLiteral("KARTNO")).asString(), "87654321");
    EXPECT_EQ(hareketSayisi(), 0);
    EXPECT_TRUE(girisBariyerleri.empty());
    // Posting and committing stores 87654321 as the card of vehicle "34 VVV 05", which the last
    // reading then finds.
    dm->Abone_Ds.post();
    dm->Arac_Ds.post();
    dm->Vandrel_Tr.commitRetaining();

    // Elsewhere on the card the reading is an entry again.
    plaka->setFocus();
    f->UDPServerOzelOkuyucuUDPRead("CIHAZID=7;KARTID=87654321", QHostAddress::LocalHost);
    EXPECT_EQ(hareketler(QStringLiteral("34 VVV 05")).size(), 1u);
}

TEST_F(AboneKartTest, CardAgentOnLoopbackLetsTheSubscriberIn) {
    PesinCalisma = true;
    ayar(QStringLiteral("DIREKTCIKIS"), 1);
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("12345678"));
    abone(4, QStringLiteral("34 AAA 04"), QStringLiteral("87654321"), {{"ABONELIKBITIS", QDate(2024, 5, 1)}});
    // A port that is free right now, handed to the station settings for the card server to listen
    // on.
    const quint16 port = bosUdpPortu();
    istasyon(QStringLiteral("OZELOKUYUCUKULLAN"), QStringLiteral("True"));
    istasyon(QStringLiteral("OZELOKUYUCUPORT"), QString::number(port));
    istasyon(QStringLiteral("OZELOKUYUCUDINLEMEADRESI"), QStringLiteral("127.0.0.1"));
    // The TCP/IP path names a reader by its address.
    istasyon(QStringLiteral("OZELOKUYUGIRISID"), QStringLiteral("10.0.0.5"));
    // Opening the listener applies the settings made above.
    ASSERT_TRUE(f->OzelOkuyucuAc());

    KartAjani ajan;
    ajan.gonder(port, KartAjani::datagram(QStringLiteral("10.0.0.5"), QStringLiteral("12345678")));
    // The reading arrives through the event loop, so the test waits until the movement has been
    // written.
    ASSERT_TRUE(testsupport::bekle([&] { return hareketSayisi() == 1; }));
    EXPECT_EQ(girisBariyerleri, std::vector<int>{1});

    // A lapsed subscription is refused with the card's message.
    ajan.gonder(port, KartAjani::datagram(QStringLiteral("10.0.0.5"), QStringLiteral("87654321")));
    ASSERT_TRUE(testsupport::bekle([&] { return !bildirimler().isEmpty(); }));
    EXPECT_EQ(bildirimMetinleri(), QStringList{QStringLiteral("87654321  Abone kartı kayıtlı değil.")});
    EXPECT_EQ(hareketSayisi(), 1);
    EXPECT_EQ(girisBariyerleri.size(), 1u);

    // With a control parameter the agent's datagram is not acted on; the
    // next plain one is.
    calistir(QStringLiteral("DELETE FROM HAREKET"));
    ajan.gonder(port, KartAjani::datagram(QStringLiteral("10.0.0.5"), QStringLiteral("12345678"), QStringLiteral("K1")));
    // The datagram with the control parameter is dropped silently; the next one's card is unknown
    // and joins the notice still up from 87654321, which makes "(2 kart)" and names the newer
    // card.
    ajan.gonder(port, KartAjani::datagram(QStringLiteral("10.0.0.5"), QStringLiteral("00000000")));
    // The refused card joins the notice of the one before it.
    const QStringList beklenen{QStringLiteral("00000000  Abone kartı kayıtlı değil.\r\n(2 kart)")};
    ASSERT_TRUE(testsupport::bekle([&] { return bildirimMetinleri() == beklenen; }))
        << bildirimMetinleri().join(" | ").toStdString();
    EXPECT_EQ(hareketSayisi(), 0);
}

TEST_F(AboneKartTest, CardServerTakesOnlyTheConfiguredReaderHosts) {
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("11111111"));
    abone(4, QStringLiteral("34 AAA 04"), QStringLiteral("22222222"));
    const quint16 port = bosUdpPortu();
    istasyon(QStringLiteral("OZELOKUYUCUKULLAN"), QStringLiteral("True"));
    istasyon(QStringLiteral("OZELOKUYUCUPORT"), QString::number(port));
    // Readers are accepted only from the listed addresses, separated by "; ".
    istasyon(QStringLiteral("OZELOKUYUCUIZINLIADRESLER"), QStringLiteral("127.0.0.2; 10.1.1.1"));
    ASSERT_TRUE(f->OzelOkuyucuAc());
    KartAjani yabanci(QHostAddress(QStringLiteral("127.0.0.1")));
    KartAjani okuyucu(QHostAddress(QStringLiteral("127.0.0.2")));
    yabanci.gonder(port, KartAjani::datagram(QStringLiteral("7"), QStringLiteral("11111111")));
    okuyucu.gonder(port, KartAjani::datagram(QStringLiteral("7"), QStringLiteral("22222222")));
    // After the first movement appears, a further 100 ms gives a wrongly accepted datagram from
    // the foreign host time to show up as a second movement.
    ASSERT_TRUE(testsupport::bekle([&] { return hareketSayisi() >= 1; }));
    QTest::qWait(100);
    EXPECT_EQ(hareketler(QStringLiteral("34 AAA 04")).size(), 1u);
    EXPECT_EQ(hareketler(QStringLiteral("34 AAA 03")).size(), 0u);
}

TEST_F(AboneKartTest, CardServerReopensAndABusyPortGivesItsMessage) {
    const quint16 port = bosUdpPortu();
    istasyon(QStringLiteral("OZELOKUYUCUKULLAN"), QStringLiteral("True"));
    istasyon(QStringLiteral("OZELOKUYUCUPORT"), QString::number(port));
    ASSERT_TRUE(f->OzelOkuyucuAc());
    // Opening again while open releases the first socket and binds the same port again, without a
    // box.
    ASSERT_TRUE(f->OzelOkuyucuAc());   // closes what it opened first
    EXPECT_EQ(f->UDPServerOzelOkuyucu->Port(), port);
    EXPECT_TRUE(cevaplar.records().empty());

    // Switched off: the port is given back.
    istasyon(QStringLiteral("OZELOKUYUCUKULLAN"), QStringLiteral("False"));
    ASSERT_TRUE(f->OzelOkuyucuAc());
    EXPECT_FALSE(f->UDPServerOzelOkuyucu->Acik());
    EXPECT_TRUE(portBos(port));

    // Another socket takes the port exclusively, so the next open fails with one box.
    QUdpSocket baskasi;
    ASSERT_TRUE(baskasi.bind(QHostAddress::AnyIPv4, port, QUdpSocket::DontShareAddress));
    istasyon(QStringLiteral("OZELOKUYUCUKULLAN"), QStringLiteral("True"));
    EXPECT_FALSE(f->OzelOkuyucuAc());
    EXPECT_EQ(kutular(), QStringList{QStringLiteral("Ozel okuyucu UDP portu açılamadı.")});
    EXPECT_FALSE(f->UDPServerOzelOkuyucu->Acik());

    // A port setting that is not a number also fails, with a second box.
    istasyon(QStringLiteral("OZELOKUYUCUPORT"), QStringLiteral("yok"));
    EXPECT_FALSE(f->OzelOkuyucuAc());
    EXPECT_EQ(kutular().size(), 2);
}

// ---------------------------------------------------------------------------
// Bursts of cards

class KartYiginiTest : public AboneKartTest {
protected:
    // Subscribers 1..n with the cards 10000001.. and the plates "34 KY 1"..
    void aboneler(int n) {
        calistir(QStringLiteral(
                     "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, KARTNO, AKTIF, PARKGIRISI, UYAR, "
                     "ABONELIKBITIS) WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL "
                     "SELECT I + 1 FROM N WHERE I < %1) SELECT I, 'Ayşe', 'Yılmaz', '34 KY ' || I, 10000000 + I, "
                     "'1', 3, 0, '2024-06-30' FROM N")
                     .arg(n));
    }
    // The settings of a loopback card server on a fresh port; the port is kept for yigin to send
    // to.
    void ac() {
        port = bosUdpPortu();
        istasyon(QStringLiteral("OZELOKUYUCUKULLAN"), QStringLiteral("True"));
        istasyon(QStringLiteral("OZELOKUYUCUPORT"), QString::number(port));
        istasyon(QStringLiteral("OZELOKUYUCUDINLEMEADRESI"), QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(f->OzelOkuyucuAc());
    }
    // The cards of subscribers 1..n, sent as fast as the socket takes them,
    // without the window's event loop running in between.
    void yigin(int n) {
        QUdpSocket ajan;
        ASSERT_TRUE(ajan.bind(QHostAddress::LocalHost, 0));
        for (int i = 1; i <= n; ++i)
            ASSERT_GT(ajan.writeDatagram("CIHAZID=7;KARTID=" + QByteArray::number(10000000 + i), QHostAddress::LocalHost,
                                         port),
                      0);
    }
    // Reads the error log named in the exception handler's options, decoded from code page 1254; a
    // log that cannot be opened reads as empty.
    QString hataGunlugu() const {
        QFile d(f->EssException->Secenekler().LogDosyasi);
        return d.open(QIODevice::ReadOnly) ? text::fromCp1254(d.readAll()) : QString();
    }
    quint16 port = 0;
};

TEST_F(KartYiginiTest, AThousandCardsAtOnceAreAllQueuedAndCarriedOutInTheirOrder) {
    constexpr int kSayi = 1000;
    aboneler(kSayi);
    ac();
    const TKartSunucusu& sunucu = *f->UDPServerOzelOkuyucu;
    yigin(kSayi);
    // Waits up to two minutes until every card has been either carried out or dropped; the message
    // shows the counters if it times out.
    ASSERT_TRUE(testsupport::bekle([&] { return sunucu.Islenen() + sunucu.Atilan() >= kSayi; }, 120000))
        << "queued " << sunucu.Kuyruga() << ", carried out " << sunucu.Islenen() << ", dropped "
        << sunucu.Atilan();
    // All 1000 were queued, none dropped, and each wrote one movement and opened the barrier once.
    EXPECT_EQ(sunucu.Kuyruga(), kSayi);
    EXPECT_EQ(sunucu.Islenen(), kSayi);
    EXPECT_EQ(sunucu.Atilan(), 0);
    EXPECT_EQ(hareketSayisi(), kSayi);
    EXPECT_EQ(girisBariyerleri.size(), size_t(kSayi));
    // In the order they were read: the movement keys follow the cards.
    EXPECT_EQ(deger(QStringLiteral("SELECT PLAKA FROM HAREKET ORDER BY BLHRKKODU ROWS 1")).toString(), "34 KY 1");
    EXPECT_EQ(deger(QStringLiteral("SELECT PLAKA FROM HAREKET ORDER BY BLHRKKODU DESC ROWS 1")).toString(),
              "34 KY 1000");
    // No full queue was reported in the error log.
    EXPECT_FALSE(hataGunlugu().contains(QStringLiteral("Kart okuyucu kuyruğu")));
}

TEST_F(KartYiginiTest, CardsBeyondAFullQueueAreDroppedCountedAndToldInTheErrorLog) {
    aboneler(300);
    // A queue limit of 50 readings, set before the server opens.
    f->UDPServerOzelOkuyucu->SinirAyarla(50);
    ac();
    const TKartSunucusu& sunucu = *f->UDPServerOzelOkuyucu;
    // The window is busy while 300 cards come: the reader thread alone
    // takes them.
    yigin(300);
    QElapsedTimer t;
    t.start();
    // Only sleeping, not running the event loop, keeps the window from taking anything while the
    // reader thread receives all 300.
    while (sunucu.Kuyruga() + sunucu.Atilan() < 300 && t.elapsed() < 30000)
        QThread::msleep(5);
    // The first 50 were queued and the other 250 dropped; nothing has been carried out yet.
    EXPECT_EQ(sunucu.Kuyruga(), 50);
    EXPECT_EQ(sunucu.Atilan(), 250);
    EXPECT_EQ(sunucu.Islenen(), 0);

    // Once the event loop runs, the 50 are carried out and the queue empties; the log line may
    // come later, so it is waited for too.
    ASSERT_TRUE(testsupport::bekle([&] { return sunucu.Islenen() == 50 && sunucu.Bekleyen() == 0; }, 60000));
    ASSERT_TRUE(testsupport::bekle([&] { return hataGunlugu().contains(QStringLiteral("kuyruğu")); }, 5000));
    EXPECT_EQ(hareketSayisi(), 50);
    // Cards 1 to 50 made it in and card 51 was among those dropped.
    EXPECT_EQ(hareketler(QStringLiteral("34 KY 50")).size(), 1u);
    EXPECT_EQ(hareketler(QStringLiteral("34 KY 51")).size(), 0u);
    const QString gunluk = hataGunlugu();
    // One log line reports all 250 drops and the limit of 50.
    EXPECT_EQ(gunluk.count(QStringLiteral("Kart okuyucu kuyruğu doldu")), 1) << gunluk.toStdString();
    EXPECT_TRUE(gunluk.contains(
        QStringLiteral("Kart okuyucu kuyruğu doldu: 250 kart okuması atıldı (kuyrukta en fazla 50 okuma bekleyebilir).")))
        << gunluk.toStdString();

    // With room again the next cards go through, and nothing more is told.
    QUdpSocket ajan;
    ASSERT_TRUE(ajan.bind(QHostAddress::LocalHost, 0));
    // Card 300 was dropped before; now, with room in the queue, it becomes the 51st reading
    // carried out and adds no further log line.
    ajan.writeDatagram("CIHAZID=7;KARTID=10000300", QHostAddress::LocalHost, port);
    ASSERT_TRUE(testsupport::bekle([&] { return sunucu.Islenen() == 51; }, 10000));
    EXPECT_EQ(hareketler(QStringLiteral("34 KY 300")).size(), 1u);
    EXPECT_EQ(hataGunlugu().count(QStringLiteral("Kart okuyucu kuyruğu doldu")), 1);
}

// A reader that floods the workstation with unknown cards costs the other
// reader nothing: with the queue overrun and the window judging the flood,
// every subscriber card of the other lane is carried out, each within a
// turn or two of the readers' alternation, and the refused cards share one
// notice that counts them.
TEST_F(KartYiginiTest, AFloodingReaderCostsTheOtherReaderNoCardAndFillsNoScreen) {
    constexpr int kAbone = 20, kSel = 3000;
    aboneler(kAbone);
    // A limit of 200, so that 3000 flood cards are sure to overrun the queue.
    f->UDPServerOzelOkuyucu->SinirAyarla(200);
    ac();
    const TKartSunucusu& sunucu = *f->UDPServerOzelOkuyucu;
    std::vector<qint64> bariyerdeIslenen;
    // Records how many readings had been carried out when each subscriber's barrier opened, for
    // checking the alternation afterwards.
    f->Cihazlar.GirisBariyerKomutu = [&](int s) {
        girisBariyerleri.push_back(s);
        bariyerdeIslenen.push_back(sunucu.Islenen());
    };
    QUdpSocket sel, abone;
    ASSERT_TRUE(sel.bind(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(abone.bind(QHostAddress::LocalHost, 0));
    // The exit reader (8) reads card after unknown card; the entry reader
    // (7) reads a subscriber's card among them now and then. The window's
    // event loop does not run meanwhile: all of them wait for it at once.
    int gonderilen = 0;
    // Every 150th flood card (3000 / 20) is followed by a subscriber card, so i = 0, 150, …, 2850
    // send cards 10000001 to 10000020 from the entry reader.
    for (int i = 0; i < kSel; ++i) {
        ASSERT_GT(sel.writeDatagram("CIHAZID=8;KARTID=" + QByteArray::number(50000000 + i), QHostAddress::LocalHost, port),
                  0);
        ++gonderilen;
        if (i % (kSel / kAbone) == 0) {
            ASSERT_GT(abone.writeDatagram("CIHAZID=7;KARTID=" + QByteArray::number(10000001 + i / (kSel / kAbone)),
                                          QHostAddress::LocalHost, port),
                      0);
            ++gonderilen;
            // The reader thread keeps up (the kernel's buffer of a busy
            // machine may be small).
            QElapsedTimer t;
            t.start();
            while (sunucu.Alinan() < gonderilen && t.elapsed() < 10000)
                QThread::msleep(1);
        }
    }
    {
        QElapsedTimer t;
        t.start();
        while (sunucu.Alinan() < gonderilen && t.elapsed() < 10000)
            QThread::msleep(1);
    }
    // All datagrams reached the server, and none has been carried out yet, because the event loop
    // has not run.
    ASSERT_EQ(sunucu.Alinan(), gonderilen);
    EXPECT_EQ(sunucu.Islenen(), 0);
    // Only once the event loop runs are readings carried out; every subscriber must get through
    // despite the flood.
    ASSERT_TRUE(testsupport::bekle([&] { return girisBariyerleri.size() >= size_t(kAbone); }, 120000))
        << girisBariyerleri.size() << " of " << kAbone << " subscriber cards carried out; dropped " << sunucu.Atilan();
    ASSERT_TRUE(testsupport::bekle([&] { return sunucu.Bekleyen() == 0; }, 120000));
    EXPECT_EQ(hareketSayisi(), kAbone);
    EXPECT_EQ(hareketler(QStringLiteral("34 KY 20")).size(), 1u);
    EXPECT_GT(sunucu.Atilan(), 0) << "the flood never overran the queue";
    // However much of the flood waited, the readers took turns: every
    // other card handed on was a subscriber's.
    ASSERT_EQ(bariyerdeIslenen.size(), size_t(kAbone));
    // The first subscriber is carried out within the first two readings, and each later one within
    // two readings of the one before it, so the two readers take turns however many flood cards
    // wait.
    EXPECT_LE(bariyerdeIslenen[0], 2);
    for (size_t i = 1; i < bariyerdeIslenen.size(); ++i)
        EXPECT_LE(bariyerdeIslenen[i] - bariyerdeIslenen[i - 1], 2) << i;
    const QStringList kayitsiz = bildirimMetinleri().filter(QStringLiteral("Abone kartı kayıtlı değil."));
    ASSERT_EQ(kayitsiz.size(), 1) << bildirimMetinleri().join(" | ").toStdString();
    // Every carried-out reading that was not a subscriber's was an unknown flood card counted into
    // the single notice: for 250 readings carried out it ends in "(230 kart)".
    EXPECT_TRUE(kayitsiz[0].endsWith(QStringLiteral("(%1 kart)").arg(sunucu.Islenen() - kAbone)))
        << kayitsiz[0].toStdString();
}

// ---------------------------------------------------------------------------
// Expiry warnings and notification clicks

class AboneUyariTest : public AboneKartTest {
protected:
    void SetUp() override {
        AboneKartTest::SetUp();
        // Warnings on, three days ahead, and no repetition unless a test sets one.
        ayar(QStringLiteral("ABONEBITUYAR"), 1);
        ayar(QStringLiteral("ABONEBITGUNONCE"), 3);
        ayar(QStringLiteral("ABONEBITTEKRAR"), 0);
        // Ends: 13, 14, 17, 20 and 21 May and never; today is 17 May.
        const std::pair<double, QVariant> bitisler[] = {
            {1, QDate(2024, 5, 13)}, {2, QDate(2024, 5, 14)}, {3, QDate(2024, 5, 17)},
            {4, QDate(2024, 5, 20)}, {5, QDate(2024, 5, 21)}, {6, QVariant(QMetaType(QMetaType::QDate))},
        };
        // Plates run "34 AAA 01" to "34 AAA 06" without cards; the first name has an apostrophe
        // and the last name is the code, so a notice shows "Ali'nin 2".
        for (const auto& [kod, bitis] : bitisler)
            abone(kod, QStringLiteral("34 AAA 0") + QString::number(kod), QVariant(),
                  {{"ABONELIKBITIS", bitis}, {"ADI", QStringLiteral("Ali'nin")}, {"SOYADI", QString::number(kod)}});
    }

    // A subscriber list that records what the notification click does.
    void listeKaydet() {
        f->Formlar.Acicilar[QStringLiteral("TF_AboneF")] = [this] {
            ++listeAcilis;
            // Later calls only count, so a second opening of the list would show in listeAcilis.
            if (liste)
                return;
            liste = std::make_unique<QWidget>();
            liste->setObjectName(QStringLiteral("F_AboneF"));
            auto* t1 = new TMvFiltreDateEdit(liste.get());
            t1->setObjectName(QStringLiteral("DateEditTARIH1"));
            auto* t2 = new TMvFiltreDateEdit(liste.get());
            t2->setObjectName(QStringLiteral("DateEditTARIH2"));
            auto* temizle = new QPushButton(liste.get());
            temizle->setObjectName(QStringLiteral("IQGrapTemizle"));
            QObject::connect(temizle, &QPushButton::clicked, [this, t1] {
                listeOlaylari << QStringLiteral("Temizle");
                t1->Clear();
            });
            auto* filtrele = new QPushButton(liste.get());
            filtrele->setObjectName(QStringLiteral("IQGrapFiltrele"));
            QObject::connect(filtrele, &QPushButton::clicked, [this, t1, t2] {
                listeOlaylari << QStringLiteral("Filtrele ") + t1->Date().toString(Qt::ISODate) + " " +
                                     t2->Date().toString(Qt::ISODate);
            });
        };
    }
    // Clicks the label of the first window carrying the command, then delivers the events posted
    // to the main window, so the command that the click leaves runs before the test checks it.
    void tikla(const QString& komut) {
        for (TNotifyForm* p : f->MvNotify1->Pencereler())
            if (p->ClickID == komut) {
                QTest::mouseClick(p->LabelNotify, Qt::LeftButton);
                break;
            }
        QCoreApplication::sendPostedEvents(f.get());
    }

    std::unique_ptr<QWidget> liste;
    int listeAcilis = 0;
    QStringList listeOlaylari;
};

TEST_F(AboneUyariTest, AWarningPassShowsTheSubscriptionsAroundToday) {
    // Starting after login schedules the first pass 10 ms later.
    f->AboneUyariBaslat(true);
    EXPECT_TRUE(f->AboneUYARI->isActive());
    EXPECT_EQ(f->AboneUYARI->interval(), 10);
    f->AboneUYARITimer();
    QStringList metinler = bildirimMetinleri();
    metinler.sort();
    // The window is today plus or minus three days: the 14th has ended ("bitmiştir"), the 17th and
    // 20th will end ("bitecek"), while the 13th and 21st fall just outside and the subscriber
    // without an end date never shows.
    EXPECT_EQ(metinler, (QStringList{
                            "Plaka No : 34 AAA 02\r\nAli'nin 2\r\n14.05.2024 tarihinde aboneliği bitmiştir!",
                            "Plaka No : 34 AAA 03\r\nAli'nin 3\r\n17.05.2024 tarihinde aboneliği bitecek!",
                            "Plaka No : 34 AAA 04\r\nAli'nin 4\r\n20.05.2024 tarihinde aboneliği bitecek!",
                        }));
    for (TNotifyForm* p : f->MvNotify1->Pencereler()) {
        EXPECT_EQ(p->LabelBaslik->text(), "Abonelik Uyarısı!");
        EXPECT_EQ(p->ClickID, "KOMUT=ABONELIKSURESIBITENLISTESI");
        // Each warning stays 9000 ms and fades from white to a pale yellow.
        EXPECT_EQ(p->Sure, 9000);
        EXPECT_EQ(p->BaslangicRengi, QColor(Qt::white));
        EXPECT_EQ(p->BitisRengi, QColor(255, 255, 185));
    }
    // No repetition: one pass after the login and no more.
    EXPECT_FALSE(f->AboneUYARI->isActive());
}

TEST_F(AboneUyariTest, RepetitionAndSwitchedOffWarnings) {
    ayar(QStringLiteral("ABONEBITTEKRAR"), 5);
    f->AboneUyariBaslat(true);
    f->AboneUYARITimer();
    EXPECT_EQ(bildirimler().size(), 3);
    EXPECT_TRUE(f->AboneUYARI->isActive());
    // A repeat of five minutes restarts the timer at 300000 ms.
    EXPECT_EQ(f->AboneUYARI->interval(), 5 * 60000);

    f->MvNotify1->ClearNotify();
    // With warnings switched off, a pass adds nothing.
    ayar(QStringLiteral("ABONEBITUYAR"), 0);
    const int once = bildirimler().size();
    f->AboneUYARITimer();
    EXPECT_EQ(bildirimler().size(), once);

    // The computer's date counts, not the program clock's.
    ayar(QStringLiteral("ABONEBITUYAR"), 1);
    // With a window of zero days and the clock set to 21 May, the pass still shows only the
    // subscription ending on the 17th, the date of the pinned computer clock.
    ayar(QStringLiteral("ABONEBITGUNONCE"), 0);
    saatiKur(an(2024, 5, 21, 9, 0));
    f->AboneUYARITimer();
    EXPECT_EQ(bildirimMetinleri().last(), "Plaka No : 34 AAA 03\r\nAli'nin 3\r\n17.05.2024 tarihinde aboneliği bitecek!");
}

TEST_F(AboneUyariTest, ClickOnAWarningOpensTheListFilteredToTheWarningWindow) {
    listeKaydet();
    f->AboneUYARITimer();
    ASSERT_EQ(bildirimler().size(), 3);
    tikla(QStringLiteral("KOMUT=ABONELIKSURESIBITENLISTESI"));
    EXPECT_EQ(listeAcilis, 1);
    // The click clears the filter first and then filters from 14 to 20 May, which is the warning
    // window around today.
    EXPECT_EQ(listeOlaylari, (QStringList{"Temizle", "Filtrele 2024-05-14 2024-05-20"}));
    ASSERT_TRUE(liste);
    EXPECT_TRUE(liste->isVisible());
    // Every other notification slides away and the command is used up.
    for (const Bildirim& b : bildirimler())
        EXPECT_EQ(b.durum, TNotifyForm::Kuculuyor);
    // The command is used up by the click, so delivering it again opens no second list.
    EXPECT_TRUE(f->FBildirimKomutu.isEmpty());
    f->WMBildirimKomutu();
    EXPECT_EQ(listeAcilis, 1);
}

// Many subscriptions in the warning window give one pop-up that counts
// them and opens their list; up to three still get one each.
TEST_F(AboneUyariTest, ManyWarningsShareOnePopUpThatCountsThemAndOpensTheList) {
    struct Durum {
        const char* ad;
        int ek;  // further subscriptions ending today, besides the three of the fixture
        QStringList beklenen;
    };
    const QString tik = QStringLiteral("\r\nListeyi açmak için tıklayın.");
    const Durum durumlar[] = {
        {"three: one pop-up each", 0, {}},
        {"four: one pop-up for all", 1,
         {QStringLiteral("Aboneliği bitmiş ya da 3 gün içinde bitecek 4 abone var.") + tik}},
        {"three hundred and four: one pop-up for all", 301,
         {QStringLiteral("Aboneliği bitmiş ya da 3 gün içinde bitecek 304 abone var.") + tik}},
    };
    int eklenen = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        if (d.ek > eklenen) {
            calistir(QStringLiteral("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, PARKGIRISI, UYAR, "
                                    "ABONELIKBITIS) WITH RECURSIVE N AS (SELECT %1 AS I FROM RDB$DATABASE UNION ALL "
                                    "SELECT I + 1 FROM N WHERE I < %2) SELECT 100 + I, 'A', 'B', '06 UY ' || I, '1', "
                                    "3, 0, '2024-05-17' FROM N")
                         .arg(eklenen + 1)
                         .arg(d.ek));
            eklenen = d.ek;
        }
        // Each case starts from an empty screen.
        f->MvNotify1->ClearNotify();
        ASSERT_TRUE(testsupport::bekle([&] { return f->MvNotify1->Pencereler().isEmpty(); }, 10000));
        f->AboneUYARITimer();
        const QList<Bildirim> b = bildirimler();
        if (d.beklenen.isEmpty()) {
            EXPECT_EQ(b.size(), 3);
            // Nothing waits in the queue behind the shown pop-ups.
            EXPECT_EQ(f->MvNotify1->KuyrukUzunlugu(), 0);
            continue;
        }
        ASSERT_EQ(b.size(), 1);
        EXPECT_EQ(f->MvNotify1->KuyrukUzunlugu(), 0);
        EXPECT_EQ(b[0].baslik, QStringLiteral("Abonelik Uyarısı!"));
        EXPECT_EQ(QStringList{b[0].metin}, d.beklenen);
        EXPECT_EQ(b[0].komut, QStringLiteral("KOMUT=ABONELIKSURESIBITENLISTESI"));
    }

    // The pop-up opens the list of the warning window.
    listeKaydet();
    // The single pop-up carries the same command and opens the same filtered list.
    tikla(QStringLiteral("KOMUT=ABONELIKSURESIBITENLISTESI"));
    EXPECT_EQ(listeAcilis, 1);
    EXPECT_EQ(listeOlaylari, (QStringList{"Temizle", "Filtrele 2024-05-14 2024-05-20"}));
}

TEST_F(AboneUyariTest, ClickOnAnOldEntryNotificationOpensThatSubscribersCard) {
    int kartAcilis = 0;
    f->Formlar.Acicilar[QStringLiteral("TK_AboneF")] = [&] { ++kartAcilis; };
    // Every subscriber is announced on entry, gets the card "K" followed by its code, e.g. "K2",
    // and runs until 30 June so that the entry succeeds.
    calistir(QStringLiteral("UPDATE ABONE SET UYAR=1, KARTNO='K'||CAST(BLABONEKODU AS INTEGER), "
                            "ABONELIKBITIS='2024-06-30'"));
    f->AboneKartIslem(QStringLiteral("K2"), true);
    f->AboneKartIslem(QStringLiteral("K5"), true);
    ASSERT_EQ(bildirimler().size(), 2);
    // The subscriber data set is closed, so the click must reopen it on the right row.
    dm->Abone_Ds.close();
    // Clicking subscriber 2's older notice, not the newest one for 5, opens the card on subscriber
    // 2.
    tikla(QStringLiteral("KOMUT=ABONEBILGISI=2"));
    EXPECT_EQ(kartAcilis, 1);
    ASSERT_TRUE(dm->Abone_Ds.active());
    EXPECT_EQ(dm->Abone_Ds.fieldByName(QStringLiteral("BLABONEKODU")).asFloat(), 2.0);
    EXPECT_EQ(dm->Abone_Ds.fieldByName(QStringLiteral("PLAKA")).asString(), "34 AAA 02");
}

// ---------------------------------------------------------------------------
// Debug panel

TEST_F(AboneKartTest, DebugPanelButtonsAskForACardId) {
    abone(3, QStringLiteral("34 AAA 03"), QStringLiteral("12345678"));
    auto* giris = f->DebugPanel->findChild<QPushButton*>(QStringLiteral("ButtonAboneKartGirisi"));
    auto* cikis = f->DebugPanel->findChild<QPushButton*>(QStringLiteral("ButtonAboneKartCikisi"));
    ASSERT_TRUE(giris && cikis);
    EXPECT_EQ(giris->text(), "Abone Kart Girişi");
    EXPECT_EQ(cikis->text(), "Abone Kart Çıkışı");
    // click() runs the input dialog modally, so the answer is scheduled on a zero timer that fires
    // inside the dialog's loop: it records the title, label and preset text, then cancels when no
    // card is given and otherwise types the card and accepts.
    auto yanitla = [](const QString& kart, QStringList& gorulen) {
        QTimer::singleShot(0, [kart, &gorulen] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            // The assertion failing here returns only from the timer's lambda.
            ASSERT_TRUE(d);
            gorulen << d->windowTitle() << d->labelText() << d->textValue();
            if (kart.isEmpty()) {
                d->reject();
            } else {
                d->setTextValue(kart);
                d->accept();
            }
        });
    };
    QStringList gorulen;
    yanitla(QString(), gorulen);
    giris->click();
    // The dialog is titled and labelled "Kart ID" and offers 55667788 as its preset text;
    // cancelling writes nothing.
    EXPECT_EQ(gorulen, (QStringList{"Kart ID", "Kart ID", "55667788"}));
    EXPECT_EQ(hareketSayisi(), 0);
    yanitla(QStringLiteral("12345678"), gorulen);
    giris->click();
    EXPECT_EQ(hareketler(QStringLiteral("34 AAA 03")).size(), 1u);
    yanitla(QStringLiteral("12345678"), gorulen);
    // The exit button with the same card closes the movement the entry button opened.
    cikis->click();
    EXPECT_EQ(deger(QStringLiteral("SELECT ARACDURUM FROM HAREKET")).toString(), "O");
}

} // namespace
