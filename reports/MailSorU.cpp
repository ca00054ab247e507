/*
 * Builds the recipient dialog and keeps the Outlook check box's state in an ini file between runs.
 * The constructor lays out the widgets and then reads the saved state. done(), which every way of
 * closing passes through, writes the state back before the dialog closes. Tamam accepts and Vazgeç
 * rejects. Callers read EditEmail and CheckOutlook after exec().
 */
#include "reports/MailSorU.h"

#include "data/Genel.h"
#include "platform/ini/IniFile.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGlobal>

namespace {

const QString kBolum = QStringLiteral("TMailSorF");
const QString kAnahtar = QStringLiteral("CheckOutlook");

} // namespace

// The constructor reads from this path and done() writes to it, so both always use the same file.
QString TMailSorF::ayarDosyasi() { return IniDizini() + QStringLiteral("MailSor.ini"); }

TMailSorF::TMailSorF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MailSorF"));
    setWindowTitle(QStringLiteral("Mail Adresi"));
    auto* ana = new QVBoxLayout(this);
    auto* etiket = new QLabel(QStringLiteral("Alıcının mail adresini giriniz."), this);
    etiket->setObjectName(QStringLiteral("Label1"));
    ana->addWidget(etiket);
    EditEmail = new QLineEdit(this);
    EditEmail->setObjectName(QStringLiteral("EditEmail"));
    EditEmail->setMinimumWidth(320);
    ana->addWidget(EditEmail);
    CheckOutlook = new QCheckBox(QStringLiteral("Gönderirken Outlook 2010 düzeltmesi yap"), this);
    CheckOutlook->setObjectName(QStringLiteral("CheckOutlook"));
    ana->addWidget(CheckOutlook);
    auto* dugmeler = new QHBoxLayout;
    dugmeler->addStretch();
    ButtonTamam = new QPushButton(QStringLiteral("Tamam"), this);
    ButtonTamam->setObjectName(QStringLiteral("ButtonTamam"));
    // As the default button, Tamam is pressed by Enter in the address field.
    ButtonTamam->setDefault(true);
    ButtonVazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    ButtonVazgec->setObjectName(QStringLiteral("ButtonVazgec"));
    dugmeler->addWidget(ButtonTamam);
    dugmeler->addWidget(ButtonVazgec);
    ana->addLayout(dugmeler);
    connect(ButtonTamam, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonVazgec, &QPushButton::clicked, this, &QDialog::reject);

    ini::IniFile ayar(ayarDosyasi());
    // Starts unchecked when the file or the key is missing.
    CheckOutlook->setChecked(ayar.readBool(kBolum, kAnahtar, false));
}

void TMailSorF::done(int r) {
    // kept however the form closes, as the form's own setting
    try {
        ini::IniFile ayar(ayarDosyasi());
        // This is written whether the dialog was accepted or rejected, so a changed check box is
        // kept even on Vazgeç.
        ayar.writeBool(kBolum, kAnahtar, CheckOutlook->isChecked());
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
    QDialog::done(r);
}
