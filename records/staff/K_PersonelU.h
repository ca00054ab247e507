#pragma once
// The staff card: one PERSONEL row of the data module's Personel_Ds with
// its navigator, the user name and password on top, general and private
// details on two pages.
//
// The password box never shows what is stored (a digest): it is empty for
// a saved member and holds only a password typed into it. Only such a typed
// password replaces the stored one (the data module stores its digest);
// leaving the box empty keeps the password as it is.
#include "components/FieldDataLink.h"

#include <QDialog>
#include <QString>

#include <map>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TBiDiDBNavigator;
class TMvDBCustomEdit;

class TK_PersonelF : public QDialog {
    Q_OBJECT
public:
    explicit TK_PersonelF(QWidget* parent = nullptr);
    ~TK_PersonelF() override;

    TBiDiDBNavigator* BiDiDBNavigator1;
    TMvDBCustomEdit* DBEditUSERNAME;
    QLineEdit* EditUSERPWD;
    QTabWidget* PageControl1;
    QPushButton* ButtonMailYaz;   // "Mail yaz"
    QPushButton* ButtonKapat;     // "  Kapat  "

    // The edit of a field ("ADI"), none when the card has none.
    QWidget* AlanKontrolu(const QString& AlanAdi) const;
    // The key filter of the user name and password boxes: the letter
    // BuyukHarfAscii gives (none: the key is dropped); the password box
    // shows and keeps it in lower case.
    static QChar KullaniciHarfi(QChar c);
    static QChar SifreHarfi(QChar c);

    void MailYazClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void sifreYazildi(const QString& metin);
    std::map<QString, QWidget*> alanlar_;
    TFieldDataLink sifreBag_;
    db::DataSetBase::Handler oncekiKayitOncesi_;   // follows USERPWD: the box empties on scroll, post, cancel
    bool gosterildi_ = false;
    bool tusGonderiliyor_ = false;
};

extern TK_PersonelF* K_PersonelF;
