/*
 * A master-detail record card built from a TAnaDetayAyari description. The constructor keeps the
 * settings, builds the widgets, and registers the card with D_Genel under its card name together
 * with a field lookup and a return-to-first-page action; the destructor removes that registration.
 * Every edit box is indexed by its field name for AlanKontrolu. The first showing applies the
 * stored form settings, runs VeriAc and focuses the first field, while closing asks about unsaved
 * master changes before VeriKapat runs.
 */
#include "records/accounts/AnaDetayKartU.h"

#include "components/AlanBaglari.h"
#include "components/BiDiDBNavigator.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvDBCustomEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "records/FormAciciU.h"
#include "platform/db/DataSet.h"
#include "platform/ui/SilentAbort.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

// ayar_ must be filled before olustur, which reads every caption, dataset and field list from it.
TAnaDetayKartF::TAnaDetayKartF(TAnaDetayAyari Ayar, QWidget* parent) : QDialog(parent), ayar_(std::move(Ayar)) {
    setObjectName(QString::fromLatin1(ayar_.formAdi));
    setWindowTitle(QString::fromUtf8(ayar_.baslik));
    olustur();
    TAcikKart kart;
    kart.Form = this;
    // Both callbacks capture this; they remain valid because the destructor unregisters the card
    // before the form goes.
    kart.AlanKontrolu = [this](const QString& a) { return AlanKontrolu(a); };
    kart.IlkSayfayaGec = [this] {
        PageControl1->setCurrentIndex(0);
        if (QWidget* w = AlanKontrolu(QString::fromLatin1(ayar_.ilkAlan)))
            w->setFocus();
    };
    D_Genel->KartAc(QString::fromLatin1(ayar_.kartAdi), std::move(kart));
}

TAnaDetayKartF::~TAnaDetayKartF() {
    // D_Genel is checked because the card may outlive the data module during shutdown.
    if (D_Genel)
        D_Genel->KartKapat(QString::fromLatin1(ayar_.kartAdi));
}

// Null for a name not placed on the card, such as an ilkAlan that appears in neither field list.
QWidget* TAnaDetayKartF::AlanKontrolu(const QString& Alan) const {
    const auto i = alanlar_.find(Alan);
    return i == alanlar_.end() ? nullptr : i->second;
}

void TAnaDetayKartF::olustur() {
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 4);
    MVFormHeader1 = new TMVFormHeader(this, windowTitle());
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);

    auto* ust = new QHBoxLayout;
    ust->setContentsMargins(8, 0, 8, 0);
    ButtonBul = new QPushButton(QString::fromUtf8(ayar_.bulBasligi) + QStringLiteral(" (F5)"), this);
    ButtonBul->setObjectName(QStringLiteral("ButtonBul"));
    ButtonBul->setAutoDefault(false);
    ust->addWidget(ButtonBul);
    ust->addStretch();
    duzen->addLayout(ust);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Label and edit pairs, two to a row.
    auto doldur = [this](QWidget* Sayfa, QGridLayout* g, int Satir, db::DataSet* ds,
                         const std::vector<TKartAlani>& Alanlar, const char* Grup) {
        // Only fields whose group matches Grup are placed: both null, or equal captions. A
        // captioned field takes the next of two slots per row, at row Satir + i/2 with its label
        // in column (i%2)*2 and its edit in the column after. For example, the third captioned
        // field (i=2) lands on row Satir+1, columns 0 and 1. A yaninda field joins the previous
        // field's box without advancing i, and gets its own caption when no box exists yet. The
        // return value is the next free row, so three captioned fields from row 0 return 2.
        int i = 0;
        QHBoxLayout* hucre = nullptr;   // the edits under the last caption
        for (const TKartAlani& a : Alanlar) {
            if ((Grup == nullptr) != (a.grup == nullptr) || (Grup && QByteArray(Grup) != a.grup))
                continue;
            auto* e = new TMvDBCustomEdit(Sayfa);
            e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(a.alan));
            e->SetDataSource(ds);
            e->SetDataField(QString::fromLatin1(a.alan));
            if (a.enFazla > 0)
                e->setMaxLength(a.enFazla);
            // Keyed by field name, so a field that appears on both the master and the detail page
            // is found as the detail's edit, which is placed later.
            alanlar_[QString::fromLatin1(a.alan)] = e;
            if (a.yaninda && hucre) {
                hucre->addWidget(e, 1);
                continue;
            }
            const int satir = Satir + i / 2, sutun = (i % 2) * 2;
            auto* etiket = new QLabel(QString::fromUtf8(a.baslik).trimmed(), Sayfa);
            etiket->setBuddy(e);
            g->addWidget(etiket, satir, sutun);
            hucre = new QHBoxLayout;
            hucre->setContentsMargins(0, 0, 0, 0);
            hucre->addWidget(e, 1);
            g->addLayout(hucre, satir, sutun + 1);
            ++i;
        }
        // Only the edit columns grow with the window; the label columns keep their natural width.
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        return Satir + (i + 1) / 2;
    };

    auto* anaSayfa = new QWidget;
    anaSayfa->setObjectName(QStringLiteral("TabSheet1"));
    auto* ad = new QVBoxLayout(anaSayfa);
    auto* ag = new QGridLayout;
    doldur(anaSayfa, ag, 0, ayar_.ana, ayar_.anaAlanlar, nullptr);
    ad->addLayout(ag);
    // Distinct group captions in order of first appearance. Each becomes a group box below the
    // ungrouped master fields.
    std::vector<QByteArray> gruplar;
    for (const TKartAlani& a : ayar_.anaAlanlar)
        if (a.grup && std::find(gruplar.begin(), gruplar.end(), QByteArray(a.grup)) == gruplar.end())
            gruplar.emplace_back(a.grup);
    for (const QByteArray& grup : gruplar) {
        auto* kutu = new QGroupBox(QString::fromUtf8(grup), anaSayfa);
        auto* kg = new QGridLayout(kutu);
        doldur(kutu, kg, 0, ayar_.ana, ayar_.anaAlanlar, grup.constData());
        ad->addWidget(kutu);
    }
    ad->addStretch(1);
    PageControl1->addTab(anaSayfa, QString::fromUtf8(ayar_.anaSayfa));

    auto* detaySayfa = new QWidget;
    detaySayfa->setObjectName(QStringLiteral("TabSheet2"));
    auto* dd = new QVBoxLayout(detaySayfa);
    auto* adSatiri = new QHBoxLayout;
    // Read-only and out of the focus chain, so the user sees which master the details belong to
    // and tabbing skips the box.
    auto* anaAd = new TMvDBCustomEdit(detaySayfa);
    anaAd->setObjectName(QStringLiteral("DBEditAnaAd"));
    anaAd->SetDataSource(ayar_.ana);
    anaAd->SetDataField(QString::fromLatin1(ayar_.anaAdAlani));
    anaAd->SetReadOnly(true);
    anaAd->setFocusPolicy(Qt::NoFocus);
    adSatiri->addWidget(anaAd, 1);
    dd->addLayout(adSatiri);
    auto* dg = new QGridLayout;
    doldur(detaySayfa, dg, 0, ayar_.detay, ayar_.detayAlanlar, nullptr);
    dd->addLayout(dg);
    BiDiDBNavigator2 = new TBiDiDBNavigator(detaySayfa);
    BiDiDBNavigator2->setObjectName(QStringLiteral("BiDiDBNavigator2"));
    BiDiDBNavigator2->SetDataSource(ayar_.detay);
    using N = TBiDiDBNavigator;
    // A bit mask of navigator buttons; first and last are left out for the details.
    BiDiDBNavigator2->SetVisibleButtons((1 << N::nbPrior) | (1 << N::nbNext) | (1 << N::nbInsert) |
                                        (1 << N::nbDelete) | (1 << N::nbEdit) | (1 << N::nbPost) |
                                        (1 << N::nbCancel) | (1 << N::nbRefresh));
    dd->addWidget(BiDiDBNavigator2);
    DBGrid1 = new TMVRXDBGrid(detaySayfa);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSet(ayar_.detay);
    for (const auto& [alan, baslik] : ayar_.detayKolonlari)
        DBGrid1->addColumn(QString::fromLatin1(alan), QString::fromUtf8(baslik), 110);
    DBGrid1->setMinimumHeight(120);
    dd->addWidget(DBGrid1, 1);
    PageControl1->addTab(detaySayfa, QString::fromUtf8(ayar_.detaySayfa));
    duzen->addWidget(PageControl1, 1);

    auto* alt = new QHBoxLayout;
    alt->setContentsMargins(8, 0, 8, 0);
    BiDiDBNavigator1 = new TBiDiDBNavigator(this);
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    BiDiDBNavigator1->SetDataSource(ayar_.ana);
    BiDiDBNavigator1->SetDataSourceAct(ayar_.ana);
    BiDiDBNavigator1->SetActionList(this);
    alt->addWidget(BiDiDBNavigator1);
    alt->addStretch();
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("ButtonKapat"));
    kapat->setAutoDefault(false);
    connect(kapat, &QPushButton::clicked, this, &TAnaDetayKartF::reject);
    alt->addWidget(kapat);
    duzen->addLayout(alt);
    alanbag::OdakRenkleri(this);

    // Shared by the button and F5. It does nothing when no Bul is set, and an error thrown by Bul
    // is handled by runGuarded.
    auto bul = [this] {
        if (ayar_.Bul)
            ui::runGuarded([this] { ayar_.Bul(); });
    };
    connect(ButtonBul, &QPushButton::clicked, this, bul);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, bul);
    resize(760, 560);
}

void TAnaDetayKartF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The setup runs on the first showing only, so showing the card again does not reopen the data
    // or move the user back to the first page.
    if (gosterildi_)
        return;
    gosterildi_ = true;
    // Stored form settings are applied only when a form opener exists.
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, -1);
    if (ayar_.VeriAc)
        ui::runGuarded([this] { ayar_.VeriAc(); });
    PageControl1->setCurrentIndex(0);
    if (QWidget* w = AlanKontrolu(QString::fromLatin1(ayar_.ilkAlan)))
        w->setFocus();
}

void TAnaDetayKartF::closeEvent(QCloseEvent* e) {
    // Only the master dataset is checked; false keeps the card open and skips VeriKapat.
    if (!DegisiklikSorKapat(*ayar_.ana)) {
        e->ignore();
        return;
    }
    if (ayar_.VeriKapat)
        ayar_.VeriKapat();
    e->accept();
}

// Escape and the Kapat button both come here, so the change check in closeEvent always runs; the
// dialog is rejected only when the close went through.
void TAnaDetayKartF::reject() {
    if (close())
        QDialog::reject();
}
