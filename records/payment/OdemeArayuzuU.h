#pragma once
// What the payment screen asks of the main window: the window it opens
// over, the current subscriber, the entry panel's fee types and captions,
// the movement list's row, the barriers, the plate-recognition exit panel,
// the customer LED and the receipt. The main window puts its own in
// OdemeArayuzu when it is made; the payment screen knows the window by
// nothing else.
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class QWidget;
struct TAboneInfoRec;
namespace db {
class DataSetBase;
}

class TOdemeArayuzu {
public:
    virtual ~TOdemeArayuzu() = default;

    // The window the screen opens over.
    virtual QWidget* Pencere() = 0;
    // The current subscriber record (the last subscriber check).
    virtual TAboneInfoRec& AboneBilgi() = 0;
    // The entry panel's fee types in their order: key and caption.
    virtual QList<std::pair<QString, QString>> UcretTurleri() const = 0;
    // The entry panel's fee type list follows the screen's (same order).
    virtual void UcretTuruIndeksiSec(int Indeks) = 0;
    // The captions of the entry panel's two free fields (No 1 or 2); none
    // when the panel has no such field (the screen keeps its own).
    virtual std::optional<QString> TanimBasligi(int No) const = 0;
    // The movement report window's row while it is open.
    virtual db::DataSetBase* HareketListesi() = 0;
    // 2 pulses the exit relay; the exit barrier through the controller or
    // the box.
    virtual void BariyerSinyali(int Tur) = 0;
    virtual void CikisBariyeriAc() = 0;
    // The plate-recognition exit panel shows Plaka; clearing it.
    virtual bool PtsCikisEkranda(const QString& Plaka) const = 0;
    virtual void PtsCikisTemizle() = 0;
    // The customer LED: a text, and its default lines.
    virtual void MusteriLedYaz(const QString& Metin) = 0;
    virtual void MusteriLedVarsayilan() = 0;
    // The receipt in text mode, and from a layout (false when no layout
    // resulted).
    virtual void FisYazdir(db::DataSetBase& DataSet, const QString& Tur) = 0;
    virtual bool TasarimYazdir(const QString& AyarDosyasi, const QString& VarsayilanDizayn,
                               db::DataSetBase& DataSet) = 0;
};

// The main window's while it exists; without it the screen does not open.
extern TOdemeArayuzu* OdemeArayuzu;
