#pragma once
// Rows written by SQL for tests: one statement in a transaction of its own,
// an INSERT built from column names and values, column lists merged by
// name; and the pages a connection has fetched.
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace testsupport {

using SqlAlanlar = std::vector<std::pair<QString, QVariant>>;

// Runs one statement with named parameters and commits it.
inline void sqlCalistir(db::Database& vt, const QString& sql, const SqlAlanlar& degerler = {}) {
    db::Transaction tr(vt);
    db::Statement st(vt, &tr);
    st.prepare(sql);
    for (const auto& [ad, deger] : degerler)
        st.setParam(ad, deger);
    st.execute();
    st.close();
    tr.commit();
}

// Every row of a query, column name to value, read in a transaction of its
// own.
inline std::vector<std::map<QString, QVariant>> sqlSatirlar(db::Database& vt, const QString& sql,
                                                          const SqlAlanlar& degerler = {}) {
    db::Transaction tr(vt);
    db::Statement q(vt, &tr);
    q.prepare(sql);
    for (const auto& [ad, deger] : degerler)
        q.setParam(ad, deger);
    q.execute();
    std::vector<std::map<QString, QVariant>> sonuc;
    while (q.fetch()) {
        std::map<QString, QVariant> s;
        for (int i = 0; i < q.columnCount(); ++i)
            s[q.column(i).name] = q.value(i);
        sonuc.push_back(std::move(s));
    }
    q.close();
    tr.commit();
    return sonuc;
}

// INSERT INTO tablo with the given columns and values.
inline void sqlSatirEkle(db::Database& vt, const QString& tablo, const SqlAlanlar& alanlar) {
    QStringList adlar, yerler;
    for (const auto& a : alanlar) {
        adlar << a.first;
        yerler << ':' + a.first;
    }
    sqlCalistir(vt, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tablo, adlar.join(','), yerler.join(',')),
                alanlar);
}

// One tariff of key 5 by the day: the first 24 hours cost `Ucret` (0: the
// first day is free).
inline void gunlukTarifeEkle(db::Database& vt, const QString& Tanim, double Ucret) {
    sqlSatirEkle(vt, QStringLiteral("AYARUCRET"),
                 {{"BLUCRKODU", 5.0},
                  {"BLMASKODU", 0.0},
                  {"TANIMI", Tanim},
                  {"TARIFE_TURU", 2},
                  {"SAATDAKIKA", QStringLiteral("0")},
                  {"HESAPLAMA_TURU", 1},
                  {"DETAY_KULLAN", 1},
                  {"IND_UYGULA", 0},
                  {"SURE_HESABINI_SAATSIZYAP", 0},
                  {"BITIS1", 24.0},
                  {"UCRET1", Ucret}});
}

// The pages the connection has fetched so far (its own transaction: the
// monitoring tables are read afresh).
inline qint64 sayfaOkumalari(db::Database& vt) {
    db::Transaction tr(vt);
    db::Statement st(vt, &tr);
    st.execute(QStringLiteral("SELECT S.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS S "
                              "ON S.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    const qint64 n = st.fetch() ? st.value(0).toLongLong() : 0;
    st.close();
    tr.commit();
    return n;
}

// The base columns with the given ones put in place or added.
inline SqlAlanlar sqlBirlestir(SqlAlanlar temel, const SqlAlanlar& ek) {
    for (const auto& [ad, deger] : ek) {
        auto it = std::find_if(temel.begin(), temel.end(), [&](const auto& p) { return p.first == ad; });
        if (it != temel.end())
            it->second = deger;
        else
            temel.emplace_back(ad, deger);
    }
    return temel;
}

} // namespace testsupport
