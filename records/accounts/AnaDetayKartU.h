#pragma once
// A record card over a master dataset and its detail dataset of the data
// module: the master's fields on the first page, the details of the current
// master (fields, their own navigator and a grid) on the second, the
// master's navigator at the bottom and a search button (F5). The tow card
// (firms and their trucks) and the police team card (teams and their
// officers) are this card with their own fields.
#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QPushButton;
class QTabWidget;
class TBiDiDBNavigator;
class TMVFormHeader;
class TMVRXDBGrid;
namespace db {
class DataSet;
}

struct TKartAlani {
    const char* alan;
    const char* baslik;
    int enFazla = 0;         // characters; 0: the field's size
    const char* grup = nullptr;   // group box caption on the master page
    // Beside the field before it, under that field's caption (no caption of
    // its own).
    bool yaninda = false;
};

struct TAnaDetayAyari {
    const char* formAdi;     // objectName
    const char* kartAdi;     // name the record rules know the card by
    const char* baslik;
    db::DataSet* ana;
    db::DataSet* detay;
    const char* anaSayfa;
    std::vector<TKartAlani> anaAlanlar;
    const char* detaySayfa;
    const char* anaAdAlani;   // the master's name, shown on the detail page
    std::vector<TKartAlani> detayAlanlar;
    std::vector<std::pair<const char*, const char*>> detayKolonlari;   // field, caption
    const char* bulBasligi;
    std::function<void()> Bul;
    std::function<void()> VeriAc;      // reopens the datasets on show
    std::function<void()> VeriKapat;   // closes them when the card goes
    const char* ilkAlan;
};

class TAnaDetayKartF : public QDialog {
    Q_OBJECT

public:
    TAnaDetayKartF(TAnaDetayAyari Ayar, QWidget* parent);
    ~TAnaDetayKartF() override;

    TMVFormHeader* MVFormHeader1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TBiDiDBNavigator* BiDiDBNavigator1 = nullptr;   // the master's
    TBiDiDBNavigator* BiDiDBNavigator2 = nullptr;   // the details'
    TMVRXDBGrid* DBGrid1 = nullptr;
    QPushButton* ButtonBul = nullptr;

    const TAnaDetayAyari& Ayar() const { return ayar_; }
    QWidget* AlanKontrolu(const QString& Alan) const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void olustur();
    TAnaDetayAyari ayar_;
    std::map<QString, QWidget*> alanlar_;
    bool gosterildi_ = false;
};
