// Nothing a person has open holds a lane. The built Vandrel2 on an X
// display of its own (Xvfb), on a database of its own in its program folder,
// its plate box and card readers played here on loopback, and an operator
// at the keyboard and mouse through the X server (xdotool): each window the
// operator may have open (the plate question of a typed plate, the capacity
// question, the payment screen "Ödeme" of "Normal Çıkış (F9)", "Ücret Al",
// the exit panel of an ended subscriber's card) stays open while a box entry,
// a card entry and an exit at the other lanes come; each of them gets its
// barrier within a few seconds, and no device path leaves a window of its
// own on the screen. One program start plays the whole table.
#include "tests/e2e/Otopark.h"
#include "tests/support/UdpTutan.h"

#include "platform/text/Cp1254.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QUdpSocket>

#include <algorithm>
#include <csignal>
#include <functional>

using testsupport::bekle;

namespace {

// How long a car may wait for its barrier while a window is open: the
// entry's confirmation delay (1 s) and a generous margin for a busy machine.
constexpr int kBariyerMs = 10000;

// Seconds each window stays open while the other lanes' cars keep coming
// (VANDREL_E2E_PENCERE_SANIYE; unset: one round of cars per window). Set,
// the test plays an operator who leaves the window open that long, and
// prints the longest wait of each kind of car.
int acikSaniye() { return qEnvironmentVariableIntValue("VANDREL_E2E_PENCERE_SANIYE"); }
// Subscribers kept for the further rounds (a card entry and exit each).
constexpr int kEkAbone = 120;

// Runs xdotool once; what it printed, empty when it failed.
QString xdotool(const QStringList& args, bool* tamam = nullptr) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    const bool bitti = p.waitForFinished(15000);
    if (tamam)
        *tamam = bitti && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class PencereSeritE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"))
            << "needs an X display: run through tests/e2e/xvfb-calistir.sh";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is missing: run scripts/setup.sh";
        ist.program = std::make_unique<e2e::CalisanProgram>();
        ist.kutu = std::make_unique<QUdpSocket>();
        ASSERT_TRUE(ist.kutu->bind(QHostAddress::LocalHost, 0));
        ist.httpPort = testsupport::bosPort();
        QUdpSocket s;
        ASSERT_TRUE(s.bind(QHostAddress::LocalHost, 0));
        kartPortu = s.localPort();
        s.close();

        vt = ist.program->file(QStringLiteral("Data/VANDREL.FDB"));
        testsupport::makeCurrentDatabase(vt);
        db::Database d;
        d.setParams(testsupport::embeddedParams(vt));
        d.connect();
        e2e::CalisanProgram::otoparkaAdVer(d);
        // The plate check on, and a full car park: a typed entry asks
        // whether to go on.
        testsupport::sqlCalistir(d, QStringLiteral("UPDATE AYAR SET PLAKAKONTROL='1', KAPASITE=1"));
        testsupport::sqlCalistir(d, QStringLiteral("CREATE GENERATOR UPDATE_TARIFE_SISTEMI"));
        // One tariff, and every stay costs something: a visitor waits on
        // the exit panel for the operator.
        testsupport::sqlCalistir(d, QStringLiteral("DELETE FROM AYARUCRET"));
        testsupport::gunlukTarifeEkle(d, QStringLiteral("Günlük"), 50.0);
        const QString abone = QStringLiteral(
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, KARTNO, AKTIF, PARKGIRISI, UYAR, ABONELIKBITIS) "
            "VALUES (:K, 'Ayşe', 'Yılmaz', :P, :C, '1', 3, 0, :B)");
        for (int i = 1; i <= 10 + (acikSaniye() > 0 ? kEkAbone : 0); ++i)
            testsupport::sqlCalistir(d, abone,
                                     {{QStringLiteral("K"), double(i)},
                                      {QStringLiteral("P"), aboneP(i)},
                                      {QStringLiteral("C"), aboneK(i)},
                                      {QStringLiteral("B"), QDate::currentDate().addDays(30)}});
        // Its subscription ended yesterday.
        testsupport::sqlCalistir(d, abone,
                                 {{QStringLiteral("K"), 9999.0},
                                  {QStringLiteral("P"), QStringLiteral("34SE0003")},
                                  {QStringLiteral("C"), QStringLiteral("KE000003")},
                                  {QStringLiteral("B"), QDate::currentDate().addDays(-1)}});
        d.disconnect();

        // The administrator's login is remembered; the box and the card
        // readers are here.
        ist.program->yoneticiHatirlansin(testsupport::bosPort());
        ASSERT_TRUE(ist.program->istasyonAyarla({{"PTSKULLAN", "True"},
                                                 {"PTSTIP", "1"},
                                                 {"PTSPORT", QString::number(ist.httpPort)},
                                                 {"PTSGIRISKAMERAID", QString::number(e2e::kGiris1)},
                                                 {"PTSGIRISKAMERA2ID", QString::number(e2e::kGiris2)},
                                                 {"PTSCIKISKAMERAID", QString::number(e2e::kCikis)},
                                                 {"PTSKUTUPORT", QString::number(ist.kutu->localPort())},
                                                 {"PTSDINLEMEADRESI", "127.0.0.1"},
                                                 {"PTSGIRISOTOMATIKONAY", "True"},
                                                 {"PTSGIRISOTOMATIKONAYSURE", "1"},
                                                 {"OZELOKUYUCUKULLAN", "True"},
                                                 {"OZELOKUYUCUPORT", QString::number(kartPortu)},
                                                 {"OZELOKUYUGIRISID", "7"},
                                                 {"OZELOKUYUCIKISID", "8"},
                                                 {"OZELOKUYUCUDINLEMEADRESI", "127.0.0.1"}}));
        ASSERT_TRUE(ist.program->baslat(QStringLiteral("xcb")));
        ASSERT_TRUE(ist.program->bekle(
            [&] {
                QTcpSocket t;
                t.connectToHost(QHostAddress::LocalHost, ist.httpPort);
                return t.waitForConnected(200);
            },
            240000, "the plate server started", 100));
        ASSERT_TRUE(ist.program->bekle(
            [&] { return testsupport::udpTutuyor(ist.program->program.processId(), kartPortu); },
            60000, "the card port opened", 50));
        ASSERT_TRUE(ist.program->bekle([&] { return !pencereler().isEmpty(); }, 60000, "the main window shown", 100));
        anaPencere = pencereler().first();
    }

    // The movements of a plate as "state/state...", in key order, read
    // once the program has ended (the database is its own while it runs).
    QString durumlar(const QString& plaka) {
        db::Database d;
        d.setParams(testsupport::embeddedParams(vt));
        d.connect();
        QStringList l;
        for (const auto& r : testsupport::sqlSatirlar(
                 d, QStringLiteral("SELECT ARACDURUM FROM HAREKET WHERE PLAKA=:P ORDER BY BLHRKKODU"),
                 {{QStringLiteral("P"), plaka}}))
            l << r.at(QStringLiteral("ARACDURUM")).toString();
        d.disconnect();
        return l.join(QLatin1Char('/'));
    }

    // Posts a reading as the box does, again after "503" (still starting).
    int okut(int kamera, const QString& plaka) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const int d = e2e::kutuOkumasi(ist.httpPort, kamera, plaka, QByteArray("\xFF\xD8\xFF\xD9", 4));
            if (d != 503 || t.elapsed() > 60000)
                return d;
            bekle([] { return false; }, 200, 20);
        }
    }

    // Waits until the box has received `n` barrier commands for `kamera`.
    bool bariyer(int kamera, int n, int enFazlaMs = kBariyerMs) {
        return bekle([&] {
            ist.al();
            return ist.bariyerler(kamera) >= n;
        }, enFazlaMs, 50);
    }

    static QString aboneP(int i) { return QStringLiteral("34SB02%1").arg(i, 2, 10, QLatin1Char('0')); }
    static QString aboneK(int i) { return QStringLiteral("KSB%1").arg(i); }

    QString komutlar() { return ist.komutlar.join(QStringLiteral(" / ")); }

    // The program's windows shown on the display.
    QStringList pencereler() {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(ist.program->program.processId())})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The windows shown beside the main window, as "id name".
    QStringList digerPencereler() {
        QStringList l;
        for (const QString& w : pencereler())
            if (w != anaPencere)
                l << w + QLatin1Char(' ') + xdotool({QStringLiteral("getwindowname"), w}) + QLatin1Char(' ') +
                         xdotool({QStringLiteral("getwindowgeometry"), w}).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return l;
    }

    // Keys typed into window `w` (it gets the keyboard first).
    ::testing::AssertionResult tusla(const QString& w, const QStringList& tuslar) {
        bool tamam = false;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), w}, &tamam);
        if (!tamam)
            return ::testing::AssertionFailure() << "window " << w.toStdString() << " did not take the keyboard";
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + tuslar, &tamam);
        if (!tamam)
            return ::testing::AssertionFailure() << "keys " << tuslar.join(' ').toStdString() << " not typed";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult yaz(const QString& w, const QString& metin) {
        bool tamam = false;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), w}, &tamam);
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), metin}, &tamam);
        if (!tamam)
            return ::testing::AssertionFailure() << "text " << metin.toStdString() << " not typed";
        return ::testing::AssertionSuccess();
    }

    // The size of window `w` on the screen.
    static QString boyut(const QString& w) {
        return xdotool({QStringLiteral("getwindowgeometry"), w}).section(QStringLiteral("Geometry:"), 1).trimmed();
    }

    // No window of the program is shown beside the main window but its
    // notices (frameless, titled with the program's name alone, gone by
    // themselves).
    static bool bildirim(const QString& pencere) {
        return pencere.section(QLatin1Char(' '), 1, 3) == QLatin1String("Mordaven Vandrel Window");
    }
    bool pencereYok() {
        const QStringList d = digerPencereler();
        return std::all_of(d.begin(), d.end(), bildirim);
    }

    // The one window the operator opened, once it is shown.
    QString yeniPencere(int enFazlaMs = 20000) {
        QString w;
        bekle([&] {
            QStringList d = digerPencereler();
            d.removeIf(bildirim);
            if (d.size() == 1)
                w = d.first().section(QLatin1Char(' '), 0, 0);
            return !w.isEmpty();
        }, enFazlaMs, 100);
        return w;
    }

    void kart(const QString& okuyucu, const QString& kartNo) {
        QUdpSocket ajan;
        ajan.bind(QHostAddress::LocalHost, 0);
        ajan.writeDatagram(text::toCp1254(QStringLiteral("CIHAZID=") + okuyucu + QStringLiteral(";KARTID=") + kartNo),
                           QHostAddress::LocalHost, kartPortu);
        ajan.waitForBytesWritten(1000);
    }

    e2e::Istasyon ist;
    QString vt;
    quint16 kartPortu = 0;
    QString anaPencere;
};

}  // namespace

TEST_F(PencereSeritE2E, NoWindowAPersonHasOpenHoldsTheOtherLanes) {
    using e2e::kCikis;
    using e2e::kGiris1;
    using e2e::kGiris2;
    int g1 = 0, g2 = 0, c = 0;  // the barriers each lane has had so far
    QString plakaSorusu;        // the size of the plate question's box
    // Cars inside: five subscribers by card (the car park is full from the
    // first: the others go in with a notice), a visitor and the ended
    // subscriber by the camera.
    for (int i = 6; i <= 10; ++i)
        kart(QStringLiteral("7"), aboneK(i));
    ASSERT_TRUE(bariyer(kGiris1, g1 += 5, 60000)) << komutlar().toStdString();
    for (const char* p : {"34 ODE 1", "34SE0003"})
        ASSERT_EQ(okut(kGiris1, QString::fromLatin1(p)), 200) << p;
    ASSERT_TRUE(bariyer(kGiris1, g1 += 2, 60000)) << komutlar().toStdString();
    EXPECT_TRUE(pencereYok()) << digerPencereler().join(" | ").toStdString();

    struct Satir {
        const char* pencere;                        // what the operator has open
        std::function<QString()> ac;                // opens it: the window; empty for none
        bool kameraCikisi;                          // the exit is read by the camera (else a card)
        std::function<void(const QString&)> kapat;  // the operator's answer
    };
    // The exit panel's cars take their turns at that gate: the exit played
    // while one of them waits on the panel is a card's.
    const std::vector<Satir> tablo = {
        {"the plate question of a typed plate",
         [&] {
             EXPECT_TRUE(yaz(anaPencere, QStringLiteral("abc")));
             EXPECT_TRUE(tusla(anaPencere, {QStringLiteral("Return")}));
             const QString w = yeniPencere();
             plakaSorusu = boyut(w);
             return w;
         },
         true, [&](const QString& w) { EXPECT_TRUE(tusla(w, {QStringLiteral("Escape")})); }},
        {"the capacity question",
         [&] {
             // A plate of the standard form: the question is the capacity's
             // (a box of another text than the plate question's).
             EXPECT_TRUE(yaz(anaPencere, QStringLiteral("34 kap 12")));
             EXPECT_TRUE(tusla(anaPencere, {QStringLiteral("Return")}));
             const QString w = yeniPencere();
             EXPECT_NE(boyut(w), plakaSorusu);
             return w;
         },
         true, [&](const QString& w) { EXPECT_TRUE(tusla(w, {QStringLiteral("Escape")})); }},
        {"the payment screen of Normal Çıkış (F9)",
         [&] {
             EXPECT_EQ(okut(kCikis, QStringLiteral("34 ODE 1")), 200);
             // F9 once the exit is priced on the panel.
             QString w;
             for (int i = 0; i < 10 && w.isEmpty(); ++i) {
                 EXPECT_TRUE(tusla(anaPencere, {QStringLiteral("F9")}));
                 w = yeniPencere(2000);
             }
             return w;
         },
         // The fee is taken: the car leaves.
         false, [&](const QString& w) {
             EXPECT_TRUE(tusla(w, {QStringLiteral("Return")}));
             EXPECT_TRUE(bariyer(kCikis, ++c)) << komutlar().toStdString();
         }},
        {"Ücret Al",
         [&] {
             EXPECT_EQ(okut(kCikis, QStringLiteral("34 YOK 1")), 200);
             // A click on "Ücret Al" once the panel says the car has no
             // entry record (the button is where the panel shows it on a
             // 1366x768 screen).
             QString w;
             for (int i = 0; i < 10 && w.isEmpty(); ++i) {
                 bool tamam = false;
                 xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), anaPencere,
                          QStringLiteral("--sync"), QStringLiteral("998"), QStringLiteral("238"),
                          QStringLiteral("click"), QStringLiteral("1")},
                         &tamam);
                 EXPECT_TRUE(tamam);
                 w = yeniPencere(2000);
             }
             return w;
         },
         false, [&](const QString& w) { EXPECT_TRUE(tusla(w, {QStringLiteral("Escape")})); }},
        {"the exit panel of an ended subscriber's card",
         [&] {
             kart(QStringLiteral("8"), QStringLiteral("KE000003"));
             // Priced on the panel, no box: nothing opens meanwhile.
             bekle([] { return false; }, 1500, 100);
             EXPECT_TRUE(pencereYok()) << digerPencereler().join(" | ").toStdString();
             return QString();
         },
         false, nullptr},
    };
    int no = 0, ek = 0;
    qint64 enUzun[3] = {0, 0, 0};  // box entry, card entry, exit
    for (const Satir& r : tablo) {
        ++no;
        SCOPED_TRACE(r.pencere);
        QElapsedTimer acik;
        acik.start();
        const QString w = r.ac();
        if (r.kapat)
            ASSERT_FALSE(w.isEmpty()) << "not opened: " << digerPencereler().join(" | ").toStdString();
        // A box entry at the second lane, a card entry at the first, an
        // exit: each gets its barrier while the window stays open.
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(okut(kGiris2, QStringLiteral("34 PEN %1").arg(no)), 200);
        EXPECT_TRUE(bariyer(kGiris2, ++g2)) << komutlar().toStdString();
        const qint64 kutuGirisi = t.restart();
        kart(QStringLiteral("7"), aboneK(no));
        EXPECT_TRUE(bariyer(kGiris1, ++g1)) << komutlar().toStdString();
        const qint64 kartGirisi = t.restart();
        if (r.kameraCikisi)
            ASSERT_EQ(okut(kCikis, aboneP(5 + no)), 200);
        else
            kart(QStringLiteral("8"), aboneK(5 + no));
        EXPECT_TRUE(bariyer(kCikis, ++c)) << komutlar().toStdString();
        std::printf("%s: box entry %lld ms, card entry %lld ms, exit %lld ms\n", r.pencere,
                    static_cast<long long>(kutuGirisi), static_cast<long long>(kartGirisi),
                    static_cast<long long>(t.elapsed()));
        enUzun[0] = std::max(enUzun[0], kutuGirisi);
        enUzun[1] = std::max(enUzun[1], kartGirisi);
        enUzun[2] = std::max(enUzun[2], t.elapsed());
        // Left open longer: a visitor at the second entry, a subscriber in
        // by card and out again, every few seconds.
        while (acik.elapsed() < acikSaniye() * 1000LL && ek < kEkAbone) {
            bekle([] { return false; }, 3000, 100);
            ++ek;
            t.restart();
            ASSERT_EQ(okut(kGiris2, QStringLiteral("34 PEN %1 %2").arg(no).arg(ek)), 200);
            EXPECT_TRUE(bariyer(kGiris2, ++g2)) << komutlar().toStdString();
            enUzun[0] = std::max(enUzun[0], t.restart());
            kart(QStringLiteral("7"), aboneK(10 + ek));
            EXPECT_TRUE(bariyer(kGiris1, ++g1)) << komutlar().toStdString();
            enUzun[1] = std::max(enUzun[1], t.restart());
            kart(QStringLiteral("8"), aboneK(10 + ek));
            EXPECT_TRUE(bariyer(kCikis, ++c)) << komutlar().toStdString();
            enUzun[2] = std::max(enUzun[2], t.elapsed());
        }
        if (acikSaniye() > 0)
            std::printf("%s: open %lld s, %d cars of each kind so far\n", r.pencere,
                        static_cast<long long>(acik.elapsed() / 1000), no + ek);
        // Still open: the lanes did not wait for it. Nothing else opened.
        if (r.kapat) {
            QStringList acik = digerPencereler();
            acik.removeIf(bildirim);
            EXPECT_EQ(acik.size(), 1) << acik.join(" | ").toStdString();
            EXPECT_TRUE(!acik.isEmpty() && acik.first().startsWith(w + QLatin1Char(' ')))
                << acik.join(" | ").toStdString();
            r.kapat(w);
        }
        EXPECT_TRUE(bekle([&] { return pencereYok(); }, 10000, 100)) << digerPencereler().join(" | ").toStdString();
    }

    std::printf("longest wait for the barrier: box entry %lld ms, card entry %lld ms, exit %lld ms\n",
                static_cast<long long>(enUzun[0]), static_cast<long long>(enUzun[1]),
                static_cast<long long>(enUzun[2]));
    // No barrier beyond these, and nothing left open; the program ends in
    // order.
    bekle([] { return false; }, 1000, 50);
    ist.al();
    EXPECT_EQ(ist.bariyerler(kGiris1), g1) << komutlar().toStdString();
    EXPECT_EQ(ist.bariyerler(kGiris2), g2) << komutlar().toStdString();
    EXPECT_EQ(ist.bariyerler(kCikis), c) << komutlar().toStdString();
    EXPECT_TRUE(pencereYok()) << digerPencereler().join(" | ").toStdString();
    ASSERT_TRUE(ist.program->sinyalle(SIGTERM, 60000));

    // What each window's answer left: the questions' typed plates did not go
    // in, the paid visitor went out, the ended subscriber's car waits on
    // the panel, inside; every car of the lanes went in or out once.
    EXPECT_EQ(durumlar(QStringLiteral("ABC")), "");
    EXPECT_EQ(durumlar(QStringLiteral("34 KAP 12")), "");
    EXPECT_EQ(durumlar(QStringLiteral("34 ODE 1")), "O");
    EXPECT_EQ(durumlar(QStringLiteral("34SE0003")), "I");
    for (int i = 1; i <= no; ++i) {
        EXPECT_EQ(durumlar(QStringLiteral("34 PEN %1").arg(i)), "I") << i;
        EXPECT_EQ(durumlar(aboneP(i)), "I") << i;
        EXPECT_EQ(durumlar(aboneP(5 + i)), "O") << i;
    }
    for (int i = 1; i <= ek; ++i)
        EXPECT_EQ(durumlar(aboneP(10 + i)), "O") << i;
}
