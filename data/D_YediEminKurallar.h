#pragma once
// Record rules of the impound records (YediEmin_Ds): keys, defaults, checks,
// calculated fields, and the receivable (HESAP, "Yedi Emin") and the inside
// movement (HAREKET, "Yedi Emin+Vandrel") that every impound record keeps in
// step with itself. The impound row and its two derived rows are written in
// the shared transaction and committed once, after the impound row; a save
// that fails leaves none of them.
#include <QDate>
#include <QString>
#include <QTime>

#include <functional>

class TD_Genel;

// Key of the impound record the card is to open (-1: none); callers set it
// back to -1 after the card closes.
extern double AcilacakYediEminKodu;
// True while the payment screen has the impound card open for a hand-over.
extern bool YediEminCikisModu;

// Parking fee of an impound stay for a tariff; unset: 0. Set by the impound
// forms' unit, which reaches the fee calculation.
extern std::function<double(double Tarife, const QDate& GirisTarihi, const QTime& GirisSaati,
                            const QDate& CikisTarihi, const QTime& CikisSaati)>
    YediEminParkUcreti;

// While the payment screen is open: its pending exit row is written and the
// impound's movement (BLYEKODU = Anahtar) takes the impound's total and the
// papers' numbers. Runs inside the impound save, before its commit. Unset
// (no payment screen): nothing.
extern std::function<void(double Anahtar, double Toplam, const QString& EvrakNo)> YediEminOdemeHareketi;

namespace db {
class DataSetBase;
}

// The fields a released record's money comes from (the tariff, the truck,
// the distance, the fees): fixed once the vehicle has been handed over.
extern const char* const YediEminParaAlanlari[5];
// The record as stored has been released (it has an exit date): during an
// edit, the value before it counts.
bool YediEminTeslimEdildi(db::DataSetBase& Ds);

// A distance at its own scale, two decimals, as the forms and lists show it
// ("0.##"): the distance column is single precision, and 3.3 km read back
// is 3.29999995231628 until it is put at its scale. The tow fee is worked
// out from the distance at that scale.
extern const char* const MesafeBicimi;
double MesafeYuvarla(double Mesafe);

// The record rules take over the events of D_Genel's YediEmin_Ds.
void YediEminKurallariniBagla(TD_Genel& VeriModulu);

