#pragma once
// The report service the record forms print and lay out their lists
// through: the report component's layouts, the grid menu with the user's
// grid layouts, the print drop-down of a tool bar, and the movement look-up
// of the vehicle panel. The main window is the service while it exists
// (RaporServisi); a form works without it, only without these.
#include <QString>
#include <functional>

class QAbstractButton;
class QMenu;
class QPoint;
class QWidget;
class TMVRXDBGrid;

// The report component: every ticket, receipt and list prints through it.
// An unset slot does nothing.
struct TRaporKancalari {
    // The layout of a settings file: DosyasiAl asks the user when none is
    // chosen, DosyasiSormadanAl never asks.
    std::function<QString(const QString& AyarDosyasi, const QString& VarsayilanDizayn)> DosyasiAl;
    std::function<QString(const QString& AyarDosyasi, const QString& VarsayilanDizayn)> DosyasiSormadanAl;
    std::function<void(const QString& Dizayn)> Yazdir;
    std::function<void(const QString& Dizayn)> OnIzle;
    std::function<void(const QString& Dizayn)> EpostaGonder;
    std::function<void(const QString& Dizayn)> PdfKaydet;
    std::function<void(const QString& Dizayn)> Tasarla;
    std::function<void(const QString& AyarDosyasi, const QString& VarsayilanDizayn)> AyarlariniGoster;
    std::function<int(const QString& AyarDosyasi)> KopyaSayisiOku;
    std::function<int(const QString& AyarDosyasi)> YaziciOku;
};

class TRaporServisi {
public:
    virtual ~TRaporServisi() = default;

    // The report component's slots.
    virtual TRaporKancalari& RaporKancalari() = 0;

    // What a list window takes: its grid's menu (also on its "Tablo"
    // button), the print drop-down on "Yazdır", and the user's grid layout
    // saved after a customisation.
    virtual void ListeBagla(TMVRXDBGrid* Grid, QAbstractButton* Yazdir, QAbstractButton* Tablo) = 0;
    // The grid menu alone on a grid.
    virtual void GridMenusuBagla(QWidget* Grid) = 0;
    // The grid menu itself (none before the menus are made), and the grid
    // its commands act on next (a window with a menu of its own copies the
    // commands and sets itself as their target).
    virtual QMenu* GridMenusu() const = 0;
    virtual void GridMenusuHedefi(QWidget* Grid) = 0;
    // When a list window shows: keeps the designed layout, then loads the
    // user's.
    virtual void RaporGridSakla(QWidget* Grid) = 0;

    // The print drop-down of a tool bar, shown at a point; a button made to
    // open it under itself.
    virtual void OzelRaporAc(QWidget* AracCubugu, const QPoint& GlobalNokta) = 0;
    virtual void OzelRaporBagla(QAbstractButton* Buton) = 0;

    // Puts the vehicle panel's movement dataset on the row whose field Alan
    // holds Deger; false when there is none.
    virtual bool HareketSorgula(const QString& Alan, const QString& Deger) = 0;
};

// The main window's while it exists.
inline TRaporServisi* RaporServisi = nullptr;
