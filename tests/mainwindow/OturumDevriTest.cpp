// The next shift's login after each kind of session the program has: the
// session leaves vehicles, lists, cards and kept queries behind, the user
// logs out, and the staff member and then the administrator log in on the
// same running window. Each login goes through without an error, and what
// the session left is read from the new connection.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/mainwindow/GirisFixture.h"
#include "tests/support/SqlSatir.h"

#include <gtest/gtest.h>


#include <functional>

namespace {

// Fixture for the session kinds: SetUp logs in as SYSDBA and adds the staff member AHMET, whose
// login the test then tries after each session; the helpers read and write through the window's
// data module.
class OturumDevri : public GirisFixture {
protected:
    void SetUp() override {
        GirisFixture::SetUp();
        // The first login opens the connection that the helpers and the later INSERT go through.
        girisYap({gir("SYSDBA", "masterkey")});
        ASSERT_TRUE(dm->Vandrel_DB.connected()) << (kutular.count() ? kutular.last().text.toStdString() : "");
        // The next shift: a staff member of entries and exits ("1234").
        calistir("INSERT INTO PERSONEL (BLPERKODU, USERNAME, USERPWD, YETKILER, GIRISCIKIS, ADI, SOYADI) VALUES "
                 "(GEN_ID(PERSONEL_GEN, 1), 'AHMET', '81DC9BDB52D04DC20036DBD8313ED055', "
                 "'VANDREL' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'ARACGIRIS' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                 "'ARACCIKIS', 'H', 'Ahmet', 'Kaya')");
        // Boxes raised while logging in and setting up are dropped, so that the test's zero-box
        // check counts only boxes from the next logins.
        kutular.clear();
    }

public:
    using GirisFixture::dm;
    using GirisFixture::f;

    // A statement of another workstation (its own transaction, committed).
    void calistir(const QString& sql) {
        // Committed in its own transaction so the row is visible to the connection that the next
        // login opens, not only to this one.
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.execute(sql);
        tr.commit();
    }
    QVariant deger(const QString& sql) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.execute(sql);
        // Yields the first column of the first row, or a null QVariant when the query returns no
        // row; the transaction is never committed.
        return st.fetch() ? st.value(0) : QVariant();
    }
    double standartTarife() { return deger("SELECT MIN(BLUCRKODU) FROM AYARUCRET WHERE TANIMI = 'Standart'").toDouble(); }
    void iceridekiArac(const QString& plaka, double tarife) {
        // A vehicle already inside (ARACDURUM 'I'), entered by SYSDBA at a fixed moment, carrying
        // tariff code `tarife` in UCR_TURU; 0 is passed to leave it without a tariff.
        calistir(QStringLiteral("INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM, GIREN, "
                                "UCR_TURU) VALUES (GEN_ID(HAREKET_GEN, 1), '%1', '2025-03-01', '08:15:00', 'I', "
                                "'SYSDBA', %2)")
                     .arg(plaka)
                     .arg(tarife));
    }

    QStringList kutuMetinleri() const {
        QStringList l;
        for (const auto& r : kutular.records())
            l << r.text;
        return l;
    }

    // A count through a statement the data module keeps prepared.
    int sakliSayi() {
        // SakliSorgu hands back a statement the data module keeps, so the same object is reused
        // after the next login; it is closed after the fetch so the next call can execute it
        // again. The count is -1 when no row comes back.
        db::Statement& q = dm->SakliSorgu(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE ARACDURUM = :D"));
        q.setParam(QStringLiteral("D"), QStringLiteral("I"));
        q.execute();
        const int n = q.fetch() ? q.value(0).toInt() : -1;
        q.close();
        return n;
    }

    // The tariff name the movements' list shows for a vehicle inside.
    QString tarifeAdi(const QString& plaka) {
        db::DataSet& h = dm->Hareket_Ds;
        // "(not listed)" when the movements list is closed or has no row for the plate, so a
        // failed check shows which of the two happened.
        if (!h.active() || !h.locate(QStringLiteral("PLAKA"), plaka))
            return QStringLiteral("(not listed)");
        return h.fieldByName(QStringLiteral("UCR_TURU_STR")).asString();
    }
};

// One session kind: ad becomes the test's name, oturumda runs once before the logins, and
// sonrakiGiriste runs after each of the two logins.
struct OturumTuru {
    const char* ad;
    std::function<void(OturumDevri&)> oturumda;        // what the session leaves behind
    std::function<void(OturumDevri&)> sonrakiGiriste;  // checked after each next login
};

class OturumDevriTurleri : public OturumDevri, public ::testing::WithParamInterface<OturumTuru> {};

TEST_P(OturumDevriTurleri, TheStaffMemberAndThenTheAdministratorLogInAfterIt) {
    // The session runs once; its leftovers must survive both the staff login and the administrator
    // login that follows it.
    GetParam().oturumda(*this);
    struct Sonraki {
        const char* kullanici;
        const char* sifre;
    };
    // Order matters: the staff member first, then the administrator on the same window.
    for (const Sonraki& s : {Sonraki{"AHMET", "1234"}, Sonraki{"SYSDBA", "masterkey"}}) {
        SCOPED_TRACE(s.kullanici);
        kutular.clear();
        yenidenGir({gir(s.kullanici, s.sifre)});
        ASSERT_TRUE(f->MvKPassword1.GirisOnaylandi)
            << (kutular.count() ? kutular.last().text.toStdString() : "the login was not accepted");
        ASSERT_TRUE(dm->Vandrel_DB.connected());
        EXPECT_EQ(KullaniciAdi, QString::fromLatin1(s.kullanici));
        // Any box shown during a login fails the case, with its text.
        EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
        // The check runs after each login, so it must leave the database as it found it for the
        // next pass.
        GetParam().sonrakiGiriste(*this);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Oturumlar, OturumDevriTurleri,
    ::testing::Values(
        OturumTuru{"AVehicleInsideFromBeforeWithATariff",
                   [](OturumDevri& o) {
                       o.iceridekiArac(QStringLiteral("34 TRF 1"), o.standartTarife());
                   },
                   [](OturumDevri& o) {
                       EXPECT_EQ(o.tarifeAdi(QStringLiteral("34 TRF 1")), QStringLiteral("Standart"));
                   }},
        OturumTuru{"VehiclesInsideFromBeforeWithAndWithoutATariff",
                   [](OturumDevri& o) {
                       // Tariff code 0: after the login this vehicle is still expected to list as
                       // 'Standart'.
                       o.iceridekiArac(QStringLiteral("34 TRF 2"), 0);
                       o.iceridekiArac(QStringLiteral("34 TRF 3"), o.standartTarife());
                   },
                   [](OturumDevri& o) {
                       EXPECT_EQ(o.tarifeAdi(QStringLiteral("34 TRF 2")), QStringLiteral("Standart"));
                       EXPECT_EQ(o.tarifeAdi(QStringLiteral("34 TRF 3")), QStringLiteral("Standart"));
                   }},
        OturumTuru{"AListReadInPartOpenAtTheLogOut",
                   [](OturumDevri& o) {
                       // Thirty rows, so the list is opened but left partly read at the logout.
                       for (int i = 1; i <= 30; ++i)
                           o.iceridekiArac(QStringLiteral("06 LST %1").arg(i), o.standartTarife());
                       db::DataSet& l = o.dm->GenelQ1;
                       l.close();
                       l.setSelectSql(QStringLiteral("SELECT PLAKA, UCR_TURU FROM HAREKET ORDER BY BLHRKKODU"));
                       l.open();
                   },
                   [](OturumDevri& o) {
                       db::DataSet& l = o.dm->GenelQ1;
                       ASSERT_TRUE(l.active()) << "the list left open is open again";
                       // After the login the list must be active again and yield all thirty rows
                       // once fully fetched.
                       l.fetchAll();
                       EXPECT_EQ(l.recordCount(), 30);
                   }},
        OturumTuru{"ACardLeftInEditAtTheLogOut",
                   [](OturumDevri& o) {
                       o.iceridekiArac(QStringLiteral("35 KRT 1"), o.standartTarife());
                       db::DataSet& h = o.dm->Hareket_Ds;
                       // Reopened so the row just inserted is in the dataset before locate.
                       YenidenAc(h);
                       ASSERT_TRUE(h.locate(QStringLiteral("PLAKA"), QStringLiteral("35 KRT 1")));
                       h.edit();
                       // Left in edit and never posted, so the value must not reach the database.
                       h.fieldByName(QStringLiteral("ACIKLA")).setValue(QStringLiteral("kaydedilmedi"));
                   },
                   [](OturumDevri& o) {
                       EXPECT_FALSE(o.dm->Hareket_Ds.editing());
                       // The unposted value was neither posted at the logout nor carried over to
                       // the new connection.
                       EXPECT_TRUE(o.deger("SELECT ACIKLA FROM HAREKET WHERE PLAKA = '35 KRT 1'").isNull());
                       // The card works on the new connection.
                       db::DataSet& h = o.dm->Hareket_Ds;
                       ASSERT_TRUE(h.locate(QStringLiteral("PLAKA"), QStringLiteral("35 KRT 1")));
                       h.edit();
                       h.fieldByName(QStringLiteral("ACIKLA")).setValue(QStringLiteral("not"));
                       h.post();
                       EXPECT_EQ(o.deger("SELECT ACIKLA FROM HAREKET WHERE PLAKA = '35 KRT 1'").toString(),
                                 QStringLiteral("not"));
                       // Reset to NULL so that the same check, run after the second login, again
                       // finds the column empty.
                       o.calistir("UPDATE HAREKET SET ACIKLA = NULL WHERE PLAKA = '35 KRT 1'");
                   }},
        OturumTuru{"AStatementKeptPrepared",
                   [](OturumDevri& o) {
                       o.iceridekiArac(QStringLiteral("16 KSA 1"), o.standartTarife());
                       // Counted once before the logout; the kept statement must give the same
                       // count of 1 on the new connection.
                       EXPECT_EQ(o.sakliSayi(), 1);
                   },
                   [](OturumDevri& o) {
                       EXPECT_EQ(o.sakliSayi(), 1);
                   }}),
    [](const ::testing::TestParamInfo<OturumTuru>& i) { return std::string(i.param.ad); });

} // namespace
