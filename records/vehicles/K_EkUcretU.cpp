/*
 * Edits the extra fee (EKUCRET) on the current row of the main movement dataset. The constructor
 * fills the box from that row. Kaydet is reached from the Tamam button or from Return and Enter.
 * It reads the amount with TutarAl, checks that there is a row, writes and posts the field, and
 * refreshes the dataset before accepting. When TutarAl stops on a bad amount, accept is never
 * reached and the dialog stays open.
 */
#include "records/vehicles/K_EkUcretU.h"
#include "components/ParaKutusu.h"

#include "components/TamamVazgecSatiri.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "records/KayitPenceresiU.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Turkish.h"
#include "platform/ui/SilentAbort.h"
#include "records/vehicles/HareketYazimU.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TK_EkUcretF::TK_EkUcretF(TKayitPenceresi* AnaPencere, QWidget* Ust) : QDialog(Ust) {
    setObjectName(QStringLiteral("K_EkUcretF"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Tutar"), this), 0, 0);
    EditTutar = new QLineEdit(this);
    ParaKutusu(EditTutar);
    EditTutar->setObjectName(QStringLiteral("EditTutar"));
    EditTutar->setAlignment(Qt::AlignRight);
    g->addWidget(EditTutar, 0, 1);
    const TTamamVazgec alt = TamamVazgecSatiri(this);
    ButtonTamam = alt.Tamam;
    ButtonVazgec = alt.Vazgec;
    g->addLayout(alt.Satir, 1, 0, 1, 2);
    connect(ButtonTamam, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Kaydet(); }); });
    if (AnaPencere)
        AnaPencere->FormAyar(this, nullptr, 56);
    setWindowTitle(QStringLiteral("Ek Ücret"));

    db::DataSet& h = D_Genel->Hareket_Ds;
    // A closed or empty dataset shows 0 instead of reading a field from a row that does not exist.
    const double tutar = h.active() && !h.isEmpty() ? h.fieldByName(QStringLiteral("EKUCRET")).asFloat() : 0.0;
    EditTutar->setText(text::formatNumber(tutar, OndalikBasamak, false));
    EditTutar->setFocus();
    EditTutar->selectAll();
}

bool TK_EkUcretF::Kaydet() {
    const double tutar = TutarAl(EditTutar);
    db::DataSet& h = D_Genel->Hareket_Ds;
    KosulluHata(!h.active() || h.isEmpty(), QStringLiteral("Listelenmiş kayıt bulunamadı..."), 1, nullptr);
    h.edit();
    h.fieldByName(QStringLiteral("EKUCRET")).setValue(tutar);
    h.post();
    D_Genel->DataSetYenile(h);
    accept();
    return true;
}

void TK_EkUcretF::keyPressEvent(QKeyEvent* e) {
    // Both the main Return key and the keypad Enter save; every other key, Escape included, goes
    // on to QDialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        ui::runGuarded([this] { Kaydet(); });
        return;
    }
    QDialog::keyPressEvent(e);
}
