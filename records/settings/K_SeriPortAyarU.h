#pragma once
// The set-up dialog of one serial port ("Rs 232 Ayarları"): port, speed,
// data bits, parity, stop bits and flow control of a device's settings file.
#include "platform/devices/SeriPort.h"

#include <QDialog>

class QComboBox;

class TK_SeriPortAyarF : public QDialog {
    Q_OBJECT

public:
    TK_SeriPortAyarF(const TSeriPortAyarlari& Ayarlar, QWidget* parent = nullptr);

    QComboBox* ComboPort = nullptr;
    QComboBox* ComboBaud = nullptr;
    QComboBox* ComboDataBits = nullptr;
    QComboBox* ComboParity = nullptr;
    QComboBox* ComboStopBits = nullptr;
    QComboBox* ComboFlowControl = nullptr;

    // The settings as the controls stand.
    TSeriPortAyarlari Ayarlar() const;

    // Shows the dialog for the file and writes it on OK; true when written.
    static bool Duzenle(const QString& Dosya, QWidget* parent);

private:
    TSeriPortAyarlari ilk_;
};
