#pragma once
// What a filter condition lets through, run as a list form runs it: the
// condition's text after "WHERE 1=1" of a select over `tablo`, opened in the
// data module's own transaction; the whole-number keys `anahtar` of the rows
// it returns, in key order.
#include "data/D_GenelU.h"
#include "platform/db/DataSet.h"

#include <QList>
#include <QString>

namespace testsupport {

inline QList<int> filtreKodlari(TD_Genel& dm, const QString& tablo, const QString& anahtar, const QString& kosul) {
    db::DataSet q(dm.Vandrel_DB, dm.Vandrel_Tr);
    q.setSelectSql(QStringLiteral("SELECT %1 FROM %2 WHERE 1=1\n").arg(anahtar, tablo) + kosul +
                   QStringLiteral("\nORDER BY %1").arg(anahtar));
    q.open();
    QList<int> l;
    for (q.first(); !q.eof(); q.next())
        l << q.field(0).asInteger();
    return l;
}

} // namespace testsupport
