// The subscribers' account report and movement card are reached as the
// operator reaches them: from their items of the "Genel" menu, and the card
// from the subscriber card's "Hesap Hareketi" button with a new movement of
// the subscriber shown there.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "records/accounts/F_AboneHesapU.h"
#include "records/accounts/K_AboneHrkGirisU.h"
#include "records/subscribers/K_AboneU.h"
#include "tests/records/KayitFormFixture.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

// An empty subclass that gives these tests their own suite name over the record-form fixture.
class AboneHesapMenu : public KayitFormFixture {};

TEST_F(AboneHesapMenu, TheReportAndTheCardOpenFromTheirItemsOfTheGeneralMenu) {
    // Each case pairs a menu item's object name with the caption it must show and the class name
    // of the modal window that triggering it must open.
    const struct {
        const char* oge;
        const char* baslik;
        const char* sinif;
    } durumlar[] = {
        {"AboneHareketRaporu1", "Abone Hareket Raporu", "TF_AboneHesapF"},
        {"AboneHareketKayt1", "Abone Hareket Kayıt", "TK_AboneHrkGirisF"},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.oge);
        QAction* a = f->MenuOgesi(QString::fromLatin1(d.oge));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(d.baslik));
        EXPECT_TRUE(f->AnaMenu(QStringLiteral("Kayt1"))->actions().contains(a)) << "in the \"Genel\" menu";
        QString acilan;
        // The handler runs on the first modal QDialog that appears. It records the dialog's class,
        // cancels any edit left open on Hesap_Ds, since the movement card can open with an insert
        // pending (as the next test shows), and then rejects the dialog.
        auto calisti = modalda<QDialog>([&](QDialog& w) {
            acilan = QString::fromLatin1(w.metaObject()->className());
            if (D_Genel->Hesap_Ds.editing())
                D_Genel->Hesap_Ds.cancel();
            w.reject();
        });
        // The form runs modally inside trigger(), and the watcher's timer fires within that loop.
        // The dialog is therefore shown and closed before trigger() returns, so the flag and class
        // can be checked right after.
        a->trigger();
        EXPECT_TRUE(*calisti);
        EXPECT_EQ(acilan, QString::fromLatin1(d.sinif));
    }
    // Both global form pointers must be null again after the loop, so each form has to clear its
    // pointer when it is closed.
    EXPECT_EQ(F_AboneHesapF, nullptr) << "freed once closed";
    EXPECT_EQ(K_AboneHrkGirisF, nullptr) << "freed once closed";
}

TEST_F(AboneHesapMenu, TheSubscriberCardsButtonStartsAMovementOfItsSubscriber) {
    satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 501.0},
                                        {"ADI", QStringLiteral("Ayşe")},
                                        {"SOYADI", QStringLiteral("Kara")},
                                        {"PLAKA", QStringLiteral("35 C 3")},
                                        {"AKTIF", QStringLiteral("1")}});
    satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 502.0},
                                        {"ADI", QStringLiteral("Mehmet")},
                                        {"SOYADI", QStringLiteral("Ak")},
                                        {"PLAKA", QStringLiteral("35 D 4")},
                                        {"AKTIF", QStringLiteral("1")}});
    // These are filled by reference inside the inner handler and read only after FormAc returns.
    double kod = 0;
    bool yeni = false;
    QString adi;
    std::shared_ptr<bool> kartAcildi;
    // Two modal windows are nested here. The outer handler runs while the subscriber card is modal
    // and moves Abone_Ds to subscriber 502. It then arms a second watcher before clicking, because
    // the movement card runs its own modal loop inside click().
    auto aboneKarti = modalda<TK_AboneF>([&](TK_AboneF& k) {
        ASSERT_TRUE(D_Genel->Abone_Ds.locate(QStringLiteral("BLABONEKODU"), 502.0));
        // kartAcildi is assigned only if the outer handler runs, which is why the later check
        // tests it for null before dereferencing.
        kartAcildi = modalda<TK_AboneHrkGirisF>([&](TK_AboneHrkGirisF& h) {
            db::DataSet& ds = D_Genel->Hesap_Ds;
            // Insert state shows that the button appended a new movement instead of opening an
            // existing one.
            yeni = ds.state() == db::DataSetState::Insert;
            kod = ds.fieldByName(QStringLiteral("BLABONEKODU")).asFloat();
            adi = D_Genel->QAbone.fieldByName(QStringLiteral("ADI")).asString();
            // Cancelling the insert keeps HESAP empty, and the row count checked after FormAc
            // relies on that.
            ds.cancel();
            static_cast<QDialog&>(h).reject();
        });
        k.ToolButtonHesap->click();
        k.reject();
    });
    f->FormAc(QStringLiteral("TK_AboneF"));
    ASSERT_TRUE(*aboneKarti);
    ASSERT_TRUE(kartAcildi && *kartAcildi) << "the button opened no movement card";
    EXPECT_TRUE(yeni) << "a new movement is started";
    EXPECT_EQ(kod, 502.0);
    EXPECT_EQ(adi, QStringLiteral("Mehmet"));
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM HESAP")).toInt(), 0) << "nothing stored";
    // No message box may have appeared during the flow; on failure, the recorded texts are printed
    // joined by " | ".
    EXPECT_TRUE(kutular().isEmpty()) << kutular().join(" | ").toStdString();
}

} // namespace
