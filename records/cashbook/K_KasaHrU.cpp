/*
 * Builds and runs the cash card on D_Genel->KasaHr_Ds. The constructor lays out the widgets
 * through olustur and registers the card with D_Genel under "TK_KasaHrF", passing a lookup that
 * maps the field names CIKISTARIHI and ODENEN to their widgets. The destructor unregisters the
 * card and closes the dataset. On the first show, FormShow opens the dataset on the cash list's
 * query at the list's row, or on all cash movements with a new row appended. Every close goes
 * through reject, which closes the dialog only when FormClose agrees.
 */
#include "records/cashbook/K_KasaHrU.h"

#include <QShortcut>

#include "components/AlanBaglari.h"
#include "components/BiDiDBNavigator.h"
#include "components/MVFormHeader.h"
#include "components/MvDBCustomEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "records/KayitPenceresiU.h"
#include "platform/ui/SilentAbort.h"
#include "records/cashbook/F_KasaHrU.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Starts null; the constructor here never assigns it.
TK_KasaHrF* K_KasaHrF = nullptr;

TK_KasaHrF::TK_KasaHrF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_KasaHrF"));
    setWindowTitle(QStringLiteral("Kasa Hareketleri"));
    olustur();
    TAcikKart kart;
    kart.Form = this;
    // Lets D_Genel find the widget that shows a field by its name; any name other than CIKISTARIHI
    // or ODENEN yields nullptr.
    kart.AlanKontrolu = [this](const QString& Alan) -> QWidget* {
        if (Alan == QLatin1String("CIKISTARIHI"))
            return DateEditCIKISTARIHI;
        if (Alan == QLatin1String("ODENEN"))
            return EditODENEN;
        return nullptr;
    };
    D_Genel->KartAc(QStringLiteral("TK_KasaHrF"), kart);
}

TK_KasaHrF::~TK_KasaHrF() {
    // When D_Genel is null, neither the unregistering nor the dataset close runs.
    if (D_Genel) {
        D_Genel->KartKapat(QStringLiteral("TK_KasaHrF"));
        D_Genel->KasaHr_Ds.close();
    }
}

void TK_KasaHrF::olustur() {
    db::DataSet& ds = D_Genel->KasaHr_Ds;
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 4);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Kasa Hareketleri"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);
    auto* kutu = new QGroupBox(QStringLiteral(" Hareket Bilgileri "), this);
    kutu->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(kutu);
    duzen->addWidget(kutu, 1);
    int satir = 0;
    // Puts a caption in column 0 and a TMvDBCustomEdit bound to Alan on KasaHr_Ds across columns
    // 1–2 of the current row, then advances satir. satir is captured by reference, so every call
    // and the direct placements share one running row counter.
    auto edit = [&](const char* Ad, const char* Alan, const QString& Baslik) {
        g->addWidget(new QLabel(Baslik, kutu), satir, 0);
        auto* e = new TMvDBCustomEdit(kutu);
        e->setObjectName(QString::fromLatin1(Ad));
        e->SetDataSource(&ds);
        e->SetDataField(QString::fromLatin1(Alan));
        g->addWidget(e, satir++, 1, 1, 2);
        return e;
    };
    g->addWidget(new QLabel(QStringLiteral("İşlem Tarihi"), kutu), satir, 0);
    DateEditCIKISTARIHI = new QDateEdit(kutu);
    DateEditCIKISTARIHI->setObjectName(QStringLiteral("DateEditCIKISTARIHI"));
    alanbag::Tarih(DateEditCIKISTARIHI, ds, QStringLiteral("CIKISTARIHI"));
    g->addWidget(DateEditCIKISTARIHI, satir++, 1);
    EditEVRAKNO = edit("EditEVRAKNO", "EVRAKNO", QStringLiteral("Evrak No"));
    EditOZEL_TANIM1 = edit("EditOZEL_TANIM1", "OZEL_TANIM1", QStringLiteral("Özel Kod"));
    auto* tur = new QGroupBox(QStringLiteral("Tutar Türü"), kutu);
    tur->setObjectName(QStringLiteral("RadioGroupTUTARTURU"));
    auto* td = new QHBoxLayout(tur);
    RadioGroupTUTARTURU = new QButtonGroup(tur);
    RadioGroupTUTARTURU->setObjectName(QStringLiteral("RadioGroupTUTARTURU"));
    // Button ids are 0 for Gider and 1 for Gelir. The value list passed to alanbag::Grup below
    // follows the same order, so Gider stores "1" and Gelir stores "2".
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(i == 0 ? QStringLiteral("Gider") : QStringLiteral("Gelir"), tur);
        r->setObjectName(QStringLiteral("RadioGroupTUTARTURU_%1").arg(i));
        RadioGroupTUTARTURU->addButton(r, i);
        td->addWidget(r);
    }
    alanbag::Grup(RadioGroupTUTARTURU, ds, QStringLiteral("TUTARTURU"), {QStringLiteral("1"), QStringLiteral("2")});
    g->addWidget(tur, satir++, 0, 1, 3);
    EditODENEN = edit("EditODENEN", "ODENEN", QStringLiteral("Tutarı"));
    EditODENEN->setAlignment(Qt::AlignRight);
    // edit() placed the amount across columns 1–2 and has already advanced satir. It is re-added
    // alone in column 1 of that same row (satir - 1), which frees column 2 for the currency symbol
    // label.
    g->removeWidget(EditODENEN);
    g->addWidget(EditODENEN, satir - 1, 1);
    LabelParaSimge = new QLabel(kutu);
    LabelParaSimge->setObjectName(QStringLiteral("LabelParaSimge"));
    g->addWidget(LabelParaSimge, satir - 1, 2);
    EditACIKLA = edit("EditACIKLA", "ACIKLA", QStringLiteral("Açıklama"));
    EditOZEL_TANIM2 = edit("EditOZEL_TANIM2", "OZEL_TANIM2", QStringLiteral("Grubu"));
    // Only the edit column takes extra width; the captions and the symbol stay at their natural
    // size.
    g->setColumnStretch(1, 1);

    auto* alt = new QHBoxLayout;
    alt->setContentsMargins(8, 0, 8, 0);
    BiDiDBNavigator1 = new TBiDiDBNavigator(this);
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    BiDiDBNavigator1->SetDataSource(&ds);
    BiDiDBNavigator1->SetDataSourceAct(&ds);
    BiDiDBNavigator1->SetActionList(this);
    alt->addWidget(BiDiDBNavigator1);
    alt->addStretch();
    // The receipt of the row on the card, printed through the main window's
    // print drop-down with its own document settings.
    ToolButton1 = new QPushButton(QStringLiteral("Makbuz"), this);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setAutoDefault(false);
    if (RaporServisi)
        RaporServisi->OzelRaporBagla(ToolButton1);
    alt->addWidget(ToolButton1);
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("ButtonKapat"));
    kapat->setAutoDefault(false);
    connect(kapat, &QPushButton::clicked, this, &TK_KasaHrF::reject);
    // Esc closes the card from whichever field holds the focus (an edit
    // would keep the key for itself); unsaved changes are asked about.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &TK_KasaHrF::reject);
    alt->addWidget(kapat);
    duzen->addLayout(alt);
    alanbag::OdakRenkleri(this);
}

void TK_KasaHrF::FormShow() {
    TD_Genel& v = *D_Genel;
    db::DataSet& ds = v.KasaHr_Ds;
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(QStringLiteral("YeniKasaHareketi1")));
    // Reapplied on every first show, so ODENEN is displayed in the current ParaFormati.
    ds.props(QStringLiteral("ODENEN")).displayFormat = ParaFormati;
    LabelParaSimge->setText(TOturum::ParkAyari("PARASIMGE").toString());
    // The dataset may still be open from an earlier card. It is closed before its select SQL is
    // replaced, so each branch below reopens it on its own query.
    ds.close();
    db::DataSet& liste = v.KasaHrAra_Ds;
    // Taken only when the list window exists and its dataset is open with at least one row;
    // otherwise the card starts a new entry.
    if (F_KasaHrF && liste.active() && !liste.isEmpty()) {
        // The list's rows, on the list's row.
        ds.setSelectSql(liste.selectSql());
        // The copied SQL needs the same parameter values as the list's last query, or it would not
        // return the same rows.
        for (const auto& [ad, deger] : F_KasaHrF->SonSorgu().Parametreler)
            ds.setParam(ad, deger);
        ds.open();
        // BLHRKKODU of the list's current row, read as a float, selects the matching row on the
        // card.
        ds.locate(QStringLiteral("BLHRKKODU"), liste.fieldByName(QStringLiteral("BLHRKKODU")).asFloat());
    } else {
        ds.setSelectSql(QStringLiteral("SELECT * FROM HAREKET WHERE KASA='1' ORDER BY BLHRKKODU"));
        ds.open();
        // A blank row is appended, so a card opened from the menu starts in insert mode.
        ds.append();
    }
    // A typed amount is taken at the car park's precision, the way the
    // card shows it and the cash book counts it.
    if (db::Field* f = ds.findField(QStringLiteral("ODENEN")))
        f->onChange = [](db::Field& a) {
            if (a.isNull())
                return;
            const double yuvarlak = ParaYuvarla(a.asFloat());
            if (yuvarlak != a.asFloat())
                a.setValue(yuvarlak);
        };
}

bool TK_KasaHrF::FormClose() {
    db::DataSet& ds = D_Genel->KasaHr_Ds;
    // When DegisiklikSorKapat refuses, the dataset stays open with its pending changes and the
    // card stays open.
    if (!DegisiklikSorKapat(ds))
        return false;
    ds.close();
    return true;
}

void TK_KasaHrF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // gosterildi_ makes FormShow run once per dialog object; later shows keep the current dataset
    // and row.
    if (gosterildi_)
        return;
    gosterildi_ = true;
    ui::runGuarded([this] { FormShow(); });
}

void TK_KasaHrF::reject() {
    // Blocks re-entry: pressing Kapat or Esc again while FormClose is still asking does nothing.
    if (kapaniyor_)
        return;
    kapaniyor_ = true;
    bool kapat = false;
    ui::runGuarded([&] { kapat = FormClose(); });
    // Cleared before the result is checked, so a refused close can be tried again.
    kapaniyor_ = false;
    if (kapat)
        QDialog::reject();
}
