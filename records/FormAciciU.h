#pragma once
// How a record form opens another window and dresses itself: the windows of
// the menu commands by class name, the menu items with their pictures, and
// the decoration every window takes when it shows. The record areas register
// their windows and dialogs in the form slots (TFormKancalari) when the
// program starts (KayitFormlariniBagla); the main window opens them from its
// menus and asks them for the vehicle flow's dialogs. The main window is the
// opener while it exists (FormAcici).
#include <QString>
#include <functional>
#include <map>

class QAction;
class QWidget;
class TImageList;
namespace db {
class DataSetBase;
}

// The windows and dialogs of the record forms, and the window's own input
// box. The record areas fill theirs in KayitFormlariniBagla (one line each);
// the main window sets GirdiAl and AboneHareketBildirimi to its own. An
// unset slot does nothing unless its comment says otherwise.
struct TFormKancalari {
    // Windows of the menu commands, by class name ("TK_AboneF"): each opens
    // its window. A command whose window is not registered does nothing.
    std::map<QString, std::function<void()>> Acicilar;
    // A dataset of an open window's own, by window and dataset name.
    std::function<db::DataSetBase*(const QString& FormAdi, const QString& VeriSetiAdi)> VeriSeti;
    // The prepaid tariff dialog, the direct fee, the expired-subscription
    // warning and the subscriber notification of the vehicle flow.
    std::function<bool(double& SecilenTarife, bool& GunlukSecildi)> PesinGirisSec;
    std::function<bool(const QString& Plaka, const QString& Aciklama, double Tutar)> FarkUcretiAl;
    std::function<void()> AboneUyariGoster;
    std::function<void(bool Giris)> AboneHareketBildirimi;   // the window's notification by default
    // The lane choice dialog.
    std::function<int()> BariyerSec;
    // The movement report window's row while it is open, and its "Alt
    // Toplam Hesapla".
    std::function<db::DataSetBase*()> HareketListesiAcik;
    std::function<void()> HareketAltToplamHesapla;
    // An input box (title, prompt) -> the text; QInputDialog by default.
    std::function<QString(const QString& Baslik, const QString& Soru)> GirdiAl;
    // Opens the vehicles-in-the-park window in plate-recognition mode,
    // positioned on the key (0: not positioned).
    std::function<void(int Kod)> PtsAracAraAc;
    // The manual fee dialog for the exit plate; true on OK. Unset: "Ücret
    // Al" does nothing.
    // HalaEkranda (when set) says whether the exit the fee is for is still
    // on its panel: "Tamam" writes nothing when it has given way.
    std::function<bool(const QString& Plaka, std::function<bool()> HalaEkranda)> PtsUcretAl;
};

class TFormAcici {
public:
    virtual ~TFormAcici() = default;

    // The form slots the record areas fill.
    virtual TFormKancalari& FormKancalari() = 0;
    // Opens the window registered under a class name; whether one is.
    virtual void FormAc(const QString& FormAdi) = 0;
    virtual bool FormKayitli(const QString& FormAdi) const = 0;
    // A main menu item by name (none when there is no such item), and the
    // number of its picture (-1 for none or no item).
    virtual QAction* MenuOgesi(const QString& ad) const = 0;
    virtual int MenuResmi(const QString& OgeAdi) const = 0;
    // A window's decoration when it shows: the main window's caption, the
    // header pictures, and the program picture (ImajNo -1) or picture ImajNo
    // of ImajListesi (of the menu's pictures when none).
    virtual void FormAyar(QWidget* Form, TImageList* ImajListesi, int ImajNo) = 0;
};

// The main window's while it exists.
inline TFormAcici* FormAcici = nullptr;

// Modes the menu commands hand to the windows they open.
inline QString RaporModu;               // "GUNLUK" for the daily movement report
inline QString YikamaTuruMetni;         // wash kind of the wash window
inline bool GunlukKasaRaporu = false;   // daily (true) or general cash report
inline bool SifreDegistirildi = false;  // set by the password dialog after a change
