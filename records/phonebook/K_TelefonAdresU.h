#pragma once
// The contact card "Telefon Adres Kayıt": one TELEFON_ADRES row of the data
// module's TelAd_Ds with its navigator; business, private and note pages.
// The web buttons open only http or https addresses, in the desktop's
// browser; the mail buttons hand the address to the mail program as one
// recipient.
#include <QDialog>
#include <QString>

#include <map>

class QTabWidget;
class QPushButton;
class TBiDiDBNavigator;

// The key of the contact the list asks the card to show; 0 when none.
extern double TelAdSecilenKod;

class TK_TelefonAdresF : public QDialog {
    Q_OBJECT
public:
    explicit TK_TelefonAdresF(QWidget* parent = nullptr);
    ~TK_TelefonAdresF() override;

    TBiDiDBNavigator* BiDiDBNavigator1;
    QTabWidget* PageControl1;
    QPushButton* ButtonKapat;

    QWidget* AlanKontrolu(const QString& AlanAdi) const;
    void WebAc(const QString& Alan);
    void EpostaAt(const QString& Alan);
    // The address a web field opens: http:// added when it names no scheme;
    // empty when it is not an http or https address.
    static QString WebAdresi(const QString& Metin);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void veriAc();
    std::map<QString, QWidget*> alanlar_;
    bool gosterildi_ = false;
};

extern TK_TelefonAdresF* K_TelefonAdresF;
