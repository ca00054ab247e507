#pragma once
// Money rules shared by the paths that write, take and owe amounts: the
// amount kind of a movement that took money, the largest amount a money box
// takes, a plate's balance rounded once, and the difference fee of a
// prepaid stay.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace db {
class DataSetBase;
}

// A parking movement being posted that moved money (ODENEN not 0: taken,
// or given back as a payment below zero) and has no amount kind is income
// of the cash book (TUTARTURU "2", KASA "0" when it has none), as the
// payment screen books its exits: the cash book then counts what the entry
// and exit report counts. A kind already there (an expense set on the
// movement card) and the cash book's own entries (KASA "1") stay as they
// are.
void HareketTutarTurunuVer(db::DataSetBase& Hareket);
// The difference fee of a prepaid stay that ran past a day: the day's
// price less what the prepaid row shows as paid, both at the car park's
// precision, so that the two rows come to the price however they are
// added (an old prepaid 12,50 on a whole-lira site shows 13: a daily
// price of 31 leaves 18).
double PesinFarki(double GunlukFiyat, double Odenen);
// The largest amount a money box takes: the totals of the lists and the
// cash book add many of them in exact decimals.
inline constexpr double kEnBuyukTutar = 999999999.0;
// "Bir tutar en fazla 999.999.999 olabilir.": the refusal of a larger one.
QString EnBuyukTutarMesaji();
// A box that takes amounts below zero takes them down to -999.999.999: the
// totals add them as they add the others. Empty when the amount is within
// both bounds, else the refusal: the one above, or "Bir tutar en az
// -999.999.999 olabilir." below.
QString TutarSiniriMesaji(double Tutar);
// The plate's open balance from the exact sum of its movements' charges
// minus payments, shown at the car park's precision once, a half rounded
// up: two old debts of 0,50 are 1, and a debt of 12,50 paid as the 13 it
// was asked leaves nothing owed.
double BakiyeYuvarla(double Toplam);

// Totals of money columns over any number of rows. Every row within the
// money boxes' bounds (all the program writes) is added as the car park's
// money shows it, exactly. Rows stored larger before the boxes had their
// bounds are added apart, as they are stored, so that they break nothing; a
// total they are in is told as not whole.
//
// The select-list items of the sum of an amount column over the rows that
// Secim picks (a condition; empty: every row), kParaToplamKolonu of them.
QString ParaToplamSql(const QString& Tutar, const QString& Secim = QString());
inline constexpr int kParaToplamKolonu = 2;
// The same sum as one select-list item (an aggregate of the rows the
// statement reads), to the double nearest to it.
QString ParaToplamTekSql(const QString& Tutar);
// The sum those items read; Ilk is the first item's place in the row.
double ParaToplamiOku(const std::vector<QVariant>& Satir, std::size_t Ilk);
// The select-list item of the rows beyond the bounds in any of the amount
// columns: the list of their keys.
QString SinirDisiSatirlarSql(const QStringList& Tutarlar, const QString& Anahtar);
// A condition that holds for a row whose amount (NULL counting as 0) is
// within the bounds.
QString SinirIcindeSql(const QString& Tutar);
// A condition that holds for the rows beyond the bounds in any of the
// amount columns, each a range the column's index answers: the rows are
// found at the cost of themselves, whatever the size of the table.
QString SinirDisiKosulu(const QStringList& Tutarlar);
struct TSinirDisiSatirlar {
    qint64 Sayi = 0;
    QStringList Kodlar;   // the keys, the first ones
};
TSinirDisiSatirlar SinirDisiSatirlariOku(const std::vector<QVariant>& Satir, std::size_t Ilk);
// A total shows to its last digit at the car park's precision: the money
// texts keep 15 significant digits.
bool ParaToplamiTam(double Toplam);
// What the user is told about totals that are not whole: the rows beyond
// the bounds, named by their keys, or a total too large to show to its
// last digit. Empty when every total is whole.
QString ParaToplamiUyarisi(const TSinirDisiSatirlar& Satirlar, std::initializer_list<double> Toplamlar);
