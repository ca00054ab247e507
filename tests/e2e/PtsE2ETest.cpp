// The built Vandrel2 with plate recognition by the HTTP/UDP box, on a fresh
// program folder, with nobody at the keyboard: the test plays the box. It
// posts readings as the box does (headers "PTS-Plaka" and "PTS-Kamera",
// the JPEG picture in Base64 as the body) and listens for the box's UDP
// commands ("BARIYER|<plate>|<barrier id>|METCOM PTS"). The program holds
// its databases alone while it runs, so rows and pictures are read once it
// has ended.
#include "platform/db/Database.h"
#include "tests/e2e/CalisanProgram.h"
#include "tests/support/BosPort.h"
#include "tests/support/Resim.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <csignal>
#include <map>
#include <thread>
#include <vector>

using testsupport::bekle;

namespace {

// The pictures the box sends with its readings.
QByteArray jpeg(const QString& yazi) { return testsupport::yaziliJpeg(yazi, QSize(160, 80)); }

// One reading posted as the box posts it; the status code of the reply
// (0 when there was none).
int okumaGonder(quint16 port, int kamera, const QString& plaka, const QByteArray& resim) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000))
        return 0;
    const QByteArray govde = resim.toBase64();
    QByteArray istek = "POST /plaka HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    istek += "PTS-Plaka: " + plaka.toLatin1() + "\r\n";
    istek += "PTS-Kamera: " + QByteArray::number(kamera) + "\r\n";
    istek += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(govde.size()) + "\r\n";
    istek += "Connection: close\r\n\r\n" + govde;
    s.write(istek);
    QByteArray yanit;
    while (!yanit.contains("\r\n\r\n") && s.waitForReadyRead(10000))
        yanit += s.readAll();
    const QList<QByteArray> ilk = yanit.left(yanit.indexOf("\r\n")).split(' ');
    return ilk.size() >= 2 ? ilk[1].toInt() : 0;
}

class PtsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kutu.bind(QHostAddress::LocalHost, 0));
        httpPort = testsupport::bosPort();
        vandrel.yoneticiHatirlansin(testsupport::bosPort());
    }

    // The car park's database is in place (a car park with a name: no
    // first-settings question) with its one tariff: the first day is free.
    void otopark() {
        testsupport::makeCurrentDatabase(vandrel.file("Data/VANDREL.FDB"));
        db::Database vt;
        vt.setParams(testsupport::embeddedParams(vandrel.file("Data/VANDREL.FDB")));
        vt.connect();
        testsupport::gunlukTarifeEkle(vt, QStringLiteral("Ilk Gun Bedava"), 0.0);
        // Its tariffs are of today's kind: no migration adds its own.
        testsupport::sqlCalistir(vt, QStringLiteral("CREATE GENERATOR UPDATE_TARIFE_SISTEMI"));
        vt.disconnect();
    }

    // The station's plate-recognition settings, as the settings form
    // stores them.
    void istasyon(bool otomatikOnay) {
        ASSERT_TRUE(vandrel.istasyonAyarla({
            {"PTSKULLAN", "True"},          {"PTSTIP", "1"},
            {"PTSPORT", QString::number(httpPort)},
            {"PTSGIRISKAMERAID", "1"},      {"PTSGIRISKAMERA2ID", "3"},
            {"PTSCIKISKAMERAID", "2"},      {"PTSKUTUPORT", QString::number(kutu.localPort())},
            {"PTSDINLEMEADRESI", "127.0.0.1"},
            {"PTSGIRISOTOMATIKONAY", otomatikOnay ? "True" : "False"},
            {"PTSGIRISOTOMATIKONAYSURE", "1"},
        }));
    }

    void baslat() {
        ASSERT_TRUE(vandrel.baslat());
        // The plate server listens once the start-up is through.
        ASSERT_TRUE(vandrel.bekle(
            [&] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, httpPort);
                return s.waitForConnected(200);
            },
            180000, "the plate server started"));
        // The camera start-up's ignore window (1 + 5 seconds after the
        // server starts) passes, with room for a busy machine.
        bekle([] { return false; }, 15000, 20);
    }

    void bitir() {
        if (!vandrel.calisiyor())
            return;
        EXPECT_TRUE(vandrel.sinyalle(SIGTERM, 30000));
    }

    QStringList komutlar(int beklenen, int ms) {
        bekle([&] {
            while (kutu.hasPendingDatagrams()) {
                QByteArray d(int(kutu.pendingDatagramSize()), '\0');
                kutu.readDatagram(d.data(), d.size());
                // the display's idle lines, sent once the link is up, are
                // not barrier commands
                if (!d.startsWith("LEDPANO|"))
                    alinan << QString::fromLatin1(d);
            }
            return alinan.size() >= beklenen;
        }, ms, 20);
        return alinan;
    }

    std::vector<std::map<QString, QVariant>> satirlar(const QString& dosya, const QString& sql) {
        db::Database vt;
        vt.setParams(testsupport::embeddedParams(vandrel.file(QStringLiteral("Data/") + dosya)));
        vt.connect();
        auto s = testsupport::sqlSatirlar(vt, sql);
        vt.disconnect();
        return s;
    }

    e2e::CalisanProgram vandrel;
    QUdpSocket kutu;
    quint16 httpPort = 0;
    QStringList alinan;
};

} // namespace

TEST_F(PtsE2E, AnEntryReadingOpensTheBarrierAndTheExitReadingClosesTheStay) {
    otopark();
    istasyon(true);
    baslat();
    const QByteArray giris = jpeg(QStringLiteral("34 ABC 12 giris"));
    const QByteArray cikis = jpeg(QStringLiteral("34 ABC 12 cikis"));

    ASSERT_EQ(okumaGonder(httpPort, 1, QStringLiteral("34 ABC 12"), giris), 200);
    // Confirmed by the one-second timer: the entry barrier of lane 1.
    EXPECT_EQ(komutlar(1, 20000), QStringList{"BARIYER|34 ABC 12|1|METCOM PTS"});

    ASSERT_EQ(okumaGonder(httpPort, 2, QStringLiteral("34 ABC 12"), cikis), 200);
    // Nothing to pay for a stay of seconds: it leaves at once.
    EXPECT_EQ(komutlar(2, 20000), (QStringList{"BARIYER|34 ABC 12|1|METCOM PTS", "BARIYER|34 ABC 12|2|METCOM PTS"}));
    bekle([] { return false; }, 500, 20);
    bitir();

    const auto h = satirlar(QStringLiteral("VANDREL.FDB"), QStringLiteral("SELECT * FROM HAREKET"));
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].at("PLAKA").toString(), "34 ABC 12");
    EXPECT_EQ(h[0].at("ARACDURUM").toString(), "O");
    EXPECT_EQ(h[0].at("PTS_DURUM").toInt(), 2);
    EXPECT_EQ(h[0].at("BARIYERNO").toInt(), 1);
    EXPECT_EQ(h[0].at("UCR_TURU").toDouble(), 5.0);
    EXPECT_TRUE(h[0].at("CIKISTARIHI").toDate().isValid());
    const QString kod = QString::number(h[0].at("BLHRKKODU").toLongLong());
    const QString ay = QStringLiteral("PLAKA_") + QDate::currentDate().toString(QStringLiteral("yyyy_MM")) + ".FDB";
    const auto r = satirlar(ay, QStringLiteral("SELECT BAGKODU, DOSYAADI, FILEDATA FROM DOSYA ORDER BY BAGKODU"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].at("BAGKODU").toString(), kod + "_C");
    EXPECT_EQ(r[0].at("FILEDATA").toByteArray(), cikis);
    EXPECT_EQ(r[1].at("BAGKODU").toString(), kod + "_G");
    EXPECT_EQ(r[1].at("DOSYAADI").toString(), "34 ABC 12");
    EXPECT_EQ(r[1].at("FILEDATA").toByteArray(), giris);
}

TEST_F(PtsE2E, ABurstOfAThousandReadingsFromFourCamerasIsHandledOnceInOrder) {
    otopark();
    istasyon(false);
    baslat();
    auto bellek = [&] {
        QFile f(QStringLiteral("/proc/%1/status").arg(vandrel.program.processId()));
        f.open(QIODevice::ReadOnly);
        for (const QByteArray& s : f.readAll().split('\n'))
            if (s.startsWith("VmRSS:"))
                return s.mid(6).trimmed().split(' ').first().toLongLong();
        return 0LL;
    };
    const qint64 once = bellek();

    // Four boxes at once, 250 readings each, one after another per box; a
    // reading the program cannot take yet (503) is sent again.
    constexpr int kKutu = 4, kOkuma = 250;
    const QByteArray resim = jpeg(QStringLiteral("burst"));
    std::vector<std::thread> kutular;
    std::vector<int> hatalar(kKutu, 0);
    for (int k = 0; k < kKutu; ++k)
        kutular.emplace_back([&, k] {
            for (int i = 0; i < kOkuma; ++i) {
                const QString plaka = QStringLiteral("%1 K %2").arg(10 + k).arg(1000 + i);
                int kod = 0;
                for (int deneme = 0; deneme < 200; ++deneme) {
                    kod = okumaGonder(httpPort, k % 2 == 0 ? 1 : 3, plaka, resim);
                    if (kod != 503)
                        break;
                    QThread::msleep(20);
                }
                if (kod != 200)
                    ++hatalar[k];
            }
        });
    for (auto& t : kutular)
        t.join();
    EXPECT_EQ(hatalar, std::vector<int>(kKutu, 0));
    // The last reading is handled (its journal file goes once it is
    // recorded), then the program ends.
    const QDir gunluk(vandrel.file(QStringLiteral("TEMP/PtsOkuma")));
    EXPECT_TRUE(bekle([&] { return gunluk.entryList({QStringLiteral("*.pts")}, QDir::Files).isEmpty(); }, 120000, 50));
    const qint64 sonra = bellek();
    std::printf("program memory (VmRSS) before the burst %lld kB, after %lld kB\n", once, sonra);
    bitir();

    const auto h = satirlar(QStringLiteral("VANDREL.FDB"),
                            QStringLiteral("SELECT PLAKA, BARIYERNO, ARACDURUM FROM HAREKET ORDER BY BLHRKKODU"));
    ASSERT_EQ(h.size(), std::size_t(kKutu * kOkuma));
    std::map<QString, int> gorulen;
    std::vector<int> sonraki(kKutu, 1000);
    for (const auto& s : h) {
        const QString plaka = s.at("PLAKA").toString();
        ++gorulen[plaka];
        const QStringList p = plaka.split(' ');
        ASSERT_EQ(p.size(), 3);
        const int k = p[0].toInt() - 10;
        ASSERT_TRUE(k >= 0 && k < kKutu) << plaka.toStdString();
        // Each box's readings in the order it sent them, on its lane.
        EXPECT_EQ(p[2].toInt(), sonraki[k]++) << plaka.toStdString();
        EXPECT_EQ(s.at("BARIYERNO").toInt(), k % 2 == 0 ? 1 : 2);
        EXPECT_EQ(s.at("ARACDURUM").toString(), "B");
    }
    EXPECT_EQ(gorulen.size(), std::size_t(kKutu * kOkuma));
    EXPECT_TRUE(komutlar(1, 500).isEmpty());
}
