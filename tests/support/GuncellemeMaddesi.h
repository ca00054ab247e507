#pragma once
// One upgrade item of this build, found by its name.
#include "data/GuncellemeMaddeleri.h"

#include <algorithm>
#include <stdexcept>

namespace testsupport {

inline const GuncellemeMaddesi& guncellemeMaddesi(const QString& ad) {
    const auto& m = GuncellemeMaddeleri();
    const auto i = std::find_if(m.begin(), m.end(), [&](const GuncellemeMaddesi& g) { return g.ad == ad; });
    if (i == m.end())
        throw std::runtime_error("no upgrade item " + ad.toStdString());
    return *i;
}

} // namespace testsupport
