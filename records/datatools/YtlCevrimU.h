#pragma once
// The one-time change of every money amount of the main database from the
// old lira to the new one (1 new = 1,000,000 old), with the currency names
// of the settings row. It runs in one transaction of its own: on any error
// nothing is converted. The sequence YTL_CEVRIM, made in the same
// transaction, marks a converted database, which is never converted again.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace db {
class Database;
}

// The money columns of one table and its key column.
struct TParaSutunlari {
    QString Tablo;
    QString Anahtar;
    QStringList Sutunlar;
};
// Every money column of the schema.
const std::vector<TParaSutunlari>& ParaSutunlari();

// An old amount in new lira with Basamak decimals (0 to 5): the amount is
// taken as whole old lira and divided in integers. Tip 0 rounds to the
// nearest (a half to the even neighbour), 1 down, 2 up. An amount that is
// not positive gives 0.
double YtlTutari(double Eski, int Tip, int Basamak);

// Whether the database was converted already.
bool YtlCevrildiMi(db::Database& Vt);

// Converts the database. Adim is called after each row with the rows done
// and the rows in all. Throws (and converts nothing) when the database was
// converted already (std::runtime_error with the message for the user) or
// on any database error (db::DbError).
void YtlCevir(db::Database& Vt, int Tip, int Basamak,
              const std::function<void(qint64 Yapilan, qint64 Toplam)>& Adim = {});
