#include "reports/TavoletArayuz.h"

#include <QPageSize>

#include <cfenv>
#include <cmath>

namespace rapor {

namespace {

// Whole millimetres, a half to the even neighbour whatever rounding mode
// the floating-point unit was left in.
QString tamMm(long double mm) {
    const int eski = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyintl(mm);
    std::fesetround(eski);
    return QString::number(static_cast<long long>(r));
}

} // namespace

QString tavoletKagitAdi(long double genislikMm, long double uzunlukMm) {
    return QStringLiteral("RIROVEZOZU_") + tamMm(uzunlukMm) + u'X' + tamMm(genislikMm);
}

QString kagitMedyasi(const QSizeF& mm) { return QPageSize(mm, QPageSize::Millimeter).key(); }

} // namespace rapor
