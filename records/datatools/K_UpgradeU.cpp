/*
 * Runs the data-cleanup dialog. The first tab lists the TemizlikSatirlari lines, all checked;
 * "Verileri Temizle" passes the 1-based numbers of the unchecked lines to the archive's Temizle.
 * The second tab lists the archive files, shown by TarihVer date with the file name as tooltip,
 * kept index-for-index in YedekDosyalari. Cleanup and restore go through dosyaIslemi, which
 * releases the database, runs the step, refreshes the list, reports, and closes with
 * OturumKapatilacak set. Opening only records AcilacakArsiv and closes the same way. Deleting
 * archives keeps the window open.
 */
#include "records/datatools/K_UpgradeU.h"

#include "components/IslemU.h"
#include "components/MVFormHeader.h"
#include "components/MvWinButton.h"
#include "data/Genel.h"
#include "records/FormAciciU.h"
#include "platform/ui/SilentAbort.h"
#include "records/datatools/VeriAraclariU.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

TK_UpgradeF* K_UpgradeF = nullptr;

namespace {

// Sets every item of the list to the same check state.
void isaretle(QListWidget* Liste, bool Isaretli) {
    for (int i = 0; i < Liste->count(); ++i)
        Liste->item(i)->setCheckState(Isaretli ? Qt::Checked : Qt::Unchecked);
}

// The exception text is decoded as UTF-8.
QString hataMetni(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

TK_UpgradeF::TK_UpgradeF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_UpgradeF"));
    setWindowTitle(QStringLiteral("Veri Temizliği"));
    resize(520, 440);
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 4);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Veri Temizliği"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    duzen->addWidget(PageControl1, 1);
    auto buton = [](QWidget* Ust, const char* Ad, const QString& Baslik) {
        auto* b = new TMvWinButton(Ust);
        b->setObjectName(QString::fromLatin1(Ad));
        b->SetCaption(Baslik);
        b->setMinimumHeight(34);
        b->setMinimumWidth(170);
        return b;
    };

    auto* temizlik = new QWidget(PageControl1);
    temizlik->setObjectName(QStringLiteral("TabSheet1"));
    auto* t = new QVBoxLayout(temizlik);
    CheckTemizlik = new QListWidget(temizlik);
    CheckTemizlik->setObjectName(QStringLiteral("CheckTemizlik"));
    for (const TTemizlikSatiri& s : TemizlikSatirlari()) {
        auto* oge = new QListWidgetItem(s.Metin, CheckTemizlik);
        oge->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A checked line is carried over. MvWinButton1Click collects only the unchecked lines for
        // emptying.
        oge->setCheckState(Qt::Checked);
    }
    t->addWidget(CheckTemizlik, 1);
    LabelNot = new QLabel(QStringLiteral("Not : Temizlenen verilerinizin yedeği alınmaktadır."), temizlik);
    LabelNot->setObjectName(QStringLiteral("LabelNot"));
    t->addWidget(LabelNot);
    auto* td = new QHBoxLayout;
    td->addStretch(1);
    MvWinButton1 = buton(temizlik, "MvWinButton1", QStringLiteral("Verileri Temizle"));
    td->addWidget(MvWinButton1);
    t->addLayout(td);
    PageControl1->addTab(temizlik, QStringLiteral("Veri Temizliği"));

    auto* yedekler = new QWidget(PageControl1);
    yedekler->setObjectName(QStringLiteral("TabSheet2"));
    auto* y = new QVBoxLayout(yedekler);
    CheckYedekData = new QListWidget(yedekler);
    CheckYedekData->setObjectName(QStringLiteral("CheckYedekData"));
    // The right-click menu offers select-all and clear-all for the archive list only.
    CheckYedekData->setContextMenuPolicy(Qt::CustomContextMenu);
    y->addWidget(CheckYedekData, 1);
    auto* yd = new QHBoxLayout;
    MvWinButton2 = buton(yedekler, "MvWinButton2", QStringLiteral("Seçili Yedekleri Sil"));
    MvWinButton3 = buton(yedekler, "MvWinButton3", QStringLiteral("Seçili Yedeği Geri Yükle"));
    MvWinButton4 = buton(yedekler, "MvWinButton4", QStringLiteral("Seçili Yedeği Aç"));
    for (TMvWinButton* b : {MvWinButton2, MvWinButton3, MvWinButton4})
        yd->addWidget(b);
    y->addLayout(yd);
    PageControl1->addTab(yedekler, QStringLiteral("Yedek Veriler"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnSe1 = PopupMenu1->addAction(QStringLiteral("Tümünü Seç"));
    mnSe1->setObjectName(QStringLiteral("mnSe1"));
    mSeimiptalEt1 = PopupMenu1->addAction(QStringLiteral("Tüm Seçimi İptal Et"));
    mSeimiptalEt1->setObjectName(QStringLiteral("mSeimiptalEt1"));
    connect(CheckYedekData, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(CheckYedekData->viewport()->mapToGlobal(p)); });
    connect(mnSe1, &QAction::triggered, this, [this] { mnSe1Click(); });
    connect(mSeimiptalEt1, &QAction::triggered, this, [this] { mSeimiptalEt1Click(); });

    Action1 = new QAction(QStringLiteral("Kapat"), this);
    Action1->setObjectName(QStringLiteral("Action1"));
    // Esc runs Action1Execute, which rejects without setting OturumKapatilacak.
    Action1->setShortcut(Qt::Key_Escape);
    addAction(Action1);
    connect(Action1, &QAction::triggered, this, [this] { Action1Execute(); });

    // Turns a member function into a TMvWinButton OnClick handler that ignores the button argument
    // and runs the member inside ui::runGuarded.
    auto guarded = [this](void (TK_UpgradeF::*f)()) {
        return [this, f](TMvWinButton*) { ui::runGuarded([this, f] { (this->*f)(); }); };
    };
    MvWinButton1->OnClick = guarded(&TK_UpgradeF::MvWinButton1Click);
    MvWinButton2->OnClick = guarded(&TK_UpgradeF::MvWinButton2Click);
    MvWinButton3->OnClick = guarded(&TK_UpgradeF::MvWinButton3Click);
    MvWinButton4->OnClick = guarded(&TK_UpgradeF::MvWinButton4Click);
}

void TK_UpgradeF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (gosterildi_)
        return;
    gosterildi_ = true;
    ui::runGuarded([this] { FormShow(); });
}

void TK_UpgradeF::FormShow() {
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(QStringLiteral("VeritabanTemizlii1")));
    // On the first show, the dialog opens on the cleanup tab with every line checked and the
    // archive list read fresh.
    PageControl1->setCurrentIndex(0);
    isaretle(CheckTemizlik, true);
    YedekVerilerListesi();
}

void TK_UpgradeF::YedekVerilerListesi() {
    CheckYedekData->clear();
    // YedekDosyalari is filled in the same order as the items, so item i always names file i.
    YedekDosyalari = VeriArsivi().Dosyalar();
    for (const QString& d : YedekDosyalari) {
        auto* oge = new QListWidgetItem(TarihVer(d), CheckYedekData);
        oge->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        oge->setCheckState(Qt::Unchecked);
        oge->setToolTip(d);
    }
}

QStringList TK_UpgradeF::isaretliDosyalar() const {
    QStringList l;
    // Bounded by both sizes, so a list and file array of different lengths is never read past its
    // end.
    for (int i = 0; i < CheckYedekData->count() && i < YedekDosyalari.size(); ++i)
        if (CheckYedekData->item(i)->checkState() == Qt::Checked)
            l << YedekDosyalari[i];
    return l;
}

void TK_UpgradeF::kapatVeOturumuKapat() {
    // The flag is static and stays set after the dialog is gone, so the opener can read it later.
    OturumKapatilacak = true;
    accept();
}

void TK_UpgradeF::dosyaIslemi(const std::function<void(TVeriArsivi&)>& Is, const QString& Tamam,
                              const QString& Olmadi) {
    // The archive object is taken before the database is released; the busy window is already up
    // when the step starts.
    TVeriArsivi a = VeriArsivi();
    QString hata;
    IslemGoster();
    // Must come before Is, which works on the database file itself.
    VeritabaniniBirak();
    try {
        Is(a);
    } catch (const std::exception& e) {
        hata = hataMetni(e);
    }
    IslemGizle();
    // Guarded on its own, so a failing list refresh still leaves the message and the log-out to
    // run.
    ui::runGuarded([this] { YedekVerilerListesi(); });
    // Shows the success text when hata is empty. Otherwise it shows the failure text, a CRLF, and
    // the exception text.
    MesajGoster(hata.isEmpty() ? Tamam : Olmadi + QStringLiteral("\r\n") + hata, 1);
    // The log-out is requested even after a failed step, since the database was released either
    // way.
    kapatVeOturumuKapat();
}

void TK_UpgradeF::MvWinButton1Click() {
    SunucuYetkilisiKontrol(MvWinButton1);
    if (EvetHayirSor(QStringLiteral("Verileri Temizlemek İstiyormusunuz!")) != IDYES)
        return;
    std::vector<int> bosalt;
    // Numbers are 1-based: with three lines and only the second unchecked, bosalt is {2}.
    for (int i = 0; i < CheckTemizlik->count(); ++i)
        if (CheckTemizlik->item(i)->checkState() != Qt::Checked)
            bosalt.push_back(i + 1);
    // bosalt is captured by reference; dosyaIslemi calls Is before it returns, while bosalt still
    // exists.
    dosyaIslemi([&bosalt](TVeriArsivi& a) { a.Temizle(bosalt); }, QStringLiteral("Veri Temizliği Başarıyla Tamamlandı"),
                QStringLiteral("Veri Temizliği Tamamlanamadı"));
}

void TK_UpgradeF::MvWinButton2Click() {
    SunucuYetkilisiKontrol(MvWinButton2);
    const QStringList secili = isaretliDosyalar();
    // With nothing checked, the click does nothing and asks nothing.
    if (secili.isEmpty())
        return;
    if (EvetHayirSor(QStringLiteral("Seçili %1 yedek veri silinecek. Devam etmek istiyor musunuz?")
                         .arg(secili.size())) != IDYES)
        return;
    // Deletion does not use dosyaIslemi: the database is not released, the window stays open, and
    // only the list is re-read.
    const int silinen = VeriArsivi().Sil(secili);
    YedekVerilerListesi();
    KosulluHata(silinen > 0, QStringLiteral("Silme İşlemi Tamamlandı."), 1, CheckYedekData);
}

void TK_UpgradeF::MvWinButton3Click() {
    SunucuYetkilisiKontrol(MvWinButton3);
    const QStringList secili = isaretliDosyalar();
    // Exactly one checked archive is required for a restore.
    KosulluHata(secili.size() != 1, QStringLiteral("Sadece Bir Yedek Veri Yükleyebilirsiniz!"), 1, CheckYedekData);
    dosyaIslemi([&secili](TVeriArsivi& a) { a.GeriYukle(secili.front()); },
                QStringLiteral("Yedek Veri Yükleme Tamamlandı."), QStringLiteral("Yedek Veri Yükleme Tamamlanamadı."));
}

void TK_UpgradeF::MvWinButton4Click() {
    const QStringList secili = isaretliDosyalar();
    KosulluHata(secili.size() != 1, QStringLiteral("Sadece Bir Yedek Veri Açabilirsiniz!"), 1, CheckYedekData);
    // No file operation runs here. The chosen file is left in AcilacakArsiv, and the window still
    // closes with the log-out flag set.
    AcilacakArsiv = secili.front();
    kapatVeOturumuKapat();
}

void TK_UpgradeF::mnSe1Click() { isaretle(CheckYedekData, true); }

void TK_UpgradeF::mSeimiptalEt1Click() { isaretle(CheckYedekData, false); }

// Closes without touching OturumKapatilacak.
void TK_UpgradeF::Action1Execute() { reject(); }
