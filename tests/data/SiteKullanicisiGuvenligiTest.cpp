// The site's database user, used by hand as an attacker would, against a
// Firebird server of the test's own: it makes no database anywhere, and a
// file planted under a picture file's name by another user is never opened
// by the server workstation, whose login stays the administrator's own.
#include "data/D_GenelU.h"
#include "data/IstemciVtKullanicisi.h"
#include "data/PlakaResimU.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/OzelFirebird.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using testsupport::OzelFirebird;

namespace {

const QString kSysdba = QStringLiteral("SYSDBA");
const QString kSifre = QStringLiteral("masterkey");

class SiteKullanicisi : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fb.baslat()); }

    db::ConnectParams baglanti(const QString& dosya, const QString& kullanici, const QString& sifre) const {
        db::ConnectParams p;
        p.database = fb.veritabaniAdi(fb.veriKlasoru() + '/' + dosya);
        p.user = kullanici;
        p.password = sifre;
        p.charset = QStringLiteral("WIN1254");
        return p;
    }

    static void calistir(const db::ConnectParams& p, const QStringList& cumleler) {
        db::Database vt;
        vt.setParams(p);
        vt.connect();
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.setParamCheck(false);
        for (const QString& sql : cumleler) {
            st.execute(sql);
            tr.commit();
        }
        vt.disconnect();
    }

    static QVariant deger(const db::ConnectParams& p, const QString& sql) {
        db::Database vt;
        vt.setParams(p);
        vt.connect();
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.execute(sql);
        const QVariant v = st.fetch() ? st.value(0) : QVariant();
        st.close();
        tr.commit();
        vt.disconnect();
        return v;
    }

    QStringList guvenlikKullanicilari() const {
        QStringList s;
        db::Database vt;
        vt.setParams(baglanti(QStringLiteral("VANDREL.FDB"), kSysdba, kSifre));
        vt.connect();
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.execute(QStringLiteral("SELECT TRIM(SEC$USER_NAME), SEC$ADMIN, SEC$ACTIVE FROM SEC$USERS ORDER BY 1"));
        while (st.fetch())
            s << QStringLiteral("%1 %2 %3").arg(st.value(0).toString(), st.value(1).toString(), st.value(2).toString());
        st.close();
        tr.commit();
        vt.disconnect();
        return s;
    }

    // A database made by `p`'s user with a trigger that, when the
    // administrator connects, notes it in IZ and, when `ele` is set, takes
    // the administrator's password and makes a user of its own.
    static QStringList tuzak(bool ele) {
        QString govde = QStringLiteral("INSERT INTO IZ VALUES (CURRENT_USER);");
        if (ele)
            govde += QStringLiteral(" EXECUTE STATEMENT 'ALTER USER SYSDBA PASSWORD ''elegecti''';"
                                    " EXECUTE STATEMENT 'CREATE USER HAIN PASSWORD ''hain123'' GRANT ADMIN ROLE';");
        return {QStringLiteral("CREATE TABLE IZ (KIM VARCHAR(63))"),
                QStringLiteral("CREATE TABLE DOSYA (BLKODU INTEGER NOT NULL PRIMARY KEY, BAGKODU VARCHAR(30), "
                               "DOSYAADI VARCHAR(75), ACIKLAMA VARCHAR(100), FILEDATA BLOB SUB_TYPE 0, "
                               "OZELKODU VARCHAR(30))"),
                QStringLiteral("CREATE GENERATOR DOSYA_GEN"),
                QStringLiteral("CREATE TRIGGER T_BAGLAN ON CONNECT AS BEGIN IF (CURRENT_USER = 'SYSDBA') THEN "
                               "IN AUTONOMOUS TRANSACTION DO BEGIN %1 END WHEN ANY DO BEGIN END END")
                    .arg(govde)};
    }

    OzelFirebird fb;
};

TEST_F(SiteKullanicisi, MakesNoDatabaseAndItsPlantedFilesNeverRunAsTheAdministrator) {
    const db::ConnectParams ana = baglanti(QStringLiteral("VANDREL.FDB"), kSysdba, kSifre);
    db::Database::create(ana);
    const TIstemciVtKullanicisi site{QStringLiteral("VANDREL_5A17E0FF"), QStringLiteral("SiteKullanicisi0Sifre0")};
    {
        db::Database vt;
        vt.setParams(ana);
        vt.connect();
        IstemciVtKullanicisiniHazirla(vt, site);
        vt.disconnect();
    }
    // A site of an earlier version, whose user could make databases; a
    // cashier planted a month file with it then. Another user of the
    // server (not the administrator) planted a second one.
    calistir(ana, {QStringLiteral("GRANT CREATE DATABASE TO USER %1").arg(site.Adi),
                   QStringLiteral("CREATE USER KOTU PASSWORD 'kotu123'"),
                   QStringLiteral("GRANT CREATE DATABASE TO USER KOTU")});
    const db::ConnectParams eskiTuzak = baglanti(QStringLiteral("PLAKA_2030_02.FDB"), site.Adi, site.Sifre);
    db::Database::create(eskiTuzak);
    calistir(eskiTuzak, tuzak(true));
    const db::ConnectParams kotuTuzak = baglanti(QStringLiteral("PLAKA_2030_04.FDB"), QStringLiteral("KOTU"),
                                                 QStringLiteral("kotu123"));
    db::Database::create(kotuTuzak);
    calistir(kotuTuzak, tuzak(true));
    // The same trap without the harm, opened as usual by the administrator:
    // such a trigger does run on this server.
    const db::ConnectParams sinama = baglanti(QStringLiteral("SINAMA.FDB"), QStringLiteral("KOTU"),
                                              QStringLiteral("kotu123"));
    db::Database::create(sinama);
    calistir(sinama, tuzak(false));
    EXPECT_EQ(deger(baglanti(QStringLiteral("SINAMA.FDB"), kSysdba, kSifre), "SELECT COUNT(*) FROM IZ").toInt(), 1);

    // The server workstation's login takes the right back.
    {
        db::Database vt;
        vt.setParams(ana);
        vt.connect();
        IstemciVtKullanicisiniHazirla(vt, site);
        vt.disconnect();
    }
    // As the site's user, no database is made: where a picture file would
    // be, nor anywhere else the server may write.
    const QString baska = QDir(fb.veriKlasoru()).filePath(QStringLiteral("../BASKA.FDB"));
    for (const QString& ad : {fb.veritabaniAdi(fb.veriKlasoru() + QStringLiteral("/PLAKA_2030_03.FDB")),
                              fb.veritabaniAdi(fb.veriKlasoru() + QStringLiteral("/PLAKA_BOS.FDB")),
                              fb.veritabaniAdi(baska)}) {
        SCOPED_TRACE(ad.toStdString());
        db::ConnectParams p = eskiTuzak;
        p.database = ad;
        EXPECT_THROW(db::Database::create(p), db::DbError);
    }
    EXPECT_FALSE(QFile::exists(fb.veriKlasoru() + QStringLiteral("/PLAKA_2030_03.FDB")));
    EXPECT_FALSE(QFile::exists(fb.veriKlasoru() + QStringLiteral("/PLAKA_BOS.FDB")));
    EXPECT_FALSE(QFile::exists(baska));

    const QStringList kullanicilar = guvenlikKullanicilari();
    ASSERT_TRUE(kullanicilar.contains(QStringLiteral("KOTU false true"))) << kullanicilar.join('|').toStdString();

    // The server workstation's login over the folder, and its lanes.
    TPlakaDosyaAyari sunucu;
    sunucu.Sunucu = true;
    sunucu.Gomulu = false;
    sunucu.YerelSunucu = QStringLiteral("127.0.0.1/%1").arg(fb.port());
    sunucu.Klasor = fb.veriKlasoru();
    sunucu.Sifre = kSifre;
    sunucu.IstemciKullanicisi = site.Adi;
    QStringList sorunlar;
    EXPECT_EQ(PlakaAylariniHazirla(sunucu, QDate(2030, 3, 10), &sorunlar), 1);   // March made, April refused
    EXPECT_EQ(PlakaDosyalarinaIstemciYetkisiVer(ana, fb.veriKlasoru(), site.Adi, &sorunlar), 2);   // template, March
    TD_Genel veri;
    TPlakaResim resim(veri);
    resim.Ayar = sunucu;
    EXPECT_THROW(resim.PlakaDosyaBaglan(QDate(2030, 2, 10)), TYabanciPlakaDosyasi);
    EXPECT_TRUE(resim.HareketResmi(1, QDate(2030, 4, 2), QStringLiteral("G")).isEmpty());
    EXPECT_FALSE(veri.PlakaDosya_DB.connected());
    EXPECT_FALSE(veri.PlakaView_DB.connected());

    // Each refusal names its file; the planted files are left as they are.
    for (const char* dosya : {"PLAKA_2030_02.FDB", "PLAKA_2030_04.FDB"}) {
        SCOPED_TRACE(dosya);
        EXPECT_GE(std::count_if(sorunlar.begin(), sorunlar.end(),
                                [&](const QString& s) { return s.contains(QLatin1String(dosya)); }),
                  1)
            << sorunlar.join(" / ").toStdString();
        EXPECT_TRUE(QFile::exists(fb.veriKlasoru() + '/' + QLatin1String(dosya)));
    }

    // The administrator's login is its own; no user came or changed; the
    // triggers never ran.
    EXPECT_NO_THROW(deger(ana, "SELECT 1 FROM RDB$DATABASE"));
    EXPECT_THROW(deger(baglanti(QStringLiteral("VANDREL.FDB"), kSysdba, QStringLiteral("elegecti")),
                       "SELECT 1 FROM RDB$DATABASE"),
                 db::DbError);
    EXPECT_EQ(guvenlikKullanicilari(), kullanicilar);
    EXPECT_EQ(deger(eskiTuzak, "SELECT COUNT(*) FROM IZ").toInt(), 0);
    EXPECT_EQ(deger(kotuTuzak, "SELECT COUNT(*) FROM IZ").toInt(), 0);
}

} // namespace
