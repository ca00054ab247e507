// The login component, its dialog and settings file, and the main window's
// login flow against a real database.
#include "data/D_GenelU.h"
#include "data/K_PasswordU.h"
#include "data/MvKPassWordU.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/Statement.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

using namespace testsupport;

namespace {

QByteArray dosya(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void yaz(QWidget* w, const QString& metin) {
    for (QChar c : metin) {
        QKeyEvent bas(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &bas);
    }
}

TEST(GirisSifre, ScramblingRoundTripsEveryByteAndKeepsOneLine) {
    QByteArray hepsi;
    for (int b = 1; b < 256; ++b) hepsi.append(char(b));
    const QString metin = text::fromCp1254(hepsi);
    const QString kodlu = TMvKPassword::SifreKodla(metin);
    EXPECT_FALSE(kodlu.contains('\r'));
    EXPECT_FALSE(kodlu.contains('\n'));
    EXPECT_EQ(TMvKPassword::SifreCoz(kodlu), metin);
    EXPECT_NE(kodlu, metin);
    EXPECT_EQ(TMvKPassword::SifreCoz(TMvKPassword::SifreKodla(QString::fromUtf8("şifre"))), QString::fromUtf8("şifre"));
    EXPECT_EQ(TMvKPassword::SifreKodla(QString()), QString());
}

TEST(GirisAyarDosyasi, KeepsTheOriginalLayoutAndStoresThePasswordOnlyWhenAskedTo) {
    TempDir dir;
    TMvKPassword k;
    k.IniFileName = dir.file("KPassword.ini");
    TKPasswordVarsayilan a;
    a.KullaniciAdi = "AHMET";
    a.KullaniciSifresi = "gizli";
    a.SifremiHatirla = false;
    a.ServerIp = "srv";
    a.ServerPort = "3055";
    a.ServerCalisma = false;
    a.ServerIpListesi = QStringList{"a", "b"};
    k.AyarKaydet(a);
    const QByteArray beklenen =
        "[FVasrasyilanAyar]\r\nFKullaniciAdi=AHMET\r\nFKullaniciSifresi=\r\nFSifremiHatirla=0\r\n"
        "FServerIp=srv\r\nFServerPort=3055\r\nFServerCalisma=0\r\nServerIpList=a|b|\r\n";
    EXPECT_EQ(dosya(k.IniFileName), beklenen);

    k.AyarYukle();
    EXPECT_EQ(k.VarsayilanAyarlar.KullaniciAdi, "AHMET");
    EXPECT_EQ(k.VarsayilanAyarlar.KullaniciSifresi, "");
    EXPECT_EQ(k.VarsayilanAyarlar.ServerIpListesi, (QStringList{"a", "b"}));
    EXPECT_FALSE(k.VarsayilanAyarlar.ServerCalisma);

    // Remembered: the scrambled password comes back, also with CR or LF in
    // its scrambled form; the administrator's database section is written.
    a.SifremiHatirla = true;
    for (int i = 0; i < 256; ++i) {
        a.KullaniciSifresi = text::fromCp1254(QByteArray(1, char(i))) + "x";
        if (TMvKPassword::SifreKodla(a.KullaniciSifresi).contains("|^1")) break;
    }
    k.DatabaseKullaniciAdi = "SYSDBA";
    k.DatabaseSifresi = "masterkey";
    k.AyarKaydet(a);
    EXPECT_TRUE(dosya(k.IniFileName).contains("[FSrvAyar]\r\nDatabaseSifresi="));
    k.DatabaseKullaniciAdi.clear();
    k.DatabaseSifresi.clear();
    k.AyarYukle();
    EXPECT_EQ(k.VarsayilanAyarlar.KullaniciSifresi, a.KullaniciSifresi);
    EXPECT_TRUE(k.VarsayilanAyarlar.SifremiHatirla);
    EXPECT_EQ(k.DatabaseKullaniciAdi, "SYSDBA");
    EXPECT_EQ(k.DatabaseSifresi, "masterkey");
}

TEST(GirisAyarDosyasi, ReadsTheOriginalsTrueAndFalseWords) {
    TempDir dir;
    QFile f(dir.file("KPassword.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[FVasrasyilanAyar]\r\nFKullaniciAdi=X\r\nFSifremiHatirla=True\r\nFServerCalisma=False\r\n");
    f.close();
    TMvKPassword k;
    k.IniFileName = f.fileName();
    k.AyarYukle();
    EXPECT_TRUE(k.VarsayilanAyarlar.SifremiHatirla);
    EXPECT_FALSE(k.VarsayilanAyarlar.ServerCalisma);
}

TEST(GirisDialog, UserNamesBecomePlainUpperCaseAscii) {
    TMvKPassword k;
    TK_PasswordF d(k);
    yaz(d.EditUser, QString::fromUtf8("sysdba"));
    EXPECT_EQ(d.EditUser->text(), "SYSDBA");
    d.EditUser->clear();
    yaz(d.EditUser, QString::fromUtf8("çağrı'şiöü x"));
    EXPECT_EQ(d.EditUser->text(), "CAGRISIOU X");
    d.EditPass->clear();
    yaz(d.EditPass, "a b");
    EXPECT_EQ(d.EditPass->text(), "ab");
}

// A main window in a fresh program folder whose login dialog is answered
// by `cevap` as soon as it shows.
class GirisAkisi : public ::testing::Test {
protected:
    void SetUp() override {
        YetkiliGiris = false;
        YetkiListesi.clear();
        KullaniciAdi.clear();
        ProgramZamani = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
        ProgramTarihi = ProgramZamani.date();
        ProgramSaati = ProgramZamani.time();
        dm = std::make_unique<TD_Genel>();
        D_Genel = dm.get();
        f = std::make_unique<TAnaF>();
    }
    void TearDown() override {
        f.reset();
        D_Genel = nullptr;
        dm.reset();
        YetkiliGiris = false;
        YetkiListesi.clear();
    }

    // Shows the dialog; `adimlar` run on it one after the other, each once
    // the event loop is back in the dialog.
    void girisYap(std::vector<std::function<void(TK_PasswordF&)>> adimlar) {
        auto kuyruk = std::make_shared<std::vector<std::function<void(TK_PasswordF&)>>>(std::move(adimlar));
        auto adim = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> zayif = adim;
        *adim = [this, kuyruk, zayif] {
            TK_PasswordF* d = f->MvKPassword1.GirisFormu();
            if (!d) return;
            if (kuyruk->empty()) {
                d->reject();
                return;
            }
            auto a = kuyruk->front();
            kuyruk->erase(kuyruk->begin());
            a(*d);
            if (auto sonraki = zayif.lock())
                QTimer::singleShot(0, f.get(), *sonraki);
        };
        QTimer::singleShot(0, f.get(), *adim);
        f->MvKPassword1.Execute();
        QCoreApplication::removePostedEvents(f.get());
    }

    static std::function<void(TK_PasswordF&)> gir(const QString& user, const QString& pass) {
        return [user, pass](TK_PasswordF& d) {
            d.EditUser->setText(user);
            d.EditPass->setText(pass);
            d.CheckBoxServer->setChecked(true);
            d.EditPort->setText("0");   // the relay listens on a free port
            d.IQGrap1->click();
        };
    }

    TempProgramFolder home;
    ui::ScriptedResponder kutular;
    std::unique_ptr<TD_Genel> dm;
    std::unique_ptr<TAnaF> f;
};

TEST_F(GirisAkisi, BlankNameOrPasswordIsRefusedBeforeAnyConnection) {
    girisYap({gir("", "x"), gir("SYSDBA", "  ")});
    ASSERT_GE(kutular.count(), 2);
    EXPECT_EQ(kutular.records()[0].text, QString::fromUtf8("Kullanıcı adı boş geçilmez!"));
    EXPECT_EQ(kutular.records()[1].text, QString::fromUtf8("Kullanıcı şifresi boş geçilmez!"));
    EXPECT_FALSE(dm->Vandrel_DB.connected());
    EXPECT_FALSE(QFile::exists(home.file("Data/VANDREL.FDB")));
}

TEST_F(GirisAkisi, AdministratorOnAFreshServerWorkstationGetsADatabaseAndEveryMenu) {
    girisYap({gir("SYSDBA", "masterkey")});
    ASSERT_TRUE(dm->Vandrel_DB.connected()) << (kutular.count() ? kutular.last().text.toStdString() : "");
    EXPECT_TRUE(QFile::exists(home.file("Data/VANDREL.FDB")));
    EXPECT_TRUE(f->MvKPassword1.GirisYapildi);
    EXPECT_TRUE(YetkiliGiris);
    EXPECT_EQ(PersonelAdi, "Yetkili");
    EXPECT_EQ(PersonelModu, "H");
    for (const char* ad : {"PersonelKayt1", "VeritabanTemizlii1", "GenelAyarlar1", "Kasa1", "SMS1"})
        EXPECT_TRUE(f->MenuOgesi(ad)->isVisible()) << ad;
    EXPECT_EQ(f->JvCaptionButton1->text(), "Yetkili Server");
    // The first settings row and the standard tariff exist.
    EXPECT_EQ(dm->KayitSayisi("AYAR", "*", ""), 1);
    EXPECT_EQ(dm->KayitSayisi("AYARUCRET", "*", ""), 2);
    EXPECT_TRUE(dosya(home.file("Data/Ini/KPassword.ini")).contains("[FSrvAyar]"));
}

TEST_F(GirisAkisi, LowerCaseSysdbaIsAdministratorButNotTheExactName) {
    girisYap({gir("sysdba", "masterkey")});
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    // The dialog itself upper-cases typed keys; text set directly stays
    // lower case, as a remembered name could.
    EXPECT_TRUE(YetkiliGiris);
    EXPECT_FALSE(f->MenuOgesi("PersonelKayt1")->isVisible());
    EXPECT_FALSE(f->MenuOgesi("Yedek2")->isVisible());
    EXPECT_TRUE(f->MenuOgesi("GenelAyarlar1")->isVisible());
}

TEST(GirisMenuleri, ItemsFollowTheUsersRightsAndStationMode) {
    TempProgramFolder home;
    TAnaF f;
    struct Case {
        QString mod;
        QStringList yetkiler;
        QStringList gorunen, gizli;
        QString panel;
    } cases[] = {
        {"G", {"KASAGORME", "ARACGIRIS"}, {"Kasa1"}, {"Kayt1", "Ykamacreti1", "SMS1", "GenelAyarlar1"}, "Giriş"},
        {"C", {"ARACCIKIS", "SMSISLEM", "BARIYER"}, {"Kayt1", "SMS1", "GiriBariyeriniA1"}, {"Kasa1"}, "Çıkış"},
        {"", {"ARACGIRIS", "ARACCIKIS", "GENEL_AYARLAR", "VANDREL_ADMIN"},
         {"GenelAyarlar1", "TarifeAyarlari1"}, {"PersonelKayt1", "BilgisayaraOzelAyarlar1"}, "Giriş - Çıkış"},
    };
    YetkiliGiris = false;
    KullaniciAdi = "AHMET";
    for (const Case& c : cases) {
        PersonelModu = c.mod;
        YetkiListesi = c.yetkiler;
        f.MenuDurumAyarla();
        for (const QString& ad : c.gorunen)
            EXPECT_TRUE(f.MenuOgesi(ad)->isVisible()) << ad.toStdString() << " mode " << c.mod.toStdString();
        for (const QString& ad : c.gizli)
            EXPECT_FALSE(f.MenuOgesi(ad)->isVisible()) << ad.toStdString() << " mode " << c.mod.toStdString();
        EXPECT_EQ(f.StatusBar1Paneller[1]->text(), c.panel);
    }
    YetkiListesi.clear();
    PersonelModu.clear();
    KullaniciAdi.clear();
}

} // namespace

namespace {

class PersonelGirisi : public GirisAkisi {
protected:
    void SetUp() override {
        GirisAkisi::SetUp();
        girisYap({gir("SYSDBA", "masterkey")});
        ASSERT_TRUE(dm->Vandrel_DB.connected());
        personel("AHMET", "81DC9BDB52D04DC20036DBD8313ED055", "VANDREL\r\nKASAGORME\r\nARACGIRIS", "G");  // "1234"
        personel("VELI", "81DC9BDB52D04DC20036DBD8313ED055", "KASAGORME", "H");
        kutular.clear();
    }
    void personel(const char* ad, const char* ozet, const char* yetkiler, const char* mod) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.prepare("INSERT INTO PERSONEL (BLPERKODU, USERNAME, USERPWD, YETKILER, GIRISCIKIS, ADI, SOYADI) "
                   "VALUES (GEN_ID(PERSONEL_GEN, 1), ?, ?, ?, ?, ?, ?)");
        st.setParam(0, ad);
        st.setParam(1, ozet);
        st.setParam(2, yetkiler);
        st.setParam(3, mod);
        st.setParam(4, QString::fromUtf8("Adı ") + ad);
        st.setParam(5, QString::fromUtf8("Soyadı"));
        st.execute();
        tr.commit();
    }
    // Logs out and answers the dialog that comes back.
    void yenidenGir(std::vector<std::function<void(TK_PasswordF&)>> adimlar) {
        auto kuyruk = std::make_shared<std::vector<std::function<void(TK_PasswordF&)>>>(std::move(adimlar));
        auto adim = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> zayif = adim;
        *adim = [this, kuyruk, zayif] {
            TK_PasswordF* d = f->MvKPassword1.GirisFormu();
            if (!d) return;
            if (kuyruk->empty()) { d->reject(); return; }
            auto a = kuyruk->front();
            kuyruk->erase(kuyruk->begin());
            a(*d);
            if (auto s = zayif.lock()) QTimer::singleShot(0, f.get(), *s);
        };
        QTimer::singleShot(0, f.get(), *adim);
        f->OturumuKapatClick();
        QCoreApplication::removePostedEvents(f.get());
    }
};

TEST_F(PersonelGirisi, StaffWithTheRightPasswordGetsTheirNamesRightsAndMenus) {
    yenidenGir({gir("AHMET", "1234")});
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_FALSE(YetkiliGiris);
    EXPECT_EQ(PersonelAdi, QString::fromUtf8("Adı AHMET"));
    EXPECT_EQ(PersonelModu, "G");
    EXPECT_EQ(YetkiListesi, (QStringList{"VANDREL", "KASAGORME", "ARACGIRIS"}));
    EXPECT_TRUE(f->MenuOgesi("Kasa1")->isVisible());
    EXPECT_FALSE(f->MenuOgesi("Kayt1")->isVisible());       // entry-only station
    EXPECT_FALSE(f->MenuOgesi("GenelAyarlar1")->isVisible());
    EXPECT_EQ(f->JvCaptionButton1->text(), QString::fromUtf8("Adı AHMET Soyadı Server"));
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
}

TEST_F(PersonelGirisi, AWrongPasswordKeepsTheDialogOpenWithTheRelaysMessage) {
    yenidenGir({gir("AHMET", "9999")});
    ASSERT_GE(kutular.count(), 1);
    EXPECT_TRUE(kutular.records()[0].text.contains(QString::fromUtf8("yanlış"))) << kutular.records()[0].text.toStdString();
    EXPECT_FALSE(f->MvKPassword1.GirisOnaylandi);
}

TEST_F(PersonelGirisi, StaffWithoutTheProgramRightIsToldAndTheProgramCloses) {
    f->show();
    yenidenGir({gir("VELI", "1234")});
    ASSERT_GE(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Programı kullanma yetkiniz yok..."));
    EXPECT_FALSE(f->isVisible());
}

} // namespace
