// Two workstations completing the exit of the same vehicle: two attachments
// to one database race over the same movement row, and exactly one of them
// may write the exit.
#include "records/payment/K_OdemeU.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <memory>
#include <thread>

namespace {

class OdemeYaris : public ::testing::Test {
protected:
    // A vehicle inside; returns its key.
    double iceride(int n) {
        const double kod = 5000 + n;
        dm.exec(QStringLiteral("INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM) "
                               "VALUES (%1, '34 YR %2', DATE '2024-05-17', TIME '08:00:00', 'I')")
                    .arg(kod)
                    .arg(n));
        return kod;
    }

    // The exit as a workstation writes it: the row held while still inside,
    // then written and committed. True when this workstation wrote it.
    static bool cikisYaz(db::Database& d, const QString& istasyon, double kod) {
        db::Transaction tr(d);
        tr.start();
        if (!HareketIcerideKilitle(d, tr, kod)) {
            tr.rollback();
            return false;
        }
        db::Statement st(d, &tr);
        st.prepare(QStringLiteral("UPDATE HAREKET SET ARACDURUM='O', CIKAN=:C WHERE BLHRKKODU=:K"));
        st.setParam(QStringLiteral("C"), istasyon);
        st.setParam(QStringLiteral("K"), kod);
        st.execute();
        st.close();
        tr.commit();
        return true;
    }

    std::unique_ptr<db::Database> baglan() {
        auto d = std::make_unique<db::Database>();
        d->setParams(testsupport::embeddedParams(dm.dbPath));
        d->connect();
        return d;
    }

    testsupport::ConnectedDataModule dm;
};

TEST_F(OdemeYaris, TheSecondWorkstationFindsTheVehicleGoneOrHeld) {
    auto a = baglan();
    auto b = baglan();
    // A holds the row without committing: B is refused at once, and again
    // once A has committed the exit.
    const double kod = iceride(0);
    db::Transaction ta(*a);
    ta.start();
    ASSERT_TRUE(HareketIcerideKilitle(*a, ta, kod));
    EXPECT_FALSE(cikisYaz(*b, QStringLiteral("B"), kod));
    {
        db::Statement st(*a, &ta);
        st.execute(QStringLiteral("UPDATE HAREKET SET ARACDURUM='O', CIKAN='A' WHERE BLHRKKODU=%1").arg(kod));
    }
    ta.commit();
    EXPECT_FALSE(cikisYaz(*b, QStringLiteral("B"), kod));
    EXPECT_EQ(dm.scalar(QStringLiteral("SELECT CIKAN FROM HAREKET WHERE BLHRKKODU=%1").arg(kod)).toString(), "A");

    // A row let go without an exit (rolled back) can be taken by the other.
    const double kod2 = iceride(1);
    ta.start();
    ASSERT_TRUE(HareketIcerideKilitle(*a, ta, kod2));
    ta.rollback();
    EXPECT_TRUE(cikisYaz(*b, QStringLiteral("B"), kod2));
    // A key with no row is no vehicle inside.
    EXPECT_FALSE(cikisYaz(*a, QStringLiteral("A"), 999999));
}

TEST_F(OdemeYaris, ExactlyOneOfTwoRacingWorkstationsWritesTheExit) {
    auto a = baglan();
    auto b = baglan();
    constexpr int Tur = 20;
    for (int n = 0; n < Tur; ++n) {
        SCOPED_TRACE(n);
        const double kod = iceride(10 + n);
        std::barrier basla(2);
        std::atomic<int> yazan{0};
        std::atomic<int> hata{0};
        auto istasyon = [&](db::Database* d, const QString& ad) {
            basla.arrive_and_wait();
            try {
                if (cikisYaz(*d, ad, kod))
                    ++yazan;
            } catch (const std::exception&) {
                ++hata;
            }
        };
        std::thread ta(istasyon, a.get(), QStringLiteral("A"));
        std::thread tb(istasyon, b.get(), QStringLiteral("B"));
        ta.join();
        tb.join();
        EXPECT_EQ(hata.load(), 0);
        EXPECT_EQ(yazan.load(), 1);
        EXPECT_EQ(dm.scalar(QStringLiteral("SELECT ARACDURUM FROM HAREKET WHERE BLHRKKODU=%1").arg(kod)).toString(),
                  "O");
    }
}

} // namespace
