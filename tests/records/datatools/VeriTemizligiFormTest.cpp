// The new period's window on the main window's own database: who may use
// it, the guards of the archive page, the question that names how many
// archives go, and a cleanup that lets the database go, archives it and
// empties the unticked group.
#include "records/datatools/K_UpgradeU.h"
#include "records/datatools/VeriArsiviU.h"

#include "tests/records/KayitFormFixture.h"

#include <QDir>
#include <QListWidget>

namespace {

class VeriTemizligiForm : public KayitFormFixture {
protected:
    int sayi(const QString& Tablo) { return deger("SELECT COUNT(*) FROM " + Tablo).toInt(); }
    QString yedekKlasoru() const { return dm.home.file("Data/YEDEKVERI"); }
};

TEST_F(VeriTemizligiForm, OnlyTheAdministratorOnTheServerCleansUpAndTheArchivePageAsksBeforeItDeletes) {
    calistir("INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (1, 'Ekip')");
    calistir("INSERT INTO POLIS (BLPLKODU, BLEKKODU, ADI) VALUES (1, 1, 'Ayşe')");
    calistir("INSERT INTO TELEFON_ADRES (BLKODU, ADI) VALUES (1, 'Gül')");

    TK_UpgradeF::OturumKapatilacak = false;
    TK_UpgradeF w;
    w.FormShow();
    ASSERT_EQ(w.CheckTemizlik->count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(w.CheckTemizlik->item(i)->checkState(), Qt::Checked) << i;
    EXPECT_EQ(w.CheckYedekData->count(), 0);

    // A staff login or a client workstation: refused before any question.
    f->MvKPassword1.SysdbaSunucu = false;
    {
        ui::ScriptedResponder kutular;
        EXPECT_FALSE(ui::runGuarded([&] { w.MvWinButton1Click(); }));
        ASSERT_EQ(kutular.count(), 1);
        EXPECT_TRUE(kutular.last().text.startsWith("Bu işlem yalnızca sunucu bilgisayarda"));
    }
    EXPECT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_FALSE(QDir(yedekKlasoru()).exists() && !QDir(yedekKlasoru()).isEmpty());
    f->MvKPassword1.SysdbaSunucu = true;

    // Three archives, two of them ticked: putting back needs exactly one;
    // deleting asks with the count and No keeps them.
    for (const char* ad : {"01022026101010_VANDREL.FDB", "02022026101010_VANDREL.FDB", "eski.fdb"}) {
        QFile d(yedekKlasoru() + '/' + ad);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    }
    w.YedekVerilerListesi();
    ASSERT_EQ(w.CheckYedekData->count(), 3);
    EXPECT_EQ(w.CheckYedekData->item(0)->text(), "01 Şubat 2026 Pazar - Saat 10:10:10");
    EXPECT_EQ(w.CheckYedekData->item(2)->text(), "eski.fdb");
    w.mnSe1Click();
    w.CheckYedekData->item(1)->setCheckState(Qt::Unchecked);
    {
        ui::ScriptedResponder kutular{ui::Messages::Answer::No};
        EXPECT_FALSE(ui::runGuarded([&] { w.MvWinButton3Click(); }));
        EXPECT_EQ(kutular.last().text, "Sadece Bir Yedek Veri Yükleyebilirsiniz!");
        EXPECT_FALSE(ui::runGuarded([&] { w.MvWinButton4Click(); }));
        EXPECT_EQ(kutular.last().text, "Sadece Bir Yedek Veri Açabilirsiniz!");
        EXPECT_TRUE(ui::runGuarded([&] { w.MvWinButton2Click(); }));
        EXPECT_EQ(kutular.last().text, "Seçili 2 yedek veri silinecek. Devam etmek istiyor musunuz?");
        EXPECT_EQ(kutular.count(), 3);
    }
    EXPECT_EQ(w.CheckYedekData->count(), 3);
    {
        ui::ScriptedResponder kutular{ui::Messages::Answer::Yes};
        EXPECT_FALSE(ui::runGuarded([&] { w.MvWinButton2Click(); }));
        EXPECT_EQ(kutular.last().text, "Silme İşlemi Tamamlandı.");
    }
    EXPECT_EQ(w.YedekDosyalari, QStringList{"02022026101010_VANDREL.FDB"});

    // The cleanup with the police teams not carried over.
    w.CheckTemizlik->item(5)->setCheckState(Qt::Unchecked);
    {
        ui::ScriptedResponder kutular{ui::Messages::Answer::Yes, ui::Messages::Answer::Ok};
        EXPECT_TRUE(ui::runGuarded([&] { w.MvWinButton1Click(); }));
        ASSERT_EQ(kutular.count(), 2);
        EXPECT_EQ(kutular.records()[0].text, "Verileri Temizlemek İstiyormusunuz!");
        EXPECT_EQ(kutular.last().text, "Veri Temizliği Başarıyla Tamamlandı");
    }
    EXPECT_FALSE(dm->Vandrel_DB.connected());
    EXPECT_TRUE(TK_UpgradeF::OturumKapatilacak);
    EXPECT_EQ(w.YedekDosyalari.size(), 2);
    dm->Vandrel_DB.connect();
    EXPECT_EQ(sayi("TRAFIKEKIP"), 0);
    EXPECT_EQ(sayi("POLIS"), 0);
    EXPECT_EQ(sayi("TELEFON_ADRES"), 1);
}

} // namespace
