#pragma once
// Filling a text-mode ticket or receipt template: every "[NAME]" whose name
// the lookup knows becomes that value; the rest of the text stays as
// written.
#include <QString>

#include <functional>
#include <optional>

// Scans the template once from the start. A placeholder is a "[", a name
// without "[" or "]", and the closing "]"; names are matched case-
// sensitively by the lookup. A placeholder the lookup does not know stays
// in the text as written. Inserted values are never scanned again, so a
// value holding brackets (an operator's note "[PARKADI]") prints as typed.
// Values carry no control characters (ESC, FF, C1 codes) into the job: the
// template's own bytes reach the printer as written.
QString FisSablonuDoldur(const QString& Sablon,
                         const std::function<std::optional<QString>(const QString& Ad)>& Deger);
