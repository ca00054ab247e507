#pragma once
// The fee rules as functions of plain values: a tariff read once into a
// TTarife (master row and its dated versions) and the four moments of a
// stay give the fee, with no database and no shared dataset in between.
// mainwindow/UcretHesaplaU is the adapter that reads the tariff from the
// data module's tariff queries and writes the periods into MTarifeDT.
#include <QDate>
#include <QTime>

#include <array>
#include <vector>

// One dated version of a tariff (an AYARUCRET row whose BLMASKODU is the
// master's key).
struct TTarifeSurumu {
    double BLUCRKODU = 0;
    QDate TARIFE_TARIHI;
    double GUNLUK = 0;
    int GUN1 = 0, GUN1_1 = 0, GUN2_1 = 0, GUN3_1 = 0;
    std::array<double, 4> GUN_YUZDE{};   // GUN_YUZDE1..4: price of one day in tier 1..4
};

// A master tariff row with its versions, oldest first.
struct TTarife {
    double BLUCRKODU = 0;
    bool Dakika = false;                 // SAATDAKIKA reads as 1: bands count minutes
    std::array<double, 24> BITIS{};      // BITIS1..24: upper bound of band n
    std::array<double, 24> UCRET{};      // UCRET1..24: price of band n
    double GUNLUK = 0;
    int HESAPLAMA_TURU = 0;              // 1 daily, 2 day tiers
    int DETAY_KULLAN = 0;                // 1 normal, 2 dated
    int GUN1 = 0, GUN1_1 = 0, GUN2_1 = 0, GUN3_1 = 0;
    std::array<double, 4> GUN_YUZDE{};
    double SABIT_PARK_UCRETI = 0;
    bool SaatsizSure = false;            // SURE_HESABINI_SAATSIZYAP = 1: calendar days only
    bool IndirimUygula = false;          // IND_UYGULA = 1
    int IND_BASLAMA_SURESI = 0;          // months
    double IND_ORANI = 0;                // percentage of GUNLUK charged for discounted days
    // Wash prices of the tariff (index 1 inside, 2 outside, 3 both).
    double ICYIKAMA = 0, DISYIKAMA = 0, ICDISYIKAMA = 0;
    std::vector<TTarifeSurumu> Surumler;  // by TARIFE_TARIHI

    // Price of a wash by its index; 0 for none or an unknown index.
    double YikamaUcreti(int Tur) const;
};

// The four moments of a stay.
struct TKalis {
    QDate GirisTarihi, CikisTarihi;
    QTime GirisSaati, CikisSaati;
};

// One period of a dated tariff: the part of the stay priced by one version.
struct TTarifeDonemi {
    double BLUCRKODU = 0;
    QDate BaslangicTarihi, BitisTarihi;
    QTime BaslangicSaati, BitisSaati;
};

// The fee and the working values of its calculation.
struct TUcretSonucu {
    long double Ucret = 0;          // the fee
    long double BulunanUcret = 0;   // price found by the last band lookup
    long double Sure = 0;           // elapsed time in the tariff's unit
    long double Kalan = 0;          // left-over under a day, in the tariff's unit
    bool Detayli = false;           // priced by the dated calculation: Donemler holds its periods
    std::vector<TTarifeDonemi> Donemler;
};

// Seconds from entry to exit, from whole seconds of the day. Same date with
// the exit not earlier: the difference of the times; any other entry on or
// after the exit date: 0.
qint64 KalisSaniyesi(const QDate& GirisTarihi, const QDate& CikisTarihi, const QTime& GirisSaati,
                     const QTime& CikisSaati);

// Band of the left-over (in the tariff's unit): the first band n with
// 0 < Kalan <= BITISn gives its price in Fiyat (0 when none matches).
// True when the left-over has no priced band.
bool SaatBandi(const TTarife& Tarife, long double Kalan, long double& Fiyat);

// The fee of a stay: the standard calculation for DETAY_KULLAN 1 (and 2
// without versions), the dated one for 2 with versions, 0 otherwise.
// ProgramSaati is the program clock's time, which the periods of a dated
// tariff start and end at.
TUcretSonucu UcretHesaplaDegerlerle(const TTarife& Tarife, const TKalis& Kalis, const QTime& ProgramSaati);

// The two calculations on their own.
TUcretSonucu StandartUcret(const TTarife& Tarife, const TKalis& Kalis);
TUcretSonucu DetayliUcret(const TTarife& Tarife, const TKalis& Kalis, const QTime& ProgramSaati);

// The periods of the stay by the dates of the tariff's versions.
std::vector<TTarifeDonemi> TarifeDonemleri(const TTarife& Tarife, const TKalis& Kalis, const QTime& ProgramSaati);
