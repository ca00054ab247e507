#pragma once
// The record count of a list: its count statement run with the list's own
// parameters, in the list's transaction (a parameter the count does not
// use is left out).
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

inline int ListeSayimi(db::DataSet& Liste, const QString& SayimSql,
                       const std::vector<std::pair<QString, QVariant>>& Parametreler) {
    const std::vector<QVariant> satir = db::firstRow(Liste.database(), Liste.transaction(), SayimSql, Parametreler);
    return satir.empty() ? 0 : satir[0].toInt();
}
