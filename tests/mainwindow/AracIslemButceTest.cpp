// The work of an entry and an exit as the database counts it, apart from
// the machine's load: statements and commits of a typed entry and a paid
// exit, pages fetched by an exit of a regular plate against one that came
// rarely, and pages fetched late in a long session against early in it.
// A budget that is exceeded names the statements that ran.
#include "tests/mainwindow/AracAkisFixture.h"

#include "vehicleflow/AracIslemU.h"
#include "records/payment/K_OdemeU.h"
#include "platform/db/Counters.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScopeGuard>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& izlenenler() {
    static std::vector<std::string> v;
    return v;
}

void izle(char tur, const char* sql) { izlenenler().push_back(std::string(1, tur) + ' ' + sql); }

} // namespace

class AracIslemButceTest : public AracAkisFixture {
protected:
    void SetUp() override {
        AracAkisFixture::SetUp();
        // Two hours for 10, a day 30.
        tarife(9, QStringLiteral("Saatlik"), {{"BITIS1", 2.0}, {"UCRET1", 10.0}, {"GUNLUK", 30.0}});
        ayar(QStringLiteral("KAPASITE"), 5000);
        izlenenler().clear();
        db::counters::trace = &izle;
    }
    void TearDown() override {
        db::counters::trace = nullptr;
        AracAkisFixture::TearDown();
    }

    struct Is {
        db::CallCounts sayi;
        qint64 sayfa = 0;
        std::string iz;   // the statements and commits, one a line
        std::uint64_t deyim() const { return sayi.prepares + sayi.executes; }
    };

    // Pages the data module's connection has fetched so far (the reading's
    // own share is the same every time).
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

    // Enter on the plate in the plate box; an exit's payment screen is
    // completed as soon as it shows.
    Is islem(const QString& plaka) {
        GirisBeklemeSayaci = 0;
        QTimer::singleShot(0, [] {
            if (K_OdemeF)
                K_OdemeF->MvWinButton1Click();
        });
        f->EditPlaka->setText(plaka);
        const qint64 sayfa = sayfalar();
        izlenenler().clear();
        const db::CallCounts once = db::callCounts();
        f->PlakaPressExecute();
        Is is{db::callCounts() - once, 0, {}};
        for (const std::string& d : izlenenler())
            is.iz += "\n  " + d;
        is.sayfa = sayfalar() - sayfa;
        QCoreApplication::processEvents();
        return is;
    }

    // "I" while the plate has a movement inside, else "X".
    QString durum(const QString& plaka) {
        return deger(QStringLiteral("SELECT IIF(EXISTS(SELECT 1 FROM HAREKET WHERE PLAKA=:P AND ARACDURUM='I'), "
                                    "'I', 'X') FROM RDB$DATABASE"),
                     {{QStringLiteral("P"), plaka}})
            .toString();
    }

    // `ziyaret` finished movements of the plate (test plates, written into
    // the text), paid in full but the last `borclu` of them, which owe 3
    // each; one day apart, up to a week ago.
    void gecmis(const QString& plaka, int ziyaret, int borclu) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.setParamCheck(false);
        st.execute(QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %2) DO BEGIN "
                       "INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, CIKISTARIHI, "
                       "CIKISSAATI, ARACDURUM, TOPLAMUCRET, ODENEN, UCR_TURU) VALUES (GEN_ID(HAREKET_GEN, 1), "
                       "'%1', DATEADD(-7 - %2 + :I DAY TO DATE '2024-05-17'), TIME '08:00', "
                       "DATEADD(-7 - %2 + :I DAY TO DATE '2024-05-17'), TIME '10:00', 'O', 10, "
                       "IIF(:I > %2 - %3, 7, 10), 9); I = I + 1; END END")
                       .arg(plaka)
                       .arg(ziyaret)
                       .arg(borclu));
        tr.commit();
    }
};

// A typed entry is one durable commit and (with the capacity check) five
// statements; a paid exit one durable commit and ten statements, most of
// them the payment screen's. Counted once the statements of the flow are
// prepared (the first vehicle of a session prepares them, the payment
// screen's stay prepared from one exit to the next). More work than this
// fails.
TEST_F(AracIslemButceTest, ATypedEntryAndAPaidExitStayWithinTheirStatementsAndCommits) {
    saatiKur(an(2024, 5, 17, 8, 0));
    islem(QStringLiteral("34 AA 01"));
    saatiKur(an(2024, 5, 17, 9, 0));
    islem(QStringLiteral("34 AA 01"));
    ASSERT_EQ(durum(QStringLiteral("34 AA 01")), "X") << kutular().join('|').toStdString();

    saatiKur(an(2024, 5, 17, 9, 30));
    const Is giris = islem(QStringLiteral("34 BB 02"));
    EXPECT_EQ(durum(QStringLiteral("34 BB 02")), "I");
    EXPECT_LE(giris.deyim(), 5u) << giris.iz;
    EXPECT_EQ(giris.sayi.commits, 1u) << giris.iz;

    saatiKur(an(2024, 5, 17, 11, 0));
    const Is cikis = islem(QStringLiteral("34 BB 02"));
    EXPECT_EQ(durum(QStringLiteral("34 BB 02")), "X") << kutular().join('|').toStdString();
    EXPECT_LE(cikis.deyim(), 10u) << cikis.iz;
    EXPECT_EQ(cikis.sayi.commits, 1u) << cikis.iz;
    // The exit is the one it always was: the fee charged and paid.
    const auto r = hareketler(QStringLiteral("34 BB 02")).at(0);
    EXPECT_GT(r.at(QStringLiteral("TOPLAMUCRET")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(r.at(QStringLiteral("ODENEN")).toDouble(), r.at(QStringLiteral("TOPLAMUCRET")).toDouble());
    EXPECT_TRUE(kutular().isEmpty()) << kutular().join('|').toStdString();
}

// The occupancy shown after an entry is the count read for the capacity
// check with the new row (not counted again): vehicles another workstation
// let in meanwhile are in it, an entry that leaves at once (prepaid direct
// exit) is not, and the next count after the entry counts again.
TEST_F(AracIslemButceTest, TheOccupancyShownAfterAnEntryIsWhatACountGives) {
    saatiKur(an(2024, 5, 17, 9, 0));
    f->DolulukGuncelle();
    ASSERT_EQ(f->sLabelFX1->text(), "0 / 5000");
    iceridekiArac(QStringLiteral("34 BK 01"), an(2024, 5, 17, 8, 0));
    islem(QStringLiteral("34 OT 01"));
    EXPECT_EQ(durum(QStringLiteral("34 OT 01")), "I");
    EXPECT_EQ(f->sLabelFX1->text(), "2 / 5000");

    auto geriAl = qScopeGuard([onceki = PesinCalisma] { PesinCalisma = onceki; });
    PesinCalisma = true;
    tarife(21, QStringLiteral("Peşin"), {{"PESINUCRET", 15.0}});
    f->Formlar.PesinGirisSec = [](double& t, bool& gunluk) {
        t = 21;
        gunluk = false;
        return true;
    };
    ayar(QStringLiteral("DIREKTCIKIS"), 1);
    islem(QStringLiteral("34 OT 02"));
    EXPECT_EQ(hareketler(QStringLiteral("34 OT 02")).at(0).at(QStringLiteral("ARACDURUM")).toString(), "O");
    EXPECT_EQ(f->sLabelFX1->text(), "2 / 5000");

    iceridekiArac(QStringLiteral("34 BK 02"), an(2024, 5, 17, 8, 0));
    f->DolulukGuncelle();
    EXPECT_EQ(f->sLabelFX1->text(), "3 / 5000");
    EXPECT_TRUE(kutular().isEmpty()) << kutular().join('|').toStdString();
}

// The exit of a plate that came a thousand times fetches no more than 1.2
// times the pages of one that came ten times, and its old debt is the same
// sum it always was.
TEST_F(AracIslemButceTest, AnExitDoesNotGrowWithThePlatesPastVisits) {
    const QString sik = QStringLiteral("34 SK 1000"), seyrek = QStringLiteral("34 SY 10");
    gecmis(sik, 1000, 2);
    gecmis(seyrek, 10, 2);
    // A regular customer of every day keeps the plate index busy too.
    gecmis(QStringLiteral("34 DG 500"), 500, 0);
    saatiKur(an(2024, 5, 17, 8, 0));
    for (const QString& p : {QStringLiteral("34 IS 01"), seyrek, sik})
        islem(p);
    saatiKur(an(2024, 5, 17, 9, 0));
    islem(QStringLiteral("34 IS 01"));  // prepares what an exit uses

    double eskiBorc = -1;
    QTimer::singleShot(0, [&] {
        if (K_OdemeF)
            eskiBorc = K_OdemeF->RxCalcEskiBorc->Value();
    });
    const Is az = islem(seyrek);
    EXPECT_DOUBLE_EQ(eskiBorc, 6.0);
    QTimer::singleShot(0, [&] {
        if (K_OdemeF)
            eskiBorc = K_OdemeF->RxCalcEskiBorc->Value();
    });
    const Is cok = islem(sik);
    EXPECT_DOUBLE_EQ(eskiBorc, 6.0);
    EXPECT_EQ(durum(sik), "X");
    EXPECT_EQ(durum(seyrek), "X");
    EXPECT_LE(double(cok.sayfa), 1.2 * double(az.sayfa)) << az.sayfa << " -> " << cok.sayfa << cok.iz;
}

// 600 entries and exits back to back, as a busy lane has them without a
// quiet moment: the last hundred fetch no more than 1.2 times the pages of
// the first hundred, entries and exits each.
TEST_F(AracIslemButceTest, ALongSessionDoesNotGrowTheWorkOfAVehicle) {
    constexpr int adet = 600, plakalar = 40;
    saatiKur(an(2024, 5, 17, 7, 0));
    islem(QStringLiteral("34 IS 01"));
    islem(QStringLiteral("34 IS 01"));
    std::vector<qint64> giris, cikis;
    QDateTime t = an(2024, 5, 17, 8, 0);
    for (int i = 0; i < adet; ++i) {
        const QString p = QStringLiteral("34 RG %1").arg(100 + i % plakalar);
        saatiKur(t);
        giris.push_back(islem(p).sayfa);
        t = t.addSecs(30);
        saatiKur(t);
        cikis.push_back(islem(p).sayfa);
    }
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE ARACDURUM='I'")).toInt(), 0);
    auto toplam = [](const std::vector<qint64>& v, std::size_t bas) {
        qint64 s = 0;
        for (std::size_t i = bas; i < bas + 100; ++i)
            s += v[i];
        return s;
    };
    EXPECT_LE(double(toplam(giris, adet - 100)), 1.2 * double(toplam(giris, 0)))
        << toplam(giris, 0) << " -> " << toplam(giris, adet - 100);
    EXPECT_LE(double(toplam(cikis, adet - 100)), 1.2 * double(toplam(cikis, 0)))
        << toplam(cikis, 0) << " -> " << toplam(cikis, adet - 100);
    EXPECT_TRUE(kutular().isEmpty()) << kutular().join('|').toStdString();
}
