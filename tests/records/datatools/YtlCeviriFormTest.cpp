// The currency conversion as the owner runs it from the menu on a database
// whose currency name column is narrower than the new name: the window ends
// with its own message and the program reads the new settings at once.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "records/datatools/K_YTLCeviriU.h"
#include "platform/ui/SilentAbort.h"
#include "tests/records/KayitFormFixture.h"

#include <QAction>

using Answer = ui::Messages::Answer;

namespace {

class YtlCeviriForm : public KayitFormFixture {};

TEST_F(YtlCeviriForm, TheConversionEndsWithItsOwnMessageAndTheSettingsShowTheNewCurrency) {
    ASSERT_LT(deger(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                                   "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'AYAR' AND "
                                   "RF.RDB$FIELD_NAME = 'PARABIRIMI'"))
                  .toInt(),
              16);
    calistir(QStringLiteral("UPDATE AYAR SET UCRET1 = 2500000"));
    YenidenAc(dm->Ayar_Ds);   // the settings row is read, as after a login
    ASSERT_FALSE(dm->Ayar_Ds.isEmpty());
    cevaplar.clear();
    auto calisti = modalda<TK_YTLCeviriF>([&](TK_YTLCeviriF& c) {
        cevaplar.enqueue(Answer::Yes);
        cevaplar.enqueue(Answer::Yes);
        ui::runGuarded([&c] { c.MvWinButton1Click(); });   // as the button runs it
        c.KapatExecute();
    });
    f->MenuOgesi(QStringLiteral("LYTLevrimi1"))->trigger();
    ASSERT_TRUE(*calisti);
    const QStringList k = kutular();
    ASSERT_EQ(k.size(), 3) << k.join(" | ").toStdString();
    EXPECT_EQ(k.last(), QStringLiteral("Çevrim işlemi tamamlandı..."));
    EXPECT_EQ(dm->Ayar_Ds.fieldByName(QStringLiteral("PARABIRIMI")).asString(), QStringLiteral("Yeni Türk Lirası"));
    EXPECT_EQ(dm->Ayar_Ds.fieldByName(QStringLiteral("PARASIMGE")).asString(), QStringLiteral("YTL"));
    EXPECT_DOUBLE_EQ(dm->Ayar_Ds.fieldByName(QStringLiteral("UCRET1")).asFloat(), 2.5);
}

} // namespace
