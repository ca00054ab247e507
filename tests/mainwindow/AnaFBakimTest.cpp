// The main window's answer to a database whose on-disk structure is older
// than the engine's: the check runs after every connect of the main
// database, and on a client workstation the user is told to log in as the
// administrator and the connect ends quietly.
#include "data/MVFBUtil.h"
#include "mainwindow/AnaFormU.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(AnaFBakim, AClientWorkstationIsToldToLogInAsTheAdministratorAndTheConnectEnds) {
    testsupport::ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
    auto f = std::make_unique<TAnaF>();
    ASSERT_NE(f->MVFBUtil1, nullptr);
    ASSERT_EQ(f->MVFBUtil1->Database, &dm->Vandrel_DB);
    dm->Vandrel_DB.disconnect();
    f->MvKPassword1.SysdbaSunucu = false;

    // This engine's own structure is current: nothing to say.
    dm->Vandrel_DB.connect();
    EXPECT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_EQ(kutular.count(), 0);
    dm->Vandrel_DB.disconnect();

    // A newer structure required: the file counts as old.
    f->MVFBUtil1->GerekenOdsMajor = 13;
    EXPECT_THROW(dm->Vandrel_DB.connect(), ui::SilentAbort);
    EXPECT_FALSE(dm->Vandrel_DB.connected()) << "the connect that found the old structure stayed open";
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, QStringLiteral("Bilgi"));
    EXPECT_EQ(kutular.last().text,
              QStringLiteral("Dikkat : Kullanmakta olduğunuz veritabanına bakım yapılması gerekiyor.\r\n"
                             "Programa \"Yetkili\" olarak oturum açınız.\r\n"
                             "Otomatik olarak veritabanı bakım sistemi devreye girecektir."));
    f.reset();
    EXPECT_FALSE(dm->YapiKontrolu) << "the data module kept a check of a closed main window";
}

} // namespace
