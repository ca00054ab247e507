#pragma once
// What the layout designer offers for binding: the field catalogue of the
// report component (TMvRapor::FieldList) and the report parameters the
// main window answers (TMvRapor::ParametreList, OnGetParam).
//
// The catalogue is made from the data, not written out by hand: for every
// data name that the main window's report hook resolves (MvRaporGetDataSet)
// the fields of the dataset it gives at that moment, in the dataset's
// order, with the dataset's display labels (the column titles of the list
// that shows them) as captions; a dataset that is closed gives the columns
// of its select, prepared but not run. A data name that no dataset stands
// for while the designer opens (its window is closed, no ticket prints)
// takes the columns of the table its rows come from, read from the
// database, or the fields its window's memory table is made with. Each
// line has the report component's form: group key, group caption, data
// name, data caption, field name, field caption, each closed by "|".
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace db {
class DataSetBase;
class Database;
class Transaction;
} // namespace db

// One data name the program's layouts print, and where its fields come
// from when no dataset stands for it.
struct RaporVeriAdi {
    const char* Grup;        // group key of the designer's picker
    const char* GrupMetni;   // group caption
    const char* Ad;          // the data name a layout stores under DATASET
    const char* Metin;       // its caption
    const char* Tablo;       // the table its rows come from (null: a memory table)
    const char* BellekAlanlari; // the memory table's fields, ","-separated
};

// The data names of the main window's report hook, in the order the
// catalogue lists them.
const std::vector<RaporVeriAdi>& RaporVeriAdlari();

// The field names and captions of a dataset as a layout sees them: its
// fields when it is open; otherwise the columns of its select (a DataSet)
// or its defined fields (a memory table). Throws db::DbError when the
// select cannot be prepared.
std::vector<std::pair<QString, QString>> RaporVeriSetiAlanlari(db::DataSetBase& VeriSeti);

// The catalogue lines. `VeriSeti` is the report hook (null for a name that
// nothing stands for now); `Vt` and `Tr` read the tables of the names
// without a dataset (without a database those names are left out). A name
// whose fields cannot be read is left out and the reason logged.
QStringList RaporAlanKatalogu(const std::function<db::DataSetBase*(const QString& Ad)>& VeriSeti, db::Database* Vt,
                              db::Transaction* Tr);

// The report parameters the main window answers: "name|description".
QStringList RaporParametreListesi();
// The text of a parameter; `Bilinen` false (and an empty text) for a name
// that is not in the list.
QString RaporParametreDegeri(const QString& Ad, const QString& ProgramBasligi, bool* Bilinen = nullptr);
