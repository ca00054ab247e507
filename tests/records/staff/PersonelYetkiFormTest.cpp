// The rights form on a real database: the staff combo, saving and reading
// back YETKILER, the questions before unsaved ticks are dropped, copying
// and finding through the search dialog, and a login with the saved keys
// through the real main window.
#include "records/staff/A_PersonelAramaU.h"
#include "records/staff/K_PersonelYetkiU.h"
#include "tests/records/staff/PersonelGirisFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest/QTest>

namespace {

// Each test starts logged in as SYSDBA with an empty message queue. The form is destroyed before
// the base class takes down the main window.
class PersonelYetkiFormu : public PersonelGirisFixture {
protected:
    void SetUp() override {
        PersonelGirisFixture::SetUp();
        girisYap({gir("SYSDBA", "masterkey")});
        ASSERT_TRUE(dm->Vandrel_DB.connected()) << kutular.last().text.toStdString();
        kutular.clear();
    }
    void TearDown() override {
        form.reset();
        PersonelGirisFixture::TearDown();
    }
    void formuAc() {
        form = std::make_unique<TK_PersonelYetkiF>();
        form->show();
    }
    void tikla(const char* anahtar) {
        // DugumBul finds the tree node by its key. tikla flips only that node's check state.
        QTreeWidgetItem* i = form->DugumBul(QString::fromLatin1(anahtar));
        ASSERT_NE(i, nullptr);
        i->setCheckState(0, i->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    QString yetkiler(int kod) {
        return deger(QStringLiteral("SELECT YETKILER FROM PERSONEL WHERE BLPERKODU = %1").arg(kod)).toString();
    }
    // Answers the next search dialog: the text typed into the search box
    // (user names), then Enter.
    void aramayiCevapla(const QString& metin) {
        // The shot is queued before the click that opens the modal search dialog, so it runs
        // inside that dialog's loop. When Enter leaves more than one row, or none, the dialog is
        // rejected so the click can return.
        QTimer::singleShot(0, f.get(), [this, metin] {
            auto* d = form->findChild<TA_PersonelAramaF*>();
            ASSERT_NE(d, nullptr);
            d->RadioKullaniciAdi->setChecked(true);
            d->EditArama->setText(metin);
            QTest::keyClick(d->EditArama, Qt::Key_Return);
            if (d->isVisible())
                d->reject();
        });
    }
    std::unique_ptr<TK_PersonelYetkiF> form;
};

TEST_F(PersonelYetkiFormu, SavedKeysAreTheTicksInTreeOrderAndALoginShowsExactlyTheirMenus) {
    // The stored text has "vandrel" in lower case and ESKI_YETKI, a key not in the tree. After
    // saving, only tree keys remain, written in upper case.
    personelEkle(2, "VELI", kOzet1234, "vandrel\r\nESKI_YETKI\r\n", "Veli");
    formuAc();
    ASSERT_EQ(form->ComboPersonel->count(), 1);
    EXPECT_EQ(form->LabelYetkiBaslik->text(), QString::fromUtf8(" <Veli Kaya> adlı kullanıcının yetkileri"));
    EXPECT_EQ(form->DugumBul("VANDREL")->checkState(0), Qt::Checked);   // stored in lower case
    // The save button is visible only while there are unsaved ticks.
    EXPECT_FALSE(form->ButtonYetkiKaydet->isVisibleTo(form.get()));
    tikla("GENEL_AYARLAR");
    tikla("KASAGORME");
    tikla("BARIYER");
    EXPECT_TRUE(form->ButtonYetkiKaydet->isVisibleTo(form.get()));
    form->ButtonYetkiKaydet->click();
    EXPECT_FALSE(form->ButtonYetkiKaydet->isVisibleTo(form.get()));
    // Three keys were clicked, but the saved text also holds GENEL_YETKILER, KASA and
    // ARACGIRICIKIS, each placed before a clicked key in tree order.
    EXPECT_EQ(yetkiler(2), "VANDREL\r\nGENEL_YETKILER\r\nGENEL_AYARLAR\r\nKASA\r\nKASAGORME\r\nARACGIRICIKIS\r\n"
                           "BARIYER\r\n");
    form->close();
    form.reset();
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();

    // VELI is not an administrator, so the menus shown must follow the saved keys exactly.
    yenidenGir({gir("VELI", "1234")});
    ASSERT_TRUE(f->MvKPassword1.GirisOnaylandi) << kutular.last().text.toStdString();
    EXPECT_FALSE(YetkiliGiris);
    for (const char* ad : {"GenelAyarlar1", "TarifeAyarlari1", "Kasa1", "GiriBariyeriniA1", "kBariyeriniA1", "Kayt1"})
        EXPECT_TRUE(f->MenuOgesi(ad)->isVisible()) << ad;
    for (const char* ad : {"BilgisayaraOzelAyarlar1", "PersonelKayt1", "PersonelYetkilendirme1", "ekii1", "SMS1",
                           "HaslatRaporlar1", "BariyerLoglari", "ExceldenVeriTransferi1", "Ykama1", "DYkama1",
                           "Herkisi1", "ekiiKayt1", "ekiiHareketirii1", "VeritabanTemizlii1", "Yedek2"})
        EXPECT_FALSE(f->MenuOgesi(ad)->isVisible()) << ad;
}

TEST_F(PersonelYetkiFormu, OnlyTheDeletingRightsCannotLogIn) {
    personelEkle(2, "VELI", kOzet1234, "VANDREL\r\n", "Veli");
    f->show();
    formuAc();
    // Every right is removed and then only the deleting rights are given. YetkileriKaydet is
    // called directly, without a button.
    form->findChild<QPushButton*>("ButtonTumYetkiKaldir")->click();
    form->findChild<QPushButton*>("ButtonSilmeVer")->click();
    form->YetkileriKaydet();
    EXPECT_EQ(yetkiler(2), "ABONESILME\r\nKASASILME\r\nUCRETLENDIRMETURUSILME\r\nYEDIEMINSILME\r\nCEKICISILME\r\n"
                           "EKIPSILME\r\nDOSYASILME\r\nBARIYERLOGSILME\r\n");
    form.reset();
    yenidenGir({gir("VELI", "1234")});
    // The saved text has no VANDREL line, and this login is refused with a message. The main
    // window stays hidden.
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Programı kullanma yetkiniz yok..."));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(PersonelYetkiFormu, UnsavedTicksAskBeforeAnotherMemberIsChosen) {
    struct Durum {
        ui::Messages::Answer cevap;
        int secili;               // the member shown afterwards
        const char* veliYetkileri;
        bool isaretliKalir;       // the unsaved tick is still in the tree
    } const durumlar[] = {
        {ui::Messages::Answer::Cancel, 2, "VANDREL\r\n", true},
        {ui::Messages::Answer::No, 3, "VANDREL\r\n", false},
        {ui::Messages::Answer::Yes, 3, "VANDREL\r\nKASA\r\nKASAGORME\r\n", false},
    };
    personelEkle(2, "VELI", kOzet1234, "VANDREL\r\n", "Veli");
    personelEkle(3, "ALI", kOzet1234, QString(), "Ali");
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(static_cast<int>(d.cevap));
        // Each round closes Personel_Ds and resets VELI's keys to "VANDREL" plus CR LF through
        // SQL, because the Yes round saves its changes.
        dm->Personel_Ds.close();
        {
            db::Transaction tr(dm->Vandrel_DB);
            db::Statement st(dm->Vandrel_DB, &tr);
            st.execute("UPDATE PERSONEL SET YETKILER = 'VANDREL' || ASCII_CHAR(13) || ASCII_CHAR(10) "
                       "WHERE BLPERKODU = 2");
            tr.commit();
        }
        formuAc();
        ASSERT_EQ(form->SeciliPersonelKodu(), 2);
        tikla("KASAGORME");
        kutular.clear();
        kutular.enqueue(d.cevap);
        // Choosing ALI asks first. Cancel stays on VELI with the tick kept. No moves to ALI and
        // drops the tick. Yes saves KASAGORME, together with KASA, and then moves.
        form->ComboPersonel->setCurrentIndex(1);
        ASSERT_EQ(kutular.count(), 1);
        EXPECT_EQ(kutular.last().text, QString::fromUtf8("Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"));
        EXPECT_EQ(form->SeciliPersonelKodu(), d.secili);
        EXPECT_EQ(form->ComboPersonel->currentData().toInt(), d.secili);
        EXPECT_EQ(yetkiler(2), d.veliYetkileri);
        EXPECT_EQ(form->DugumBul("KASAGORME")->checkState(0) == Qt::Checked, d.isaretliKalir);
        // Nothing unsaved: closing asks nothing.
        if (!d.isaretliKalir) {
            kutular.clear();
            EXPECT_TRUE(form->close());
            EXPECT_EQ(kutular.count(), 0);
        }
        form.reset();
    }
}

TEST_F(PersonelYetkiFormu, ClosingWithUnsavedQuickChangesAsksAndCancelKeepsTheFormOpen) {
    personelEkle(2, "VELI", kOzet1234, "VANDREL\r\n", "Veli");
    formuAc();
    // ButtonGormeVer ticks all viewing rights without saving them, so closing asks. Cancel keeps
    // the form open and the database untouched, while Yes saves and then closes.
    form->findChild<QPushButton*>("ButtonGormeVer")->click();
    kutular.enqueue(ui::Messages::Answer::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(yetkiler(2), "VANDREL\r\n");
    kutular.enqueue(ui::Messages::Answer::Yes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(yetkiler(2), "VANDREL\r\nABONEGORME\r\nHASILAT_RAPORLARI_GORME\r\nKASAGORME\r\nUCRETLENDIRMETURUGORME\r\n"
                           "YEDIEMINGORME\r\nCEKICIGORME\r\nEKIPGORME\r\nBARIYERLOGGORME\r\nHAREKETGORME\r\n");
}

TEST_F(PersonelYetkiFormu, CopyingTakesAnotherMembersKeysButNeverTheMembersOwn) {
    personelEkle(2, "VELI", kOzet1234, "VANDREL\r\n", "Veli");
    personelEkle(3, "ALI", kOzet1234, "VANDREL\r\nKASA\r\nKASAGORME\r\n", "Ali");
    formuAc();
    ASSERT_EQ(form->SeciliPersonelKodu(), 2);
    auto* kopyala = form->findChild<QPushButton*>("ButtonKopyala");

    // Searching for VELI picks the member being edited, which is refused with a message and
    // changes nothing.
    aramayiCevapla("VELI");
    kopyala->click();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "Personelin kendi yetkileri kopyalanamaz. Baska bir personel seciniz.");
    EXPECT_EQ(yetkiler(2), "VANDREL\r\n");

    // "al" in the user name column matches ALI only, so the search closes on code 3. ALI's keys
    // are written to VELI at once, with no new message and nothing left unsaved.
    aramayiCevapla("al");
    kopyala->click();
    EXPECT_EQ(kutular.count(), 1);
    EXPECT_EQ(yetkiler(2), "VANDREL\r\nKASA\r\nKASAGORME\r\n");
    EXPECT_EQ(form->YetkiMetniOlustur(), "VANDREL\r\nKASA\r\nKASAGORME\r\n");
    EXPECT_FALSE(form->KaydedilmemisDegisiklikVar());
}

TEST_F(PersonelYetkiFormu, NobodyEditsTheirOwnKeys) {
    personelEkle(1, "AHMET", kOzet1234, "VANDREL\r\n", "Ahmet", "S-7");
    personelEkle(2, "VELI", kOzet1234, "VANDREL\r\n", "Veli", "S-9");
    personelEkle(3, "ALI", kOzet1234, QString(), "Ali");
    // Logged in as AHMET, the combo leaves AHMET out. Each entry reads name, surname and then the
    // SICIL_NO in brackets, or "SICIL NO YOK" when it is null.
    yenidenGir({gir("AHMET", "1234")});
    ASSERT_TRUE(f->MvKPassword1.GirisOnaylandi) << kutular.last().text.toStdString();
    kutular.clear();
    formuAc();
    ASSERT_EQ(form->ComboPersonel->count(), 2);
    EXPECT_EQ(form->ComboPersonel->itemText(0), "Veli Kaya(S-9)");
    EXPECT_EQ(form->ComboPersonel->itemText(1), "Ali Kaya(SICIL NO YOK)");

    // Picking oneself through Bul is refused, and the selection stays on code 2.
    aramayiCevapla("AHMET");
    form->ButtonBul->click();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "Personel Kendini Yetkilendiremez !");
    EXPECT_EQ(form->SeciliPersonelKodu(), 2);

    aramayiCevapla("ALI");
    form->ButtonBul->click();
    EXPECT_EQ(form->SeciliPersonelKodu(), 3);
    EXPECT_EQ(form->ComboPersonel->currentIndex(), 1);
}

TEST_F(PersonelYetkiFormu, WithoutOtherStaffTheFormSaysSoAndCloses) {
    // No staff row exists apart from the logged-in administrator, so Hazirla fails with a message.
    // The form is never shown.
    form = std::make_unique<TK_PersonelYetkiF>();
    EXPECT_FALSE(form->Hazirla());
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "Yetkilendirme yapilacak personel kaydi bulunamadi.");
}

TEST_F(PersonelYetkiFormu, TheMenuItemOpensTheForm) {
    personelEkle(2, "VELI", kOzet1234, "VANDREL\r\n", "Veli");
    bool acildi = false;
    // trigger() returns only after the form is closed, so the check runs from a timer queued
    // before it. K_PersonelYetkiF is set while the form is open and is null again afterwards.
    QTimer::singleShot(0, f.get(), [&acildi] {
        if (K_PersonelYetkiF) {
            acildi = K_PersonelYetkiF->ComboPersonel->count() == 1;
            K_PersonelYetkiF->close();
        }
    });
    f->MenuOgesi("PersonelYetkilendirme1")->trigger();
    EXPECT_TRUE(acildi);
    EXPECT_EQ(K_PersonelYetkiF, nullptr);
}

} // namespace
