#pragma once
// The payment screen's total as a function of plain values: from what the
// operator chose (wash, old debt, other amount, the park-fee box) and the
// park fee to the amount asked for and the total written into the row.

// What the screen holds when it works out its total.
struct TOdemeGirdisi {
    double ParkUcreti = 0;            // fee of the stay for the chosen tariff
    int YikamaIndeksi = 0;            // 0 none, 1 inside, 2 outside, 3 both (-1 none chosen)
    double YikamaUcreti = 0;          // price of the chosen wash
    double EskiBorc = 0;              // the plate's old debt
    bool BorcuEkle = false;           // "Toplama Ekle"
    double Diger = 0;                 // "Diğer"; counts only above 0
    bool YediEmin = false;            // an impound vehicle
    double YediEminToplami = 0;       // the impound row's stored TOPLAMUCRET
    bool ParkKutusuGorunur = false;   // "Park Ücretini Toplam Hesaba Dahil Et" shown before this calculation
    bool ParkUcretiDahil = false;     // ... and ticked
    bool Abone = false;               // a subscriber is current
};

struct TOdemeToplami {
    // The park-fee box is shown (once shown it stays).
    bool ParkKutusuGorunur = false;
    // The amount on the fee display and in "Ödenecek Tutar".
    double Gosterilen = 0;
    // TOPLAMUCRET written by the completed exit. It never holds the old
    // debt: a debt added to the amount asked for is settled as an
    // overpayment on this row.
    double Yazilan = 0;
};

TOdemeToplami OdemeToplamiHesapla(const TOdemeGirdisi& Girdi);
