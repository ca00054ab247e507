/*
 * A modal dialog for editing serial-port settings (port, baud rate, data bits, parity, stop bits,
 * flow control) held in a TSeriPortAyarlari. The constructor builds one combo per setting, each
 * preselected from the given settings, and keeps a copy of those settings in ilk_. Ayarlar() lays
 * the combos' current texts over that copy. Duzenle ties it together: it reads the settings file,
 * runs the dialog, and writes the result back to the same file.
 */
#include "records/settings/K_SeriPortAyarU.h"

#include "data/Genel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace {

// Selects the item matching Deger, ignoring case. When no item matches, an editable combo shows
// Deger as typed text, while a fixed combo stays on its first item; for example, a stored baud
// rate of 250 comes back as "110".
QComboBox* secim(QWidget* Ust, const char* Ad, const QStringList& Ogeler, const QString& Deger, bool Yazilabilir) {
    auto* c = new QComboBox(Ust);
    c->setObjectName(QString::fromLatin1(Ad));
    c->setEditable(Yazilabilir);
    c->addItems(Ogeler);
    const int i = c->findText(Deger, Qt::MatchFixedString);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (Yazilabilir)
        c->setEditText(Deger);
    return c;
}

} // namespace

TK_SeriPortAyarF::TK_SeriPortAyarF(const TSeriPortAyarlari& Ayarlar, QWidget* parent)
    : QDialog(parent), ilk_(Ayarlar) {
    setObjectName(QStringLiteral("K_SeriPortAyarF"));
    setWindowTitle(QStringLiteral("Rs 232 Ayarları"));
    auto* duzen = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    QStringList portlar;
    // COM1 to COM8 are always offered, whatever the machine has, and the detected ports are
    // appended after them without removing duplicates, so COM3 can appear twice.
    for (int i = 1; i <= 8; ++i)
        portlar << QStringLiteral("COM%1").arg(i);
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        portlar << p.systemLocation();
    // Only the port combo is editable, so a port missing from the list can still be typed in.
    ComboPort = secim(this, "ComboPort", portlar, Ayarlar.Port, true);
    ComboBaud = secim(this, "ComboBaud",
                      {QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"),
                       QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                       QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"),
                       QStringLiteral("57600"), QStringLiteral("115200")},
                      QString::number(Ayarlar.BaudHizi), false);
    ComboDataBits = secim(this, "ComboDataBits",
                          {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
                          QString::number(Ayarlar.VeriBiti), false);
    ComboParity = secim(this, "ComboParity",
                        {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"),
                         QStringLiteral("Space")},
                        Ayarlar.Eslik, false);
    ComboStopBits = secim(this, "ComboStopBits", {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")},
                          Ayarlar.DurBiti, false);
    ComboFlowControl = secim(this, "ComboFlowControl",
                             {QStringLiteral("None"), QStringLiteral("Hardware"), QStringLiteral("Software")},
                             Ayarlar.AkisKontrolu, false);
    form->addRow(QStringLiteral("Port"), ComboPort);
    form->addRow(QStringLiteral("Baud Rate"), ComboBaud);
    form->addRow(QStringLiteral("Data Bits"), ComboDataBits);
    form->addRow(QStringLiteral("Parity"), ComboParity);
    form->addRow(QStringLiteral("Stop Bits"), ComboStopBits);
    form->addRow(QStringLiteral("Flow Control"), ComboFlowControl);
    duzen->addLayout(form);
    auto* dugmeler = new QDialogButtonBox(this);
    QPushButton* tamam = dugmeler->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    tamam->setObjectName(QStringLiteral("ButtonTamam"));
    QPushButton* vazgec = dugmeler->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    vazgec->setObjectName(QStringLiteral("ButtonVazgec"));
    connect(dugmeler, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(dugmeler, &QDialogButtonBox::rejected, this, &QDialog::reject);
    duzen->addWidget(dugmeler);
}

TSeriPortAyarlari TK_SeriPortAyarF::Ayarlar() const {
    // Starting from the initial settings keeps any field this form does not show. A blank port
    // keeps the stored port instead of clearing it.
    TSeriPortAyarlari a = ilk_;
    const QString port = ComboPort->currentText().trimmed();
    if (!port.isEmpty())
        a.Port = port;
    // The baud and data-bit combos are not editable, so their texts always come from the numeric
    // lists above.
    a.BaudHizi = ComboBaud->currentText().toInt();
    a.VeriBiti = ComboDataBits->currentText().toInt();
    a.Eslik = ComboParity->currentText();
    a.DurBiti = ComboStopBits->currentText();
    a.AkisKontrolu = ComboFlowControl->currentText();
    return a;
}

bool TK_SeriPortAyarF::Duzenle(const QString& Dosya, QWidget* parent) {
    TK_SeriPortAyarF f(TSeriPortAyarlari::Oku(Dosya), parent);
    // Cancelling returns false and leaves the file untouched.
    if (f.exec() != QDialog::Accepted)
        return false;
    // True only when the dialog was accepted and the file was written; a failed write shows an
    // error naming the file in native path form.
    if (!f.Ayarlar().Yaz(Dosya)) {
        MesajKutusu(QStringLiteral("Ayar dosyası yazılamadı: ") + QDir::toNativeSeparators(Dosya),
                    QStringLiteral("Hata"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}
