#pragma once
// One day of movements with known sums, shared by the movement list and
// the cash book tests: rows at the day's first and last minute, a stay over
// midnight, cancelled, free, subscriber and prepaid rows, a vehicle inside,
// a subscription extension and two manual cash entries.
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"

#include <QDate>
#include <QTime>

namespace hareketler {

inline const QDate D(2026, 3, 10);

struct Satir {
    double kod;
    const char* plaka;
    QDate giris;
    QTime girisSaat;
    QDate cikis;
    QTime cikisSaat;
    double toplam;
    double odenen;
    int odeme;
    const char* durum;
    const char* abone;    // nullptr: NULL
    const char* kasa;
    const char* tutarTuru;
    int pesin;
    const char* ozel1;
    const char* ozel2;
};

inline const Satir kSatirlar[] = {
    {1, "34 AA 1", D, QTime(8, 0), D, QTime(9, 0), 10, 10, 0, "O", nullptr, "0", "2", 0, nullptr, nullptr},
    // left in the day's last minute
    {2, "34 AA 2", D, QTime(22, 0), D, QTime(23, 59, 30), 20, 15, 1, "O", nullptr, "0", "2", 0, nullptr, nullptr},
    // over midnight: left on the next day at 00:00
    {3, "34 AA 3", D.addDays(-1), QTime(23, 0), D.addDays(1), QTime(0, 0), 40, 40, 0, "O", nullptr, "0", "2", 0,
     nullptr, nullptr},
    {4, "34 AA 4", D, QTime(10, 0), D, QTime(11, 0), 7, 0, -2, "O", nullptr, "0", "2", 0, nullptr, nullptr},
    {5, "34 AA 5", D, QTime(12, 0), D, QTime(12, 10), 0, 0, 0, "O", nullptr, "0", "2", 0, nullptr, nullptr},
    {6, "34 AB 100", D, QTime(13, 0), D, QTime(14, 0), 0, 0, -1, "O", "1", "0", "2", 0, nullptr, nullptr},
    // the subscriber's other vehicle
    {7, "34 XY 9", D, QTime(16, 0), D, QTime(16, 30), 0, 0, -1, "O", "1", "0", "2", 0, nullptr, nullptr},
    {8, "34 AA 8", D, QTime(15, 0), QDate(), QTime(), 0, 0, 0, "I", nullptr, "0", "2", 0, nullptr, nullptr},
    {9, nullptr, QDate(), QTime(), D, QTime(), 5, 5, 0, nullptr, nullptr, "1", "1", 0, "XAB", "XAB"},
    {10, nullptr, QDate(), QTime(), D, QTime(), 30, 30, 0, nullptr, nullptr, "1", "2", 0, "ABX", "ABX"},
    // prepaid: counts in the cash book on its entry day
    {11, "34 AA 11", D, QTime(7, 0), D.addDays(1), QTime(10, 0), 25, 25, 0, "O", nullptr, "0", "2", 1, nullptr,
     nullptr},
    {12, "34 AB 100", D, QTime(9, 30), D, QTime(9, 30), 100, 100, 0, "A", nullptr, "0", "2", 0, "Abonelik Uzatma",
     "31.03.2026=30.04.2026"},
};

inline QVariant v(const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); }
inline QVariant v(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
inline QVariant v(const QTime& t) { return t.isValid() ? QVariant(t) : QVariant(); }

inline void yaz(db::Database& vt) {
    using testsupport::sqlSatirEkle;
    for (const Satir& s : kSatirlar)
        sqlSatirEkle(vt, QStringLiteral("HAREKET"),
                     {{"BLHRKKODU", s.kod},
                      {"PLAKA", v(s.plaka)},
                      {"GIRISTARIHI", v(s.giris)},
                      {"GIRISSAATI", v(s.girisSaat)},
                      {"CIKISTARIHI", v(s.cikis)},
                      {"CIKISSAATI", v(s.cikisSaat)},
                      {"TOPLAMUCRET", s.toplam},
                      {"ODENEN", s.odenen},
                      {"ODEMETURU", s.odeme},
                      {"ARACDURUM", v(s.durum)},
                      {"ABONE", v(s.abone)},
                      {"KASA", v(s.kasa)},
                      {"TUTARTURU", v(s.tutarTuru)},
                      {"PESIN", s.pesin},
                      {"OZEL_TANIM1", v(s.ozel1)},
                      {"OZEL_TANIM2", v(s.ozel2)}});
    sqlSatirEkle(vt, QStringLiteral("ABONE"),
                 {{"BLABONEKODU", 1.0},
                  {"ADI", QStringLiteral("Ali")},
                  {"SOYADI", QStringLiteral("Yılmaz")},
                  {"PLAKA", QStringLiteral("34 AB 100")},
                  {"ABONELIKBITIS", QDate(2026, 4, 30)},
                  {"AKTIF", QStringLiteral("1")}});
    sqlSatirEkle(vt, QStringLiteral("ARAC"),
                 {{"BLARACKODU", 1.0}, {"BLABONEKODU", 1.0}, {"PLAKA", QStringLiteral("34 XY 9")}});
    testsupport::sqlCalistir(vt, QStringLiteral("ALTER SEQUENCE HAREKET_GEN RESTART WITH 100"));
}

} // namespace hareketler
