/*
 * Builds a dialog's right-aligned Tamam and Vazgeç row and returns the layout with both buttons,
 * wiring only Vazgeç to reject the dialog.
 */
#include "components/TamamVazgecSatiri.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

TTamamVazgec TamamVazgecSatiri(QDialog* Dialog) {
    TTamamVazgec s;
    s.Satir = new QHBoxLayout;
    s.Satir->addStretch(1);
    s.Tamam = new QPushButton(QStringLiteral("Tamam"), Dialog);
    s.Tamam->setObjectName(QStringLiteral("ButtonTamam"));
    s.Vazgec = new QPushButton(QStringLiteral("Vazgeç"), Dialog);
    s.Vazgec->setObjectName(QStringLiteral("ButtonVazgec"));
    s.Satir->addWidget(s.Tamam);
    s.Satir->addWidget(s.Vazgec);
    QObject::connect(s.Vazgec, &QPushButton::clicked, Dialog, &QDialog::reject);
    return s;
}
