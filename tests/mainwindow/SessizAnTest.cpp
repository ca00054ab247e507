// The main window's housekeeping timers: the occupancy display follows the
// movements of other workstations, and the shared transactions get their
// hard commit at a quiet moment only.
#include "tests/mainwindow/AracAkisFixture.h"

#include "platform/sys/Clock.h"
#include "tests/support/Bekle.h"
#include "tests/support/TempDatabase.h"

#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>

using A = ui::Messages::Answer;

class SessizAnTest : public AracAkisFixture {
protected:
    // Another workstation: an attachment of its own.
    void digerIstasyon() {
        diger.setParams(testsupport::embeddedParams(dm.dbPath));
        diger.connect();
    }
    double digerIstasyondanGiris(const QString& plaka) {
        db::Transaction tr(diger);
        db::Statement q(diger, &tr);
        q.execute(QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 1) FROM RDB$DATABASE"));
        q.fetch();
        const double kod = q.value(0).toDouble();
        q.close();
        tr.commit();
        testsupport::sqlSatirEkle(diger, QStringLiteral("HAREKET"),
                                  {{"BLHRKKODU", kod},
                                   {"PLAKA", plaka},
                                   {"GIRISTARIHI", QDate(2024, 5, 17)},
                                   {"GIRISSAATI", QTime(10, 5)},
                                   {"ARACDURUM", QStringLiteral("I")},
                                   {"GIREN", QStringLiteral("KASA2")},
                                   {"UCR_TURU", 0.0}});
        return kod;
    }
    // The number of the transaction the shared datasets run in now.
    qint64 ortakIslemNo() {
        db::Statement q(dm->Vandrel_DB, &dm->Vandrel_Tr);
        q.execute(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));
        q.fetch();
        const qint64 no = q.value(0).toLongLong();
        q.close();
        return no;
    }

    db::Database diger;
};

TEST_F(SessizAnTest, OccupancyFollowsAnEntryAtAnotherWorkstation) {
    ayar(QStringLiteral("KAPASITE"), 20);
    iceridekiArac(QStringLiteral("34 AA 1"), an(2024, 5, 17, 8, 0));
    f->WMAcilis();
    ASSERT_TRUE(f->TimerDolulukYenile->isActive());
    ASSERT_EQ(f->sLabelFX1->text(), "1 / 20");
    digerIstasyon();

    digerIstasyondanGiris(QStringLiteral("06 KASA 2"));

    // Nobody types in the plate box: the timer alone brings the count.
    EXPECT_TRUE(testsupport::bekle([&] { return f->sLabelFX1->text() == QLatin1String("2 / 20"); }, 20000))
        << f->sLabelFX1->text().toStdString();
    EXPECT_EQ(f->ProgressBar1->value(), 2);
}

TEST_F(SessizAnTest, PeriodicCountWritesTheDisplaysOnlyWhenItChangedAndWaitsForModalWindows) {
    ayar(QStringLiteral("KAPASITE"), 20);
    QList<QByteArray> led;
    f->Cihazlar.KapasiteLedAcik = [] { return true; };
    f->Cihazlar.KapasiteLedKomutu = [&led](const QByteArray& b) { led << b; };
    f->DolulukGuncelle();
    ASSERT_EQ(led, QList<QByteArray>{"XD000"});
    digerIstasyon();

    f->TimerDolulukYenileTimer();   // nothing changed: the displays are left alone
    EXPECT_EQ(led.size(), 1);

    digerIstasyondanGiris(QStringLiteral("06 KASA 2"));
    {
        QDialog kutu(f.get());
        kutu.setModal(true);
        kutu.show();
        ASSERT_NE(QApplication::activeModalWidget(), nullptr);
        f->TimerDolulukYenileTimer();
        EXPECT_EQ(f->sLabelFX1->text(), "0 / 20");
    }
    f->TimerDolulukYenileTimer();
    EXPECT_EQ(f->sLabelFX1->text(), "1 / 20");
    EXPECT_EQ(led, (QList<QByteArray>{"XD000", "XD001"}));
    f->TimerDolulukYenileTimer();
    EXPECT_EQ(led.size(), 2);
}

TEST_F(SessizAnTest, HardCommitWaitsForItsIntervalAndForAQuietMoment) {
    sys::ScopedFakeClock saat(QDateTime(QDate(2024, 5, 17), QTime(10, 0)), 1000);
    const std::uint32_t aralik = TAnaF::kIslemBitirmeAraligiMs;
    iceridekiArac(QStringLiteral("34 AA 1"), an(2024, 5, 17, 8, 0));
    iceridekiArac(QStringLiteral("34 AA 2"), an(2024, 5, 17, 8, 30));
    YenidenAc(dm->Hareket_Ds);
    dm->Hareket_Ds.last();

    qint64 no = ortakIslemNo();
    f->TimerSessizAnTimer();   // too early after the start
    EXPECT_EQ(ortakIslemNo(), no);

    saat->advance(aralik);
    f->TimerSessizAnTimer();
    const qint64 ilk = ortakIslemNo();
    EXPECT_GT(ilk, no);
    EXPECT_EQ(dm->Hareket_Ds.fieldByName("PLAKA").asString(), "34 AA 2");

    // Within the interval nothing more happens.
    saat->advance(60000);
    f->TimerSessizAnTimer();
    EXPECT_EQ(ortakIslemNo(), ilk);

    // A modal window open: not now.
    saat->advance(aralik);
    {
        QDialog kutu(f.get());
        kutu.setModal(true);
        kutu.show();
        f->TimerSessizAnTimer();
        EXPECT_EQ(ortakIslemNo(), ilk);
    }

    // From a nested event loop (a dialog's, a wait's): not now; from the
    // main loop it does.
    std::optional<qint64> icLoopta;
    QEventLoop ana;
    QTimer::singleShot(0, &ana, [&] {
        QEventLoop ic;
        QTimer::singleShot(0, &ic, [&] {
            f->TimerSessizAnTimer();
            icLoopta = ortakIslemNo();
            ic.quit();
        });
        ic.exec();
        ana.quit();
    });
    ana.exec();
    ASSERT_TRUE(icLoopta.has_value());
    EXPECT_EQ(*icLoopta, ilk);
    QTimer::singleShot(0, &ana, [&] {
        f->TimerSessizAnTimer();
        ana.quit();
    });
    ana.exec();
    const qint64 ucuncu = ortakIslemNo();
    EXPECT_GT(ucuncu, ilk);

    // A record being edited: not now, and the next minute tries again.
    saat->advance(aralik);
    dm->Hareket_Ds.edit();
    f->TimerSessizAnTimer();
    EXPECT_EQ(ortakIslemNo(), ucuncu);
    EXPECT_TRUE(dm->Hareket_Ds.editing());
    dm->Hareket_Ds.cancel();
    saat->advance(60000);
    f->TimerSessizAnTimer();
    EXPECT_GT(ortakIslemNo(), ucuncu);

    // An entry waiting on the operator's answer: not while it runs; the
    // first tick after it does.
    saat->advance(aralik);
    ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("1"));
    no = ortakIslemNo();
    std::optional<qint64> soruSirasinda;
    auto onceki = ui::Messages::setResponder([&](const ui::MessageRecord&) {
        f->TimerSessizAnTimer();
        soruSirasinda = ortakIslemNo();
        return A::No;
    });
    plakaGir(QStringLiteral("34 ÇAB 12"));
    ui::Messages::setResponder(onceki);
    ASSERT_TRUE(soruSirasinda.has_value());
    EXPECT_EQ(*soruSirasinda, no);
    EXPECT_FALSE(f->AracIslem->Suruyor());
    f->TimerSessizAnTimer();
    EXPECT_GT(ortakIslemNo(), no);
    EXPECT_EQ(cevaplar.count(), 0);
}
