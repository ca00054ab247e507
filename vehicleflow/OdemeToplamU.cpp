#include "vehicleflow/OdemeToplamU.h"

TOdemeToplami OdemeToplamiHesapla(const TOdemeGirdisi& g) {
    TOdemeToplami t;
    const double yikama = g.YikamaIndeksi > 0 ? g.YikamaUcreti : 0;
    const double diger = g.Diger > 0 ? g.Diger : 0;
    const double borc = g.BorcuEkle ? g.EskiBorc : 0;

    // Shown: wash, old debt, other amount and an impound row's own total;
    // the park fee unless the box leaves it out.
    t.ParkKutusuGorunur = g.ParkKutusuGorunur || g.YikamaIndeksi > 0 || (diger > 0 && g.YikamaIndeksi == 0);
    double a = yikama + borc + diger;
    if (g.YediEmin)
        a += g.YediEminToplami;
    const bool parkHaric =
        (t.ParkKutusuGorunur && !g.ParkUcretiDahil) || (!g.ParkUcretiDahil && g.Abone);
    t.Gosterilen = parkHaric ? a : a + g.ParkUcreti;

    // Written: an impound row's total stands for everything else; the park
    // fee is left out only for a current subscriber with the box unticked.
    double y = g.YediEmin ? g.YediEminToplami : yikama + borc + diger;
    if (g.ParkUcretiDahil || !g.Abone)
        y += g.ParkUcreti;
    if (g.BorcuEkle)
        y -= g.EskiBorc;
    t.Yazilan = y;
    return t;
}
