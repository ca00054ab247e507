#pragma once
// TMailSorF: asks for the recipient of a report sent by e-mail. The check
// box adds "smtp:" before the address for mail programs that want it; its
// state is remembered between runs in MailSor.ini of the settings folder.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TMailSorF : public QDialog {
    Q_OBJECT
public:
    explicit TMailSorF(QWidget* parent = nullptr);

    QLineEdit* EditEmail = nullptr;
    QCheckBox* CheckOutlook = nullptr;   // "Gönderirken Outlook 2010 düzeltmesi yap"
    QPushButton* ButtonTamam = nullptr;
    QPushButton* ButtonVazgec = nullptr;

    // The file that keeps the check box's state.
    static QString ayarDosyasi();

    void done(int r) override;
};
