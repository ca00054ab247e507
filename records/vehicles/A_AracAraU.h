#pragma once
// The vehicles in the park: the list of the vehicles inside (and of plate
// readings waiting), searched by plate and entry time, with the actions
// exit, cancel, information change, car wash and extra fees. As "PTS
// Kontrol" the same window lets the operator confirm or correct the plates
// read by the cameras.
#include "platform/db/DataSet.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class TKayitPenceresi;
class TMVRXDBGrid;

// What the list is filtered by. The time boxes hold the text typed
// ("hh:mm"; empty or "  :  " when not used).
struct TAracAraFiltre {
    bool PtsModu = false;
    bool CikanlarDahil = false;   // PTS mode: exited vehicles too
    int TekKayitKodu = 0;         // PTS mode: only this movement
    QString Arama;                // part of the plate
    std::optional<QDate> Tarih1, Tarih2;
    QString Saat1, Saat2;
    QString Siralama;             // ORDER BY list of the chosen column; empty: none
};

struct TAracAraSorgusu {
    QString Sql;
    std::vector<std::pair<QString, QVariant>> Parametreler;
    // Set when a time box holds no whole time: 1 the "from" box, 2 the
    // "to" box; the query is then not built.
    int HataliSaat = 0;
};

// The select text of the list with its bound values. A time is whole
// ("hh:mm", hours 0-23, minutes 0-59) or not given; an upper time bound
// takes in the whole of its last minute.
TAracAraSorgusu AracAraSorgusuOlustur(const TAracAraFiltre& Filtre);

// Colours of a list row: background and text. PTS mode: red with white
// text until the plate is confirmed (PTS_DURUM 2). Any other row: red with
// white text for a subscriber (ABONE "1"), else light green for an impound
// vehicle (BLYEKODU set), else light cream.
struct TAracAraRenk {
    QColor Zemin, Yazi;
};
TAracAraRenk AracAraSatirRengi(bool PtsModu, const QVariant& PtsDurum, const QVariant& YediEminKodu,
                               const QString& Abone);

class TA_AracAraF : public QDialog {
    Q_OBJECT

public:
    explicit TA_AracAraF(TKayitPenceresi& AnaPencere, QWidget* Ust = nullptr);
    ~TA_AracAraF() override;

    // Set by the opener before showing.
    bool IslemModu = false;
    bool PtsModu = false;
    int TekKayitKodu = 0;
    QString YikamaMesaji;

    db::DataSet HareketAra_Ds;

    // Controls
    TMVRXDBGrid* DBGrid1 = nullptr;
    QLineEdit* EditArama = nullptr;
    QLineEdit* EditTarih1 = nullptr;   // "dd.mm.yyyy"
    QLineEdit* EditTarih2 = nullptr;
    QLineEdit* EditSaat1 = nullptr;    // "hh:mm"
    QLineEdit* EditSaat2 = nullptr;
    QCheckBox* CheckCikanlar = nullptr;   // "Çıkış Yapan Araçları da Göster"
    QWidget* PanelIslem = nullptr;
    QWidget* PanelTamam = nullptr;
    QWidget* PanelPts = nullptr;
    QPushButton* ButtonIptal = nullptr;
    QToolButton* ButtonEkUcret = nullptr;
    QPushButton* ButtonCikis = nullptr;
    QPushButton* MvWinButtonDEGISTIR = nullptr;
    QPushButton* ButtonOnayla = nullptr;
    QLineEdit* EditPtsPlaka = nullptr;
    // The PTS page's entry and exit photographs of the current row; a
    // double click saves the one shown as a JPEG file.
    QLabel* ImagePtsGiris = nullptr;
    QLabel* ImagePtsCikis = nullptr;
    QLabel* LabelKayitSayisi = nullptr;
    QMenu* PopupEkUcret = nullptr;
    QMenu* PopupGrid = nullptr;

    // Shows the parts of the window after the opener's flags and filters.
    void Hazirla();
    // The filter; false when a time box holds no whole time.
    bool IQGrapFiltreleClick();
    void IQGrapTemizleClick();
    void IQGrapHepsiClick();
    // "?" (F6): fetches every row and shows the count.
    void KayitSayisiGoster();
    // Sorts the list by the field of a grid column (again: descending).
    void SiralamaDegistir(const QString& Alan);

    void ButtonCikisClick();
    void ButtonIptalClick();
    void MvWinButtonDEGISTIRClick();
    // Tur: 0 inside, 1 outside, 2 both.
    void MenuIcYikamaClick(int Tur);
    void MenuExtraUcretClick();
    void MenuEkUcretSifirlaClick();
    // PTS page: the plate typed in the plate box (Enter), and "Onayla".
    void PtsPlakaDuzelt();
    void PtsResmiKaydet(QLabel* Resim);
    void ButtonOnaylaClick();
    // After an action: closes the window or reopens the list on its row.
    void IslemSonrasi();

    // The filter the controls make.
    TAracAraFiltre Filtre() const;

    void done(int Sonuc) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void calcFields(db::DataSetBase& Ds);
    void satirDegisti();
    // The list's current row: not empty, its key, and Hareket_Ds on it.
    double seciliKod();
    bool hareketiAc(double Kod);
    // The current row opened for an action that needs the right Yetki
    // (none: nullptr); false when its movement is gone.
    bool secileniAc(const char* Yetki);
    // After a PTS plate was confirmed: the check of a single movement
    // closes (false); otherwise the list shows the change (true).
    bool ptsOnaySonrasi();
    QString siralama_;
    bool siralamaAzalan_ = false;
    TKayitPenceresi& pencere_;
};

// Opens the window modally in its action mode (PtsModu: as "PTS Kontrol";
// TekKayitKodu: only that movement).
void AracAraGoster(TKayitPenceresi& AnaPencere, bool PtsModu = false, int TekKayitKodu = 0);
