// The unattended plate lane where its rules meet: a row another connection
// holds at the automatic confirmation and at an exit, "İptal Et" on a car
// whose entry is still pending, and a question box open while readings and
// cards arrive. Every case ends with the car in front let through or shown
// to the operator without a box, and the cars behind going on. Real main
// window, real database (a second attachment holds the rows), barrier
// commands to a UDP peer on loopback playing the plate box.
#include "tests/mainwindow/PtsKutusuFixture.h"
#include <QHostAddress>
#include <cstring>
#include "platform/db/Counters.h"

#include "components/MvNotify.h"
#include "components/NotifyU.h"
#include "data/EssExceptionClassU.h"
#include "lanes/PtsBaglantiU.h"
#include "platform/db/DbError.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/SilentAbort.h"
#include "tests/support/BosPort.h"
#include "tests/support/TempDatabase.h"
#include "vehicleflow/PtsIslemU.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QUdpSocket>

#include <ibase.h>

#include <atomic>
#include <chrono>
#include <thread>

using A = ui::Messages::Answer;

namespace {

// Another connection that changes a movement and keeps its transaction
// open, as an operator's edit form or an isql session does. It commits
// after the given time from a thread of its own (the main thread meanwhile
// waits inside the engine), or when it goes.
// Tries of the update that takes a pending row (its confirmation), failed
// ones too.
std::atomic<int> alislar = 0;
void alisSay(char Tur, const char* Sql) {
    if (Tur == 'E' && std::strstr(Sql, "ARACDURUM=:ARACDURUM") && std::strstr(Sql, "AND ARACDURUM='B'"))
        ++alislar;
}

class SatirTutucu {
public:
    SatirTutucu(const db::ConnectParams& Baglanti, double Kod) {
        vt_.setParams(Baglanti);
        vt_.connect();
        tr_.start();
        db::Statement q(vt_, &tr_);
        q.prepare(QStringLiteral("UPDATE HAREKET SET ACIKLA='elde' WHERE BLHRKKODU=:K"));
        q.setParam(QStringLiteral("K"), Kod);
        q.execute();
        q.close();
    }
    ~SatirTutucu() {
        if (is_.joinable())
            is_.join();
        if (tr_.active())
            tr_.commit();
        vt_.disconnect();
    }
    void sonraBirak(int Ms) {
        is_ = std::thread([this, Ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
            tr_.commit();
            birakildi_ = true;
        });
    }
    bool birakildi() const { return birakildi_; }

private:
    db::Database vt_;
    db::Transaction tr_{vt_};
    std::thread is_;
    std::atomic<bool> birakildi_ = false;
};

} // namespace

class PtsSeritAkisiTest : public PtsKutusuFixture {
protected:
    // A valid subscriber of "34 KRT 5" with card K5.
    void kartliAbone() {
        satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 5.0},
                                            {"ADI", QStringLiteral("Ayşe")},
                                            {"SOYADI", QStringLiteral("Yılmaz")},
                                            {"PLAKA", QStringLiteral("34 KRT 5")},
                                            {"KARTNO", QStringLiteral("K5")},
                                            {"AKTIF", QStringLiteral("1")},
                                            {"ABONELIKBITIS", QDate(2024, 6, 30)}});
    }
    void SetUp() override {
        PtsKutusuFixture::SetUp();
        // Free of charge: a car inside leaves at once.
        tarife(7, QStringLiteral("Bedava"), {{"BITIS1", 24.0}, {"UCRET1", 0.0}});
        kutuyuKur();
        if (HasFatalFailure())
            return;
        istasyon(QStringLiteral("OZELOKUYUGIRISID"), QStringLiteral("7"));
        istasyon(QStringLiteral("OZELOKUYUCIKISID"), QStringLiteral("8"));
        f->PtsAyarla();
        ASSERT_NE(f->PtsBaglanti, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !komutlar().isEmpty(); }, 5000));
        alinan.clear();
        f->CheckBoxOtomatikOnay->setChecked(true);
        f->EditOtomatikOnaySure->setValue(1);
    }

    void okuma(int kamera, const QString& plaka) {
        TClientPacket p;
        p.Kind = 1;
        p.CameraId = quint8(kamera);
        p.Plate = plaka;
        ASSERT_TRUE(f->PtsBaglanti->PaketAktar(p, true));
        isle();
    }
    Satir tek(const QString& plaka) {
        const auto s = hareketler(plaka);
        EXPECT_EQ(s.size(), 1u) << plaka.toStdString();
        return s.empty() ? Satir{} : s.front();
    }
    double kodu(const QString& plaka) { return tek(plaka)["BLHRKKODU"].toDouble(); }
    // The automatic confirmation's tick, as the timer gives it.
    void tik() {
        f->TimerOtomatikGirisTimer();
        isle();
    }

};

// An entry pending when the operator logs out and the next one logs in (the
// lanes are set up again) is shown again and confirmed, and so are the
// entries behind it.
TEST_F(PtsSeritAkisiTest, EntriesPendingAcrossALogInAreStillConfirmedAutomatically) {
    okuma(1, QStringLiteral("34 OTR 1"));
    okuma(1, QStringLiteral("34 OTR 2"));
    ASSERT_EQ(f->EditPlakaPtsGiris->text(), "34 OTR 1");
    f->PtsAyarla();
    // The site's setting, as the next login reads it.
    f->CheckBoxOtomatikOnay->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->EditPlakaPtsGiris->text() == "34 OTR 1"; }, 5000));
    tik();
    tik();
    EXPECT_EQ(tek(QStringLiteral("34 OTR 1"))["ARACDURUM"].toString(), "I");
    EXPECT_EQ(tek(QStringLiteral("34 OTR 2"))["ARACDURUM"].toString(), "I");
}

// A pending entry's row held by another connection at its automatic
// confirmation: a short hold is waited for and the car goes in; a longer
// one lets the cars behind go in and the car in front goes in by itself as
// soon as its row is free; only a hold past the limit sets the entry aside
// (told in Turkish, one line in the error log, no box), and once the row is
// free it carries the set-aside mark.
TEST_F(PtsSeritAkisiTest, AHeldRowAtTheAutomaticConfirmationIsConfirmedOnceFreeOrSetAsidePastTheLimit) {
    enum Son { Beklendi, SerbestKalinca, KenardaKalir };
    struct Durum {
        const char* ad;
        int tutmaMs;
        std::int64_t sinirMs;
        Son son;
    };
    const Durum durumlar[] = {
        {"held shorter than the wait", 1000, 120000, Beklendi},
        {"held longer than the wait", (TD_Genel::KilitBeklemeSaniye + 3) * 1000, 120000, SerbestKalinca},
        {"held past the limit", (TD_Genel::KilitBeklemeSaniye + 3) * 1000, 0, KenardaKalir},
    };
    ASSERT_TRUE(f->EssException);
    const QString log = f->EssException->Secenekler().LogDosyasi;
    auto logSatirlari = [&] {
        QFile d(log);
        if (!d.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList s = text::fromCp1254(d.readAll()).split(QStringLiteral("\r\n"));
        s.removeAll(QString());
        return s;
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        ++n;
        f->PtsTutulmaEnCokMs = d.sinirMs;
        QFile::remove(log);
        const QString onde = QStringLiteral("34 KLT %1").arg(n), arkada = QStringLiteral("34 ARK %1").arg(n);
        okuma(1, onde);
        okuma(1, arkada);
        ASSERT_EQ(f->EditPlakaPtsGiris->text(), onde);
        alinan.clear();
        const QTime okundu = tek(onde)["GIRISSAATI"].toTime();
        const int kutuOnce = cevaplar.count();
        const int kenardaOnce = f->PtsKenarDeposu().Sayi();
        SatirTutucu tutucu(dm->Vandrel_DB.params(), kodu(onde));
        tutucu.sonraBirak(d.tutmaMs);
        alislar = 0;
        db::counters::trace = &alisSay;
        tik();
        tik();
        db::counters::trace = nullptr;
        EXPECT_EQ(cevaplar.count(), kutuOnce) << kutular().join(" / ").toStdString();
        EXPECT_EQ(tek(arkada)["ARACDURUM"].toString(), "I");
        if (d.son == Beklendi) {
            EXPECT_EQ(tek(onde)["ARACDURUM"].toString(), "I");
            EXPECT_EQ(komutlar(), (QStringList{"BARIYER||1|METCOM PTS", "BARIYER||1|METCOM PTS"}));
            continue;
        }
        // One wait for the held row, not one per try: the confirmation of
        // the car in front waited it out once, then the one behind went in.
        EXPECT_EQ(alislar.load(), 2);
        // Only the car behind got a barrier so far.
        EXPECT_EQ(komutlar(), QStringList{"BARIYER||1|METCOM PTS"});
        EXPECT_EQ(tek(onde)["ARACDURUM"].toString(), "B");
        // While it is held the lane asks after it without waiting.
        f->PtsTutulanlariDene();
        isle();
        EXPECT_EQ(tek(onde)["ARACDURUM"].toString(), "B");
        ASSERT_TRUE(QTest::qWaitFor([&] { return tutucu.birakildi(); }, 15000));
        if (d.son == SerbestKalinca) {
            // Free: in by itself, dated when it was read, nothing set aside.
            f->PtsTutulanlariDene();
            isle();
            EXPECT_EQ(tek(onde)["ARACDURUM"].toString(), "I");
            EXPECT_EQ(tek(onde)["PTS_DURUM"].toInt(), 2);
            EXPECT_EQ(tek(onde)["GIRISSAATI"].toTime(), okundu);
            EXPECT_EQ(komutlar().size(), 2);
            EXPECT_EQ(f->PtsKenarDeposu().Sayi(), kenardaOnce);
            EXPECT_FALSE(bildirimler().join(" / ").contains(onde)) << bildirimler().join(" / ").toStdString();
            const QStringList s = logSatirlari();
            EXPECT_EQ(s.filter(onde).size(), 1) << s.join(" / ").toStdString();
            continue;
        }
        EXPECT_TRUE(bildirimler().contains(
            onde + QStringLiteral(" : Okuma işlenemedi, kenara ayrıldı. İşlem yapmaya çalıştığınız kayıt başka bir "
                                  "kullanıcı tarafından düzenlenmektedir")))
            << bildirimler().join(" / ").toStdString();
        EXPECT_EQ(f->PtsKenarDeposu().Sayi(), kenardaOnce + 1);
        // A row held is no fault of the program: one line, no stack.
        const QStringList s = logSatirlari();
        EXPECT_EQ(s.filter(onde).size(), 1) << s.join(" / ").toStdString();
        EXPECT_TRUE(s.filter(QStringLiteral("Stack")).isEmpty()) << s.join(" / ").toStdString();
        tik();
        EXPECT_EQ(tek(onde)["PTS_DURUM"].toInt(), TD_Genel::PtsKenarda);
        EXPECT_EQ(tek(onde)["ACIKLA"].toString(),
                  "İşlem yapmaya çalıştığınız kayıt başka bir kullanıcı tarafından düzenlenmektedir");
        // Set aside, it is never confirmed by the timer.
        tik();
        f->PtsTutulanlariDene();
        isle();
        EXPECT_EQ(tek(onde)["ARACDURUM"].toString(), "B");
        EXPECT_EQ(komutlar().size(), 1);
        // The operator hands it back: the same row waits again, as read,
        // and goes in; no second row.
        TPtsKenarKaydi kayit;
        for (const TPtsKenarKaydi& k : f->PtsKenarDeposu().Kayitlar())
            if (k.Hareket == kodu(onde))
                kayit = k;
        ASSERT_FALSE(kayit.Ad.isEmpty());
        TClientPacket okunan;
        ASSERT_TRUE(f->PtsKenarDeposu().Okuma(kayit.Ad, okunan));
        ASSERT_TRUE(f->PtsKenardanYenidenIsle(kayit, okunan));
        isle();
        tik();
        EXPECT_EQ(tek(onde)["ARACDURUM"].toString(), "I");
        EXPECT_EQ(tek(onde)["GIRISSAATI"].toTime(), okundu);
        EXPECT_EQ(komutlar().size(), 2);
    }
}

// An exit reading whose row another connection holds: a short hold is
// waited for and the car leaves; a longer one keeps the car on screen with
// the car behind queued, and once the row is free it leaves by itself,
// priced at the moment it was read, and the car behind follows; only past
// the limit is the reading set aside (with its picture) and the next car
// goes on. Never a box.
TEST_F(PtsSeritAkisiTest, AnExitReadingThatMeetsAHeldRowIsCarriedOutOnceFreeOrSetAsidePastTheLimit) {
    enum Son { Beklendi, SerbestKalinca, KenardaKalir };
    struct Durum {
        const char* ad;
        int tutmaMs;
        std::int64_t sinirMs;
        Son son;
    };
    const Durum durumlar[] = {
        {"held shorter than the wait", 1000, 120000, Beklendi},
        {"held longer than the wait", (TD_Genel::KilitBeklemeSaniye + 3) * 1000, 120000, SerbestKalinca},
        {"held past the limit", (TD_Genel::KilitBeklemeSaniye + 3) * 1000, 0, KenardaKalir},
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        ++n;
        f->PtsTutulmaEnCokMs = d.sinirMs;
        const QString onde = QStringLiteral("34 CKL %1").arg(n), arkada = QStringLiteral("34 CKA %1").arg(n);
        iceridekiArac(onde, an(2024, 5, 17, 9, 0), {{"UCR_TURU", 7.0}});
        iceridekiArac(arkada, an(2024, 5, 17, 9, 0), {{"UCR_TURU", 7.0}});
        alinan.clear();
        const int kutuOnce = cevaplar.count();
        const int kenardaOnce = f->PtsKenarDeposu().Sayi();
        SatirTutucu tutucu(dm->Vandrel_DB.params(), kodu(onde));
        tutucu.sonraBirak(d.tutmaMs);
        const QTime okundu = ProgramSaati;
        okuma(2, onde);
        okuma(2, arkada);
        EXPECT_EQ(cevaplar.count(), kutuOnce) << kutular().join(" / ").toStdString();
        if (d.son == Beklendi) {
            f->CikisTemizleTimerTimer();
            isle();
            EXPECT_EQ(tek(onde)["ARACDURUM"].toString(), "O");
            EXPECT_EQ(tek(arkada)["ARACDURUM"].toString(), "O");
            EXPECT_EQ(komutlar().count(QStringLiteral("BARIYER||2|METCOM PTS")), 2);
            ASSERT_TRUE(QTest::qWaitFor([&] { return tutucu.birakildi(); }, 15000));
            continue;
        }
        if (d.son == KenardaKalir) {
            // Past the limit at once: set aside, the car behind leaves.
            f->PtsTutulanlariDene();
            isle();
            f->CikisTemizleTimerTimer();
            isle();
            EXPECT_EQ(tek(onde)["ARACDURUM"].toString(), "I");
            EXPECT_EQ(tek(arkada)["ARACDURUM"].toString(), "O");
            EXPECT_EQ(komutlar().count(QStringLiteral("BARIYER||2|METCOM PTS")), 1);
            EXPECT_EQ(f->PtsKenarDeposu().Sayi(), kenardaOnce + 1);
            EXPECT_TRUE(bildirimler().join(" / ").contains(onde + QStringLiteral(" : Okuma işlenemedi, kenara ayrıldı.")))
                << bildirimler().join(" / ").toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return tutucu.birakildi(); }, 15000));
            // Free now: nothing is done by itself. The operator hands it back
            // later: the car leaves, priced at the moment it was read.
            f->PtsTutulanlariDene();
            isle();
            EXPECT_EQ(tek(onde)["ARACDURUM"].toString(), "I");
            saatiKur(an(2024, 5, 17, 12, 30));
            TPtsKenarKaydi kayit;
            for (const TPtsKenarKaydi& k : f->PtsKenarDeposu().Kayitlar())
                if (k.Plaka == onde && k.Serit == 0)
                    kayit = k;
            ASSERT_FALSE(kayit.Ad.isEmpty());
            TClientPacket okunan;
            ASSERT_TRUE(f->PtsKenarDeposu().Okuma(kayit.Ad, okunan));
            ASSERT_TRUE(f->PtsKenardanYenidenIsle(kayit, okunan));
            isle();
            f->CikisTemizleTimerTimer();
            isle();
            EXPECT_EQ(tek(onde)["ARACDURUM"].toString(), "O");
            EXPECT_EQ(tek(onde)["CIKISSAATI"].toTime(), okundu);
            EXPECT_EQ(komutlar().filter(QRegularExpression(QStringLiteral("^BARIYER\\|[^|]*\\|2\\|"))).size(), 2)
                << komutlar().join(" / ").toStdString();
            EXPECT_EQ(cevaplar.count(), kutuOnce) << kutular().join(" / ").toStdString();
            continue;
        }
        // The car in front waits on screen; the one behind is queued.
        EXPECT_EQ(f->EditPlakaPtsCikis->text(), onde);
        EXPECT_EQ(f->LabelPtsUyari->text(),
                  "İşlem yapmaya çalıştığınız kayıt başka bir kullanıcı tarafından düzenlenmektedir");
        EXPECT_EQ(f->GridPtsCikis->rowCount(), 1);
        EXPECT_EQ(komutlar().count(QStringLiteral("BARIYER||2|METCOM PTS")), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tutucu.birakildi(); }, 15000));
        saatiKur(an(2024, 5, 17, 12, 30));
        f->PtsTutulanlariDene();
        isle();
        f->CikisTemizleTimerTimer();
        isle();
        EXPECT_EQ(tek(onde)["ARACDURUM"].toString(), "O");
        EXPECT_EQ(tek(onde)["CIKISSAATI"].toTime(), okundu);
        EXPECT_EQ(tek(arkada)["ARACDURUM"].toString(), "O");
        EXPECT_EQ(komutlar().count(QStringLiteral("BARIYER||2|METCOM PTS")), 2);
        EXPECT_EQ(f->PtsKenarDeposu().Sayi(), kenardaOnce);
    }
}

// A car whose entry is still pending (its confirmation held) is read at the
// exit: "no entry record". "İptal Et" lets it out on that pending movement:
// one movement, one exit barrier, and the entry's confirmation afterwards
// finds nothing to let in.
TEST_F(PtsSeritAkisiTest, CancellingTheExitOfACarWhoseEntryIsPendingWritesOneMovementAndOneBarrier) {
    f->CheckBoxOtomatikOnay->setChecked(false);
    okuma(1, QStringLiteral("34 IPT 1"));
    okuma(2, QStringLiteral("34 IPT 1"));
    ASSERT_EQ(f->LabelPtsUyari->text(), "Bu aracın giriş kaydı bulunamadı.");
    cevaplar.enqueue(A::Yes);
    f->Button5Click();
    isle();
    Satir r = tek(QStringLiteral("34 IPT 1"));
    EXPECT_EQ(r["ARACDURUM"].toString(), "O");
    EXPECT_EQ(r["ODEMETURU"].toInt(), -2);
    EXPECT_DOUBLE_EQ(r["TOPLAMUCRET"].toDouble(), 0.0);
    EXPECT_EQ(komutlar(), QStringList{"BARIYER||2|METCOM PTS"});
    EXPECT_EQ(f->EditPlakaPtsCikis->text(), "");

    f->PtsGirisOnayla->trigger();
    f->CheckBoxOtomatikOnay->setChecked(true);
    tik();
    EXPECT_EQ(hareketler(QStringLiteral("34 IPT 1")).size(), 1u);
    EXPECT_EQ(komutlar(), QStringList{"BARIYER||2|METCOM PTS"});
    EXPECT_EQ(f->GridPtsGiris->rowCount(), 0);
}

// A question box is open (the operator answers it at leisure): the
// automatic confirmation and the card barriers go on under it. Inside an
// entry or exit in progress the confirmation still waits its turn.
TEST_F(PtsSeritAkisiTest, AnOpenQuestionHoldsNoLane) {
    kartliAbone();
    okuma(1, QStringLiteral("34 SRU 1"));
    QDialog soru(f.get());
    soru.setModal(true);
    soru.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &soru);
    tik();
    EXPECT_EQ(tek(QStringLiteral("34 SRU 1"))["ARACDURUM"].toString(), "I");
    f->AboneKartIslem(QStringLiteral("K5"), true);
    EXPECT_EQ(tek(QStringLiteral("34 KRT 5"))["ARACDURUM"].toString(), "I");
    EXPECT_EQ(komutlar(), (QStringList{"BARIYER||1|METCOM PTS", "BARIYER||1|METCOM PTS"}));
    soru.close();

    // Re-entry is what is guarded: not inside another vehicle's turn.
    okuma(1, QStringLiteral("34 SRU 2"));
    f->AracIslemi([&] {
        tik();
        EXPECT_EQ(tek(QStringLiteral("34 SRU 2"))["ARACDURUM"].toString(), "B");
    });
    tik();
    EXPECT_EQ(tek(QStringLiteral("34 SRU 2"))["ARACDURUM"].toString(), "I");
}

// The main database lost for a while, every timer tick meeting the loss:
// the error log takes one line when it goes and one when it is back, not a
// block with a stack per tick; a fault of its own afterwards is logged
// whole again.
// A subscriber presents his card while the database is away (and again,
// as the barrier does not open): once the database is back the card is
// carried out, once, and the car goes in.
TEST_F(PtsSeritAkisiTest, ACardPresentedWhileTheDatabaseIsLostIsCarriedOutOnceItIsBack) {
    kartliAbone();
    const db::DbError kopma(QStringLiteral("connection lost to database"), {isc_lost_db_connection}, -902,
                            QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    const bool acilis = AcilisBekliyor;
    auto geriKoy = qScopeGuard([acilis] { AcilisBekliyor = acilis; });
    AcilisBekliyor = false;
    const int kutuOnce = cevaplar.count();
    ui::runGuarded([&] { throw kopma; });
    ASSERT_TRUE(f->VeritabaniKoptuMu());
    for (int i = 0; i < 2; ++i)
        f->UDPServerOzelOkuyucuUDPRead("CIHAZID=7;KARTID=K5", QHostAddress(QHostAddress::LocalHost));
    EXPECT_TRUE(komutlar().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->VeritabaniKoptuMu(); }, 10000));
    isle();
    EXPECT_EQ(tek(QStringLiteral("34 KRT 5"))["ARACDURUM"].toString(), "I");
    EXPECT_EQ(komutlar(), QStringList{"BARIYER||1|METCOM PTS"});
    EXPECT_EQ(cevaplar.count(), kutuOnce);
}

TEST_F(PtsSeritAkisiTest, ALostDatabaseTakesOneLineOfTheErrorLogWhenItGoesAndOneWhenItIsBack) {
    const db::DbError kopma(QStringLiteral("connection lost to database"), {isc_lost_db_connection}, -902,
                            QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    const bool acilis = AcilisBekliyor;
    auto geriKoy = qScopeGuard([acilis] { AcilisBekliyor = acilis; });
    AcilisBekliyor = false;
    ASSERT_TRUE(f->EssException);
    const QString log = f->EssException->Secenekler().LogDosyasi;
    QFile::remove(log);
    auto satirlar = [&] {
        QFile d(log);
        if (!d.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList s = text::fromCp1254(d.readAll()).split(QStringLiteral("\r\n"));
        s.removeAll(QString());
        return s;
    };
    const int kutuOnce = cevaplar.count();
    for (int tik = 0; tik < 10; ++tik)
        ui::runGuarded([&] { throw kopma; });
    EXPECT_TRUE(f->VeritabaniKoptuMu());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->VeritabaniKoptuMu(); }, 10000));
    const QStringList s = satirlar();
    ASSERT_EQ(s.size(), 2) << s.join(" / ").toStdString();
    EXPECT_TRUE(s[0].endsWith(QStringLiteral(" : Veritabanı ile bağlantı kurulamadı!.."))) << s[0].toStdString();
    EXPECT_TRUE(s[1].endsWith(QStringLiteral(" : Veritabanı bağlantısı yeniden kuruldu."))) << s[1].toStdString();
    EXPECT_EQ(cevaplar.count(), kutuOnce);

    ui::runGuarded([] { throw std::runtime_error("kendi hatası"); });
    const QStringList sonra = satirlar();
    EXPECT_TRUE(sonra.contains(QStringLiteral("kendi hatası")));
    EXPECT_EQ(sonra.last(), EssExceptionClass::BitisIsareti);
}
