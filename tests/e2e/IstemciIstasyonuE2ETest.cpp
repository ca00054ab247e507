// A client workstation and the server workstation sharing one database
// through a real Firebird server on 127.0.0.1 (started for the tests by
// scripts/firebird-sunucu.sh). The server workstation is the program
// sunucu_istasyonu over a program folder of its own; this process is the
// client workstation, with its own program folder, logging in through the
// login dialog as staff.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/IstemciVtKullanicisi.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "tests/e2e/GirisSurucu.h"
#include "tests/support/BosPort.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QTcpSocket>
#include <QToolButton>

#include <memory>

using namespace testsupport;
using e2e::GirisBilgisi;
using e2e::GirisSurucu;
using e2e::Personel;

namespace {

QByteArray icerik(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const Personel kKemal{QStringLiteral("KEMAL"), QStringLiteral("şifre.1"), QStringLiteral("Kemal"),
                      QStringLiteral("Öztürk"), QStringLiteral("G"),
                      {QStringLiteral("VANDREL"), QStringLiteral("KASAGORME"), QStringLiteral("ARACGIRIS")}};
// A staff member without the right to use the program.
const Personel kVeli{QStringLiteral("VELI"), QStringLiteral("veli-7"), QStringLiteral("Veli"), QStringLiteral("Kaya"),
                     QString(), {QStringLiteral("KASAGORME")}};
const Personel kAyse{QStringLiteral("AYSE"), QStringLiteral("Ayşe-22"), QStringLiteral("Ayşe"),
                     QStringLiteral("Çelik"), QString(),
                     {QStringLiteral("VANDREL"), QStringLiteral("SMSISLEM"), QStringLiteral("ARACCIKIS")}};

QString kutular(const ui::ScriptedResponder& r) {
    QString s;
    for (const ui::MessageRecord& m : r.records())
        s += QStringLiteral("\n  box: ") + m.text;
    return s;
}

class IstemciIstasyonu : public ::testing::Test {
protected:
    void SetUp() override {
        // The Firebird server must be listening: it is started by the test
        // run (ctest fixture), or by hand with scripts/firebird-sunucu.sh.
        {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), 3050);
            ASSERT_TRUE(s.waitForConnected(5000))
                << "No Firebird server listens on 127.0.0.1:3050 (" << s.errorString().toStdString()
                << "). Start it with: sudo scripts/firebird-sunucu.sh";
        }

        // The server runs as the user firebird: it must reach the folder of
        // the database and create the file in it.
        for (QDir d(sunucuKlasoru.path()); !d.isRoot(); d.cdUp()) {
            if (d.path() == sunucuKlasoru.path())
                ASSERT_TRUE(QFile::setPermissions(d.path(), QFile::permissions(d.path()) | QFile::ExeOther));
            else
                ASSERT_TRUE(QFile::permissions(d.path()) & QFile::ExeOther)
                    << d.path().toStdString() << " is closed to the Firebird server; set TMPDIR to another folder";
        }
        const QString veriKlasoru = sunucuKlasoru.file(QStringLiteral("Data"));
        ASSERT_TRUE(QDir().mkpath(veriKlasoru));
        ASSERT_TRUE(QFile::setPermissions(veriKlasoru, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                           QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANDREL_HOME", sunucuKlasoru.path());
        env.insert("VANDREL_ENGINE", "server");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LC_ALL", "C.UTF-8");
        sunucu.setProcessEnvironment(env);
        sunucu.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sunucu.start(QStringLiteral(SUNUCU_ISTASYONU), {e2e::personelSatiri(kKemal), e2e::personelSatiri(kVeli)});
        ASSERT_TRUE(sunucu.waitForStarted(30000)) << sunucu.errorString().toStdString();
        const QList<QByteArray> hazir = e2e::ilkSatir(sunucu).split(' ');
        ASSERT_EQ(hazir.size(), 3) << "the server workstation did not log in (see its messages above)";
        ASSERT_EQ(hazir[0], "HAZIR");
        port = QString::fromLatin1(hazir[1]);
        sunucuVeritabani = QString::fromLocal8Bit(hazir[2]);

        dm = std::make_unique<TD_Genel>();
        D_Genel = dm.get();
        f = std::make_unique<TAnaF>();
    }

    void TearDown() override {
        f.reset();
        D_Genel = nullptr;
        dm.reset();
        if (sunucu.state() != QProcess::NotRunning) {
            sunucu.closeWriteChannel();
            if (!sunucu.waitForFinished(30000)) {
                sunucu.kill();
                sunucu.waitForFinished(5000);
                ADD_FAILURE() << "the server workstation did not end when its input closed";
            }
        }
        // The database users the server workstations made for their
        // clients (the one of the program folder, and this process's own
        // when it was a server workstation) leave the shared server.
        if (!sunucuVeritabani.isEmpty()) {
            for (const QString& klasor : {sunucuKlasoru.path(), istemciKlasoru.path()}) {
                try {
                    e2e::istemciKullanicisiniSil(klasor, yonetici(sunucuVeritabani));
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "the clients' database user was not removed: " << e.what();
                }
            }
        }
    }

    static db::ConnectParams yonetici(const QString& veritabani) {
        db::ConnectParams p;
        p.database = veritabani;
        p.user = QStringLiteral("SYSDBA");
        p.password = TMvKPassword::VarsayilanYoneticiSifresi();
        p.charset = QStringLiteral("WIN1254");
        return p;
    }

    GirisBilgisi istemciGirisi(const Personel& p) const {
        return {p.kullanici, p.sifre, false, QStringLiteral("127.0.0.1"), port};
    }

    void menulerGorunur(const QStringList& gorunen, const QStringList& gizli) {
        for (const QString& ad : gorunen)
            EXPECT_TRUE(f->MenuOgesi(ad)->isVisible()) << ad.toStdString() << " hidden for " << KullaniciAdi.toStdString();
        for (const QString& ad : gizli)
            EXPECT_FALSE(f->MenuOgesi(ad)->isVisible()) << ad.toStdString() << " shown to " << KullaniciAdi.toStdString();
    }

    TempDir sunucuKlasoru;
    QProcess sunucu;
    QString port;
    QString sunucuVeritabani;

    TempProgramFolder istemciKlasoru;
    ui::ScriptedResponder kutu;
    std::unique_ptr<TD_Genel> dm;
    std::unique_ptr<TAnaF> f;
};

TEST_F(IstemciIstasyonu, StaffOnAClientWorkstationShareTheServerWorkstationsDatabase) {
    // The server workstation opened its database through the Firebird
    // server, which made the file as its own user.
    const QString dosya = sunucuKlasoru.path() + QStringLiteral("/Data/VANDREL.FDB");
    ASSERT_EQ(sunucuVeritabani, QStringLiteral("127.0.0.1:") + dosya);
    EXPECT_EQ(QFileInfo(dosya).owner(), QStringLiteral("firebird"));

    // A staff login on the client: the relay hands over the folder and the
    // database password, and the database is opened through the server.
    {
        GirisSurucu giris(f->MvKPassword1, istemciGirisi(kKemal));
        f->MvKPassword1.Execute();
        ASSERT_TRUE(giris.cevaplandi());
        ASSERT_TRUE(giris.kabul()) << kutular(kutu).toStdString();
    }
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_EQ(dm->Vandrel_DB.params().database, sunucuVeritabani);
    // As the clients' database user of this site, never as the
    // administrator.
    EXPECT_TRUE(dm->Vandrel_DB.params().user.startsWith(QStringLiteral("VANDREL_")))
        << dm->Vandrel_DB.params().user.toStdString();
    EXPECT_NE(dm->Vandrel_DB.params().password, TMvKPassword::VarsayilanYoneticiSifresi());
    EXPECT_TRUE(f->MvKPassword1.KullaniciIstemci);
    // The names, mode and rights come from the staff row the server wrote.
    EXPECT_FALSE(YetkiliGiris);
    EXPECT_EQ(PersonelAdi, kKemal.adi);
    EXPECT_EQ(PersonelSoyadi, kKemal.soyadi);
    EXPECT_EQ(PersonelModu, QStringLiteral("G"));
    EXPECT_EQ(YetkiListesi, kKemal.yetkiler);
    EXPECT_EQ(f->JvCaptionButton1->text(), QStringLiteral("Kemal Öztürk Client"));
    menulerGorunur({"Kasa1", "ifreAyarlar2"},
                   {"Kayt1", "Ykamacreti1", "SMS1", "GenelAyarlar1", "PersonelKayt1", "Yedek2", "Vandrel1Upgrade1"});
    EXPECT_EQ(f->StatusBar1Paneller[1]->text(), QStringLiteral("Giriş"));
    EXPECT_EQ(kutu.count(), 0) << kutular(kutu).toStdString();
    // The client keeps the database password in memory only.
    EXPECT_FALSE(icerik(istemciKlasoru.file("Data/Ini/KPassword.ini")).contains("DatabaseSifresi"));

    // A staff member added on the client: the server workstation's relay
    // checks the next login against that row.
    e2e::personelEkle(dm->Vandrel_DB, kAyse);
    {
        GirisSurucu giris(f->MvKPassword1, istemciGirisi(kAyse));
        f->OturumuKapatClick();
        ASSERT_TRUE(giris.cevaplandi());
        ASSERT_TRUE(giris.kabul()) << kutular(kutu).toStdString();
    }
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_EQ(dm->Vandrel_DB.params().database, sunucuVeritabani);
    EXPECT_EQ(PersonelAdi, kAyse.adi);
    EXPECT_EQ(PersonelSoyadi, kAyse.soyadi);
    EXPECT_EQ(YetkiListesi, kAyse.yetkiler);
    EXPECT_FALSE(f->MvKPassword1.PersonelKodu.isEmpty());
    menulerGorunur({"Kayt1", "Ykamacreti1", "SMS1"}, {"Kasa1", "GenelAyarlar1", "PersonelKayt1"});
    EXPECT_EQ(f->StatusBar1Paneller[1]->text(), QStringLiteral("Çıkış"));

    // A wrong password is refused by the server workstation; the client
    // gets no database password and keeps the dialog open.
    {
        GirisSurucu giris(f->MvKPassword1, {kAyse.kullanici, QStringLiteral("ayşe-22"), false,
                                            QStringLiteral("127.0.0.1"), port});
        f->OturumuKapatClick();
        ASSERT_TRUE(giris.cevaplandi());
        EXPECT_FALSE(giris.kabul());
    }
    ASSERT_EQ(kutu.count(), 1) << kutular(kutu).toStdString();
    EXPECT_EQ(kutu.last().text, QStringLiteral(" Kullanıcı adı veya parolası yanlış."));
    EXPECT_FALSE(dm->Vandrel_DB.connected());
    EXPECT_EQ(f->MvKPassword1.DatabaseSifresi, QString());
    EXPECT_FALSE(icerik(istemciKlasoru.file("Data/Ini/KPassword.ini")).contains("DatabaseSifresi"));
}

// What a staff member's session on a client may do with the database login
// the relay handed over: the program's rows, and nothing of the schema or
// of another database of the server. One without the right to use the
// program gets no login at all.
TEST_F(IstemciIstasyonu, AStaffSessionHoldsTheSitesClientUserThatCannotReachBeyondTheProgramsData) {
    {
        GirisSurucu giris(f->MvKPassword1, istemciGirisi(kKemal));
        f->MvKPassword1.Execute();
        ASSERT_TRUE(giris.kabul()) << kutular(kutu).toStdString();
    }
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    const db::ConnectParams oturum = dm->Vandrel_DB.params();
    ASSERT_NE(oturum.user, QStringLiteral("SYSDBA"));

    // Another database of the same server, with a table of its own.
    const QString baska = sunucuKlasoru.file(QStringLiteral("Data/BASKA.FDB"));
    {
        db::ConnectParams p = yonetici(QStringLiteral("127.0.0.1:") + baska);
        db::Database::create(p);
        db::Database vt;
        vt.setParams(p);
        vt.connect();
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.execute(QStringLiteral("CREATE TABLE GIZLI (A INTEGER)"));
        tr.commit();
        vt.disconnect();
    }

    struct Durum {
        const char* ne;
        QString veritabani;
        QString sql;
        bool olur;
    } const durumlar[] = {
        {"reads the program's rows", sunucuVeritabani, QStringLiteral("SELECT COUNT(*) FROM PERSONEL"), true},
        {"writes the program's rows", sunucuVeritabani,
         QStringLiteral("UPDATE PERSONEL SET ADI = ADI"), true},
        {"draws keys", sunucuVeritabani, QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 0) FROM RDB$DATABASE"), true},
        {"creates no table", sunucuVeritabani, QStringLiteral("CREATE TABLE YENI_TABLO (A INTEGER)"), false},
        {"alters no table", sunucuVeritabani, QStringLiteral("ALTER TABLE PERSONEL ADD YENI_ALAN INTEGER"), false},
        {"drops no table", sunucuVeritabani, QStringLiteral("DROP TABLE PERSONEL"), false},
        {"makes no user", sunucuVeritabani, QStringLiteral("CREATE USER BASKA_KULLANICI PASSWORD 'x12345678'"), false},
        {"sees no other user", sunucuVeritabani,
         QStringLiteral("SELECT 1 FROM SEC$USERS WHERE SEC$USER_NAME = 'SYSDBA'"), false},
        {"reads no other database", QStringLiteral("127.0.0.1:") + baska, QStringLiteral("SELECT COUNT(*) FROM GIZLI"),
         false},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        db::ConnectParams p = oturum;
        p.database = d.veritabani;
        bool oldu = false;
        QString hata;
        try {
            db::Database vt;
            vt.setParams(p);
            vt.connect();
            db::Transaction tr(vt);
            db::Statement st(vt, &tr);
            st.execute(d.sql);
            // A query that runs but finds nothing reached nothing either;
            // a change of the schema may be refused only at the commit.
            const bool satir = st.columnCount() == 0 || st.fetch();
            st.close();
            tr.commit();
            oldu = satir;
        } catch (const std::exception& e) {
            hata = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(oldu, d.olur) << hata.toStdString();
    }
    db::Database::drop(yonetici(QStringLiteral("127.0.0.1:") + baska));

    // No database is made with the session's login: not where a picture
    // file of the server workstation would be, nor anywhere else.
    for (const QString& yol : {sunucuKlasoru.file(QStringLiteral("Data/PLAKA_2030_02.FDB")),
                               sunucuKlasoru.file(QStringLiteral("YENI.FDB"))}) {
        SCOPED_TRACE(yol.toStdString());
        db::ConnectParams p = oturum;
        p.database = QStringLiteral("127.0.0.1:") + yol;
        EXPECT_THROW(db::Database::create(p), db::DbError);
        EXPECT_FALSE(QFile::exists(yol));
    }

    // The user changes its own password from the session (any user of the
    // server may): the next staff login still opens the database, since the
    // server workstation sets the password again before it hands it out.
    {
        db::Database vt;
        vt.setParams(oturum);
        vt.connect();
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.execute(QStringLiteral("ALTER CURRENT USER SET PASSWORD 'elegecti'"));
        tr.commit();
        vt.disconnect();
    }
    {
        db::Database vt;
        vt.setParams(oturum);
        ASSERT_THROW(vt.connect(), db::DbError);
    }
    f->show();
    {
        GirisSurucu giris(f->MvKPassword1, istemciGirisi(kKemal));
        f->OturumuKapatClick();
        ASSERT_TRUE(giris.cevaplandi());
        EXPECT_TRUE(giris.kabul()) << kutular(kutu).toStdString();
    }
    EXPECT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_EQ(dm->Vandrel_DB.params().user, oturum.user);
    EXPECT_EQ(dm->Vandrel_DB.params().password, oturum.password);
    kutu.clear();

    // The staff member without the right: told so by the server
    // workstation, no database login, and the program ends.
    {
        GirisSurucu giris(f->MvKPassword1, istemciGirisi(kVeli));
        f->show();
        f->OturumuKapatClick();
        ASSERT_TRUE(giris.cevaplandi());
        EXPECT_FALSE(giris.kabul());
    }
    ASSERT_EQ(kutu.count(), 1) << kutular(kutu).toStdString();
    EXPECT_EQ(kutu.last().text, QStringLiteral("Programı kullanma yetkiniz yok..."));
    EXPECT_FALSE(dm->Vandrel_DB.connected());
    EXPECT_EQ(f->MvKPassword1.DatabaseSifresi, QString());
    EXPECT_FALSE(f->isVisible());
}

TEST_F(IstemciIstasyonu, OnTheFirebirdServerALoginThatDidNotSucceedKeepsTheStoredPassword) {
    // This process is a server workstation on the Firebird server: the
    // server checks the administrator's password itself.
    const QByteArray eskiMotor = qgetenv("VANDREL_ENGINE");
    qputenv("VANDREL_ENGINE", "server");
    const auto geriKoy = qScopeGuard([&] {
        if (eskiMotor.isNull())
            qunsetenv("VANDREL_ENGINE");
        else
            qputenv("VANDREL_ENGINE", eskiMotor);
    });
    ASSERT_TRUE(QFile::setPermissions(istemciKlasoru.path(),
                                      QFile::permissions(istemciKlasoru.path()) | QFile::ExeOther));
    const QString veriKlasoru = istemciKlasoru.file(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(veriKlasoru));
    ASSERT_TRUE(QFile::setPermissions(veriKlasoru, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    const QString ini = istemciKlasoru.file("Data/Ini/KPassword.ini");
    const QString sifre = TMvKPassword::VarsayilanYoneticiSifresi();
    const QString relayPortu = QString::number(bosPort());
    auto kayitli = [&] {
        ini::IniFile f(ini);
        return TMvKPassword::SifreCoz(f.readRawString("FSrvAyar", "DatabaseSifresi", QString()));
    };

    {
        GirisSurucu giris(f->MvKPassword1, {QStringLiteral("SYSDBA"), sifre, true, QString(), relayPortu});
        f->MvKPassword1.Execute();
        ASSERT_TRUE(giris.kabul()) << kutular(kutu).toStdString();
    }
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_EQ(dm->Vandrel_DB.params().database.left(10), QStringLiteral("127.0.0.1:"));
    ASSERT_EQ(kayitli(), sifre);

    // A blank password and one the server refuses, each followed by
    // "Vazgeç", and a dialog cancelled at once.
    for (const QString& yanlis : {QString(), QStringLiteral("yanlis-sifre")}) {
        SCOPED_TRACE(yanlis.toStdString());
        kutu.clear();
        GirisSurucu giris(f->MvKPassword1, {QStringLiteral("SYSDBA"), yanlis, true, QString(), relayPortu});
        f->MvKPassword1.Execute();
        ASSERT_TRUE(giris.cevaplandi());
        EXPECT_FALSE(giris.kabul());
        EXPECT_EQ(kutu.count(), 1) << kutular(kutu).toStdString();
        EXPECT_EQ(kayitli(), sifre);
        EXPECT_EQ(f->MvKPassword1.DatabaseSifresi, sifre);
    }
    QTimer::singleShot(0, [this] {
        testsupport::bekle([this] { return f->MvKPassword1.GirisFormu() && f->MvKPassword1.GirisFormu()->isVisible(); });
        f->MvKPassword1.GirisFormu()->reject();
    });
    f->MvKPassword1.Execute();
    EXPECT_EQ(kayitli(), sifre);
    EXPECT_EQ(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

// A restore on the server workstation puts back a database that may be
// older than the clients' database user (a backup of the day before it was
// made): the session goes on after the restore, and so must the clients'.
TEST_F(IstemciIstasyonu, AfterARestoreOnTheServerWorkstationTheClientsUserHasItsRightsAgain) {
    const QByteArray eskiMotor = qgetenv("VANDREL_ENGINE");
    qputenv("VANDREL_ENGINE", "server");
    const auto geriKoy = qScopeGuard([&] {
        if (eskiMotor.isNull())
            qunsetenv("VANDREL_ENGINE");
        else
            qputenv("VANDREL_ENGINE", eskiMotor);
    });
    ASSERT_TRUE(QFile::setPermissions(istemciKlasoru.path(),
                                      QFile::permissions(istemciKlasoru.path()) | QFile::ExeOther));
    const QString veriKlasoru = istemciKlasoru.file(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(veriKlasoru));
    ASSERT_TRUE(QFile::setPermissions(veriKlasoru, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    {
        GirisSurucu giris(f->MvKPassword1, {QStringLiteral("SYSDBA"), TMvKPassword::VarsayilanYoneticiSifresi(), true,
                                            QString(), QString::number(bosPort())});
        f->MvKPassword1.Execute();
        ASSERT_TRUE(giris.kabul()) << kutular(kutu).toStdString();
    }
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    const TIstemciVtKullanicisi k =
        IstemciVtKullanicisiAyari(IstemciVtKullanicisiDosyasi(istemciKlasoru.file(QStringLiteral("Data/Ini"))), false);
    ASSERT_FALSE(k.bos());
    db::ConnectParams istemci = dm->Vandrel_DB.params();
    istemci.user = k.Adi;
    istemci.password = k.Sifre;
    auto okur = [&] {
        try {
            db::Database vt;
            vt.setParams(istemci);
            vt.connect();
            db::Transaction tr(vt);
            db::Statement st(vt, &tr);
            st.execute(QStringLiteral("SELECT COUNT(*) FROM HAREKET"));
            const bool oldu = st.fetch();
            st.close();
            tr.commit();
            return oldu;
        } catch (const std::exception&) {
            return false;
        }
    };
    ASSERT_TRUE(okur());

    // The database as a backup of the days before the user holds it: none
    // of its rights. The restore window is closed as it opens.
    {
        db::Database vt;
        vt.setParams(yonetici(dm->Vandrel_DB.params().database));
        vt.connect();
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.execute(QStringLiteral("REVOKE ALL ON ALL FROM USER ") + k.Adi);
        tr.commit();
        vt.disconnect();
    }
    ASSERT_FALSE(okur());
    QTimer::singleShot(0, [] {
        testsupport::bekle([] { return QApplication::activeModalWidget() != nullptr; });
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    f->GeriYukleClick();
    EXPECT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_TRUE(okur());
}

} // namespace
