#pragma once
// The frame every list window is built on: the header with the list's
// title, the tool bar under it, the command buttons of the filter pane
// ("Filtrele", "Hepsi", "Temizle"), the grid with its column table and row
// colours, the totals grid, the status bar with its record count, the keys
// (F2, F3, Alt+T, F4 on "Yazdır", F6, F8) and Enter: in a filter it filters,
// on the grid it opens the row's card, and where the list says so it never
// reaches a default button. The standard tool-bar buttons ("Kaydı Aç" and
// the like, "Tablo", "Yazdır", "Kapat") come with what they do, the command
// buttons with their keys, and the window's first showing runs what the list
// gives for it. A list fills the frame with its dataset, columns, colours and
// filter pages, and lays out what is its own (the filter pages beside or
// above the grid, the totals); its print drop-down and grid menu come from
// whoever shows it, on the buttons and grid the frame gives.
#include <QColor>
#include <QObject>
#include <QSizePolicy>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QStyledItemDelegate>

#include <functional>
#include <initializer_list>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QKeySequence;
class QLabel;
class QStatusBar;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TMVFormHeader;
class TMVRXDBGrid;
namespace db {
class DataSetBase;
class Database;
class Transaction;
}

namespace liste {

// A column of a list's grid: the field, its title and its width (0: the
// width the list gives all its columns).
struct TKolon {
    const char* Alan;
    const char* Baslik;
    int Genislik = 0;
};

// A button: object name, caption and tool tip.
struct TDugme {
    const char* Ad;
    QString Metin;
    QString Ipucu = QString();
};

// What the command buttons of the filter pane do. Each runs from its
// button ("IQGrapFiltrele", "IQGrapHepsi", "IQGrapTemizle", as Komutlar made
// them) and its key: F2 filters, F3 lists all, Alt+T clears; in a list
// without "Hepsi", F3 clears.
struct TKomutIslemleri {
    std::function<void()> Filtrele;
    std::function<void()> Hepsi;   // none: the list has no "Hepsi"
    std::function<void()> Temizle;
};

// The tips of the standard tool-bar buttons where a list gives none of its own.
inline const QString kTabloIpucu = QStringLiteral("Tablo İşlemleri (Tablo üstünde sağ Click)");
inline const QString kYazdirIpucu = QStringLiteral("Yazdır (F4)");
inline const QString kKapatIpucu = QStringLiteral("Kapat (Esc)");

// "Filtrele", "Hepsi" and "&Temizle" with their keys in their tips, as the
// movement and cash lists show them.
std::vector<TDugme> KomutlarIpucuTuslu();
// The same with their keys in their captions ("Filtrele (F2)", "Hepsi (F3)",
// "Temizle (Alt+T)"), as the account and impound lists show them.
std::vector<TDugme> KomutlarMetniTuslu();

// How the rows of the window are spaced.
struct TCerceveBicimi {
    bool Kenarsiz = true;   // no margins around the rows
    int Aralik = 2;         // between the rows; -1 the style's
};

// How the command buttons look.
struct TKomutBicimi {
    bool Genisler = true;                              // share the row's width
    QSizePolicy::Policy Dikey = QSizePolicy::Preferred;
    bool OdakAlmaz = true;   // a click leaves the keys in the filter typed in
};

// How the grid takes the rows.
struct TGridBicimi {
    bool SaltOkunur = true;   // read only, whole rows selected
    bool CokluSecim = false;  // several rows at once (Ctrl, Shift)
};

// The select of a list's rows in the opposite order, with the same
// conditions and parameters: each column of its last ORDER BY turned round
// (ASC and DESC, NULLS FIRST and LAST: ascending puts NULL first, descending
// last, so the one is the other read backwards); a select without one read
// backwards by its key (Anahtar, "TABLE.COLUMN" each). Empty where that
// cannot be said from the text: a union without an order of its own, rows
// cut by ROWS/FIRST/SKIP, an ORDER BY left open.
QString TersSiraliSql(const QString& Sql, const QStringList& Anahtar);
// The select with its order ended by the key (Anahtar), the way round of
// the order's last column, so that rows of equal values come in one order
// whichever end the list is read from; a select without an order gets the
// key's. An order that ends with the key already, or a select the reverse
// select cannot turn round, is left as it is.
QString AnahtarlaBitenSql(const QString& Sql, const QString& Anahtar);

// A list's select and its reverse (Sql read from the list's end) over the
// rows of Tablo that meet Kosul ("WHERE ..." lines naming the parameters
// given), in the order of Siralar (each column with true for descending),
// ended by the key (Anahtar) the way round of the last column. The order
// stops at the key: the levels after it order nothing. Each order reads
// only the rows of the page it shows. One level walks the index of its
// column and the key. An order of several levels walks the first level's
// index and sorts the rows of one value of it at a time, for the values a
// page reaches only: the statement is then a block returning the table's
// columns (Kolonlar, as TabloKolonlari gives them) under their names.
struct TListeSirasi {
    QString Sql, TersSql;
};
TListeSirasi SiraliListeSql(const QStringList& Kolonlar, const QString& Tablo, const QString& Kosul,
                            const std::vector<std::pair<QString, bool>>& Siralar, const QString& Anahtar,
                            const std::vector<std::pair<QString, QVariant>>& Parametreler);
// The columns of a table, in their order.
QStringList TabloKolonlari(db::Database& Vt, db::Transaction& Tr, const QString& Tablo);

// A tool-bar button: its caption only, never taking the keyboard.
QToolButton* AracDugmesi(QWidget* Cubuk, QHBoxLayout* Duzen, const char* Ad, const QString& Metin,
                         const QString& Ipucu);

// Paints every cell but those of the skipped fields by the row: Renk gives
// the colour of a row. The selection keeps the system's colours.
class SatirRengi : public QStyledItemDelegate {
public:
    SatirRengi(TMVRXDBGrid* Grid, std::function<QColor(int Satir)> Renk, QStringList Atlananlar = {});

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override;

private:
    TMVRXDBGrid* grid_;
    std::function<QColor(int)> renk_;
    QStringList atlananlar_;
};

class TListeCercevesi : public QObject {
public:
    // The window's rows and its header with the title.
    TListeCercevesi(QDialog* Form, const QString& Baslik, const TCerceveBicimi& Bicim = {});

    QDialog* Form() const { return form_; }
    QVBoxLayout* Duzen() const { return duzen_; }
    TMVFormHeader* Baslik() const { return baslik_; }

    // The tool bar, the row under the header; its buttons follow in the
    // order they are made.
    QWidget* AracCubugu(const char* Ad = "ToolBar1", int YanKenar = 4);
    QHBoxLayout* AracDuzeni() const { return aracDuzeni_; }
    QToolButton* AracDugmesi(const TDugme& D);
    // The standard buttons of the tool bar, each with what it does:
    // the button that opens the row's record (KaydiAcar says with what; F8
    // clicks it unless F8 is false), "Tablo" "ToolButtonTablo" and "Yazdır"
    // "ToolButtonYazdir" (F4 clicks it), handed to the report service by
    // RaporaBagla, and "Kapat" "ToolButtonKapat", which closes the window.
    QToolButton* AcDugmesi(const TDugme& D, bool F8 = true);
    QToolButton* TabloDugmesi(const QString& Ipucu = kTabloIpucu);
    QToolButton* YazdirDugmesi(const QString& Ipucu = kYazdirIpucu);
    QToolButton* KapatDugmesi(const QString& Ipucu = kKapatIpucu);
    // The tool bar of a list with no buttons of its own: the open button
    // (F8), "Tablo", "Yazdır" and "Kapat" with the usual tips, in that
    // order, and the room left after them.
    std::tuple<QToolButton*, QToolButton*, QToolButton*, QToolButton*> StandartDugmeler(const TDugme& Ac);

    // The command buttons of the filter pane, in Duzen.
    std::vector<QToolButton*> Komutlar(QWidget* Ust, QBoxLayout* Duzen, const std::vector<TDugme>& Dugmeler,
                                       const TKomutBicimi& Bicim = {});

    // The list's grid "MVRXDBGrid1" on the dataset with its columns. A list
    // over a select reaches its last rows (Ctrl+End) by running its select
    // in the opposite order, the rows before them read backwards as they are
    // asked for, unless it gives a reverse select of its own.
    TMVRXDBGrid* Grid(db::DataSetBase* Veri, const std::vector<TKolon>& Kolonlar, int Genislik = -1,
                      const TGridBicimi& Bicim = {});
    // Rows painted by Renk (the cells of the Atlananlar fields keep their
    // column's colour).
    void SatirRenkleri(std::function<QColor(int Satir)> Renk, QStringList Atlananlar = {});
    // The totals grid "MVRXDBGrid2": these columns only, Yukseklik high.
    TMVRXDBGrid* ToplamGridi(db::DataSetBase* Veri, const std::vector<TKolon>& Kolonlar, int Yukseklik,
                             bool SaltOkunur);

    // The status bar "StatusBar1", the window's last row; with GrideBagla the
    // grid shows its messages there.
    QStatusBar* DurumCubugu(bool BoyutTutamagi, bool GrideBagla);
    // The "?" button of the status bar that counts the list (F6).
    QToolButton* SayiDugmesi(const char* Ad);
    // Two panels: "Kayıt Sayısı :" and the count.
    std::vector<QLabel*> SayiPanelleri();

    // A click, a double click on the grid, a key: the action, its errors
    // shown as the program shows them.
    void Tikla(QAbstractButton* Dugme, std::function<void()> Islem);
    void CiftTikla(std::function<void()> Islem);
    void Kisayol(const QKeySequence& Tus, std::function<void()> Islem);
    // F4 clicks "Yazdır" (its drop-down opens as on a click).
    void YazdirKisayolu(QAbstractButton* Yazdir);
    // The button closes the window.
    void Kapatir(QAbstractButton* Dugme);

    // Enter in one of these controls filters.
    void EnterFiltreler(std::initializer_list<QWidget*> Kontroller, std::function<void()> Filtrele);
    void EnterFiltreler(QWidget* Kontrol, std::function<void()> Filtrele);
    // Enter on the grid opens the row.
    void EnterGrid(std::function<void()> Ac);
    // Enter not taken by a control goes nowhere (no default button).
    void EnterTutulur();

    // The command buttons and their keys run these.
    void KomutlariBagla(const TKomutIslemleri& Islemler);
    // The row's record opens from the open button (and F8 with it), a
    // double click and Enter on the grid.
    void KaydiAcar(std::function<void()> Ac);
    // The grid, "Yazdır" and "Tablo" go to the report service, when there
    // is one: the print drop-down and the table menu hang on them.
    void RaporaBagla();
    // Runs once, the first time the window is shown, after the dialog's
    // own handling of that showing (where it places itself); its errors are
    // shown as the program shows them.
    void IlkGosterimde(std::function<void()> Islem);

    TMVRXDBGrid* AnaGrid() const { return grid_; }
    TMVRXDBGrid* AltGrid() const { return altGrid_; }
    QStatusBar* Durum() const { return durum_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QDialog* form_;
    QVBoxLayout* duzen_ = nullptr;
    TMVFormHeader* baslik_ = nullptr;
    QWidget* arac_ = nullptr;
    QHBoxLayout* aracDuzeni_ = nullptr;
    TMVRXDBGrid* grid_ = nullptr;
    TMVRXDBGrid* altGrid_ = nullptr;
    QStatusBar* durum_ = nullptr;
    QToolButton* ac_ = nullptr;
    bool acF8_ = false;
    QToolButton* tablo_ = nullptr;
    QToolButton* yazdir_ = nullptr;
    std::map<QString, QToolButton*> komutlar_;
    std::map<QObject*, std::function<void()>> enter_;
    bool enterTutulur_ = false;
    std::function<void()> ilkGosterim_;
};

} // namespace liste
