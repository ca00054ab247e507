// The main window's menu commands, the tool bar made from the menu, the
// grid menu of the data grids, the print drop-down of the windows' tool bars
// and the report component's questions to the main window.
#include "mainwindow/AnaFormU.h"
#include "mainwindow/AnaFormRaporKatalogU.h"

#include "components/ImageList.h"
#include "components/ListeFormAraclari.h"
#include "components/MVRXDBGrid.h"
#include "components/RxPopupMenu.h"
#include "components/SpeedBar.h"
#include "data/D_GenelU.h"
#include "data/DisProgramlarU.h"
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "records/payment/K_OdemeU.h"
#include "platform/devices/ProgramBaslatici.h"
#include "platform/sys/IoError.h"
#include "platform/sys/ProgramFolders.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/SilentAbort.h"
#include "reports/DizaynAnaU.h"
#include "reports/DizaynAnaF.h"
#include "reports/DizaynPreviewU.h"
#include "reports/VarsayilanDizaynlar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QIcon>
#include <QPainter>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStyle>
#include <QToolBar>

namespace {

// The web site when VANDREL_WEB_SITESI does not name another.
const char kVarsayilanWebSitesi[] = "https://www.mordaven.com.tr";

// The buttons that a bar without a layout file shows, with their tops.
struct VarsayilanButon {
    // Button name: the menu item's object name plus "_SP", as SpeedBarAktar names each button.
    const char* ad;
    // Top edge in pixels on the right-aligned bar; the buttons are mostly 65 pixels apart, with
    // wider gaps before the barrier and help buttons.
    int ust;
};
// An entry whose menu item did not produce a button is skipped, because FindItem finds nothing for
// it.
constexpr VarsayilanButon kVarsayilanButonlar[] = {
    {"Ykama1_SP", 4},       {"DYkama1_SP", 69},  {"Herkisi1_SP", 134},   {"GiriBariyeriniA1_SP", 215},
    {"kBariyeriniA1_SP", 280}, {"Yardim1_SP", 350}, {"Hakkinda1_SP", 415}, {"WebSitesi1_SP", 480},
    {"Kapat1_SP", 545},
};

// Default report layout of each document key ("key=file").
const QStringList& raporAyarlari() {
    // Each line is "window_button=layout file"; RaporAyari splits it at '=' and compares keys
    // without regard to case. Fis.mlf, Makbuz.mlf and abonemakbuz.mlf each serve two keys.
    static const QStringList l = {
        QStringLiteral("F_HareketF_ToolButtonYazdir=Hareket.mlf"),
        QStringLiteral("F_HareketF_ToolButtonALT=AltToplam.mlf"),
        QStringLiteral("F_AboneF_ToolButtonYazdir=Abone.mlf"),
        QStringLiteral("K_PRGAyarF_ToolButton1=Fis.mlf"),
        QStringLiteral("K_PRGAyarF_ToolButton3=Makbuz.mlf"),
        QStringLiteral("AnaF_ToolFIS=Fis.mlf"),
        QStringLiteral("AnaF_ToolMAKBUZ=Makbuz.mlf"),
        QStringLiteral("K_YediEminF_ToolButton1=yedieminrapor.mlf"),
        QStringLiteral("F_YedEminF_ToolButtonYazdir=yedieminraporbilgileri.mlf"),
        QStringLiteral("K_HesapUF_ToolButton2=Makbuz_1.mlf"),
        QStringLiteral("F_HesapF_ToolButtonYazdir=carihr.mlf"),
        QStringLiteral("F_KasaHrF_ToolButtonYazdir=KasaRaporu.mlf"),
        QStringLiteral("K_KasaHrF_ToolButton1=kasaMakbuz.rap"),
        QStringLiteral("F_BariyerLogF_ToolButtonYazdir=BariyerLog.mlf"),
        QStringLiteral("K_AboneUzatF_ToolButtonYazdir=abonemakbuz.mlf"),
        QStringLiteral("F_HareketF_ToolButtonMakbuzYazdir=abonemakbuz.mlf"),
    };
    return l;
}

// A window of the program that exists now, by its name.
QWidget* acikPencere(const QString& Ad) {
    // Linear search by object name, where the first match wins. Visibility is not checked, so a
    // hidden top-level window also counts as open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == Ad)
            return w;
    return nullptr;
}

// The picture of each menu item in the desktop's icon theme (Debian's
// breeze-icon-theme, freedesktop names).
const std::map<QString, const char*>& temaAdlari() {
    // Keyed by the menu item's object name; an item not listed here gets a stock picture or a
    // drawn one.
    static const std::map<QString, const char*> m = {
        {QStringLiteral("Kayt1"), "folder-documents"},
        {QStringLiteral("YeniKursiyer1"), "contact-new"},
        {QStringLiteral("AboneListesi1"), "x-office-address-book"},
        {QStringLiteral("AboneHareketKayt1"), "document-edit"},
        {QStringLiteral("AboneHareketRaporu1"), "office-chart-bar"},
        {QStringLiteral("Bariyerayarlari1"), "configure"},
        {QStringLiteral("kBariyeriniA1"), "go-previous"},
        {QStringLiteral("GiriBariyeriniA1"), "go-next"},
        {QStringLiteral("Ykamacreti1"), "format-fill-color"},
        {QStringLiteral("Ykama1"), "format-fill-color"},
        {QStringLiteral("DYkama1"), "draw-brush"},
        {QStringLiteral("Herkisi1"), "games-config-background"},
        {QStringLiteral("Kasa1"), "accessories-calculator"},
        {QStringLiteral("YeniKasaHareketi1"), "document-new"},
        {QStringLiteral("GnlkKasaRaporu1"), "view-calendar-day"},
        {QStringLiteral("GenelKasaRaporu1"), "x-office-spreadsheet"},
        {QStringLiteral("HaslatRaporlar1"), "view-statistics"},
        {QStringLiteral("Tmkursiyerler3"), "view-calendar-list"},
        {QStringLiteral("AraKayd1"), "view-list-details"},
        {QStringLiteral("ekii1"), "folder-documents"},
        {QStringLiteral("ekiiKayt1"), "view-list-tree"},
        {QStringLiteral("ekiiHareketirii1"), "system-users"},
        {QStringLiteral("Raporlar1"), "document-properties"},
        {QStringLiteral("Rapor1"), "edit-find"},
        {QStringLiteral("deme1"), "document-edit"},
        {QStringLiteral("ekiciHesaplar1"), "office-chart-bar"},
        {QStringLiteral("Kullanc1"), "im-user"},
        {QStringLiteral("OturumuKapat"), "system-log-out"},
        {QStringLiteral("ifreAyarlar1"), "dialog-password"},
        {QStringLiteral("ifreAyarlar2"), "dialog-password"},
        {QStringLiteral("AraubuunuDzenle1"), "configure-toolbars"},
        {QStringLiteral("AraubuunuOrjinalHalineGetir1"), "kt-restore-defaults"},
        {QStringLiteral("PersonelKayt1"), "user-identity"},
        {QStringLiteral("PersonelYetkilendirme1"), "security-high"},
        {QStringLiteral("GenelAyarlar1"), "preferences-system"},
        {QStringLiteral("TarifeAyarlari1"), "accessories-calculator"},
        {QStringLiteral("BilgisayaraOzelAyarlar1"), "computer"},
        {QStringLiteral("LYTLevrimi1"), "view-refresh"},
        {QStringLiteral("VeritabanTemizlii1"), "edit-clear"},
        {QStringLiteral("ExceldenVeriTransferi1"), "document-import"},
        {QStringLiteral("BariyerLoglari"), "view-history"},
        {QStringLiteral("Yedek2"), "folder-sync"},
        {QStringLiteral("Yedekleme1"), "document-save"},
        {QStringLiteral("GeriYukle"), "document-revert"},
        {QStringLiteral("kYapanTmAraKaytlarnSil1"), "edit-delete"},
        {QStringLiteral("SMS1"), "mail-message"},
        {QStringLiteral("ekSMSGnder1"), "mail-send"},
        {QStringLiteral("opluSMSletimRaporu1"), "mail-mark-read"},
        {QStringLiteral("KalanKontrBilgisiniAl1"), "dialog-information"},
        {QStringLiteral("SMSHesab1"), "mail-message"},
        {QStringLiteral("opluSMSGnder1"), "mail-forward"},
        {QStringLiteral("elefonDefteri1"), "x-office-address-book"},
        {QStringLiteral("elefonDefteri2"), "x-office-address-book"},
        {QStringLiteral("elefonKaytArama1"), "edit-find"},
        {QStringLiteral("AralarMensnDzenle1"), "configure"},
        {QStringLiteral("YeniNotEkle1"), "document-new"},
        {QStringLiteral("NotlarGster1"), "view-visible"},
        {QStringLiteral("NotlarGizle1"), "view-hidden"},
        {QStringLiteral("Yardim1"), "help-contents"},
        {QStringLiteral("Yardm1"), "help-contents"},
        {QStringLiteral("Hakkinda1"), "help-about"},
        {QStringLiteral("WebSitesi1"), "internet-web-browser"},
        {QStringLiteral("ProgramSrmnKontrolEt1"), "system-software-update"},
        {QStringLiteral("Vandrel1Upgrade1"), "system-software-update"},
        {QStringLiteral("rtibat1"), "mail-message-new"},
        {QStringLiteral("MordaventanHaberler1"), "application-rss+xml"},
        {QStringLiteral("Kapat1"), "application-exit"},
    };
    return m;
}

// The picture of a menu item: its theme icon, else a stock picture where
// one fits, else a coloured square with the first letter of the item's
// hint.
QPixmap menuResmi(const QStyle* stil, const QString& ad, const QString& ipucu, const QColor& renk) {
    // A name that the desktop's theme does not provide gives a null icon or pixmap, and the next
    // fallback is tried.
    if (auto t = temaAdlari().find(ad); t != temaAdlari().end()) {
        const QIcon ikon = QIcon::fromTheme(QString::fromLatin1(t->second));
        if (!ikon.isNull()) {
            const QPixmap p = ikon.pixmap(32, 32);
            if (!p.isNull())
                return p;
        }
    }
    // Each of these items is also in the theme table, so a stock picture is used only when the
    // theme lacks the named icon.
    static const std::map<QString, QStyle::StandardPixmap> hazir = {
        {QStringLiteral("Yardim1"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("Hakkinda1"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("WebSitesi1"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("Kapat1"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("GiriBariyeriniA1"), QStyle::SP_ArrowRight},
        {QStringLiteral("kBariyeriniA1"), QStyle::SP_ArrowLeft},
        {QStringLiteral("OturumuKapat"), QStyle::SP_DialogCancelButton},
    };
    constexpr int kBoy = 32;
    if (auto i = hazir.find(ad); i != hazir.end()) {
        const QPixmap p = stil->standardIcon(i->second).pixmap(kBoy, kBoy);
        if (!p.isNull())
            return p;
    }
    // Last fallback: a transparent 32×32 pixmap with a rounded square inset 2 pixels and the
    // hint's first letter in white. An empty hint leaves the square without a letter.
    QPixmap p(kBoy, kBoy);
    p.fill(Qt::transparent);
    QPainter c(&p);
    c.setRenderHint(QPainter::Antialiasing);
    // darker(140) divides the colour's brightness by 1.4, so the border is darker than the fill.
    c.setPen(renk.darker(140));
    c.setBrush(renk);
    c.drawRoundedRect(QRectF(2, 2, kBoy - 4, kBoy - 4), 6, 6);
    QFont f = c.font();
    f.setBold(true);
    f.setPixelSize(18);
    c.setFont(f);
    c.setPen(Qt::white);
    c.drawText(QRect(0, 0, kBoy, kBoy), Qt::AlignCenter, ipucu.left(1));
    return p;
}

// Top is both the case for Top and the result for any value the switch does not name.
Qt::ToolBarArea alan(TSpeedBar::Hizalama h) {
    switch (h) {
    case TSpeedBar::Hizalama::Left: return Qt::LeftToolBarArea;
    case TSpeedBar::Hizalama::Right: return Qt::RightToolBarArea;
    case TSpeedBar::Hizalama::Bottom: return Qt::BottomToolBarArea;
    case TSpeedBar::Hizalama::Top: break;
    }
    return Qt::TopToolBarArea;
}

} // namespace

// ---------------------------------------------------------------------------
// Menu items

int TAnaF::MenuTag(const QAction* Oge) { return Oge ? Oge->property("Tag").toInt() : 0; }

// Empty for a null item or an item with no "Hint" property; the hint supplies the drawn picture's
// letter and the button's caption.
QString TAnaF::MenuIpucu(const QAction* Oge) { return Oge ? Oge->property("Hint").toString() : QString(); }

// -1 when the item has no "ImageIndex" property, which MenuKomutlariniBagla sets only on named,
// non-separator items under a top menu.
int TAnaF::MenuResim(const QAction* Oge) {
    const QVariant v = Oge ? Oge->property("ImageIndex") : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

// Runs the opener registered under the form's class name. An unknown name or an empty opener does
// nothing, so a form that was never registered is silently not opened.
void TAnaF::FormAc(const QString& FormAdi) {
    const auto i = Formlar.Acicilar.find(FormAdi);
    if (i != Formlar.Acicilar.end() && i->second)
        i->second();
}

// Sets up pictures, command wiring, the tool bar, the grid menu and the print drop-down.
// SpeedBarAktar depends on ImageListMenu and the ImageIndex properties set here, so this must run
// first.
void TAnaF::MenuKomutlariniBagla() {
    // Pictures of the items, in the menu's image list.
    ImageListMenu = new TImageList(this);
    ImageListMenu->setObjectName(QStringLiteral("ImageListMenu"));
    // One colour per top menu, in turn, for the drawn pictures.
    static const QColor renkler[] = {QColor(0x2E, 0x6D, 0xB4), QColor(0x1F, 0x8A, 0x70), QColor(0xB8, 0x6E, 0x1F),
                                     QColor(0x8E, 0x44, 0xAD), QColor(0xC0, 0x39, 0x2B), QColor(0x34, 0x49, 0x5E)};
    int menuNo = 0;
    for (QAction* ust : menuBar()->actions()) {
        // menuNo also counts top actions that have no menu, so a colour follows the position on
        // the bar: the seventh top action reuses the first colour.
        const QColor renk = renkler[menuNo++ % std::size(renkler)];
        if (!ust->menu())
            continue;
        // findChildren also reaches actions that belong to nested submenus, so they get pictures
        // too. Unnamed actions, separators and the top menu's own action are skipped.
        for (QAction* a : ust->menu()->findChildren<QAction*>()) {
            if (a->objectName().isEmpty() || a->isSeparator() || a == ust)
                continue;
            const QPixmap p = menuResmi(style(), a->objectName(), MenuIpucu(a), renk);
            // The index returned by Add is stored on the action, so MenuResim, SpeedBarAktar and
            // FormAyar can fetch the same picture later.
            a->setProperty("ImageIndex", ImageListMenu->Add(p));
            a->setIcon(QIcon(p));
        }
    }
    ImagePRG = QApplication::windowIcon().pixmap(48, 48);

    // A name that MenuOgesi does not find is skipped without notice. Each command runs inside
    // ui::runGuarded.
    auto bagla = [this](const char* ad, std::function<void()> islem) {
        if (QAction* a = MenuOgesi(QString::fromLatin1(ad)))
            connect(a, &QAction::triggered, this, [islem = std::move(islem)] { ui::runGuarded(islem); });
    };
    auto form = [this, &bagla](const char* ad, const char* formAdi) {
        bagla(ad, [this, f = QString::fromLatin1(formAdi)] { FormAc(f); });
    };
    // YikamaTuruMetni holds the wash type only while FormAc runs; the scope guard clears it when
    // FormAc returns or throws.
    auto yikama = [this, &bagla](const char* ad, const char* tur) {
        bagla(ad, [this, t = QString::fromUtf8(tur)] {
            YikamaTuruMetni = t;
            const auto temizle = qScopeGuard([] { YikamaTuruMetni.clear(); });
            FormAc(QStringLiteral("TK_YikamaF"));
        });
    };
    // GunlukKasaRaporu is not cleared afterwards, so it keeps the value of the last cash report
    // command.
    auto kasa = [this, &bagla](const char* ad, bool gunluk) {
        bagla(ad, [this, gunluk] {
            GunlukKasaRaporu = gunluk;
            FormAc(QStringLiteral("TF_KasaHrF"));
        });
    };

    form("YeniKursiyer1", "TK_AboneF");
    form("AboneListesi1", "TF_AboneF");
    form("AboneHareketKayt1", "TK_AboneHrkGirisF");
    form("AboneHareketRaporu1", "TF_AboneHesapF");
    form("Bariyerayarlari1", "TK_BariyerAyarF");
    yikama("Ykama1", "İç Temizlik");
    yikama("DYkama1", "Dış Yıkama");
    yikama("Herkisi1", "Her İkisi");
    form("YeniKasaHareketi1", "TK_KasaHrF");
    kasa("GnlkKasaRaporu1", true);
    kasa("GenelKasaRaporu1", false);
    // RaporModu is "GUNLUK" only during this FormAc call, using the same scope-guard pattern as
    // yikama.
    bagla("Tmkursiyerler3", [this] {
        RaporModu = QStringLiteral("GUNLUK");
        const auto temizle = qScopeGuard([] { RaporModu.clear(); });
        FormAc(QStringLiteral("TF_HareketF"));
    });
    form("AraKayd1", "TF_HareketF");
    form("ekiiKayt1", "TK_CekiciF");
    form("ekiiHareketirii1", "TK_PolisF");
    form("Raporlar1", "TK_YediEminF");
    form("Rapor1", "TF_YedEminF");
    form("deme1", "TK_HesapUF");
    form("ekiciHesaplar1", "TF_HesapF");
    bagla("ifreAyarlar2", [this] { ifreAyarlar2Click(); });
    bagla("AraubuunuDzenle1", [this] { AraubuunuDzenle1Click(); });
    bagla("AraubuunuOrjinalHalineGetir1", [this] { AraubuunuOrjinalHalineGetir1Click(); });
    form("PersonelKayt1", "TK_PersonelF");
    form("PersonelYetkilendirme1", "TK_PersonelYetkiF");
    form("GenelAyarlar1", "TK_PrgAyarF");
    form("TarifeAyarlari1", "TK_TarifeF");
    form("BilgisayaraOzelAyarlar1", "TK_OzelAyarlarF");
    form("LYTLevrimi1", "TK_YTLCeviriF");
    form("VeritabanTemizlii1", "TK_UpgradeF");
    form("ExceldenVeriTransferi1", "TK_ExcelAktarF");
    form("BariyerLoglari", "TF_BariyerLogF");
    bagla("kYapanTmAraKaytlarnSil1", [this] { kYapanTmAraKaytlarnSil1Click(); });
    bagla("ekSMSGnder1", [this] { ekSMSGnder1Click(); });
    bagla("opluSMSletimRaporu1", [this] { opluSMSletimRaporu1Click(); });
    bagla("KalanKontrBilgisiniAl1", [this] { KalanKontrBilgisiniAl1Click(); });
    bagla("SMSHesab1", [this] { SMSHesab1Click(); });
    bagla("opluSMSGnder1", [this] { opluSMSGnder1Click(); });
    form("elefonDefteri2", "TK_TelefonAdresF");
    form("elefonKaytArama1", "TF_TelefonAdresF");
    bagla("Yardim1", [this] { Yardim1Click(); });
    bagla("WebSitesi1", [this] { WebSitesi1Click(); });
    bagla("rtibat1", [this] { rtibat1Click(); });

    // The tool bar, on the side of the window its layout names; hidden
    // until it is first built.
    SpeedBar1Alani = new QToolBar(this);
    SpeedBar1Alani->setObjectName(QStringLiteral("SpeedBar1Alani"));
    SpeedBar1Alani->setMovable(false);
    SpeedBar1Alani->setFloatable(false);
    SpeedBar1Alani->setContextMenuPolicy(Qt::PreventContextMenu);
    SpeedBar1Alani->toggleViewAction()->setVisible(false);
    SpeedBar1Alani->setContentsMargins(0, 0, 0, 0);
    SpeedBar1 = new TSpeedBar(SpeedBar1Alani);
    SpeedBar1->setObjectName(QStringLiteral("SpeedBar1"));
    SpeedBar1Alani->addWidget(SpeedBar1);
    // Placed in the area that matches the bar's current alignment. The AlignChanged handler adds
    // it again, which moves the existing tool bar to the new area.
    addToolBar(alan(SpeedBar1->Align()), SpeedBar1Alani);
    SpeedBar1Alani->hide();
    connect(SpeedBar1, &TSpeedBar::AlignChanged, this, [this] { addToolBar(alan(SpeedBar1->Align()), SpeedBar1Alani); });
    // Double-click, the "Düzenle" popup item and the menu command all open the bar's own
    // customising, and finishing it saves the layout.
    connect(SpeedBar1, &TSpeedBar::DblClick, this, [this] { ui::runGuarded([this] { SpeedBar1DblClick(); }); });
    connect(SpeedBar1, &TSpeedBar::Customized, this, [this] { ui::runGuarded([this] { SpeedBar1Customize(); }); });
    SpeedBarPopup = new QMenu(this);
    SpeedBarPopup->setObjectName(QStringLiteral("SpeedBarPopup"));
    QAction* duzenle = SpeedBarPopup->addAction(QStringLiteral("Düzenle"));
    duzenle->setObjectName(QStringLiteral("Dzenle1"));
    connect(duzenle, &QAction::triggered, this, [this] { ui::runGuarded([this] { SpeedBar1DblClick(); }); });
    SpeedBar1->PopupMenu = SpeedBarPopup;

    // The grid menu.
    PopupMenu1 = new TRxPopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The 24-pixel left margin is painted by PopupMenu1DrawMargin.
    PopupMenu1->SetLeftMargin(24);
    PopupMenu1->OnDrawMargin = [this](QPainter& c, const QRect& r) { PopupMenu1DrawMargin(c, r); };
    auto gridOgesi = [this](const char* ad, const char* baslik, void (TAnaF::*islem)()) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(baslik));
        a->setObjectName(QString::fromLatin1(ad));
        connect(a, &QAction::triggered, this, [this, islem] { ui::runGuarded([this, islem] { (this->*islem)(); }); });
        return a;
    };
    gridOgesi("abloyerleiminikaydet1", "Tablo Yerleşimini Kaydet", &TAnaF::abloyerleiminikaydet1Click);
    gridOgesi("Kaytltabloyerleiminiykle1", "Kayıtlı Tablo Yerleşimini Yükle", &TAnaF::Kaytltabloyerleiminiykle1Click);
    PopupMenu1->addSeparator();
    gridOgesi("Orjinaltabloyerleiniykle1", "Orjinal Tablo Yerleşimini Yükle", &TAnaF::Orjinaltabloyerleiniykle1Click);
    PopupMenu1->addSeparator();
    gridOgesi("ExceleAktar2", "Excel' e Aktar", &TAnaF::ExceleAktar2Click);
    gridOgesi("HTMLyeAktar2", "HTML' ye Aktar", &TAnaF::HTMLyeAktar2Click);
    PopupMenu1->addSeparator();
    gridOgesi("zelletir1", "Özelleştir", &TAnaF::zelletir1Click);
    gridOgesi("amEkran1", "Tam Ekran", &TAnaF::amEkran1Click);
    PopupMenu1->addSeparator();
    // The field export item exists but is hidden.
    gridOgesi("AlanAktar1", "*** Alan Aktar ***", &TAnaF::AlanAktar1Click)->setVisible(false);
    // AlanAktar1Click asks its four names through this slot; a test can set a different one.
    Formlar.GirdiAl = [this](const QString& Baslik, const QString& Soru) {
        return QInputDialog::getText(this, Baslik, Soru);
    };

    // The print drop-down.
    PopupOzelRapor = new QMenu(this);
    PopupOzelRapor->setObjectName(QStringLiteral("PopupOzelRapor"));
    struct YazdirOgesi {
        const char* ad;
        const char* baslik;
    };
    // Each handler passes its own action, so Yazdir1Click picks the report function by the
    // action's object name.
    for (const YazdirOgesi& y : {YazdirOgesi{"Yazdir1", "Yazdır"}, YazdirOgesi{"nzleme1", "Ön İzleme"},
                                 YazdirOgesi{"EmailOlarakGnder1", "Email Olarak Gönder"},
                                 YazdirOgesi{"PDFOlarakKaydet1", "PDF Olarak Kaydet"}}) {
        QAction* a = PopupOzelRapor->addAction(QString::fromUtf8(y.baslik));
        a->setObjectName(QString::fromLatin1(y.ad));
        connect(a, &QAction::triggered, this, [this, a] { ui::runGuarded([this, a] { Yazdir1Click(a); }); });
    }
    QAction* tasarla = PopupOzelRapor->addAction(QStringLiteral("Aktif Raporu Tasarla"));
    tasarla->setObjectName(QStringLiteral("asarla1"));
    connect(tasarla, &QAction::triggered, this, [this] { ui::runGuarded([this] { asarla1Click(); }); });
    QAction* ayarlar = PopupOzelRapor->addAction(QStringLiteral("Ayarlar"));
    ayarlar->setObjectName(QStringLiteral("MenuItem1"));
    connect(ayarlar, &QAction::triggered, this, [this] { ui::runGuarded([this] { MenuItem1Click(); }); });
}

// ---------------------------------------------------------------------------
// Window decoration

void TAnaF::FormAyar(QWidget* Form, TImageList* ImajListesi, int ImajNo) {
    if (!Form)
        return;
    // The form takes the main window's title and, when it has labels with these names, the header
    // pictures and an item picture.
    Form->setWindowTitle(windowTitle());
    if (auto* l = Form->findChild<QLabel*>(QStringLiteral("ImageBASLIK1")))
        l->setPixmap(ImageBaslik1);
    if (auto* l = Form->findChild<QLabel*>(QStringLiteral("ImageBASLIK2")))
        l->setPixmap(ImageBaslik2);
    if (auto* l = Form->findChild<QLabel*>(QStringLiteral("ImageTOP"))) {
        // -1 selects the program icon (ImagePRG). Any other number is looked up in the given image
        // list, or in the menu list when none is given.
        if (ImajNo == -1)
            l->setPixmap(ImagePRG);
        else if (TImageList* liste = ImajListesi ? ImajListesi : ImageListMenu)
            l->setPixmap(liste->Picture(ImajNo));
    }
}

// ---------------------------------------------------------------------------
// Tool bar

QString TAnaF::SpeedBarDosyasi() { return IniDizini() + QStringLiteral("Speedbar.ini"); }

// Rebuilds the bar from the menus each time. Sections and buttons are made anew, then a saved
// layout is applied or, failing that, the default one.
void TAnaF::SpeedBarAktar() {
    SpeedBar1->RemoveAllSections();
    auto butonEkle = [this](int Bolum, QAction* Oge, int Tag) {
        try {
            TSpeedItem* b = SpeedBar1->AddItem(Bolum, Oge->objectName() + QStringLiteral("_SP"));
            b->Caption = AmpersandSil(Oge->text());
            b->BtnCaption = MenuIpucu(Oge);
            b->Glyph = ImageListMenu->Picture(MenuResim(Oge));
            b->setToolTip(b->Caption);
            b->Tag = Tag;
            // Clicking a button triggers the menu action, so the bar runs the same guarded command
            // as the menu.
            connect(b, &QAbstractButton::clicked, Oge, &QAction::trigger);
        } catch (const std::exception&) {
            // a button that cannot be made is left out; the rest of the bar is built
        }
    };
    for (QAction* ust : menuBar()->actions()) {
        QMenu* menu = ust->menu();
        // Skipped top menus are hidden ones, those whose text contains "Raporlar", and those with
        // Tag -1.
        if (!menu || !ust->isVisible() || ust->text().contains(QLatin1String("Raporlar")) || MenuTag(ust) == -1)
            continue;
        const int bolum = SpeedBar1->AddSection(AmpersandSil(ust->text()));
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || a->isSeparator() || a->text() == QLatin1String("-") || MenuTag(a) == -1)
                continue;
            // A submenu adds its own leaf items, one level deep, and each gets the submenu entry's
            // Tag rather than its own.
            if (QMenu* alt = a->menu()) {
                for (QAction* b : alt->actions())
                    if (b->isVisible() && !b->isSeparator() && b->text() != QLatin1String("-") && !b->menu())
                        butonEkle(bolum, b, MenuTag(a));
            } else {
                butonEkle(bolum, a, MenuTag(a));
            }
        }
    }
    // The guard shows the bar on both return paths.
    const auto goster = qScopeGuard([this] { SpeedBar1Alani->show(); });
    // A saved layout wins. Only when none loads is the default laid out and then saved, so the
    // next build loads it.
    if (SpeedBar1->LoadFromIni(SpeedBarDosyasi()))
        return;
    SpeedBar1->SetAlign(TSpeedBar::Hizalama::Right);
    for (const VarsayilanButon& v : kVarsayilanButonlar)
        if (TSpeedItem* b = SpeedBar1->FindItem(QString::fromLatin1(v.ad))) {
            // Each default button goes 2 pixels from the left at its listed top, in the bar's
            // button size.
            b->setGeometry(2, v.ust, SpeedBar1->BtnWidth, SpeedBar1->BtnHeight);
            b->show();
        }
    SpeedBar1->updateGeometry();
    SpeedBar1->SaveToIni(SpeedBarDosyasi());
}

void TAnaF::SpeedBar1DblClick() { SpeedBar1->Customize(); }

void TAnaF::AraubuunuDzenle1Click() { SpeedBar1->Customize(); }

void TAnaF::SpeedBar1Customize() { SpeedBar1->SaveToIni(SpeedBarDosyasi()); }

// Nothing changes unless the user confirms.
void TAnaF::AraubuunuOrjinalHalineGetir1Click() {
    if (EvetHayirSor(QStringLiteral("Araç çubuğu sıfırlanacak. Devam etmek istiyor musunuz")) == IDNO)
        return;
    SpeedBarTemizle(SpeedBar1);
    // With the file removed, the next SpeedBarAktar lays out the defaults again.
    QFile::remove(SpeedBarDosyasi());
}

// ---------------------------------------------------------------------------
// Menu commands

void TAnaF::ifreAyarlar2Click() {
    // Reset first, so that only a change made during this opening of the password form closes the
    // session.
    SifreDegistirildi = false;
    FormAc(QStringLiteral("TK_SifreDegF"));
    if (SifreDegistirildi)
        OturumuKapatClick();
}

void TAnaF::kYapanTmAraKaytlarnSil1Click() {
    // MB_DEFBUTTON2 makes No the default button, and any answer other than Yes cancels.
    if (MesajKutusu(QStringLiteral("Çıkışı yapılan tüm hareketler silinecek. Devam etmek istiyor musunuz ?"),
                    QStringLiteral("Soru"), MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2) != IDYES)
        return;
    D_Genel->CikanHareketleriSil();
    BilgiMesaji(QStringLiteral("İşlem tamamlandı."));
}

// The sender program is searched for in the program folder regardless of case in its name; when it
// is absent, the user is told where to get it.
void TAnaF::SmsProgramiCalistir(const QString& Parametre) {
    const QString program =
        sys::ProgramFolders::findFileCaseInsensitive(ProgramKlasoru(), QStringLiteral("Sendaro.exe"));
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        SmsProgramYokMesaji();
        return;
    }
    // "TOPLUSMS <batch>" reaches the sender as two arguments, as a command
    // line would hand them over.
    const QString calisan = dev::calistirilabilirYol(program);
    // Without a runnable path the file is opened with the parameter as a single string. Otherwise
    // the parameter is split at blanks, dropping empty parts: "TOPLUSMS 12" becomes two arguments.
    if (calisan.isEmpty())
        DosyaParametreyleAc(program, Parametre);
    else
        dev::programBaslat(calisan, Parametre.split(u' ', Qt::SkipEmptyParts));
}

// The four sender commands differ only in the keyword passed; bulk sending opens the program's own
// form instead.
void TAnaF::ekSMSGnder1Click() { SmsProgramiCalistir(QStringLiteral("TEKSMS")); }
void TAnaF::opluSMSletimRaporu1Click() { SmsProgramiCalistir(QStringLiteral("RAPOR")); }
void TAnaF::KalanKontrBilgisiniAl1Click() { SmsProgramiCalistir(QStringLiteral("KONTOR")); }
void TAnaF::SMSHesab1Click() { SmsProgramiCalistir(QStringLiteral("AYAR")); }
void TAnaF::opluSMSGnder1Click() { FormAc(QStringLiteral("TK_TopluSMSF")); }

void TAnaF::SmsProgramYokMesaji() {
    MesajGoster(QStringLiteral("Sendaro.exe programı bulunamadı.^MBu programi Cd nizdeki MV_ARAC klasoründen veya "
                               "internet sitemizden edinebilirsiniz."),
                1);
}

void TAnaF::rtibat1Click() {
    const QString dosya =
        sys::ProgramFolders::findFileCaseInsensitive(ProgramKlasoru(), QStringLiteral("yardim_irtibat.chm"));
    // An empty search result or a name that is not a regular file gives the message, which names
    // the expected path in the program folder.
    if (dosya.isEmpty() || !QFileInfo(dosya).isFile()) {
        MesajKutusu(ProgramKlasoru() + QStringLiteral("yardim_irtibat.chm dosyası bulunamadı"), QStringLiteral("Bilgi"),
                    MB_OK + MB_ICONINFORMATION);
        return;
    }
    ShellAc(dosya);
}

void TAnaF::Yardim1Click() {
    DosyaCalistir(3, sys::ProgramFolders::resolve(ProgramKlasoru(), QStringLiteral("yardim.chm")));
}

QString TAnaF::WebSitesiAdresi() {
    // The environment variable is trimmed, so a value of only blanks also falls back to the
    // default.
    const QString adres = qEnvironmentVariable("VANDREL_WEB_SITESI").trimmed();
    return adres.isEmpty() ? QString::fromLatin1(kVarsayilanWebSitesi) : adres;
}

void TAnaF::WebSitesi1Click() { ShellAc(WebSitesiAdresi()); }

// ---------------------------------------------------------------------------
// Grid menu

void TAnaF::GridMenusuBagla(QWidget* Grid) {
    if (!Grid)
        return;
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point in its viewport's coordinates.
    auto* alan = qobject_cast<QAbstractScrollArea*>(Grid);
    // This applies to TMVRXDBGrid and to any other scroll area.
    QWidget* referans = alan ? alan->viewport() : Grid;
    // The captured Grid is what GridMenusuAc records for the menu's commands.
    connect(Grid, &QWidget::customContextMenuRequested, this, [this, Grid, referans](const QPoint& p) {
        GridMenusuAc(Grid, referans->mapToGlobal(p));
    });
}

// Wires a list window in one call: the grid menu on right-click, the print drop-down on Yazdir,
// the grid menu at the grid's top-left on Tablo, and saving the layout after the grid is
// customised.
void TAnaF::ListeBagla(TMVRXDBGrid* Grid, QAbstractButton* Yazdir, QAbstractButton* Tablo) {
    if (!Grid)
        return;
    GridMenusuBagla(Grid);
    OzelRaporBagla(Yazdir);
    if (Tablo)
        connect(Tablo, &QAbstractButton::clicked, this,
                [this, Grid] { GridMenusuAc(Grid, Grid->mapToGlobal(QPoint(0, 0))); });
    // The QPointer turns the callback into a no-op if the main window is gone before the grid.
    Grid->OnCustomize = [ana = QPointer<TAnaF>(this)](TMVRXDBGrid* g) {
        if (ana)
            ana->RaporGridKaydet(g);
    };
}

void TAnaF::GridMenusuAc(QWidget* Grid, const QPoint& GlobalNokta) {
    // The remembered grid is what every grid-menu command acts on, since the menu is shared.
    GridMenusuGridi = Grid;
    PopupMenu1->popup(GlobalNokta);
}

// Null when the remembered widget is not a TMVRXDBGrid, and each grid command then does nothing.
TMVRXDBGrid* TAnaF::gridMenusuHedefi() const { return qobject_cast<TMVRXDBGrid*>(GridMenusuGridi.data()); }

void TAnaF::PopupMenu1DrawMargin(QPainter& Canvas, const QRect& Rect) {
    // $FF0000 and $3FC000 are blue-green-red colour values: blue to green.
    QLinearGradient gecis(Rect.topLeft(), Rect.bottomLeft());
    // The gradient runs from the margin's top (blue) down to its bottom (green).
    gecis.setColorAt(0, QColor(0x00, 0x00, 0xFF));
    gecis.setColorAt(1, QColor(0x00, 0xC0, 0x3F));
    Canvas.fillRect(Rect, gecis);
    Canvas.save();
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(14);
    f.setBold(true);
    Canvas.setFont(f);
    Canvas.setPen(Qt::white);
    Canvas.setBackgroundMode(Qt::TransparentMode);
    // Turned a quarter to the left: the text runs upwards from 20 pixels
    // above the bottom, the tops of its letters on the margin's left edge.
    Canvas.translate(Rect.left(), Rect.bottom() - 20);
    Canvas.rotate(-90);
    Canvas.drawText(QPoint(0, Canvas.fontMetrics().ascent()),
                    QString::fromUtf8(UreticiAdi) + ' ' + QString::fromUtf8(ProgramAdi));
    Canvas.restore();
}

// Example: a grid in window "F_AboneF" saves to IniDizini()+"F_AboneF.ini", and its original
// layout goes to "F_AboneF_o.ini". Two grids in one window share these files.
QString TAnaF::GridYerlesimDosyasi(const QWidget* Grid, bool Orjinal) {
    return IniDizini() + Grid->window()->objectName() + (Orjinal ? QStringLiteral("_o.ini") : QStringLiteral(".ini"));
}

void TAnaF::abloyerleiminikaydet1Click() {
    if (TMVRXDBGrid* g = gridMenusuHedefi())
        g->YerlesimKaydet(GridYerlesimDosyasi(g, false));
}

void TAnaF::Kaytltabloyerleiminiykle1Click() {
    if (TMVRXDBGrid* g = gridMenusuHedefi())
        g->YerlesimYukle(GridYerlesimDosyasi(g, false));
}

void TAnaF::Orjinaltabloyerleiniykle1Click() {
    if (TMVRXDBGrid* g = gridMenusuHedefi())
        g->YerlesimYukle(GridYerlesimDosyasi(g, true));
}

void TAnaF::ExceleAktar2Click() {
    // Both exports write under the "Temp" name in the program's temporary folder.
    if (TMVRXDBGrid* g = gridMenusuHedefi())
        g->ExceleAktar(TempDizini() + QStringLiteral("Temp"), 1, QString());
}

void TAnaF::HTMLyeAktar2Click() {
    if (TMVRXDBGrid* g = gridMenusuHedefi())
        g->HTMLyeAktar(TempDizini() + QStringLiteral("Temp"));
}

void TAnaF::zelletir1Click() {
    if (TMVRXDBGrid* g = gridMenusuHedefi())
        g->Ozellestir();
}

void TAnaF::amEkran1Click() {
    if (TMVRXDBGrid* g = gridMenusuHedefi())
        TamEkranGrid(g);
}

// One line per dataset field, such as "G|GG|D|DG|PLAKA|Plaka|", with the trailing '|' kept. The
// title is empty when KolonBul finds no grid column for the field; a grid without a dataset gives
// no lines.
QStringList TAnaF::AlanListesi(const QWidget* Grid, const QString& Grup, const QString& GrupGorunen,
                               const QString& VeriSeti, const QString& VeriSetiGorunen) {
    QStringList satirlar;
    const auto* g = qobject_cast<const TMVRXDBGrid*>(Grid);
    db::DataSetBase* ds = g ? g->dataSet() : nullptr;
    if (!ds)
        return satirlar;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const QString alan = ds->field(i).name();
        const int k = KolonBul(g, alan);
        const QString baslik = k >= 0 ? g->column(k).Title.Caption : QString();
        satirlar << Grup + '|' + GrupGorunen + '|' + VeriSeti + '|' + VeriSetiGorunen + '|' + alan + '|' + baslik + '|';
    }
    return satirlar;
}

void TAnaF::AlanAktar1Click() {
    TMVRXDBGrid* g = gridMenusuHedefi();
    // Needs both a target grid and the prompt slot; otherwise nothing is asked.
    if (!g || !Formlar.GirdiAl)
        return;
    const QString baslik = windowTitle();
    const QString grup = Formlar.GirdiAl(baslik, QStringLiteral("Grup Adı"));
    const QString grupGorunen = Formlar.GirdiAl(baslik, QStringLiteral("Grup Adı Display"));
    const QString veriSeti = Formlar.GirdiAl(baslik, QStringLiteral("DataSet Adı"));
    const QString veriSetiGorunen = Formlar.GirdiAl(baslik, QStringLiteral("DataSet Adı Display"));
    const QStringList satirlar = AlanListesi(g, grup, grupGorunen, veriSeti, veriSetiGorunen);
    // The typed name is a file name in the program's temporary folder,
    // never a path to elsewhere.
    QString ad = veriSetiGorunen;
    // Example: "A/B" becomes TempDizini()+"A_B.txt". An empty answer gives the file name ".txt".
    ad.replace(u'/', u'_');
    const QString yol = TempDizini() + ad + QStringLiteral(".txt");
    QByteArray veri;
    for (const QString& s : satirlar)
        veri += text::toCp1254(s) + "\r\n";
    QSaveFile f(yol);
    // QSaveFile replaces the target only on commit, so on a short write or failure any earlier
    // file stays as it was and sys::IoError carries the path and the reason.
    if (!f.open(QIODevice::WriteOnly) || f.write(veri) != veri.size() || !f.commit())
        throw sys::IoError(QStringLiteral("I/O error: %1: %2").arg(yol, f.errorString()));
}

// Saves the current layout as the original (_o.ini) before loading the user's, so that "Orjinal"
// later restores what the window showed before any saved layout.
void TAnaF::RaporGridSakla(QWidget* Grid) {
    if (auto* g = qobject_cast<TMVRXDBGrid*>(Grid)) {
        g->YerlesimKaydet(GridYerlesimDosyasi(g, true));
        g->YerlesimYukle(GridYerlesimDosyasi(g, false));
    }
}

void TAnaF::RaporGridKaydet(QWidget* Grid) {
    if (auto* g = qobject_cast<TMVRXDBGrid*>(Grid))
        g->YerlesimKaydet(GridYerlesimDosyasi(g, false));
}

// ---------------------------------------------------------------------------
// Print drop-down

void TAnaF::OzelRaporAc(QWidget* AracCubugu, const QPoint& GlobalNokta) {
    // BelgeAnahtari uses both remembered values to tell which button opened the menu.
    OzelRaporCubugu = AracCubugu;
    OzelRaporNoktasi = GlobalNokta;
    PopupOzelRapor->popup(GlobalNokta);
}

void TAnaF::OzelRaporBagla(QAbstractButton* Buton) {
    if (!Buton)
        return;
    connect(Buton, &QAbstractButton::clicked, this, [this, Buton] {
        // The point is the button's bottom-left corner, so the menu drops down under it and its x
        // equals the button's left edge.
        OzelRaporAc(Buton->parentWidget(), Buton->mapToGlobal(QPoint(0, Buton->height())));
    });
}

// Finds the button that opened the menu by matching its left edge to the remembered point.
// Example: window "F_HareketF" and button "ToolButtonYazdir" give "F_HareketF_ToolButtonYazdir",
// which maps to Hareket.mlf.
QString TAnaF::BelgeAnahtari() const {
    QWidget* cubuk = OzelRaporCubugu.data();
    if (!cubuk)
        return {};
    // The point is mapped into the bar's coordinates so it compares with each button's x().
    const int x = cubuk->mapFromGlobal(OzelRaporNoktasi).x();
    // The bar's buttons in their order: a tool bar's by its actions, any
    // other bar's by its children.
    QList<QPair<QWidget*, QString>> butonlar;
    // A tool bar's buttons are taken in action order and named by their widget, or by their action
    // when the widget has no name.
    if (auto* t = qobject_cast<QToolBar*>(cubuk)) {
        for (QAction* a : t->actions())
            if (QWidget* w = t->widgetForAction(a))
                butonlar << qMakePair(w, w->objectName().isEmpty() ? a->objectName() : w->objectName());
    } else {
        for (QObject* o : cubuk->children())
            if (auto* b = qobject_cast<QAbstractButton*>(o))
                butonlar << qMakePair(static_cast<QWidget*>(b), b->objectName());
    }
    // A bar without buttons gives no key, and the print commands then do nothing.
    if (butonlar.isEmpty())
        return {};
    // The last button is used when no visible button sits at the point's x.
    QString ad = butonlar.last().second;
    for (const auto& [w, n] : butonlar)
        if (w->isVisibleTo(cubuk) && w->x() == x) {
            ad = n;
            break;
        }
    return cubuk->window()->objectName() + '_' + ad;
}

// An unknown key gives an empty string, so the default becomes the layout folder alone, and
// Yazdir1Click reports that no layout was chosen.
QString TAnaF::RaporAyari(const QString& Anahtar) {
    for (const QString& satir : raporAyarlari()) {
        const qsizetype e = satir.indexOf(u'=');
        if (satir.left(e).compare(Anahtar, Qt::CaseInsensitive) == 0)
            return satir.mid(e + 1);
    }
    return {};
}

void TAnaF::Yazdir1Click(QAction* Sender) {
    const QString anahtar = BelgeAnahtari();
    if (anahtar.isEmpty())
        return;
    // The movement list's subtotals are refreshed before the layout file is fetched.
    if (Formlar.HareketAltToplamHesapla)
        Formlar.HareketAltToplamHesapla();
    const QString ayar = IniDizini() + anahtar + QStringLiteral(".ini");
    // An empty result, including an unset slot, ends the command silently.
    const QString dizayn = Raporlar.DosyasiAl ? Raporlar.DosyasiAl(ayar, DefDizaynDizini() + RaporAyari(anahtar)) : QString();
    if (dizayn.isEmpty())
        return;
    // A document with no layout of its own and none chosen in its settings
    // names only the layout folder: say what to do instead of failing on it.
    if (QFileInfo(dizayn).fileName().isEmpty()) {
        BilgiMesaji(QStringLiteral("Bu belge için bir rapor dizaynı seçilmemiş. Yazdır düğmesinin \"Ayarlar\" "
                                   "seçeneğinden bir dizayn seçiniz."));
        return;
    }
    // Copies and printer are read from this document's settings only during the print;
    // MvRaporGetPrinterCopies and MvRaporGetPrinterIndex check that RaporAyarDosyasi is non-empty.
    RaporAyarDosyasi = ayar;
    const auto temizle = qScopeGuard([] { RaporAyarDosyasi.clear(); });
    const QString komut = Sender ? Sender->objectName() : QString();
    // "Ön İzleme" and any unlisted action name lead to preview; an unset function does nothing.
    const std::function<void(const QString&)>& islem = komut == QLatin1String("Yazdir1")             ? Raporlar.Yazdir
                                                       : komut == QLatin1String("EmailOlarakGnder1") ? Raporlar.EpostaGonder
                                                       : komut == QLatin1String("PDFOlarakKaydet1")  ? Raporlar.PdfKaydet
                                                                                                     : Raporlar.OnIzle;
    if (islem)
        islem(dizayn);
}

// Like printing, but the file comes through DosyasiSormadanAl and the designer opens it. There is
// no subtotal step and no missing-layout message.
void TAnaF::asarla1Click() {
    const QString anahtar = BelgeAnahtari();
    if (anahtar.isEmpty())
        return;
    const QString ayar = IniDizini() + anahtar + QStringLiteral(".ini");
    const QString dizayn =
        Raporlar.DosyasiSormadanAl ? Raporlar.DosyasiSormadanAl(ayar, DefDizaynDizini() + RaporAyari(anahtar)) : QString();
    if (dizayn.isEmpty())
        return;
    RaporAyarDosyasi = ayar;
    const auto temizle = qScopeGuard([] { RaporAyarDosyasi.clear(); });
    if (Raporlar.Tasarla)
        Raporlar.Tasarla(dizayn);
}

// The settings get this document's settings file and its default layout from raporAyarlari.
void TAnaF::MenuItem1Click() {
    const QString anahtar = BelgeAnahtari();
    if (anahtar.isEmpty())
        return;
    const QString ayar = IniDizini() + anahtar + QStringLiteral(".ini");
    RaporAyarDosyasi = ayar;
    const auto temizle = qScopeGuard([] { RaporAyarDosyasi.clear(); });
    if (Raporlar.AyarlariniGoster)
        Raporlar.AyarlariniGoster(ayar, DefDizaynDizini() + RaporAyari(anahtar));
}

// Later rules win over earlier ones; a window's own dataset comes from the
// window (Formlar.VeriSeti) while it is open.
db::DataSetBase* TAnaF::MvRaporGetDataSet(const QString& DataStr) {
    // Example: "HAREKET" with F_HareketF and the payment form both open gives the payment form's
    // dataset, because that rule comes later. An unknown name or any exception gives null.
    try {
        if (!D_Genel)
            return nullptr;
        TD_Genel& v = *D_Genel;
        auto acik = [](const char* ad) { return acikPencere(QString::fromLatin1(ad)) != nullptr; };
        auto kendi = [this, &acik](const char* form, const char* veriSeti) -> db::DataSetBase* {
            if (!acik(form) || !Formlar.VeriSeti)
                return nullptr;
            return Formlar.VeriSeti(QString::fromLatin1(form), QString::fromLatin1(veriSeti));
        };
        const bool hareketListesi = acik("F_HareketF");
        const bool aboneUzat = acik("K_AboneUzatF");
        const bool ozelAyarlar = acik("K_OzelAyarlarF");
        // The payment form counts as open whenever its pointer is set, not by a window search.
        const bool odeme = K_OdemeF != nullptr;
        db::DataSetBase* d = nullptr;
        if (DataStr == QLatin1String("HAREKET")) {
            if (hareketListesi)
                d = &v.HareketAra_Ds;
            // kendi may return null, which then clears an earlier choice.
            if (aboneUzat)
                d = kendi("K_AboneUzatF", "Hareket_Ds");
            if (ozelAyarlar)
                d = &v.Hareket_Ds;
        }
        if (DataStr == QLatin1String("ABONE")) {
            if (acik("F_AboneF"))
                d = &v.AboneAra2_Ds;
            if (aboneUzat || hareketListesi || ozelAyarlar)
                d = &v.QAbone;
        }
        if (DataStr == QLatin1String("FIS"))
            d = FisVeriSeti;
        if (DataStr == QLatin1String("ALTTOPLAM") && hareketListesi)
            d = &v.Rx_T;
        if (DataStr == QLatin1String("OZEL"))
            d = &v.Ayar_Ds;
        if (DataStr == QLatin1String("HAREKET") && odeme)
            d = &K_OdemeF->HareketIslemDS;
        if (DataStr == QLatin1String("FIS")) {
            // The payment form overrides the receipt's data only when FisVeriSeti is not the
            // ComData movement dataset.
            if (odeme && FisVeriSeti != &v.ComData_Hrk_DS)
                d = &K_OdemeF->HareketIslemDS;
            if (ozelAyarlar)
                d = &v.Hareket_Ds;
        }
        if (DataStr == QLatin1String("YEDIEMIN") && acik("K_YediEminF"))
            d = &v.YediEmin_Ds;
        if (DataStr == QLatin1String("CEKICIHESAP"))
            d = kendi("F_HesapF", "Hesap_Q");
        if (DataStr == QLatin1String("YEDIEMINRAPOR"))
            d = kendi("F_YedEminF", "YedEmin_Q");
        if (DataStr == QLatin1String("MAKBUZ") && acik("K_HesapUF"))
            d = &v.Hesap_Ds;
        if (DataStr == QLatin1String("KASA") && acik("F_KasaHrF"))
            d = &v.KasaHrAra_Ds;
        if (DataStr == QLatin1String("KASAALT"))
            d = kendi("F_KasaHrF", "Alt_T");
        if (DataStr == QLatin1String("BARIYERLOG"))
            d = kendi("F_BariyerLogF", "BariyerLog_Q");
        return d;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void TAnaF::RaporBileseniniKur() {
    // The default layouts of every document, for those not there yet; a
    // folder that cannot be written is logged, and a print that then finds
    // no layout says so itself.
    try {
        // Written before the component exists, so the first print can find default layouts; a
        // failure is logged and start-up continues.
        rapor::VarsayilanDizaynlariYaz(DefDizaynDizini());
    } catch (const std::exception& e) {
        qWarning().noquote() << "Default layouts could not be written:" << e.what();
    }
    MvRapor = new TMvRapor(this);
    MvRapor->setObjectName(QStringLiteral("MvRapor"));
    // The runner previews and prints layouts, and the designer edits them.
    MvRapor->setCalistirici(std::make_shared<rapor::TDizaynPreviewF>());
    MvRapor->setTasarimci(std::make_shared<rapor::TDizaynTasarimcisi>());
    MvRapor->OnGetDataSet = [this](TMvRapor*, const QString& DataStr, db::DataSetBase*& Gdataset) {
        Gdataset = MvRaporGetDataSet(DataStr);
    };
    MvRapor->OnGetPrinterCopies = [this](TMvRapor*, int& Copies) { MvRaporGetPrinterCopies(Copies); };
    MvRapor->OnGetPrinterIndex = [this](TMvRapor*, int& PrnIndex) { MvRaporGetPrinterIndex(PrnIndex); };
    // What the designer offers for binding: the parameters answered here,
    // and the fields of the datasets behind each data name, read anew
    // whenever the designer opens (AnaFormRaporKatalogU.h)
    MvRapor->ParametreList = RaporParametreListesi();
    // Only a parameter that RaporParametreDegeri knows overwrites GValue; an unknown one keeps the
    // component's own value.
    MvRapor->OnGetParam = [this](TMvRapor*, rapor::StreamObject*&, const QString& ParamStr, QString& GValue) {
        bool bilinen = false;
        const QString deger = RaporParametreDegeri(ParamStr, windowTitle(), &bilinen);
        if (bilinen)
            GValue = deger;
    };
    // Rebuilt before each design session, so the offered fields follow the windows that are open
    // at that moment.
    MvRapor->TasarimOncesi = [this](TMvRapor* Rapor) {
        TD_Genel* v = D_Genel;
        Rapor->FieldList = RaporAlanKatalogu(
            [this, v](const QString& Ad) -> db::DataSetBase* {
                db::DataSetBase* d = MvRaporGetDataSet(Ad);
                // the movement list's subtotals live in the data module
                if (!d && v && Ad == QLatin1String("ALTTOPLAM"))
                    d = &v->Rx_T;
                return d;
            },
            v ? &v->Vandrel_DB : nullptr, v ? &v->Vandrel_Tr : nullptr);
    };

    // Every window prints through these; a test or a later window may put
    // its own in their place.
    TMvRapor* r = MvRapor;
    // The component is a child of the window, so r lives as long as the window that holds these
    // slots.
    Raporlar.DosyasiAl = [r](const QString& Ayar, const QString& Varsayilan) {
        return r->GetReportFile(Ayar, Varsayilan, false);
    };
    Raporlar.DosyasiSormadanAl = [r](const QString& Ayar, const QString& Varsayilan) {
        return r->GetReportFile(Ayar, Varsayilan, true);
    };
    Raporlar.Yazdir = [r](const QString& Dizayn) { r->Print(Dizayn); };
    Raporlar.OnIzle = [r](const QString& Dizayn) { r->Preview(Dizayn); };
    Raporlar.EpostaGonder = [r](const QString& Dizayn) { r->SendMail(Dizayn, QString()); };
    Raporlar.PdfKaydet = [r](const QString& Dizayn) { r->SavePdf(Dizayn); };
    Raporlar.Tasarla = [r](const QString& Dizayn) { r->Design(Dizayn); };
    Raporlar.AyarlariniGoster = [r](const QString& Ayar, const QString& Varsayilan) { r->ShowSettings(Ayar, Varsayilan); };
    Raporlar.KopyaSayisiOku = [r](const QString& Ayar) { return r->ReadCopies(Ayar); };
    Raporlar.YaziciOku = [r](const QString& Ayar) { return r->ReadPrinterIndex(Ayar); };
}

// A value is written only during a print from the drop-down (RaporAyarDosyasi set) and only when
// the reader slot is set; otherwise the component's own value stays.
void TAnaF::MvRaporGetPrinterCopies(int& Copies) {
    if (!RaporAyarDosyasi.isEmpty() && Raporlar.KopyaSayisiOku)
        Copies = Raporlar.KopyaSayisiOku(RaporAyarDosyasi);
}

void TAnaF::MvRaporGetPrinterIndex(int& PrnIndex) {
    if (!RaporAyarDosyasi.isEmpty() && Raporlar.YaziciOku)
        PrnIndex = Raporlar.YaziciOku(RaporAyarDosyasi);
}
