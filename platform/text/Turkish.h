#pragma once
// Turkish letter case, comparison, ASCII folding and the fixed Turkish
// number and date formats. None of these ever consults the machine's locale:
// a workstation set to any language prints and reads exactly the same text.
#include <QString>

#include <optional>

class QDate;
class QTime;
class QDateTime;

namespace text {

// Upper case with the Turkish rules: i -> İ and ı -> I; every other letter
// of code page 1254 as Windows upper-cases it (ç -> Ç, ğ -> Ğ, ö -> Ö,
// ş -> Ş, ü -> Ü, à -> À, ÿ -> Ÿ, ...). A letter whose capital the code
// page lacks keeps its form (ß, µ). Characters outside the code page take
// their plain Unicode capital.
QString turkishUpper(const QString& s);

// Lower case with the Turkish rules: I -> ı and İ -> i; the rest as above.
QString turkishLower(const QString& s);

// Case-insensitive comparison in Turkish alphabetical order
// (A B C Ç D E F G Ğ H I İ J ... O Ö P ... S Ş T U Ü V ... Z; digits and
// signs before letters). Negative, zero or positive like QString::compare.
// Zero exactly when both texts have the same Turkish upper case, so "i" and
// "I" differ, as they do in Turkish.
int compareTurkishCI(const QString& a, const QString& b);
bool equalsTurkishCI(const QString& a, const QString& b);

// The Turkish letters replaced by their plain ASCII forms
// (ç c, Ç C, ğ g, Ğ G, ı i, İ I, ö o, Ö O, ş s, Ş S, ü u, Ü U); every other
// character unchanged.
QString asciiFold(const QString& s);

// "dd.MM.yyyy", "hh:mm:ss" (24 hours) and "dd.MM.yyyy hh:mm:ss". An invalid
// value gives an empty text.
QString formatDate(const QDate& d);
QString formatTime(const QTime& t);
QString formatDateTime(const QDateTime& dt);

// A number with a decimal comma and, when `thousands` is set, a '.' between
// groups of three digits: formatNumber(1234.5, 2) == "1.234,50". Rounds half
// away from zero on the number's decimal digits (15 significant digits), so
// 1.005 gives "1,01" although the nearest double lies just below 1.005.
// A result of zero never carries a minus sign. NaN and infinities give an
// empty text.
QString formatNumber(double v, int decimals, bool thousands = true);

// Reads a number written the Turkish way: optional sign, digits with an
// optional decimal comma, '.' allowed only as a thousands separator between
// correct groups of three ("1.234,50", "1234,5", "12", "-0,5"). Blanks
// around the number are ignored. Anything else, "12.34" included, gives
// nothing.
std::optional<double> parseNumber(const QString& s);

// Turkish day name of a day of the week, 1 Monday "Pazartesi" .. 7 Sunday
// "Pazar"; month name 1 "Ocak" .. 12 "Aralık". Out of range: empty text.
QString dayName(int dayOfWeek);
QString monthName(int month);

} // namespace text
