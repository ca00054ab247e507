/*
 * Binds three edits to the bulk SMS window's recipient table RxSms_Ds. That window appends a row
 * or calls edit() on the current row before showing this dialog. Kaydet writes each edit's text
 * into that row and posts it. Every reject path cancels whatever is pending. Enter inside an edit
 * moves focus to the next field instead of acting on the dialog.
 */
#include "records/sms/K_NumaraU.h"

#include "components/MVFormHeader.h"
#include "components/MvDBCustomEdit.h"
#include "components/TamamVazgecSatiri.h"
#include "platform/ui/SilentAbort.h"
#include "records/sms/K_TopluSMSU.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TK_NumaraF* K_NumaraF = nullptr;

TK_NumaraF::TK_NumaraF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_NumaraF"));
    setWindowTitle(QStringLiteral("Numara Ekle / Duzenle"));
    setMinimumWidth(420);
    // Without a bulk SMS window the edits are bound to no data source.
    db::DataSetBase* ds = K_TopluSMSF ? &K_TopluSMSF->RxSms_Ds : nullptr;
    auto* d = new QVBoxLayout(this);
    auto* baslik = new TMVFormHeader(this, QStringLiteral("Numara Ekle / Duzenle"));
    baslik->setObjectName(QStringLiteral("MVFormHeader1"));
    d->addWidget(baslik);
    auto* alanlar = new QFormLayout;
    auto edit = [&](const char* Alan) {
        auto* e = new TMvDBCustomEdit(this);
        e->setObjectName(QStringLiteral("DBEdit") + QLatin1String(Alan));
        // the field first: the row is already being edited, and the edit
        // takes typing only when it sees that as it is bound
        e->SetDataField(QString::fromLatin1(Alan));
        e->SetDataSource(ds);
        e->setMinimumWidth(220);
        // The filter turns Enter into a move to the next field (see eventFilter).
        e->installEventFilter(this);
        return e;
    };
    DBEditADI = edit("ADI");
    DBEditSOYADI = edit("SOYADI");
    DBEditGSM = edit("GSM");
    alanlar->addRow(QStringLiteral("Adı"), DBEditADI);
    alanlar->addRow(QStringLiteral("Soyadı"), DBEditSOYADI);
    alanlar->addRow(QStringLiteral("Gsm No"), DBEditGSM);
    d->addLayout(alanlar);
    const TTamamVazgec s = TamamVazgecSatiri(this);
    s.Tamam->setText(QStringLiteral("Kaydet"));
    s.Tamam->setObjectName(QStringLiteral("ButtonKaydet"));
    s.Vazgec->setText(QStringLiteral("Vazgec"));
    // With no default button, Enter cannot save. Only a click on Kaydet runs KaydetClick.
    s.Tamam->setAutoDefault(false);
    s.Vazgec->setAutoDefault(false);
    connect(s.Tamam, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { KaydetClick(); }); });
    d->addLayout(s.Satir);
}

void TK_NumaraF::KaydetClick() {
    // Without the bulk SMS window there is no row to save, and the dialog stays open.
    if (!K_TopluSMSF)
        return;
    // Each edit pushes its text into the row. The first one that refuses stops the save, and the
    // row stays in its insert or edit state with the dialog still open.
    for (TMvDBCustomEdit* e : {DBEditADI, DBEditSOYADI, DBEditGSM})
        if (!e->UpdateRecord())
            return;
    db::MemTable& t = K_TopluSMSF->RxSms_Ds;
    // The row is posted only if it is still being edited. Posting fires the table's afterPost hook
    // in the bulk SMS window.
    if (t.editing())
        t.post();
    accept();
}

void TK_NumaraF::VazgecClick() {
    // Cancel drops a freshly appended row or undoes the changes to an edited one.
    if (K_TopluSMSF && K_TopluSMSF->RxSms_Ds.editing())
        K_TopluSMSF->RxSms_Ds.cancel();
}

// Esc, the close box and any other reject path run VazgecClick first, so the recipient row is
// never left in edit state.
void TK_NumaraF::reject() {
    VazgecClick();
    QDialog::reject();
}

// Enter is consumed so it neither closes the dialog nor presses a button. For example, Enter in
// ADI moves focus to SOYADI, and Enter in SOYADI moves it to GSM.
bool TK_NumaraF::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent*>(e)->key();
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
