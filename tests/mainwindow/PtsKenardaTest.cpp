// The plate readings set aside, as the operator meets them in the main
// window on a real database, with readings accepted by the plate link as
// the box's are (journal first) and barrier commands played to a UDP peer
// on loopback: a burst of them gives one notice that counts them, and the
// list "Kenara Ayrılan Okumalar" shows each with its lane, time, picture
// and a Turkish reason, carries one out again as a new reading of its lane
// and dismisses one with its files.
#include "tests/mainwindow/PtsKutusuFixture.h"

#include "components/MvNotify.h"
#include "components/NotifyU.h"
#include "lanes/F_PtsKenardaU.h"
#include "lanes/PtsBaglantiU.h"
#include "lanes/PtsKenarU.h"
#include "mainwindow/AnaFormHataU.h"
#include "platform/db/DbError.h"
#include "tests/support/BosPort.h"
#include "tests/support/Resim.h"

#include <ibase.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QUdpSocket>

using A = ui::Messages::Answer;

namespace {

class PtsKenardaTest : public PtsKutusuFixture {
protected:
    void SetUp() override {
        PtsKutusuFixture::SetUp();
        tarife(7, QStringLiteral("Bedava"), {{"BITIS1", 24.0}, {"UCRET1", 0.0}});
        ayar(QStringLiteral("KAPASITE"), 20);
        kutuyuKur();
        if (HasFatalFailure())
            return;
        f->PtsAyarla();
        ASSERT_NE(f->PtsBaglanti, nullptr);
        // Readings are taken once the box's start-up window has passed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f->PtsBaglanti->YoksayiliyorMu(); }, 15000));
        komutlar();
        alinan.clear();
    }

    // A reading accepted as the box's are: written to the journal, then
    // carried out in its turn.
    void okuma(int kamera, const QString& plaka) {
        TClientPacket p;
        p.Kind = 1;
        p.CameraId = quint8(kamera);
        p.Plate = plaka;
        p.Jpeg = testsupport::yaziliJpeg(plaka, QSize(120, 60));
        ASSERT_TRUE(f->PtsBaglanti->PaketAktar(p));
        ASSERT_TRUE(QTest::qWaitFor([&] { return journal().isEmpty(); }, 10000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QStringList journal() const {
        return QDir(TPtsBaglanti::GunlukKlasoru(TempDizini())).entryList({QStringLiteral("*.pts")}, QDir::Files);
    }
    // The pop-ups of readings set aside on screen, by their text.
    QStringList kenarBildirimleri() const {
        QStringList l;
        for (TNotifyForm* p : f->MvNotify1->Pencereler())
            if (p->ClickID == QLatin1String("KOMUT=PTSKENARDAKILER"))
                l << p->LabelNotify->text();
        return l;
    }
    int satir(TF_PtsKenardaF& w, const QString& plaka) {
        for (int r = 0; r < w.GridKenarda->rowCount(); ++r)
            if (w.GridKenarda->item(r, 0)->text() == plaka)
                return r;
        return -1;
    }

};

}  // namespace

// A box sends the reading of a car that has just left again and again:
// every copy is kept for the operator, but one notice counts them instead
// of thirty covering the window, and a click on it opens the list.
TEST_F(PtsKenardaTest, ABurstOfRepeatedReadingsGivesOneNoticeThatCountsThemAndOpensTheList) {
    saatiKur(an(2024, 5, 17, 12, 0));
    iceridekiArac(QStringLiteral("34 TEK 1"), an(2024, 5, 17, 11, 0), {{"UCR_TURU", 7.0}});
    okuma(2, QStringLiteral("34 TEK 1"));
    ASSERT_EQ(komutlar().size(), 1);
    f->CikisTemizleTimerTimer();

    okuma(2, QStringLiteral("34 TEK 1"));
    EXPECT_EQ(kenarBildirimleri(),
              QStringList{"34 TEK 1 : Bu araç az önce çıkış yaptı. Tekrarlanan okuma kenara ayrıldı."});
    for (int i = 2; i <= 30; ++i)
        okuma(2, QStringLiteral("34 TEK 1"));
    EXPECT_EQ(kenarBildirimleri(), QStringList{"30 okuma kenara ayrıldı.\r\nListeyi açmak için tıklayın."});
    EXPECT_EQ(f->MvNotify1->Pencereler().size(), 1);
    EXPECT_EQ(f->PtsKenarDeposu().Sayi(), 30);
    EXPECT_EQ(komutlar().size(), 1);
    EXPECT_EQ(hareketler(QStringLiteral("34 TEK 1")).size(), 1u);

    ASSERT_EQ(f->MvNotify1->Pencereler().size(), 1);
    f->MvNotify1->Pencereler().front()->LabelNotifyClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->PtsKenardaF && f->PtsKenardaF->isVisible(); }, 5000));
    TF_PtsKenardaF& w = *f->PtsKenardaF;
    ASSERT_EQ(w.GridKenarda->rowCount(), 30);
    for (int r = 0; r < 30; ++r) {
        EXPECT_EQ(w.GridKenarda->item(r, 0)->text(), "34 TEK 1");
        EXPECT_EQ(w.GridKenarda->item(r, 1)->text(), "Çıkış");
        EXPECT_EQ(w.GridKenarda->item(r, 3)->text(),
                  "Bu araç az önce çıkış yaptı. Tekrarlanan okuma kenara ayrıldı.");
    }
    // A notice after the first one has gone starts counting afresh.
    for (TNotifyForm* p : f->MvNotify1->Pencereler())
        p->close();
    QCoreApplication::processEvents();
    okuma(2, QStringLiteral("34 TEK 1"));
    EXPECT_EQ(kenarBildirimleri(),
              QStringList{"34 TEK 1 : Bu araç az önce çıkış yaptı. Tekrarlanan okuma kenara ayrıldı."});
}

// A reading the database refuses and a repeated exit are both in the list,
// opened from the plate panel: lane, time, reason in Turkish (never the
// engine's text), the picture of the one chosen. Carried out again, the
// refused one becomes one movement and one barrier; dismissed, the
// repeated one goes with its files; "No" keeps it.
TEST_F(PtsKenardaTest, TheListShowsCarriesOutAgainAndDismissesWhatWasSetAside) {
    calistir(QStringLiteral("CREATE EXCEPTION E_KENAR_RED 'Bu araç alınmaz'"));
    calistir(QStringLiteral("CREATE TRIGGER T_KENAR_RED FOR HAREKET BEFORE INSERT AS BEGIN "
                            "IF (NEW.PLAKA = '34 RED 1') THEN EXCEPTION E_KENAR_RED; END"));
    saatiKur(an(2024, 5, 17, 12, 0));
    iceridekiArac(QStringLiteral("34 TEK 2"), an(2024, 5, 17, 11, 0), {{"UCR_TURU", 7.0}});
    okuma(1, QStringLiteral("34 RED 1"));
    okuma(2, QStringLiteral("34 TEK 2"));
    f->CikisTemizleTimerTimer();
    okuma(2, QStringLiteral("34 TEK 2"));
    ASSERT_TRUE(hareketler(QStringLiteral("34 RED 1")).empty());
    ASSERT_EQ(komutlar().size(), 1);

    ASSERT_NE(f->ButtonPtsKenarda, nullptr);
    f->ButtonPtsKenarda->click();
    ASSERT_TRUE(f->PtsKenardaF && f->PtsKenardaF->isVisible());
    TF_PtsKenardaF& w = *f->PtsKenardaF;
    ASSERT_EQ(w.GridKenarda->rowCount(), 2);
    const int red = satir(w, QStringLiteral("34 RED 1"));
    const int tek = satir(w, QStringLiteral("34 TEK 2"));
    ASSERT_GE(red, 0);
    ASSERT_GE(tek, 0);
    EXPECT_EQ(w.GridKenarda->item(red, 1)->text(), "Giriş 1");
    EXPECT_EQ(w.GridKenarda->item(tek, 1)->text(), "Çıkış");
    EXPECT_FALSE(w.GridKenarda->item(red, 2)->text().isEmpty());
    const QString neden = w.GridKenarda->item(red, 3)->text();
    EXPECT_EQ(neden, "Veritabanı okumayı kabul etmedi: Bu araç alınmaz (E_KENAR_RED)");
    EXPECT_FALSE(w.GridKenarda->item(tek, 3)->text().contains(QStringLiteral("exception")));
    // Nothing chosen yet: the picture pane says nothing of any record (not
    // "Resim yok" beside records that all have their picture).
    EXPECT_TRUE(w.ImageKenarda->pixmap().isNull());
    EXPECT_EQ(w.ImageKenarda->text(), QString());
    w.Sec(red);
    EXPECT_FALSE(w.ImageKenarda->pixmap().isNull());

    // Dismissing asks first; "No" keeps it.
    const QString tekAd = w.Kayitlar()[tek].Ad;
    const QString tekDosyasi = QDir(TPtsKenar::KlasorAdi(TempDizini())).filePath(tekAd + QStringLiteral(".pts"));
    ASSERT_TRUE(QFile::exists(tekDosyasi));
    w.Sec(tek);
    cevaplar.enqueue(A::No);
    w.KaldirClick();
    EXPECT_EQ(cevaplar.last().text, "34 TEK 2 plakalı okuma listeden kaldırılsın mı?");
    EXPECT_EQ(w.GridKenarda->rowCount(), 2);
    w.Sec(tek);
    cevaplar.enqueue(A::Yes);
    w.KaldirClick();
    EXPECT_EQ(w.GridKenarda->rowCount(), 1);
    EXPECT_FALSE(QFile::exists(tekDosyasi));
    EXPECT_EQ(hareketler(QStringLiteral("34 TEK 2")).size(), 1u);

    // The fault is mended; carried out again, the reading is a new entry
    // of its lane, let in once by the automatic confirmation, which the
    // list open in front does not hold up.
    calistir(QStringLiteral("DROP TRIGGER T_KENAR_RED"));
    f->CheckBoxOtomatikOnay->setChecked(true);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Sec(satir(w, QStringLiteral("34 RED 1")));
    w.YenidenIsleClick();
    EXPECT_EQ(w.GridKenarda->rowCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hareketler(QStringLiteral("34 RED 1")).size() == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->EditPlakaPtsGiris->text() == QLatin1String("34 RED 1"); }, 5000));
    ASSERT_TRUE(QApplication::activeWindow() == &w);
    f->TimerOtomatikGirisTimer();
    QCoreApplication::processEvents();
    const auto r = hareketler(QStringLiteral("34 RED 1"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].at("ARACDURUM").toString(), "I");
    EXPECT_EQ(r[0].at("BARIYERNO").toInt(), 1);
    EXPECT_EQ(komutlar().mid(1), QStringList{"BARIYER|34 RED 1|1|METCOM PTS"});
    EXPECT_EQ(f->PtsKenarDeposu().Sayi(), 0);
}

// The reason the operator reads is told by the error's Firebird code: the
// engine's English text never stands in it, a lock is told as a lock, and
// the program's own Turkish errors are kept as they are.
TEST(OkumaHatasiTest, DatabaseErrorsAreToldInTurkishByTheirCode) {
    struct Durum {
        const char* ad;
        std::function<void()> at;
        int kod;
        QString neden;
    };
    const std::vector<Durum> durumlar = {
        {"lock conflict", [] { throw db::DbError("lock conflict on no wait transaction\ndeadlock", {isc_lock_conflict, isc_deadlock}); },
         2, "İşlem yapmaya çalıştığınız kayıt başka bir kullanıcı tarafından düzenlenmektedir"},
        {"update conflict", [] { throw db::DbError("update conflicts with concurrent update", {isc_update_conflict}); }, 2,
         "İşlem yapmaya çalıştığınız kayıt başka bir kullanıcı tarafından düzenlenmektedir"},
        {"site's own exception", [] {
             throw db::DbError("exception 3\nE_RED\nBu araç alınmaz\nAt trigger 'T_RED' line: 1, col: 62", {isc_except});
         }, 1, "Veritabanı okumayı kabul etmedi: Bu araç alınmaz (E_RED)"},
        {"unique key", [] { throw db::DbError("violation of PRIMARY or UNIQUE KEY constraint \"PK\"", {isc_unique_key_violation}); },
         1, "Bu kayıt veritabanında zaten var."},
        {"string too long", [] {
             throw db::DbError("arithmetic exception, numeric overflow, or string truncation\nstring right truncation",
                               {isc_arith_except, isc_string_truncation});
         }, 1, "Okumanın bir değeri veritabanı alanına sığmadı."},
        {"anything else", [] { throw db::DbError("internal Firebird consistency check", {335544333L}); }, 1,
         "Veritabanı hatası (Firebird hata kodu 335544333): okuma işlenemedi."},
        {"the program's own", [] { throw std::runtime_error("Hareket bulunamadı: 12"); }, 1, "Hareket bulunamadı: 12"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        try {
            d.at();
            FAIL();
        } catch (const std::exception& e) {
            const TOkumaHatasi h = OkumaHatasiBul(e);
            EXPECT_EQ(h.Kod, d.kod);
            EXPECT_EQ(h.Neden, d.neden);
            EXPECT_EQ(h.Ayrinti, HataMesaji(e));
        }
    }
}
