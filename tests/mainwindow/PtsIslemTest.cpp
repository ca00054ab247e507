// The plate-recognition workflow through the real main window, the plate
// link's buffer and the engine on a real database: entry readings become
// pending rows with their pictures in the month's picture database and are
// confirmed by F5 or by the timer; exit readings are priced, let out at once
// or offered to the operator, and queue behind the exit on screen in a file
// that survives a restart. Barrier commands go to a UDP peer on loopback
// that plays the plate-recognition box.
#include "tests/mainwindow/PtsKutusuFixture.h"

#include "data/PlakaResimU.h"
#include "lanes/PtsBaglantiU.h"
#include "lanes/F_PtsKenardaU.h"
#include "lanes/PtsKenarU.h"
#include "vehicleflow/PtsIslemU.h"
#include "records/payment/K_OdemeU.h"
#include "tests/support/Resim.h"
#include "tests/support/BosPort.h"
#include "components/MvNotify.h"
#include "components/NotifyU.h"
#include "platform/db/Counters.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"

#include <ibase.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QUdpSocket>

using A = ui::Messages::Answer;

namespace {

// The pictures the camera sends with its readings.
QByteArray jpeg(const QString& yazi) { return testsupport::yaziliJpeg(yazi, QSize(120, 60)); }

} // namespace

class PtsIslemTest : public PtsKutusuFixture {
protected:
    void SetUp() override {
        PtsKutusuFixture::SetUp();
        // Two hours for 10, up to five for 18, then 30.
        tarife(9, QStringLiteral("Saatlik"),
               {{"BITIS1", 2.0}, {"UCRET1", 10.0}, {"BITIS2", 5.0}, {"UCRET2", 18.0}, {"GUNLUK", 30.0}});
        ayar(QStringLiteral("KAPASITE"), 20);
        kutuyuKur();
        if (HasFatalFailure())
            return;
        f->PtsAyarla();
        ASSERT_NE(f->PtsBaglanti, nullptr);
        ASSERT_FALSE(f->PanGIRIS->isHidden());
        ASSERT_FALSE(f->panCIKIS->isHidden());
        // Once the link is up the box's display shows its idle lines.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !komutlar().isEmpty(); }, 5000));
        for (const QString& k : std::as_const(alinan))
            EXPECT_TRUE(k.startsWith(QLatin1String("LEDPANO|2|"))) << k.toStdString();
        alinan.clear();
    }

    void TearDown() override {
        PtsKutusuFixture::TearDown();
        PesinCalisma = false;
    }

    // A reading of camera `kamera` handed over as the link's threads do;
    // the main thread then handles its message.
    void okuma(int kamera, const QString& plaka, const QByteArray& resim = {}) {
        TClientPacket p;
        p.Kind = 1;
        p.CameraId = quint8(kamera);
        p.Plate = plaka;
        p.Jpeg = resim;
        ASSERT_TRUE(f->PtsBaglanti->PaketAktar(p, true));
        isle();
    }


    // PTSCIKISSONPLAKA as the station settings file on the disk holds it.
    QString diskteSonPlaka() {
        QFile d(f->FsAyar.FileName());
        if (!d.open(QIODevice::ReadOnly))
            return QStringLiteral("<no file>");
        for (const QByteArray& satir : d.readAll().split('\n'))
            if (satir.startsWith("PTSCIKISSONPLAKA="))
                return QString::fromLatin1(satir.mid(17)).trimmed();
        return QStringLiteral("<no key>");
    }

    Satir tek(const QString& plaka) {
        const auto s = hareketler(plaka);
        EXPECT_EQ(s.size(), 1u) << plaka.toStdString();
        return s.empty() ? Satir{} : s.front();
    }

    // The picture stored for the movement under link code Ek; empty when
    // there is none.
    QByteArray resim(double kod, const QString& ek) {
        EXPECT_TRUE(TAracIslem::HareketSorgula(QStringLiteral("BLHRKKODU"), QString::number(kod, 'f', 0)));
        const QString dosya = dm.home.file(QStringLiteral("resim.jpg"));
        QFile::remove(dosya);
        if (!f->PlakaResim || !f->PlakaResim->PlakaResmiGoster(dm->Hareket_Ds, nullptr, dosya, ek))
            return {};
        QFile d(dosya);
        return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
    }

    void aboneEkle(double kod, const QString& plaka, const QDate& bitis, int uyar = 0, const QString& kart = {}) {
        Alanlar a = {{"BLABONEKODU", kod},
                     {"ADI", QStringLiteral("Ayşe")},
                     {"SOYADI", QStringLiteral("Yılmaz")},
                     {"PLAKA", plaka},
                     {"AKTIF", QStringLiteral("1")},
                     {"UYAR", uyar},
                     {"ABONELIKBITIS", bitis}};
        if (!kart.isEmpty())
            a.emplace_back("KARTNO", kart);
        satirEkle(QStringLiteral("ABONE"), a);
    }

    // How many exit pictures the month's picture database holds for
    // movement kod.
    int cikisResmiSayisi(double kod) {
        return testsupport::sqlSatirlar(dm->PlakaDosya_DB, QStringLiteral("SELECT COUNT(*) N FROM DOSYA WHERE BAGKODU=:B"),
                                        {{QStringLiteral("B"), QString::number(kod, 'f', 0) + QStringLiteral("_C")}})
            .front()
            .at(QStringLiteral("N"))
            .toInt();
    }

};

// A subscriber's card at the exit that the operator must finish (the
// subscription ended) is an exit reading of the panel, dated by the program
// clock as every reading is: with the system time behind the program's
// (a clock set back, a virtual machine's clock stepped) the stay is not cut
// below nothing, and the car is not let out free.
TEST_F(PtsIslemTest, ACardExitHandedToThePanelIsDatedByTheProgramClock) {
    aboneEkle(71, QStringLiteral("34 SON 71"), QDate(2024, 5, 16), 0, QStringLiteral("KSON71"));
    iceridekiArac(QStringLiteral("34 SON 71"), an(2024, 5, 17, 10, 0), {{"UCR_TURU", 9.0}});
    saatiKur(an(2024, 5, 17, 10, 0).addSecs(5));
    sys::ScopedFakeClock sistem(an(2024, 5, 17, 10, 0).addSecs(-2));
    komutlar();
    alinan.clear();
    f->AboneKartIslem(QStringLiteral("KSON71"), false);
    isle();
    EXPECT_EQ(tek(QStringLiteral("34 SON 71")).at("ARACDURUM").toString(), "I");
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "34 SON 71");
    for (const QString& k : komutlar())
        EXPECT_FALSE(k.startsWith(QLatin1String("BARIYER|"))) << k.toStdString();
}

TEST_F(PtsIslemTest, AnEntryReadingWaitsWithItsPictureUntilF5LetsItIn) {
    // The listening box link says so in the last status-bar panel.
    EXPECT_EQ(f->StatusBar1Paneller[7]->text(), QStringLiteral("Pts Hazır"));
    const QByteArray foto = jpeg(QStringLiteral("34 ABC 12"));
    okuma(1, QStringLiteral("34 ABC 12"), foto);

    Satir r = tek(QStringLiteral("34 ABC 12"));
    EXPECT_EQ(r["ARACDURUM"].toString(), "B");
    EXPECT_EQ(r["PTS_DURUM"].toInt(), 1);
    EXPECT_EQ(r["BARIYERNO"].toInt(), 1);
    EXPECT_EQ(r["ABONE"].toString(), "0");
    EXPECT_EQ(r["UCR_TURU"].toDouble(), f->SeciliUcretKodu());
    EXPECT_GT(r["UCR_TURU"].toDouble(), 0.0);
    EXPECT_EQ(r["GIRISSAATI"].toTime(), QTime(10, 0));
    const double kod = r["BLHRKKODU"].toDouble();
    EXPECT_EQ(resim(kod, QStringLiteral("G")), foto);
    EXPECT_TRUE(QFile::exists(DataDizini() + QStringLiteral("PLAKA_2024_05.FDB")));
    // The entry panel shows it; nothing opened yet.
    EXPECT_EQ(f->EditPlakaPtsGiris->text(), "34 ABC 12");
    EXPECT_EQ(f->FPtsGirisKodu, int(kod));
    EXPECT_EQ(f->GridPtsGiris->rowCount(), 1);
    EXPECT_TRUE(komutlar().isEmpty());

    EXPECT_EQ(r["GIREN"].toString(), QString());
    f->PtsGirisOnayla->trigger();
    r = tek(QStringLiteral("34 ABC 12"));
    EXPECT_EQ(r["ARACDURUM"].toString(), "I");
    EXPECT_EQ(r["PTS_DURUM"].toInt(), 2);
    // Who let it in: the user logged in at this workstation.
    EXPECT_EQ(r["GIREN"].toString(), KullaniciAdi);
    EXPECT_FALSE(KullaniciAdi.isEmpty());
    EXPECT_EQ(komutlar(), QStringList{"BARIYER||1|METCOM PTS"});
    EXPECT_EQ(f->GridPtsGiris->rowCount(), 0);
    EXPECT_EQ(f->EditPlakaPtsGiris->text(), "");
    EXPECT_EQ(f->sLabelFX1->text(), "1 / 20");

    // A second reading of the same plate cannot be confirmed while the
    // first is inside: it stays pending.
    okuma(1, QStringLiteral("34 ABC 12"));
    f->PtsGirisOnayla->trigger();
    EXPECT_EQ(cevaplar.last().text, "Bu araç daha önce giriş yapmış. Tekrar giriş yapılamaz.");
    const auto iki = hareketler(QStringLiteral("34 ABC 12"));
    ASSERT_EQ(iki.size(), 2u);
    EXPECT_EQ(iki[1].at("ARACDURUM").toString(), "B");
    EXPECT_EQ(komutlar().size(), 1);
}

// Another workstation's pending readings are not listed nor confirmed
// here; a row another confirmation took in between opens no barrier and
// shows no box.
TEST_F(PtsIslemTest, PendingEntriesAreThisWorkstationsOwnAndTakenOnce) {
    ASSERT_FALSE(dm->PtsIstasyonu.isEmpty());
    satirEkle(QStringLiteral("HAREKET"), {{"BLHRKKODU", 900.0},
                                         {"PLAKA", QStringLiteral("06 BASKA 1")},
                                         {"ARACDURUM", QStringLiteral("B")},
                                         {"PTS_DURUM", 1},
                                         {"BARIYERNO", 1},
                                         {"GIRISTARIHI", QDate(2024, 5, 17)},
                                         {"GIRISSAATI", QTime(9, 0)},
                                         {"PTS_ISTASYON", QStringLiteral("kabin9:8000")}});
    okuma(1, QStringLiteral("34 OWN 1"));
    EXPECT_EQ(tek(QStringLiteral("34 OWN 1"))["PTS_ISTASYON"].toString(), dm->PtsIstasyonu);
    EXPECT_EQ(f->GridPtsGiris->rowCount(), 1);
    EXPECT_EQ(f->EditPlakaPtsGiris->text(), "34 OWN 1");

    // Taken meanwhile (as by the vehicles window of another workstation).
    calistir(QStringLiteral("UPDATE HAREKET SET ARACDURUM='I', PTS_DURUM=2 WHERE PLAKA='34 OWN 1'"));
    const int kutuSayisi = int(kutular().size());
    f->PtsGirisOnayla->trigger();
    isle();
    EXPECT_TRUE(komutlar().isEmpty());
    EXPECT_EQ(int(kutular().size()), kutuSayisi);
    EXPECT_EQ(f->GridPtsGiris->rowCount(), 0);

    // The automatic confirmation leaves the other workstation's car alone.
    f->CheckBoxOtomatikOnay->setChecked(true);
    f->TimerOtomatikGirisTimer();
    isle();
    EXPECT_EQ(tek(QStringLiteral("06 BASKA 1"))["ARACDURUM"].toString(), "B");
    EXPECT_TRUE(komutlar().isEmpty());
}

// A camera double read followed by three more cars, with the automatic
// confirmation on: the double read is set aside with its reason and a
// notification, no box stops the lane, and every car goes in once.
TEST_F(PtsIslemTest, ADoubleReadIsSetAsideAndTheCarsBehindItGoIn) {
    f->CheckBoxOtomatikOnay->setChecked(true);
    const QStringList plakalar = {"34 DBL 1", "34 DBL 1", "34 CAR 1", "34 CAR 2", "34 CAR 3"};
    for (int i = 0; i < plakalar.size(); ++i)
        okuma(1, plakalar[i], jpeg(plakalar[i] + QString::number(i)));
    const int kutuSayisi = int(kutular().size());
    for (int i = 0; i < 10; ++i) {
        f->TimerOtomatikGirisTimer();
        isle();
    }
    EXPECT_EQ(int(kutular().size()), kutuSayisi) << kutular().join(" / ").toStdString();
    for (const char* p : {"34 CAR 1", "34 CAR 2", "34 CAR 3"})
        EXPECT_EQ(tek(QString::fromLatin1(p))["ARACDURUM"].toString(), "I") << p;
    const auto iki = hareketler(QStringLiteral("34 DBL 1"));
    ASSERT_EQ(iki.size(), 2u);
    EXPECT_EQ(iki[0].at("ARACDURUM").toString(), "I");
    EXPECT_EQ(iki[1].at("ARACDURUM").toString(), "B");
    EXPECT_EQ(iki[1].at("PTS_DURUM").toInt(), 4);
    EXPECT_EQ(iki[1].at("ACIKLA").toString(), "Bu araç daha önce giriş yapmış. Tekrar giriş yapılamaz.");
    EXPECT_EQ(komutlar().size(), 4);
    EXPECT_TRUE(bildirimler().contains("34 DBL 1 : Bu araç daha önce giriş yapmış. Tekrar giriş yapılamaz."))
        << bildirimler().join(" / ").toStdString();
    // Kept with the readings set aside, with the picture of that reading.
    const QList<TPtsKenarKaydi> kenarda = f->PtsKenarDeposu().Kayitlar();
    ASSERT_EQ(kenarda.size(), 1);
    EXPECT_EQ(kenarda[0].Plaka, "34 DBL 1");
    EXPECT_EQ(kenarda[0].Kod, PtsKenarTekrarGiris);
    EXPECT_EQ(kenarda[0].Hareket, iki[1].at("BLHRKKODU").toDouble());
    TClientPacket okunan;
    ASSERT_TRUE(f->PtsKenarDeposu().Okuma(kenarda[0].Ad, okunan));
    EXPECT_EQ(okunan.Jpeg, jpeg(QStringLiteral("34 DBL 11")));
    // It waits for nothing: the pending list and the entry panel hold only
    // entries still to confirm, and the timer does not take it again.
    EXPECT_EQ(f->GridPtsGiris->rowCount(), 0);
    EXPECT_EQ(f->EditPlakaPtsGiris->text(), "");
    f->TimerOtomatikGirisTimer();
    isle();
    EXPECT_EQ(komutlar().size(), 4);
    EXPECT_EQ(int(kutular().size()), kutuSayisi);
}

// The box did not see the answer and sends an unread entry again, with the
// same picture: the copy writes nothing and is kept with the readings set
// aside, told in the shared notification; the next unread car goes in.
TEST_F(PtsIslemTest, AnEntryReadingSentAgainIsKeptAsideAndWritesNothing) {
    f->CheckBoxOtomatikOnay->setChecked(true);
    const QByteArray foto = jpeg(QStringLiteral("okunamadi 1")) + QByteArray(1024, '\0');
    okuma(1, QString(), foto);
    okuma(1, QString(), foto);
    // The next car, as far behind as a car can follow.
    saatiKur(an(2024, 5, 17, 10, 0).addSecs(10));
    okuma(1, QString(), jpeg(QStringLiteral("okunamadi 2")) + QByteArray(1024, '\0'));
    for (int i = 0; i < 3; ++i) {
        f->TimerOtomatikGirisTimer();
        isle();
    }
    const auto s = hareketler(QStringLiteral("OKUNAMADI"));
    ASSERT_EQ(s.size(), 2u);
    for (const auto& r : s)
        EXPECT_EQ(r.at("ARACDURUM").toString(), "I");
    EXPECT_EQ(komutlar().size(), 2);
    const QList<TPtsKenarKaydi> kenarda = f->PtsKenarDeposu().Kayitlar();
    ASSERT_EQ(kenarda.size(), 1);
    EXPECT_EQ(kenarda[0].Kod, PtsKenarTekrarGiris);
    EXPECT_EQ(kenarda[0].Serit, 1);
    EXPECT_EQ(kenarda[0].Neden, "Bu giriş okuması daha önce alındı. Tekrarlanan okuma kenara ayrıldı.");
    TClientPacket okunan;
    ASSERT_TRUE(f->PtsKenarDeposu().Okuma(kenarda[0].Ad, okunan));
    EXPECT_EQ(okunan.Jpeg, foto);
    EXPECT_TRUE(bildirimler().contains(
        "OKUNAMADI : Bu giriş okuması daha önce alındı. Tekrarlanan okuma kenara ayrıldı."))
        << bildirimler().join(" / ").toStdString();
    // The list says the plate was not read.
    f->PtsKenardakileriAc();
    ASSERT_NE(f->PtsKenardaF, nullptr);
    ASSERT_EQ(f->PtsKenardaF->GridKenarda->rowCount(), 1);
    EXPECT_EQ(f->PtsKenardaF->GridKenarda->item(0, 0)->text(), "OKUNAMADI");
}

// The database refuses a reading (a trigger of the site's own, a key taken
// by rows put in by hand): no box holds the lane, the operator is told by
// a notification, and the readings behind it are carried out.
TEST_F(PtsIslemTest, AReadingTheDatabaseRefusesIsSetAsideWithoutABoxAndTheNextOnesGoOn) {
    calistir(QStringLiteral("CREATE EXCEPTION E_PTS_RED 'Bu araç alınmaz'"));
    calistir(QStringLiteral("CREATE TRIGGER T_PTS_RED FOR HAREKET BEFORE INSERT AS BEGIN "
                            "IF (NEW.PLAKA = '34 RED 1') THEN EXCEPTION E_PTS_RED; END"));
    // Rows put in by hand above the key generator.
    const double g = deger(QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 0) FROM RDB$DATABASE")).toDouble();
    for (int k = 1; k <= 3; ++k)
        iceridekiArac(QStringLiteral("06 EL %1").arg(k), an(2024, 5, 17, 9, 0));
    calistir(QStringLiteral("ALTER SEQUENCE HAREKET_GEN RESTART WITH %1").arg(qint64(g)));

    const int kutuOnce = cevaplar.count();
    for (const char* p : {"34 ONCE 1", "34 RED 1", "34 SONRA 1", "34 SONRA 2"})
        okuma(1, QString::fromLatin1(p));
    EXPECT_EQ(cevaplar.count(), kutuOnce) << cevaplar.last().text.toStdString();
    for (const char* p : {"34 ONCE 1", "34 SONRA 1", "34 SONRA 2"})
        EXPECT_EQ(tek(QString::fromLatin1(p))["ARACDURUM"].toString(), "B") << p;
    EXPECT_TRUE(hareketler(QStringLiteral("34 RED 1")).empty());
    const QStringList b = bildirimler();
    EXPECT_EQ(std::count_if(b.begin(), b.end(),
                            [](const QString& m) {
                                return m.startsWith(QStringLiteral("34 RED 1 : Okuma işlenemedi, kenara ayrıldı.")) &&
                                       m.contains(QStringLiteral("E_PTS_RED"));
                            }),
              1)
        << b.join(" / ").toStdString();
    EXPECT_EQ(f->GridPtsGiris->rowCount(), 3);
}

// The operator types a plate outside the standard forms and is asked about
// it; while the question is open, the box's exit reading is carried out
// (its barrier opens before the answer), and "No" writes nothing.
TEST_F(PtsIslemTest, TheBoxReadingsGoOnWhileTheOperatorAnswersTheQuestionAboutATypedPlate) {
    tarife(7, QStringLiteral("Bedava"), {{"BITIS1", 24.0}, {"UCRET1", 0.0}});
    saatiKur(an(2024, 5, 17, 12, 0));
    iceridekiArac(QStringLiteral("34 SOR 1"), an(2024, 5, 17, 11, 0), {{"UCR_TURU", 7.0}});
    ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("1"));
    int soruAcikkenBariyer = -1;
    QString soru;
    const ui::Messages::Responder onceki = ui::Messages::setResponder([&](const ui::MessageRecord& r) {
        if (!r.text.startsWith(QStringLiteral("Bu plaka standart")))
            return r.defaultAnswer;
        soru = r.text;
        TClientPacket p;
        p.Kind = 1;
        p.CameraId = 2;
        p.Plate = QStringLiteral("34 SOR 1");
        EXPECT_TRUE(f->PtsBaglanti->PaketAktar(p, true));
        // The operator takes a moment; the window's events run meanwhile.
        QTest::qWaitFor([&] { return !komutlar().isEmpty(); }, 2000);
        soruAcikkenBariyer = int(komutlar().size());
        return ui::Messages::Answer::No;
    });
    const auto geriAl = qScopeGuard([&] { ui::Messages::setResponder(onceki); });
    plakaGir(QStringLiteral("34 ÇAB 12"));
    isle();
    EXPECT_EQ(soru, "Bu plaka standart plaka tanımlarının dışında.\r\nDevam etmek istiyor musunuz");
    EXPECT_EQ(soruAcikkenBariyer, 1);
    EXPECT_EQ(tek(QStringLiteral("34 SOR 1"))["ARACDURUM"].toString(), "O");
    EXPECT_TRUE(hareketler(QStringLiteral("34 ÇAB 12")).empty());
    EXPECT_EQ(komutlar().size(), 1);
}

// Readings that arrive together (after a stall) carry the same time: they
// are confirmed in the order they were read, so each barrier opens for the
// car at the front and no car is later read at the exit while its own entry
// still waits.
TEST_F(PtsIslemTest, EntriesReadAtTheSameMomentAreConfirmedInTheOrderTheyWereRead) {
    saatiKur(an(2024, 5, 17, 12, 0));
    f->CheckBoxOtomatikOnay->setChecked(true);
    QStringList plakalar;
    for (int i = 1; i <= 12; ++i)
        plakalar << QStringLiteral("34 SR %1").arg((i * 7) % 12 + 1);
    for (const QString& p : plakalar)
        okuma(1, p);
    for (int i = 0; i < plakalar.size(); ++i) {
        SCOPED_TRACE(i);
        f->TimerOtomatikGirisTimer();
        isle();
        for (int j = 0; j < plakalar.size(); ++j)
            EXPECT_EQ(tek(plakalar[j])["ARACDURUM"].toString(), j <= i ? "I" : "B") << plakalar[j].toStdString();
    }
}

// A reading that arrives while another entry or exit is in progress waits
// in the link's queue, not in the engine's, and keeps the moment it was
// read.
TEST_F(PtsIslemTest, AReadingIsDatedWhenItArrivesHoweverLongItWaits) {
    f->AracIslemi([&] {
        TClientPacket p;
        p.Kind = 1;
        p.CameraId = 1;
        p.Plate = QStringLiteral("34 GEC 1");
        ASSERT_TRUE(f->PtsBaglanti->PaketAktar(p, true));
        isle();
        EXPECT_TRUE(hareketler(QStringLiteral("34 GEC 1")).empty());
        saatiKur(an(2024, 5, 17, 10, 0, 40));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hareketler(QStringLiteral("34 GEC 1")).empty(); }, 5000));
    EXPECT_EQ(tek(QStringLiteral("34 GEC 1"))["GIRISSAATI"].toTime(), QTime(10, 0));
}

// An exit completed at once is not kept as the exit on screen, and one
// that was (a crash in between) is not brought back as an exit still to do.
TEST_F(PtsIslemTest, ACompletedExitIsNeverBroughtBackAfterARestart) {
    aboneEkle(60, QStringLiteral("34 ABN 1"), QDate(2024, 12, 31));
    iceridekiArac(QStringLiteral("34 ABN 1"), an(2024, 5, 17, 9, 0), {{"UCR_TURU", 9.0}});
    okuma(2, QStringLiteral("34 ABN 1"));
    EXPECT_EQ(tek(QStringLiteral("34 ABN 1"))["ARACDURUM"].toString(), "O");
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "34 ABN 1");
    EXPECT_NE(diskteSonPlaka(), "34 ABN 1");

    istasyon(QStringLiteral("PTSCIKISSONPLAKA"), QStringLiteral("34 ABN 1"));
    f->FsAyar.SaveValues();
    f->PtsCikisTemizle();
    istasyon(QStringLiteral("PTSCIKISSONPLAKA"), QStringLiteral("34 ABN 1"));
    f->FsAyar.SaveValues();
    const int kutuSayisi = int(kutular().size());
    f->PtsAyarla();
    isle();
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "");
    EXPECT_EQ(f->LabelPtsUyari->text(), "");
    EXPECT_EQ(int(kutular().size()), kutuSayisi);
    EXPECT_NE(diskteSonPlaka(), "34 ABN 1");
}

// One exit stores one exit photograph, however often it is priced again
// before it leaves.
TEST_F(PtsIslemTest, OneExitStoresOnePhotograph) {
    saatiKur(an(2024, 5, 17, 13, 30));
    const double kod = iceridekiArac(QStringLiteral("34 FOT 1"), an(2024, 5, 17, 10, 0), {{"UCR_TURU", 9.0}});
    okuma(2, QStringLiteral("34 FOT 1"), jpeg(QStringLiteral("cikis")));
    // The operator presses Enter in the exit box twice, then lets it out.
    f->EditPlakaPtsCikisKeyPress();
    f->EditPlakaPtsCikisKeyPress();
    isle();
    f->PtsDirektCikis->trigger();
    EXPECT_EQ(tek(QStringLiteral("34 FOT 1"))["ARACDURUM"].toString(), "O");
    EXPECT_EQ(cikisResmiSayisi(kod), 1);
}

// The database server gone while the program runs: one notification and
// one status line instead of a box per event, the plate box told "not
// now", a new connection by itself, and the readings resume.
TEST_F(PtsIslemTest, ALostDatabaseIsAStateTheWorkstationRecoversFrom) {
    const db::DbError kopma(QStringLiteral("connection lost to database"), {isc_lost_db_connection}, -902,
                            QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    const bool acilis = AcilisBekliyor;
    auto geriKoy = qScopeGuard([acilis] { AcilisBekliyor = acilis; });
    AcilisBekliyor = false;  // the program is through its start-up
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->PtsBaglanti->YoksayiliyorMu(); }, 10000));
    const int kutuSayisi = int(kutular().size());
    for (int i = 0; i < 5; ++i)
        f->AppEventsException(kopma);
    EXPECT_TRUE(f->VeritabaniKoptuMu());
    EXPECT_EQ(int(kutular().size()), kutuSayisi) << kutular().join(" / ").toStdString();
    EXPECT_EQ(bildirimler().count(QStringLiteral("Veritabanı ile bağlantı kurulamadı!..")), 1);
    EXPECT_EQ(f->StatusBar1Paneller[2]->text(), "Veritabanı ile bağlantı kurulamadı!..");
    TClientPacket p;
    p.CameraId = 1;
    p.Plate = QStringLiteral("34 DB 1");
    EXPECT_EQ(f->PtsBaglanti->PaketKabul(p, {}), 503);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->VeritabaniKoptuMu(); }, 10000));
    EXPECT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_NE(f->StatusBar1Paneller[2]->text(), "Veritabanı ile bağlantı kurulamadı!..");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->PtsBaglanti->PaketKabul(p, {}) == 200; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hareketler(QStringLiteral("34 DB 1")).empty(); }, 5000));
    f->PtsGirisOnayla->trigger();
    isle();
    EXPECT_EQ(tek(QStringLiteral("34 DB 1"))["ARACDURUM"].toString(), "I");
    EXPECT_EQ(int(kutular().size()), kutuSayisi) << kutular().join(" / ").toStdString();
}

TEST_F(PtsIslemTest, TheTimerConfirmsUnlessTheOperatorIsCorrectingThePlate) {
    f->CheckBoxOtomatikOnay->setChecked(true);
    f->EditOtomatikOnaySure->setValue(1);
    ASSERT_TRUE(f->TimerOtomatikGiris->isActive());

    // Being corrected (red box): the tick passes it by.
    okuma(1, QStringLiteral("06 XY 123"));
    f->EditPlakaPtsGiris->setFocus();
    QTest::keyClick(f->EditPlakaPtsGiris, Qt::Key_4);
    f->TimerOtomatikGirisTimer();
    EXPECT_EQ(tek(QStringLiteral("06 XY 123"))["ARACDURUM"].toString(), "B");
    EXPECT_TRUE(f->TimerOtomatikGiris->isActive());

    // Enter stores the corrected plate and confirms it.
    f->EditPlakaPtsGiris->setText(QStringLiteral("06 XY 124"));
    QTest::keyClick(f->EditPlakaPtsGiris, Qt::Key_Return);
    isle();
    EXPECT_TRUE(hareketler(QStringLiteral("06 XY 123")).empty());
    EXPECT_EQ(tek(QStringLiteral("06 XY 124"))["ARACDURUM"].toString(), "I");

    // An untouched reading goes in on the timer by itself.
    okuma(1, QStringLiteral("35 K 1000"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tek(QStringLiteral("35 K 1000"))["ARACDURUM"] == "I"; }, 5000));
    for (const char* plaka : {"06 XY 124", "35 K 1000"})
        EXPECT_EQ(tek(QString::fromLatin1(plaka))["GIREN"].toString(), KullaniciAdi) << plaka;
    EXPECT_EQ(komutlar(), (QStringList{"BARIYER||1|METCOM PTS", "BARIYER||1|METCOM PTS"}));
}

// The automatic confirmation's delay runs from the reading's arrival at the
// link, not from its turn: an entry that waited behind other readings (the
// exits of a busy gate) for longer than its delay goes in at once, one that
// waited part of it waits only the rest.
TEST_F(PtsIslemTest, TheConfirmationDelayRunsFromTheReadingsArrival) {
    f->CheckBoxOtomatikOnay->setChecked(true);
    f->EditOtomatikOnaySure->setValue(10);
    const auto gelmis = [&](const QString& plaka, std::uint32_t onceMs) {
        TClientPacket p;
        p.Kind = 1;
        p.CameraId = 1;
        p.Plate = plaka;
        p.Geldi = sys::Clock::tickCount() - onceMs;
        ASSERT_TRUE(f->PtsBaglanti->PaketAktar(p, true));
        isle();
    };
    gelmis(QStringLiteral("34 GEC 1"), 12000);
    // Well within the 10 s a delay from its turn would take.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tek(QStringLiteral("34 GEC 1"))["ARACDURUM"] == "I"; }, 5000));
    EXPECT_EQ(komutlar(), QStringList{"BARIYER||1|METCOM PTS"});

    gelmis(QStringLiteral("34 GEC 2"), 7000);
    EXPECT_EQ(tek(QStringLiteral("34 GEC 2"))["ARACDURUM"].toString(), "B");
    ASSERT_TRUE(f->TimerOtomatikGiris->isActive());
    EXPECT_LE(f->TimerOtomatikGiris->interval(), 3000);
    f->PtsGirisOnayla->trigger();
    isle();
    ASSERT_EQ(tek(QStringLiteral("34 GEC 2"))["ARACDURUM"].toString(), "I");

    // Handed over while more readings wait (the pending list is read again
    // only after the last of them): the timer idling a whole delay on an
    // empty list is brought forward by the reading itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->TimerOtomatikGiris->remainingTime() > 5000; }, 5000));
    TClientPacket p;
    p.Kind = 1;
    p.CameraId = 1;
    p.Plate = QStringLiteral("34 GEC 3");
    p.Geldi = sys::Clock::tickCount() - 12000;
    f->WMPtsGiris(1, p);
    EXPECT_EQ(tek(QStringLiteral("34 GEC 3"))["ARACDURUM"].toString(), "B");
    ASSERT_TRUE(f->TimerOtomatikGiris->isActive());
    EXPECT_EQ(f->TimerOtomatikGiris->interval(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tek(QStringLiteral("34 GEC 3"))["ARACDURUM"] == "I"; }, 5000));
}

// The pending list read again by the timer may fail (a fault of its query,
// not the database gone): no box for nobody to answer, one line in the log,
// and the automatic confirmation stays armed and lets the entry in as soon
// as the list reads again.
TEST_F(PtsIslemTest, AListThatFailsToReadLeavesTheAutomaticConfirmationArmedAndNoBox) {
    f->CheckBoxOtomatikOnay->setChecked(true);
    f->EditOtomatikOnaySure->setValue(1);
    const int kutuSayisi = int(kutular().size());
    db::DataSet& q = dm->PtsGiris_Q;
    const QString sql = q.selectSql();
    q.setSelectSql(QStringLiteral("SELECT BLHRKKODU FROM YOK_BOYLE_TABLO"));
    okuma(1, QStringLiteral("06 XY 123"));
    for (int i = 0; i < 3; ++i) {
        QTest::qWait(1200);
        EXPECT_TRUE(f->TimerOtomatikGiris->isActive()) << i;
    }
    EXPECT_EQ(tek(QStringLiteral("06 XY 123"))["ARACDURUM"].toString(), "B");
    EXPECT_EQ(int(kutular().size()), kutuSayisi) << kutular().join(" / ").toStdString();

    q.setSelectSql(sql);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tek(QStringLiteral("06 XY 123"))["ARACDURUM"] == "I"; }, 5000));
    EXPECT_EQ(komutlar(), QStringList{"BARIYER||1|METCOM PTS"});
    EXPECT_EQ(int(kutular().size()), kutuSayisi) << kutular().join(" / ").toStdString();
}

// Cars read faster than one a delay: each entry goes in one delay after its
// own reading, not after the delays of all the cars ahead of it, and none
// goes in before its own delay.
TEST_F(PtsIslemTest, EachEntryIsConfirmedOneDelayAfterItsOwnReading) {
    f->CheckBoxOtomatikOnay->setChecked(true);
    f->EditOtomatikOnaySure->setValue(1);
    QElapsedTimer saat;
    saat.start();
    std::vector<qint64> okundu, onaylandi;
    const auto bekle = [&](int ms) {
        const qint64 son = saat.elapsed() + ms;
        while (saat.elapsed() < son) {
            const qsizetype once = komutlar().size();
            for (qsizetype i = once; i > qsizetype(onaylandi.size()); --i)
                onaylandi.push_back(saat.elapsed());
        }
    };
    for (int i = 1; i <= 4; ++i) {
        okundu.push_back(saat.elapsed());
        okuma(1, QStringLiteral("34 SIRA %1").arg(i));
        bekle(250);
    }
    bekle(2500);
    ASSERT_EQ(onaylandi.size(), 4u) << komutlar().join(" / ").toStdString();
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(onaylandi[i] - okundu[i], 900);
        EXPECT_LE(onaylandi[i] - okundu[i], 1700);
        EXPECT_EQ(tek(QStringLiteral("34 SIRA %1").arg(i + 1))["ARACDURUM"].toString(), "I");
    }
    EXPECT_EQ(f->GridPtsGiris->rowCount(), 0);
}

// Readings that arrive together (after a stall) are written one by one but
// reopen the pending list once, not once each: the cost of the list does
// not grow with the cars in a burst.
TEST_F(PtsIslemTest, ABurstOfReadingsReopensThePendingListOnce) {
    db::DataSet& liste = dm->PtsGiris_Q;
    int acilis = 0;
    const db::DataSet::Handler onceki = liste.afterOpen;
    liste.afterOpen = [&](db::DataSetBase& d) {
        ++acilis;
        onceki(d);
    };
    const auto geriKoy = qScopeGuard([&] { liste.afterOpen = onceki; });
    const db::CallCounts once = db::callCounts();
    for (int i = 1; i <= 8; ++i) {
        TClientPacket p;
        p.Kind = 1;
        p.CameraId = 1;
        p.Plate = QStringLiteral("34 PT %1").arg(i);
        ASSERT_TRUE(f->PtsBaglanti->PaketAktar(p, true));
    }
    // One reading a round of the event loop: the list waits for the last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->PtsBaglanti->PaketTamponu().Count() == 0 && acilis > 0; }, 10000));
    isle();
    const db::CallCounts is = db::callCounts() - once;
    EXPECT_EQ(acilis, 1) << is.executes << " statements";
    ASSERT_EQ(f->GridPtsGiris->rowCount(), 8);
    EXPECT_EQ(f->EditPlakaPtsGiris->text(), "34 PT 1");
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(tek(QStringLiteral("34 PT %1").arg(i))["ARACDURUM"].toString(), "B");
}

TEST_F(PtsIslemTest, AnUnreadPlateGetsTheNextReceiptNumberWhenTheSettingSaysSo) {
    ayar(QStringLiteral("FISBASEK"), QStringLiteral("A-"));
    ayar(QStringLiteral("FISBASAMAKSAYI"), QStringLiteral("5 Basamağa tamamla"));
    okuma(1, QString());
    const auto satir = satirlar(QStringLiteral("SELECT * FROM HAREKET"));
    ASSERT_EQ(satir.size(), 1u);
    EXPECT_EQ(satir[0].at("PLAKA").toString(), "OKUNAMADI");
    EXPECT_EQ(satir[0].at("PTS_DURUM").toInt(), 3);

    istasyon(QStringLiteral("PTSOKUNMAYANPLAKASERINOVER"), QStringLiteral("True"));
    saatiKur(an(2024, 5, 17, 10, 0).addSecs(10));
    okuma(1, QString());
    const auto iki = satirlar(QStringLiteral("SELECT * FROM HAREKET ORDER BY BLHRKKODU"));
    ASSERT_EQ(iki.size(), 2u);
    const QString plaka = iki[1].at("PLAKA").toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^A-\\d{5}$")).match(plaka).hasMatch()) << plaka.toStdString();
    EXPECT_EQ(iki[1].at("HAREKETKODU").toString(), plaka);
    EXPECT_EQ(iki[1].at("PTS_DURUM").toInt(), 3);
}

TEST_F(PtsIslemTest, AnExitIsPricedAndLeavesByDirectExitWithItsPicture) {
    saatiKur(an(2024, 5, 17, 13, 30));
    const double kod = iceridekiArac(QStringLiteral("34 ABC 12"), an(2024, 5, 17, 10, 0), {{"UCR_TURU", 9.0}});
    const QByteArray foto = jpeg(QStringLiteral("cikis"));
    okuma(2, QStringLiteral("34 ABC 12"), foto);

    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "34 ABC 12");
    EXPECT_EQ(f->FsAyar.ReadValue(QStringLiteral("PTSCIKISSONPLAKA")), "34 ABC 12");
    // On the disk before anything else happens to the exit.
    EXPECT_EQ(diskteSonPlaka(), "34 ABC 12");
    EXPECT_TRUE(f->LabelPtsUcret->text().startsWith("18")) << f->LabelPtsUcret->text().toStdString();
    EXPECT_EQ(f->LabelPtsSure->text(), "Süre : 3 Saat 30 Dk");
    EXPECT_EQ(f->LabelPtsAbone->text(), "Abone : Hayır");
    EXPECT_TRUE(f->ButtonPtsDirektCikis->isEnabled());
    EXPECT_EQ(tek(QStringLiteral("34 ABC 12"))["ARACDURUM"].toString(), "I");
    EXPECT_TRUE(komutlar().isEmpty());

    f->PtsDirektCikis->trigger();
    Satir r = tek(QStringLiteral("34 ABC 12"));
    EXPECT_EQ(r["ARACDURUM"].toString(), "O");
    EXPECT_DOUBLE_EQ(r["TOPLAMUCRET"].toDouble(), 18.0);
    EXPECT_DOUBLE_EQ(r["ODENEN"].toDouble(), 18.0);
    EXPECT_EQ(r["ODEMETURU"].toInt(), 0);
    EXPECT_EQ(r["CIKISSAATI"].toTime(), QTime(13, 30));
    EXPECT_EQ(komutlar(), QStringList{"BARIYER||2|METCOM PTS"});
    // Stored once, under the exit's link code.
    EXPECT_EQ(resim(kod, QStringLiteral("C")), foto);
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "");
    EXPECT_EQ(f->FsAyar.ReadValue(QStringLiteral("PTSCIKISSONPLAKA")), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(diskteSonPlaka(), "");

    // The next exit read while the panel waits to be cleared after the
    // last one: cleared and shown in one turn, the disk ends with the new
    // plate.
    iceridekiArac(QStringLiteral("34 DEF 34"), an(2024, 5, 17, 12, 0), {{"UCR_TURU", 9.0}});
    iceridekiArac(QStringLiteral("34 GHI 56"), an(2024, 5, 17, 12, 0), {{"UCR_TURU", 9.0}});
    okuma(2, QStringLiteral("34 DEF 34"), foto);
    f->CikisTemizleTimer->start();
    okuma(2, QStringLiteral("34 GHI 56"), foto);
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "34 GHI 56");
    QCoreApplication::processEvents();
    EXPECT_EQ(diskteSonPlaka(), "34 GHI 56");
}

struct OtomatikDurum {
    const char* ad;
    testsupport::SqlAlanlar ek;
    bool abone;
    bool cikar;
};

TEST_F(PtsIslemTest, WhoLeavesAtOnceAndWhoNeverLeavesFree) {
    const OtomatikDurum durumlar[] = {
        // Within a free first band: nothing to pay, no wash.
        {"nothing to pay", {{"UCR_TURU", 7.0}}, false, true},
        {"nothing to pay but a wash", {{"UCR_TURU", 7.0}, {"ICYIKAMA", QStringLiteral("1")}}, false, false},
        {"nothing to pay but an extra fee", {{"UCR_TURU", 7.0}, {"EKUCRET", 5.0}}, false, false},
        {"a valid subscriber", {{"UCR_TURU", 9.0}}, true, true},
        // Its tariff is gone: it cannot be priced and never leaves by itself.
        {"an unknown tariff", {{"UCR_TURU", 99.0}}, false, false},
    };
    tarife(7, QStringLiteral("Bedava"), {{"BITIS1", 24.0}, {"UCRET1", 0.0}});
    saatiKur(an(2024, 5, 17, 12, 0));
    int n = 0;
    for (const OtomatikDurum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const QString plaka = QStringLiteral("34 AB %1").arg(100 + n);
        if (d.abone)
            aboneEkle(50 + n, plaka, QDate(2024, 12, 31));
        iceridekiArac(plaka, an(2024, 5, 17, 11, 0), d.ek);
        const int once = int(komutlar().size());
        okuma(2, plaka);
        EXPECT_EQ(tek(plaka)["ARACDURUM"].toString(), d.cikar ? "O" : "I");
        EXPECT_EQ(int(komutlar().size()) - once, d.cikar ? 1 : 0);
        EXPECT_FALSE(f->ButtonPtsDirektCikis->isEnabled());
        if (!d.cikar) {
            // F8 does nothing; only the normal exit remains.
            f->PtsDirektCikis->trigger();
            EXPECT_EQ(tek(plaka)["ARACDURUM"].toString(), "I");
            EXPECT_FALSE(f->ButtonPtsCikisYap->isHidden());
            f->PtsCikisTemizle();
        } else {
            EXPECT_TRUE(f->CikisTemizleTimer->isActive());
            f->CikisTemizleTimerTimer();
        }
        EXPECT_EQ(int(komutlar().size()) - once, d.cikar ? 1 : 0);
        ++n;
    }
    EXPECT_EQ(f->LabelPtsUyari->text(), "");
    okuma(2, QStringLiteral("34 AB 104"));
    EXPECT_EQ(f->LabelPtsUyari->text(), "Ücret hesaplanamadı: aracın tarifesi bulunamadı.");
}

TEST_F(PtsIslemTest, UnknownAndUnreadExitsAreCancelledOnlyOnTheOperatorsWord) {
    okuma(2, QString());
    EXPECT_EQ(f->LabelPtsUyari->text(), "Plaka okunamadı.");
    EXPECT_FALSE(f->PanelPtsUcretAl->isHidden());
    f->PtsCikisTemizle();

    okuma(2, QStringLiteral("41 ZZ 41"));
    EXPECT_EQ(f->LabelPtsUyari->text(), "Bu aracın giriş kaydı bulunamadı.");
    cevaplar.enqueue(A::No);
    f->Button5Click();
    isle();
    EXPECT_TRUE(hareketler(QStringLiteral("41 ZZ 41")).empty());
    EXPECT_TRUE(komutlar().isEmpty());

    cevaplar.enqueue(A::Yes);
    f->Button5Click();
    isle();
    EXPECT_EQ(cevaplar.last().text, "Bu işlemi iptal etmek istiyor musunuz ?");
    Satir r = tek(QStringLiteral("41 ZZ 41"));
    EXPECT_EQ(r["ARACDURUM"].toString(), "O");
    EXPECT_EQ(r["ODEMETURU"].toInt(), -2);
    EXPECT_EQ(r["ACIKLA"].toString(), "Plakanın giriş işlemi bulunamadı.");
    EXPECT_DOUBLE_EQ(r["TOPLAMUCRET"].toDouble(), 0.0);
    EXPECT_EQ(komutlar(), QStringList{"BARIYER||2|METCOM PTS"});
}

// "İptal Et" on a panel that names an unread entry inside: when the operator
// says the car is that entry's, its row is closed as the visit (one
// movement, the occupancy right again); when he says it is not, the unread
// row stays and the exit is recorded without an entry as before.
TEST_F(PtsIslemTest, CancellingAnExitThatNamesAnUnreadEntryClosesThatRowOnTheOperatorsWord) {
    saatiKur(an(2024, 5, 17, 12, 0));
    for (const bool oArac : {false, true}) {
        SCOPED_TRACE(oArac);
        const QString plaka = oArac ? QStringLiteral("41 UR 2") : QStringLiteral("41 UR 1");
        const double okunamayan =
            iceridekiArac(QStringLiteral("OKUNAMADI"), an(2024, 5, 17, oArac ? 11 : 10, 30));
        okuma(2, plaka);
        ASSERT_TRUE(f->LabelPtsUyari->text().contains(QStringLiteral("Plakası okunamayan giriş: 17.05.2024 %1:30:00")
                                                          .arg(oArac ? 11 : 10)))
            << f->LabelPtsUyari->text().toStdString();
        const int komutOnce = int(komutlar().size());
        cevaplar.enqueue(A::Yes);
        cevaplar.enqueue(oArac ? A::Yes : A::No);
        f->Button5Click();
        isle();
        EXPECT_TRUE(cevaplar.last().text.endsWith(QStringLiteral("Çıkıştaki araç bu giriş mi?")))
            << cevaplar.last().text.toStdString();
        const auto r = satirlar(QStringLiteral("SELECT PLAKA, ARACDURUM, ODEMETURU FROM HAREKET WHERE BLHRKKODU=:K"),
                                {{QStringLiteral("K"), okunamayan}});
        ASSERT_EQ(r.size(), 1u);
        if (oArac) {
            EXPECT_EQ(r[0].at("ARACDURUM").toString(), "O");
            EXPECT_EQ(r[0].at("PLAKA").toString(), plaka);
            EXPECT_EQ(r[0].at("ODEMETURU").toInt(), -2);
            EXPECT_EQ(hareketler(plaka).size(), 1u);
        } else {
            EXPECT_EQ(r[0].at("ARACDURUM").toString(), "I");
            EXPECT_EQ(tek(plaka)["ODEMETURU"].toInt(), -2);
        }
        EXPECT_EQ(int(komutlar().size()) - komutOnce, 1);
        EXPECT_EQ(f->EditPlakaPtsCikis->text(), "");
    }
}

// The operator answers "Ücret Al" / "İptal Et" while the exit camera reads
// another car, and the exit he answered for leaves the panel before the
// answer is carried out: nothing is written for it (no movement, the unread
// entry the panel named stays as it was), no barrier opens, and he is told.
TEST_F(PtsIslemTest, AnAnswerForAnExitThatLeftThePanelWritesNothingAndTheOperatorIsTold) {
    const QString ekrandanKalkti =
        QStringLiteral("Çıkıştaki araç ekrandan kalktı (çıkışta başka bir araç okundu). İşlem yapılmadı.");
    saatiKur(an(2024, 5, 17, 12, 0));
    struct Vaka {
        const char* ad;
        bool ucretAl;        // "Ücret Al", else "İptal Et"
        bool okunamayanVar;  // the panel names an unread entry
        const char* soru;    // the question during which the other car is read
    };
    // The panel without an unread entry first: the unread rows of the
    // others stay inside.
    const Vaka vakalar[] = {
        {"İptal Et", false, false, "Bu işlemi iptal etmek istiyor musunuz ?"},
        {"İptal Et, the panel naming an unread entry", false, true, "Çıkıştaki araç bu giriş mi?"},
        {"Ücret Al, the panel naming an unread entry", true, true, "Çıkıştaki araç bu giriş mi?"},
    };
    int n = 0;
    for (const Vaka& v : vakalar) {
        SCOPED_TRACE(v.ad);
        ++n;
        const QString plaka = QStringLiteral("41 EK %1").arg(n);
        const QString baska = QStringLiteral("34 EK %1").arg(n);
        // The other car is inside and has a fee to pay: it stays on screen.
        iceridekiArac(baska, an(2024, 5, 17, 10, 0), {{"UCR_TURU", 9.0}});
        const double okunamayan =
            v.okunamayanVar ? iceridekiArac(QStringLiteral("OKUNAMADI"), an(2024, 5, 17, 11, 10 * n)) : 0;
        okuma(2, plaka, jpeg(plaka));
        ASSERT_EQ(f->EditPlakaPtsCikis->text(), plaka);
        ASSERT_EQ(f->LabelPtsUyari->text().contains(QStringLiteral("Plakası okunamayan giriş")), v.okunamayanVar)
            << f->LabelPtsUyari->text().toStdString();
        const int komutOnce = int(komutlar().size());
        const int kenardaOnce = f->PtsKenarDeposu().Sayi();

        QStringList kutular;
        bool okundu = false;
        {
            auto onceki = ui::Messages::setResponder([&](const ui::MessageRecord& r) {
                kutular << r.text;
                // The other car reaches the exit camera while the box is open.
                if (!okundu && r.text.contains(QString::fromUtf8(v.soru))) {
                    okundu = true;
                    okuma(2, baska, jpeg(baska));
                }
                return r.buttons == ui::Messages::Buttons::Ok ? A::Ok : A::Yes;
            });
            auto geriKoy = qScopeGuard([&onceki] { ui::Messages::setResponder(std::move(onceki)); });
            if (v.ucretAl)
                f->ButtonPtsUcretAlClick();
            else
                f->Button5Click();
            isle();
        }

        EXPECT_TRUE(okundu);
        EXPECT_TRUE(kutular.contains(ekrandanKalkti)) << kutular.join(" / ").toStdString();
        EXPECT_TRUE(hareketler(plaka).empty());
        if (v.okunamayanVar) {
            const auto r = satirlar(QStringLiteral("SELECT PLAKA, ARACDURUM FROM HAREKET WHERE BLHRKKODU=:K"),
                                    {{QStringLiteral("K"), okunamayan}});
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].at("PLAKA").toString(), "OKUNAMADI");
            EXPECT_EQ(r[0].at("ARACDURUM").toString(), "I");
        }
        EXPECT_EQ(int(komutlar().size()), komutOnce);
        // The other car is on screen; the exit answered for was set aside
        // with its picture.
        EXPECT_EQ(f->EditPlakaPtsCikis->text(), baska);
        EXPECT_EQ(tek(baska)["ARACDURUM"].toString(), "I");
        EXPECT_EQ(f->PtsKenarDeposu().Sayi(), kenardaOnce + 1);
        f->PtsCikisTemizle();
    }
}

// The camera reads a leaving car twice, the box sends the reading again
// after a time-out: while nothing else happened at the gate such a reading
// is set aside (kept for the operator, no movement, no barrier) with one
// notification that counts the repeats, and the next car goes on. Once
// another car went out, a reading of it is an unknown car again, for the
// operator.
TEST_F(PtsIslemTest, ARepeatedExitReadingOfACarThatHasJustLeftIsSetAsideAndTheNextCarGoesOn) {
    tarife(7, QStringLiteral("Bedava"), {{"BITIS1", 24.0}, {"UCRET1", 0.0}});
    saatiKur(an(2024, 5, 17, 12, 0));
    iceridekiArac(QStringLiteral("34 TEK 1"), an(2024, 5, 17, 11, 0), {{"UCR_TURU", 7.0}});
    iceridekiArac(QStringLiteral("34 TEK 2"), an(2024, 5, 17, 11, 0), {{"UCR_TURU", 7.0}});
    const QString tekrar = QStringLiteral("34 TEK 1 : Bu araç az önce çıkış yaptı. Tekrarlanan okuma kenara ayrıldı.");
    okuma(2, QStringLiteral("34 TEK 1"));
    ASSERT_EQ(komutlar().size(), 1);

    struct Tekrar {
        const char* ad;
        int saniyeSonra;
    };
    int tekrarSayisi = 0;
    for (const Tekrar& t : {Tekrar{"read twice while it is on screen", 0}, Tekrar{"sent again after a time-out", 20},
                            Tekrar{"an hour later, nothing between", 3600}}) {
        SCOPED_TRACE(t.ad);
        saatiKur(an(2024, 5, 17, 12, 0).addSecs(t.saniyeSonra));
        const int kenardaOnce = f->PtsKenarDeposu().Sayi();
        okuma(2, QStringLiteral("34 TEK 1"));
        ++tekrarSayisi;
        EXPECT_EQ(f->PtsKenarDeposu().Sayi(), kenardaOnce + 1);
        // The first repeat is told as it is; the next ones are counted in
        // the same notification.
        const QString bildirim = tekrarSayisi == 1 ? tekrar
                                                   : QStringLiteral("%1 okuma kenara ayrıldı.\r\nListeyi açmak için tıklayın.")
                                                         .arg(tekrarSayisi);
        EXPECT_EQ(bildirimler(), QStringList{bildirim}) << bildirimler().join(" / ").toStdString();
        EXPECT_EQ(f->EditPlakaPtsCikis->text(), "");
        EXPECT_TRUE(f->PanelPtsUcretAl->isHidden());
        EXPECT_EQ(komutlar().size(), 1);
        EXPECT_EQ(hareketler(QStringLiteral("34 TEK 1")).size(), 1u);
    }
    okuma(2, QStringLiteral("34 TEK 2"));
    EXPECT_EQ(tek(QStringLiteral("34 TEK 2"))["ARACDURUM"].toString(), "O");
    EXPECT_EQ(komutlar().size(), 2);
    f->CikisTemizleTimerTimer();

    saatiKur(an(2024, 5, 17, 12, 0).addSecs(3601));
    okuma(2, QStringLiteral("34 TEK 1"));
    EXPECT_EQ(f->LabelPtsUyari->text(), "Bu aracın giriş kaydı bulunamadı.");
    EXPECT_FALSE(f->PanelPtsUcretAl->isHidden());
}

// The box sends an entry again (no answer in time) and the copy waits in
// the pending list until after the car has left: it was read while that
// car was in, so it is a repeat of its entry, set aside, never a second
// car let in (which would stand inside with nobody in the park). The car
// coming back later is read after its exit and goes in.
TEST_F(PtsIslemTest, AnEntryReadAgainThatWaitsPastTheCarsExitIsARepeatNotASecondCar) {
    tarife(7, QStringLiteral("Bedava"), {{"BITIS1", 24.0}, {"UCRET1", 0.0}});
    const QString plaka = QStringLiteral("34 GRS 1");
    saatiKur(an(2024, 5, 17, 12, 0));
    okuma(1, plaka);
    saatiKur(an(2024, 5, 17, 12, 0).addSecs(1));
    okuma(1, plaka);
    ASSERT_EQ(hareketler(plaka).size(), 2u);
    f->PtsGirisOnayla->trigger();
    isle();
    calistir(QStringLiteral("UPDATE HAREKET SET UCR_TURU=7 WHERE ARACDURUM='I'"));
    saatiKur(an(2024, 5, 17, 12, 0).addSecs(30));
    okuma(2, plaka);
    f->CikisTemizleTimerTimer();
    ASSERT_EQ(komutlar().size(), 2);

    f->CheckBoxOtomatikOnay->setChecked(true);
    saatiKur(an(2024, 5, 17, 12, 0).addSecs(31));
    const int kutuSayisi = int(kutular().size());
    for (int i = 0; i < 3; ++i) {
        f->TimerOtomatikGirisTimer();
        isle();
    }
    auto s = hareketler(plaka);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].at("ARACDURUM").toString(), "O");
    EXPECT_EQ(s[1].at("ARACDURUM").toString(), "B");
    EXPECT_EQ(s[1].at("PTS_DURUM").toInt(), 4);
    EXPECT_EQ(s[1].at("ACIKLA").toString(), "Bu araç daha önce giriş yapmış. Tekrar giriş yapılamaz.");
    EXPECT_EQ(komutlar().size(), 2);
    EXPECT_EQ(int(kutular().size()), kutuSayisi) << kutular().join(" / ").toStdString();

    // Back two minutes later: read after its exit, a car again.
    saatiKur(an(2024, 5, 17, 12, 2, 30));
    okuma(1, plaka);
    f->TimerOtomatikGirisTimer();
    isle();
    s = hareketler(plaka);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[2].at("ARACDURUM").toString(), "I");
    EXPECT_EQ(komutlar().size(), 3);
}

// An unknown car's exit waits on screen for the operator; meanwhile the
// car is let out elsewhere. "İptal Et" then writes no second movement and
// opens no barrier without a car.
TEST_F(PtsIslemTest, CancellingAnExitWhoseCarHasJustLeftWritesNothingAndOpensNothing) {
    saatiKur(an(2024, 5, 17, 12, 0));
    okuma(2, QStringLiteral("41 ZZ 42"));
    ASSERT_EQ(f->LabelPtsUyari->text(), "Bu aracın giriş kaydı bulunamadı.");
    iceridekiArac(QStringLiteral("41 ZZ 42"), an(2024, 5, 17, 9, 0),
                  {{"ARACDURUM", QStringLiteral("O")}, {"CIKISTARIHI", QDate(2024, 5, 17)}, {"CIKISSAATI", QTime(12, 0)}});
    cevaplar.enqueue(A::Yes);
    f->Button5Click();
    isle();
    EXPECT_EQ(hareketler(QStringLiteral("41 ZZ 42")).size(), 1u);
    EXPECT_TRUE(komutlar().isEmpty());
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "");
    EXPECT_TRUE(bildirimler().contains(
        QStringLiteral("41 ZZ 42 : Bu araç az önce çıkış yaptı. Tekrarlanan okuma kenara ayrıldı.")));
}

// Exits on screen that wait for a car no longer at the gate do not hold
// the lane, and a car read twice is let out once, however slowly.
TEST_F(PtsIslemTest, AnExitOnScreenWhoseCarIsGoneDoesNotHoldTheLane) {
    tarife(7, QStringLiteral("Bedava"), {{"BITIS1", 24.0}, {"UCRET1", 0.0}});
    saatiKur(an(2024, 5, 17, 12, 0));
    const int kutuOnce = cevaplar.count();
    auto bildirildi = [&](const QString& m) { return bildirimler().contains(m); };

    // No entry record on screen, then another car at the gate: the one on
    // screen is set aside, the next car leaves.
    iceridekiArac(QStringLiteral("34 AR 1"), an(2024, 5, 17, 11, 0), {{"UCR_TURU", 7.0}});
    okuma(2, QStringLiteral("41 YOK 9"));
    ASSERT_EQ(f->LabelPtsUyari->text(), "Bu aracın giriş kaydı bulunamadı.");
    // Read again while it waits there (the same reading brought back after
    // a restart, or the camera reading it twice): it is told as the car
    // that waits at the gate, and the panel stays.
    okuma(2, QStringLiteral("41 YOK 9"));
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "41 YOK 9");
    EXPECT_EQ(f->LabelPtsUyari->text(), "Bu aracın giriş kaydı bulunamadı.");
    const auto nedenler = [&] {
        QStringList l;
        for (const TPtsKenarKaydi& k : f->PtsKenarDeposu().Kayitlar())
            if (k.Plaka == QLatin1String("41 YOK 9"))
                l << k.Neden;
        l.sort();
        return l;
    };
    EXPECT_EQ(nedenler(), QStringList{"Bu araç çıkışta bekliyor. Tekrarlanan okuma kenara ayrıldı."});
    EXPECT_TRUE(bildirildi("41 YOK 9 : Bu araç çıkışta bekliyor. Tekrarlanan okuma kenara ayrıldı."))
        << bildirimler().join(" / ").toStdString();
    okuma(2, QStringLiteral("34 AR 1"));
    EXPECT_EQ(tek(QStringLiteral("34 AR 1"))["ARACDURUM"].toString(), "O");
    EXPECT_EQ(dm->GPtsCikis_Ds.recordCount(), 0);
    EXPECT_EQ(nedenler(), (QStringList{"Bu araç çıkışta bekliyor. Tekrarlanan okuma kenara ayrıldı.",
                                       "Çıkışta başka bir araç okundu; ekrandaki çıkış kenara ayrıldı."}));
    EXPECT_EQ(komutlar().size(), 1);
    f->CikisTemizleTimerTimer();

    // A double read of a car that pays: the second reading is set aside at
    // once, the operator lets it out with F8 six minutes later, and nothing
    // of it is left on screen or in the queue.
    iceridekiArac(QStringLiteral("34 CF 1"), an(2024, 5, 17, 9, 0), {{"UCR_TURU", 9.0}});
    okuma(2, QStringLiteral("34 CF 1"));
    okuma(2, QStringLiteral("34 CF 1"));
    // Told in the one notice that counts what was set aside while it is on
    // screen, and kept in the list with its reason.
    const auto kenarda = [&](const QString& Plaka, const QString& Neden) {
        for (const TPtsKenarKaydi& k : f->PtsKenarDeposu().Kayitlar())
            if (k.Plaka == Plaka && k.Neden == Neden)
                return true;
        return false;
    };
    EXPECT_TRUE(kenarda(QStringLiteral("34 CF 1"),
                        QStringLiteral("Bu araç çıkışta bekliyor. Tekrarlanan okuma kenara ayrıldı.")));
    EXPECT_EQ(dm->GPtsCikis_Ds.recordCount(), 0);
    saatiKur(an(2024, 5, 17, 12, 6));
    f->PtsDirektCikis->trigger();
    isle();
    EXPECT_EQ(tek(QStringLiteral("34 CF 1"))["ARACDURUM"].toString(), "O");
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "");
    EXPECT_EQ(komutlar().size(), 2);

    // A repeat 122 s after a car left: set aside, nothing on screen.
    iceridekiArac(QStringLiteral("34 TK 9"), an(2024, 5, 17, 11, 0), {{"UCR_TURU", 7.0}});
    okuma(2, QStringLiteral("34 TK 9"));
    f->CikisTemizleTimerTimer();
    saatiKur(an(2024, 5, 17, 12, 8, 2));
    okuma(2, QStringLiteral("34 TK 9"));
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "");
    EXPECT_TRUE(f->PanelPtsUcretAl->isHidden());
    EXPECT_EQ(hareketler(QStringLiteral("34 TK 9")).size(), 1u);
    EXPECT_EQ(komutlar().size(), 3);

    // A priced exit on screen whose car is let out at another desk: the
    // screen clears by itself and the queue goes on.
    iceridekiArac(QStringLiteral("34 PAY 1"), an(2024, 5, 17, 9, 0), {{"UCR_TURU", 9.0}});
    okuma(2, QStringLiteral("34 PAY 1"));
    ASSERT_TRUE(f->ButtonPtsDirektCikis->isEnabled());
    calistir(QStringLiteral("UPDATE HAREKET SET ARACDURUM='O', CIKISTARIHI=:T, CIKISSAATI=:S WHERE PLAKA='34 PAY 1'"),
             {{"T", QDate(2024, 5, 17)}, {"S", QTime(12, 8, 30)}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->EditPlakaPtsCikis->text().isEmpty(); }, 5000));

    // No entry record on screen, then its entry is confirmed: priced.
    okuma(2, QStringLiteral("41 GEC 2"));
    ASSERT_EQ(f->LabelPtsUyari->text(), "Bu aracın giriş kaydı bulunamadı.");
    okuma(1, QStringLiteral("41 GEC 2"));
    f->PtsGirisOnayla->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->PanelPtsBilgi->isHidden(); }, 5000));
    EXPECT_EQ(f->LabelPtsUyari->text(), "");
    EXPECT_TRUE(f->PanelPtsUcretAl->isHidden());
    EXPECT_EQ(cevaplar.count(), kutuOnce);
}

// An exit without an entry record on screen comes back whole after the
// plate link is set up again (as after a new login) and after a restart;
// "İptal Et" then records it under its plate. A panel without a plate
// writes nothing and opens nothing.
TEST_F(PtsIslemTest, AnExitWithoutAnEntryRecordComesBackWholeAfterALoginAndARestart) {
    saatiKur(an(2024, 5, 17, 12, 0));
    const QByteArray foto = jpeg(QStringLiteral("yok"));
    okuma(2, QStringLiteral("41 YOK 7"), foto);
    ASSERT_EQ(f->LabelPtsUyari->text(), "Bu aracın giriş kaydı bulunamadı.");
    auto ayni = [&](const char* ne) {
        SCOPED_TRACE(ne);
        EXPECT_EQ(f->EditPlakaPtsCikis->text(), "41 YOK 7");
        EXPECT_EQ(f->LabelPtsUyari->text(), "Bu aracın giriş kaydı bulunamadı.");
        EXPECT_FALSE(f->PanelPtsUcretAl->isHidden());
        EXPECT_EQ(f->PtsCikisResmi, foto);
        // with the moment it was read, not the moment it came back
        EXPECT_TRUE(f->FsAyar.ReadValue(QStringLiteral("PTSCIKISSONZAMAN")).startsWith("2024-05-17T12:00:00"))
            << f->FsAyar.ReadValue(QStringLiteral("PTSCIKISSONZAMAN")).toStdString();
    };
    saatiKur(an(2024, 5, 17, 12, 5));
    f->PtsAyarla();
    isle();
    ayni("set up again");

    f.reset();
    dm->DataModuleCreate();
    f = std::make_unique<TAnaF>();
    f->TimerSAAT->stop();
    f->TimerOTOGIRIS->stop();
    f->ComboUCRETEnter();
    f->PtsAyarla();
    isle();
    ayni("restarted");
    alinan.clear();

    cevaplar.enqueue(A::Yes);
    f->Button5Click();
    isle();
    Satir r = tek(QStringLiteral("41 YOK 7"));
    EXPECT_EQ(r["ODEMETURU"].toInt(), -2);
    EXPECT_EQ(komutlar().filter(QStringLiteral("BARIYER|")).size(), 1);

    // A panel left without its plate: nothing to cancel.
    f->PanelPtsUcretAl->show();
    const int kutuOnce = cevaplar.count();
    f->Button5Click();
    isle();
    EXPECT_EQ(cevaplar.count(), kutuOnce);
    EXPECT_EQ(hareketSayisi(), 1);
    EXPECT_EQ(komutlar().filter(QStringLiteral("BARIYER|")).size(), 1);
    EXPECT_TRUE(f->PanelPtsUcretAl->isHidden());
}

// Exits that queued behind one waiting for the operator (a car with a wash
// to pay for) follow one another as soon as each is carried out, without
// the display time (3 s) of the one before; the last one stays on screen
// for it.
TEST_F(PtsIslemTest, QueuedExitsFollowOneAnotherWithoutWaitingForTheDisplayTime) {
    tarife(7, QStringLiteral("Bedava"), {{"BITIS1", 24.0}, {"UCRET1", 0.0}});
    saatiKur(an(2024, 5, 17, 12, 0));
    const QStringList plakalar = {"34 KU 1", "34 KU 2", "34 KU 3", "34 KU 4", "34 KU 5"};
    for (const QString& p : plakalar)
        iceridekiArac(p, an(2024, 5, 17, 11, 0), {{"UCR_TURU", 7.0}});
    iceridekiArac(QStringLiteral("34 YIK 43"), an(2024, 5, 17, 11, 0),
                  {{"UCR_TURU", 7.0}, {"ICYIKAMA", QStringLiteral("1")}});
    okuma(2, QStringLiteral("34 YIK 43"));
    ASSERT_FALSE(f->ButtonPtsCikisYap->isHidden());
    for (const QString& p : plakalar)
        okuma(2, p);
    ASSERT_EQ(dm->GPtsCikis_Ds.recordCount(), int(plakalar.size()));
    ASSERT_TRUE(komutlar().isEmpty());

    f->PtsCikisTemizle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return komutlar().size() == plakalar.size(); }, 2500))
        << komutlar().join(" / ").toStdString();
    for (const QString& p : plakalar)
        EXPECT_EQ(tek(p)["ARACDURUM"].toString(), "O") << p.toStdString();
    EXPECT_EQ(dm->GPtsCikis_Ds.recordCount(), 0);
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "34 KU 5");
    EXPECT_TRUE(f->CikisTemizleTimer->isActive());
    EXPECT_EQ(f->CikisTemizleTimer->interval(), 3000);
}

TEST_F(PtsIslemTest, ExitsQueueBehindTheOneOnScreenInOrderAndSurviveARestart) {
    saatiKur(an(2024, 5, 17, 13, 0));
    const QStringList plakalar = {"34 AA 01", "34 AA 02", "34 AA 03", "34 AA 04"};
    for (const QString& p : plakalar)
        iceridekiArac(p, an(2024, 5, 17, 9, 0), {{"UCR_TURU", 9.0}});
    for (const QString& p : plakalar)
        okuma(2, p, jpeg(p));

    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "34 AA 01");
    ASSERT_EQ(f->GridPtsCikis->rowCount(), 3);
    EXPECT_EQ(f->GridPtsCikis->item(0, 0)->text(), "34 AA 02");
    // Every queued exit has a picture file of its own.
    QStringList resimler;
    for (dm->GPtsCikis_Ds.first(); !dm->GPtsCikis_Ds.eof(); dm->GPtsCikis_Ds.next())
        resimler << dm->GPtsCikis_Ds.fieldByName(QStringLiteral("RESIMDOSYA")).asString();
    EXPECT_EQ(QSet<QString>(resimler.begin(), resimler.end()).size(), 3);
    for (const QString& r : resimler)
        EXPECT_TRUE(QFile::exists(TempDizini() + r)) << r.toStdString();

    // The first leaves; the second comes up.
    f->PtsDirektCikis->trigger();
    isle();
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "34 AA 02");
    EXPECT_EQ(f->GridPtsCikis->rowCount(), 2);

    // The program ends with "34 AA 02" on screen and two waiting; the next
    // start shows it again with its picture and prices it only now.
    f.reset();
    dm->GPtsCikis_Ds.emptyTable();
    dm->DataModuleCreate();
    ASSERT_EQ(dm->GPtsCikis_Ds.recordCount(), 2);
    f = std::make_unique<TAnaF>();
    f->TimerSAAT->stop();
    f->TimerOTOGIRIS->stop();
    f->ComboUCRETEnter();
    f->PtsAyarla();
    isle();
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "34 AA 02");
    EXPECT_EQ(f->PtsCikisResmi, jpeg(QStringLiteral("34 AA 02")));
    EXPECT_TRUE(f->LabelPtsUcret->text().startsWith("18"));
    EXPECT_EQ(f->GridPtsCikis->rowCount(), 2);
    for (int i = 2; i < 4; ++i) {
        f->PtsDirektCikis->trigger();
        isle();
        EXPECT_EQ(f->EditPlakaPtsCikis->text(), plakalar[i]);
        EXPECT_EQ(f->PtsCikisResmi, jpeg(plakalar[i]));
    }
    f->PtsDirektCikis->trigger();
    isle();
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "");
    for (const QString& p : plakalar)
        EXPECT_EQ(tek(p)["ARACDURUM"].toString(), "O") << p.toStdString();
    for (const QString& r : resimler)
        EXPECT_FALSE(QFile::exists(TempDizini() + r)) << r.toStdString();
    // four barriers (the display's idle lines come again with the restart)
    EXPECT_EQ(komutlar().filter(QStringLiteral("BARIYER|")).size(), 4);
}

TEST_F(PtsIslemTest, AReadingThatArrivesWhileABoxIsOpenWaitsItsTurn) {
    // A box of another entry is open (its nested loop runs the messages):
    // the reading waits in the link's bounded queue and is handled after
    // the box.
    bool icerdeGoruldu = true;
    f->AracIslemi([&] {
        TClientPacket p;
        p.CameraId = 1;
        p.Plate = QStringLiteral("34 ABC 12");
        ASSERT_TRUE(f->PtsBaglanti->PaketAktar(p, true));
        isle();
        icerdeGoruldu = !hareketler(QStringLiteral("34 ABC 12")).empty();
        EXPECT_EQ(f->PtsBaglanti->PaketTamponu().Count(), 1);
    });
    EXPECT_FALSE(icerdeGoruldu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hareketler(QStringLiteral("34 ABC 12")).empty(); }, 5000));
    EXPECT_EQ(tek(QStringLiteral("34 ABC 12"))["ARACDURUM"].toString(), "B");
}

// The operator takes money at the exit: "Normal Çıkış (F9)" opens the
// payment screen outside the vehicles' turn, so an entry read meanwhile is
// confirmed and gets its barrier while the screen is open; the exit on
// screen is untouched until the operator finishes it.
TEST_F(PtsIslemTest, TheOpenPaymentScreenHoldsNoLane) {
    saatiKur(an(2024, 5, 17, 13, 0));
    iceridekiArac(QStringLiteral("34 ODE 1"), an(2024, 5, 17, 9, 30), {{"UCR_TURU", 9.0}});
    okuma(2, QStringLiteral("34 ODE 1"));
    ASSERT_FALSE(f->ButtonPtsCikisYap->isHidden());
    ASSERT_TRUE(komutlar().isEmpty());
    f->CheckBoxOtomatikOnay->setChecked(true);

    bool ekranAcikti = false, turYoktu = false;
    QStringList ekranAcikkenKomutlar;
    QString ekrandakiPlaka;
    QTimer bekci;
    bekci.setInterval(20);
    QObject::connect(&bekci, &QTimer::timeout, [&] {
        if (!K_OdemeF || !K_OdemeF->isVisible() || ekranAcikti)
            return;
        ekranAcikti = true;
        turYoktu = !f->AracIslemiSuruyor();
        ekrandakiPlaka = K_OdemeF->LabelPlaka->text();
        okuma(1, QStringLiteral("34 GIR 1"));
        f->TimerOtomatikGirisTimer();
        QTest::qWaitFor([&] { return !komutlar().filter(QStringLiteral("BARIYER|")).isEmpty(); }, 5000);
        ekranAcikkenKomutlar = komutlar();
        // The fee screen still shows the car it was opened for.
        EXPECT_EQ(K_OdemeF->LabelPlaka->text(), QStringLiteral("34 ODE 1"));
        K_OdemeF->reject();
    });
    bekci.start();
    f->PtsCikisYap->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ekranAcikti && !K_OdemeF; }, 10000));
    EXPECT_TRUE(turYoktu);
    EXPECT_EQ(ekrandakiPlaka, QStringLiteral("34 ODE 1"));
    EXPECT_EQ(ekranAcikkenKomutlar.filter(QStringLiteral("BARIYER|")).size(), 1)
        << ekranAcikkenKomutlar.join(" / ").toStdString();
    EXPECT_EQ(tek(QStringLiteral("34 GIR 1"))["ARACDURUM"].toString(), "I");
    // "Vazgeç": the exit waits on screen, its car inside.
    EXPECT_EQ(tek(QStringLiteral("34 ODE 1"))["ARACDURUM"].toString(), "I");
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), QStringLiteral("34 ODE 1"));
}

TEST_F(PtsIslemTest, ReadingsKeepTheirPlatesWhenThePictureDatabaseCannotBeOpened) {
    // The picture databases' folder is a file: no month database opens.
    const QString yol = dm.home.file(QStringLiteral("dosya"));
    QFile d(yol);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.close();
    dm->PlakaDosya_DB.forceClose();
    f->PlakaResim->Ayar.Klasor = yol;
    f->PlakaResim->Ayar.Sunucu = true;
    okuma(1, QStringLiteral("34 AA 01"), jpeg(QStringLiteral("a")));
    okuma(1, QStringLiteral("34 AA 02"), jpeg(QStringLiteral("b")));
    EXPECT_EQ(tek(QStringLiteral("34 AA 01"))["ARACDURUM"].toString(), "B");
    EXPECT_EQ(tek(QStringLiteral("34 AA 02"))["ARACDURUM"].toString(), "B");
    EXPECT_EQ(hareketSayisi(), 2);
}

TEST_F(PtsIslemTest, SubscriberNotificationsSpeakOfThisReadingsSubscriber) {
    std::vector<bool> bildirimler;
    f->Formlar.AboneHareketBildirimi = [&](bool giris) { bildirimler.push_back(giris); };
    aboneEkle(1, QStringLiteral("34 UY 01"), QDate(2024, 12, 31), 3);
    okuma(1, QStringLiteral("34 UY 01"));
    EXPECT_EQ(bildirimler, std::vector<bool>{true});
    // The next reading is no subscriber's, nor an unread one.
    okuma(1, QStringLiteral("06 XY 123"));
    okuma(1, QString());
    okuma(2, QString());
    f->PtsCikisTemizle();
    okuma(2, QStringLiteral("99 NO 99"));
    EXPECT_EQ(bildirimler, std::vector<bool>{true});
}

class PtsPesinTest : public PtsIslemTest {
protected:
    void SetUp() override {
        PtsIslemTest::SetUp();
        ayar(QStringLiteral("PESINCALISMA"), 1);
        f->PesinCalismaAyarla();
        ASSERT_TRUE(PesinCalisma);
        f->PtsAyarla();
        // the link set up again shows the display's idle lines again
        ASSERT_TRUE(QTest::qWaitFor([&] { return !komutlar().isEmpty(); }, 5000));
        QTest::qWait(100);
        for (const QString& k : komutlar())
            EXPECT_TRUE(k.startsWith(QLatin1String("LEDPANO|2|"))) << k.toStdString();
        alinan.clear();
        tarife(21, QStringLiteral("Peşin Otomobil"), {{"PESINUCRET", 15.0}, {"GUNLUK", 40.0}});
        f->Formlar.PesinGirisSec = [this](double& tarife, bool& gunluk) {
            ++sorulan;
            tarife = 21;
            gunluk = gunlukSec;
            return onay;
        };
    }
    int sorulan = 0;
    bool gunlukSec = false;
    bool onay = true;
};

TEST_F(PtsPesinTest, AValidSubscriberGoesInAtOnceOthersPayAtConfirmation) {
    EXPECT_TRUE(f->CheckBoxOtomatikOnay->isHidden());
    aboneEkle(1, QStringLiteral("34 AB 01"), QDate(2024, 12, 31));
    okuma(1, QStringLiteral("34 AB 01"));
    Satir r = tek(QStringLiteral("34 AB 01"));
    EXPECT_EQ(r["ARACDURUM"].toString(), "I");
    EXPECT_EQ(r["PTS_DURUM"].toInt(), 2);
    EXPECT_EQ(r["ABONE"].toString(), "1");
    EXPECT_EQ(r["GIREN"].toString(), KullaniciAdi);
    EXPECT_EQ(komutlar(), QStringList{"BARIYER||1|METCOM PTS"});

    // A visitor: the prepaid tariff dialog prices the confirmation; a
    // cancelled dialog leaves it pending.
    okuma(1, QStringLiteral("06 XY 123"));
    onay = false;
    f->PtsGirisOnayla->trigger();
    EXPECT_EQ(tek(QStringLiteral("06 XY 123"))["ARACDURUM"].toString(), "B");
    onay = true;
    gunlukSec = true;
    f->PtsGirisOnayla->trigger();
    r = tek(QStringLiteral("06 XY 123"));
    EXPECT_EQ(r["ARACDURUM"].toString(), "I");
    EXPECT_EQ(r["UCR_TURU"].toDouble(), 21.0);
    EXPECT_EQ(r["UCR_TURU_GUNLUK"].toString(), "1");
    EXPECT_DOUBLE_EQ(r["TOPLAMUCRET"].toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(r["ODENEN"].toDouble(), 40.0);
    EXPECT_EQ(r["PESIN"].toInt(), 1);
    EXPECT_EQ(r["TUTARTURU"].toString(), "2");
    EXPECT_EQ(r["GIREN"].toString(), KullaniciAdi);
    EXPECT_EQ(sorulan, 2);
    EXPECT_EQ(komutlar().size(), 2);

    // An expired subscriber is told so and pays like a visitor.
    aboneEkle(2, QStringLiteral("35 K 1000"), QDate(2024, 5, 1));
    okuma(1, QStringLiteral("35 K 1000"));
    EXPECT_EQ(tek(QStringLiteral("35 K 1000"))["ARACDURUM"].toString(), "B");
    gunlukSec = false;
    f->PtsGirisOnayla->trigger();
    EXPECT_EQ(cevaplar.last().text, "Bu kişinin abonelik süresi dolmuş. Peşin giriş işlemi yapmalısınız.");
    EXPECT_DOUBLE_EQ(tek(QStringLiteral("35 K 1000"))["ODENEN"].toDouble(), 15.0);
}

// The operator's F5 on a paying entry chooses its prepaid tariff in a
// window shown after the vehicles' turn: a subscriber read meanwhile gets
// the barrier at once, and the choice then lets in the car it was asked
// for, looked at again. A car that went in by another way meanwhile is not
// let in twice.
TEST_F(PtsPesinTest, ThePrepaidTariffChoiceHoldsNoLane) {
    aboneEkle(1, QStringLiteral("34 AB 01"), QDate(2024, 12, 31));
    okuma(1, QStringLiteral("06 XY 123"));
    ASSERT_EQ(tek(QStringLiteral("06 XY 123"))["ARACDURUM"].toString(), "B");
    ASSERT_TRUE(komutlar().isEmpty());

    bool turYoktu = false;
    QStringList acikkenKomutlar;
    f->Formlar.PesinGirisSec = [&](double& tarife, bool& gunluk) {
        ++sorulan;
        turYoktu = !f->AracIslemiSuruyor();
        okuma(1, QStringLiteral("34 AB 01"));
        QTest::qWaitFor([&] { return !komutlar().filter(QStringLiteral("BARIYER|")).isEmpty(); }, 5000);
        acikkenKomutlar = komutlar();
        tarife = 21;
        gunluk = false;
        return true;
    };
    f->PtsGirisOnayla->trigger();
    EXPECT_EQ(sorulan, 1);
    EXPECT_TRUE(turYoktu);
    EXPECT_EQ(acikkenKomutlar, QStringList{"BARIYER||1|METCOM PTS"});
    EXPECT_EQ(tek(QStringLiteral("34 AB 01"))["ARACDURUM"].toString(), "I");
    Satir r = tek(QStringLiteral("06 XY 123"));
    EXPECT_EQ(r["ARACDURUM"].toString(), "I");
    EXPECT_DOUBLE_EQ(r["ODENEN"].toDouble(), 15.0);
    EXPECT_EQ(komutlar().filter(QStringLiteral("BARIYER|")).size(), 2) << komutlar().join(" / ").toStdString();

    // Confirmed from the vehicles window while the tariff was being chosen:
    // the choice finds the row no longer pending and writes nothing.
    okuma(1, QStringLiteral("06 XZ 456"));
    ASSERT_EQ(tek(QStringLiteral("06 XZ 456"))["ARACDURUM"].toString(), "B");
    f->Formlar.PesinGirisSec = [&](double& tarife, bool& gunluk) {
        ++sorulan;
        calistir(QStringLiteral("UPDATE HAREKET SET ARACDURUM='I', PTS_DURUM=2 WHERE PLAKA='06 XZ 456'"));
        tarife = 21;
        gunluk = true;
        return true;
    };
    f->PtsGirisOnayla->trigger();
    EXPECT_EQ(sorulan, 2);
    r = tek(QStringLiteral("06 XZ 456"));
    EXPECT_EQ(r["ARACDURUM"].toString(), "I");
    EXPECT_TRUE(r["ODENEN"].isNull() || r["ODENEN"].toDouble() == 0) << r["ODENEN"].toString().toStdString();
    EXPECT_EQ(komutlar().filter(QStringLiteral("BARIYER|")).size(), 2) << komutlar().join(" / ").toStdString();
}

// Paying at the entry, the timer lets in unattended only a subscriber
// whose subscription lets him in today; an ended one, one on a weekend he
// may not park and a visitor wait for the operator (F5), and the timer
// leaves them be rather than trying them every turn.
TEST_F(PtsPesinTest, TheTimerLeavesToTheOperatorEverySubscriberTheConfirmationWouldRefuse) {
    f->CheckBoxOtomatikOnay->setChecked(true);
    aboneEkle(1, QStringLiteral("35 K 1000"), QDate(2024, 5, 1));
    aboneEkle(2, QStringLiteral("35 K 2000"), QDate(2024, 12, 31));
    // The program's day is a Friday; the weekend is tried by moving it.
    struct Durum {
        const char* plaka;
        QDate gun;
        int parkGirisi;  // -1: as stored
    } const durumlar[] = {
        {"35 K 1000", QDate(2024, 5, 17), -1},  // ended
        {"35 K 2000", QDate(2024, 5, 18), 2},   // Saturday, weekdays only
        {"06 XY 123", QDate(2024, 5, 17), -1},  // a visitor
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.plaka);
        saatiKur(QDateTime(d.gun, QTime(10, 0)));
        if (d.parkGirisi >= 0)
            calistir(QStringLiteral("UPDATE ABONE SET PARKGIRISI=:P WHERE PLAKA=:K"),
                     {{QStringLiteral("P"), d.parkGirisi}, {QStringLiteral("K"), QString::fromLatin1(d.plaka)}});
        okuma(1, QString::fromLatin1(d.plaka));
        Satir r = tek(QString::fromLatin1(d.plaka));
        ASSERT_EQ(r["ARACDURUM"].toString(), "B");
        EXPECT_FALSE(f->PtsIslem->OtomatikOnaylanir(r["BLHRKKODU"].toDouble()));
        f->TimerOtomatikGirisTimer();
        EXPECT_EQ(tek(QString::fromLatin1(d.plaka))["ARACDURUM"].toString(), "B");
        // the operator lets it in, paying
        f->PtsGirisOnayla->trigger();
        isle();
        EXPECT_EQ(tek(QString::fromLatin1(d.plaka))["ARACDURUM"].toString(), "I");
    }
    EXPECT_EQ(sorulan, 3);
    EXPECT_EQ(komutlar().size(), 3);
}

TEST_F(PtsPesinTest, WithDirectExitAConfirmedEntryIsAlsoTheExit) {
    ayar(QStringLiteral("DIREKTCIKIS"), 1);
    aboneEkle(1, QStringLiteral("34 AB 01"), QDate(2024, 12, 31));
    okuma(1, QStringLiteral("34 AB 01"));
    Satir r = tek(QStringLiteral("34 AB 01"));
    EXPECT_EQ(r["ARACDURUM"].toString(), "O");
    EXPECT_EQ(r["CIKISTARIHI"].toDate(), QDate(2024, 5, 17));
    okuma(1, QStringLiteral("06 XY 123"));
    f->PtsGirisOnayla->trigger();
    r = tek(QStringLiteral("06 XY 123"));
    EXPECT_EQ(r["ARACDURUM"].toString(), "O");
    EXPECT_EQ(r["CIKAN"].toString(), "SYSDBA");
    EXPECT_DOUBLE_EQ(r["ODENEN"].toDouble(), 15.0);
    EXPECT_EQ(komutlar().size(), 2);
}

TEST_F(PtsPesinTest, AfterADayTheExitOwesTheDailyPriceLessWhatWasPaid) {
    struct Durum {
        int dakika;
        const char* gunluk;
        bool cikar;
    };
    const Durum durumlar[] = {{1440, "0", true}, {1441, "0", false}, {3000, "1", true}};
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.dakika);
        const QString plaka = QStringLiteral("34 PP %1").arg(10 + n++);
        const QDateTime giris = an(2024, 5, 16, 8, 0);
        iceridekiArac(plaka, giris, {{"UCR_TURU", 21.0}, {"ODENEN", 15.0}, {"PESIN", 1},
                                     {"UCR_TURU_GUNLUK", QString::fromLatin1(d.gunluk)}});
        saatiKur(giris.addSecs(d.dakika * 60));
        okuma(2, plaka);
        EXPECT_EQ(tek(plaka)["ARACDURUM"].toString(), d.cikar ? "O" : "I");
        if (d.cikar) {
            f->CikisTemizleTimerTimer();
        } else {
            EXPECT_TRUE(f->LabelPtsUcret->text().startsWith("25")) << f->LabelPtsUcret->text().toStdString();
            f->PtsCikisTemizle();
        }
    }
}

TEST(PtsResimTemizligi, OnlyOldReadingPicturesAreSwept) {
    testsupport::TempDir klasor;
    const QDateTime simdi = QDateTime::currentDateTime();
    struct Dosya {
        const char* ad;
        int gun;
        bool kalir;
    };
    const Dosya dosyalar[] = {
        {"20240101120000123.jpg", 10, false},
        {"20240101120000123_1.jpg", 10, false},
        {"20240109120000123.jpg", 2, true},
        {"0123456789ABCDEF0123456789ABCDEF.jpg", 10, true},  // a queued exit's
        {"ptscikisson.jpg", 10, true},
        {"20240101120000123.txt", 10, true},
    };
    for (const Dosya& d : dosyalar) {
        QFile f(klasor.file(QString::fromLatin1(d.ad)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();
        f.setFileTime(simdi.addDays(-d.gun), QFileDevice::FileModificationTime);
        f.close();
    }
    EXPECT_EQ(TPtsIslem::EskiResimleriSil(klasor.path(), 0, simdi), 0);
    EXPECT_EQ(TPtsIslem::EskiResimleriSil(klasor.path(), 7, simdi), 2);
    for (const Dosya& d : dosyalar)
        EXPECT_EQ(QFile::exists(klasor.file(QString::fromLatin1(d.ad))), d.kalir) << d.ad;
}
