// The login component, its dialog and settings file, and the main window's
// login flow against a real database.
#include "components/MvNotify.h"
#include "components/NotifyU.h"
#include "data/BosVeritabani.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/K_PasswordU.h"
#include "data/MvKPassWordU.h"
#include "mainwindow/AnaFormU.h"
#include "loginrelay/GirisRelayU.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "tests/mainwindow/GirisFixture.h"
#include "tests/support/BosPort.h"
#include "tests/support/DataModuleFixture.h"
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
#include <QTcpServer>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>
#include <QtTest/QTest>

#include <ibase.h>

#include "tests/support/Bekle.h"

using namespace testsupport;

namespace {

// Reading a missing or unreadable file gives an empty array, so checks that a section or key is
// absent pass the same way when the file was never written.
QByteArray dosya(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sends one KeyPress per character, with key code 0 and the character as its text, straight to the
// widget and without a release. The widget's own key handling sees every character this way, which
// `setText` would skip.
void yaz(QWidget* w, const QString& metin) {
    for (QChar c : metin) {
        QKeyEvent bas(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &bas);
    }
}

// Builds every byte value from 1 to 255 (zero is left out) and decodes it as Cp1254, so the
// scrambling is tried on the whole code page at once. The scrambled text must hold no CR or LF so
// it fits on one ini line, must decode back unchanged and must differ from the input. A null
// string scrambles to a null string.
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

// The expected bytes are compared exactly, so the section name, the key order, the CRLF line ends,
// the '|' after every list item, the empty password key when it is not remembered and the 0/1
// booleans are all part of the file format.
TEST(GirisAyarDosyasi, KeepsItsLayoutAndStoresThePasswordOnlyWhenAskedTo) {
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

    // Reading back returns an empty password because `SifremiHatirla` was false when it was saved.
    k.AyarYukle();
    EXPECT_EQ(k.VarsayilanAyarlar.KullaniciAdi, "AHMET");
    EXPECT_EQ(k.VarsayilanAyarlar.KullaniciSifresi, "");
    EXPECT_EQ(k.VarsayilanAyarlar.ServerIpListesi, (QStringList{"a", "b"}));
    EXPECT_FALSE(k.VarsayilanAyarlar.ServerCalisma);

    // Remembered: the scrambled password comes back, also with CR or LF in
    // its scrambled form; the administrator's database section is written.
    a.SifremiHatirla = true;
    // Tries byte values from 0 upward and keeps the first one-character password (plus "x") whose
    // scrambled form holds the "|^1" text. If no value matches, the loop ends at 255 and the test
    // goes on with that last password.
    for (int i = 0; i < 256; ++i) {
        a.KullaniciSifresi = text::fromCp1254(QByteArray(1, char(i))) + "x";
        if (TMvKPassword::SifreKodla(a.KullaniciSifresi).contains("|^1")) break;
    }
    // With a database user name and password set on the component, `AyarKaydet` also writes the
    // `[FSrvAyar]` section.
    k.DatabaseKullaniciAdi = "SYSDBA";
    k.DatabaseSifresi = "masterkey";
    k.AyarKaydet(a);
    EXPECT_TRUE(dosya(k.IniFileName).contains("[FSrvAyar]\r\nDatabaseSifresi="));
    // The values are cleared before loading, so the equality checks below can only pass if
    // `AyarYukle` reads them back from the file.
    k.DatabaseKullaniciAdi.clear();
    k.DatabaseSifresi.clear();
    k.AyarYukle();
    EXPECT_EQ(k.VarsayilanAyarlar.KullaniciSifresi, a.KullaniciSifresi);
    EXPECT_TRUE(k.VarsayilanAyarlar.SifremiHatirla);
    EXPECT_EQ(k.DatabaseKullaniciAdi, "SYSDBA");
    EXPECT_EQ(k.DatabaseSifresi, "masterkey");
}

// Writes the file by hand with the words True and False where `AyarKaydet` writes 1 and 0. Loading
// must accept both forms.
TEST(GirisAyarDosyasi, ReadsTrueAndFalseWordsAsWellAsNumbers) {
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

TEST(GirisAyarDosyasi, IsReadableByItsOwnerOnlyAlsoAfterARewrite) {
    TempDir dir;
    TMvKPassword k;
    k.IniFileName = dir.file("KPassword.ini");
    TKPasswordVarsayilan a;
    a.KullaniciAdi = "SYSDBA";
    a.KullaniciSifresi = "gizli";
    a.SifremiHatirla = true;
    k.DatabaseKullaniciAdi = "SYSDBA";
    k.DatabaseSifresi = "vt-gizli";
    const auto yalnizSahibi = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Masks out Qt's User bits, which describe the current process's access rather than the file's
    // mode. The comparison then sees only the owner, group and other bits.
    const auto mod = [&] {
        return QFile::permissions(k.IniFileName) &
               ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    k.AyarKaydet(a);
    EXPECT_EQ(mod(), yalnizSahibi);
    a.KullaniciSifresi = "baska";
    // The second save must keep the owner-only mode as well.
    k.AyarKaydet(a);   // every value rewrites the file through a temporary one
    EXPECT_EQ(mod(), yalnizSahibi);
    EXPECT_TRUE(dosya(k.IniFileName).contains("[FSrvAyar]"));

    // A file an older version left readable by all is closed when read.
    ASSERT_TRUE(QFile::setPermissions(k.IniFileName, yalnizSahibi | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Loading the file tightens the group and other read bits that were added just above, and it
    // still reads the password.
    k.AyarYukle();
    EXPECT_EQ(mod(), yalnizSahibi);
    EXPECT_EQ(k.VarsayilanAyarlar.KullaniciSifresi, "baska");
}

TEST(GirisDialog, TheHintShowsTheServersFactoryPasswordAndThePasswordIsMasked) {
    // The hint never shows the site's own administrator password.
    const QByteArray eskiVt = qgetenv("VANDREL_DB_PASSWORD");
    const QByteArray eskiVarsayilan = qgetenv("VANDREL_DB_VARSAYILAN_SIFRE");
    const auto ayarla = [](const char* ad, const QByteArray& deger) {
        if (deger.isNull())
            qunsetenv(ad);
        else
            qputenv(ad, deger);
    };
    const auto geriKoy = qScopeGuard([&] {
        ayarla("VANDREL_DB_PASSWORD", eskiVt);
        ayarla("VANDREL_DB_VARSAYILAN_SIFRE", eskiVarsayilan);
    });
    struct Durum {
        const char* vt;
        const char* varsayilan;
        const char* gosterilen;
    } const durumlar[] = {{"sitenin-sifresi", nullptr, "masterkey"}, {"sitenin-sifresi", "fabrika", "fabrika"}};
    for (const Durum& c : durumlar) {
        ayarla("VANDREL_DB_PASSWORD", QByteArray(c.vt));
        ayarla("VANDREL_DB_VARSAYILAN_SIFRE", c.varsayilan ? QByteArray(c.varsayilan) : QByteArray());
        TMvKPassword k;
        TK_PasswordF d(k);
        const QString ipucu = d.findChild<QLabel*>("LabelVarsayilan")->text();
        EXPECT_TRUE(ipucu.endsWith(QStringLiteral("Parola : ") + QLatin1String(c.gosterilen))) << ipucu.toStdString();
        EXPECT_FALSE(ipucu.contains(QLatin1String(c.vt))) << ipucu.toStdString();
        EXPECT_EQ(TMvKPassword::VarsayilanYoneticiSifresi(), QLatin1String(c.vt));
    }
    TMvKPassword k;
    TK_PasswordF d(k);
    d.show();
    // The text "gizli ş" is seven characters, space included, so the masked box shows seven
    // asterisks.
    d.EditPass->setText(QString::fromUtf8("gizli ş"));
    EXPECT_EQ(d.EditPass->displayText(), QStringLiteral("*******"));
}

TEST(GirisDialog, EnterInTheHostBoxAddsNothingToTheList) {
    // On the server workstation the typed host never joins the list; on a
    // client "Tamam" adds it trimmed, once.
    struct Durum {
        bool server;
        QStringList liste;
    } const durumlar[] = {{true, {}}, {false, {"srv"}}};
    for (const Durum& c : durumlar) {
        SCOPED_TRACE(c.server ? "server" : "client");
        TMvKPassword k;
        QStringList liste{"-"};
        int kutudakiler = -1;
        // Replaces the normal login handling: it keeps the list `Tamam` passed to the hook and
        // then calls `GirisTamam` itself.
        k.OnOk = [&](TMvKPassword& m, TKPasswordVarsayilan& a) {
            liste = a.ServerIpListesi;
            m.GirisTamam();
        };
        // A zero-delay timer runs once `Execute` has entered the dialog's event loop, where
        // `GirisFormu` returns the open dialog.
        QTimer::singleShot(0, [&] {
            TK_PasswordF* d = k.GirisFormu();
            ASSERT_NE(d, nullptr);
            d->EditUser->setText("SYSDBA");
            d->EditPass->setText("x");
            d->CheckBoxServer->setChecked(c.server);
            d->ComboHost->setEditText(" srv ");
            // Both the Return and the Enter key are pressed in the host box's line edit.
            // `kutudakiler` stays 0, so neither key added a combo item before "Tamam".
            QTest::keyClick(d->ComboHost->lineEdit(), Qt::Key_Return);
            QTest::keyClick(d->ComboHost->lineEdit(), Qt::Key_Enter);
            kutudakiler = d->ComboHost->count();
            d->IQGrap1->click();
        });
        k.Execute();
        EXPECT_EQ(kutudakiler, 0);
        EXPECT_EQ(liste, c.liste);
    }
}

TEST(GirisDialog, AutomaticLoginIsTriedOncePerDialog) {
    // A remembered login: "Tamam" is pressed once after the dialog shows;
    // showing it again (a restore from the task bar) does not press it a
    // second time.
    TMvKPassword k;
    // `Doldur` fills the dialog with a remembered name and password. Showing it starts `Timer1`,
    // whose timeout clicks "Tamam". `bekle` waits up to 5 s for that first click.
    TK_PasswordF d(k);
    int basildi = 0;
    QObject::connect(d.IQGrap1, &QPushButton::clicked, [&basildi] { ++basildi; });
    TKPasswordVarsayilan a;
    a.KullaniciAdi = "AHMET";
    a.KullaniciSifresi = "1234";
    a.SifremiHatirla = true;
    d.Doldur(a, "Vandrel");
    d.show();
    ASSERT_TRUE(bekle([&] { return basildi == 1; }, 5000));
    // A second synthetic show event stands for a restore. The 1.2 s wait gives any timer started
    // by it time to fire. The click count must still be 1 and `Timer1` must be stopped.
    QShowEvent tekrar;
    QCoreApplication::sendEvent(&d, &tekrar);
    QTest::qWait(1200);
    EXPECT_EQ(basildi, 1);
    EXPECT_FALSE(d.Timer1->isActive());
}

TEST(GirisDialog, UserNamesBecomePlainUpperCaseAscii) {
    TMvKPassword k;
    TK_PasswordF d(k);
    // Typed through key events, so the dialog's key filter runs. Lower case becomes upper case,
    // and in the next line Turkish letters become plain ASCII: "çağrı'şiöü x" gives "CAGRISIOU X".
    // The apostrophe is dropped and the space is kept in a user name.
    yaz(d.EditUser, QString::fromUtf8("sysdba"));
    EXPECT_EQ(d.EditUser->text(), "SYSDBA");
    d.EditUser->clear();
    yaz(d.EditUser, QString::fromUtf8("çağrı'şiöü x"));
    EXPECT_EQ(d.EditUser->text(), "CAGRISIOU X");
    d.EditPass->clear();
    // The password box drops spaces, so "a b" becomes "ab".
    yaz(d.EditPass, "a b");
    EXPECT_EQ(d.EditPass->text(), "ab");
}

// The login flow of a main window in a fresh program folder.
class GirisAkisi : public GirisFixture {
protected:
    // Shows the main window without its start-up sequence.
    void pencereyiGoster() {
        // Clearing `AcilisBekliyor` before `show` keeps the window's start-up sequence from
        // running. The fixture's `TearDown` sets it back to true.
        AcilisBekliyor = false;
        f->show();
    }

    // The database password remembered in "KPassword.ini".
    QString kayitliVtSifresi() const {
        ini::IniFile ini(home.file("Data/Ini/KPassword.ini"));
        // Reads the raw scrambled value from `[FSrvAyar]` and unscrambles it, so the test compares
        // the password itself rather than its stored form.
        return TMvKPassword::SifreCoz(ini.readRawString("FSrvAyar", "DatabaseSifresi", QString()));
    }
};

TEST_F(GirisAkisi, BlankNameOrPasswordIsRefusedBeforeAnyConnection) {
    // Both attempts happen in one dialog. A password of only spaces counts as blank, and each
    // refusal adds its own box. The dialog is still open after the last step, so it is cancelled,
    // and nothing has connected or created the database file.
    girisYap({gir("", "x"), gir("SYSDBA", "  ")});
    ASSERT_GE(kutular.count(), 2);
    EXPECT_EQ(kutular.records()[0].text, QString::fromUtf8("Kullanıcı adı boş geçilmez!"));
    EXPECT_EQ(kutular.records()[1].text, QString::fromUtf8("Kullanıcı şifresi boş geçilmez!"));
    EXPECT_FALSE(dm->Vandrel_DB.connected());
    EXPECT_FALSE(QFile::exists(home.file("Data/VANDREL.FDB")));
}

TEST_F(GirisAkisi, AdministratorOnAFreshServerWorkstationGetsADatabaseAndEveryMenu) {
    // A fresh folder with the administrator's login creates `Data/VANDREL.FDB` and fills the
    // session globals. The caption joins the person's name and the station type.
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

TEST_F(GirisAkisi, EmbeddedAdministratorLoginNeedsTheAdministratorPassword) {
    // The embedded engine takes any password; the login refuses a wrong one
    // as the database server does, before a database is made or opened.
    pencereyiGoster();
    struct Sonuc {
        QString kutu;
        bool bagli, dosya, srvAyar, dinliyor;
    };
    std::vector<Sonuc> sonuclar;
    // `durum` takes a snapshot after each refused attempt and then clears the boxes, so each
    // snapshot's box text belongs only to the attempt just before it.
    auto durum = [&](TK_PasswordF&) {
        sonuclar.push_back({kutular.count() ? kutular.last().text : QString(), dm->Vandrel_DB.connected(),
                            QFile::exists(home.file("Data/VANDREL.FDB")),
                            dosya(home.file("Data/Ini/KPassword.ini")).contains("[FSrvAyar]"),
                            f->GirisRelay->Dinliyor()});
        kutular.clear();
    };
    // The second attempt pairs a lower-case name with an upper-cased password and is refused the
    // same way, so the password comparison is case-sensitive. Neither wrong attempt may connect,
    // create the file, write `[FSrvAyar]` or start the relay.
    girisYap({gir("SYSDBA", "yanlis"), durum, gir("sysdba", "MASTERKEY"), durum, gir("SYSDBA", "masterkey")});
    const QString hatali = QString::fromUtf8("Hatalı Kullanıcı Adı veya Parolası!.");
    ASSERT_EQ(sonuclar.size(), 2u);
    for (const Sonuc& s : sonuclar) {
        EXPECT_EQ(s.kutu, hatali);
        EXPECT_FALSE(s.bagli);
        EXPECT_FALSE(s.dosya);
        EXPECT_FALSE(s.srvAyar);
        EXPECT_FALSE(s.dinliyor);
    }
    ASSERT_TRUE(dm->Vandrel_DB.connected()) << (kutular.count() ? kutular.last().text.toStdString() : "");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(kayitliVtSifresi(), "masterkey");

    // Later: a wrong password after another attempt of the same dialog had
    // connected ends that connection, and the remembered password stays.
    sonuclar.clear();
    // The unknown staff name is refused, yet the check after it shows the database stays
    // connected. The wrong administrator password that follows must close that connection and stop
    // the relay, and it leaves the stored and in-memory passwords as they were.
    yenidenGir({gir("NOBODY", "x"), [&](TK_PasswordF&) { ASSERT_TRUE(dm->Vandrel_DB.connected()); },
                gir("SYSDBA", "yanlis2"), durum});
    ASSERT_EQ(sonuclar.size(), 1u);
    EXPECT_EQ(sonuclar[0].kutu, hatali);
    EXPECT_FALSE(sonuclar[0].bagli);
    EXPECT_FALSE(sonuclar[0].dinliyor);
    EXPECT_EQ(kayitliVtSifresi(), "masterkey");
    EXPECT_EQ(f->MvKPassword1.DatabaseSifresi, "masterkey");
}

TEST_F(GirisAkisi, ALoginThatDidNotSucceedNeverChangesTheStoredDatabasePassword) {
    const QString ini = home.file("Data/Ini/KPassword.ini");
    // A fresh workstation: a blank administrator password, then "Vazgeç".
    girisYap({gir("SYSDBA", "")});
    // The blank password is refused and the dialog is then cancelled, so no `[FSrvAyar]` section
    // and no database password key reach the file.
    EXPECT_FALSE(dm->Vandrel_DB.connected());
    EXPECT_FALSE(dosya(ini).contains("[FSrvAyar]"));
    EXPECT_FALSE(dosya(ini).contains("DatabaseSifresi"));

    // A successful login stores it; a blank one, a wrong one and a
    // cancelled dialog after it leave it as it was.
    f = std::make_unique<TAnaF>();
    girisYap({gir("SYSDBA", "masterkey")});
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    ASSERT_EQ(kayitliVtSifresi(), "masterkey");
    pencereyiGoster();
    // Three failing attempts (blank, wrong, spaces only) are followed by a cancelled dialog. The
    // connection ends closed, the stored and in-memory passwords keep the earlier value, and the
    // file stays unreadable by group and others.
    yenidenGir({gir("SYSDBA", ""), gir("SYSDBA", "yanlis"), gir("SYSDBA", " ")});
    EXPECT_FALSE(dm->Vandrel_DB.connected());
    EXPECT_EQ(kayitliVtSifresi(), "masterkey");
    EXPECT_EQ(f->MvKPassword1.DatabaseSifresi, "masterkey");
    EXPECT_EQ(QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

TEST_F(GirisAkisi, TheStatusBarLosesOturumKapaliOnTheNextLogin) {
    girisYap({gir("SYSDBA", "masterkey")});
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    pencereyiGoster();
    QString kapaliyken;
    // Panel 2 is read inside the step, while the session is logged out and the dialog is open.
    // Only then does the step log in.
    yenidenGir({[&](TK_PasswordF& d) {
        kapaliyken = f->StatusBar1Paneller[2]->text();
        gir("SYSDBA", "masterkey")(d);
    }});
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_EQ(kapaliyken, QString::fromUtf8("Oturum Kapalı"));
    EXPECT_EQ(f->StatusBar1Paneller[2]->text(), QString());
}

TEST_F(GirisAkisi, RelayPortMustBeANumberFrom1To65535) {
    girisYap({gir("SYSDBA", "masterkey")});
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    ASSERT_TRUE(f->GirisRelay->Dinliyor());
    // Cases: not a number, 0 just below the range, 65536 just above it, a negative number and an
    // embedded space. Each one still logs in and connects, but the relay stays off and exactly one
    // box names the port as it was typed. `kutular` is cleared before each case so the count is
    // per attempt.
    for (const char* port : {"abc", "0", "65536", "-1", "30 55"}) {
        kutular.clear();
        yenidenGir({gir("SYSDBA", "masterkey", QString::fromLatin1(port))});
        SCOPED_TRACE(port);
        ASSERT_TRUE(dm->Vandrel_DB.connected());
        EXPECT_FALSE(f->GirisRelay->Dinliyor());
        ASSERT_EQ(kutular.count(), 1);
        EXPECT_EQ(kutular.last().text, QString::fromUtf8("Giriş sunucusu başlatılamadı (port ") +
                                           QString::fromLatin1(port) +
                                           QString::fromUtf8("): port numarası 1 ile 65535 arasında bir sayı "
                                                             "olmalıdır."));
    }
    kutular.clear();
    // A port that is free now: the relay listens on exactly that port and no box appears.
    const quint16 p = bosPort();
    yenidenGir({gir("SYSDBA", "masterkey", QString::number(p))});
    EXPECT_TRUE(f->GirisRelay->Dinliyor());
    EXPECT_EQ(f->GirisRelay->Port(), p);
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
}

// A relay port that another program holds: the workstation logs in, the
// operator gets a Turkish notification naming the port and what to do, and
// no box takes the keys typed next.
TEST_F(GirisAkisi, ARelayPortInUseIsToldByANotificationThatNamesThePort) {
    // Binds a port on every IPv4 address, letting the system choose it, and holds it for the whole
    // test so the relay cannot bind it.
    QTcpServer baska;
    ASSERT_TRUE(baska.listen(QHostAddress::AnyIPv4, 0));
    const quint16 p = baska.serverPort();
    girisYap({gir("SYSDBA", "masterkey", QString::number(p))});
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_FALSE(f->GirisRelay->Dinliyor());
    // No modal box appears. The report comes as a notification window, which shows up later, so
    // the test waits up to 5 s for it.
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
    ASSERT_NE(f->MvNotify1, nullptr);
    ASSERT_TRUE(bekle([&] { return !f->MvNotify1->Pencereler().isEmpty(); }, 5000));
    bool bulundu = false;
    for (QLabel* l : f->MvNotify1->Pencereler().last()->findChildren<QLabel*>()) {
        const QString t = l->text();
        if (t.contains(QString::number(p)) && t.contains(QString::fromUtf8("başka bir program tarafından kullanılıyor")))
            bulundu = true;
        // No label may contain the word "address", in any case, so the notification's text must
        // not contain that word.
        EXPECT_FALSE(t.contains(QStringLiteral("address"), Qt::CaseInsensitive)) << t.toStdString();
    }
    EXPECT_TRUE(bulundu);
    // Closes the notification windows before the main window is destroyed.
    f->MvNotify1->ClearNotify();
}

TEST_F(GirisAkisi, ADatabaseFileErrorAfterTheLoginAsksForTheLoginAgain) {
    girisYap({gir("SYSDBA", "masterkey")});
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    pencereyiGoster();
    kutular.clear();
    // Answers the login dialog once it is back.
    int cevaplandi = 0;
    // Polls every 20 ms for the login dialog to come back and answers it once. `cevaplandi` keeps
    // a second poll from typing into the same dialog again. The timer is started before
    // `runGuarded` so it is already running when the dialog comes back.
    QTimer cevap;
    cevap.setInterval(20);
    QObject::connect(&cevap, &QTimer::timeout, [&] {
        TK_PasswordF* d = f->MvKPassword1.GirisFormu();
        if (d && d->isVisible() && cevaplandi == 0) {
            ++cevaplandi;
            gir("SYSDBA", "masterkey")(*d);
        }
    });
    cevap.start();
    // A database error with the I/O error code, thrown inside the guarded runner, counts as a
    // database file error. The connection is closed by the time `runGuarded` returns, and the
    // login dialog comes back afterwards.
    ui::runGuarded([] {
        throw db::DbError(QStringLiteral("I/O error during \"open\" operation for file \"/yok/VANDREL.FDB\""),
                          {isc_io_error});
    });
    EXPECT_FALSE(dm->Vandrel_DB.connected());
    // Waits up to 15 s until the one answer was given and the dialog is gone. The first box joins
    // the Turkish text, a blank line and the engine's message.
    ASSERT_TRUE(bekle([&] { return cevaplandi == 1 && !f->MvKPassword1.GirisFormu(); }, 15000));
    ASSERT_GE(kutular.count(), 1);
    EXPECT_EQ(kutular.records()[0].text,
              QString::fromUtf8("Veri tabanı dosyası açılamadı... Lütfen yolun doğruluğunu denetleyiniz.\n\n"
                                "I/O error during \"open\" operation for file \"/yok/VANDREL.FDB\""));
    EXPECT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_TRUE(f->isVisible());
}

TEST_F(GirisAkisi, LowerCaseSysdbaIsAdministratorButNotTheExactName) {
    // A lower-case "sysdba" is treated as the administrator (`YetkiliGiris` is set), yet the items
    // reserved for the exact upper-case name stay hidden while `GenelAyarlar1` shows.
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
        {"C", {"ARACCIKIS", "SMSISLEM", "BARIYER"}, {"Kayt1", "SMS1", "GiriBariyeriniA1"},
         {"Kasa1", "YeniKursiyer1", "AboneListesi1"}, "Çıkış"},
        {"C", {"ARACCIKIS", "ABONEGORME"}, {"Kayt1", "YeniKursiyer1", "AboneListesi1"}, {"GiriBariyeriniA1"},
         "Çıkış"},
        {"", {"ARACGIRIS", "ARACCIKIS", "GENEL_AYARLAR", "VANDREL_ADMIN"},
         {"GenelAyarlar1", "TarifeAyarlari1"}, {"PersonelKayt1", "BilgisayaraOzelAyarlar1"}, "Giriş - Çıkış"},
    };
    // A non-administrator name with `YetkiliGiris` off, so the items depend only on the rights and
    // the mode.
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
    // The globals outlive the test, so they are cleared for the next one.
    YetkiListesi.clear();
    PersonelModu.clear();
    KullaniciAdi.clear();
}

} // namespace

namespace {

// Logs in as administrator to create the database and then adds staff rows directly. Every row
// gets the same password digest, so the staff tests type one shared password.
class PersonelGirisi : public GirisAkisi {
protected:
    void SetUp() override {
        GirisAkisi::SetUp();
        girisYap({gir("SYSDBA", "masterkey")});
        ASSERT_TRUE(dm->Vandrel_DB.connected());
        // Rights are stored as one text with CRLF between entries. The login later splits them
        // into `YetkiListesi`.
        personel("AHMET", "81DC9BDB52D04DC20036DBD8313ED055", "VANDREL\r\nKASAGORME\r\nARACGIRIS", "G");  // "1234"
        // VELI lacks the VANDREL right that AHMET has. A test below shows that a login without it
        // is refused and the program closes.
        personel("VELI", "81DC9BDB52D04DC20036DBD8313ED055", "KASAGORME", "H");
        // Clears the boxes from setup so each test counts only its own.
        kutular.clear();
    }
    void personel(const char* ad, const char* ozet, const char* yetkiler, const char* mod) {
        // Each row is inserted in its own transaction and committed at once. The key comes from
        // the `PERSONEL_GEN` generator.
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
    // The caption joins the row's first name, its surname and the station type.
    EXPECT_EQ(f->JvCaptionButton1->text(), QString::fromUtf8("Adı AHMET Soyadı Server"));
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
}

TEST_F(PersonelGirisi, AWrongPasswordKeepsTheDialogOpenWithTheRelaysMessage) {
    yenidenGir({gir("AHMET", "9999")});
    ASSERT_GE(kutular.count(), 1);
    EXPECT_TRUE(kutular.records()[0].text.contains(QString::fromUtf8("yanlış"))) << kutular.records()[0].text.toStdString();
    // The relay's refusal message is shown, and `GirisOnaylandi` stays false. The dialog is then
    // cancelled because no steps are left.
    EXPECT_FALSE(f->MvKPassword1.GirisOnaylandi);
}

TEST_F(PersonelGirisi, StaffRowWrittenInAnotherCaseGivesItsModeAndNames) {
    // The row is stored in lower case while the name is typed in upper case. The lookup still
    // finds it, and the names come back as stored.
    personel("mehmet", "81DC9BDB52D04DC20036DBD8313ED055", "VANDREL\r\nARACCIKIS", "C");
    yenidenGir({gir("MEHMET", "1234")});
    ASSERT_TRUE(dm->Vandrel_DB.connected());
    EXPECT_FALSE(YetkiliGiris);
    EXPECT_EQ(PersonelModu, "C");
    EXPECT_EQ(PersonelAdi, QString::fromUtf8("Adı mehmet"));
    EXPECT_EQ(PersonelSoyadi, QString::fromUtf8("Soyadı"));
    EXPECT_EQ(YetkiListesi, (QStringList{"VANDREL", "ARACCIKIS"}));
    // An exit-only station ("C") hides the entry/exit choice.
    EXPECT_TRUE(f->findChild<QWidget*>("RadioGroupGiris")->isHidden());
}

TEST_F(PersonelGirisi, LoggingInAgainRedoesThePrepaidMode) {
    for (int pesin : {1, 0}) {
        {
            db::Transaction tr(dm->Vandrel_DB);
            db::Statement st(dm->Vandrel_DB, &tr);
            st.execute(QStringLiteral("UPDATE AYAR SET PESINCALISMA = %1").arg(pesin));
            tr.commit();
        }
        // The global is set to the opposite of the column before each login, so the check can only
        // pass if the login reloads it from `AYAR`. Both 1 and 0 are tried.
        PesinCalisma = pesin == 0;
        yenidenGir({gir("AHMET", "1234")});
        ASSERT_TRUE(dm->Vandrel_DB.connected());
        EXPECT_EQ(PesinCalisma, pesin == 1) << "PESINCALISMA " << pesin;
    }
    PesinCalisma = false;
}

TEST_F(PersonelGirisi, StaffWithoutTheProgramRightIsToldAndTheProgramCloses) {
    // Shown first, so `isVisible` turning false proves the refusal closed the window.
    f->show();
    yenidenGir({gir("VELI", "1234")});
    ASSERT_GE(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Programı kullanma yetkiniz yok..."));
    EXPECT_FALSE(f->isVisible());
}

} // namespace

namespace {

// A client workstation: the server workstation's relay runs in this process
// over its own settings folder and answers the administrator. Its database
// address names port 1 of this computer, where nothing listens, so the
// client's connect fails as with a server that cannot be reached.
class IstemciGirisi : public GirisAkisi {
protected:
    void SetUp() override {
        GirisAkisi::SetUp();
        // A server-side login component with its own database path, served by a relay that reads a
        // separate settings folder. `Baslat(0)` lets the relay pick its port, and the clients read
        // it back through `Port()`.
        sunucuMv.DatabaseSifresi = QStringLiteral("masterkey");
        sunucuMv.VeritabaniYolu = sunucuKlasoru.path() + QStringLiteral("/Data/");
        sunucu = std::make_unique<TGirisRelay>(sunucuMv);
        sunucu->setAyarKlasoru(sunucuAyar.path());
        sunucu->Baslat(0);
        ASSERT_TRUE(sunucu->Dinliyor());
    }
    void TearDown() override {
        // The relay is destroyed before the base teardown removes the window and the data module.
        // It also goes before `sunucuMv`, which it was built from.
        sunucu.reset();
        GirisAkisi::TearDown();
    }

    std::function<void(TK_PasswordF&)> istemci(const QString& host = QStringLiteral("127.0.0.1/1")) {
        return [this, host](TK_PasswordF& d) {
            d.EditUser->setText("SYSDBA");
            d.EditPass->setText("masterkey");
            d.CheckBoxServer->setChecked(false);
            d.ComboHost->setEditText(host);
            d.EditPort->setText(QString::number(sunucu->Port()));
            d.IQGrap1->click();
        };
    }

    TempDir sunucuKlasoru;
    TempDir sunucuAyar;
    TMvKPassword sunucuMv;
    std::unique_ptr<TGirisRelay> sunucu;
};

TEST_F(IstemciGirisi, ServerOfAnotherVersionShowsBothVersions) {
    // A version that differs from the client's own. The box lists both versions on CRLF-separated
    // lines, and nothing connects.
    sunucu->Surum = QStringLiteral("s2.01.00.07");
    girisYap({istemci()});
    ASSERT_GE(kutular.count(), 1);
    EXPECT_EQ(kutular.records()[0].text,
              QString::fromUtf8("Problem : \r\nServer-Client sürüm uyuşmazlığı\r\nServer Bilgisayarda kullanılan "
                                "sürüm \"s2.01.00.07\"\r\nClient Bilgisayarda kullanılan sürüm \"s2.01.01.01\"\r\n"
                                "Çözüm : \r\nBilgisayarınıza serverda kurulu olan program sürümünü yükleyiniz..."));
    EXPECT_FALSE(dm->Vandrel_DB.connected());
    EXPECT_FALSE(f->MvKPassword1.GirisYapildi);
}

TEST_F(IstemciGirisi, AClientNeverStoresTheDatabasePasswordItReceived) {
    // The relay accepts the administrator and hands over the password; the
    // login is then refused (another version). The client's file holds
    // the user's settings but no database password.
    sunucu->Surum = QStringLiteral("s2.01.00.07");
    girisYap({istemci()});
    EXPECT_FALSE(dm->Vandrel_DB.connected());
    EXPECT_EQ(f->MvKPassword1.DatabaseKullaniciAdi, QString());
    const QByteArray icerik = dosya(home.file("Data/Ini/KPassword.ini"));
    EXPECT_TRUE(icerik.contains("FKullaniciAdi=SYSDBA"));
    EXPECT_FALSE(icerik.contains("[FSrvAyar]"));
    EXPECT_FALSE(icerik.contains("DatabaseSifresi"));
}

TEST_F(IstemciGirisi, UnreachableDatabaseServerBringsTheDialogBackAndKeepsTheWindow) {
    pencereyiGoster();
    bool pencere = false, dialog = false, etkin = false;
    // The second step runs after the failed connect's box. It records that the window, the dialog
    // and the dialog's input are all still usable. The box names only the host part, without the
    // "/1".
    girisYap({istemci(), [&](TK_PasswordF& d) {
                  pencere = f->isVisible();
                  dialog = d.isVisible();
                  etkin = d.isEnabled();
              }});
    ASSERT_GE(kutular.count(), 1);
    EXPECT_EQ(kutular.records()[0].text, QString::fromUtf8("127.0.0.1 isimli bilgisayar bulunamadı."));
    EXPECT_TRUE(pencere);
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(etkin);
    EXPECT_FALSE(dm->Vandrel_DB.connected());
    // The dialog was then cancelled: that ends the program.
    EXPECT_FALSE(f->isVisible());
}

TEST_F(IstemciGirisi, TheServersCollationIsTheOneTheUpgradeUses) {
    // A collation set on the server's component is passed to the client through the relay, even
    // though the connect itself fails.
    sunucuMv.Collation = QStringLiteral("WIN1254");
    girisYap({istemci()});
    EXPECT_EQ(f->MvKPassword1.Collation, "WIN1254");
    ASSERT_FALSE(dm->Vandrel_DB.connected());

    // The data module's upgrade runs on its next connect; an empty database
    // shows which collation it gave the columns it added.
    TempDir vt;
    // An empty database made for this test. Connecting to it runs the data module's upgrade with
    // the collation just received.
    db::ConnectParams p = embeddedParams(vt.file("VANDREL.FDB"));
    BosVeritabaniOlustur(p);
    dm->Vandrel_DB.setParams(p);
    dm->Vandrel_DB.connect();
    db::Transaction tr(dm->Vandrel_DB);
    db::Statement st(dm->Vandrel_DB, &tr);
    // Looks up the collation of `AYARUCRET.TANIMI`. `COALESCE` takes the column's own collation
    // before its domain's, and `TRIM` removes the padding of the catalog's fixed-width names.
    st.execute("SELECT TRIM(C.RDB$COLLATION_NAME) FROM RDB$RELATION_FIELDS RF "
               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
               "JOIN RDB$COLLATIONS C ON C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
               "AND C.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID) "
               "WHERE RF.RDB$RELATION_NAME = 'AYARUCRET' AND RF.RDB$FIELD_NAME = 'TANIMI'");
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.value(0).toString(), "WIN1254");
    st.close();
    tr.commit();
}

} // namespace
