/*
 * Builds the contact search list and runs its search. The filter edits, the date range and five
 * sort rows feed Filtrele, which rebuilds TelAd_Q's statement, with one SQL for each reading
 * direction, and opens it into the grid. Every tool button and its function key share one QAction,
 * so a click and a key press take the same guarded path. KartiniAc hands the chosen row's key to
 * the contact card through TelAdSecilenKod and opens that card. A WM_FORMHAZIR event clears the
 * filters.
 */
#include "records/phonebook/F_TelefonAdresU.h"

#include "components/ListeFormAraclari.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvFiltreEdit.h"
#include "components/MvFiltreRadioGroup.h"
#include "components/MvLangComboBox.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "records/KayitPenceresiU.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/SilentAbort.h"
#include "records/ListeCercevesiU.h"
#include "records/phonebook/K_TelefonAdresU.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

TF_TelefonAdresF* F_TelefonAdresF = nullptr;

namespace {

// Throws when the data module is missing. The constructor calls this before any widget exists,
// because TelAd_Q is built on the module's connection and transaction.
TD_Genel& vm() {
    if (!D_Genel)
        throw std::logic_error("the contact list needs the data module");
    return *D_Genel;
}

} // namespace

TF_TelefonAdresF::TF_TelefonAdresF(QWidget* parent)
    : QDialog(parent), TelAd_Q(vm().Vandrel_DB, vm().Vandrel_Tr, "TelAd_Q") {
    setObjectName(QStringLiteral("F_TelefonAdresF"));
    setWindowTitle(QStringLiteral("Telefon Kayıt Arama"));
    TelAd_Q.setReadOnly(true);
    TelAd_Q.setSelectSql(QStringLiteral("SELECT * FROM TELEFON_ADRES"));

    auto* C = new liste::TListeCercevesi(this, QStringLiteral("Telefon Kayıt Arama"), {false, -1});
    auto* aracCubugu = C->AracCubugu("AracCubugu", 0);
    QHBoxLayout* cubuk = C->AracDuzeni();
    // Makes a tool button whose caption carries its shortcut, e.g. "Filtrele (F2)". The shortcut
    // lives on a QAction added to the dialog, so it works from any child, and the button only
    // triggers that action. The member function runs inside ui::runGuarded.
    auto eylem = [this, cubuk](const char* ad, const char* metin, const QKeySequence& k, auto islem) {
        auto* b = new QToolButton(cubuk->parentWidget());
        b->setObjectName(QString::fromLatin1(ad));
        b->setText(QString::fromUtf8(metin) + QStringLiteral(" (") + k.toString() + QLatin1Char(')'));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        auto* a = new QAction(this);
        a->setShortcut(k);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, islem] { ui::runGuarded([this, islem] { (this->*islem)(); }); });
        connect(b, &QToolButton::clicked, a, &QAction::trigger);
        cubuk->addWidget(b);
        return b;
    };
    ToolButtonFiltrele = eylem("ToolButtonFiltrele", "Filtrele", QKeySequence(Qt::Key_F2), &TF_TelefonAdresF::Filtrele);
    ToolButtonTemizle = eylem("ToolButtonTemizle", "Temizle", QKeySequence(Qt::Key_F3), &TF_TelefonAdresF::Temizle);
    ToolButtonYazdir = eylem("ToolButtonYazdir", "Yazdir", QKeySequence(Qt::Key_F4), &TF_TelefonAdresF::Yazdir);
    ToolButtonKartAc = eylem("ToolButtonKartAc", "Kartini Ac", QKeySequence(Qt::Key_F8), &TF_TelefonAdresF::KartiniAc);
    // Kapat gets no QAction of its own: Esc already rejects a QDialog.
    ToolButtonKapat = new QToolButton(aracCubugu);
    ToolButtonKapat->setObjectName(QStringLiteral("ToolButtonKapat"));
    ToolButtonKapat->setText(QStringLiteral("Kapat (Esc)"));
    connect(ToolButtonKapat, &QToolButton::clicked, this, &QDialog::reject);
    cubuk->addWidget(ToolButtonKapat);
    cubuk->addStretch(1);

    auto* bolucu = new QSplitter;
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* filtre = new QWidget;
    filtre->setObjectName(QStringLiteral("TabFiltre"));
    auto* ff = new QFormLayout(filtre);
    // Each filter edit is told its column, comparison and field type. The frame is handed Filtrele
    // to run for this edit, and the dialog filters its keys.
    auto edit = [this, C](const char* ad, const char* alan, TFilterType tip, TFieldType tur = FtString) {
        auto* e = new TMvFiltreEdit(this);
        e->setObjectName(QString::fromLatin1(ad));
        e->F_FieldName = QString::fromLatin1(alan);
        e->F_FilterType = tip;
        e->F_FieldType = tur;
        C->EnterFiltreler(e, [this] { Filtrele(); });
        // A quote never reaches the filters.
        e->installEventFilter(this);
        return e;
    };
    auto* kod = new QHBoxLayout;
    // The two key edits form a range: the first is the lower bound (ftBuyukEsit) and the second
    // the upper bound (ftKucukEsit), both on BLKODU.
    kod->addWidget(edit("EditKOD1", "BLKODU", ftBuyukEsit, ftInteger));
    kod->addWidget(new QLabel(QStringLiteral("ile")));
    kod->addWidget(edit("EditKOD2", "BLKODU", ftKucukEsit, ftInteger));
    ff->addRow(QStringLiteral("Bilg.Kodu"), kod);
    ff->addRow(QStringLiteral("Ozel Kodu 1"), edit("EditOZEL_KODU1", "OZEL_KODU1", ftEsit));
    ff->addRow(QStringLiteral("Ozel Kodu 2"), edit("EditOZEL_KODU2", "OZEL_KODU2", ftEsit));
    ff->addRow(QStringLiteral("Ozel Kodu 3"), edit("EditOZEL_KODU3", "OZEL_KODU3", ftEsit));
    ff->addRow(QStringLiteral("Ticari Unvani"), edit("EditTICARI_UNVANI", "TICARI_UNVANI", ftLike2));
    ff->addRow(QStringLiteral("Adi"), edit("EditADI", "ADI", ftLike1));
    ff->addRow(QStringLiteral("Soyadi"), edit("EditSOYADI", "SOYADI", ftLike1));
    ff->addRow(QStringLiteral("Ili (Ev)"), edit("EditOZEL_IL", "OZEL_IL", ftLike1));
    ff->addRow(QStringLiteral("Ili (Is)"), edit("EditTIC_IL", "TIC_IL", ftLike1));
    ff->addRow(QStringLiteral("Meslegi"), edit("EditMESLEGI", "MESLEGI", ftLike1));
    ff->addRow(QStringLiteral("Hatirlatma"), edit("EditHATIRLATMA", "HATIRLATMA", ftLike1));
    PageControl1->addTab(filtre, QStringLiteral("Filtreleme"));

    auto* aralik = new QWidget;
    auto* al = new QVBoxLayout(aralik);
    auto* grup = new QGroupBox(QStringLiteral("Kayit Tarihi"));
    auto* gf = new QFormLayout(grup);
    // The date edits do not go through the edit helper, so the quote block in eventFilter and the
    // frame's Filtrele callback do not apply to them.
    auto tarih = [this](const char* ad, TDateFilterType tip) {
        auto* d = new TMvFiltreDateEdit(this);
        d->setObjectName(QString::fromLatin1(ad));
        d->F_FieldName = QStringLiteral("KAYIT_TARIH");
        d->F_FilterType = tip;
        return d;
    };
    gf->addRow(QStringLiteral("Tarihinden"), tarih("DateEditTARIH1", dftBuyukEsit));
    gf->addRow(QStringLiteral("Tarihine"), tarih("DateEditTARIH2", dftKucukEsit));
    al->addWidget(grup);
    al->addStretch(1);
    PageControl1->addTab(aralik, QStringLiteral("Araliklar"));

    auto* sira = new QWidget;
    auto* sl = new QFormLayout(sira);
    // The object names ComboSIRA1..5 and RadioTERS1..5 are how Temizle finds these controls again,
    // so the names must stay in step with it.
    for (int i = 1; i <= 5; ++i) {
        auto* c = new TMvLangComboBox(this);
        c->setObjectName(QStringLiteral("ComboSIRA%1").arg(i));
        auto* r = new TMvFiltreRadioGroup(this);
        r->setObjectName(QStringLiteral("RadioTERS%1").arg(i));
        r->SetItems({QStringLiteral("Z-A"), QStringLiteral("A-Z")});
        auto* satir = new QVBoxLayout;
        satir->addWidget(c);
        satir->addWidget(r);
        sl->addRow(QStringLiteral("%1.").arg(i), satir);
    }
    auto* kaydir = new QScrollArea;
    kaydir->setWidget(sira);
    kaydir->setWidgetResizable(true);
    PageControl1->addTab(kaydir, QStringLiteral("Siralama"));
    PageControl1->setMinimumWidth(300);
    bolucu->addWidget(PageControl1);

    // A row opened in the grid runs KartiniAc, as F8 does.
    MVRXDBGrid1 = C->Grid(&TelAd_Q, {}, -1, {false, false});
    C->KaydiAcar([this] { KartiniAc(); });
    bolucu->addWidget(MVRXDBGrid1);
    bolucu->setStretchFactor(1, 1);
    C->Duzen()->addWidget(bolucu, 1);
    StatusBar1 = C->DurumCubugu(true, false);
    if (RaporServisi)
        RaporServisi->GridMenusuBagla(MVRXDBGrid1);
    // Runs on first display. A failure while preparing the sort panel is swallowed, so the list
    // still opens, with its sort rows left as they are.
    C->IlkGosterimde([this] {
        if (FormAcici)
            FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(QStringLiteral("elefonKaytArama1")));
        try {
            SiralamaPaneliHazirla(this, TelAd_Q);
        } catch (const std::exception&) {
        }
        PageControl1->setCurrentIndex(0);
        if (auto* w = findChild<QWidget*>(QStringLiteral("EditTICARI_UNVANI")))
            w->setFocus();
    });
    setWindowState(Qt::WindowMaximized);
    resize(1000, 640);
}

TF_TelefonAdresF::~TF_TelefonAdresF() = default;

bool TF_TelefonAdresF::event(QEvent* e) {
    // Clears the filters and sort choices, then passes the grid to the report service under
    // runGuarded. The event is consumed and is not passed on to QDialog.
    if (e->type() == WM_FORMHAZIR) {
        Temizle();
        if (RaporServisi)
            ui::runGuarded([this] { RaporServisi->RaporGridSakla(MVRXDBGrid1); });
        return true;
    }
    return QDialog::event(e);
}

void TF_TelefonAdresF::Filtrele() {
    BekleyinizGoster(this, nullptr);
    MVRXDBGrid1->raise();
    // The query is closed first so that its statement can be replaced.
    TelAd_Q.close();
    // The key is compared as an expression: a condition on it alone would
    // have the database read the whole key index before the first row.
    const QString tablo = QStringLiteral("TELEFON_ADRES");
    TelAd_Q.setSelectSql(QStringLiteral("SELECT * FROM TELEFON_ADRES\nWHERE BLKODU+0 > 0"));
    // Leaves the filter conditions in the select SQL. Only the statement's second line (section 1
    // when split at line breaks), which begins with the WHERE above, is handed on as the condition
    // for the ordered statements.
    FiltreUygula(TelAd_Q, this);
    // Every order reads only the page shown, ended by the key either way round.
    const liste::TListeSirasi sira =
        liste::SiraliListeSql(liste::TabloKolonlari(TelAd_Q.database(), TelAd_Q.transaction(), tablo), tablo,
                              TelAd_Q.selectSql().section(u'\n', 1), SiralamaSqlAlanlari(this),
                              QStringLiteral("BLKODU"), {});
    TelAd_Q.setSelectSql(sira.Sql);
    TelAd_Q.setReverseSql(sira.TersSql);
    try {
        // On failure the wait indicator is hidden before the error goes on. Without this it would
        // stay on screen over a list that never opened.
        TelAd_Q.open();
    } catch (...) {
        BekleyinizGizle(this, nullptr);
        throw;
    }
    StatusBar1->clearMessage();
    BekleyinizGizle(this, nullptr);
    MVRXDBGrid1->setFocus();
}

void TF_TelefonAdresF::Temizle() {
    FormFiltreTemizle(this);
    // Sort rows are reset to no column and no direction (-1), since FormFiltreTemizle is not shown
    // to touch them.
    for (int i = 1; i <= 5; ++i) {
        if (auto* c = findChild<TMvLangComboBox*>(QStringLiteral("ComboSIRA%1").arg(i)))
            c->setCurrentIndex(-1);
        if (auto* r = findChild<TMvFiltreRadioGroup*>(QStringLiteral("RadioTERS%1").arg(i)))
            r->SetItemIndex(-1);
    }
}

void TF_TelefonAdresF::KartiniAc() {
    // A closed or empty result gives a message under the grid and opens no card.
    if (!TelAd_Q.active() || TelAd_Q.isEmpty()) {
        MesajGoster(QStringLiteral("Listelenmiş kayıt bulunamadı..."), MesajTipi, MVRXDBGrid1);
        return;
    }
    // The contact card reads this key when it opens its data, then resets it to 0.
    TelAdSecilenKod = TelAd_Q.fieldByName(QStringLiteral("BLKODU")).asFloat();
    FormAcGoster(K_TelefonAdresF, true);
}

void TF_TelefonAdresF::Yazdir() {
    // The report menu opens just below the Yazdir button, in screen coordinates.
    if (RaporServisi)
        RaporServisi->OzelRaporAc(ToolButtonYazdir->parentWidget(),
                          ToolButtonYazdir->mapToGlobal(QPoint(0, ToolButtonYazdir->height())));
}

bool TF_TelefonAdresF::eventFilter(QObject* o, QEvent* e) {
    // A typed single quote is dropped, but only in filter edits; every other key and object goes
    // on to QDialog.
    if (e->type() == QEvent::KeyPress && qobject_cast<TMvFiltreEdit*>(o) &&
        static_cast<QKeyEvent*>(e)->text() == QLatin1String("'"))
        return true;
    return QDialog::eventFilter(o, e);
}
