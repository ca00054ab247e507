// The client workstations' database user of a site: its settings file and
// the rights it is given on a real database.
#include "data/IstemciVtKullanicisi.h"
#include "data/MvKPassWordU.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/IoError.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/OzelFirebird.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

using testsupport::TempDatabase;
using testsupport::TempDir;

namespace {

// A new database on a private server, opened by its administrator.
db::ConnectParams yeniVeritabani(testsupport::OzelFirebird& fb) {
    db::ConnectParams p;
    p.database = fb.veritabaniAdi(fb.veriKlasoru() + QStringLiteral("/TEST.FDB"));
    p.user = QStringLiteral("SYSDBA");
    p.password = QStringLiteral("masterkey");
    p.charset = QStringLiteral("WIN1254");
    db::Database::create(p);
    return p;
}

// Made once, read back the same, owner-only; a file edited to hold what
// this program never makes is refused rather than put into a statement.
TEST(IstemciVtKullanicisiAyari, MadeOnceKeptPrivateAndRefusedWhenTampered) {
    TempDir d;
    const QString dosya = IstemciVtKullanicisiDosyasi(d.path());
    EXPECT_TRUE(IstemciVtKullanicisiAyari(dosya, false).bos());
    EXPECT_FALSE(QFile::exists(dosya));

    const TIstemciVtKullanicisi k = IstemciVtKullanicisiAyari(dosya, true);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^VANDREL_[0-9A-F]{8}$")).match(k.Adi).hasMatch()) << k.Adi.toStdString();
    EXPECT_GE(k.Sifre.size(), 24);
    EXPECT_EQ(QFile::permissions(dosya) & 0x0077, QFileDevice::Permissions());
    {
        // The password is not in the file as it is.
        QFile f(dosya);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(k.Sifre.toLatin1()));
    }
    const TIstemciVtKullanicisi tekrar = IstemciVtKullanicisiAyari(dosya, true);
    EXPECT_EQ(tekrar.Adi, k.Adi);
    EXPECT_EQ(tekrar.Sifre, k.Sifre);

    struct Durum {
        const char* ne;
        QString adi;
        QString sifre;
    } const bozuklar[] = {
        {"a name with a statement in it", QStringLiteral("VANDREL_1; DROP USER SYSDBA"), k.Sifre},
        {"the administrator", QStringLiteral("SYSDBA"), k.Sifre},
        {"a password with a quote", k.Adi, QStringLiteral("abcdefghijklmnop'q")},
        {"a short password", k.Adi, QStringLiteral("abc")},
    };
    for (const Durum& b : bozuklar) {
        SCOPED_TRACE(b.ne);
        {
            ini::IniFile ini(dosya);
            ini.writeString(QStringLiteral("VeritabaniKullanicisi"), QStringLiteral("Adi"), b.adi);
            ini.writeString(QStringLiteral("VeritabaniKullanicisi"), QStringLiteral("Sifre"),
                            TMvKPassword::SifreKodla(b.sifre));
        }
        EXPECT_THROW(IstemciVtKullanicisiAyari(dosya, true), sys::IoError);
    }
}

// Every right the program's work needs, each given once: a second pass
// gives nothing, a table added later by an upgrade gets its rights at the
// next pass.
TEST(IstemciYetkileri, EveryObjectOnceAndNewOnesAtTheNextPass) {
    TempDatabase t;
    t.exec("CREATE TABLE A (X INTEGER)");
    t.exec("CREATE VIEW V AS SELECT X FROM A");
    t.exec("CREATE SEQUENCE G");
    t.exec("CREATE EXCEPTION E 'e'");
    t.exec("CREATE PROCEDURE P AS BEGIN END");
    const QString kullanici = QStringLiteral("VANDREL_0A0B0C0D");
    EXPECT_EQ(IstemciYetkileriniVer(t.db(), kullanici), 4 + 4 + 1 + 1 + 1);
    EXPECT_EQ(IstemciYetkileriniVer(t.db(), kullanici), 0);
    t.exec("CREATE TABLE B (Y INTEGER)");
    EXPECT_EQ(IstemciYetkileriniVer(t.db(), kullanici), 4);
    // Nothing on the schema, and nothing of a system table.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'VANDREL_0A0B0C0D' "
                       "AND (RDB$PRIVILEGE NOT IN ('S', 'I', 'U', 'D', 'G', 'X') OR RDB$RELATION_NAME STARTING 'RDB$')")
                  .toInt(),
              0);
    EXPECT_THROW(IstemciYetkileriniVer(t.db(), QStringLiteral("PUBLIC")), std::invalid_argument);
}

// Rights beyond the rows that someone gave the user by hand are all taken
// back at the next pass, and the rows' rights given anew. On a server of
// the test's own: taking rights back reaches its security database.
TEST(IstemciYetkileri, RightsBeyondTheRowsAreTakenBack) {
    testsupport::OzelFirebird fb;
    ASSERT_TRUE(fb.baslat());
    const db::ConnectParams p = yeniVeritabani(fb);
    db::Database vt;
    vt.setParams(p);
    vt.connect();
    auto calistir = [&](const QString& sql) {
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.execute(sql);
        tr.commit();
    };
    auto sayi = [&](const QString& sql) {
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.execute(sql);
        const int n = st.fetch() ? st.value(0).toInt() : -1;
        st.close();
        tr.commit();
        return n;
    };
    calistir("CREATE TABLE A (X INTEGER)");
    calistir("CREATE ROLE YONETIM");
    const TIstemciVtKullanicisi kullanici{QStringLiteral("VANDREL_0E0F0A0B"), QStringLiteral("Fazla0Yetki0Denemesi")};
    EXPECT_EQ(IstemciVtKullanicisiniHazirla(vt, kullanici), 4);
    const char* const fazlalar[] = {
        "GRANT SELECT ON A TO USER VANDREL_0E0F0A0B WITH GRANT OPTION",
        "GRANT REFERENCES ON A TO USER VANDREL_0E0F0A0B",
        "GRANT UPDATE (X) ON A TO USER VANDREL_0E0F0A0B",
        "GRANT YONETIM TO USER VANDREL_0E0F0A0B",
        "GRANT RDB$ADMIN TO USER VANDREL_0E0F0A0B",
        "GRANT CREATE TABLE TO USER VANDREL_0E0F0A0B",
        "GRANT ALTER ANY PROCEDURE TO USER VANDREL_0E0F0A0B",
        "GRANT DROP ANY TABLE TO USER VANDREL_0E0F0A0B",
    };
    const QString fazlaSorgu = QStringLiteral(
        "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'VANDREL_0E0F0A0B' AND ("
        "COALESCE(RDB$GRANT_OPTION, 0) <> 0 OR RDB$FIELD_NAME IS NOT NULL OR RDB$RELATION_NAME <> 'A' "
        "OR RDB$PRIVILEGE NOT IN ('S', 'I', 'U', 'D'))");
    for (const char* sql : fazlalar) {
        SCOPED_TRACE(sql);
        calistir(QString::fromLatin1(sql));
        ASSERT_GT(sayi(fazlaSorgu), 0);
        EXPECT_EQ(IstemciYetkileriniVer(vt, kullanici.Adi), 4);
        EXPECT_EQ(sayi(fazlaSorgu), 0);
        EXPECT_EQ(sayi("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'VANDREL_0E0F0A0B' "
                       "AND RDB$RELATION_NAME = 'A' AND RDB$FIELD_NAME IS NULL"),
                  4);
    }
    // The administrator's role in the security database, given by hand, goes
    // at the next preparation of the user.
    calistir("ALTER USER VANDREL_0E0F0A0B GRANT ADMIN ROLE");
    ASSERT_EQ(sayi("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = 'VANDREL_0E0F0A0B' AND SEC$ADMIN"), 1);
    IstemciVtKullanicisiniHazirla(vt, kullanici);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = 'VANDREL_0E0F0A0B' AND SEC$ADMIN"), 0);
    vt.disconnect();
}

// The user changed its own password (any user of the server may): the check
// finds that the file's password no longer opens the database and sets it
// again; an unchanged one, or a server it cannot reach, is left as it is;
// a user the administrator dropped is not made again.
TEST(IstemciVtSifresi, AChangedPasswordIsSetAgainAndNothingElseIsTouched) {
    testsupport::OzelFirebird fb;
    ASSERT_TRUE(fb.baslat());
    const db::ConnectParams p = yeniVeritabani(fb);
    db::Database vt;
    vt.setParams(p);
    vt.connect();
    const TIstemciVtKullanicisi site{QStringLiteral("VANDREL_0C0D0E0F"), QStringLiteral("Sifre0Kendi0Degisti0")};
    IstemciVtKullanicisiniHazirla(vt, site);
    auto acar = [&](const QString& sifre) {
        db::ConnectParams k = p;
        k.user = site.Adi;
        k.password = sifre;
        try {
            db::Database d;
            d.setParams(k);
            d.connect();
            d.disconnect();
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    };
    auto sitedenCalistir = [&](const QString& sifre, const QString& sql) {
        db::ConnectParams k = p;
        k.user = site.Adi;
        k.password = sifre;
        db::Database d;
        d.setParams(k);
        d.connect();
        db::Transaction tr(d);
        db::Statement st(d, &tr);
        st.execute(sql);
        tr.commit();
        d.disconnect();
    };

    EXPECT_FALSE(IstemciVtSifresiniDenetle(vt, site));
    EXPECT_TRUE(acar(site.Sifre));

    sitedenCalistir(site.Sifre, QStringLiteral("ALTER CURRENT USER SET PASSWORD 'kendi123'"));
    ASSERT_FALSE(acar(site.Sifre));
    EXPECT_TRUE(IstemciVtSifresiniDenetle(vt, site));
    EXPECT_TRUE(acar(site.Sifre));
    EXPECT_FALSE(acar(QStringLiteral("kendi123")));
    EXPECT_FALSE(IstemciVtSifresiniDenetle(vt, site));

    // a server out of reach: nothing is set, nothing thrown
    {
        db::Database uzak;
        db::ConnectParams u = p;
        u.database = QStringLiteral("127.0.0.1/1:") + fb.veriKlasoru() + QStringLiteral("/TEST.FDB");
        uzak.setParams(u);
        EXPECT_FALSE(IstemciVtSifresiniDenetle(uzak, site));
    }

    // dropped by the administrator: refused, not made again
    IstemciVtKullanicisiniSil(vt, site.Adi);
    EXPECT_THROW(IstemciVtSifresiniDenetle(vt, site), db::DbError);
    {
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.execute(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = 'VANDREL_0C0D0E0F'"));
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.value(0).toInt(), 0);
        st.close();
        tr.commit();
    }
    vt.disconnect();
}

} // namespace
