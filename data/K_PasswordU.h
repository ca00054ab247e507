#pragma once
// The login dialog: user name and password on the first page, the server
// workstation's address and relay port on the second.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class TMvKPassword;
class TKPasswordVarsayilan;

class TK_PasswordF : public QDialog {
    Q_OBJECT
public:
    explicit TK_PasswordF(TMvKPassword& Sahip, QWidget* parent = nullptr);

    void Doldur(const TKPasswordVarsayilan& Ayarlar, const QString& Baslik);
    // The settings as typed.
    TKPasswordVarsayilan Ayarlar() const;

    QStackedWidget* Notebook1;
    QLabel* BaslikLabel;
    QLineEdit* EditUser;
    QLineEdit* EditPass;
    QCheckBox* CheckBoxSHatirla;
    QPushButton* MvSpeedButton1;
    QComboBox* ComboHost;
    QLineEdit* EditPort;
    QCheckBox* CheckBoxServer;
    QPushButton* MvSpeedButton2;
    QPushButton* IQGrap1;
    QPushButton* MvSpeedButton4;
    QTimer* Timer1;

    // The user-name key rule: Turkish letters to their plain ASCII upper
    // case, a to z upper case, an apostrophe dropped.
    static QString KullaniciHarfi(QChar c);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    TMvKPassword& sahip_;
    // The automatic login is tried once per dialog, not at every showing
    // (a restore from the task bar shows it again).
    bool zamanlayiciBasladi_ = false;
};
