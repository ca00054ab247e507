#include "vehicleflow/OdemeToplamU.h"

#include "data/Genel.h"

TOdemeToplami OdemeToplamiHesapla(const TOdemeGirdisi& g) {
    TOdemeToplami t;
    const double yikama = g.YikamaIndeksi > 0 ? ParaYuvarla(g.YikamaUcreti) : 0;
    const double diger = g.Diger > 0 ? ParaYuvarla(g.Diger) : 0;
    const double borc = g.BorcuEkle ? ParaYuvarla(g.EskiBorc) : 0;
    const double park = ParaYuvarla(g.ParkUcreti);
    const double yediEmin = ParaYuvarla(g.YediEminToplami);

    // Shown: wash, old debt, other amount and an impound row's own total;
    // the park fee unless the box leaves it out.
    t.ParkKutusuGorunur = g.ParkKutusuGorunur || g.YikamaIndeksi > 0 || (diger > 0 && g.YikamaIndeksi == 0);
    double a = yikama + borc + diger;
    if (g.YediEmin)
        a += yediEmin;
    const bool parkHaric =
        (t.ParkKutusuGorunur && !g.ParkUcretiDahil) || (!g.ParkUcretiDahil && g.Abone);
    // Each part is an amount at the car park's precision, and so is their
    // sum: what is asked for is what is stored.
    t.Gosterilen = ParaYuvarla(parkHaric ? a : a + park);

    // Written: an impound row's total stands for everything else; the park
    // fee is left out only for a current subscriber with the box unticked.
    double y = g.YediEmin ? yediEmin : yikama + borc + diger;
    if (g.ParkUcretiDahil || !g.Abone)
        y += park;
    if (g.BorcuEkle)
        y -= borc;
    t.Yazilan = ParaYuvarla(y);
    return t;
}
