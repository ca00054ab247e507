/*
 * Shows the five print options as radio buttons in one exclusive group with ids 0 to 4. The
 * checked id is the chosen value, so the preselected value and the result use the same numbering.
 */
#include "reports/PrintOptU.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rapor {

TPrintOptF::TPrintOptF(TMvRapor* rapor, int secim, QWidget* parent)
    : TasarimDiyalogu(rapor, false, "Yazdirma Secenekleri", parent), grup_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("PrintOptF"));
    static const char* const kSecenekler[] = {"Sadece Ilk Sayfaya Yaz", "Sadece Son Sayfaya Yaz",
                                              "Sadece Ilk Sayfaya Yazma", "Sadece Son Sayfaya Yazma", "Hicbiri"};
    auto* kutu = new QGroupBox(cevir(QStringLiteral("Yazdirma Secenekleri")), this);
    kutu->setObjectName(QStringLiteral("YazdirmaSecenekleri"));
    auto* dikey = new QVBoxLayout(kutu);
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(cevir(QString::fromLatin1(kSecenekler[i])), kutu);
        // Each button's id is its index in kSecenekler, and that index is the option's value.
        grup_->addButton(r, i);
        dikey->addWidget(r);
    }
    // An out-of-range value falls back to 4 (Hicbiri). One button is therefore always checked, and
    // secim() does not return -1.
    grup_->button(secim >= 0 && secim <= 4 ? secim : 4)->setChecked(true);
    QDialogButtonBox* dugmeler = tamamVazgec();
    auto* ana = new QVBoxLayout(this);
    ana->addWidget(kutu);
    ana->addWidget(dugmeler);
}

int TPrintOptF::secim() const { return grup_->checkedId(); }

} // namespace rapor
