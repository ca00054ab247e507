#pragma once
// Real main databases with rows in each base table, and a description of a
// database (its tables and columns with their types, generators with their
// values, functions, indices, and every row) that two databases share
// exactly when one is a faithful copy of the other.
#include "data/BosVeritabani.h"
#include "platform/db/Database.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

// The empty main database at `yol`, with rows in HAREKET, AYAR, ABONE and
// PERSONEL (Turkish letters, NULLs, dates and times, fractions) and the
// generators moved on. Returns nothing; the file is left detached.
inline void DoluAnaVeritabani(const QString& yol, int hareketSayisi = 25) {
    const db::ConnectParams p = embeddedParams(yol);
    BosVeritabaniOlustur(p);
    db::Database vt;
    vt.setParams(p);
    vt.connect();
    for (int i = 1; i <= hareketSayisi; ++i)
        sqlSatirEkle(vt, "HAREKET",
                     {{"BLHRKKODU", double(i)},
                      {"HAREKETKODU", QStringLiteral("H%1").arg(i)},
                      {"PLAKA", i % 3 ? QVariant(QStringLiteral("34 ŞĞÜ %1").arg(i)) : QVariant()},
                      {"GIRISTARIHI", QDate(2026, 3, 1).addDays(i)},
                      {"GIRISSAATI", QTime(8, 0).addSecs(i * 97)},
                      {"TOPLAMUCRET", 12.75 * i},
                      {"ODEMETURU", i % 4},
                      {"ARACDURUM", i % 2 ? "C" : "G"}});
    sqlSatirEkle(vt, "AYAR", {{"BLAYARKODU", 1.0}, {"PARKADI", "Çarşı Otoparkı"}, {"KAPASITE", 120},
                              {"PARASIMGE", "TL"}, {"UCRET1", 10.5}, {"BITIS1", 60.0}});
    sqlSatirEkle(vt, "ABONE", {{"BLABONEKODU", 1.0}, {"ADI", "İsmail"}, {"SOYADI", "Işık"},
                               {"ABONELIKBITIS", QDate(2026, 12, 31)}, {"AKTIF", "E"}, {"PLAKA", "06 IİI 06"}});
    sqlSatirEkle(vt, "PERSONEL", {{"BLPERKODU", 1.0}, {"ADI", "Gül"}, {"SOYADI", "Öztürk"}, {"USERNAME", "GUL"},
                                  {"GIRISCIKIS", "H"}, {"USERPWD", "x"}});
    sqlCalistir(vt, QStringLiteral("SET GENERATOR HAREKET_GEN TO %1").arg(hareketSayisi));
    sqlCalistir(vt, "SET GENERATOR PERSONEL_GEN TO 7");
    vt.disconnect();
}

inline QString degerMetni(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("bytes:") + QString::fromLatin1(v.toByteArray().toHex());
    return QString::fromLatin1(v.typeName()) + ':' + v.toString();
}

inline QStringList satirMetinleri(const std::vector<std::map<QString, QVariant>>& satirlar) {
    QStringList out;
    for (const auto& s : satirlar) {
        QStringList alanlar;
        for (const auto& [ad, deger] : s)
            alanlar << ad + '=' + degerMetni(deger);
        out << alanlar.join(';');
    }
    return out;
}

// Everything a faithful copy keeps, as lines: sorted where the engine does
// not promise an order.
inline QStringList VeritabaniSatirlari(const QString& yol) {
    db::Database vt;
    vt.setParams(embeddedParams(yol));
    vt.connect();
    QStringList out;
    out << satirMetinleri(sqlSatirlar(
        vt, "SELECT TRIM(RF.RDB$RELATION_NAME) TABLO, TRIM(RF.RDB$FIELD_NAME) ALAN, RF.RDB$FIELD_POSITION SIRA,"
            " F.RDB$FIELD_TYPE TUR, F.RDB$FIELD_LENGTH UZUNLUK, F.RDB$FIELD_SCALE OLCEK, COALESCE(F.RDB$FIELD_SUB_TYPE, 0) ALT,"
            " COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) BOS_OLAMAZ,"
            " IIF(F.RDB$FIELD_TYPE IN (14, 37), TRIM(CO.RDB$COLLATION_NAME), NULL) SIRALAMA"
            " FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
            " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
            " LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID)"
            " AND CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID"
            " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 3"));
    out << satirMetinleri(sqlSatirlar(
        vt, "SELECT TRIM(I.RDB$INDEX_NAME) IND, TRIM(I.RDB$RELATION_NAME) TABLO, I.RDB$UNIQUE_FLAG TEK,"
            " TRIM(S.RDB$FIELD_NAME) ALAN FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S"
            " ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 4"));
    out << satirMetinleri(sqlSatirlar(
        vt, "SELECT TRIM(RDB$FUNCTION_NAME) FONKSIYON, RDB$FUNCTION_SOURCE KAYNAK FROM RDB$FUNCTIONS"
            " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    for (const QString& g : vt.generatorNames())
        out << satirMetinleri(sqlSatirlar(vt, QStringLiteral("SELECT '%1' AD, GEN_ID(%1, 0) DEGER FROM RDB$DATABASE")
                                                  .arg(g)));
    for (const QString& t : vt.tableNames()) {
        QStringList satirlar = satirMetinleri(sqlSatirlar(vt, QStringLiteral("SELECT * FROM %1").arg(t)));
        std::sort(satirlar.begin(), satirlar.end());
        out << QStringLiteral("%1: %2 satir").arg(t).arg(satirlar.size());
        out << satirlar;
    }
    vt.disconnect();
    return out;
}

// The same as one text.
inline std::string VeritabaniTanimi(const QString& yol) {
    return VeritabaniSatirlari(yol).join('\n').toStdString();
}

// Success when two descriptions are equal; otherwise the lines that only
// one of them has.
inline ::testing::AssertionResult AyniTanim(const std::string& a, const std::string& b) {
    if (a == b)
        return ::testing::AssertionSuccess();
    const QStringList x = QString::fromStdString(a).split('\n'), y = QString::fromStdString(b).split('\n');
    auto r = ::testing::AssertionFailure();
    int n = 0, m = 0;
    for (const QString& s : x)
        if (!y.contains(s) && ++n <= 8)
            r << "\n  only in the first:  " << s.toStdString();
    for (const QString& s : y)
        if (!x.contains(s) && ++m <= 8)
            r << "\n  only in the second: " << s.toStdString();
    n += m;
    if (n == 0)
        r << "\n  the same lines in another order";
    return r;
}

} // namespace testsupport
