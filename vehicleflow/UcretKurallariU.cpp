#include "vehicleflow/UcretKurallariU.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr qint64 kGunSaniye = 86400;

// Whole seconds of the day; milliseconds are dropped, an empty time is
// midnight.
qint64 gunSaniyesi(const QTime& t) {
    return t.isValid() ? qint64(t.hour()) * 3600 + t.minute() * 60 + t.second() : 0;
}

// Whole days between two dates, whichever comes first.
int tamGun(const QDate& a, const QDate& b) {
    if (!a.isValid() || !b.isValid())
        return 0;
    return static_cast<int>(std::llabs(a.daysTo(b)));
}

// Money rounded to 2 decimals, halves to the even neighbour; 0 or less
// gives 0.
long double kurusaYuvarla(long double deger) {
    if (!(deger > 0))
        return 0;
    const double f = static_cast<double>(deger * 100.0L);
    return static_cast<long double>(std::nearbyint(f)) / 100.0L;
}

// Lengths of the four day tiers, from the day numbers that bound them.
std::array<int, 4> kademeUzunluklari(int gun1, int gun11, int gun21, int gun31) {
    auto ust = [](int gun) { return gun > 0 ? gun : 99999; };
    return {ust(gun11) - gun1, ust(gun21) - gun11, ust(gun31) - gun21, 999999 - gun31};
}

// Whole days, left-over and charged days of a stay.
struct GunVeKalan {
    int Gun = 0;
    long double Kalan = 0;
    int UcretliGun = 0;
};

GunVeKalan gunHesapla(const TTarife& t, const TKalis& k, TUcretSonucu& s) {
    const int birim = t.Dakika ? 60 : 3600;
    const qint64 saniye = KalisSaniyesi(k.GirisTarihi, k.CikisTarihi, k.GirisSaati, k.CikisSaati);
    s.Sure = static_cast<long double>(saniye) / birim;
    GunVeKalan g;
    g.Gun = static_cast<int>(saniye / kGunSaniye);
    // From whole seconds, so that a left-over on a band's bound lands on it.
    g.Kalan = static_cast<long double>(saniye - qint64(g.Gun) * kGunSaniye) / birim;
    g.UcretliGun = g.Gun + (g.Kalan > 0 ? 1 : 0);
    s.Kalan = g.Kalan;
    return g;
}

int donemGunu(const TTarifeDonemi& d) {
    return static_cast<int>(KalisSaniyesi(d.BaslangicTarihi, d.BitisTarihi, d.BaslangicSaati, d.BitisSaati) /
                            kGunSaniye);
}

} // namespace

double TTarife::YikamaUcreti(int Tur) const {
    switch (Tur) {
    case 1: return ICYIKAMA;
    case 2: return DISYIKAMA;
    case 3: return ICDISYIKAMA;
    default: return 0;
    }
}

qint64 KalisSaniyesi(const QDate& GirisTarihi, const QDate& CikisTarihi, const QTime& GirisSaati,
                     const QTime& CikisSaati) {
    if (!GirisTarihi.isValid() || !CikisTarihi.isValid())
        return 0;
    const qint64 g = gunSaniyesi(GirisSaati), c = gunSaniyesi(CikisSaati);
    if (GirisTarihi == CikisTarihi && g <= c)
        return c - g;
    if (GirisTarihi >= CikisTarihi)
        return 0;
    return GirisTarihi.daysTo(CikisTarihi) * kGunSaniye + c - g;
}

bool SaatBandi(const TTarife& Tarife, long double Kalan, long double& Fiyat) {
    Fiyat = 0;
    for (size_t n = 0; n < Tarife.BITIS.size(); ++n) {
        if (Kalan > 0 && Kalan <= static_cast<long double>(Tarife.BITIS[n])) {
            Fiyat = Tarife.UCRET[n];
            return !(Fiyat > 0);
        }
    }
    return true;
}

TUcretSonucu StandartUcret(const TTarife& t, const TKalis& k) {
    TUcretSonucu s;
    GunVeKalan g;
    if (t.SaatsizSure) {
        // Calendar days only: the times of day do not count.
        g.Gun = tamGun(k.GirisTarihi, k.CikisTarihi);
        g.UcretliGun = g.Gun;
    } else {
        g = gunHesapla(t, k, s);
    }

    long double& ucret = s.Ucret;
    switch (t.HESAPLAMA_TURU) {
    case 1: {
        const long double gunluk = t.GUNLUK;
        if (!t.IndirimUygula) {
            ucret = 0;
            if (g.Gun > 0) {
                ucret += gunluk * g.Gun;
                ucret += t.SABIT_PARK_UCRETI;
            }
            if (g.Kalan > 0)
                ucret += SaatBandi(t, g.Kalan, s.BulunanUcret) ? gunluk : s.BulunanUcret;
            break;
        }
        // Long-stay discount: from S on, a day costs IND_ORANI percent of
        // the daily price. The left-over is never charged here.
        const QDate bas = k.GirisTarihi.addMonths(std::max(t.IND_BASLAMA_SURESI, 0));
        if (!(bas < k.CikisTarihi)) {
            ucret += gunluk * g.Gun;
            ucret += t.SABIT_PARK_UCRETI;
        } else {
            ucret = 0;
            ucret += gunluk * tamGun(k.GirisTarihi, bas);
            ucret = kurusaYuvarla(ucret + gunluk * (static_cast<long double>(t.IND_ORANI) / 100) *
                                              tamGun(bas, k.CikisTarihi));
            ucret += t.SABIT_PARK_UCRETI;
        }
        break;
    }
    case 2: {
        // Day tiers; P is the price of a day beyond the tiers used.
        const std::array<int, 4> uzunluk = kademeUzunluklari(t.GUN1, t.GUN1_1, t.GUN2_1, t.GUN3_1);
        long double p = 0;
        int d = g.Gun;
        for (int i = 0; i < 4; ++i) {
            if (d > 0 && uzunluk[i] > 0) {
                const int n = std::min(d, uzunluk[i]);
                d -= n;
                ucret += static_cast<long double>(t.GUN_YUZDE[i]) * n;
                p = t.GUN_YUZDE[std::min(i + 1, 3)];
                // A free first tier that covers the whole stay keeps the
                // left-over free as well.
                if (i == 0 && uzunluk[0] >= g.UcretliGun && t.GUN_YUZDE[0] == 0)
                    p = 0;
            }
        }
        ucret += d * p;
        if (g.Kalan > 0)
            ucret += SaatBandi(t, g.Kalan, s.BulunanUcret) ? p : s.BulunanUcret;
        break;
    }
    default:
        ucret = 0;
    }
    return s;
}

std::vector<TTarifeDonemi> TarifeDonemleri(const TTarife& t, const TKalis& k, const QTime& ProgramSaati) {
    std::vector<TTarifeDonemi> m;
    if (t.Surumler.size() <= 1) {
        // One period over the whole stay. It carries the master's key, which
        // is never a version's: the pricing stays on the single version.
        m.push_back({t.BLUCRKODU, k.GirisTarihi, k.CikisTarihi, k.GirisSaati, k.CikisSaati.addMSecs(1)});
        return m;
    }
    for (const TTarifeSurumu& v : t.Surumler) {
        if (!m.empty()) {
            if (v.TARIFE_TARIHI < k.GirisTarihi) {
                // The earlier version no longer applies at the entry.
                m.pop_back();
            } else {
                m.back().BitisTarihi = v.TARIFE_TARIHI;
                m.back().BitisSaati = ProgramSaati.addMSecs(1);
            }
        }
        TTarifeDonemi d;
        d.BLUCRKODU = v.BLUCRKODU;
        if (m.empty()) {
            d.BaslangicTarihi = k.GirisTarihi;
            d.BaslangicSaati = k.GirisSaati;
        } else {
            d.BaslangicTarihi = v.TARIFE_TARIHI.addDays(1);
            d.BaslangicSaati = ProgramSaati;
        }
        m.push_back(d);
    }
    m.back().BitisTarihi = k.CikisTarihi;
    m.back().BitisSaati = k.CikisSaati.addMSecs(1);
    return m;
}

TUcretSonucu DetayliUcret(const TTarife& t, const TKalis& k, const QTime& ProgramSaati) {
    TUcretSonucu s;
    s.Detayli = true;
    s.Donemler = TarifeDonemleri(t, k, ProgramSaati);
    const GunVeKalan g = gunHesapla(t, k, s);
    int r = g.Gun;   // whole days still to price

    const std::vector<TTarifeSurumu>& v = t.Surumler;
    static const TTarifeSurumu yok;
    auto surum = [&v](int i) -> const TTarifeSurumu& {
        return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : yok;
    };
    // The version of a period; a key that is no version's keeps the last one.
    auto surumBul = [&v](double kod, int& secili) {
        for (size_t i = 0; i < v.size(); ++i)
            if (std::fabs(v[i].BLUCRKODU - kod) <= 1e-9) {
                secili = static_cast<int>(i);
                return;
            }
    };

    long double& ucret = s.Ucret;
    switch (t.HESAPLAMA_TURU) {
    case 1: {
        // The periods were built walking the versions: the walk ends on the
        // last of several, or on the only one.
        int secili = v.size() <= 1 ? 0 : static_cast<int>(v.size()) - 1;
        for (const TTarifeDonemi& d : s.Donemler) {
            surumBul(d.BLUCRKODU, secili);
            if (r > 0 && d.BaslangicTarihi < k.CikisTarihi) {
                const int n = std::min(r, donemGunu(d));
                ucret += static_cast<long double>(surum(secili).GUNLUK) * n;
                r -= n;
            }
        }
        // Days between or after the periods, at the last version's price.
        const long double gunluk = surum(secili).GUNLUK;
        ucret += r * gunluk;
        if (g.Kalan > 0)
            ucret += SaatBandi(t, g.Kalan, s.BulunanUcret) ? gunluk : s.BulunanUcret;
        break;
    }
    case 2: {
        // Tier lengths come from the first version and are used up across
        // the periods.
        int secili = 0;
        const TTarifeSurumu& ilk = surum(0);
        std::array<int, 4> uzunluk = kademeUzunluklari(ilk.GUN1, ilk.GUN1_1, ilk.GUN2_1, ilk.GUN3_1);
        long double p = ilk.GUNLUK;
        for (const TTarifeDonemi& d : s.Donemler) {
            surumBul(d.BLUCRKODU, secili);
            const TTarifeSurumu& sv = surum(secili);
            if (r > 0)
                p = sv.GUNLUK;
            if (r == 0 && d.BaslangicTarihi <= k.GirisTarihi)
                p = sv.GUN_YUZDE[0];
            if (r > 0 && d.BaslangicTarihi < k.CikisTarihi) {
                int pd = donemGunu(d);
                for (int i = 0; i < 4; ++i) {
                    if (pd > 0 && r > 0 && uzunluk[i] > 0) {
                        // A period longer than the days left overshoots r; the
                        // days after the rows then take the overshoot back at
                        // the same tier price.
                        const int n = std::min(pd, uzunluk[i]);
                        r -= n;
                        ucret += static_cast<long double>(sv.GUN_YUZDE[i]) * n;
                        pd -= n;
                        uzunluk[i] -= n;
                        p = sv.GUN_YUZDE[i];
                    }
                }
            }
        }
        ucret += r * p;
        if (g.Kalan > 0)
            ucret += SaatBandi(t, g.Kalan, s.BulunanUcret) ? p : s.BulunanUcret;
        break;
    }
    default:
        ucret = 0;
    }
    return s;
}

TUcretSonucu UcretHesaplaDegerlerle(const TTarife& Tarife, const TKalis& Kalis, const QTime& ProgramSaati) {
    switch (Tarife.DETAY_KULLAN) {
    case 1:
        return StandartUcret(Tarife, Kalis);
    case 2:
        if (Tarife.Surumler.empty())
            return StandartUcret(Tarife, Kalis);
        return DetayliUcret(Tarife, Kalis, ProgramSaati);
    default:
        return TUcretSonucu{};
    }
}
