#pragma once
// The keys a list's dataset holds once every row is fetched, for the tests
// that compare what a filter lists with the rows they put in.
#include "platform/db/DataSet.h"

#include <QString>

#include <set>

namespace testsupport {

inline std::set<int> listelenenKodlar(db::DataSet& Q, const QString& Alan = QStringLiteral("BLHRKKODU")) {
    std::set<int> s;
    Q.fetchAll();
    const int c = Q.fieldByName(Alan).index();
    for (int r = 0; r < Q.recordCount(); ++r)
        s.insert(static_cast<int>(Q.fieldValue(r, c).toDouble()));
    return s;
}

} // namespace testsupport
