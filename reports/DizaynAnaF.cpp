/*
 * Builds the report designer: a dialog with a menu, a command bar, an alignment bar, an element
 * palette, page tabs over a scrolling stage, and a property inspector on the right. Commands are
 * actions owned by the dialog that call the stage (TDizaynSahnesi) or the page and file methods
 * here. The layout being edited lives in layout_, its path in LayoutFile, and the unsaved flag in
 * degisti_, which degistir sets and which opening, saving, starting a new layout and closing
 * clear. After each change of layout, sekmeleriDoldur, turKurallari and durumYaz run in that order
 * to rebuild the tabs, apply the rules for the layout's type and show the path. baslat runs once
 * before the dialog is first shown.
 */
#include "reports/DizaynAnaF.h"

#include "data/GenelForm.h"
#include "platform/sys/IoError.h"
#include "platform/ui/MessageService.h"
#include "reports/DizaynPreviewU.h"

#include "reports/DizaynPropU.h"
#include "reports/FaturaAyarU.h"
#include "reports/K_EtiketU.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace rapor {

namespace {

// The three questions below pass through cevir before they are shown.
const QString kKaydetSorusu = QStringLiteral("Degisiklikler kaydedilsin mi?");
const QString kOnceKaydet = QStringLiteral("Oncelikle raporu kaydetmelisiniz.");
const QString kSayfaSilSorusu = QStringLiteral("Bu sayfayi silmek istediginizden emin misiniz?");
const QString kDosyaSuzgeci = QStringLiteral("Mordaven Rapor Dosyasi (*.mlf)");
// Appended to the selection count in the selection strip: three selected elements give "3 adet
// nesne secili".
const QString kSecimSayisi = QStringLiteral(" adet nesne secili");

// One alignment command: the stage operation and the caption, which becomes the action's text.
struct HizaKomutu {
    Hiza hiza;
    const char* baslik;
};
// The order here is the order of the buttons on the alignment bar; each entry becomes one action
// with an icon from hizaSimgesi.
const HizaKomutu kHizaKomutlari[] = {
    {Hiza::Sol, "Sol tarafa hizala"},
    {Hiza::Sag, "Sag tarafa hizala"},
    {Hiza::Ust, "Ust tarafa hizala"},
    {Hiza::Alt, "Alt tarafa hizala"},
    {Hiza::YatayMerkez, "Yatay olarak hizala"},
    {Hiza::DikeyMerkez, "Dikey olarak hizala"},
    {Hiza::YatayOrtala, "Yatay olarak ortala"},
    {Hiza::DikeyOrtala, "Dikey olarak ortala"},
    {Hiza::YatayEsitAralik, "Yatay olarak esit aralik ver"},
    {Hiza::DikeyEsitAralik, "Dikey olarak esit bosluk ver"},
};

// A small picture of what an alignment command does: two boxes and the
// line they meet on.
QIcon hizaSimgesi(Hiza h) {
    // 20 by 20 matches the icon size set on the alignment bar.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(QColor(90, 130, 200));
    const bool yatay = h == Hiza::Sol || h == Hiza::Sag || h == Hiza::YatayMerkez || h == Hiza::YatayOrtala ||
                       h == Hiza::YatayEsitAralik;
    // Both rectangles start null; the centering cases set only a, and the checks below skip a null
    // rectangle.
    QRect a, b;
    switch (h) {
    case Hiza::Sol: a = {3, 3, 12, 5}; b = {3, 11, 8, 5}; p.drawLine(2, 1, 2, 18); break;
    case Hiza::Sag: a = {5, 3, 12, 5}; b = {9, 11, 8, 5}; p.drawLine(17, 1, 17, 18); break;
    case Hiza::Ust: a = {3, 3, 5, 12}; b = {11, 3, 5, 8}; p.drawLine(1, 2, 18, 2); break;
    case Hiza::Alt: a = {3, 5, 5, 12}; b = {11, 9, 5, 8}; p.drawLine(1, 17, 18, 17); break;
    case Hiza::YatayMerkez: a = {3, 3, 14, 5}; b = {6, 11, 8, 5}; p.drawLine(10, 1, 10, 18); break;
    case Hiza::DikeyMerkez: a = {3, 3, 5, 14}; b = {11, 6, 5, 8}; p.drawLine(1, 10, 18, 10); break;
    // The centering commands draw a frame in place of a guide line, with one box in its middle.
    case Hiza::YatayOrtala: a = {6, 7, 8, 6}; p.drawRect(1, 3, 17, 13); break;
    case Hiza::DikeyOrtala: a = {7, 6, 6, 8}; p.drawRect(3, 1, 13, 17); break;
    // Equal spacing shows three boxes 4 wide at x 1, 8 and 15, so both gaps are 3 pixels; the
    // vertical case uses the same numbers on y.
    case Hiza::YatayEsitAralik: a = {1, 7, 4, 6}; b = {8, 7, 4, 6}; p.drawRect(15, 7, 4, 6); break;
    case Hiza::DikeyEsitAralik: a = {7, 1, 6, 4}; b = {7, 8, 6, 4}; p.drawRect(7, 15, 6, 4); break;
    }
    (void)yatay;
    if (!a.isNull())
        p.drawRect(a);
    if (!b.isNull())
        p.drawRect(b);
    return QIcon(pm);
}

} // namespace

// The dialog starts on the built-in graphic page, so the widgets have a layout to show before
// baslat loads a file.
TDizaynAnaF::TDizaynAnaF(TMvRapor* rapor, QWidget* parent) : QDialog(parent), Rapor(rapor) {
    setObjectName(QStringLiteral("TDizaynAnaF"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // the built-in stage: one graphic page "Report1"
    layout_ = Layout::newGraphic();
    arayuzKur();
}

TDizaynAnaF::~TDizaynAnaF() = default;

// Without a report component, texts are shown untranslated.
QString TDizaynAnaF::cevir(const QString& metin) const { return Rapor ? Rapor->Cevir(metin) : metin; }

// An error box with the dialog's title and a single Ok button; the answer is not used.
void TDizaynAnaF::hataGoster(const QString& metin) {
    ui::Messages::ask(windowTitle(), metin, ui::Messages::Buttons::Ok, ui::Messages::Icon::Error,
                      ui::Messages::Answer::Ok);
}

// Every command is made here and added to the dialog itself, so with WindowShortcut its key works
// anywhere in the window, even for actions that sit in no visible menu or bar. An empty key
// sequence leaves the action without a shortcut. The callback is moved into the lambda and kept
// there.
QAction* TDizaynAnaF::eylem(const QString& baslik, std::function<void()> is, const QKeySequence& kisayol) {
    auto* a = new QAction(baslik, this);
    if (!kisayol.isEmpty()) {
        a->setShortcut(kisayol);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    connect(a, &QAction::triggered, this, [is = std::move(is)] { is(); });
    addAction(a);
    return a;
}

// Searches all child actions for a matching text or tool tip; the first match in findChildren
// order wins, and nullptr is returned when none matches.
QAction* TDizaynAnaF::komut(const QString& baslik) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == baslik || a->toolTip() == baslik)
            return a;
    return nullptr;
}

// The stage is created first because the scroll area and the signal connections below need it to
// exist.
void TDizaynAnaF::arayuzKur() {
    auto* ana = new QVBoxLayout(this);
    ana->setContentsMargins(0, 0, 0, 0);
    ana->setSpacing(0);

    // The stage has no parent until the scroll area takes it in setWidget.
    sahne_ = new TDizaynSahnesi;
    sahne_->setObjectName(QStringLiteral("Sahne"));

    // commands
    QAction* yeni = eylem(QStringLiteral("Yeni Rapor"), [this] { yeniRapor(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* yeniText = eylem(QStringLiteral("Yeni Text Rapor"), [this] { yeniTextRapor(); });
    QAction* yeniFatura = eylem(QStringLiteral("Yeni Fatura-Fis"), [this] { yeniFaturaFis(); });
    QAction* yeniTextFatura = eylem(QStringLiteral("Yeni Text Fatura-Fis"), [this] { yeniTextFaturaFis(); });
    QAction* ac = eylem(QStringLiteral("Dosya Ac"), [this] { dosyaAc(); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction* kaydetA = eylem(QStringLiteral("Kaydet"), [this] { kaydet(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* farkli = eylem(QStringLiteral("Farkli Kaydet"), [this] { farkliKaydet(); });
    QAction* kapat = eylem(QStringLiteral("Kapat"), [this] { close(); });
    QAction* kopyala = eylem(QStringLiteral("Kopyala"), [this] { sahne_->kopyala(); }, QKeySequence::Copy);
    QAction* kes = eylem(QStringLiteral("Kes"), [this] { sahne_->kes(); }, QKeySequence::Cut);
    QAction* yapistir = eylem(QStringLiteral("Yapistir"), [this] { sahne_->yapistir(); }, QKeySequence::Paste);
    QAction* sil = eylem(QStringLiteral("Sil"), [this] { sahne_->sil(); }, QKeySequence::Delete);
    QAction* onizle = eylem(QStringLiteral("Onizleme (Ctrl+P)"), [this] { onizleme(); }, QKeySequence(Qt::CTRL | Qt::Key_P));
    // A checkable action changes its state before triggered is emitted, so the lambda reads the
    // new state.
    cetvel_ = eylem(QStringLiteral("Cetvel goster"), [this] { sahne_->cetvelGoster(cetvel_->isChecked()); });
    cetvel_->setCheckable(true);
    kilavuz_ = eylem(QStringLiteral("Kilavuza hizala"), [this] { sahne_->kilavuzaHizala(kilavuz_->isChecked()); });
    kilavuz_->setCheckable(true);

    // Setting the menu bar on the layout places it above every other row.
    auto* menu = new QMenuBar(this);
    QMenu* dosya = menu->addMenu(QStringLiteral("Dosya"));
    dosya->addActions({yeni, yeniText, yeniFatura, yeniTextFatura});
    dosya->addSeparator();
    dosya->addActions({ac, kaydetA, farkli});
    dosya->addSeparator();
    dosya->addAction(kapat);
    QMenu* duzen = menu->addMenu(QStringLiteral("Duzen"));
    duzen->addActions({kopyala, kes, yapistir, sil});
    ana->setMenuBar(menu);

    // The same action objects appear in the menu, this bar and the pop-up menu, so each shortcut
    // is bound once.
    auto* arac = new QToolBar(QStringLiteral("Dosya"), this);
    arac->setObjectName(QStringLiteral("AracCubugu"));
    arac->addActions({yeni, ac, kaydetA});
    arac->addSeparator();
    arac->addActions({kopyala, kes, yapistir, sil});
    arac->addSeparator();
    arac->addActions({onizle, cetvel_, kilavuz_});
    arac->addSeparator();
    // Puts a push button on the command bar; autoDefault is off so Enter in the dialog does not
    // press it. The button is returned so that turKurallari can show or hide it, and its action is
    // named after it with "Eylemi" added.
    auto dugme = [&](const QString& baslik, const char* ad, std::function<void()> is) {
        auto* d = new QPushButton(baslik);
        d->setObjectName(QString::fromLatin1(ad));
        d->setAutoDefault(false);
        connect(d, &QPushButton::clicked, this, [is = std::move(is)] { is(); });
        // a widget on a tool bar is shown and hidden through its action
        // (the bar's layout shows the widget again otherwise)
        QAction* a = arac->addWidget(d);
        a->setObjectName(QString::fromLatin1(ad) + QStringLiteral("Eylemi"));
        return d;
    };
    yeniSayfaDugmesi_ = dugme(QStringLiteral("Ye&ni Sayfa"), "YeniSayfa", [this] { yeniSayfa(); });
    sayfaSilDugmesi_ = dugme(QStringLiteral("Sayfayi &Sil"), "SayfaSil", [this] { sayfaSil(); });
    etiketDugmesi_ = dugme(QStringLiteral("&Etiket Ayarla"), "EtiketAyarla", [this] { etiketAyarla(); });
    // The close button's pointer is not kept: no rule changes its visibility.
    dugme(QStringLiteral("&Kapat"), "KapatDugmesi", [this] { close(); });
    // a tool bar inside a dialog keeps its own yes-button actions visible
    // only in the bar (the actions are the window's already)
    for (QAction* a : arac->actions())
        if (QWidget* w = arac->widgetForAction(a))
            w->setFocusPolicy(Qt::NoFocus);
    ana->addWidget(arac);

    hizaCubugu_ = new QToolBar(QStringLiteral("Hizalama"), this);
    hizaCubugu_->setObjectName(QStringLiteral("HizaCubugu"));
    hizaCubugu_->setIconSize(QSize(20, 20));
    // One plain action per alignment command; the Hiza value is copied into the lambda.
    for (const HizaKomutu& h : kHizaKomutlari) {
        QAction* a = eylem(QString::fromLatin1(h.baslik), [this, hz = h.hiza] { sahne_->hizala(hz); });
        a->setIcon(hizaSimgesi(h.hiza));
        hizaCubugu_->addAction(a);
    }
    ana->addWidget(hizaCubugu_);

    auto* orta = new QHBoxLayout;
    orta->setContentsMargins(2, 2, 2, 2);
    paletCubugu_ = new QToolBar(QStringLiteral("Palet"), this);
    paletCubugu_->setObjectName(QStringLiteral("Palet"));
    paletCubugu_->setOrientation(Qt::Vertical);
    paletCubugu_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A QActionGroup is exclusive by default, so checking one entry unchecks the rest, the
    // selection mode included.
    palet_ = new QActionGroup(this);
    // An empty optional takes the stage out of insertion mode.
    secmeModu_ = eylem(QStringLiteral("Secme modu"), [this] { sahne_->eklemeModu(std::nullopt); });
    secmeModu_->setCheckable(true);
    secmeModu_->setChecked(true);
    palet_->addAction(secmeModu_);
    paletCubugu_->addAction(secmeModu_);
    for (const PaletteEntry& p : rapor::palette()) {
        QAction* a = eylem(QString::fromUtf8(p.hint), [this, k = p.kind] { sahne_->eklemeModu(k); });
        a->setCheckable(true);
        // The element kind is kept in the action's data so that turKurallari can find its palette
        // entry again.
        a->setData(int(p.kind));
        palet_->addAction(a);
        paletCubugu_->addAction(a);
    }
    // After the stage finishes placing an element, selection mode is checked again; setChecked
    // emits no triggered, so the stage is not called again.
    connect(sahne_, &TDizaynSahnesi::eklemeBitti, this, [this] { secmeModu_->setChecked(true); });
    orta->addWidget(paletCubugu_);

    auto* sahneKutusu = new QVBoxLayout;
    sekmeler_ = new QTabBar;
    sekmeler_->setObjectName(QStringLiteral("Sayfalar"));
    // Changing tabs shows that page; sekmeleriDoldur blocks this signal while it rebuilds the tabs
    // and then calls sayfaGoster itself.
    connect(sekmeler_, &QTabBar::currentChanged, this, [this](int i) { sayfaGoster(i); });
    sahneKutusu->addWidget(sekmeler_);
    kaydirma_ = new QScrollArea;
    kaydirma_->setWidget(sahne_);
    // The stage keeps its own size, and the scroll bars appear when it is larger than the
    // viewport.
    kaydirma_->setWidgetResizable(false);
    kaydirma_->setBackgroundRole(QPalette::Dark);
    // Lets eventFilter take the wheel events of the viewport.
    kaydirma_->viewport()->installEventFilter(this);
    sahneKutusu->addWidget(kaydirma_, 1);
    orta->addLayout(sahneKutusu, 1);

    auto* sag = new QVBoxLayout;
    secimSeridi_ = new QLabel;
    secimSeridi_->setObjectName(QStringLiteral("SecimSeridi"));
    sag->addWidget(secimSeridi_);
    // An edit in the inspector redraws the stage and marks the layout changed.
    auto* denetci = new TDizaynPropF(Rapor, this);
    connect(denetci, &TDizaynPropF::degisti, this, [this] {
        sahne_->yenile();
        degistir();
    });
    // Choosing an element by name in the inspector selects it on the stage.
    connect(denetci, &TDizaynPropF::elemanSecildi, this, [this](const QString& ad) { sahne_->secimAta({ad}); });
    denetci_ = denetci;
    denetci_->setObjectName(QStringLiteral("Denetci"));
    denetci_->setFixedWidth(300);
    sag->addWidget(denetci_, 1);
    orta->addLayout(sag);
    ana->addLayout(orta, 1);

    durum_ = new QStatusBar;
    durumYazisi_ = new QLabel;
    durum_->addWidget(durumYazisi_, 1);
    ana->addWidget(durum_);

    // the stage's pop-up menu
    sahne_->setContextMenuPolicy(Qt::CustomContextMenu);
    // These three appear only in the pop-up menu, but as dialog actions komut can still find them
    // by caption.
    QAction* one = eylem(QStringLiteral("One Getir"), [this] { sahne_->oneGetir(); });
    QAction* arka = eylem(QStringLiteral("Arkaya Gonder"), [this] { sahne_->arkayaGonder(); });
    QAction* karakter = eylem(QStringLiteral("Otomatik Karakter No"), [this] { sahne_->otomatikKarakterNo(); });
    // The menu is built anew for each request and exec blocks until it closes; the point is mapped
    // from stage coordinates to the screen.
    connect(sahne_, &QWidget::customContextMenuRequested, this, [=, this](const QPoint& p) {
        QMenu m;
        m.addActions({one, arka});
        m.addSeparator();
        m.addActions({kopyala, kes, yapistir, sil});
        m.addSeparator();
        m.addAction(karakter);
        m.exec(sahne_->mapToGlobal(p));
    });

    // A change on the stage marks the layout changed and refreshes the inspector so it shows the
    // new values.
    connect(sahne_, &TDizaynSahnesi::degisti, this, [this] {
        degistir();
        static_cast<TDizaynPropF*>(denetci_)->yenile();
    });
    // Adding an element counts as a change.
    connect(sahne_, &TDizaynSahnesi::elemanEklendi, this, [this] { degistir(); });
    connect(sahne_, &TDizaynSahnesi::secimDegisti, this, [this] { secimGuncelle(); });
    // a deletion is taken up once the stage has finished with it
    connect(
        sahne_, &TDizaynSahnesi::silindi, this,
        [this] {
            // secimGuncelle reads the stage's selection afresh once the deletion is done.
            degistir();
            secimGuncelle();
        },
        Qt::QueuedConnection);

    // Fills the tabs, rules and status line for the built-in page; baslat repeats these steps
    // after loading.
    sekmeleriDoldur();
    turKurallari();
    durumYaz();
}

// A wheel notch of 120 units forward lowers the vertical bar by 120 pixels. Returning true keeps
// the scroll area from also handling the event; every other event goes to QDialog.
bool TDizaynAnaF::eventFilter(QObject* o, QEvent* e) {
    if (o == kaydirma_->viewport() && e->type() == QEvent::Wheel) {
        // the wheel scrolls the stage by its delta in pixels
        auto* w = static_cast<QWheelEvent*>(e);
        QScrollBar* s = kaydirma_->verticalScrollBar();
        s->setValue(s->value() - w->angleDelta().y());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// QDialog's own handler rejects the dialog on Esc; accepting the event here ends it.
void TDizaynAnaF::keyPressEvent(QKeyEvent* e) {
    // Esc belongs to the stage (the parent of the selection); it never
    // closes the designer
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// baslatildi_ makes baslat run once: tasarla calls it before exec, so this show skips it, while a
// dialog shown any other way runs it on its first show.
void TDizaynAnaF::showEvent(QShowEvent* e) {
    if (!baslatildi_)
        baslat();
    QDialog::showEvent(e);
}

// The file is loaded before the translate hook and the tab and rule rebuild, so they see the
// loaded layout; degisti_ is cleared after loading, so opening never counts as a change.
void TDizaynAnaF::baslat() {
    baslatildi_ = true;
    // Takes the title of the window AnaPencere returns, unless that window is this dialog.
    if (const QWidget* a = AnaPencere(); a && a != this)
        setWindowTitle(a->windowTitle());
    // This name starts an empty text layout with no file name. A name that does not exist keeps
    // the built-in page and the name, so Kaydet writes to that path.
    if (LayoutFile == QLatin1String("bosdm.mlf")) {
        yeniYerlesim(true);
        LayoutFile.clear();
    } else if (!LayoutFile.isEmpty() && QFileInfo::exists(LayoutFile)) {
        try {
            layout_ = Layout::read(LayoutFile);
        } catch (const LayoutReadError& e) {
            hataGoster(e.message());
            // the built-in page stays; it is not saved over the unreadable file
            LayoutFile.clear();
        }
    }
    // The translate hook gets the dialog after the layout is in place.
    if (Rapor && Rapor->OnTranslateForm)
        Rapor->OnTranslateForm(this);
    degisti_ = false;
    sekmeleriDoldur();
    turKurallari();
    durumYaz();
}

// ---------------------------------------------------------------------------
// Pages and tabs

void TDizaynAnaF::sekmeleriDoldur() {
    // Without the blocker, each removeTab and addTab would emit currentChanged and call
    // sayfaGoster with passing indexes.
    const QSignalBlocker b(sekmeler_);
    while (sekmeler_->count() > 0)
        sekmeler_->removeTab(0);
    // The tab named "Report1" is chosen when present, otherwise the first. With no pages, index 0
    // reaches sayfaGoster's out-of-range branch.
    int secilecek = 0;
    for (const LayoutPage& p : layout_.pages()) {
        if (p.name() == QLatin1String("Report1"))
            secilecek = sekmeler_->count();
        sekmeler_->addTab(p.name());
    }
    sekmeler_->setCurrentIndex(secilecek);
    // Called directly because the tab signal is blocked.
    sayfaGoster(secilecek);
}

int TDizaynAnaF::sayfaSekmesi() const { return sekmeler_->currentIndex(); }

// When i differs from the current tab, the page is shown through currentChanged.
void TDizaynAnaF::sayfaSekmesiSec(int i) { sekmeler_->setCurrentIndex(i); }

// An index outside the pages gives the stage the layout with an empty page name. Otherwise the
// ruler is shown only on graphic pages with the ruler command checked, and the page itself is
// selected by its name.
void TDizaynAnaF::sayfaGoster(int i) {
    const std::vector<LayoutPage> s = layout_.pages();
    if (i < 0 || i >= int(s.size())) {
        sahne_->yerlesimAta(&layout_, QString());
        return;
    }
    sahne_->yerlesimAta(&layout_, s[size_t(i)].name());
    sahne_->cetvelGoster(cetvel_->isChecked() && !s[size_t(i)].isText());
    sahne_->secimAta({s[size_t(i)].name()});
    turKurallari();
}

// Text layouts hide the alignment bar and disable the ruler and guides, and an invoice is
// recognised by the first page. A palette entry is enabled on a text layout only when its textPage
// is true, and on a graphic layout only when it is false; RotatedDBText and DBImage are enabled on
// both. A kind missing from the palette counts as not textPage.
void TDizaynAnaF::turKurallari() {
    const bool metin = layout_.isText();
    const std::vector<LayoutPage> s = layout_.pages();
    const bool fatura = !s.empty() && s.front().isInvoice();
    hizaCubugu_->setVisible(!metin);
    // Hides through the bar's action holding the button, as the comment in arayuzKur requires, as
    // well as on the button itself.
    auto goster = [](QPushButton* d, bool acik) {
        if (auto* bar = qobject_cast<QToolBar*>(d->parentWidget()))
            for (QAction* a : bar->actions())
                if (bar->widgetForAction(a) == d)
                    a->setVisible(acik);
        d->setVisible(acik);
    };
    // Label setup only on graphic layouts that are not invoices; page add and delete are hidden on
    // invoices.
    goster(etiketDugmesi_, !metin && !fatura);
    goster(yeniSayfaDugmesi_, !fatura);
    goster(sayfaSilDugmesi_, !fatura);
    cetvel_->setEnabled(!metin);
    kilavuz_->setEnabled(!metin);
    for (QAction* a : palet_->actions()) {
        if (a == secmeModu_)
            continue;
        const auto k = ElementKind(a->data().toInt());
        bool metinde = false;
        for (const PaletteEntry& p : rapor::palette())
            if (p.kind == k)
                metinde = p.textPage;
        const bool ikisinde = k == ElementKind::RotatedDBText || k == ElementKind::DBImage;
        a->setEnabled(ikisinde || metinde == metin);
    }
}

// The rebuild selects "Report1", so the new page's name is used to find its tab and select it,
// which shows it through currentChanged.
void TDizaynAnaF::yeniSayfa() {
    const LayoutPage p = layout_.addPage();
    const QString ad = p.name();
    degistir();
    sekmeleriDoldur();
    for (int i = 0; i < sekmeler_->count(); ++i)
        if (sekmeler_->tabText(i) == ad)
            sekmeler_->setCurrentIndex(i);
}

// The first tab (index 0) is never deleted, and neither is anything when there is no tab (-1).
// Afterwards the same index is selected, or the last tab: deleting index 2 of three pages leaves
// two tabs and selects index 1.
void TDizaynAnaF::sayfaSil() {
    const int i = sekmeler_->currentIndex();
    if (i <= 0)
        return;
    if (ui::Messages::ask(cevir(QStringLiteral("Soru")), cevir(kSayfaSilSorusu), ui::Messages::Buttons::YesNo,
                          ui::Messages::Icon::Question, ui::Messages::Answer::No) != ui::Messages::Answer::Yes)
        return;
    layout_.removePage(sekmeler_->tabText(i));
    degistir();
    sekmeleriDoldur();
    sekmeler_->setCurrentIndex(std::min(i, sekmeler_->count() - 1));
}

// Only for a graphic page on the stage; the layout is marked changed only when the dialog is
// accepted.
void TDizaynAnaF::etiketAyarla() {
    auto s = sahne_->sayfa();
    if (!s || s->isText())
        return;
    TK_EtiketF f(Rapor, *s, this);
    if (f.exec() != QDialog::Accepted)
        return;
    degistir();
    sahne_->yenile();
}

// ---------------------------------------------------------------------------
// New layouts and templates

void TDizaynAnaF::yeniYerlesim(bool metin) {
    layout_ = metin ? Layout::newText() : Layout::newGraphic();
    LayoutFile.clear();
    degisti_ = false;
    sekmeleriDoldur();
    turKurallari();
    durumYaz();
}

void TDizaynAnaF::yeniRapor() {
    if (!kaydetmeSorusu())
        return;
    yeniYerlesim(false);
}

void TDizaynAnaF::yeniTextRapor() {
    if (!kaydetmeSorusu())
        return;
    yeniYerlesim(true);
}

namespace {

// Builds the invoice hint from three numbers stored as text under the fixed keys.
HintList faturaIpucu(int baslangic, int yukseklik, int sayi) {
    HintList h;
    h.set(QString::fromLatin1(kKeyLineAreaStart), QString::number(baslangic));
    h.set(QString::fromLatin1(kKeyLineAreaHeight), QString::number(yukseklik));
    h.set(QString::fromLatin1(kKeyLinesPerPage), QString::number(sayi));
    return h;
}

} // namespace

// Graphic invoice template: custom paper, 5 mm margins, a 70 high page header, a 200 high detail
// band, and a hint of line area start 75, height 200 and 40 lines per page.
void TDizaynAnaF::yeniFaturaFis() {
    if (!kaydetmeSorusu())
        return;
    yeniYerlesim(false);
    LayoutPage p = layout_.pages().front();
    GraphicPageSettings g = p.graphicSettings();
    g.paperSize = "Custom";
    g.topMarginMm = g.leftMarginMm = g.rightMarginMm = g.bottomMarginMm = 5;
    p.setGraphicSettings(g);
    p.addBand(BandKind::PageHeader, 70);
    p.band(BandKind::Detail)->setHeight(200);
    p.setHint(faturaIpucu(75, 200, 40));
    faturaSablonuBitir(p);
}

// Text invoice template: margins of 1, a 15 column header, a 35 detail band, a 10 page footer, and
// a hint of start 16, height 35 and 35 lines.
void TDizaynAnaF::yeniTextFaturaFis() {
    if (!kaydetmeSorusu())
        return;
    yeniYerlesim(true);
    LayoutPage p = layout_.pages().front();
    TextPageSettings t = p.textSettings();
    t.leftMargin = t.topMargin = t.rightMargin = t.bottomMargin = 1;
    p.setTextSettings(t);
    p.addBand(BandKind::ColumnHeader, 15);
    p.band(BandKind::Detail)->setHeight(35);
    p.addBand(BandKind::PageFooter, 10);
    p.setHint(faturaIpucu(16, 35, 35));
    faturaSablonuBitir(p);
}

// The layout is marked changed even when the settings dialog is cancelled, since the template is
// already built; the invoice keys are written only on acceptance.
void TDizaynAnaF::faturaSablonuBitir(LayoutPage p) {
    // the page is selected and its invoice area set up
    degistir();
    turKurallari();
    sahne_->yenile();
    sahne_->secimAta({p.name()});
    TFaturaAyarF f(Rapor, p, this);
    if (f.exec() == QDialog::Accepted) {
        faturaAnahtarlariniYaz(p, f.anahtarlar());
        sahne_->yenile();
    }
}

// ---------------------------------------------------------------------------
// Files

bool TDizaynAnaF::kaydetmeSorusu() {
    if (!degisti_)
        return true;
    const ui::Messages::Answer c = ui::Messages::ask(windowTitle(), cevir(kKaydetSorusu),
                                                     ui::Messages::Buttons::YesNoCancel, ui::Messages::Icon::Question,
                                                     ui::Messages::Answer::Yes);
    if (c == ui::Messages::Answer::Cancel)
        return false;
    if (c == ui::Messages::Answer::No)
        return true;
    return kaydet();
}

// When set, the AcilacakDosyaSor hook replaces the file dialog, which otherwise starts in the
// current file's folder; an empty path ends the command.
void TDizaynAnaF::dosyaAc() {
    if (!kaydetmeSorusu())
        return;
    QString yol;
    if (AcilacakDosyaSor) {
        yol = AcilacakDosyaSor();
    } else {
        QFileDialog d(this, QString(), QFileInfo(LayoutFile).absolutePath(), kDosyaSuzgeci);
        d.setDefaultSuffix(QStringLiteral("mlf"));
        d.setFileMode(QFileDialog::ExistingFile);
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
            yol = d.selectedFiles().front();
    }
    if (yol.isEmpty())
        return;
    // read whole before anything changes: a file that cannot be read leaves
    // the open layout and its name as they were
    Layout okunan;
    try {
        okunan = Layout::read(yol);
    } catch (const LayoutReadError& e) {
        hataGoster(e.message());
        return;
    }
    // The layout is replaced only after the read succeeded.
    layout_ = std::move(okunan);
    LayoutFile = yol;
    degisti_ = false;
    if (Rapor && Rapor->OnTranslateForm)
        Rapor->OnTranslateForm(this);
    sekmeleriDoldur();
    turKurallari();
    durumYaz();
}

// On a write error the message is shown and the file name and flag stay as they were. After a
// successful write the layout cache is emptied before the name is taken.
bool TDizaynAnaF::dosyayaYaz(const QString& yol) {
    try {
        layout_.write(yol);
    } catch (const sys::IoError& e) {
        hataGoster(QString::fromStdString(e.what()));
        return false;
    }
    // the runner reads the file anew
    yerlesimOnbelleginiBosalt();
    LayoutFile = yol;
    degisti_ = false;
    durumYaz();
    return true;
}

// A layout without a file name is saved through farkliKaydet.
bool TDizaynAnaF::kaydet() {
    if (LayoutFile.isEmpty())
        return farkliKaydet();
    return dosyayaYaz(LayoutFile);
}

// When set, the KaydedilecekDosyaSor hook replaces the save dialog; no path returns false, which
// stops kaydetmeSorusu's caller.
bool TDizaynAnaF::farkliKaydet() {
    QString yol;
    if (KaydedilecekDosyaSor) {
        yol = KaydedilecekDosyaSor();
    } else {
        QFileDialog d(this, QString(), LayoutFile, kDosyaSuzgeci);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("mlf"));
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
            yol = d.selectedFiles().front();
    }
    if (yol.isEmpty())
        return false;
    return dosyayaYaz(yol);
}

// The preview is given the file path, so it requires a saved layout with no unsaved changes.
void TDizaynAnaF::onizleme() {
    if (LayoutFile.isEmpty() || degisti_) {
        ui::Messages::ask(cevir(QStringLiteral("Bilgi")), cevir(kOnceKaydet), ui::Messages::Buttons::Ok,
                          ui::Messages::Icon::Information, ui::Messages::Answer::Ok);
        return;
    }
    if (Rapor)
        Rapor->Preview(LayoutFile);
}

// A No answer leaves degisti_ set, so it is cleared here before the dialog closes.
void TDizaynAnaF::closeEvent(QCloseEvent* e) {
    if (!kaydetmeSorusu()) {
        e->ignore();
        return;
    }
    degisti_ = false;
    e->accept();
    QDialog::closeEvent(e);
}

// ---------------------------------------------------------------------------
// State

void TDizaynAnaF::degistir() {
    degisti_ = true;
    durumYaz();
}

// Shows only the file path, which is empty for an unsaved new layout.
void TDizaynAnaF::durumYaz() { durumYazisi_->setText(LayoutFile); }

// The strip shows a count only for more than one selected element. Each selected stage object is
// wrapped in a LayoutElement with the page type, and the pointers are taken only after every
// emplace_back, because a growing vector can move its elements. The inspector gets them with the
// layout and the current tab index.
void TDizaynAnaF::secimGuncelle() {
    const QStringList& s = sahne_->secim();
    secimSeridi_->setText(s.size() > 1 ? QString::number(s.size()) + kSecimSayisi : QString());
    std::vector<LayoutElement> gorunum;
    const bool metin = sahne_->metinSayfasi();
    for (StreamObject* o : sahne_->secilenNesneler())
        gorunum.emplace_back(o, metin);
    QList<LayoutElement*> liste;
    for (LayoutElement& e : gorunum)
        liste << &e;
    static_cast<TDizaynPropF*>(denetci_)->setSecim(&layout_, sekmeler_->currentIndex(), liste);
}

// ---------------------------------------------------------------------------

void TDizaynTasarimcisi::tasarla(TMvRapor& Rapor, const QString& LayoutFile) {
    // The dialog lives on the stack for the whole design session, and its parent is the window
    // AnaPencere returns.
    TDizaynAnaF f(&Rapor, AnaPencere());
    f.LayoutFile = LayoutFile;
    // The report's DesignForm points to this dialog while exec runs.
    Rapor.DesignForm = &f;
    // baslat runs before the dialog is shown, so showEvent skips it.
    f.baslat();
    // the whole screen, also where no window manager maximises windows
    if (const QScreen* ekran = f.screen())
        f.setGeometry(ekran->availableGeometry());
    // The geometry covers the screen, and the maximized state is set as well.
    f.setWindowState(f.windowState() | Qt::WindowMaximized);
    f.exec();
}

} // namespace rapor
