// A backup of a real main database (the program's own schema, rows in every
// base table) comes back through the services manager as the same
// database: same tables, columns, types, collations, indices, function,
// generator values and rows.
#include "platform/db/Services.h"
#include "tests/data/VeritabaniIcerigi.h"

#include <gtest/gtest.h>


using testsupport::DoluAnaVeritabani;
using testsupport::TempDir;
using testsupport::VeritabaniTanimi;

namespace {

TEST(VeritabaniYedek, BackupRestoresToAnIdenticalDatabase) {
    TempDir dir;
    const QString asil = dir.file("VANDREL.FDB");
    DoluAnaVeritabani(asil);
    const std::string beklenen = VeritabaniTanimi(asil);
    ASSERT_NE(beklenen.find("\nHAREKET: 25 satir\n"), std::string::npos);
    ASSERT_NE(beklenen.find("\nPERSONEL: 1 satir\n"), std::string::npos);

    db::Services servis({QString(), "SYSDBA", "masterkey"});
    servis.backup(asil, dir.file("VANDREL.IBK"));

    // The first way: a fresh file.
    {
        SCOPED_TRACE("into a new file");
        servis.restore(dir.file("VANDREL.IBK"), dir.file("YENI.FDB"), false);
        EXPECT_EQ(VeritabaniTanimi(dir.file("YENI.FDB")), beklenen);
    }
    // The second way: the live file changed after the backup, then the
    // backup is put in its place.
    {
        SCOPED_TRACE("in place of the live file");
        db::Database vt;
        vt.setParams(testsupport::embeddedParams(asil));
        vt.connect();
        testsupport::sqlCalistir(vt, "DELETE FROM HAREKET WHERE BLHRKKODU > 10");
        testsupport::sqlCalistir(vt, "SET GENERATOR HAREKET_GEN TO 999");
        vt.disconnect();
        ASSERT_FALSE(testsupport::AyniTanim(VeritabaniTanimi(asil), beklenen));
        servis.restoreInPlace(dir.file("VANDREL.IBK"), asil);
        EXPECT_TRUE(testsupport::AyniTanim(VeritabaniTanimi(asil), beklenen));
    }
}

} // namespace
