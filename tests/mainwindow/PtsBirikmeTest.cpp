// A backlog at the plate entry lane: more cars read than the automatic
// confirmation has let in yet (a stall of the workstation or its database,
// a burst faster than the confirmations). The pending list reads and shows
// only its front, so a confirmation costs the same however many cars wait
// behind it and the backlog drains instead of slowing the lane down with
// every car; the cars behind the list still go in, in the order read. Real
// main window and database, barrier commands to a UDP peer on loopback.
#include "tests/mainwindow/PtsKutusuFixture.h"

#include "lanes/PtsBaglantiU.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QUdpSocket>

#include <algorithm>

class PtsBirikmeTest : public PtsKutusuFixture {
protected:
    void SetUp() override {
        PtsKutusuFixture::SetUp();
        tarife(7, QStringLiteral("Bedava"), {{"BITIS1", 24.0}, {"UCRET1", 0.0}});
        kutuyuKur();
        if (HasFatalFailure())
            return;
        f->PtsAyarla();
        ASSERT_NE(f->PtsBaglanti, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !komutlar().isEmpty(); }, 5000));
        alinan.clear();
    }

    void okuma(const QString& plaka) {
        TClientPacket p;
        p.Kind = 1;
        p.CameraId = 1;
        p.Plate = plaka;
        ASSERT_TRUE(f->PtsBaglanti->PaketAktar(p, true));
        isle();
    }
    int bariyerler() {
        const QStringList k = komutlar();
        return int(std::count_if(k.begin(), k.end(), [](const QString& s) { return s.startsWith(QLatin1String("BARIYER|")); }));
    }
    QString durum(int i) {
        const auto s = hareketler(QStringLiteral("34 KY %1").arg(i));
        return s.size() == 1 ? s.front().at(QStringLiteral("ARACDURUM")).toString() : QStringLiteral("%1 rows").arg(s.size());
    }
};

TEST_F(PtsBirikmeTest, ABacklogDrainsInOrderThroughAPendingListOfBoundedSize) {
    const int enCok = TD_Genel::PtsGirisListesiEnCok;
    const int n = enCok + 30;
    // Read while the confirmation is off: every car waits.
    for (int i = 1; i <= n; ++i)
        okuma(QStringLiteral("34 KY %1").arg(i));
    ASSERT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE ARACDURUM='B'")).toInt(), n);
    EXPECT_EQ(dm->PtsGiris_Q.recordCount(), enCok);
    EXPECT_EQ(f->GridPtsGiris->rowCount(), enCok);
    EXPECT_EQ(f->EditPlakaPtsGiris->text(), "34 KY 1");
    EXPECT_EQ(bariyerler(), 0);

    // The confirmation on: the first cars of the list go in one after the
    // other, each in its turn, while the list never holds more than its
    // front.
    f->EditOtomatikOnaySure->setValue(1);
    f->CheckBoxOtomatikOnay->setChecked(true);
    int enCokSatir = 0;
    const auto bekle = [&](int kac) {
        return QTest::qWaitFor([&] {
            enCokSatir = std::max({enCokSatir, int(dm->PtsGiris_Q.recordCount()), f->GridPtsGiris->rowCount()});
            return bariyerler() >= kac;
        }, 120000);
    };
    ASSERT_TRUE(bekle(40)) << bariyerler();
    // In the order read: those let in are the first ones.
    const int girdi = bariyerler();
    for (int i = 1; i <= girdi; ++i)
        EXPECT_EQ(durum(i), "I") << i;
    for (int i = girdi + 2; i <= n; i += 17)
        EXPECT_EQ(durum(i), "B") << i;

    // The cars behind the first list go in too, and nothing is left over.
    ASSERT_TRUE(bekle(n)) << bariyerler();
    isle();
    EXPECT_EQ(bariyerler(), n);
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(durum(i), "I") << i;
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE ARACDURUM='B'")).toInt(), 0);
    EXPECT_EQ(f->GridPtsGiris->rowCount(), 0);
    EXPECT_LE(enCokSatir, enCok);
    EXPECT_EQ(cevaplar.count(), 0);
}
