/*
 * Runs a template dialog over the in-memory table Sablon_Ds. On the first show the table is
 * emptied and then filled from the template file when that file exists. On the first close through
 * done() the whole table is written back to the same file. AktarClick posts any pending edit and
 * copies the current row's MESAJ text into the bulk SMS window's message editor before accepting.
 * Load, save and Aktar all run inside ui::runGuarded.
 */
#include "records/sms/K_MesajSablonU.h"

#include "components/BiDiDBNavigator.h"
#include "components/ListeFormAraclari.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "records/FormAciciU.h"
#include "platform/ui/SilentAbort.h"
#include "records/sms/K_TopluSMSU.h"
#include "records/sms/TopluSmsU.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Global instance that the bulk SMS window's "Şablonlar" button passes to FormAcGoster.
TK_MesajSablonF* K_MesajSablonF = nullptr;

TK_MesajSablonF::TK_MesajSablonF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_MesajSablonF"));
    setWindowTitle(QStringLiteral("Mesaj Sablonlari"));
    resize(720, 420);
    // The table is set up before the grid and navigator are bound to it.
    SmsSablonTablosuKur(Sablon_Ds);
    auto* d = new QVBoxLayout(this);
    auto* baslik = new TMVFormHeader(this, QStringLiteral("Mesaj Sablonlari"));
    baslik->setObjectName(QStringLiteral("MVFormHeader1"));
    d->addWidget(baslik);
    MVRXDBGrid1 = new TMVRXDBGrid(this);
    MVRXDBGrid1->setObjectName(QStringLiteral("MVRXDBGrid1"));
    MVRXDBGrid1->setDataSet(&Sablon_Ds);
    MVRXDBGrid1->addColumn(QStringLiteral("MESAJ"), QStringLiteral("Mesaj"), 640);
    d->addWidget(MVRXDBGrid1, 1);
    auto* alt = new QHBoxLayout;
    BiDiDBNavigator1 = new TBiDiDBNavigator(this);
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    BiDiDBNavigator1->SetDataSource(&Sablon_Ds);
    NavigatorMetinAyarla(BiDiDBNavigator1);
    alt->addWidget(BiDiDBNavigator1);
    alt->addStretch();
    auto* aktar = new QPushButton(QStringLiteral("Aktar"), this);
    aktar->setObjectName(QStringLiteral("ButtonAktar"));
    // Neither button becomes the default, so Enter typed in the grid presses neither Aktar nor
    // Kapat.
    aktar->setAutoDefault(false);
    connect(aktar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { AktarClick(); }); });
    alt->addWidget(aktar);
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("ButtonKapat"));
    kapat->setAutoDefault(false);
    // Kapat rejects, which still passes through done() and so saves the templates.
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    alt->addWidget(kapat);
    d->addLayout(alt);
}

QString TK_MesajSablonF::SablonDosyasi() { return DataDizini() + QStringLiteral("SmsSablon.ini"); }

void TK_MesajSablonF::FormShow() {
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, -1);
    setWindowTitle(QStringLiteral("Mesaj Sablonlari"));
    // The table is emptied first, so a missing file leaves an empty list rather than earlier rows.
    BellekTabloBosalt({&Sablon_Ds});
    if (QFileInfo(SablonDosyasi()).isFile())
        BellekTabloYukle(Sablon_Ds, SablonDosyasi());
    Sablon_Ds.first();
}

void TK_MesajSablonF::FormClose() {
    // kapandi_ makes the save happen once even if done() is reached again. A table that was never
    // opened is not written over the file.
    if (kapandi_ || !Sablon_Ds.active())
        return;
    kapandi_ = true;
    BellekTabloKaydet(Sablon_Ds, SablonDosyasi());
}

void TK_MesajSablonF::AktarClick() {
    // A template typed but not yet posted is posted here, so it is the text that gets handed over
    // and later saved.
    if (Sablon_Ds.editing())
        Sablon_Ds.post();
    if (Sablon_Ds.isEmpty()) {
        BilgiMesaji(QStringLiteral("Aktarilacak mesaj sablonu yok"));
        return;
    }
    // Without a bulk SMS window nothing is handed over, yet the dialog still accepts.
    if (K_TopluSMSF)
        K_TopluSMSF->SetMesajMetni(Sablon_Ds.fieldByName(QStringLiteral("MESAJ")).asString());
    accept();
}

void TK_MesajSablonF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // showEvent runs on every show. The file is loaded only on the first, so showing the dialog
    // again does not discard unsaved edits.
    if (gosterildi_)
        return;
    gosterildi_ = true;
    ui::runGuarded([this] { FormShow(); });
}

// Accept, reject and Esc all reach done(), so the save runs before the base class closes the
// dialog.
void TK_MesajSablonF::done(int r) {
    ui::runGuarded([this] { FormClose(); });
    QDialog::done(r);
}
