// The payment screen's total on plain values: what is asked for and what
// is written, for each choice of the operator.
#include "vehicleflow/OdemeToplamU.h"

#include "data/Genel.h"

#include <gtest/gtest.h>

namespace {

// kutuGorunur is the park box's expected visibility, gosterilen the amount asked on the payment
// screen and yazilan the amount written.
struct Durum {
    const char* ad;
    TOdemeGirdisi girdi;
    bool kutuGorunur;
    double gosterilen;
    double yazilan;
};

// Park fee 5; wash prices inside 20.
TOdemeGirdisi temel() {
    // Every other field keeps its default, so each row changes only what its lambda sets.
    TOdemeGirdisi g;
    g.ParkUcreti = 5;
    return g;
}

// g is taken by value, so each row's lambda edits its own copy of temel(); the captureless lambdas
// convert to this function pointer.
TOdemeGirdisi ile(TOdemeGirdisi g, void (*f)(TOdemeGirdisi&)) {
    f(g);
    return g;
}

TEST(OdemeToplam, ShownAndWrittenTotals) {
    // Amounts with cents: a site that keeps two decimals.
    HassasiyetAyarla(2);
    // Worked example: old debt 10 with BorcuEkle asks 5 + 10 = 15 but writes only the park fee 5;
    // an untouched EskiBorc leaves both at 5.
    const Durum durumlar[] = {
        {"park fee only", temel(), false, 5, 5},
        {"wash, box unticked, no subscriber: the wash is asked, the park fee stays as debt",
         ile(temel(), [](TOdemeGirdisi& g) { g.YikamaIndeksi = 1, g.YikamaUcreti = 20; }), true, 20, 25},
        {"wash, box ticked",
         ile(temel(), [](TOdemeGirdisi& g) { g.YikamaIndeksi = 1, g.YikamaUcreti = 20, g.ParkUcretiDahil = true; }),
         true, 25, 25},
        {"subscriber with a wash: the wash alone, shown and written",
         ile(temel(), [](TOdemeGirdisi& g) { g.YikamaIndeksi = 1, g.YikamaUcreti = 20, g.Abone = true; }), true, 20,
         20},
        {"subscriber without a wash: nothing",
         ile(temel(), [](TOdemeGirdisi& g) { g.Abone = true; }), false, 0, 0},
        {"old debt 10 added: 15 asked, 5 written",
         ile(temel(), [](TOdemeGirdisi& g) { g.EskiBorc = 10, g.BorcuEkle = true; }), false, 15, 5},
        {"old debt not added",
         ile(temel(), [](TOdemeGirdisi& g) { g.EskiBorc = 10; }), false, 5, 5},
        {"other amount shows the box and is asked alone",
         ile(temel(), [](TOdemeGirdisi& g) { g.Diger = 7.5; }), true, 7.5, 12.5},
        {"other amount below zero counts as none",
         ile(temel(), [](TOdemeGirdisi& g) { g.Diger = -3; }), false, 5, 5},
        {"a box once shown stays shown",
         ile(temel(), [](TOdemeGirdisi& g) { g.ParkKutusuGorunur = true; }), true, 0, 5},
        {"the wash price of no wash is not added",
         ile(temel(), [](TOdemeGirdisi& g) { g.YikamaIndeksi = 0, g.YikamaUcreti = 20; }), false, 5, 5},
        {"impound: the stored total comes on top when shown, stands alone when written",
         ile(temel(), [](TOdemeGirdisi& g) {
             // The assignments are joined by the comma operator into one statement. Shown: stored
             // 100 plus wash 20 plus park 5 = 125; written: 105.
             g.YediEmin = true, g.YediEminToplami = 100, g.YikamaIndeksi = 1, g.YikamaUcreti = 20,
             g.ParkUcretiDahil = true;
         }),
         true, 125, 105},
    };
    for (const Durum& d : durumlar) {
        // Every failure below is labelled with the row's name.
        SCOPED_TRACE(d.ad);
        // The park box can be shown with nothing asked, as in the "once shown" row (0 shown, 5
        // written).
        const TOdemeToplami t = OdemeToplamiHesapla(d.girdi);
        EXPECT_EQ(t.ParkKutusuGorunur, d.kutuGorunur);
        EXPECT_DOUBLE_EQ(t.Gosterilen, d.gosterilen);
        EXPECT_DOUBLE_EQ(t.Yazilan, d.yazilan);
    }
}

} // namespace
