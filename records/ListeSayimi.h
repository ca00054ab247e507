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
    db::Statement say(Liste.database(), &Liste.transaction());
    say.prepare(SayimSql);
    for (const auto& [ad, deger] : Parametreler)
        if (say.hasParam(ad))
            say.setParam(ad, deger);
    say.execute();
    const int n = say.fetch() ? say.value(0).toInt() : 0;
    say.close();
    return n;
}
