#pragma once
// Number texts by the classic format-string rules (FormatFloat, FloatToStr),
// always with the Turkish separators: ',' before the decimals and '.'
// between groups of three digits. The machine's locale is never consulted.
//
// Format strings: up to three sections separated by ';' for positive,
// negative and zero values. An empty or missing negative or zero section
// falls back to the first one; a negative value formatted by the first
// section gets a leading '-' (a negative section writes its own sign, or
// none). A value that rounds to zero under its section is formatted by the
// zero section, so no "-0,00" appears. Within a section:
//   0     digit, written as 0 when the value has none there
//   #     digit, written only when the value has one there
//   .     place of the decimal separator (the first one counts); the
//         separator is written only when decimals follow it
//   ,     anywhere: thousands separators in the integer part
//   E+ E- e+ e-   scientific notation; the 0s after it give the least
//         number of exponent digits (E+ always writes the sign, E- only '-')
//   "xx" 'xx'    literal text
// Any other character is written as it stands. Integer digits beyond the
// placeholders are written at the first one. The value is rounded half away
// from zero on its 15 significant decimal digits, as the plain number
// formats of the program do (1.005 with "0.00" gives "1,01").
// An empty format, an empty first section, or a value of 10^18 or more
// gives the general format of floatToStr.
#include <QString>

namespace text {

QString formatFloat(const QString& format, double value);

// The general format: at most 15 significant digits, no trailing zeros,
// the decimal comma only when decimals follow. Values from 0.00001 up to
// 15 integer digits are written plainly, others as mantissa, "E" and the
// exponent ("1E20", "1,5E-7"). NaN and the infinities give "NAN", "INF"
// and "-INF".
QString floatToStr(double value);

} // namespace text
