#pragma once
// What the movement list and the cash list share beyond their list
// frame (records/ListeCercevesiU.h): the staff combos and columns, the time
// edits read as range bounds, and one statement run with its parameters.
#include "records/ListeCercevesiU.h"
#include "records/movements/HareketSorgusu.h"

class QComboBox;
class TMVRXDBGrid;
class TMvFiltreDateEdit;
class TMvTimeEdit;
namespace db {
class DataSet;
class DataSetBase;
class Database;
class Transaction;
}

namespace liste {

// Empty, "Yetkili", then every PERSONEL.USERNAME.
void PersonelDoldur(QComboBox* Combo);
// The bound of a date edit and its time edit.
TZamanSiniri Sinir(const TMvFiltreDateEdit* Tarih, const TMvTimeEdit* Saat);
// The two staff columns: red title with white bold text, pink cells (the
// row colours leave them so).
void PersonelKolonlari(TMVRXDBGrid* Grid);
inline QStringList PersonelAlanlari() { return {QStringLiteral("GIREN"), QStringLiteral("CIKAN")}; }
// Opens the dataset on the statement with its parameters.
void Ac(db::DataSet& DataSet, const TListeSorgusu& Sorgu);
// The first row of a statement run with the list's parameters (those it
// names) in the dataset's transaction.
std::vector<QVariant> TekSatir(db::DataSet& DataSet, const QString& Sql,
                               const std::vector<std::pair<QString, QVariant>>& Parametreler);
// The same in the given connection and transaction.
std::vector<QVariant> TekSatir(db::Database& Vt, db::Transaction& Tr, const QString& Sql,
                               const std::vector<std::pair<QString, QVariant>>& Parametreler);

} // namespace liste
