// The main window's small tools: the tools menu with its fixed entries and
// the operators' programs, the desktop notes, the calculator, the about box,
// the version check and the news notice, and the menu items that open them.
#include "mainwindow/AnaFormU.h"

#include "components/ImageList.h"
#include "components/MVSurumKontrol.h"
#include "components/MvAraclar.h"
#include "components/MvCalc.h"
#include "components/MvHaber.h"
#include "components/MvNot.h"
#include "data/DisProgramlarU.h"
#include "data/Genel.h"
#include "platform/sys/ProgramFolders.h"
#include "platform/ui/SilentAbort.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>

namespace {

// The product code the maker's services know the program by.
const char kProgramKodu[] = "VANDREL";

// The support address of the about box: VANDREL_DESTEK_EPOSTA, else the
// maker's.
QString destekEposta() {
    // The value of VANDREL_DESTEK_EPOSTA is trimmed; when it is unset or only spaces, the built-in
    // address is used.
    const QString a = qEnvironmentVariable("VANDREL_DESTEK_EPOSTA").trimmed();
    return a.isEmpty() ? QStringLiteral("destek@mordaven.com.tr") : a;
}

} // namespace

void TAnaF::AraclariKur() {
    // bagla connects a menu item by object name. A name with no item is skipped without a message,
    // and each click runs guarded.
    auto bagla = [this](const char* ad, std::function<void()> islem) {
        if (QAction* a = MenuOgesi(QString::fromLatin1(ad)))
            connect(a, &QAction::triggered, this, [islem = std::move(islem)] { ui::runGuarded(islem); });
    };

    MvCalc1 = new TMvCalc(this);
    MvCalc1->CalcCaption = QStringLiteral("Mordaven");

    // The tools menu: the maker's two tool programs (in the program
    // folder's "MV_ARAC"), then the calculator, then the operators' own.
    MvAraclar1 = new TMvAraclar(this);
    // The tool programs are looked up in the MV_ARAC folder under the program folder; the path
    // ends in a slash so file names can be appended.
    const QString arac = sys::ProgramFolders::programDir() + QStringLiteral("MV_ARAC/");
    // The order of these entries matters: MvAraclar1SbtClick treats index 2 as the calculator,
    // which has no file.
    MvAraclar1->Sabitler = {
        {QStringLiteral("Uzaktan Destek"), QStringLiteral("Uzaktan Destek"), -1, QString(), arac + QStringLiteral("UzakDestek")},
        {QStringLiteral("Ekran Görüntüsü"), QStringLiteral("Ekran Görüntüsü"), -1, QString(), arac + QStringLiteral("EkranGoruntusu")},
        {QStringLiteral("Hesap Makinesi"), QStringLiteral("Hesap Makinesi"), -1, QString(), QString()},
    };
    MvAraclar1->SbtFileName = IniDizini() + QStringLiteral("AraclarSabit.Ini");
    MvAraclar1->TnmFileName = IniDizini() + QStringLiteral("AraclarTanim.Ini");
    MvAraclar1->ImageList = ImageListMenu;
    if (QAction* m = MenuOgesi(QStringLiteral("MenuAraclar")))
        MvAraclar1->MenuItem = m->menu();
    MvAraclar1->OnSbtClick = [this](TAraclarMenuItem* s) { ui::runGuarded([this, s] { MvAraclar1SbtClick(s); }); };
    MvAraclar1->OnTnmClick = [this](TAraclarMenuItem* s) { ui::runGuarded([this, s] { MvAraclar1TnmClick(s); }); };
    // A failure while loading the tools menu is handled by runGuarded and does not stop the rest
    // of the setup.
    ui::runGuarded([this] { MvAraclar1->AraclarYukle(); });
    bagla("AralarMensnDzenle1", [this] { MvAraclar1->MenuDuzenle(); });

    // Desktop notes.
    MvNot1 = new TMvNot(this);
    MvNot1->NotDizini = sys::ProgramFolders::subDir(QStringLiteral("Data/Notlar"));
    // A trailing slash is added when missing, so note file names can be appended directly.
    if (!MvNot1->NotDizini.endsWith(QLatin1Char('/')))
        MvNot1->NotDizini += QLatin1Char('/');
    MvNot1->ParentForm = this;
    // The notes treat the session as closed exactly when status panel 2 reads "Oturum Kapalı".
    MvNot1->OturumKapali = [this] { return StatusBar1Paneller[2]->text() == QLatin1String("Oturum Kapalı"); };
    MvNot1->SetActive(true);
    bagla("YeniNotEkle1", [this] { MvNot1->YeniNotEkle(); });
    bagla("NotlarGster1", [this] { MvNot1->NotlariGoster(); });
    bagla("NotlarGizle1", [this] { MvNot1->NotlariGizle(); });

    // About box, version check, news.
    MVAbout = new TMVAbout(this);
    bagla("Hakkinda1", [this] { Hakkinda1Click(); });
    bagla("ProgramSrmnKontrolEt1", [this] { ProgramSrmnKontrolEt1Click(); });
    MvHaber1 = new TMvHaber(this);
    bagla("MordaventanHaberler1", [this] { MordaventanHaberler1Click(); });
    // The news item shows only while there is news. It is refreshed when the news arrives and once
    // right after Baslat.
    auto haberOgesi = [this] {
        if (QAction* a = MenuOgesi(QStringLiteral("MordaventanHaberler1")))
            a->setVisible(MvHaber1->HaberVarMi());
    };
    MvHaber1->OnHaberHazir = haberOgesi;
    ui::runGuarded([this] {
        MvHaber1->Baslat(QString::fromLatin1(kProgramKodu), QString::fromUtf8(SurumMetni), QStringLiteral("TR"));
    });
    haberOgesi();
}

void TAnaF::MvAraclar1SbtClick(TAraclarMenuItem* Sender) {
    // A null sender or an index outside Sabitler is ignored.
    if (!Sender || Sender->ItemNo < 0 || Sender->ItemNo >= MvAraclar1->Sabitler.size())
        return;
    // Index 2 is the calculator entry of Sabitler; reordering that list must update this number.
    if (Sender->ItemNo == 2) {
        MvCalc1->Execute();
        return;
    }
    const QString dosya = MvAraclar1->Sabitler[Sender->ItemNo].FileName;
    // An empty or missing file name leads to a message naming the path, with a hint on where to
    // install the tool.
    if (!dosya.isEmpty() && QFileInfo::exists(dosya)) {
        DosyaParametreyleAc(dosya, QString());
        return;
    }
    BilgiMesaji(dosya + QStringLiteral(" dosyasi bulunamadi.") + QStringLiteral("\r\n") +
                QStringLiteral("Bu programi internet sitemizdeki Araclar bolumunden veya") + QStringLiteral("\r\n") +
                QStringLiteral("Mordaven CD sindeki MV_ARAC klasorinden kurabilirsiniz."));
}

void TAnaF::MvAraclar1TnmClick(TAraclarMenuItem* Sender) {
    // Same range check, but against the operators' own list, Tanimlar; a missing program gets the
    // short message without the install hint.
    if (!Sender || Sender->ItemNo < 0 || Sender->ItemNo >= MvAraclar1->Tanimlar.size())
        return;
    const QString dosya = MvAraclar1->Tanimlar[Sender->ItemNo].FileName;
    if (!dosya.isEmpty() && QFileInfo::exists(dosya))
        DosyaParametreyleAc(dosya, QString());
    else
        BilgiMesaji(dosya + QStringLiteral(" dosyasi bulunamadi."));
}

void TAnaF::Hakkinda1Click() {
    // The about box takes the window's current title, the program name and version, the web
    // address and the support address, set fresh on each open.
    MVAbout->Caption = windowTitle();
    MVAbout->ProgramName = QString::fromUtf8(ProgramAdi);
    MVAbout->ProgramVersion = QString::fromUtf8(SurumMetni);
    MVAbout->WebAdresi = WebSitesiAdresi();
    MVAbout->DestekEposta = destekEposta();
    MVAbout->Execute();
}

void TAnaF::ProgramSrmnKontrolEt1Click() {
    // A local object: it lives only for Execute and writes its result to Vers.vkd in the ini
    // folder.
    TMVSurumKontrol k;
    k.Caption = windowTitle();
    k.Picture = ImageBaslik1;
    k.SaveFileName = IniDizini() + QStringLiteral("Vers.vkd");
    k.ProgName = QString::fromUtf8(ProgramAdi);
    k.ProgKod = QString::fromLatin1(kProgramKodu);
    k.ProgVers = QString::fromUtf8(SurumMetni);
    k.Execute();
}

void TAnaF::MordaventanHaberler1Click() { MvHaber1->HaberGoster(); }
