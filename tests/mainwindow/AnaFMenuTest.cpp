// The main window's menu commands, the tool bar made from the menu with
// its layout file, the grid menu and the print drop-down.
#include "components/ImageList.h"
#include "components/MVRXDBGrid.h"
#include "components/RxPopupMenu.h"
#include "components/SpeedBar.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "records/payment/K_OdemeU.h"
#include "platform/db/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "tests/support/Bekle.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/KayitProgrami.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// Returns the object names of the visible buttons in the order VisibleItems gives them. The tests
// compare whole lists, so both order and count matter.
QStringList gorunenButonlar(const TSpeedBar& bar) {
    QStringList l;
    for (const TSpeedItem* b : bar.VisibleItems())
        l << b->objectName();
    return l;
}

// The bar's layout as the file holds it: button -> (visible, left, top).
struct Yer {
    bool gorunur;
    int sol, ust;
    // Defaulted equality lets a whole map read from the file be compared with one taken from the
    // bar.
    bool operator==(const Yer&) const = default;
};
// Every section except SpeedBar stands for one button. Missing keys read as hidden at (-1,-1), so
// an incomplete entry never equals a real button's place.
std::map<QString, Yer> dosyadakiYerlesim(const QString& yol) {
    ini::IniFile f(yol);
    std::map<QString, Yer> m;
    for (const QString& s : f.sections())
        if (s != QLatin1String("SpeedBar"))
            m[s] = {f.readBool(s, "Visible", false), f.readInteger(s, "Left", -1), f.readInteger(s, "Top", -1)};
    return m;
}
// Builds the same map from the bar itself: a button is visible when it is not hidden, and its
// place is its position.
std::map<QString, Yer> bardakiYerlesim(const TSpeedBar& bar) {
    std::map<QString, Yer> m;
    for (const TSpeedItem* b : bar.Items())
        m[b->objectName()] = {!b->isHidden(), b->x(), b->y()};
    return m;
}

// A main window in a fresh program folder; the user is the administrator
// unless a test says otherwise.
class AnaFMenu : public ::testing::Test {
protected:
    // The globals are set before the window is built, so the menu and bar it makes see an
    // administrator logged in as SYSDBA.
    void SetUp() override {
        resetSessionGlobals();
        YetkiliGiris = true;
        KullaniciAdi = QStringLiteral("SYSDBA");
        PersonelModu = QStringLiteral("H");
        f = std::make_unique<TAnaF>();
    }
    // The window goes first. Then the globals are cleared, so the next test starts from nothing.
    void TearDown() override {
        f.reset();
        resetSessionGlobals();
        KullaniciAdi.clear();
        PersonelModu.clear();
    }
    // Path of the tool bar's layout file inside the temporary program folder.
    QString speedBarIni() const { return home.file(QStringLiteral("Data/Ini/Speedbar.ini")); }

    TempProgramFolder home;
    ui::ScriptedResponder kutular;
    std::unique_ptr<TAnaF> f;
};

// ---------------------------------------------------------------- menu tree

TEST_F(AnaFMenu, SubmenuItemsAreFoundByNameAndCarryTagsAndHints) {
    struct Durum {
        const char* ad;
        const char* ust;   // the menu that holds it
        int tag;
    } const durumlar[] = {
        {"Tmkursiyerler3", "HaslatRaporlar1", 0}, {"Yedekleme1", "Yedek2", 0},    {"GeriYukle", "Yedek2", 0},
        {"elefonDefteri2", "elefonDefteri1", 0},  {"elefonKaytArama1", "elefonDefteri1", 0},
        {"HaslatRaporlar1", "Kasa1", 0},          {"OturumuKapat", "Kullanc1", -1},
        {"AraubuunuDzenle1", "Kullanc1", -1},     {"AraubuunuOrjinalHalineGetir1", "Kullanc1", -1},
        {"LYTLevrimi1", "ifreAyarlar1", -1},      {"VeritabanTemizlii1", "ifreAyarlar1", -1},
        {"Yedek2", "ifreAyarlar1", 0},            {"Kapat1", "Yardm1", 0},
    };
    // The items with tag -1 here are the ones the tag test below expects to get no button. Yedek2
    // has tag 0 but holds a submenu, so it also gets no button of its own.
    for (const Durum& d : durumlar) {
        QAction* a = f->MenuOgesi(d.ad);
        ASSERT_NE(a, nullptr) << d.ad;
        EXPECT_EQ(TAnaF::MenuTag(a), d.tag) << d.ad;
        EXPECT_FALSE(TAnaF::MenuIpucu(a).isEmpty()) << d.ad;
        QMenu* ust = f->AnaMenu(d.ust);
        ASSERT_NE(ust, nullptr) << d.ust;
        EXPECT_TRUE(ust->actions().contains(a)) << d.ad << " not in " << d.ust;
    }
    EXPECT_EQ(f->AnaMenu("Yedek2")->title(), QString::fromUtf8("Yedekleme"));
    EXPECT_EQ(f->MenuOgesi("Tmkursiyerler3")->text(), QString::fromUtf8("Günlük Giriş Çıkış Raporu"));
}

TEST_F(AnaFMenu, WashAndReportItemsHandTheirModeToTheWindowOnlyWhileItIsOpen) {
    QString gorulen;
    // Each opener is replaced by a lambda that reads the mode global at the moment the window
    // opens.
    f->Formlar.Acicilar["TK_YikamaF"] = [&] { gorulen = YikamaTuruMetni; };
    f->Formlar.Acicilar["TF_HareketF"] = [&] { gorulen = RaporModu; };
    bool gunluk = false;
    f->Formlar.Acicilar["TF_KasaHrF"] = [&] { gunluk = GunlukKasaRaporu; };
    struct Durum {
        const char* oge;
        const char* mod;
    } const durumlar[] = {{"Ykama1", "İç Temizlik"}, {"DYkama1", "Dış Yıkama"}, {"Herkisi1", "Her İkisi"},
                          {"Tmkursiyerler3", "GUNLUK"}, {"AraKayd1", ""}};
    for (const Durum& d : durumlar) {
        // Setting "?" beforehand shows that the opener really ran. AraKayd1 leaves the value empty
        // because it passes no mode.
        gorulen = QStringLiteral("?");
        f->MenuOgesi(d.oge)->trigger();
        EXPECT_EQ(gorulen, QString::fromUtf8(d.mod)) << d.oge;
        // Both globals must be empty again after trigger returns, so an item sets its mode only
        // while its window opens.
        EXPECT_TRUE(YikamaTuruMetni.isEmpty()) << d.oge;
        EXPECT_TRUE(RaporModu.isEmpty()) << d.oge;
    }
    f->MenuOgesi("GnlkKasaRaporu1")->trigger();
    EXPECT_TRUE(gunluk);
    f->MenuOgesi("GenelKasaRaporu1")->trigger();
    // The general report opens with the flag clear, and the daily report does not leave it set.
    EXPECT_FALSE(gunluk);
    EXPECT_FALSE(GunlukKasaRaporu);
}

// ---------------------------------------------------------------- tool bar

TEST_F(AnaFMenu, WithoutALayoutFileTheBarStandsRightWithTheNineButtonsAndIsSaved) {
    ASSERT_FALSE(QFile::exists(speedBarIni()));
    // No layout file exists yet, so the build uses the default layout and then writes it to the
    // file.
    f->MenuDurumAyarla();
    TSpeedBar& bar = *f->SpeedBar1;
    EXPECT_EQ(bar.Align(), TSpeedBar::Hizalama::Right);
    EXPECT_EQ(f->toolBarArea(f->SpeedBar1Alani), Qt::RightToolBarArea);
    const QStringList dokuz = {"Ykama1_SP",  "DYkama1_SP",   "Herkisi1_SP",   "GiriBariyeriniA1_SP", "kBariyeriniA1_SP",
                               "Yardim1_SP", "Hakkinda1_SP", "WebSitesi1_SP", "Kapat1_SP"};
    // The nine buttons are all at x 2 and at the listed tops, in this order.
    EXPECT_EQ(gorunenButonlar(bar), dokuz);
    const int ustler[] = {4, 69, 134, 215, 280, 350, 415, 480, 545};
    for (int i = 0; i < dokuz.size(); ++i) {
        const TSpeedItem* b = bar.FindItem(dokuz[i]);
        EXPECT_EQ(b->pos(), QPoint(2, ustler[i])) << dokuz[i].toStdString();
    }
    // Every other button exists but is off the bar.
    EXPECT_GT(bar.Items().size(), dokuz.size());
    ASSERT_TRUE(QFile::exists(speedBarIni()));
    EXPECT_EQ(ini::IniFile(speedBarIni()).readString("SpeedBar", "Align"), "Right");
    // The written file must match the bar for every button, hidden ones included, and must hold
    // the Right alignment.
    EXPECT_EQ(dosyadakiYerlesim(speedBarIni()), bardakiYerlesim(bar));
    // The button shows the item's hint and says its caption.
    const TSpeedItem* p = bar.FindItem("PersonelKayt1_SP");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Caption, QString::fromUtf8("Personel Kayıt"));
    EXPECT_EQ(p->BtnCaption, TAnaF::MenuIpucu(f->MenuOgesi("PersonelKayt1")));
    // The tool tip is the caption, while BtnCaption holds the menu item's hint.
    EXPECT_EQ(p->toolTip(), p->Caption);
}

TEST_F(AnaFMenu, TagMinusOneAndReportMenusGetNoButtonAndSubmenusAreFlattened) {
    // A top-level menu whose caption holds "Raporlar" makes no section.
    QMenu* raporlar = f->menuBar()->addMenu(QStringLiteral("Özel Raporlar"));
    // Buttons take their item's object name plus _SP, so BirRapor1 would become BirRapor1_SP.
    raporlar->menuAction()->setObjectName("OzelRaporlar1");
    raporlar->addAction(QStringLiteral("Bir Rapor"))->setObjectName("BirRapor1");
    // The bar is built after the extra menu is added, so that menu is among those it reads.
    f->MenuDurumAyarla();
    TSpeedBar& bar = *f->SpeedBar1;
    for (const char* ad : {"OturumuKapat_SP", "AraubuunuDzenle1_SP", "AraubuunuOrjinalHalineGetir1_SP",
                           "LYTLevrimi1_SP", "VeritabanTemizlii1_SP", "BirRapor1_SP", "HaslatRaporlar1_SP",
                           "Yedek2_SP", "elefonDefteri1_SP"})
        EXPECT_EQ(bar.FindItem(ad), nullptr) << ad;
    QStringList bolumler;
    for (int i = 0; i < bar.SectionCount(); ++i)
        bolumler << bar.SectionCaption(i);
    // Ten sections are read in index order. Neither the report menus nor the one added above
    // appear among them.
    EXPECT_EQ(bolumler, (QStringList{"Genel", "Yıkama Ücreti", "Kasa", "Yedi Emin", "Kullanıcı", "Yetkili Kişi", "SMS",
                                     "Araçlar", "Notlar", "Yardım"}));
    // The items of a submenu become buttons of the menu's section.
    struct Durum {
        const char* ad;
        const char* bolum;
    } const durumlar[] = {{"Tmkursiyerler3_SP", "Kasa"},
                          {"Yedekleme1_SP", "Yetkili Kişi"},
                          {"GeriYukle_SP", "Yetkili Kişi"},
                          {"elefonDefteri2_SP", "Araçlar"},
                          {"ifreAyarlar2_SP", "Kullanıcı"}};
    // Tmkursiyerler3 sits in HaslatRaporlar1, which sits in Kasa1, and its button lands in the
    // Kasa section. Items two levels down therefore join the top menu's section.
    for (const Durum& d : durumlar) {
        const TSpeedItem* b = bar.FindItem(d.ad);
        ASSERT_NE(b, nullptr) << d.ad;
        EXPECT_EQ(bar.SectionCaption(b->Section), QString::fromUtf8(d.bolum)) << d.ad;
    }
}

TEST_F(AnaFMenu, AButtonRunsItsMenuItem) {
    f->MenuDurumAyarla();
    // No SMS sender in the program folder: the item's message.
    f->SpeedBar1->FindItem("ekSMSGnder1_SP")->click();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_TRUE(kutular.last().text.startsWith(QString::fromUtf8("Sendaro.exe programı bulunamadı.")));
}

TEST_F(AnaFMenu, ACustomisedLayoutIsSavedWhenTheDialogClosesAndRestoredAtTheNextBuild) {
    f->MenuDurumAyarla();
    TSpeedBar& bar = *f->SpeedBar1;
    bool dialogGoruldu = false;
    // The customise dialog is modal, so the edits are queued on the event loop before the item
    // that opens it is triggered. They run once the dialog's own loop is spinning.
    QTimer::singleShot(0, f.get(), [&] {
        auto* d = qobject_cast<TSpeedBarOzellestirF*>(QApplication::activeModalWidget());
        // If the active modal widget is not the customise dialog, nothing is done, and the flag
        // stays false so the assertion below fails.
        if (!d)
            return;
        dialogGoruldu = true;
        d->Oge("Ykama1_SP")->setCheckState(0, Qt::Unchecked);       // off the bar
        d->Oge("ekSMSGnder1_SP")->setCheckState(0, Qt::Checked);    // on it, after Kapat1_SP
        d->AgacButonlar->setCurrentItem(d->Oge("ekSMSGnder1_SP"));
        d->BtnYukari->click();                                      // swaps with Kapat1_SP
        d->AgacButonlar->setCurrentItem(d->Oge("Yardim1_SP"));
        d->BtnYukari->click();                                      // swaps with kBariyeriniA1_SP
        d->BtnKapat->click();
    });
    f->MenuOgesi("AraubuunuDzenle1")->trigger();
    ASSERT_TRUE(dialogGoruldu);
    // The result: Ykama1 is gone, Yardim1 comes before kBariyeriniA1, and ekSMSGnder1 comes before
    // Kapat1.
    const QStringList beklenen = {"DYkama1_SP",       "Herkisi1_SP",   "GiriBariyeriniA1_SP",
                                  "Yardim1_SP",       "kBariyeriniA1_SP", "Hakkinda1_SP",
                                  "WebSitesi1_SP",    "ekSMSGnder1_SP", "Kapat1_SP"};
    EXPECT_EQ(gorunenButonlar(bar), beklenen);
    const auto duzenlenen = bardakiYerlesim(bar);
    // Closing the dialog has written the file, which must match the edited bar.
    EXPECT_EQ(dosyadakiYerlesim(speedBarIni()), duzenlenen);

    // The alignment is kept too.
    bar.SetAlign(TSpeedBar::Hizalama::Left);
    f->SpeedBar1Customize();

    // Built again (next login): the file's layout, not the default.
    f->MenuDurumAyarla();
    EXPECT_EQ(gorunenButonlar(*f->SpeedBar1), beklenen);
    EXPECT_EQ(bardakiYerlesim(*f->SpeedBar1), duzenlenen);
    EXPECT_EQ(f->SpeedBar1->Align(), TSpeedBar::Hizalama::Left);
    // Left alignment also moves the bar's dock area to the left side.
    EXPECT_EQ(f->toolBarArea(f->SpeedBar1Alani), Qt::LeftToolBarArea);

    // And in a new main window.
    f.reset();
    f = std::make_unique<TAnaF>();
    f->MenuDurumAyarla();
    // A new window reads the same file, so the layout outlives the window that made it.
    EXPECT_EQ(bardakiYerlesim(*f->SpeedBar1), duzenlenen);
}

TEST_F(AnaFMenu, ResetAsksThenHidesEveryButtonAndDeletesTheFile) {
    f->MenuDurumAyarla();
    ASSERT_TRUE(QFile::exists(speedBarIni()));
    const auto once = bardakiYerlesim(*f->SpeedBar1);

    // The first answer is No: the question is asked, and both the file and the bar stay as they
    // were.
    kutular.enqueue(ui::Messages::Answer::No);
    f->MenuOgesi("AraubuunuOrjinalHalineGetir1")->trigger();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Araç çubuğu sıfırlanacak. Devam etmek istiyor musunuz"));
    EXPECT_EQ(kutular.last().buttons, ui::Messages::Buttons::YesNo);
    EXPECT_TRUE(QFile::exists(speedBarIni()));
    EXPECT_EQ(bardakiYerlesim(*f->SpeedBar1), once);

    kutular.enqueue(ui::Messages::Answer::Yes);
    f->MenuOgesi("AraubuunuOrjinalHalineGetir1")->trigger();
    // With Yes the file is deleted, and every button is hidden and put at (0,0).
    EXPECT_FALSE(QFile::exists(speedBarIni()));
    for (const TSpeedItem* b : f->SpeedBar1->Items()) {
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
        EXPECT_EQ(b->pos(), QPoint(0, 0)) << b->objectName().toStdString();
    }
    // The default layout returns at the next build.
    f->MenuDurumAyarla();
    // With the file gone, the next build falls back to the nine-button default and writes the file
    // again.
    EXPECT_EQ(gorunenButonlar(*f->SpeedBar1).size(), 9);
    EXPECT_TRUE(QFile::exists(speedBarIni()));
}

TEST_F(AnaFMenu, StaffSeeNeitherTheItemsNorTheButtonsTheirRightsHide) {
    YetkiliGiris = false;
    KullaniciAdi = QStringLiteral("AHMET");
    PersonelModu = QStringLiteral("H");
    // This user is not the administrator and holds only these three rights. Among the items
    // checked, only DYkama1 and YeniKasaHareketi1 stay visible.
    YetkiListesi = QStringList{"VANDREL", "DISYIKAMA", "KASAGORME"};
    f->MenuDurumAyarla();
    TSpeedBar& bar = *f->SpeedBar1;
    struct Durum {
        const char* oge;
        bool gorunur;
    } const durumlar[] = {{"Ykama1", false}, {"Herkisi1", false}, {"DYkama1", true},  {"GiriBariyeriniA1", false},
                          {"YeniKasaHareketi1", true}, {"SMS1", false}, {"GenelAyarlar1", false},
                          {"HaslatRaporlar1", false}};
    for (const Durum& d : durumlar)
        EXPECT_EQ(f->MenuOgesi(d.oge)->isVisible(), d.gorunur) << d.oge;
    EXPECT_EQ(bar.FindItem("Ykama1_SP"), nullptr);
    EXPECT_EQ(bar.FindItem("Herkisi1_SP"), nullptr);
    EXPECT_EQ(bar.FindItem("GiriBariyeriniA1_SP"), nullptr);
    EXPECT_EQ(bar.FindItem("ekSMSGnder1_SP"), nullptr);        // the SMS menu is hidden
    EXPECT_EQ(bar.FindItem("GenelAyarlar1_SP"), nullptr);
    EXPECT_EQ(bar.FindItem("Tmkursiyerler3_SP"), nullptr);     // no HASILAT_RAPORLARI_GORME
    EXPECT_EQ(bar.FindItem("Yedekleme1_SP"), nullptr);         // not SYSDBA
    ASSERT_NE(bar.FindItem("DYkama1_SP"), nullptr);
    ASSERT_NE(bar.FindItem("YeniKasaHareketi1_SP"), nullptr);
    // Of the default nine, only the permitted wash button and the last four remain.
    EXPECT_EQ(gorunenButonlar(bar), (QStringList{"DYkama1_SP", "Yardim1_SP", "Hakkinda1_SP", "WebSitesi1_SP", "Kapat1_SP"}));
}

// ---------------------------------------------------------------- outside programs

class AnaFDisProgram : public AnaFMenu {
protected:
    // A program in the program folder that writes its arguments to a file.
    QString program(const QString& ad) {
        // Writes a shell script under the given name. The script prints each argument on its own
        // line to a temporary file and then renames it, so the waiting test never reads a
        // half-written file.
        const QString yol = home.file(ad);
        QFile f(yol);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + argumanDosyasi().toUtf8() +
                ".tmp'\nmv '" + argumanDosyasi().toUtf8() + ".tmp' '" + argumanDosyasi().toUtf8() + "'\n");
        f.close();
        // Owner read, write and execute are enough for the test process to start the script.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return yol;
    }
    QString argumanDosyasi() const { return home.file("argumanlar.txt"); }
    std::optional<QStringList> argumanlar() {
        // Waits up to 20000 ms for the file and returns nullopt if it never appears or cannot be
        // opened.
        if (!bekle([this] { return QFile::exists(argumanDosyasi()); }, 20000))
            return std::nullopt;
        QFile f(argumanDosyasi());
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList l = QString::fromUtf8(f.readAll()).split('\n');
        // The text ends with a newline, so the split leaves an empty last piece: "TEKSMS" plus a
        // newline gives TEKSMS and an empty string.
        l.removeLast();
        // Deleting the file makes the next trigger wait for a fresh one.
        QFile::remove(argumanDosyasi());
        return l;
    }
};

struct SmsDurumu {
    const char* oge;
    const char* arguman;
};
// Each SMS item is paired with the single argument its program should receive.
const SmsDurumu kSmsOgeleri[] = {{"ekSMSGnder1", "TEKSMS"},
                                 {"opluSMSletimRaporu1", "RAPOR"},
                                 {"KalanKontrBilgisiniAl1", "KONTOR"},
                                 {"SMSHesab1", "AYAR"}};

TEST_F(AnaFDisProgram, SmsItemsWithoutTheSenderShowItsMessage) {
    for (const SmsDurumu& d : kSmsOgeleri) {
        // The recorder is cleared for each item, so every trigger's box is counted on its own.
        kutular.clear();
        f->MenuOgesi(d.oge)->trigger();
        ASSERT_EQ(kutular.count(), 1) << d.oge;
        EXPECT_EQ(kutular.last().caption, "Bilgi");
        EXPECT_EQ(kutular.last().text,
                  QString::fromUtf8("Sendaro.exe programı bulunamadı.\r\nBu programi Cd nizdeki MV_ARAC klasoründen "
                                    "veya internet sitemizden edinebilirsiniz."))
            << d.oge;
    }
}

TEST_F(AnaFDisProgram, SmsItemsStartTheSenderWithTheirOneArgument) {
    // Puts the fake sender into the program folder under the name the items look for.
    program(QStringLiteral("Sendaro.exe"));
    for (const SmsDurumu& d : kSmsOgeleri) {
        f->MenuOgesi(d.oge)->trigger();
        const auto a = argumanlar();
        ASSERT_TRUE(a.has_value()) << d.oge;
        EXPECT_EQ(*a, QStringList{QString::fromLatin1(d.arguman)}) << d.oge;
    }
    // The message is built only when the check fails, so last() is never read from an empty
    // recorder.
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
    // The bulk sender is a window of its own, not the program.
    bool pencere = false;
    // The bulk item's opener is replaced, which shows that it opens a window instead of starting
    // the program.
    f->Formlar.Acicilar["TK_TopluSMSF"] = [&] { pencere = true; };
    f->MenuOgesi("opluSMSGnder1")->trigger();
    EXPECT_TRUE(pencere);
}

TEST_F(AnaFDisProgram, ContactHelpMissingSaysWhereItWasLookedFor) {
    f->MenuOgesi("rtibat1")->trigger();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, "Bilgi");
    EXPECT_EQ(kutular.last().icon, ui::Messages::Icon::Information);
    // The box names the full path where the file was looked for: the program folder followed by
    // the file name.
    EXPECT_EQ(kutular.last().text, ProgramKlasoru() + QString::fromUtf8("yardim_irtibat.chm dosyası bulunamadı"));
}

TEST_F(AnaFDisProgram, ContactHelpAndTheWebSiteGoToTheDesktopsOpener) {
    KayitProgramlari acici;
    acici.ekle(QStringLiteral("xdg-open"));
    // A recording xdg-open stands in for the desktop's opener. acici.argumanlar reads the
    // arguments each call received.
    acici.pathBasinaKoy();
    // The help file is found whatever the case of its name.
    QFile yardim(home.file("Yardim_Irtibat.CHM"));
    ASSERT_TRUE(yardim.open(QIODevice::WriteOnly));
    yardim.close();
    f->MenuOgesi("rtibat1")->trigger();
    auto a = acici.argumanlar(QStringLiteral("xdg-open"));
    ASSERT_TRUE(a.has_value());
    // The opener receives the absolute path of the file as it is on disk, in its own letter case.
    EXPECT_EQ(*a, QStringList{QFileInfo(yardim).absoluteFilePath()});
    EXPECT_EQ(kutular.count(), 0);

    // The site variable is saved here and restored after the loop.
    const QByteArray eski = qgetenv("VANDREL_WEB_SITESI");
    for (const char* adres : {"https://ornek.example/vandrel", ""}) {
        acici.sifirla(QStringLiteral("xdg-open"));
        qputenv("VANDREL_WEB_SITESI", adres);
        f->MenuOgesi("WebSitesi1")->trigger();
        a = acici.argumanlar(QStringLiteral("xdg-open"));
        ASSERT_TRUE(a.has_value()) << adres;
        // A non-empty variable is passed through unchanged, and an empty one falls back to
        // TAnaF::WebSitesiAdresi.
        EXPECT_EQ(*a, QStringList{*adres ? QString::fromLatin1(adres) : TAnaF::WebSitesiAdresi()});
    }
    EXPECT_TRUE(TAnaF::WebSitesiAdresi().startsWith("https://"));
    qputenv("VANDREL_WEB_SITESI", eski);
}

// ---------------------------------------------------------------- clean-up of exited movements

TEST(AnaFCikanlariSil, OnlyMovementsInStateOAreDeletedWhateverTheirDate) {
    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
    TAnaF f;
    struct Satir {
        int kod;
        const char* durum;
        const char* tarih;
    } const satirlar[] = {{1, "O", "2001-02-03"}, {2, "I", "2024-05-17"}, {3, "O", "2024-05-17"},
                          {4, "i", "2024-05-17"}, {5, "o", "2024-05-17"}, {6, "X", "2024-05-17"}};
    // Only rows 1 and 3 hold the exact upper-case state 'O'. Lower case and other letters stay,
    // and row 1's old date makes no difference.
    for (const Satir& s : satirlar)
        dm.exec(QStringLiteral("INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, ARACDURUM) VALUES (%1, '34 A %1', "
                               "'%2', '%3')")
                    .arg(s.kod)
                    .arg(QLatin1String(s.tarih), QLatin1String(s.durum)));
    // Lists the codes still present, counting each one with its own query.
    auto kalanlar = [&] {
        QStringList l;
        for (const Satir& s : satirlar)
            if (dm.scalar(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE BLHRKKODU=%1").arg(s.kod)).toInt())
                l << QString::number(s.kod);
        return l;
    };

    // With the first answer No, the question is asked and every row stays.
    kutular.enqueue(ui::Messages::Answer::No);
    f.MenuOgesi("kYapanTmAraKaytlarnSil1")->trigger();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, "Soru");
    EXPECT_EQ(kutular.last().text,
              QString::fromUtf8("Çıkışı yapılan tüm hareketler silinecek. Devam etmek istiyor musunuz ?"));
    EXPECT_EQ(kutular.last().buttons, ui::Messages::Buttons::YesNo);
    EXPECT_EQ(kutular.last().icon, ui::Messages::Icon::Question);
    // A question that deletes defaults to No.
    EXPECT_EQ(kutular.last().defaultAnswer, ui::Messages::Answer::No);
    EXPECT_EQ(kalanlar(), (QStringList{"1", "2", "3", "4", "5", "6"}));

    kutular.enqueue(ui::Messages::Answer::Yes);
    f.MenuOgesi("kYapanTmAraKaytlarnSil1")->trigger();
    // Three boxes in all: the earlier question, this question and the completion notice.
    ASSERT_EQ(kutular.count(), 3);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("İşlem tamamlandı."));
    // Read through another transaction: the deletion is committed.
    EXPECT_EQ(kalanlar(), (QStringList{"2", "4", "5", "6"}));
}

// ---------------------------------------------------------------- grid menu

class AnaFGridMenu : public AnaFMenu {
protected:
    // An in-memory table with two fields is shown in a grid on a form named F_DenemeF, and the
    // grid menu is attached to it.
    void SetUp() override {
        AnaFMenu::SetUp();
        tablo.addField("PLAKA", db::FieldType::String, 12);
        tablo.addField("TUTAR", db::FieldType::Float);
        tablo.open();
        // The form's name gives the layout files their names, F_DenemeF.agr and F_DenemeF_o.agr.
        form.setObjectName("F_DenemeF");
        grid = new TMVRXDBGrid(&form);
        grid->setObjectName("MVRXDBGrid1");
        grid->setDataSet(&tablo);
        grid->setColumns({kolon("PLAKA", "Plaka", 80), kolon("TUTAR", "Tutar", 60)});
        f->GridMenusuBagla(grid);
    }
    static TColumn kolon(const char* alan, const char* baslik, int genislik) {
        TColumn c;
        c.FieldName = alan;
        c.Title.Caption = baslik;
        c.Width = genislik;
        return c;
    }
    void menudenSec(QWidget* kontrol, const char* oge) {
        // The menu is opened for the control first, which tells the window which control its items
        // act on. It is then hidden at once so no popup stays up, and the item is triggered by its
        // object name.
        f->GridMenusuAc(kontrol, QPoint(10, 10));
        f->PopupMenu1->hide();
        f->PopupMenu1->findChild<QAction*>(oge)->trigger();
    }

    db::MemTable tablo{"Tablo"};
    QWidget form;
    TMVRXDBGrid* grid = nullptr;
};

TEST_F(AnaFGridMenu, ItemsAreThoseOfTheGridMenuWithTheFieldCatalogueHidden) {
    QStringList basliklar;
    for (QAction* a : f->PopupMenu1->actions())
        basliklar << (a->isSeparator() ? QStringLiteral("-") : a->text()) + (a->isVisible() ? "" : " (gizli)");
    EXPECT_EQ(basliklar,
              (QStringList{"Tablo Yerleşimini Kaydet", "Kayıtlı Tablo Yerleşimini Yükle", "-",
                           "Orjinal Tablo Yerleşimini Yükle", "-", "Excel' e Aktar", "HTML' ye Aktar", "-",
                           "Özelleştir", "Tam Ekran", "-", "*** Alan Aktar *** (gizli)"}));
    // A positive left margin means the painted strip checked in the next test exists.
    EXPECT_GT(f->PopupMenu1->LeftMargin(), 0);
}

TEST_F(AnaFGridMenu, TheMarginRunsFromBlueAtTheTopToGreenAtTheBottomUnderWhiteText) {
    TRxPopupMenu& m = *f->PopupMenu1;
    m.adjustSize();
    QImage resim(m.size(), QImage::Format_ARGB32);
    // The image is filled with black first, so pixels the menu leaves unpainted cannot pass as
    // white or coloured.
    resim.fill(Qt::black);
    m.render(&resim);
    const QRect kenar = m.MarginRect();
    // The margin must be tall enough for the 20-pixel bottom band, with rows left above it.
    ASSERT_GT(kenar.height(), 60);
    // Beside the text (its letters start at the left edge and run upwards
    // from 20 pixels above the bottom): the gradient's own colours.
    const QColor ust = resim.pixelColor(kenar.right() - 1, kenar.top() + 1);
    const QColor alt = resim.pixelColor(kenar.right() - 1, kenar.bottom() - 1);
    EXPECT_GT(ust.blue(), 200) << ust.name().toStdString();
    EXPECT_LT(ust.green(), 60) << ust.name().toStdString();
    EXPECT_EQ(ust.red(), 0) << ust.name().toStdString();
    EXPECT_GT(alt.green(), 150) << alt.name().toStdString();
    EXPECT_LT(alt.blue(), 100) << alt.name().toStdString();
    EXPECT_EQ(alt.red(), 0) << alt.name().toStdString();
    // White letters within the margin, none in its bottom 20 pixels.
    int beyazUstte = 0, beyazAltta = 0;
    for (int y = kenar.top(); y <= kenar.bottom(); ++y)
        for (int x = kenar.left(); x <= kenar.right(); ++x)
            if (resim.pixelColor(x, y) == QColor(Qt::white))
                ++(y > kenar.bottom() - 20 ? beyazAltta : beyazUstte);
    EXPECT_GT(beyazUstte, 20);
    EXPECT_EQ(beyazAltta, 0);
}

TEST_F(AnaFGridMenu, LayoutsGoToTheFilesOfTheGridsFormAndComeBack) {
    const QString kullanici = home.file("Data/Ini/F_DenemeF.agr");
    const QString orjinal = home.file("Data/Ini/F_DenemeF_o.agr");
    // The list window shows: the designed layout is kept, the user's
    // (none yet) loaded.
    f->RaporGridSakla(grid);
    // RaporGridSakla writes the designed layout to the _o file, which is how width 80 comes back
    // later.
    EXPECT_TRUE(QFile::exists(orjinal));
    EXPECT_FALSE(QFile::exists(kullanici));

    TColumn c = grid->column(0);
    c.Width = 150;
    grid->setColumn(0, c);
    // Saving stores width 150 in the user's file, and loading it later replaces 33.
    menudenSec(grid, "abloyerleiminikaydet1");
    ASSERT_TRUE(QFile::exists(kullanici));

    c.Width = 33;
    grid->setColumn(0, c);
    menudenSec(grid, "Kaytltabloyerleiminiykle1");
    EXPECT_EQ(grid->column(0).Width, 150);
    menudenSec(grid, "Orjinaltabloyerleiniykle1");
    EXPECT_EQ(grid->column(0).Width, 80);

    // After the grid's own customise dialog the user's layout is kept.
    c.Width = 99;
    grid->setColumn(0, c);
    // RaporGridKaydet writes the user's file directly, so width 99 replaces 150 there.
    f->RaporGridKaydet(grid);
    c.Width = 10;
    grid->setColumn(0, c);
    f->RaporGridSakla(grid);   // shown again: the user's layout comes back
    EXPECT_EQ(grid->column(0).Width, 99);
}

TEST_F(AnaFGridMenu, OnAControlThatIsNotADataGridTheMenuDoesNothing) {
    QWidget baska(&form);
    baska.setObjectName("Baska");
    for (const char* oge : {"abloyerleiminikaydet1", "Kaytltabloyerleiminiykle1", "Orjinaltabloyerleiniykle1",
                            "ExceleAktar2", "HTMLyeAktar2"})
        menudenSec(&baska, oge);
    // Nothing is written to the Ini or TEMP folders and no box appears, so every item left the
    // plain widget alone.
    EXPECT_TRUE(QDir(home.file("Data/Ini")).entryList({"*.agr"}).isEmpty());
    EXPECT_TRUE(QDir(home.file("TEMP")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(kutular.count(), 0);
}

TEST_F(AnaFGridMenu, TheFieldCatalogueListsEveryFieldWithItsColumnTitle) {
    QStringList cevaplar = {"Grup", "Grup G", "DS", "Hareketler"};
    QStringList sorular;
    // The four questions are answered in order from cevaplar, and each is asked under the window's
    // title.
    f->Formlar.GirdiAl = [&](const QString& baslik, const QString& soru) {
        EXPECT_EQ(baslik, f->windowTitle());
        sorular << soru;
        return cevaplar.takeFirst();
    };
    TColumn gizli = grid->column(1);
    // Only PLAKA keeps a column, yet TUTAR still appears in the file, with an empty title.
    grid->setColumns({grid->column(0)});   // TUTAR has no column
    menudenSec(grid, "AlanAktar1");
    EXPECT_EQ(sorular, (QStringList{"Grup Adı", "Grup Adı Display", "DataSet Adı", "DataSet Adı Display"}));
    QFile d(home.file("TEMP/Hareketler.txt"));
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    // There is one line per dataset field: group, group display, dataset, dataset display, field
    // and column title, each followed by '|', with the line ending in CR LF. The file takes its
    // name from the fourth answer.
    EXPECT_EQ(d.readAll(), QByteArray("Grup|Grup G|DS|Hareketler|PLAKA|Plaka|\r\nGrup|Grup G|DS|Hareketler|TUTAR||\r\n"));
}

// ---------------------------------------------------------------- print drop-down

TEST(AnaFRaporAyarlari, KeysAreMatchedWithoutRegardToCaseAndUnknownKeysHaveNoLayout) {
    struct Durum {
        const char* anahtar;
        const char* dizayn;
    } const durumlar[] = {
        {"F_HareketF_ToolButtonYazdir", "Hareket.mlf"},
        {"f_hareketf_toolbuttonyazdir", "Hareket.mlf"},
        {"F_HAREKETF_TOOLBUTTONALT", "AltToplam.mlf"},
        {"AnaF_ToolFIS", "Fis.mlf"},
        {"K_KasaHrF_ToolButton1", "kasaMakbuz.rap"},
        {"F_HareketF_ToolButtonMakbuzYazdir", "abonemakbuz.mlf"},
        {"K_AboneUzatF_ToolButtonYazdir", "abonemakbuz.mlf"},
        {"K_HesapUF_ToolButton2", "Makbuz_1.mlf"},
        {"F_HareketF_ToolButtonYok", ""},
        {"", ""},
    };
    // The lookup ignores case, so the lower-case key still finds Hareket.mlf. An unknown or empty
    // key gives an empty name.
    for (const Durum& d : durumlar)
        EXPECT_EQ(TAnaF::RaporAyari(QString::fromLatin1(d.anahtar)), QString::fromLatin1(d.dizayn)) << d.anahtar;
}

class AnaFOzelRapor : public AnaFMenu {
protected:
    void SetUp() override {
        // The form named F_HareketF holds a tool bar with three buttons, and every report hook is
        // replaced by one that logs its call in cagrilar.
        AnaFMenu::SetUp();
        form.setObjectName("F_HareketF");
        cubuk = new QToolBar(&form);
        for (const char* ad : {"ToolButtonALT", "ToolButtonYazdir", "ToolButtonMakbuzYazdir"}) {
            auto* b = new QToolButton(cubuk);
            b->setObjectName(ad);
            b->setText(ad);
            cubuk->addWidget(b);
        }
        form.resize(600, 100);
        form.show();
        // Both layout requests log their settings file and default layout, then return dizayn.
        f->Raporlar.DosyasiAl = [this](const QString& s, const QString& l) {
            cagrilar << "al " + s + " " + l;
            return dizayn;
        };
        f->Raporlar.DosyasiSormadanAl = [this](const QString& s, const QString& l) {
            cagrilar << "sormadan " + s + " " + l;
            return dizayn;
        };
        // kaydet builds a hook that logs its own name, the layout and the RaporAyarDosyasi value
        // it sees when called.
        auto kaydet = [this](const char* ne) {
            return [this, ne](const QString& d) { cagrilar << QString::fromLatin1(ne) + ' ' + d + ' ' + RaporAyarDosyasi; };
        };
        f->Raporlar.Yazdir = kaydet("yazdir");
        f->Raporlar.OnIzle = kaydet("onizle");
        f->Raporlar.EpostaGonder = kaydet("eposta");
        f->Raporlar.PdfKaydet = kaydet("pdf");
        f->Raporlar.Tasarla = kaydet("tasarla");
        f->Raporlar.AyarlariniGoster = [this](const QString& s, const QString& l) {
            cagrilar << "ayarlar " + s + " " + l + " " + RaporAyarDosyasi;
        };
    }
    void TearDown() override {
        // The settings file name is cleared so the next test starts without one.
        RaporAyarDosyasi.clear();
        AnaFMenu::TearDown();
    }
    QToolButton* buton(const char* ad) { return cubuk->findChild<QToolButton*>(ad); }
    // The drop-down opened under a button, then an item chosen.
    void sec(const char* butonAdi, const char* oge) {
        QToolButton* b = buton(butonAdi);
        // The drop-down opens at the bottom-left corner of the button, and the window takes the
        // button at that point as the document. The menu is then hidden and the item triggered.
        f->OzelRaporAc(cubuk, b->mapToGlobal(QPoint(0, b->height())));
        f->PopupOzelRapor->hide();
        f->PopupOzelRapor->findChild<QAction*>(oge)->trigger();
    }

    QWidget form;
    QToolBar* cubuk = nullptr;
    QString dizayn = QStringLiteral("/x/Secilen.mlf");
    QStringList cagrilar;
};

TEST_F(AnaFOzelRapor, TheDocumentIsTheButtonUnderTheDropDown) {
    // The settings file is the Ini folder plus the form name and button name. The default layout
    // comes from RaporAyari, so ToolButtonYazdir gives Hareket.mlf.
    const QString s = IniDizini() + "F_HareketF_ToolButtonYazdir.ini";
    const QString l = DefDizaynDizini() + "Hareket.mlf";
    struct Durum {
        const char* oge;
        const char* islem;
    } const durumlar[] = {{"Yazdir1", "yazdir"}, {"nzleme1", "onizle"}, {"EmailOlarakGnder1", "eposta"},
                          {"PDFOlarakKaydet1", "pdf"}};
    for (const Durum& d : durumlar) {
        cagrilar.clear();
        sec("ToolButtonYazdir", d.oge);
        // Each print item first asks for the layout, then calls its hook with it. RaporAyarDosyasi
        // holds the settings file during that call and is empty again afterwards.
        EXPECT_EQ(cagrilar, (QStringList{"al " + s + " " + l, QString::fromLatin1(d.islem) + ' ' + dizayn + ' ' + s}))
            << d.oge;
        EXPECT_TRUE(RaporAyarDosyasi.isEmpty());
    }
    cagrilar.clear();
    sec("ToolButtonALT", "asarla1");
    const QString sAlt = IniDizini() + "F_HareketF_ToolButtonALT.ini";
    // Design asks for the layout without a question, and uses the ALT button's default
    // AltToplam.mlf.
    EXPECT_EQ(cagrilar, (QStringList{"sormadan " + sAlt + " " + DefDizaynDizini() + "AltToplam.mlf",
                                     "tasarla " + dizayn + ' ' + sAlt}));
    cagrilar.clear();
    sec("ToolButtonMakbuzYazdir", "MenuItem1");
    const QString sMakbuz = IniDizini() + "F_HareketF_ToolButtonMakbuzYazdir.ini";
    // MenuItem1 only shows the settings, and the settings file is current while it does.
    EXPECT_EQ(cagrilar,
              (QStringList{"ayarlar " + sMakbuz + " " + DefDizaynDizini() + "abonemakbuz.mlf " + sMakbuz}));
    EXPECT_TRUE(RaporAyarDosyasi.isEmpty());
}

TEST_F(AnaFOzelRapor, NoLayoutMeansNothingIsPrintedOrDesigned) {
    dizayn.clear();
    for (const char* oge : {"Yazdir1", "nzleme1", "asarla1"}) {
        cagrilar.clear();
        sec("ToolButtonYazdir", oge);
        // With an empty layout name nothing runs after the request, and no box appears.
        ASSERT_EQ(cagrilar.size(), 1) << oge;   // only the layout was asked for
        EXPECT_TRUE(cagrilar[0].startsWith("al ") || cagrilar[0].startsWith("sormadan ")) << oge;
    }
    EXPECT_EQ(kutular.count(), 0);
}

TEST_F(AnaFOzelRapor, TheMovementListsSubtotalsAreComputedBeforeEveryPrint) {
    f->Formlar.HareketAltToplamHesapla = [this] { cagrilar << "alttoplam"; };
    sec("ToolButtonYazdir", "Yazdir1");
    ASSERT_FALSE(cagrilar.isEmpty());
    // The subtotal hook runs before everything else, including the layout request.
    EXPECT_EQ(cagrilar.first(), "alttoplam");
}

TEST_F(AnaFOzelRapor, CopiesAndPrinterComeFromTheDocumentsSettingsWhileItPrints) {
    QString okunan;
    f->Raporlar.KopyaSayisiOku = [&](const QString& s) {
        okunan = s;
        return 3;
    };
    f->Raporlar.YaziciOku = [](const QString&) { return 2; };
    int kopya = 1, yazici = 0;
    f->MvRaporGetPrinterCopies(kopya);
    f->MvRaporGetPrinterIndex(yazici);
    // Outside a print the values passed in are left unchanged.
    EXPECT_EQ(kopya, 1);
    EXPECT_EQ(yazici, 0);
    f->Raporlar.Yazdir = [&](const QString&) {
        f->MvRaporGetPrinterCopies(kopya);
        f->MvRaporGetPrinterIndex(yazici);
    };
    sec("ToolButtonYazdir", "Yazdir1");
    // Inside the print hook the document's settings apply: 3 copies and printer 2, read from the
    // button's settings file.
    EXPECT_EQ(kopya, 3);
    EXPECT_EQ(yazici, 2);
    EXPECT_EQ(okunan, IniDizini() + "F_HareketF_ToolButtonYazdir.ini");
}

TEST(AnaFVeriAdlari, EachDataNameGetsTheDatasetOfTheWindowsOpenNow) {
    TempProgramFolder home;
    TD_Genel dm;
    // The global data module and ticket dataset are set before the window is built and cleared at
    // the end.
    D_Genel = &dm;
    TAnaF f;
    db::MemTable fis{"Fis"};
    FisVeriSeti = &fis;
    auto ad = [&](const char* veri) -> QString {
        db::DataSetBase* d = f.MvRaporGetDataSet(QString::fromLatin1(veri));
        // Gives the dataset's name, or "-" when the window offers none for that data name.
        return d ? d->name() : QStringLiteral("-");
    };
    struct Durum {
        const char* veri;
        const char* beklenen;
    };
    auto dene = [&](std::initializer_list<Durum> durumlar, const char* adim) {
        for (const Durum& d : durumlar)
            EXPECT_EQ(ad(d.veri), QString::fromLatin1(d.beklenen)) << adim << ": " << d.veri;
    };
    // With no form open, only FIS and OZEL resolve. Names are case-sensitive, so "ozel" finds
    // nothing.
    dene({{"FIS", "Fis"}, {"OZEL", "Ayar_Ds"}, {"HAREKET", "-"}, {"ABONE", "-"}, {"ALTTOPLAM", "-"},
          {"BILINMEYEN", "-"}, {"ozel", "-"}},
         "no window");
    {
        QWidget liste;
        // A widget named after a form changes the answers while it exists, and each block ends one
        // such state.
        liste.setObjectName("F_HareketF");
        dene({{"HAREKET", "HareketAra_Ds"}, {"ABONE", "QAbone"}, {"ALTTOPLAM", "Rx_T"}, {"FIS", "Fis"}},
             "movement list");
        {
            TK_OdemeF odeme;
            // The payment screen's movement wins over the list's.
            dene({{"HAREKET", "HareketIslemDS"}, {"FIS", "HareketIslemDS"}}, "payment screen");
            // With the ticket dataset set to the module's ComData_Hrk_DS, FIS follows it even on
            // the payment screen.
            FisVeriSeti = &dm.ComData_Hrk_DS;
            dene({{"FIS", "ComData_Hrk_DS"}}, "payment screen, barrier ticket");
            FisVeriSeti = &fis;
        }
        QWidget ozel;
        ozel.setObjectName("K_OzelAyarlarF");
        // Once the payment screen is gone, the settings form decides HAREKET and FIS, even though
        // the list is still open.
        dene({{"HAREKET", "Hareket_Ds"}, {"FIS", "Hareket_Ds"}}, "station settings");
    }
    {
        QWidget kasa;
        kasa.setObjectName("F_KasaHrF");
        dene({{"KASA", "KasaHrAra_Ds"}, {"KASAALT", "-"}}, "cash list");
        db::MemTable alt{"Alt_T"};
        // KASAALT resolves only through the Formlar.VeriSeti hook, which here knows one table of
        // the cash list.
        f.Formlar.VeriSeti = [&](const QString& form, const QString& veri) -> db::DataSetBase* {
            return form == "F_KasaHrF" && veri == "Alt_T" ? &alt : nullptr;
        };
        dene({{"KASAALT", "Alt_T"}}, "cash list with its own table");
    }
    FisVeriSeti = nullptr;
    D_Genel = nullptr;
}

// ---------------------------------------------------------------- decoration

TEST_F(AnaFMenu, FormAyarGivesTheCaptionAndTheTopPicture) {
    QWidget form;
    auto* top = new QLabel(&form);
    top->setObjectName("ImageTOP");
    QPixmap resim(16, 16);
    resim.fill(Qt::red);
    TImageList liste;
    liste.Add(QPixmap(8, 8));
    liste.Add(resim);
    // Picture 1 of the list goes to the form's ImageTOP label, and the form takes the window's
    // title.
    f->FormAyar(&form, &liste, 1);
    EXPECT_EQ(form.windowTitle(), f->windowTitle());
    EXPECT_EQ(top->pixmap().toImage(), resim.toImage());
    // Without a list: the menu's pictures.
    f->FormAyar(&form, nullptr, 0);
    EXPECT_EQ(top->pixmap().toImage(), f->ImageListMenu->Picture(0).toImage());
}

} // namespace
