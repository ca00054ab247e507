/*
 * Shared base of the designer's dialogs. The constructor picks the caption, showEvent hands the
 * shown dialog to the component's translate hook, and cevir, dugme and tamamVazgec give subclasses
 * translated buttons. rapor_ is a guarded pointer, so once the component is destroyed cevir
 * returns its text unchanged and the hook is skipped.
 */
#include "reports/TasarimDiyalogu.h"

#include "data/GenelForm.h"
#include "reports/DizaynAnaU.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace rapor {

TasarimDiyalogu::TasarimDiyalogu(TMvRapor* rapor, bool cevirFormu, const char* baslik, QWidget* parent)
    : QDialog(parent), rapor_(rapor), cevirFormu_(cevirFormu) {
    const QWidget* ana = AnaPencere();
    // The main window's caption is used only when it is non-empty; otherwise baslik, read as
    // UTF-8, goes through the component's translation.
    setWindowTitle(ana && !ana->windowTitle().isEmpty() ? ana->windowTitle() : cevir(QString::fromUtf8(baslik)));
}

void TasarimDiyalogu::showEvent(QShowEvent* e) {
    // The base handler runs first, so the hook sees a dialog that is already shown, and it runs on
    // every show.
    QDialog::showEvent(e);
    if (cevirFormu_ && rapor_ && rapor_->OnTranslateForm)
        rapor_->OnTranslateForm(this);
}

QString TasarimDiyalogu::cevir(const QString& metin) const { return rapor_ ? rapor_->Cevir(metin) : metin; }

QPushButton* TasarimDiyalogu::dugme(const char* metin, const char* ad) {
    auto* b = new QPushButton(cevir(QString::fromLatin1(metin)), this);
    b->setObjectName(QString::fromLatin1(ad));
    // Not auto-default, so giving this button focus does not make it the one Enter presses.
    b->setAutoDefault(false);
    return b;
}

QDialogButtonBox* TasarimDiyalogu::tamamVazgec(std::function<bool()> tamamda) {
    auto* dugmeler = new QDialogButtonBox(this);
    QPushButton* tamam = dugmeler->addButton(cevir(QStringLiteral("&Tamam")), QDialogButtonBox::AcceptRole);
    tamam->setObjectName(QStringLiteral("Tamam"));
    tamam->setDefault(true);
    dugmeler->addButton(cevir(QStringLiteral("&Vazgec")), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("Vazgec"));
    connect(dugmeler, &QDialogButtonBox::accepted, this, [this, tamamda = std::move(tamamda)] {
        // A tamamda that returns false keeps the dialog open; an empty one accepts at once.
        if (!tamamda || tamamda())
            accept();
    });
    connect(dugmeler, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return dugmeler;
}

} // namespace rapor
