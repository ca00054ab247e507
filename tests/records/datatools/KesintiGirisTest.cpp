// The login on the server workstation after a database was left shut down:
// shut down by a data tool that was cut off (its marker beside the file),
// the login brings it online and goes on; shut down by anything else, the
// login says in Turkish how to open it and connects nothing.
#include "platform/db/Services.h"
#include "records/datatools/VeriAraclariU.h"
#include "tests/mainwindow/GirisFixture.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <QFile>

namespace {

struct KapaliDurum {
    const char* ad;
    db::ShutdownMode kip;
    bool isaretli;     // the marker a data tool leaves
    bool baglanir;     // the login connects
};

void PrintTo(const KapaliDurum& d, std::ostream* os) { *os << d.ad; }

class KesintiGirisi : public GirisFixture, public ::testing::WithParamInterface<KapaliDurum> {};

TEST_P(KesintiGirisi, AShutDatabaseOpensAgainOrTheLoginSaysHow) {
    const QString yol = home.file("Data/VANDREL.FDB");
    testsupport::makeCurrentDatabase(yol);
    {
        db::Services s({QString(), "SYSDBA", "masterkey"});
        s.shutdownDatabase(yol, GetParam().kip);
    }
    ASSERT_TRUE(QFile::exists(db::Services::shutdownMarker(yol)));
    if (!GetParam().isaretli)
        ASSERT_TRUE(QFile::remove(db::Services::shutdownMarker(yol)));
    VeriAraclariniBagla(*f);

    girisYap({gir("SYSDBA", "masterkey")});

    if (GetParam().baglanir) {
        ASSERT_TRUE(dm->Vandrel_DB.connected()) << (kutular.count() ? kutular.last().text.toStdString() : "");
        const auto kip = testsupport::sqlSatirlar(dm->Vandrel_DB, "SELECT MON$SHUTDOWN_MODE K FROM MON$DATABASE");
        EXPECT_EQ(kip.front().at("K").toInt(), 0);
        EXPECT_FALSE(QFile::exists(db::Services::shutdownMarker(yol)));
        EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
    } else {
        EXPECT_FALSE(dm->Vandrel_DB.connected());
        ASSERT_GE(kutular.count(), 1);
        const QString m = kutular.records()[0].text;
        EXPECT_TRUE(m.startsWith(QStringLiteral("Veritabanı bakım için kapatılmış durumda kalmış"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("gfix -online -user SYSDBA -password <yönetici şifresi> ") + yol))
            << m.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Durumlar, KesintiGirisi,
                         ::testing::Values(KapaliDurum{"ShutByADataToolCutOff", db::ShutdownMode::Single, true, true},
                                           KapaliDurum{"ShutFullByADataToolCutOff", db::ShutdownMode::Full, true,
                                                       true},
                                           KapaliDurum{"ShutFullByHand", db::ShutdownMode::Full, false, false}),
                         [](const auto& i) { return std::string(i.param.ad); });

} // namespace
