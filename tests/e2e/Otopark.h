#pragma once
// A car park of several workstations, for end-to-end tests and the soak
// benchmark: the server workstation (the program sunucu_istasyonu) holding
// the database on the Firebird server at 127.0.0.1, and client
// workstations, each the built Vandrel2 in a program folder of its own,
// logged in as the administrator through the server workstation's relay.
// Every client has its own plate-recognition box, played here: an HTTP
// port its readings are posted to, as the box posts them, and a UDP port
// its barrier and display commands come to.
//
// The database server is the one the tests share (127.0.0.1:3050), or a
// server of the test's own (testsupport::OzelFirebird) that the test may
// kill and start again: every workstation then reaches it through its
// client settings, naming it as "127.0.0.1:<path>" as on a site.
//
// Needs VANDREL2 and SUNUCU_ISTASYONU, the paths of the built programs.
#include "data/MvKPassWordU.h"
#include "platform/db/Database.h"
#include "tests/e2e/CalisanProgram.h"
#include "tests/e2e/GirisSurucu.h"
#include "tests/support/Bekle.h"
#include "tests/support/BosPort.h"
#include "tests/support/OzelFirebird.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QUdpSocket>

#include <map>
#include <memory>
#include <vector>

#ifndef SUNUCU_ISTASYONU
#error "Otopark.h needs SUNUCU_ISTASYONU, the path of the built sunucu_istasyonu"
#endif

namespace e2e {

// The cameras of every client: entry lane 1, entry lane 2, exit. In box
// mode a barrier is known by its lane's camera number.
inline constexpr int kGiris1 = 1, kGiris2 = 3, kCikis = 2;

// One reading posted as the box posts it (one connection, closed after
// the answer); the status of the answer, 0 when there was none.
inline int kutuOkumasi(quint16 port, int kamera, const QString& plaka, const QByteArray& resim,
                       int enFazlaMs = 15000) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(enFazlaMs))
        return 0;
    const QByteArray govde = resim.toBase64();
    QByteArray istek = "POST /plaka HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    istek += "PTS-Plaka: " + plaka.toLatin1() + "\r\n";
    istek += "PTS-Kamera: " + QByteArray::number(kamera) + "\r\n";
    istek += "Content-Length: " + QByteArray::number(govde.size()) + "\r\nConnection: close\r\n\r\n" + govde;
    s.write(istek);
    QByteArray yanit;
    while (!yanit.contains("\r\n\r\n") && s.waitForReadyRead(enFazlaMs))
        yanit += s.readAll();
    const QList<QByteArray> ilk = yanit.left(yanit.indexOf("\r\n")).split(' ');
    return ilk.size() >= 2 ? ilk[1].toInt() : 0;
}

// The resident memory of a process in kB; 0 when it cannot be read.
inline qint64 bellekKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& satir : f.readAll().split('\n'))
        if (satir.startsWith("VmRSS:"))
            return satir.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

struct Istasyon {
    std::unique_ptr<CalisanProgram> program;
    std::unique_ptr<QUdpSocket> kutu;
    quint16 httpPort = 0;
    QStringList komutlar;  // what the box received so far, in order

    // Takes what arrived at the box.
    void al() {
        while (kutu->hasPendingDatagrams()) {
            QByteArray d(int(kutu->pendingDatagramSize()), '\0');
            kutu->readDatagram(d.data(), d.size());
            komutlar << QString::fromLatin1(d);
        }
    }
    // The barrier commands received for barrier `id`.
    int bariyerler(int id) const {
        int n = 0;
        for (const QString& k : komutlar)
            if (k.startsWith(QLatin1String("BARIYER|")) && k.section(QLatin1Char('|'), 2, 2).toInt() == id)
                ++n;
        return n;
    }
};

class Otopark {
public:
    // On the shared server, or on `fb` (which must outlive the car park).
    explicit Otopark(testsupport::OzelFirebird* fb = nullptr) : fb_(fb) {}
    Otopark(const Otopark&) = delete;
    Otopark& operator=(const Otopark&) = delete;

    // The staff member the clients added from now on log in as (added to
    // the database by the caller); none: the administrator.
    const Personel* personel = nullptr;
    ~Otopark() {
        istasyonlar.clear();
        if (sunucu_.state() != QProcess::NotRunning) {
            sunucu_.closeWriteChannel();
            if (!sunucu_.waitForFinished(30000)) {
                sunucu_.kill();
                sunucu_.waitForFinished(5000);
            }
        }
        // The server workstation made a database user for the clients on
        // the shared Firebird server: it goes with the car park (a test's
        // own server goes as a whole).
        if (!veritabani_.isEmpty() && !fb_) {
            try {
                e2e::istemciKullanicisiniSil(klasor_.path(), vtParams());
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the clients' database user was not removed: " << e.what();
            }
        }
    }

    // The server workstation over a program folder of its own, its
    // database on the Firebird server, named, with one tariff (the first day is
    // free: a car leaves by itself) and no tariff migration to ask about.
    ::testing::AssertionResult sunucuyuBaslat() {
        {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), fb_ ? fb_->port() : 3050);
            if (!s.waitForConnected(5000))
                return ::testing::AssertionFailure()
                       << (fb_ ? "The test's own Firebird server does not listen."
                               : "No Firebird server listens on 127.0.0.1:3050. Start it with: sudo scripts/firebird-sunucu.sh");
        }
        // The server runs as the user firebird: it must reach the folder.
        for (QDir d(klasor_.path()); !d.isRoot(); d.cdUp())
            if (d.path() == klasor_.path())
                QFile::setPermissions(d.path(), QFile::permissions(d.path()) | QFile::ExeOther);
        const QString veri = klasor_.file(QStringLiteral("Data"));
        QDir().mkpath(veri);
        QFile::setPermissions(veri, QFileDevice::Permissions(0x7777));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANDREL_HOME", klasor_.path());
        env.insert("VANDREL_ENGINE", "server");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LC_ALL", "C.UTF-8");
        env.insert("XDG_RUNTIME_DIR", klasor_.path());
        if (fb_)
            env = fb_->istemciOrtami(env);
        sunucu_.setProcessEnvironment(env);
        sunucu_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sunucu_.start(QStringLiteral(SUNUCU_ISTASYONU), {});
        if (!sunucu_.waitForStarted(30000))
            return ::testing::AssertionFailure() << sunucu_.errorString().toStdString();
        QByteArray cikti;
        testsupport::bekle([&] {
            cikti += sunucu_.readAllStandardOutput();
            return cikti.contains('\n') || sunucu_.state() == QProcess::NotRunning;
        }, 180000);
        const QList<QByteArray> hazir = cikti.left(cikti.indexOf('\n')).split(' ');
        if (hazir.size() != 3 || hazir[0] != "HAZIR")
            return ::testing::AssertionFailure() << "the server workstation did not log in";
        relayPortu_ = QString::fromLatin1(hazir[1]);
        veritabani_ = QString::fromLocal8Bit(hazir[2]);
        if (fb_)
            veritabani_ = fb_->veritabaniAdi(veritabani_.section(QLatin1Char(':'), 1));
        calistir(QStringLiteral("CREATE GENERATOR UPDATE_TARIFE_SISTEMI"));
        db::Database vt;
        vt.setParams(vtParams());
        vt.connect();
        // A car park with a name: the clients start without asking for the
        // first settings.
        CalisanProgram::otoparkaAdVer(vt);
        // Its one tariff: the "Standart" the server workstation made for a
        // new database goes (a car would pay by it and wait at the exit).
        testsupport::sqlCalistir(vt, QStringLiteral("DELETE FROM AYARUCRET"));
        testsupport::gunlukTarifeEkle(vt, QStringLiteral("Ilk Gun Bedava"), 0.0);
        vt.disconnect();
        return ::testing::AssertionSuccess();
    }

    // A client workstation with its box; started at once. `ek` adds station
    // settings or puts others in place (a card port, a box of the caller's
    // own); `ortam` adds variables to the program's environment (a display).
    ::testing::AssertionResult istemciEkle(bool otomatikOnay = true, const std::map<QString, QString>& ek = {},
                                           const QMap<QString, QString>& ortam = {}) {
        Istasyon i;
        i.program = std::make_unique<CalisanProgram>();
        for (auto it = ortam.cbegin(); it != ortam.cend(); ++it)
            i.program->ekOrtam.insert(it.key(), it.value());
        i.kutu = std::make_unique<QUdpSocket>();
        if (!i.kutu->bind(QHostAddress::LocalHost, 0))
            return ::testing::AssertionFailure() << "no UDP port for the box";
        i.httpPort = testsupport::bosPort();
        if (fb_)
            i.program->ekOrtam.insert(QStringLiteral("FIREBIRD"),
                                      fb_->istemciOrtami(QProcessEnvironment()).value(QStringLiteral("FIREBIRD")));
        {
            ini::IniFile ini(i.program->file(QStringLiteral("Data/Ini/KPassword.ini")));
            const QString b = QStringLiteral("FVasrasyilanAyar");
            ini.writeString(b, "FKullaniciAdi", personel ? personel->kullanici : QStringLiteral("SYSDBA"));
            ini.writeString(b, "FKullaniciSifresi",
                            TMvKPassword::SifreKodla(personel ? personel->sifre
                                                              : TMvKPassword::VarsayilanYoneticiSifresi()));
            ini.writeString(b, "FSifremiHatirla", "-1");
            ini.writeString(b, "FServerCalisma", "0");
            ini.writeString(b, "FServerIp", "127.0.0.1");
            ini.writeString(b, "FServerPort", relayPortu_);
            if (!ini.save())
                return ::testing::AssertionFailure() << "KPassword.ini not saved";
        }
        std::map<QString, QString> ayarlar{
                {"PTSKULLAN", "True"},
                {"PTSTIP", "1"},
                {"PTSPORT", QString::number(i.httpPort)},
                {"PTSGIRISKAMERAID", QString::number(kGiris1)},
                {"PTSGIRISKAMERA2ID", QString::number(kGiris2)},
                {"PTSCIKISKAMERAID", QString::number(kCikis)},
                {"PTSKUTUPORT", QString::number(i.kutu->localPort())},
                {"PTSDINLEMEADRESI", "127.0.0.1"},
                {"PTSGIRISOTOMATIKONAY", otomatikOnay ? "True" : "False"},
                {"PTSGIRISOTOMATIKONAYSURE", "1"},
            };
        for (const auto& [anahtar, deger] : ek)
            ayarlar[anahtar] = deger;
        if (!i.program->istasyonAyarla(ayarlar))
            return ::testing::AssertionFailure() << "station settings not saved";
        istasyonlar.push_back(std::move(i));
        return istasyonlar.back().program->baslat();
    }

    // The plate server of client `i` listens.
    ::testing::AssertionResult dinliyor(int i, int enFazlaMs = 240000) {
        Istasyon& s = istasyonlar[size_t(i)];
        return s.program->bekle(
            [&] {
                QTcpSocket t;
                t.connectToHost(QHostAddress::LocalHost, s.httpPort);
                return t.waitForConnected(200);
            },
            enFazlaMs, "the plate server started", 100);
    }

    // Posts a reading to client `i`; "503" (starting, the database away,
    // the queue full) is sent again after a moment, as the box does, for
    // at most `enFazlaMs`. The last status; `sonra` counts the "503"s.
    int okut(int i, int kamera, const QString& plaka, int* sonra = nullptr, int enFazlaMs = 120000,
             const QByteArray& resim = QByteArray("\xFF\xD8\xFF\xD9", 4)) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const int d = kutuOkumasi(istasyonlar[size_t(i)].httpPort, kamera, plaka, resim);
            if (d != 503 || t.elapsed() > enFazlaMs)
                return d;
            if (sonra)
                ++*sonra;
            testsupport::bekle([] { return false; }, 200, 20);
        }
    }

    // Takes what every box received.
    void al() {
        for (Istasyon& s : istasyonlar)
            s.al();
    }

    // Waits until the box of workstation i has received `n` barrier
    // commands for `kamera`.
    bool bariyerBekle(int i, int kamera, int n, int enFazlaMs = 60000) {
        return testsupport::bekle([&] {
            al();
            return istasyonlar[size_t(i)].bariyerler(kamera) >= n;
        }, enFazlaMs, 50);
    }

    // The movements of a plate as "state/state...", in key order.
    QString durumlar(const QString& plaka) {
        QStringList d;
        for (const auto& r : satirlar(QStringLiteral("SELECT ARACDURUM FROM HAREKET WHERE PLAKA=:P ORDER BY BLHRKKODU"),
                                      {{QStringLiteral("P"), plaka}}))
            d << r.at(QStringLiteral("ARACDURUM")).toString();
        return d.join(QLatin1Char('/'));
    }

    db::ConnectParams vtParams() const {
        db::ConnectParams p;
        p.database = veritabani_;
        p.user = QStringLiteral("SYSDBA");
        p.password = TMvKPassword::VarsayilanYoneticiSifresi();
        p.charset = QStringLiteral("WIN1254");
        return p;
    }
    std::vector<std::map<QString, QVariant>> satirlar(const QString& sql, const testsupport::SqlAlanlar& d = {}) {
        db::Database vt;
        vt.setParams(vtParams());
        vt.connect();
        auto s = testsupport::sqlSatirlar(vt, sql, d);
        vt.disconnect();
        return s;
    }
    void calistir(const QString& sql, const testsupport::SqlAlanlar& d = {}) {
        db::Database vt;
        vt.setParams(vtParams());
        vt.connect();
        testsupport::sqlCalistir(vt, sql, d);
        vt.disconnect();
    }

    std::vector<Istasyon> istasyonlar;

private:
    testsupport::OzelFirebird* fb_ = nullptr;
    testsupport::TempDir klasor_;
    QProcess sunucu_;
    QString relayPortu_;
    QString veritabani_;
};

// One workstation with its box on loopback, logged in on a server of its
// own and listening for readings: the fixture of the lane's tests.
class TekIstasyonE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.sunucuyuBaslat());
        ASSERT_TRUE(o.istemciEkle(true));
        ASSERT_TRUE(o.dinliyor(0));
    }

    Istasyon& istasyon() { return o.istasyonlar[0]; }

    // Waits until the box has received `n` barrier commands for `kamera`.
    bool bariyerler(int kamera, int n, int enFazlaMs = 60000) { return o.bariyerBekle(0, kamera, n, enFazlaMs); }
    QString durumlar(const QString& plaka) { return o.durumlar(plaka); }

    Otopark o;
};

}  // namespace e2e
