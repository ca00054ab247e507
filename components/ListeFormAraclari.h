#pragma once
// Tools shared by the list and report forms: gathering the filter controls'
// conditions into the query and resetting them, the sort panels (combos
// ComboSIRA1..5 with CheckDESC1..5 kept in "Sort.Ini", or with
// RadioTERS1..5), the "selected records" page, previous/next on a record
// card, and moving a dataset to its start.
#include <QObject>
#include <QString>
#include <QStringList>


#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QTabWidget;
class QWidget;
class TMVRXDBGrid;
class TMvLangComboBox;

namespace db {
class DataSet;
class DataSetBase;
class MemTable;
enum class FieldType;
}

// ---------------------------------------------------------------- filters

// The conditions of every filter control under Bilesen, in component order,
// asked with empty overrides and the empty group, joined with line breaks.
QString FiltreKoduAl(QWidget* Bilesen);
// Adds the gathered conditions of the form as one more line to the select
// text of the dataset, when there are any.
void FiltreUygula(db::DataSet& DataSet, QWidget* Form);
// Resets every filter control under the component (edits empty, editable
// combos " ", other combos item 0, radio groups and check boxes their
// defaults, date and time edits cleared, number edits 0).
void FiltreTemizle(QWidget* Bilesen);
void FormFiltreTemizle(QWidget* Form);
// The program's collation for the filter edits and combos.
inline const QString CollateSabiti = QStringLiteral("WIN1254");
// Gives every filter edit and filter combo under the component the
// collation, when it is not empty.
void FiltreCollateAta(QWidget* Bilesen, const QString& Collate = CollateSabiti);

// ---------------------------------------------------------------- sorting

// One record of "Sort.Ini": 556 bytes.
constexpr int SortKayitBoyu = 556;
// The sort file of the settings folder.
QString SortDosyasi();

// The field-list entry of the selected item; empty without a selection.
QString ComboSeciliAlan(const TMvLangComboBox* Combo);
// Restores the form's stored choice into the combos and boxes ("Yok" and
// cleared boxes when the form has no record). The file is created empty
// when missing; a file that is not whole records throws sys::IoError.
void SiralamaYukle(QWidget* Form, const std::vector<TMvLangComboBox*>& Combolar,
                   const std::vector<QCheckBox*>& Kutular);
// Stores the choice: overwrites the form's record or appends one.
void SiralamaKaydet(QWidget* Form, const std::vector<TMvLangComboBox*>& Combolar,
                    const std::vector<QCheckBox*>& Kutular);
// "ORDER BY" from ComboSIRA1..5 / CheckDESC1..5 of the form, added as a line
// to the select text; nothing when the form has no ComboSIRA1.
void SiralamaUygula(QWidget* Form, db::DataSet& DataSet);
// The same with Onek + "ComboSIRA1..5" / Onek + "RadioTERS1..5" (item 0
// reverses) and the optional pair ComboSIRAOZEL / RadioTERSOZEL.
void SiralamaSqlUygula(QWidget* Form, db::DataSet& Sorgu, const QString& Onek = QString());
// The order SiralamaSqlUygula adds, as its fields (table.field) each with
// true for descending.
std::vector<std::pair<QString, bool>> SiralamaSqlAlanlari(QWidget* Form, const QString& Onek = QString());
// Every field of the open query with an origin (table.field) is offered;
// the first combo's entries sorted by caption, "Yok" on top; the other
// combos receive copies. With BaslikVeriSeti, captions come from its BASLIK
// where BLKODU equals the part of the field name after its first "_".
void SiralamaComboDoldur(db::DataSet& Sorgu, const std::vector<TMvLangComboBox*>& Combolar,
                         db::DataSetBase* BaslikVeriSeti = nullptr);

// ------------------------------------------------------ selected records

// With more than one row selected in the grid: Anahtarlar becomes "0, k1,
// k2, ..." and a page "SecimTAB" ("Seçilen Kayıtlar") lists the rows (the
// given fields joined by blanks). Otherwise the keys of an existing page
// stay in force ("0" without one).
void SecilenKayitlarSayfasi(TMVRXDBGrid* Grid, QTabWidget* Sayfalar, const QStringList& Alanlar,
                            QString& Anahtarlar, const QString& AnahtarAlan);

// ------------------------------------------------------- record cards

// Previous (Eylem contains "Prior") or next record on a card: through the
// open list dataset when given, else by key on the table. KartFormu, when
// given, is the card whose "BiDiDBNavigator1" the messages point at.
void KayitGez(const QString& Eylem, db::DataSet* ListeVeriSeti, db::DataSet& KartVeriSeti, const QString& Tablo,
              const QString& AnahtarAlan, QWidget* KartFormu = nullptr);

// Posts a pending edit; Tur 1 disables the controls and goes to the first
// record, Tur 2 goes to the first record and enables the controls.
void DataSetBasaAl(db::DataSetBase& DataSet, int Tur);

// ---------------------------------------------------------------- settings

// Sort state of the radio-group panel (records laid out as in "Sort.Ini",
// the five integers being the radio groups' item indexes); empty: none.
extern QString SiralamaDurumDosyasi;
// Ini file: per form, key "Value" = the entry chosen in "ComboOZEL".
extern QString OzelFiltreDosyasi;
// Ini file: per form, any key = "TABLE.FIELD" for each special filter.
extern QString OzelFiltreAlanDosyasi;
// Ini file: per form, control name = filter kind.
extern QString FiltreTipDosyasi;
// Dataset with BLKODU and BASLIK giving the captions of the sort fields;
// none by default.
extern db::DataSetBase* BaslikVeriSeti;

// Key-press event given to the filter controls created for special filters
// (Tus set to a null character swallows the key). Sahibi, when given, owns
// the handler: once it is gone the handler is no longer called.
using TTusOlayi = std::function<void(QObject* Sender, QChar& Tus)>;

// ------------------------------------------------- sort panel of Genel

// Fills the combos from the first TMVRXDBGrid on the first combo's form
// that shows VeriSorgu: the first combo offers the indexed columns of Tablo
// that have a grid column (read through SistemSorgu), the second those plus
// every other field of VeriSorgu with a grid column (sorted by origin),
// combos three to five copy the second. "Yok" is item 0 of every combo.
void SiralamaAlanlariDoldur(db::DataSet& SistemSorgu, db::DataSet& VeriSorgu, const QString& Tablo,
                            const std::vector<TMvLangComboBox*>& Combolar);

// --------------------------------------------- sort panel of MvGenelU

// With ComboSIRA1 on the form: fills ComboSIRA1..5 from the query and
// restores the state kept in SiralamaDurumDosyasi (throws sys::IoError when
// that file cannot be opened, and then stops there). Then the special
// filters and the filter kinds of the form are prepared.
void SiralamaPaneliHazirla(QWidget* Form, db::DataSet& Sorgu, const TTusOlayi& TusOlayi = {},
                           QObject* TusSahibi = nullptr);
// With a scroll box "SCRL_OZEL": a group of filter controls for every field
// listed for the form in OzelFiltreAlanDosyasi that the query has and the
// sort combo offers. Otherwise, with a combo "ComboOZEL": the sort combo's
// lists, and the entry stored in OzelFiltreDosyasi selected. Errors are
// ignored.
void OzelFiltreHazirla(QWidget* Form, TMvLangComboBox* Combo, db::DataSetBase& Sorgu,
                       const TTusOlayi& TusOlayi = {}, QObject* TusSahibi = nullptr);
// Filter kinds of the form's filter edits, combos, date and number edits
// from FiltreTipDosyasi (section = form name, key = control name).
void FiltreTipYukle(QWidget* Form);
// A top-aligned group box captioned Baslik inside Kutu with the filter
// controls for the field Alan ("TABLE.FIELD") of type AlanTuru. Returns the
// group box.
QWidget* FiltreKontrolOlustur(const QString& Baslik, const QString& Alan, db::FieldType AlanTuru,
                              const TTusOlayi& TusOlayi, QObject* TusSahibi, QWidget* Kutu);

// ------------------------------------------------------------ grid helpers

// Index of the grid column bound to the field, -1 when none.
int KolonBul(const TMVRXDBGrid* Grid, const QString& Alan);
// The grid's data full screen in a modal borderless window; Esc closes it.
void TamEkranGrid(TMVRXDBGrid* Grid);

// ------------------------------------------------------- memory tables

// For each table: opened when closed, closed and reopened, and emptied.
void BellekTabloBosalt(const std::vector<db::MemTable*>& Tablolar);

// Memory-table files: the raw records of a table one after another, no
// header, no count; valid only for the same field layout. A record holds,
// in field order, one slot per data field: a flag byte (1 when the field
// holds a value, 0 when it is empty) and the value area: text of size N in
// N + 1 bytes (code page 1254, ended by a zero byte), Boolean 2 bytes (0 or
// 1), float 8 bytes (IEEE double), date 4 bytes (day number, 1 = 1 January
// 0001), integer 4 and large integer 8 bytes; all little-endian. Other
// field kinds cannot be kept and raise db::DbError.
// Writes every record of the open table, from the first row, to the file
// (created or replaced; a pending edit is posted first). A failed write
// keeps the previous file and raises sys::IoError.
void BellekTabloKaydet(db::MemTable& Tablo, const QString& Dosya);
// Appends one record per whole record of the file; the records already in
// the table stay (a pending edit is dropped and a closed table opened, as
// closing and reopening does). An empty file leaves the records unchanged;
// a missing one raises sys::IoError.
void BellekTabloYukle(db::MemTable& Tablo, const QString& Dosya);
