#pragma once
// Parking fee of one stay, priced from a tariff of AYARUCRET: the standard
// calculation (price bands for the part under a day, daily price or day
// tiers, fixed fee, long-stay discount, calendar-day mode) and the dated
// calculation (the stay split into periods by the dates of the tariff's
// versions, each period priced with its version). Also the one-time move of
// databases from the single tariff in AYAR to the tariff table.
//
// The calculation reads the tariff through the data module's shared tariff
// queries and leaves them behind as the main window's callers expect:
// QTarife reopened and on the tariff row, QTarifeDT holding that tariff's
// versions, and for dated tariffs MTarifeDT holding the periods. It writes
// nothing to the database.
//
// The rules themselves are functions of plain values (UcretKurallariU.h);
// this unit reads a tariff into a TTarife once and writes the periods of a
// dated tariff into MTarifeDT. A screen that prices the same stay several
// times keeps its tariffs in a TTarifeOnbellegi and prices with
// TarifeUcreti, so the tariff table is read once while the screen is open.
#include "vehicleflow/UcretKurallariU.h"

#include <QDate>
#include <QTime>
#include <functional>
#include <map>
#include <optional>

class TD_Genel;
namespace db {
class DataSetBase;
class MemTable;
}

// Whether the impound record card is open: a fee asked for without a
// dataset then prices its record (arrival and exit of YediEmin_Ds). Set by
// the card while it exists; unset, the current vehicle inside is priced.
extern std::function<bool()> YediEminKartiAcik;

// Elapsed time from entry to exit divided by Birim (3600 for hour tariffs,
// 60 for minute tariffs). The seconds are those of whole seconds of day
// (milliseconds dropped); an exit not later than the entry gives 0.
long double SureHesapla(int Birim, const QDate& GirisTarihi, const QDate& CikisTarihi, const QTime& GirisSaati,
                        const QTime& CikisSaati);

// Plain values of a master tariff row (Tarife) and of its versions (the rows
// of Surumler, walked from the first; none when Surumler is null).
TTarife TarifeSatiri(db::DataSetBase& Tarife, db::DataSetBase* Surumler);

// While it lives, opening and moving QTarife no longer reopen QTarifeDT
// with the versions of every row passed: for walking or reopening the
// tariff list when only one tariff's versions are wanted afterwards.
class TTarifeSurumleriBeklet {
public:
    explicit TTarifeSurumleriBeklet(TD_Genel& VeriModulu);
    ~TTarifeSurumleriBeklet();
    TTarifeSurumleriBeklet(const TTarifeSurumleriBeklet&) = delete;
    TTarifeSurumleriBeklet& operator=(const TTarifeSurumleriBeklet&) = delete;

private:
    TD_Genel& dm_;
    std::function<void(db::DataSetBase&)> acilinca_, kayinca_;
};

// Reads the tariff whose BLUCRKODU is TarifeKodu: QTarife is reopened
// (unless ListeyiYenile is false: its caller has just read it) and left on
// the tariff row, QTarifeDT holds its versions (each read once). False,
// with Tarife untouched, when there is no such tariff.
bool TarifeOku(TD_Genel& VeriModulu, long double TarifeKodu, TTarife& Tarife, bool ListeyiYenile = true);

// The moments of the stay a fee is asked for: DataSet's GIRISTARIHI and
// GIRISSAATI to the program clock; without one, the open impound card's
// record or the current row of Hareket_Ds.
TKalis UcretKalisi(TD_Genel& VeriModulu, db::DataSetBase* DataSet);

// MTarifeDT emptied and refilled with the periods, left on its first row
// with its controls enabled (also when writing fails).
void DonemleriYaz(db::MemTable& MTarifeDT, const std::vector<TTarifeDonemi>& Donemler);

// Fee of a stay for a tariff already read; a dated tariff's periods go into
// the data module's MTarifeDT. Sonuc, when given, receives the working
// values.
long double TarifeUcreti(TD_Genel& VeriModulu, const TTarife& Tarife, db::DataSetBase* DataSet,
                         TUcretSonucu* Sonuc = nullptr);

// Tariffs read at their first use and kept while the owner lives (one
// screen opening): a tariff changed meanwhile is seen at the next opening.
class TTarifeOnbellegi {
public:
    explicit TTarifeOnbellegi(TD_Genel& VeriModulu) : dm_(VeriModulu) {}

    // The tariff with key TarifeKodu; nullptr when there is none.
    const TTarife* Tarife(long double TarifeKodu);
    // Forgets every tariff read. ListeOkundu: the owner has just reopened
    // the tariff list (QTarife) for itself, and the tariffs are taken from
    // its rows without reading it again.
    void Temizle(bool ListeOkundu = false) {
        tarifeler_.clear();
        listeOkundu_ = ListeOkundu;
    }

private:
    TD_Genel& dm_;
    std::map<double, std::optional<TTarife>> tarifeler_;
    bool listeOkundu_ = false;
};

// One fee calculation. Its working values start afresh with every object;
// the main window makes one per call.
class TUcretHesapla {
public:
    explicit TUcretHesapla(TD_Genel& VeriModulu);

    // Fee of a stay for the tariff whose BLUCRKODU is TarifeKodu. DataSet
    // holds GIRISTARIHI and GIRISSAATI of the stay, which ends at the program
    // clock; without one, the open impound card's record or the current row
    // of Hareket_Ds is priced. 0 for an unknown tariff or an unknown kind of
    // tariff. Database errors reach the caller.
    long double UcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu);
    long double StandartUcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu);
    long double DetayliUcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu);

    // Price band of the left-over (in the tariff's unit) on the current
    // QTarife row: stores its price in BulunanUcret and answers true when
    // the left-over has no priced band.
    bool SaatBandiBul(long double KalanSure);

    // Fills MTarifeDT with the periods of the current tariff's versions
    // (QTarifeDT) that cover the stay.
    void TarifeDonemleriOlustur(const QDate& GirisTarihi, const QDate& CikisTarihi, const QTime& GirisSaati,
                                const QTime& CikisSaati);

    // Working values of the last calculation.
    long double Ucret = 0;          // running fee
    long double BulunanUcret = 0;   // price found by the last band lookup
    long double Sure = 0;           // elapsed time in the tariff's unit
    long double Kalan = 0;          // left-over under a day, in the tariff's unit

private:
    void Sifirla() { Ucret = BulunanUcret = Sure = Kalan = 0; }
    long double Al(const TUcretSonucu& s);

    TD_Genel& dm_;
};

// The one-time tariff migration, run by the start-up sequence: turns the
// tariffs of databases from the single-tariff era into dated tariffs and
// builds the "Standart" tariff from the AYAR row; the generator
// UPDATE_TARIFE_SISTEMI marks it done. A failure is rolled back and
// logged, and the migration runs again at the next start.
// TarifeListesiDoldur, when given, refills the fee-type list afterwards.
void TarifeSistemiGuncelle(TD_Genel& VeriModulu, const std::function<void()>& TarifeListesiDoldur = {});
