// The built Vandrel2 with plate recognition by the HTTP/UDP box, on a fresh
// program folder, with nobody at the keyboard: the test plays the box. It
// posts readings as the box does (headers "PTS-Plaka" and "PTS-Kamera",
// the JPEG picture in Base64 as the body) and listens for the box's UDP
// commands ("BARIYER|<plate>|<barrier id>|METCOM PTS"). The program holds
// its databases alone while it runs, so rows and pictures are read once it
// has ended.
#include "data/MvKPassWordU.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <csignal>
#include <map>
#include <thread>
#include <vector>

using testsupport::TempDir;

namespace {

bool bekle(const std::function<bool()>& kosul, int ms) {
    QElapsedTimer t;
    t.start();
    while (!kosul()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

quint16 bosPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

QByteArray jpeg(const QString& yazi) {
    QImage resim(160, 80, QImage::Format_RGB32);
    resim.fill(Qt::white);
    QPainter p(&resim);
    p.drawText(10, 40, yazi);
    p.end();
    QByteArray b;
    QBuffer tampon(&b);
    tampon.open(QIODevice::WriteOnly);
    resim.save(&tampon, "JPG");
    return b;
}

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
        httpPort = bosPort();
        ASSERT_TRUE(QDir().mkpath(klasor.file("Data/Ini")));
        // The administrator's login is remembered: the dialog presses
        // "Tamam" by itself.
        ini::IniFile ini(klasor.file("Data/Ini/KPassword.ini"));
        const QString b = QStringLiteral("FVasrasyilanAyar");
        ini.writeString(b, "FKullaniciAdi", "SYSDBA");
        ini.writeString(b, "FKullaniciSifresi", TMvKPassword::SifreKodla(TMvKPassword::VarsayilanYoneticiSifresi()));
        ini.writeString(b, "FSifremiHatirla", "-1");
        ini.writeString(b, "FServerCalisma", "-1");
        ini.writeString(b, "FServerPort", QString::number(bosPort()));
    }

    // The station's plate-recognition settings, as the settings form
    // stores them.
    void istasyon(bool otomatikOnay) {
        ini::IniFile ayar(klasor.file("Data/Ini/vandrelayar.Ini"));
        const QString s = QStringLiteral("MvStored");
        const std::map<QString, QString> d = {
            {"PTSKULLAN", "True"},          {"PTSTIP", "1"},
            {"PTSPORT", QString::number(httpPort)},
            {"PTSGIRISKAMERAID", "1"},      {"PTSGIRISKAMERA2ID", "3"},
            {"PTSCIKISKAMERAID", "2"},      {"PTSKUTUPORT", QString::number(kutu.localPort())},
            {"PTSDINLEMEADRESI", "127.0.0.1"},
            {"PTSGIRISOTOMATIKONAY", otomatikOnay ? "True" : "False"},
            {"PTSGIRISOTOMATIKONAYSURE", "1"},
        };
        for (const auto& [k, v] : d)
            ayar.writeString(s, k, v);
        ASSERT_TRUE(ayar.save());
    }

    void baslat() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANDREL_HOME", klasor.path());
        env.insert("XDG_RUNTIME_DIR", calisma.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(VANDREL2), {QStringLiteral("-sp")});
        ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();
        // The plate server listens once the start-up is through.
        ASSERT_TRUE(bekle(
            [&] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, httpPort);
                return s.waitForConnected(200) || program.state() == QProcess::NotRunning;
            },
            180000))
            << "the plate server did not start";
        ASSERT_EQ(program.state(), QProcess::Running);
        // The camera start-up's ignore window (1 + 5 seconds after the
        // server starts) passes, with room for a busy machine.
        bekle([] { return false; }, 15000);
    }

    void bitir() {
        if (program.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        EXPECT_TRUE(program.waitForFinished(30000));
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    QStringList komutlar(int beklenen, int ms) {
        bekle([&] {
            while (kutu.hasPendingDatagrams()) {
                QByteArray d(int(kutu.pendingDatagramSize()), '\0');
                kutu.readDatagram(d.data(), d.size());
                alinan << QString::fromLatin1(d);
            }
            return alinan.size() >= beklenen;
        }, ms);
        return alinan;
    }

    std::vector<std::map<QString, QVariant>> satirlar(const QString& dosya, const QString& sql) {
        db::Database vt;
        vt.setParams(testsupport::embeddedParams(klasor.file(QStringLiteral("Data/") + dosya)));
        vt.connect();
        auto s = testsupport::sqlSatirlar(vt, sql);
        vt.disconnect();
        return s;
    }

    TempDir klasor;
    TempDir calisma;
    QUdpSocket kutu;
    quint16 httpPort = 0;
    QProcess program;
    QStringList alinan;
};

} // namespace

TEST_F(PtsE2E, AnEntryReadingOpensTheBarrierAndTheExitReadingClosesTheStay) {
    // The car park's database is in place with its one tariff: the first
    // day is free.
    testsupport::makeCurrentDatabase(klasor.file("Data/VANDREL.FDB"));
    {
        db::Database vt;
        vt.setParams(testsupport::embeddedParams(klasor.file("Data/VANDREL.FDB")));
        vt.connect();
        testsupport::sqlSatirEkle(vt, QStringLiteral("AYARUCRET"),
                                  {{"BLUCRKODU", 5.0},
                                   {"BLMASKODU", 0.0},
                                   {"TANIMI", QStringLiteral("Ilk Gun Bedava")},
                                   {"TARIFE_TURU", 2},
                                   {"SAATDAKIKA", QStringLiteral("0")},
                                   {"HESAPLAMA_TURU", 1},
                                   {"DETAY_KULLAN", 1},
                                   {"IND_UYGULA", 0},
                                   {"SURE_HESABINI_SAATSIZYAP", 0},
                                   {"BITIS1", 24.0},
                                   {"UCRET1", 0.0}});
        // Its tariffs are of today's kind: no migration adds its own.
        testsupport::sqlCalistir(vt, QStringLiteral("CREATE GENERATOR UPDATE_TARIFE_SISTEMI"));
        vt.disconnect();
    }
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
    bekle([] { return false; }, 500);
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
    istasyon(false);
    baslat();
    auto bellek = [&] {
        QFile f(QStringLiteral("/proc/%1/status").arg(program.processId()));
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
    // The last reading is handled, then the program ends.
    bekle([] { return false; }, 5000);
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
