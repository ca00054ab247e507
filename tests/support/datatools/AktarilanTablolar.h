#pragma once
// The tables a new period carries over or empties, for the data tool tests:
// a row in each of them (the movements left to the test, which gives its
// own), and the count of rows of each.
#include "platform/db/Database.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <QStringList>

#include <vector>

namespace testsupport {

inline const QStringList kAktarilanTablolar = {"ABONE",   "ARAC",          "CEKICI",     "CEKICI_FIRMA", "HESAP",
                                               "HAREKET", "TELEFON_ADRES", "TRAFIKEKIP", "POLIS",        "YEDIEMIN"};

// Rows of each table of kAktarilanTablolar, in that order.
inline std::vector<int> aktarilanSayilar(const QString& Yol) {
    db::Database vt;
    vt.setParams(embeddedParams(Yol));
    vt.connect();
    std::vector<int> n;
    for (const QString& t : kAktarilanTablolar)
        n.push_back(sqlSatirlar(vt, "SELECT COUNT(*) N FROM " + t).front().at("N").toInt());
    vt.disconnect();
    return n;
}

// One row in each of those tables but the movements: a subscriber with a
// vehicle, a towing firm with a truck and an account, a contact, a police
// team with an officer, an impound record.
inline void aktarilanSatirlariEkle(db::Database& Vt) {
    sqlSatirEkle(Vt, "ABONE", {{"BLABONEKODU", 1.0}, {"ADI", "Şükrü"}, {"PLAKA", "34 AB 1"}});
    sqlSatirEkle(Vt, "ARAC", {{"BLARACKODU", 1.0}, {"BLABONEKODU", 1.0}, {"PLAKA", "34 AB 2"}});
    sqlSatirEkle(Vt, "CEKICI_FIRMA", {{"BLCFKODU", 1.0}, {"FIRMA", "Çekici A.Ş."}});
    sqlSatirEkle(Vt, "CEKICI", {{"BLCKKODU", 1.0}, {"BLCFKODU", 1.0}});
    sqlSatirEkle(Vt, "HESAP", {{"BLHSKODU", 1.0}, {"BLCFKODU", 1.0}, {"ALACAK", 50.0}});
    sqlSatirEkle(Vt, "TELEFON_ADRES", {{"BLKODU", 1.0}, {"ADI", "Gül"}});
    sqlSatirEkle(Vt, "TRAFIKEKIP", {{"BLEKKODU", 1.0}, {"EKIPTANIM", "Ekip 1"}});
    sqlSatirEkle(Vt, "POLIS", {{"BLPLKODU", 1.0}, {"BLEKKODU", 1.0}, {"ADI", "Ayşe"}});
    sqlSatirEkle(Vt, "YEDIEMIN", {{"BLYEKODU", 1.0}, {"RPLAKA", "35 YE 1"}});
}

} // namespace testsupport
