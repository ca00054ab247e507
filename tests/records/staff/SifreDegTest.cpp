// The password change: the checks, a staff member's own row changed by its
// key, a change that finds no row, the administrator on the embedded engine,
// and the remembered login settings that follow a new password.
#include "data/MvKPassWordU.h"
#include "loginrelay/GirisRelayU.h"
#include "platform/ini/IniFile.h"
#include "records/staff/K_SifreDegU.h"
#include "tests/records/staff/PersonelGirisFixture.h"
#include "tests/support/TempDatabase.h"

#include <QFile>

namespace {

class SifreDegistirme : public PersonelGirisFixture {
protected:
    // SYSDBA logs in first, then AHMET logs in with the remember box ticked, so the ini file holds
    // his password. Both members share one digest.
    void SetUp() override {
        PersonelGirisFixture::SetUp();
        girisYap({gir("SYSDBA", "masterkey")});
        ASSERT_TRUE(dm->Vandrel_DB.connected()) << kutular.last().text.toStdString();
        personelEkle(1, "AHMET", kOzet1234, "VANDREL\r\n", "Ahmet");
        personelEkle(2, "VELI", kOzet1234, "VANDREL\r\n", "Veli");
        // AHMET logs in with his password remembered.
        yenidenGir({[](TK_PasswordF& d) {
            d.CheckBoxSHatirla->setChecked(true);
            gir("AHMET", "1234")(d);
        }});
        ASSERT_TRUE(f->MvKPassword1.GirisOnaylandi) << kutular.last().text.toStdString();
        kutular.clear();
        // SifreDegistirildi is shared state. It is cleared here and in TearDown so that no test
        // sees another test's value.
        SifreDegistirildi = false;
    }
    void TearDown() override {
        SifreDegistirildi = false;
        PersonelGirisFixture::TearDown();
    }
    QString ozet(int kod) {
        return deger(QStringLiteral("SELECT USERPWD FROM PERSONEL WHERE BLPERKODU = %1").arg(kod)).toString();
    }
    // Fills the dialog and presses "Tamam"; true when it closed accepted.
    bool degistir(TK_SifreDegF& d, const QString& eski, const QString& yeni, const QString& tekrar) {
        d.show();
        d.EditEskiSifre->setText(eski);
        d.EditYeniSifre->setText(yeni);
        d.EditSifreTekrar->setText(tekrar);
        d.ButtonTamam->click();
        // Requires both an accepted result and a hidden dialog.
        return d.result() == QDialog::Accepted && !d.isVisible();
    }
    QString hatirlananSifre() {
        ini::IniFile ini(home.file("Data/Ini/KPassword.ini"));
        // The value is stored encoded. It is read raw and decoded with SifreCoz.
        return TMvKPassword::SifreCoz(ini.readRawString("FVasrasyilanAyar", "FKullaniciSifresi", QString()));
    }
};

TEST_F(SifreDegistirme, EachCheckStopsTheChangeWithItsMessage) {
    struct Durum {
        const char* eski;
        const char* yeni;
        const char* tekrar;
        const char* mesaj;
    } const durumlar[] = {
        {"", "yeni5", "yeni5", "Eski şifreyi girmelisiniz."},
        {"1234", "", "", "Yeni şifreyi girmelisiniz."},
        {"1234", "yeni5", "", "Şifre tekrarını girmelisiniz."},
        {"1234", "yeni5", "yeni6", "Girdiğiniz yeni şifreler uyumsuz."},
        {"9999", "yeni5", "yeni5", "Girdiğiniz eski şifre hatalı."},
    };
    // Each case stops at its own check with one message. The dialog stays open, the flag stays
    // false and row 1 keeps its digest.
    for (const Durum& c : durumlar) {
        SCOPED_TRACE(c.mesaj);
        kutular.clear();
        TK_SifreDegF d;
        EXPECT_FALSE(degistir(d, QString::fromUtf8(c.eski), QString::fromUtf8(c.yeni), QString::fromUtf8(c.tekrar)));
        ASSERT_EQ(kutular.count(), 1);
        EXPECT_EQ(kutular.last().text, QString::fromUtf8(c.mesaj));
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(SifreDegistirildi);
        EXPECT_EQ(ozet(1), kOzet1234);
    }
}

TEST_F(SifreDegistirme, AStaffMemberChangesOnlyTheirOwnRowAndLogsInWithTheNewPassword) {
    TK_SifreDegF d;
    // The new password contains ş. Its stored digest is 32 upper-case hex digits.
    EXPECT_TRUE(degistir(d, "1234", QString::fromUtf8("yeni5ş"), QString::fromUtf8("yeni5ş")));
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Kullanıcı şifreniz değiştirildi."));
    EXPECT_TRUE(SifreDegistirildi);
    EXPECT_EQ(ozet(1), TGirisRelay::Md5Metni(QString::fromUtf8("yeni5ş")));
    EXPECT_EQ(ozet(1).size(), 32);
    EXPECT_EQ(ozet(1), ozet(1).toUpper());
    // VELI has the same old digest but is untouched, so the update finds AHMET's row by key.
    EXPECT_EQ(ozet(2), kOzet1234);   // the same old password elsewhere stays
    // The remembered password follows, so the next automatic login works.
    EXPECT_EQ(hatirlananSifre(), QString::fromUtf8("yeni5ş"));

    kutular.clear();
    // The first answer uses the old password and is refused, which gives the single message. The
    // second answer uses the new one and logs in.
    yenidenGir({gir("AHMET", "1234"), gir("AHMET", QString::fromUtf8("yeni5ş"))});
    EXPECT_TRUE(f->MvKPassword1.GirisOnaylandi);
    ASSERT_EQ(kutular.count(), 1);   // the old password is refused
    EXPECT_EQ(PersonelAdi, "Ahmet");
}

TEST_F(SifreDegistirme, AChangeThatFindsNoRowSaysSoAndTheUserStaysLoggedIn) {
    // Another workstation deleted the member meanwhile.
    {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.execute("DELETE FROM PERSONEL WHERE BLPERKODU = 1");
        tr.commit();
    }
    TK_SifreDegF d;
    EXPECT_FALSE(degistir(d, "1234", "yeni5", "yeni5"));
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Şifreniz değiştirilemedi: kullanıcı kaydınız bulunamadı."));
    EXPECT_FALSE(SifreDegistirildi);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_EQ(ozet(2), kOzet1234);
    // The change failed, so the remembered password stays the old one.
    EXPECT_EQ(hatirlananSifre(), "1234");
    // Code 0 has no row, so the write reports failure.
    EXPECT_FALSE(TK_SifreDegF::PersonelSifresiYaz(0, "x"));
}

TEST_F(SifreDegistirme, TheMenuItemChangesThePasswordAndLogsOut) {
    // The password dialog is answered first, then the login dialog that the
    // log-out brings back, with the new password.
    bool sifreCevaplandi = false;
    // Each dialog opened by the menu item blocks, so a 20 ms timer answers them. The first tick
    // that sees the change dialog fills it in. A later tick that finds the login form stops the
    // timer and logs in with "yeni5".
    QTimer cevap;
    cevap.setInterval(20);
    QObject::connect(&cevap, &QTimer::timeout, f.get(), [&] {
        if (!sifreCevaplandi && K_SifreDegF && K_SifreDegF->isVisible()) {
            sifreCevaplandi = true;
            K_SifreDegF->EditEskiSifre->setText("1234");
            K_SifreDegF->EditYeniSifre->setText("yeni5");
            K_SifreDegF->EditSifreTekrar->setText("yeni5");
            K_SifreDegF->ButtonTamam->click();
        } else if (TK_PasswordF* g = f->MvKPassword1.GirisFormu()) {
            cevap.stop();
            gir("AHMET", "yeni5")(*g);
        }
    });
    cevap.start();
    // Cleared first, so the check after the trigger proves a new login happened.
    f->MvKPassword1.GirisOnaylandi = false;
    f->MenuOgesi("ifreAyarlar2")->trigger();
    cevap.stop();
    // Timer events still queued for f are removed so none run after the captured locals are gone.
    QCoreApplication::removePostedEvents(f.get());
    EXPECT_TRUE(sifreCevaplandi);
    EXPECT_TRUE(SifreDegistirildi);
    EXPECT_TRUE(f->MvKPassword1.GirisOnaylandi);   // logged out and in with the new password
    EXPECT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_EQ(ozet(1), TGirisRelay::Md5Metni("yeni5"));
}

TEST_F(SifreDegistirme, TheAdministratorOfAnEmbeddedDatabaseIsToldWhereItsPasswordIsSet) {
    yenidenGir({gir("SYSDBA", "masterkey")});
    ASSERT_TRUE(YetkiliGiris);
    kutular.clear();
    TK_SifreDegF d;
    EXPECT_FALSE(degistir(d, "masterkey", "yeni5", "yeni5"));
    ASSERT_EQ(kutular.count(), 1);
    // The message names VANDREL_DB_PASSWORD, and the session's database password stays
    // "masterkey".
    EXPECT_TRUE(kutular.last().text.contains("VANDREL_DB_PASSWORD"));
    EXPECT_FALSE(SifreDegistirildi);
    EXPECT_EQ(f->MvKPassword1.DatabaseSifresi, "masterkey");
}

// On the server workstation, SYSDBA's database password in the file follows the new password. A
// staff member's stays "eski-vt". A client's file has no FSrvAyar section. The remembered password
// is empty when remembering is off.
TEST(SifreAyarlari, TheStoredLoginSettingsFollowANewPassword) {
    struct Durum {
        const char* ad;
        const char* kullanici;
        bool hatirla;
        bool sunucu;
        const char* hatirlanan;   // remembered password afterwards
        const char* vtSifresi;    // database password in the file afterwards (null: no such section)
    } const durumlar[] = {
        {"administrator on the server workstation", "SYSDBA", true, true, "yeni", "yeni"},
        {"administrator who does not remember", "SYSDBA", false, true, "", "yeni"},
        {"staff member on the server workstation", "AHMET", true, true, "yeni", "eski-vt"},
        {"staff member on a client", "AHMET", true, false, "yeni", nullptr},
    };
    for (const Durum& c : durumlar) {
        SCOPED_TRACE(c.ad);
        testsupport::TempDir dir;
        TMvKPassword k;
        k.IniFileName = dir.file("KPassword.ini");
        k.ServerCalisiyor = c.sunucu;
        // A client saves with no database user, so AyarKaydet writes no FSrvAyar section.
        k.DatabaseKullaniciAdi = c.sunucu ? "SYSDBA" : "";
        k.DatabaseSifresi = c.kullanici == QLatin1String("SYSDBA") ? "eski" : "eski-vt";
        TKPasswordVarsayilan a;
        a.KullaniciAdi = c.kullanici;
        a.KullaniciSifresi = "eski";
        a.SifremiHatirla = c.hatirla;
        a.ServerCalisma = c.sunucu;
        k.AyarKaydet(a);
        // a client holds the server's database password for its session
        if (!c.sunucu) {
            k.DatabaseKullaniciAdi = "SYSDBA";
            k.DatabaseSifresi = "sunucunun";
        }

        TK_SifreDegF::GirisAyarlariniGuncelle(k, c.kullanici, "yeni");

        TMvKPassword okunan;
        okunan.IniFileName = k.IniFileName;
        okunan.AyarYukle();
        EXPECT_EQ(okunan.VarsayilanAyarlar.KullaniciSifresi, QString::fromLatin1(c.hatirlanan));
        EXPECT_EQ(okunan.VarsayilanAyarlar.KullaniciAdi, c.kullanici);
        ini::IniFile ini(k.IniFileName);
        if (c.vtSifresi)
            EXPECT_EQ(TMvKPassword::SifreCoz(ini.readRawString("FSrvAyar", "DatabaseSifresi", QString())),
                      QString::fromLatin1(c.vtSifresi));
        else
            EXPECT_FALSE(ini.sectionExists("FSrvAyar"));
        // the session goes on with the password it had or the new one
        if (c.kullanici == QLatin1String("SYSDBA"))
            EXPECT_EQ(k.DatabaseSifresi, "yeni");
        else
            EXPECT_EQ(k.DatabaseSifresi, c.sunucu ? "eski-vt" : "sunucunun");
    }
}

} // namespace
