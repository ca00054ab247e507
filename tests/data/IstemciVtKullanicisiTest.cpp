// The client workstations' database user of a site: its settings file and
// the rights it is given on a real database.
#include "data/IstemciVtKullanicisi.h"
#include "data/MvKPassWordU.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/IoError.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

using testsupport::TempDatabase;
using testsupport::TempDir;

namespace {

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

} // namespace
