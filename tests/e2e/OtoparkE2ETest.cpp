// Several workstations of one car park on the Firebird server at 127.0.0.1,
// each the built Vandrel2 with its own plate-recognition box (played here),
// the automatic confirmation on, nobody at any keyboard: every car's
// barrier opens at its own workstation and lane, once.
#include "tests/e2e/Otopark.h"

#include <gtest/gtest.h>

#include <csignal>

using testsupport::bekle;

namespace {

class OtoparkE2E : public ::testing::TestWithParam<int> {
protected:
    // Waits until no pending entry is left to confirm anywhere (those set
    // aside stay), then a moment for the last barrier commands.
    void onaylarBitsin() {
        const bool bitti = bekle(
            [&] {
                return o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE ARACDURUM='B' AND "
                                                 "COALESCE(PTS_DURUM, 0) <> 4"))
                           .front()
                           .at(QStringLiteral("N"))
                           .toInt() == 0;
            },
            120000, 250);
        EXPECT_TRUE(bitti) << "pending entries were left unconfirmed";
        bekle([] { return false; }, 1500, 20);
        o.al();
    }
    std::vector<std::map<QString, QVariant>> hareketler(const QString& plaka) {
        return o.satirlar(QStringLiteral("SELECT * FROM HAREKET WHERE PLAKA=:P ORDER BY BLHRKKODU"),
                          {{QStringLiteral("P"), plaka}});
    }

    e2e::Otopark o;
};

}  // namespace

TEST_P(OtoparkE2E, EveryCarsBarrierOpensAtItsOwnWorkstationAndLaneOnce) {
    const int n = GetParam();
    ASSERT_TRUE(o.sunucuyuBaslat());
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(o.istemciEkle(true));
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(o.dinliyor(i));

    // At every workstation two cars at lane 1 and one at lane 2.
    for (int i = 0; i < n; ++i) {
        for (int k = 1; k <= 2; ++k)
            ASSERT_EQ(o.okut(i, e2e::kGiris1, QStringLiteral("34 W%1 %2").arg(i).arg(k)), 200);
        ASSERT_EQ(o.okut(i, e2e::kGiris2, QStringLiteral("34 W%1 L2").arg(i)), 200);
    }
    // The same plate at two lanes of two workstations.
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 AYNI 1")), 200);
    ASSERT_EQ(o.okut(1, e2e::kGiris1, QStringLiteral("34 AYNI 1")), 200);
    // A camera double read followed by three more cars.
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 CIFT 1")), 200);
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 CIFT 1")), 200);
    for (int k = 1; k <= 3; ++k)
        ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 ARKA %1").arg(k)), 200);
    onaylarBitsin();

    // Each car inside once, recorded by the workstation that read it.
    QSet<QString> istasyonAdlari;
    for (int i = 0; i < n; ++i) {
        QString ad;
        for (const QString& p : {QStringLiteral("34 W%1 1").arg(i), QStringLiteral("34 W%1 2").arg(i),
                                 QStringLiteral("34 W%1 L2").arg(i)}) {
            const auto h = hareketler(p);
            ASSERT_EQ(h.size(), 1u) << p.toStdString();
            EXPECT_EQ(h[0].at("ARACDURUM").toString(), "I") << p.toStdString();
            if (ad.isEmpty())
                ad = h[0].at("PTS_ISTASYON").toString();
            EXPECT_EQ(h[0].at("PTS_ISTASYON").toString(), ad) << p.toStdString();
        }
        EXPECT_FALSE(ad.isEmpty());
        istasyonAdlari.insert(ad);
    }
    EXPECT_EQ(istasyonAdlari.size(), n);
    for (const char* p : {"34 ARKA 1", "34 ARKA 2", "34 ARKA 3"}) {
        const auto h = hareketler(QString::fromLatin1(p));
        ASSERT_EQ(h.size(), 1u) << p;
        EXPECT_EQ(h[0].at("ARACDURUM").toString(), "I") << p;
    }
    // The second reading of a plate inside is set aside with its reason.
    for (const char* p : {"34 AYNI 1", "34 CIFT 1"}) {
        const auto h = hareketler(QString::fromLatin1(p));
        ASSERT_EQ(h.size(), 2u) << p;
        int icerde = 0, kenarda = 0;
        for (const auto& r : h) {
            icerde += r.at("ARACDURUM").toString() == "I";
            kenarda += r.at("ARACDURUM").toString() == "B" && r.at("PTS_DURUM").toInt() == 4 &&
                       !r.at("ACIKLA").toString().isEmpty();
        }
        EXPECT_EQ(icerde, 1) << p;
        EXPECT_EQ(kenarda, 1) << p;
    }

    // One barrier per car, at its own workstation and lane.
    int ayni = 0;
    for (int i = 0; i < n; ++i) {
        const e2e::Istasyon& s = o.istasyonlar[size_t(i)];
        int giris1 = 2 + (i == 0 ? 1 + 3 : 0);
        const int fazla = s.bariyerler(e2e::kGiris1) - giris1;
        if (i < 2 && fazla == 1) {
            ++ayni;  // the plate read at both: its barrier opened here
            giris1 += 1;
        }
        EXPECT_EQ(s.bariyerler(e2e::kGiris1), giris1) << "workstation " << i << ": " << s.komutlar.join(" / ").toStdString();
        EXPECT_EQ(s.bariyerler(e2e::kGiris2), 1) << "workstation " << i;
        EXPECT_EQ(s.bariyerler(e2e::kCikis), 0) << "workstation " << i;
    }
    EXPECT_EQ(ayni, 1);
}

// A client workstation whose staff member logged in: its session holds the
// site's own database user, never the administrator, and the lane's work
// (entries confirmed, exits, the photographs of both) is carried out with
// the rights that user was given.
TEST_P(OtoparkE2E, AStaffMembersWorkstationWorksItsLanesAsTheSitesDatabaseUser) {
    const int n = GetParam();
    ASSERT_TRUE(o.sunucuyuBaslat());
    const e2e::Personel kasiyer{QStringLiteral("KASIYER"), QStringLiteral("Kasa-45"), QStringLiteral("Selin"),
                                QStringLiteral("Ak"), QString(),
                                {QStringLiteral("VANDREL"), QStringLiteral("ARACGIRIS"), QStringLiteral("ARACCIKIS")}};
    {
        db::Database vt;
        vt.setParams(o.vtParams());
        vt.connect();
        e2e::personelEkle(vt, kasiyer);
        vt.disconnect();
    }
    o.personel = &kasiyer;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(o.istemciEkle(true));
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(o.dinliyor(i));
    const QByteArray resim("\xFF\xD8\xFF\xD9", 4);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(o.okut(i, e2e::kGiris1, QStringLiteral("34 KS%1 1").arg(i), nullptr, 120000, resim), 200);
    onaylarBitsin();
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(o.okut(i, e2e::kCikis, QStringLiteral("34 KS%1 1").arg(i), nullptr, 120000, resim), 200);
    EXPECT_TRUE(bekle(
        [&] {
            return o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE ARACDURUM='O' AND PLAKA STARTING '34 KS'"))
                       .front()
                       .at(QStringLiteral("N"))
                       .toInt() == n;
        },
        120000, 250));
    bekle([] { return false; }, 1500, 20);
    o.al();

    // The sessions are the site's user's: the server's list of attachments
    // to the database names no administrator but the car park's own tools.
    const auto oturumlar = o.satirlar(QStringLiteral(
        "SELECT COUNT(*) N FROM MON$ATTACHMENTS WHERE TRIM(MON$USER) STARTING 'VANDREL_' "
        "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    EXPECT_GE(oturumlar.front().at(QStringLiteral("N")).toInt(), n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const auto h = hareketler(QStringLiteral("34 KS%1 1").arg(i));
        ASSERT_EQ(h.size(), 1u);
        EXPECT_EQ(h[0].at("ARACDURUM").toString(), "O");
        EXPECT_EQ(h[0].at("GIREN").toString(), kasiyer.kullanici);
        const e2e::Istasyon& s = o.istasyonlar[size_t(i)];
        EXPECT_EQ(s.bariyerler(e2e::kGiris1), 1) << s.komutlar.join(" / ").toStdString();
        EXPECT_EQ(s.bariyerler(e2e::kCikis), 1) << s.komutlar.join(" / ").toStdString();
    }
    // The photographs of both lanes are in the month's picture file.
    db::ConnectParams ay = o.vtParams();
    ay.database = ay.database.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/') +
                  QStringLiteral("PLAKA_%1.FDB").arg(QDate::currentDate().toString(QStringLiteral("yyyy_MM")));
    db::Database vt;
    vt.setParams(ay);
    vt.connect();
    const auto resimler = testsupport::sqlSatirlar(
        vt, QStringLiteral("SELECT SUM(IIF(BAGKODU LIKE '%\\_G' ESCAPE '\\', 1, 0)) G, "
                           "SUM(IIF(BAGKODU LIKE '%\\_C' ESCAPE '\\', 1, 0)) C FROM DOSYA"));
    vt.disconnect();
    EXPECT_EQ(resimler.front().at(QStringLiteral("G")).toInt(), n);
    EXPECT_EQ(resimler.front().at(QStringLiteral("C")).toInt(), n);
}

INSTANTIATE_TEST_SUITE_P(Istasyonlar, OtoparkE2E, ::testing::Values(2, 4), [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "Istasyon"; });

// A workstation killed during an automatic exit and started again: the
// exit is not brought back, nothing answered "200" is lost, and while it
// starts readings are answered "503" until it can carry them out.
TEST(OtoparkYenidenBaslatma, AWorkstationKilledDuringAnExitComesBackWithNothingLostOrRepeated) {
    e2e::Otopark o;
    ASSERT_TRUE(o.sunucuyuBaslat());
    ASSERT_TRUE(o.istemciEkle(true));
    ASSERT_TRUE(o.dinliyor(0));
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 KIL 1")), 200);
    ASSERT_TRUE(bekle([&] {
        o.al();
        return o.istasyonlar[0].bariyerler(e2e::kGiris1) == 1;
    }, 60000, 50));
    // The exit: free, it leaves at once and stays on the display for a
    // moment, during which the workstation dies.
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 KIL 1")), 200);
    bekle([] { return false; }, 300, 20);
    ASSERT_TRUE(o.istasyonlar[0].program->sinyalle(SIGKILL, 30000));

    ASSERT_TRUE(o.istasyonlar[0].program->baslat());
    ASSERT_TRUE(o.dinliyor(0));
    // Posted as soon as the box can reach it: "503" until it is ready.
    int sonra = 0;
    ASSERT_EQ(o.okut(0, e2e::kGiris1, QStringLiteral("34 KIL 2"), &sonra), 200);
    EXPECT_GT(sonra, 0);
    ASSERT_TRUE(bekle([&] {
        o.al();
        return o.istasyonlar[0].bariyerler(e2e::kGiris1) >= 2;
    }, 60000, 50));
    ASSERT_EQ(o.okut(0, e2e::kCikis, QStringLiteral("34 KIL 2")), 200);
    const bool ikisiCikti = bekle([&] {
        return o.satirlar(QStringLiteral("SELECT COUNT(*) N FROM HAREKET WHERE ARACDURUM='O'"))
                   .front()
                   .at(QStringLiteral("N"))
                   .toInt() == 2;
    }, 60000, 250);
    if (!ikisiCikti) {
        o.al();
        QStringList satirlar;
        for (const auto& r : o.satirlar(QStringLiteral("SELECT PLAKA, ARACDURUM, PTS_DURUM FROM HAREKET ORDER BY BLHRKKODU")))
            satirlar << r.at("PLAKA").toString() + ' ' + r.at("ARACDURUM").toString() + ' ' + r.at("PTS_DURUM").toString();
        FAIL() << "exits not completed: " << satirlar.join(" / ").toStdString() << "; box: "
               << o.istasyonlar[0].komutlar.join(" / ").toStdString();
    }
    for (const char* p : {"34 KIL 1", "34 KIL 2"}) {
        const auto h = o.satirlar(QStringLiteral("SELECT * FROM HAREKET WHERE PLAKA=:P"), {{QStringLiteral("P"), QString::fromLatin1(p)}});
        ASSERT_EQ(h.size(), 1u) << p;
        EXPECT_EQ(h[0].at("ARACDURUM").toString(), "O") << p;
    }
    // The exit of the second car was not held up behind the first one.
    o.al();
    EXPECT_EQ(o.istasyonlar[0].bariyerler(e2e::kCikis), 2) << o.istasyonlar[0].komutlar.join(" / ").toStdString();
}

// The Firebird server killed while two workstations take readings, and
// started again a few seconds later: the workstations answer "503" while it
// is away (the box sends again) and find it again by themselves; every
// reading answered "200" before, during and after the outage ends as exactly
// one movement with one barrier at its own lane, and a reading sent again
// after "503" is not recorded twice.
TEST(FirebirdYenidenBaslatma, EveryReadingAnsweredAroundAServerRestartIsCarriedOutOnceAtItsOwnLane) {
    testsupport::OzelFirebird fb;
    ASSERT_TRUE(fb.baslat());
    e2e::Otopark o(&fb);
    ASSERT_TRUE(o.sunucuyuBaslat());
    const int n = 2;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(o.istemciEkle(true));
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(o.dinliyor(i));
    const auto plaka = [](int i, const char* ad) { return QStringLiteral("34 R%1 %2").arg(i).arg(QLatin1String(ad)); };

    // Before: two cars in at lane 1 of every workstation.
    for (int i = 0; i < n; ++i)
        for (const char* ad : {"A1", "A2"})
            ASSERT_EQ(o.okut(i, e2e::kGiris1, plaka(i, ad)), 200);
    ASSERT_TRUE(bekle([&] {
        o.al();
        for (const e2e::Istasyon& s : o.istasyonlar)
            if (s.bariyerler(e2e::kGiris1) < 2)
                return false;
        return true;
    }, 120000, 50));

    struct Okuma {
        int istasyon, kamera;
        QString plaka;
        int durum = 0;  // the last answer
    };
    std::vector<Okuma> okumalar;
    ASSERT_TRUE(fb.oldur());
    // During the outage: first the exit of a car, then new cars at lane 1,
    // one at a time, until the workstation has noticed and answers "503";
    // then one at lane 2. Each is posted once here; what was not taken is
    // sent again after the restart.
    for (int i = 0; i < n; ++i) {
        okumalar.push_back({i, e2e::kCikis, plaka(i, "A1")});
        okumalar.back().durum = e2e::kutuOkumasi(o.istasyonlar[size_t(i)].httpPort, e2e::kCikis, plaka(i, "A1"), "x");
    }
    for (int i = 0; i < n; ++i) {
        int durum = 200;
        for (int k = 1; durum == 200 && k <= 40; ++k) {
            bekle([] { return false; }, 250, 20);
            const QString p = plaka(i, "B") + QString::number(k);
            durum = e2e::kutuOkumasi(o.istasyonlar[size_t(i)].httpPort, e2e::kGiris1, p, "x");
            okumalar.push_back({i, e2e::kGiris1, p, durum});
        }
        ASSERT_EQ(durum, 503) << "workstation " << i << " never noticed that its database was away";
        okumalar.push_back({i, e2e::kGiris2, plaka(i, "L2")});
        okumalar.back().durum = e2e::kutuOkumasi(o.istasyonlar[size_t(i)].httpPort, e2e::kGiris2, plaka(i, "L2"), "x");
        EXPECT_EQ(okumalar.back().durum, 503);
    }
    bekle([] { return false; }, 2000, 20);
    for (const e2e::Istasyon& s : o.istasyonlar)
        ASSERT_TRUE(s.program->calisiyor());
    ASSERT_TRUE(fb.baslat());

    // After: what got "503" is sent again until it is taken, as the box
    // does, and the second car of lane 1 leaves.
    int sonra = 0;
    for (Okuma& k : okumalar)
        if (k.durum != 200)
            k.durum = o.okut(k.istasyon, k.kamera, k.plaka, &sonra);
    for (int i = 0; i < n; ++i) {
        okumalar.push_back({i, e2e::kCikis, plaka(i, "A2")});
        okumalar.back().durum = o.okut(i, e2e::kCikis, plaka(i, "A2"), &sonra);
    }
    for (const Okuma& k : okumalar)
        ASSERT_EQ(k.durum, 200) << k.plaka.toStdString();

    // Every car of lane 1 that came during the outage is inside, the
    // first two are out again: each once.
    std::map<QString, QString> beklenen;  // plate -> state
    std::vector<std::map<int, int>> bariyer(static_cast<size_t>(n));  // per workstation: camera -> barriers expected
    for (int i = 0; i < n; ++i) {
        beklenen[plaka(i, "A1")] = beklenen[plaka(i, "A2")] = "O";
        bariyer[size_t(i)] = {{e2e::kGiris1, 2}, {e2e::kGiris2, 0}, {e2e::kCikis, 0}};
    }
    for (const Okuma& k : okumalar) {
        ++bariyer[size_t(k.istasyon)][k.kamera];
        if (k.kamera != e2e::kCikis)
            beklenen[k.plaka] = "I";
    }
    const auto durumlar = [&] {
        std::map<QString, QString> d;
        for (const auto& r : o.satirlar(QStringLiteral("SELECT PLAKA, ARACDURUM FROM HAREKET WHERE PLAKA LIKE '34 R%'")))
            d[r.at("PLAKA").toString()] += r.at("ARACDURUM").toString();
        return d;
    };
    const bool bitti = bekle([&] {
        o.al();
        for (int i = 0; i < n; ++i)
            for (const auto& [kamera, sayi] : bariyer[size_t(i)])
                if (o.istasyonlar[size_t(i)].bariyerler(kamera) < sayi)
                    return false;
        return durumlar() == beklenen;
    }, 180000, 250);
    // A moment for a barrier that should not come.
    bekle([] { return false; }, 1500, 20);
    o.al();
    std::map<QString, QString> gorulen = durumlar();
    EXPECT_TRUE(bitti);
    EXPECT_EQ(gorulen, beklenen);
    for (int i = 0; i < n; ++i)
        for (const auto& [kamera, sayi] : bariyer[size_t(i)])
            EXPECT_EQ(o.istasyonlar[size_t(i)].bariyerler(kamera), sayi)
                << "workstation " << i << ", camera " << kamera << ": "
                << o.istasyonlar[size_t(i)].komutlar.join(" / ").toStdString();
    for (const e2e::Istasyon& s : o.istasyonlar)
        EXPECT_TRUE(s.program->calisiyor());
}
