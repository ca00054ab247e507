// A backlog at the plate entry lane: more cars read than the automatic
// confirmation has let in yet (a stall of the workstation or its database,
// a burst faster than the confirmations). The pending list reads and shows
// only its front, so a confirmation costs the same however many cars wait
// behind it and the backlog drains instead of slowing the lane down with
// every car; the cars behind the list still go in, in the order read. Real
// main window and database, barrier commands to a UDP peer on loopback.
#include "tests/mainwindow/PtsKutusuFixture.h"

#include "lanes/PtsBaglantiU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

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
    // Pages the main connection has fetched so far (the reading's own
    // share is the same every time).
    qint64 sayfalar() {
        db::Transaction tr(dm->Vandrel_DB, db::TransactionParams{true, true, false, true});
        tr.start();
        db::Statement st(dm->Vandrel_DB, &tr);
        st.prepare(QStringLiteral("SELECT S.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS S "
                                  "ON S.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        st.execute();
        const qint64 n = st.fetch() ? st.value(0).toLongLong() : 0;
        st.close();
        tr.commit();
        return n;
    }
    // The movements of years, all out, none of them of the plates read.
    // Each call adds Adet more, under keys of their own.
    void eskiHareketler(int Adet) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.setParamCheck(false);
        st.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE K INTEGER; BEGIN "
                                  "WHILE (I <= %1) DO BEGIN K = GEN_ID(HAREKET_GEN, 1); "
                                  "INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, "
                                  "CIKISTARIHI, CIKISSAATI, ARACDURUM, TOPLAMUCRET, UCR_TURU) VALUES (:K, 'E' || :K, "
                                  "'06 ES ' || MOD(:I, 3000), DATEADD(-1 - MOD(:I, 1500) DAY TO DATE '2024-05-17'), "
                                  "TIME '08:00:00', DATEADD(-1 - MOD(:I, 1500) DAY TO DATE '2024-05-17'), "
                                  "TIME '09:00:00', 'O', 10, 7); I = I + 1; END END")
                       .arg(Adet));
        tr.commit();
    }
    // The pages of one car read at the entry and let in by the automatic
    // confirmation, up to its barrier; and of one refresh of the pending
    // list with that car waiting in it.
    struct Is {
        qint64 giris = 0, liste = 0;
    };
    Is girisIsi(const QString& plaka) {
        const int once = bariyerler();
        f->CheckBoxOtomatikOnay->setChecked(false);
        okuma(plaka);
        Is is;
        qint64 s = sayfalar();
        dm->PtsGirisYenile();
        dm->PtsGiris_Q.fetchAll();
        is.liste = sayfalar() - s;
        s = sayfalar();
        f->CheckBoxOtomatikOnay->setChecked(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bariyerler() > once; }, 20000)) << plaka.toStdString();
        is.giris = sayfalar() - s;
        return is;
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

// The lane's work per car does not grow with the file: the pending list is
// found through the index of the pending entries (not by walking the
// entries of every year in their order), and the confirmation's look at
// the plate's past goes through the plate index alone (not through every
// movement that ever went out). Measured as pages the main connection
// fetched with a few thousand movements behind the lane and with six times
// as many (the indexes as deep in both).
TEST_F(PtsBirikmeTest, AnEntryCostsNoMorePagesWithYearsOfMovementsBehindIt) {
    f->EditOtomatikOnaySure->setValue(1);
    eskiHareketler(4000);
    girisIsi(QStringLiteral("34 KY 1"));   // statements prepared, caches warm
    const Is az = girisIsi(QStringLiteral("34 KY 2"));
    eskiHareketler(20000);
    girisIsi(QStringLiteral("34 KY 3"));
    const Is cok = girisIsi(QStringLiteral("34 KY 4"));
    // Walking the movements grew the list's refresh by about 35 pages and
    // the whole entry by about 45 here; a page or two is the engine's.
    EXPECT_LE(cok.liste, az.liste + 8) << az.liste;
    EXPECT_LE(cok.giris, az.giris + 16) << az.giris;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(durum(i), "I") << i;
    EXPECT_EQ(cevaplar.count(), 0);
}
