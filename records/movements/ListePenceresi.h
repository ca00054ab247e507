#pragma once
// Pieces that the movement list and the cash list share: the tool-bar
// buttons, the staff combos, the time edits read as range bounds, the row
// colours of the two lists, and one statement run with its parameters.
#include "records/movements/HareketSorgusu.h"

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QToolButton;
class QWidget;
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

QToolButton* AracDugmesi(QWidget* Cubuk, QHBoxLayout* Duzen, const char* Ad, const QString& Metin,
                         const QString& Ipucu);
// Empty, "Yetkili", then every PERSONEL.USERNAME.
void PersonelDoldur(QComboBox* Combo);
// The bound of a date edit and its time edit.
TZamanSiniri Sinir(const TMvFiltreDateEdit* Tarih, const TMvTimeEdit* Saat);
// The two staff columns: red title with white bold text, pink cells.
void PersonelKolonlari(TMVRXDBGrid* Grid);
// Opens the dataset on the statement with its parameters.
void Ac(db::DataSet& DataSet, const TListeSorgusu& Sorgu);
// The first row of a statement run with the list's parameters (those it
// names) in the dataset's transaction.
std::vector<QVariant> TekSatir(db::DataSet& DataSet, const QString& Sql,
                               const std::vector<std::pair<QString, QVariant>>& Parametreler);
// The same in the given connection and transaction.
std::vector<QVariant> TekSatir(db::Database& Vt, db::Transaction& Tr, const QString& Sql,
                               const std::vector<std::pair<QString, QVariant>>& Parametreler);

// Paints every cell but the two staff columns by the row: Renk gives the
// colour of a row. The selection keeps the system's colours.
class SatirRengi : public QStyledItemDelegate {
public:
    SatirRengi(TMVRXDBGrid* Grid, std::function<QColor(int Satir)> Renk);

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override;

private:
    TMVRXDBGrid* grid_;
    std::function<QColor(int)> renk_;
};

} // namespace liste
