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
#include <QDate>
#include <QTime>
#include <functional>

class TD_Genel;
namespace db {
class DataSetBase;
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
    struct Anlar {
        QDate GirisTarihi, CikisTarihi;
        QTime GirisSaati, CikisSaati;
    };
    struct GunVeKalan {
        int Gun = 0;                // whole days
        long double Kalan = 0;      // left-over in the tariff's unit
        int UcretliGun = 0;         // whole days plus one for a left-over
    };

    Anlar AnlariAl(db::DataSetBase* DataSet) const;
    // Reopens QTarife, locates the tariff and reopens QTarifeDT with its
    // versions; false when the tariff is unknown.
    bool TarifeBul(long double TarifeKodu);
    int Birim() const;   // 60 for a minute tariff, 3600 otherwise
    GunVeKalan GunHesapla(const Anlar& a, int birim);

    TD_Genel& dm_;
};

// The one-time tariff migration, run by the start-up sequence: turns the
// tariffs of databases from the single-tariff era into dated tariffs and
// builds the "Standart" tariff from the AYAR row; the generator
// UPDATE_TARIFE_SISTEMI marks it done. A failure is rolled back and
// logged, and the migration runs again at the next start.
// TarifeListesiDoldur, when given, refills the fee-type list afterwards.
void TarifeSistemiGuncelle(TD_Genel& VeriModulu, const std::function<void()>& TarifeListesiDoldur = {});
