/*
 * Shows one staff member's permission keys as a check tree and stores them in that member's
 * PERSONEL.YETKILER row through the data module's Personel_Ds. Choosing a member in the combo
 * moves Personel_Ds to that row and loads its YETKILER into the tree. saklanan_ keeps the tree's
 * text as it was after that load, and comparing it with YetkiMetniOlustur decides whether the save
 * and cancel buttons show. programdan_ marks checks set by code, so the itemChanged handler only
 * propagates the user's own toggles. Hazirla runs once, on the first show, and the data module is
 * given callbacks that fill or clear the tree from outside.
 */
#include "records/staff/K_PersonelYetkiU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "records/FormAciciU.h"
#include "platform/db/Statement.h"
#include "platform/ui/SilentAbort.h"
#include "records/staff/A_PersonelAramaU.h"
#include "records/staff/YetkiAnahtarlariU.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

TK_PersonelYetkiF* K_PersonelYetkiF = nullptr;

namespace {

// kUstRol holds the parent's key and kAnahtarRol the node's own key, both in column 0; anahtar
// reads the latter.
constexpr int kUstRol = Qt::UserRole;
constexpr int kAnahtarRol = Qt::UserRole + 1;

QString anahtar(const QTreeWidgetItem* i) { return i->data(0, kAnahtarRol).toString(); }

// Throws rather than dereferencing a null data module, so every member that reads Personel_Ds
// through it fails loudly when the module is absent.
TD_Genel& vm() {
    if (!D_Genel)
        throw std::logic_error("the rights form needs the data module");
    return *D_Genel;
}

// Every node of the tree in tree order.
void dugumleriGez(QTreeWidgetItem* i, const std::function<void(QTreeWidgetItem*)>& f) {
    // Pre-order walk, each node before its children, so DugumBul finds the first match in that
    // order and YetkiMetniOlustur lists a parent's key before its children's keys.
    f(i);
    for (int k = 0; k < i->childCount(); ++k)
        dugumleriGez(i->child(k), f);
}
void hepsiniGez(const QTreeWidget* t, const std::function<void(QTreeWidgetItem*)>& f) {
    for (int k = 0; k < t->topLevelItemCount(); ++k)
        dugumleriGez(t->topLevelItem(k), f);
}

QPushButton* dugme(const char* ad, const QString& baslik) {
    auto* b = new QPushButton(baslik);
    b->setObjectName(QString::fromLatin1(ad));
    // With autoDefault off, a focused button does not become the dialog's default, so Enter does
    // not press the nearest of these buttons.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// yukleniyor_ stays true until Hazirla, so check changes made while the tree is built are ignored
// and the save and cancel buttons stay hidden.
TK_PersonelYetkiF::TK_PersonelYetkiF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_PersonelYetkiF"));
    setWindowTitle(QStringLiteral("Personel Yetkilendirme"));
    yukleniyor_ = true;

    auto* ana = new QVBoxLayout(this);
    auto* ust = new QHBoxLayout;
    ImageTOP = new QLabel;
    ImageTOP->setObjectName(QStringLiteral("ImageTOP"));
    auto* baslik = new QLabel(QStringLiteral("Personel Yetkilendirme"));
    QFont bf = baslik->font();
    bf.setBold(true);
    bf.setPointSize(bf.pointSize() + 3);
    baslik->setFont(bf);
    ust->addWidget(ImageTOP);
    ust->addWidget(baslik, 1);
    ana->addLayout(ust);

    auto* secim = new QHBoxLayout;
    secim->addWidget(new QLabel(QStringLiteral("Personel")));
    ComboPersonel = new QComboBox;
    ComboPersonel->setObjectName(QStringLiteral("ComboPersonel"));
    ComboPersonel->setMinimumContentsLength(30);
    secim->addWidget(ComboPersonel, 1);
    ButtonBul = dugme("ButtonBul", QStringLiteral("Bul (F5)"));
    ButtonBul->setShortcut(QKeySequence(Qt::Key_F5));
    secim->addWidget(ButtonBul);
    ButtonHizliYetki = dugme("ButtonHizliYetki", QStringLiteral("Hızlı Yetkilendirme (F7)"));
    ButtonHizliYetki->setShortcut(QKeySequence(Qt::Key_F7));
    secim->addWidget(ButtonHizliYetki);
    ana->addLayout(secim);

    LabelYetkiBaslik = new QLabel;
    LabelYetkiBaslik->setObjectName(QStringLiteral("LabelYetkiBaslik"));
    ana->addWidget(LabelYetkiBaslik);

    JvCheckTreeView1 = new QTreeWidget;
    JvCheckTreeView1->setObjectName(QStringLiteral("JvCheckTreeView1"));
    JvCheckTreeView1->setHeaderHidden(true);
    JvCheckTreeView1->setColumnCount(1);
    JvCheckTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JvCheckTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    JvCheckTreeView1->setMinimumSize(420, 360);
    JvCheckTreeView1->setStatusTip(QStringLiteral("Sag panel uzerinde sag click popup menuyu acar"));
    ana->addWidget(JvCheckTreeView1, 1);

    auto* alt = new QHBoxLayout;
    ButtonYetkiKaydet = dugme("ButtonYetkiKaydet", QStringLiteral("Yetkileri Kaydet"));
    ButtonYetkiKaydet->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F2));
    ButtonIptal = dugme("ButtonIptal", QStringLiteral("İptal Et"));
    ButtonIptal->setShortcut(QKeySequence(Qt::Key_F3));
    ButtonKapat = dugme("ButtonKapat", QStringLiteral("  Kapat  "));
    alt->addWidget(ButtonYetkiKaydet);
    alt->addWidget(ButtonIptal);
    alt->addStretch(1);
    alt->addWidget(ButtonKapat);
    ana->addLayout(alt);
    auto* durum = new QStatusBar;
    durum->setObjectName(QStringLiteral("StatusBar1"));
    durum->setSizeGripEnabled(false);
    ana->addWidget(durum);
    // The save buttons stay hidden, but their shortcuts work: saving quick
    // changes with Alt+F2 as well.
    auto* kaydetKisayol = new QAction(this);
    kaydetKisayol->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F2));
    addAction(kaydetKisayol);
    connect(kaydetKisayol, &QAction::triggered, this, [this] { ui::runGuarded([this] { YetkileriKaydet(); }); });
    // Clearing the button's own Alt+F2 leaves a single owner of the key in the window; two
    // identical shortcuts would make Qt treat the key as ambiguous and fire neither.
    ButtonYetkiKaydet->setShortcut(QKeySequence());

    // Quick rights
    PanelHizliYetki = new QWidget(this);
    PanelHizliYetki->setObjectName(QStringLiteral("PanelHizliYetki"));
    auto* hg = new QGridLayout(PanelHizliYetki);
    struct Toplu {
        const char* ad;
        const char* baslik;
        bool durum;
        const char* metin;
    };
    const Toplu toplu[] = {
        {"ButtonTumYetkiVer", "Tüm Yetkileri Ver", true, ""},
        {"ButtonTumYetkiKaldir", "Tüm Yetkileri Kaldir", false, ""},
        {"ButtonSilmeVer", "Tüm Silme Yetkilerini Ver", true, kSilmeYetkisi},
        {"ButtonSilmeKaldir", "Tüm Silme Yetkilerini Kaldır", false, kSilmeYetkisi},
        {"ButtonEklemeVer", "Tüm Ekleme Yetkilerini Ver", true, kEklemeYetkisi},
        {"ButtonEklemeKaldir", "Tüm Ekleme Yetkilerini Kaldır", false, kEklemeYetkisi},
        {"ButtonDuzenlemeVer", "Tüm Düzenleme Yetkilerini Ver", true, kDuzenlemeYetkisi},
        {"ButtonDuzenlemeKaldir", "Tüm Düzenleme Yetkilerini Kaldır", false, kDuzenlemeYetkisi},
        {"ButtonGormeVer", "Tüm Görme Yetkilerini Ver", true, kGormeYetkisi},
        {"ButtonGormeKaldir", "Tüm Görme Yetkilerini Kaldır", false, kGormeYetkisi},
    };
    int satir = 0;
    for (const Toplu& t : toplu) {
        QPushButton* b = dugme(t.ad, QString::fromUtf8(t.baslik));
        // Two columns: button k goes to row k/2, column k%2, so the ten buttons fill rows 0 to 4.
        hg->addWidget(b, satir / 2, satir % 2);
        ++satir;
        // The flag and text are copied into the lambda because the table is a local array that is
        // gone after the constructor. An empty text reaches YetkileriIsaretle as "every node".
        connect(b, &QPushButton::clicked, this, [this, d = t.durum, m = QString::fromLatin1(t.metin)] {
            YetkileriIsaretle(d, m);
        });
    }
    QPushButton* kopya =
        dugme("ButtonKopyala", QStringLiteral("Bu Personelin Yetki Ayarlarını  Başka Bir Personelden Kopyala"));
    // After the loop satir is 10, so the copy button goes to row 10/2+1 = 6 and spans both
    // columns, leaving row 5 empty.
    hg->addWidget(kopya, satir / 2 + 1, 0, 1, 2);
    connect(kopya, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BaskaPersoneldenKopyala(); }); });
    PanelHizliYetki->hide();

    // Context menu of the tree
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ModuleTamYetkiVer = PopupMenu1->addAction(QStringLiteral("Bu Module Tam Yetki Ver"));
    ModuleTamYetkiVer->setObjectName(QStringLiteral("ModuleTamYetkiVer"));
    YetkileriKopyala = PopupMenu1->addAction(QStringLiteral("Bu Yetkileri Kopyala"));
    YetkileriKopyala->setObjectName(QStringLiteral("YetkileriKopyala"));
    YetkileriKopyala->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Yapistir = PopupMenu1->addAction(QStringLiteral("Yapistir"));
    Yapistir->setObjectName(QStringLiteral("Yapistir"));
    Yapistir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction* tumVer = PopupMenu1->addAction(QStringLiteral("Tum Yetkileri Ver"));
    QAction* tumKaldir = PopupMenu1->addAction(QStringLiteral("Tum Yetkileri Kaldir"));
    PopupMenu1->addSeparator();
    QAction* genislet = PopupMenu1->addAction(QStringLiteral("Agaci Genislet"));
    QAction* daralt = PopupMenu1->addAction(QStringLiteral("Agaci Daralt"));
    // WidgetWithChildrenShortcut makes Ctrl+C and Ctrl+V act only while the tree has focus, so the
    // combo and other boxes keep their own copy and paste.
    for (QAction* a : {YetkileriKopyala, Yapistir}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        JvCheckTreeView1->addAction(a);
    }
    // Checks only the direct children of the current node, with programdan_ set, so grandchildren
    // are not reached through dugumDegisti and the node itself keeps its state.
    connect(ModuleTamYetkiVer, &QAction::triggered, this, [this] {
        QTreeWidgetItem* s = JvCheckTreeView1->currentItem();
        if (!s)
            return;
        programdan_ = true;
        for (int k = 0; k < s->childCount(); ++k)
            s->child(k)->setCheckState(0, Qt::Checked);
        programdan_ = false;
        dugmeleriGuncelle();
    });
    connect(YetkileriKopyala, &QAction::triggered, this, [this] {
        // A snapshot of the tree's text; Yapistir applies it later, possibly to another member, as
        // unsaved ticks.
        kopyalanan_ = YetkiMetniOlustur();
        Yapistir->setEnabled(true);
    });
    connect(Yapistir, &QAction::triggered, this, [this] {
        if (kopyalanan_.isEmpty())
            return;
        // YetkiTreeAktar sets programdan_ itself, so pasting replaces every check without parent
        // or subtree propagation.
        YetkiTreeAktar(kopyalanan_);
        dugmeleriGuncelle();
    });
    connect(tumVer, &QAction::triggered, this, [this] { YetkileriIsaretle(true); });
    connect(tumKaldir, &QAction::triggered, this, [this] { YetkileriIsaretle(false); });
    connect(genislet, &QAction::triggered, JvCheckTreeView1, &QTreeWidget::expandAll);
    connect(daralt, &QAction::triggered, JvCheckTreeView1, &QTreeWidget::collapseAll);
    connect(JvCheckTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Uses the current item, not the item under the click point; "Bu Module Tam Yetki Ver" is
        // enabled only for a node that has children.
        QTreeWidgetItem* s = JvCheckTreeView1->currentItem();
        ModuleTamYetkiVer->setEnabled(s && s->childCount() > 0);
        Yapistir->setEnabled(!kopyalanan_.isEmpty());
        // The position from customContextMenuRequested is in viewport coordinates, hence the
        // mapping from the viewport and not from the tree itself.
        PopupMenu1->popup(JvCheckTreeView1->viewport()->mapToGlobal(p));
    });

    // The tree of every key.
    for (const TYetkiTanimi& t : YetkiTanimlari())
        YetkiEkle(QString::fromLatin1(t.Ust), QString::fromLatin1(t.Anahtar), QString::fromUtf8(t.Baslik));
    // Connected after the tree is built, so adding the nodes never reaches dugumDegisti.
    connect(JvCheckTreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int) { dugumDegisti(i); });

    // comboDegisti may reset the index under a signal blocker when the user cancels the
    // unsaved-rights question.
    connect(ComboPersonel, &QComboBox::currentIndexChanged, this,
            [this](int i) { ui::runGuarded([this, i] { comboDegisti(i); }); });
    connect(ButtonYetkiKaydet, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { YetkileriKaydet(); }); });
    connect(ButtonIptal, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { IptalEt(); }); });
    connect(ButtonHizliYetki, &QPushButton::clicked, this, [this] { HizliYetkilendirme(); });
    connect(ButtonBul, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { PersonelBul(); }); });
    connect(ButtonKapat, &QPushButton::clicked, this, &QWidget::close);

    // Clears AramaSecilenKod before the modal search dialog, so 0 comes back when the dialog
    // leaves it unchanged.
    PersonelAra = [this] {
        AramaSecilenKod = 0;
        TA_PersonelAramaF d(this);
        d.exec();
        return AramaSecilenKod;
    };

    // Hidden until dugmeleriGuncelle finds unsaved ticks.
    ButtonYetkiKaydet->hide();
    ButtonIptal->hide();

    // Registered under the class name and removed under the same name in the destructor. A text
    // pushed in through YetkiTreeAktar becomes the new saklanan_, so it does not count as unsaved.
    TAcikKart kart;
    kart.Form = this;
    kart.YetkiTreeAktar = [this](const QString& y) {
        programdan_ = true;
        YetkiTreeAktar(y);
        programdan_ = false;
        saklanan_ = YetkiMetniOlustur();
        dugmeleriGuncelle();
    };
    kart.YetkiTemizle = [this] {
        programdan_ = true;
        YetkiTreeAktar(QString());
        programdan_ = false;
        saklanan_.clear();
        dugmeleriGuncelle();
    };
    if (D_Genel)
        D_Genel->KartAc(QStringLiteral("TK_PersonelYetkiF"), std::move(kart));
}

TK_PersonelYetkiF::~TK_PersonelYetkiF() {
    if (D_Genel)
        D_Genel->KartKapat(QStringLiteral("TK_PersonelYetkiF"));
}

// ---------------------------------------------------------------- the tree

void TK_PersonelYetkiF::YetkiEkle(const QString& UstAnahtar, const QString& Anahtar, const QString& Baslik) {
    // A definition whose parent key is not in the tree yet is dropped, so parents must come before
    // their children in YetkiTanimlari.
    QTreeWidgetItem* ust = nullptr;
    if (!UstAnahtar.isEmpty()) {
        ust = DugumBul(UstAnahtar);
        if (!ust)
            return;
    }
    // The earlier flag is restored rather than set to false, so a caller that already set
    // programdan_ keeps it.
    const bool onceki = programdan_;
    programdan_ = true;
    auto* i = ust ? new QTreeWidgetItem(ust) : new QTreeWidgetItem(JvCheckTreeView1);
    i->setText(0, Baslik);
    i->setData(0, kUstRol, UstAnahtar);
    i->setData(0, kAnahtarRol, Anahtar);
    i->setFlags((i->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    i->setCheckState(0, Qt::Unchecked);
    programdan_ = onceki;
}

// Walks the whole tree and keeps the first exact, case-sensitive match in pre-order; null when no
// node has the key.
QTreeWidgetItem* TK_PersonelYetkiF::DugumBul(const QString& Anahtar) const {
    QTreeWidgetItem* bulunan = nullptr;
    hepsiniGez(JvCheckTreeView1, [&](QTreeWidgetItem* i) {
        if (!bulunan && anahtar(i) == Anahtar)
            bulunan = i;
    });
    return bulunan;
}

// Every node is set, checked or unchecked. A line whose key has no node is ignored, and no
// ancestor or subtree follows because programdan_ is set.
void TK_PersonelYetkiF::YetkiTreeAktar(const QString& Yetkiler) {
    const QStringList satirlar = YetkiSatirlari(Yetkiler);
    const bool onceki = programdan_;
    programdan_ = true;
    hepsiniGez(JvCheckTreeView1, [&](QTreeWidgetItem* i) {
        i->setCheckState(0, satirlar.contains(anahtar(i), Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    });
    programdan_ = onceki;
}

// The last key also ends with CR LF; for example a checked parent A with a checked child B gives
// "A\r\nB\r\n", and an empty string when nothing is checked.
QString TK_PersonelYetkiF::YetkiMetniOlustur() const {
    QString s;
    hepsiniGez(JvCheckTreeView1, [&](QTreeWidgetItem* i) {
        if (i->checkState(0) == Qt::Checked)
            s += anahtar(i) + QStringLiteral("\r\n");
    });
    return s;
}

void TK_PersonelYetkiF::YetkileriIsaretle(bool Durum, const QString& Metin) {
    programdan_ = true;
    hepsiniGez(JvCheckTreeView1, [&](QTreeWidgetItem* i) {
        // Substring match: a non-empty Metin hits every key that contains it anywhere.
        if (Metin.isEmpty() || anahtar(i).contains(Metin, Qt::CaseSensitive))
            i->setCheckState(0, Durum ? Qt::Checked : Qt::Unchecked);
    });
    // Set to false instead of restored, and the buttons are refreshed because bulk marking counts
    // as an unsaved change.
    programdan_ = false;
    dugmeleriGuncelle();
}

// Recursive over all descendants; the caller sets programdan_, so each setCheckState here returns
// early from dugumDegisti.
void TK_PersonelYetkiF::altAgacaUygula(QTreeWidgetItem* item, Qt::CheckState durum) {
    for (int k = 0; k < item->childCount(); ++k) {
        item->child(k)->setCheckState(0, durum);
        altAgacaUygula(item->child(k), durum);
    }
}

// A user toggle: a checked node checks its ancestors up to the root; the
// node's whole subtree follows its new state.
void TK_PersonelYetkiF::dugumDegisti(QTreeWidgetItem* item) {
    // Ignored while code sets checks, before the first show, and while the data module transfers
    // rights (YetkiAktariliyor).
    if (programdan_ || yukleniyor_ || (D_Genel && D_Genel->YetkiAktariliyor))
        return;
    programdan_ = true;
    const Qt::CheckState durum = item->checkState(0);
    // Example: checking a leaf checks its parent and grandparent but not its siblings, while
    // unchecking it leaves every ancestor checked.
    if (durum == Qt::Checked)
        for (QTreeWidgetItem* u = item->parent(); u; u = u->parent())
            u->setCheckState(0, Qt::Checked);
    altAgacaUygula(item, durum);
    programdan_ = false;
    dugmeleriGuncelle();
}

bool TK_PersonelYetkiF::KaydedilmemisDegisiklikVar() const {
    // D_Genel is tested first so that vm() cannot throw here; with no member row or an empty combo
    // nothing counts as unsaved.
    if (!D_Genel || !vm().Personel_Ds.active() || vm().Personel_Ds.isEmpty() || ComboPersonel->count() == 0)
        return false;
    return YetkiMetniOlustur() != saklanan_;
}

void TK_PersonelYetkiF::dugmeleriGuncelle() {
    // Never shown before Hazirla, even when the texts differ.
    const bool goster = !yukleniyor_ && KaydedilmemisDegisiklikVar();
    ButtonYetkiKaydet->setVisible(goster);
    ButtonIptal->setVisible(goster);
}

// ---------------------------------------------------------------- staff

bool TK_PersonelYetkiF::Hazirla() {
    // FormAcici is optional: without it the form keeps its default look.
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(QStringLiteral("PersonelYetkilendirme1")));
    JvCheckTreeView1->expandAll();
    if (QTreeWidgetItem* ilk = JvCheckTreeView1->topLevelItem(0)) {
        JvCheckTreeView1->setCurrentItem(ilk);
        JvCheckTreeView1->scrollToItem(ilk);
    }
    // Cleared before the first member is loaded, so user toggles count from here on and the
    // buttons can show.
    yukleniyor_ = false;

    TD_Genel& v = vm();
    TabloAc(v.Personel_Ds, QStringLiteral("PERSONEL"), QString());
    // Puts the dataset on a row before comboDegisti locates the combo's first member.
    v.Personel_Ds.first();
    kopyalanan_.clear();

    {
        // Blocked because clear would report index -1 and the first addItem on an empty combo
        // reports index 0, each reaching comboDegisti before the list is complete.
        const QSignalBlocker engel(ComboPersonel);
        ComboPersonel->clear();
        db::Statement q(v.Vandrel_DB, &v.Vandrel_Tr);
        q.execute(QStringLiteral("SELECT BLPERKODU, ADI, SOYADI, SICIL_NO, USERNAME FROM PERSONEL ORDER BY BLPERKODU"));
        while (q.fetch()) {
            // The logged-in user is left out (user name compared without letter case), so nobody
            // can change their own rights here.
            if (q.value(4).toString().compare(KullaniciAdi, Qt::CaseInsensitive) == 0)
                continue;
            const QString sicil = q.value(3).toString();
            // Text "ADI SOYADI(SICIL_NO)", or "(SICIL NO YOK)" when the number is empty; the item
            // data is BLPERKODU as an integer.
            ComboPersonel->addItem(q.value(1).toString() + ' ' + q.value(2).toString() + '(' +
                                       (sicil.isEmpty() ? QStringLiteral("SICIL NO YOK") : sicil) + ')',
                                   q.value(0).toInt());
        }
        q.close();
    }
    // Returning false makes showEvent close the form.
    if (ComboPersonel->count() == 0) {
        MesajGoster(QStringLiteral("Yetkilendirme yapilacak personel kaydi bulunamadi."), 1);
        return false;
    }
    {
        const QSignalBlocker engel(ComboPersonel);
        ComboPersonel->setCurrentIndex(0);
    }
    // With -1, comboDegisti(0) skips the unsaved question and loads the first member.
    oncekiIndeks_ = -1;
    comboDegisti(0);
    return true;
}

// -1 when the key is not listed, which is also the case for the logged-in user.
int TK_PersonelYetkiF::comboIndeksi(int PersonelKodu) const { return ComboPersonel->findData(PersonelKodu); }

int TK_PersonelYetkiF::SeciliPersonelKodu() const {
    TD_Genel& v = vm();
    if (!v.Personel_Ds.active() || v.Personel_Ds.isEmpty())
        return 0;
    // 0 when there is no member row.
    return v.Personel_Ds.fieldByName(QStringLiteral("BLPERKODU")).asInteger();
}

bool TK_PersonelYetkiF::DegisiklikleriSor() {
    if (!KaydedilmemisDegisiklikVar())
        return true;
    // Any answer other than IDYES or IDNO keeps the ticks and returns false.
    switch (OnaySor(2)) {
    case IDYES: YetkileriKaydet(); return true;
    case IDNO: IptalEt(); return true;
    default: return false;
    }
}

void TK_PersonelYetkiF::comboDegisti(int indeks) {
    if (indeks < 0)
        return;
    // The question comes before locate, so Yes saves into the member being left. On Cancel the old
    // index comes back under a signal blocker, so no second call starts.
    if (indeks != oncekiIndeks_ && oncekiIndeks_ >= 0 && !DegisiklikleriSor()) {
        const QSignalBlocker engel(ComboPersonel);
        ComboPersonel->setCurrentIndex(oncekiIndeks_);
        return;
    }
    oncekiIndeks_ = indeks;
    TD_Genel& v = vm();
    // Moves Personel_Ds to the chosen member before its YETKILER is read.
    v.Personel_Ds.locate(QStringLiteral("BLPERKODU"), ComboPersonel->itemData(indeks));
    saklanandanYukle();
}

bool TK_PersonelYetkiF::PersonelSec(int PersonelKodu) {
    const int i = comboIndeksi(PersonelKodu);
    if (i < 0)
        return false;
    if (i == ComboPersonel->currentIndex())
        return true;
    // Setting the index runs comboDegisti, which may put the old index back; the check below then
    // returns false.
    ComboPersonel->setCurrentIndex(i);
    return ComboPersonel->currentIndex() == i;
}

void TK_PersonelYetkiF::saklanandanYukle() {
    TD_Genel& v = vm();
    programdan_ = true;
    v.YetkiAktariliyor = true;
    // A row being inserted has no stored rights yet, so the tree is cleared for it.
    if (v.Personel_Ds.isEmpty() || v.Personel_Ds.state() == db::DataSetState::Insert)
        YetkiTreeAktar(QString());
    else
        YetkiTreeAktar(v.Personel_Ds.fieldByName(QStringLiteral("YETKILER")).asString());
    v.YetkiAktariliyor = false;
    programdan_ = false;
    // Built from the tree rather than copied from YETKILER, so a different key order or keys
    // without a node in the stored text do not show as unsaved ticks.
    saklanan_ = YetkiMetniOlustur();
    // The label keeps its text when the dataset has no YETKI_CAPTION field.
    if (db::Field* b = v.Personel_Ds.findField(QStringLiteral("YETKI_CAPTION")))
        LabelYetkiBaslik->setText(b->asString());
    dugmeleriGuncelle();
}

void TK_PersonelYetkiF::YetkileriKaydet() {
    TD_Genel& v = vm();
    if (!v.Personel_Ds.active() || v.Personel_Ds.isEmpty())
        return;
    const QString metin = YetkiMetniOlustur();
    if (!v.Personel_Ds.editing())
        v.Personel_Ds.edit();
    v.Personel_Ds.fieldByName(QStringLiteral("YETKILER")).setValue(metin);
    // Posted at once; saklanan_ follows so the buttons hide again.
    v.Personel_Ds.post();
    saklanan_ = metin;
    dugmeleriGuncelle();
}

void TK_PersonelYetkiF::IptalEt() {
    TD_Genel& v = vm();
    // A pending edit of the row is dropped before the tree is reloaded from the field.
    if (v.Personel_Ds.editing())
        v.Personel_Ds.cancel();
    saklanandanYukle();
}

// ---------------------------------------------------------------- actions

void TK_PersonelYetkiF::HizliYetkilendirme() { PanelGoster(PanelHizliYetki, QStringLiteral("Hizli Yetkilendirme"), true); }

void TK_PersonelYetkiF::PersonelBul() {
    const int kod = PersonelAra ? PersonelAra() : 0;
    // 0 or less means nothing was chosen.
    if (kod <= 0)
        return;
    if (comboIndeksi(kod) < 0) {
        // Only the logged-in user is missing from the combo.
        MesajGoster(QStringLiteral("Personel Kendini Yetkilendiremez !"), 1);
        return;
    }
    // May ask about unsaved ticks first and keep the current member on Cancel.
    PersonelSec(kod);
}

void TK_PersonelYetkiF::BaskaPersoneldenKopyala() {
    const int kod = PersonelAra ? PersonelAra() : 0;
    if (kod <= 0)
        return;
    // Choosing the member currently shown is refused through KosulluHata.
    KosulluHata(kod == SeciliPersonelKodu(),
                QStringLiteral("Personelin kendi yetkileri kopyalanamaz. Baska bir personel seciniz."), 1, nullptr);
    TD_Genel& v = vm();
    QString yetkiler;
    {
        // Read from the database, not from Personel_Ds, which stays on the current member; when
        // the source row is missing nothing changes.
        db::Statement q(v.Vandrel_DB, &v.Vandrel_Tr);
        q.prepare(QStringLiteral("SELECT YETKILER FROM PERSONEL WHERE BLPERKODU = :KOD"));
        q.setParam(QStringLiteral("KOD"), kod);
        q.execute();
        if (!q.fetch())
            return;
        yetkiler = q.value(0).toString();
        q.close();
    }
    if (!v.Personel_Ds.editing())
        v.Personel_Ds.edit();
    v.Personel_Ds.fieldByName(QStringLiteral("YETKILER")).setValue(yetkiler);
    // Saved at once, replacing the stored rights and any unsaved ticks of the current member; the
    // tree then reloads from the copied text.
    v.Personel_Ds.post();
    saklanandanYukle();
}

// ---------------------------------------------------------------- showing and closing

void TK_PersonelYetkiF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Hazirla runs only on the first show.
    if (hazirlandi_)
        return;
    hazirlandi_ = true;
    bool tamam = false;
    // tamam stays false when Hazirla does not finish, which closes the form as well.
    ui::runGuarded([this, &tamam] { tamam = Hazirla(); });
    if (!tamam)
        QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
}

void TK_PersonelYetkiF::closeEvent(QCloseEvent* e) {
    bool kapat = true;
    ui::runGuarded([this, &kapat] {
        // Set to false before the question, so the close is refused when saving fails partway
        // instead of dropping the ticks.
        kapat = false;
        kapat = DegisiklikleriSor();
    });
    if (kapat)
        e->accept();
    else
        e->ignore();
}

void TK_PersonelYetkiF::reject() {
    // Esc goes through the close question as well.
    if (close())
        QDialog::reject();
}
