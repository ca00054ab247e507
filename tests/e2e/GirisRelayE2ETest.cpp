// The login relay between two processes: the server workstation's relay runs
// as its own program over a temporary program folder; this process is the
// client workstation.
#include "data/MvKPassWordU.h"
#include "mainwindow/AnaFormU.h"
#include "data/IstemciVtKullanicisi.h"
#include "loginrelay/GirisRelayU.h"
#include "platform/text/Cp1254.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QThread>
#include <functional>

#include "tests/support/Bekle.h"

using namespace testsupport;

namespace {

const QString kVtSifresi = QStringLiteral("Vt.Şifresi9");
const QString kKemalSifre = QStringLiteral("şifre");
// printf '%s' 'şifre' | iconv -t CP1254 | md5sum
const char kKemalMd5[] = "D4DD79D98929717F0907E7057938D6B8";

class GirisRelayE2E : public ::testing::Test {
protected:
    void SetUp() override {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANDREL_HOME", sunucuKlasoru.path());
        env.insert("LC_ALL", "C.UTF-8");
        sunucu.setProcessEnvironment(env);
        sunucu.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sunucu.start(QStringLiteral(GIRISRELAY_SUNUCU),
                     {kVtSifresi, QStringLiteral("7|Kemal|Öztürk|1234|kemal@ornek.com.tr|KEMAL|") + kKemalMd5 +
                                      QStringLiteral("|VANDREL,KASAGORME")});
        ASSERT_TRUE(sunucu.waitForStarted(30000)) << sunucu.errorString().toStdString();
        QByteArray cikti;
        ASSERT_TRUE(bekle([&] {
            cikti += sunucu.readAllStandardOutput();
            return cikti.contains('\n') || sunucu.state() == QProcess::NotRunning;
        }));
        ASSERT_TRUE(cikti.startsWith("PORT ")) << cikti.toStdString();
        port = cikti.mid(5).trimmed().toUShort();
        ASSERT_NE(port, 0);
    }

    void TearDown() override {
        if (sunucu.state() == QProcess::NotRunning)
            return;
        sunucu.closeWriteChannel();
        if (!sunucu.waitForFinished(30000)) {
            sunucu.kill();
            sunucu.waitForFinished(5000);
            ADD_FAILURE() << "the relay program did not end when its input closed";
        }
    }

    bool sor(TGirisRelay& r, const QString& kullanici, const QString& sifre) {
        r.GetUserInformationFromServer(QStringLiteral("127.0.0.1"), QString::number(port), kullanici, sifre);
        return bekle([&r] { return r.CevapGeldi; });
    }

    TempDir sunucuKlasoru;
    TempDir istemciAyar;
    QProcess sunucu;
    quint16 port = 0;
};

TEST_F(GirisRelayE2E, ClientWorkstationLogsInThroughTheServerProgram) {
    TMvKPassword mv;
    TGirisRelay istemci(mv);
    istemci.setAyarKlasoru(istemciAyar.path());

    // A good staff login: the clients' database user the server program
    // keeps in its settings folder, for its owner only; never the
    // administrator's password.
    ASSERT_TRUE(sor(istemci, "KEMAL", kKemalSifre));
    EXPECT_EQ(mv.ServerHata, QString());
    EXPECT_EQ(mv.VeritabaniYolu, sunucuKlasoru.path() + "/Data/");
    const QString ayar = IstemciVtKullanicisiDosyasi(sunucuKlasoru.path() + "/Data/Ini");
    const TIstemciVtKullanicisi vtKullanicisi = IstemciVtKullanicisiAyari(ayar, false);
    ASSERT_FALSE(vtKullanicisi.bos());
    EXPECT_EQ(QFile::permissions(ayar) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(mv.DatabaseKullaniciAdi, vtKullanicisi.Adi);
    EXPECT_EQ(mv.DatabaseSifresi, vtKullanicisi.Sifre);
    EXPECT_NE(mv.DatabaseSifresi, kVtSifresi);
    EXPECT_EQ(mv.GirisAdi, QStringLiteral("Kemal"));
    EXPECT_EQ(mv.GirisSoyadi, QStringLiteral("Öztürk"));
    EXPECT_EQ(mv.PersonelKodu, QStringLiteral("7"));
    EXPECT_EQ(mv.ServerSurum, QString::fromLatin1(SurumMetni));

    // A wrong password: the error, the folder, no database password.
    ASSERT_TRUE(sor(istemci, "KEMAL", QStringLiteral("Şifre")));
    EXPECT_EQ(mv.ServerHata, QStringLiteral(" Kullanıcı adı veya parolası yanlış."));
    EXPECT_EQ(mv.DatabaseSifresi, QString());
    EXPECT_EQ(mv.VeritabaniYolu, sunucuKlasoru.path() + "/Data/");

    // A client that sends an endless line is dropped.
    {
        QSslSocket ham;
        bool kapandi = false;
        QObject::connect(&ham, &QAbstractSocket::disconnected, [&kapandi] { kapandi = true; });
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        ham.setSslConfiguration(c);
        ham.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        ASSERT_TRUE(bekle([&] { return ham.isEncrypted() || kapandi; }));
        ham.write(QByteArray(100000, 'U'));
        ASSERT_TRUE(bekle([&] { return kapandi; }));
        EXPECT_FALSE(ham.readAll().contains("SERVER_"));
    }

    // The server program goes on and answers the administrator.
    ASSERT_EQ(sunucu.state(), QProcess::Running);
    ASSERT_TRUE(sor(istemci, "SYSDBA", kVtSifresi));
    EXPECT_EQ(mv.ServerHata, QString());
    EXPECT_EQ(mv.GirisAdi, QStringLiteral("Yetkili"));
    EXPECT_EQ(mv.DatabaseKullaniciAdi, QStringLiteral("SYSDBA"));
    EXPECT_EQ(mv.DatabaseSifresi, kVtSifresi);   // the one it typed

    // Its certificate was made in its settings folder, the key for its owner only.
    const QString anahtar = sunucuKlasoru.path() + "/Data/Ini/GirisRelayAnahtar.pem";
    ASSERT_TRUE(QFile::exists(anahtar));
    EXPECT_EQ(QFile::permissions(anahtar) & 0x7077,   // owner, group, others
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    sunucu.closeWriteChannel();
    ASSERT_TRUE(sunucu.waitForFinished(30000));
    EXPECT_EQ(sunucu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sunucu.exitCode(), 0);
}

} // namespace
