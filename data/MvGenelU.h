#pragma once
// Helper routines shared by the program and its reusable components: SQL
// text builders, dataset and statement helpers, number and text
// conversions, and the component message family with its optional
// translation callback.
//
// SQL text: a value that a user typed reaches SQL only through the quoting
// helpers below (TirnakliMetin, SqlUpperDeger, SqlKosulOperator,
// TarihSqlDeger) or as a parameter (ParametreIleAc); key values are numbers.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QComboBox;
class QWidget;

namespace db {
class DataSet;
class DataSetBase;
class Statement;
class Transaction;
}

// Collation added to the conditions built here (" COLLATE " + name) when
// not empty; empty by default.
extern QString CollateAdi;

// ---------------------------------------------------------------------------
// Component message family

// Optional translation of a text (an empty function: none).
using TCeviriOlayi = std::function<QString(const QString& Metin)>;
// Receives an information text in place of the box.
using TMesajIsleyici = std::function<void(const QString& Mesaj)>;
// Asks a question of its own; returns the button (IDYES, IDNO, ...).
using TSoruIsleyici = std::function<int(const QString& Mesaj, const QString& Baslik, int Varsayilan)>;

// Information box "Bilgi". With a translation callback the caption and the
// ASCII form of the text go through it; without one, a handler when given
// receives the text instead of the box. The text is shown unchanged.
void MesajBilgi(const QString& Mesaj, const TMesajIsleyici& Isleyici = {}, const TCeviriOlayi& Ceviri = {});
// Without a callback "^M" becomes a line break; with one, the translation of
// the ASCII form of the text.
QString MesajHazirla(const QString& Mesaj, const TCeviriOlayi& Ceviri = {});
// Yes/no question with caption Baslik; No is the default when Varsayilan
// is 2. A question handler, when given, asks instead.
int MesajSoru(const QString& Mesaj, const QString& Baslik, int Varsayilan, const TSoruIsleyici& SoruIsleyici = {});
// Yes/no question under the application title + " Soru"; the flags are
// Ek1 + Ek2 + MB_YESNO.
int SoruSor(const QString& Mesaj, int Ek1, int Ek2);

// The twelve Turkish letters as their ASCII forms, everything else kept.
QString AsciiCevir(const QString& Metin);
// AsciiCevir on the captions, titles and hints of the components on a form
// (the form's own caption stays as it is).
void FormAsciiCevir(QWidget* Form);
// "~" becomes U+018F and "!" U+0259 (Azerbaijani texts).
QString AzeriHarfCevir(const QString& Metin);
// Language hook of the component messages: the text unchanged.
QString DilCevir(const QString& Metin);

// ---------------------------------------------------------------------------
// SQL text builders

// Empty stays empty; otherwise the text in apostrophes with each apostrophe
// doubled (trimmed first when Kirp).
QString TirnakliMetin(const QString& Metin, bool Kirp = false);
// "UPPER(" + quoted value + collation + ")".
QString SqlUpperDeger(const QString& Deger);
// The right-hand part of a condition; Operator 0 "=", 1 "<", 2 ">", 3 "<>",
// 4 "<=", 5 ">=" (each with SqlUpperDeger), 6 starts with, 7 does not start
// with, 8 contains, 9 does not contain, 10 "IS NULL", 11 "IS NOT NULL";
// any other operator gives an empty text.
QString SqlKosulOperator(const QString& Deger, int Operator);
// Date literal "5.Mar.2009", with the time "5.Mar.2009 14.7.9" unless
// SadeceTarih; Varsayilan for an empty date (invalid, or not after
// 30.12.1899 00:00).
QString TarihSqlMetin(const QDateTime& Tarih, bool SadeceTarih, const QString& Varsayilan);
// TarihSqlMetin with "NULL" as default; a literal comes back quoted.
QString TarihSqlDeger(const QDateTime& Tarih, bool SadeceTarih);

// ---------------------------------------------------------------------------
// Dataset and statement helpers (main database of the data module)

// "SELECT * FROM Tablo", "WHERE Kosul" when given, "ORDER BY Sira"; without
// Sira an editable dataset is ordered by its first column, a read-only
// query not at all. Opens the dataset; true when it has records.
bool TabloAc(db::DataSet& DataSet, const QString& Tablo, const QString& Kosul, const QString& Sira = QString());
// Adds the values of "SELECT Alan FROM Tablo [WHERE Kosul]" to Liste,
// ordered by Sira when given, else grouped by Alan (distinct values).
void ListeDoldur(const QString& Tablo, const QString& Alan, const QString& Kosul, QStringList& Liste,
                 bool Temizle = true, const QString& Sira = QString());
// The combo's items become the values of "SELECT Alan FROM Tablo
// [WHERE Kosul]" in result order.
void ComboSorguDoldur(const QString& Tablo, const QString& Alan, const QString& Kosul, QComboBox* Combo);
// Runs Sql on Sorgu; every combo's items become column 0 of the rows and,
// when Degerler is given, it receives column 1 in parallel; BosEkle puts a
// blank item (and a blank value) first. The query is closed at the end.
void ComboDoldur(db::DataSet& Sorgu, const QString& Sql, const std::vector<QComboBox*>& Combolar,
                 QStringList* Degerler, bool BosEkle);
// Number of records the query's select text would return (its FROM clause
// on the first line, conditions on the following lines): the first lines
// holding "ORDER BY", "GROUP BY" and "DESC" are dropped and the first line
// becomes "SELECT COUNT(Ifade) FROM Tablo". Runs on Islem (started and
// committed here when it was not active). -1 on any error.
int KayitSayisiSql(db::DataSet& Sorgu, db::Transaction& Islem, const QString& Tablo,
                   const QString& Ifade = QStringLiteral("*"));
// Executes Sql on the transaction (connecting and starting as needed);
// Onayla commits retaining. Sonuc starts as "-1"; for a select it becomes
// column 0 of the first row, Varsayilan when that is NULL. Execution errors
// reach the caller.
void SqlCalistir(db::Transaction& Islem, const QString& Sql, bool Kapat, bool Onayla, const QString& Varsayilan,
                 QString& Sonuc);
// Closes, sets the text and opens the query (starting its transaction when
// needed), and fetches every row; true when it has records.
bool SorguAc(db::DataSet& Sorgu, const QString& Sql);
// The same without fetching every row.
bool SorguYenidenAc(db::DataSet& Sorgu, const QString& Sql);
// Closes, gives the parameters of the select text their values by position
// (a name used twice is one parameter), opens; true when it has records.
bool ParametreIleAc(db::DataSet& DataSet, const QVariantList& Degerler);
// While the target is in edit or insert state, copies every source field
// that is not in Haric (letter case ignored) into the target field of the
// same name, when the target has one.
void KayitKopyala(db::DataSetBase& Kaynak, db::DataSetBase& Hedef, const QStringList& Haric = {});
bool AlanVarMi(db::DataSetBase& DataSet, const QString& Ad);
// The number held by a value, Varsayilan when it is NULL. A value that is
// no number throws std::invalid_argument.
int VariantSayi(const QVariant& Deger, int Varsayilan);

// ---------------------------------------------------------------------------
// Numbers, dates and texts

// The number's shortest decimal text (15 significant digits) with "." as
// the decimal separator: 1.5 -> "1.5", 1e20 -> "1E20".
QString SayiNoktali(double Sayi);
// Reads a day-month-year text whose separator is its first non-digit
// character and writes it as "dd.MM.yyyy". Throws std::invalid_argument when
// the parts make no valid date.
QString TarihBicimle(const QString& Metin);
// The N-th part (from 1) of the text split at "=", trimmed; empty when there
// is no such part.
QString EsittirParcasi(const QString& Metin, int N);
// Splits at the last blank (name and surname); without a blank Bas is the
// whole text and Son is left as it was.
void SonBosluktaBol(const QString& Metin, QString& Bas, QString& Son);
// Removes the first "&" (menu captions).
QString AmpersandSil(const QString& Metin);

// Turkish capital of a character (i -> İ, ı -> I, ç ğ ö ş ü -> Ç Ğ Ö Ş Ü,
// a-z -> A-Z); an apostrophe gives character 0.
QChar TurkceBuyukHarf(QChar Harf);
// TurkceBuyukHarf on every character, apostrophes left out.
QString TurkceBuyuk(const QString& Metin);
// Key filter for user names and passwords: backspace, digits, "_", capitals
// pass; small ASCII letters become capitals, the Turkish letters their base
// capitals (Ç C, Ğ G, İ and ı I, Ö O, Ş S, Ü U); anything else gives
// character 0 (the key is swallowed).
QChar BuyukHarfAscii(QChar Harf);

// Exact, case-sensitive membership of a text in a list.
bool ListedeVarMi(const QString& Metin, const QStringList& Liste);
bool DizideVarMi(const QString& Metin, const QStringList& Dizi);
