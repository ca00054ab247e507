#include "mainwindow/UcretHesaplaU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/sys/Clock.h"

#include <QDebug>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

std::function<bool()> YediEminKartiAcik;

namespace {

constexpr qint64 kGunSaniye = 86400;

// Whole seconds of the day; milliseconds are dropped, an empty time is
// midnight.
qint64 gunSaniyesi(const QTime& t) {
    return t.isValid() ? qint64(t.hour()) * 3600 + t.minute() * 60 + t.second() : 0;
}

// Seconds from entry to exit. Same date with the exit not earlier: the
// difference of the times; any other entry on or after the exit date: 0.
qint64 sureSaniye(const QDate& girisTarihi, const QDate& cikisTarihi, const QTime& girisSaati,
                  const QTime& cikisSaati) {
    if (!girisTarihi.isValid() || !cikisTarihi.isValid())
        return 0;
    const qint64 g = gunSaniyesi(girisSaati), c = gunSaniyesi(cikisSaati);
    if (girisTarihi == cikisTarihi && g <= c)
        return c - g;
    if (girisTarihi >= cikisTarihi)
        return 0;
    return girisTarihi.daysTo(cikisTarihi) * kGunSaniye + c - g;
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

long double ondalik(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QLatin1String(alan)).asFloat(); }
int tamsayi(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QLatin1String(alan)).asInteger(); }

// A text read as an integer; unreadable gives 0.
int metinSayi(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Lengths of the four day tiers, from the day numbers that bound them.
struct Kademeler {
    int Uzunluk[4];
    long double Fiyat[4];
};

Kademeler kademeleriOku(db::DataSetBase& ds) {
    auto ust = [](int gun) { return gun > 0 ? gun : 99999; };
    const int gun1 = tamsayi(ds, "GUN1"), gun11 = tamsayi(ds, "GUN1_1"), gun21 = tamsayi(ds, "GUN2_1"),
              gun31 = tamsayi(ds, "GUN3_1");
    return Kademeler{{ust(gun11) - gun1, ust(gun21) - gun11, ust(gun31) - gun21, 999999 - gun31},
                     {ondalik(ds, "GUN_YUZDE1"), ondalik(ds, "GUN_YUZDE2"), ondalik(ds, "GUN_YUZDE3"),
                      ondalik(ds, "GUN_YUZDE4")}};
}

// Whole days of a period row of MTarifeDT.
int donemGunu(db::DataSetBase& m) {
    const qint64 s = sureSaniye(m.fieldByName(QStringLiteral("BASLANGIC_TARIHI")).asDate(),
                                m.fieldByName(QStringLiteral("BITIS_TARIHI")).asDate(),
                                m.fieldByName(QStringLiteral("BASLANGIC_SAAT")).asTime(),
                                m.fieldByName(QStringLiteral("BITIS_SAAT")).asTime());
    return static_cast<int>(s / kGunSaniye);
}

} // namespace

long double SureHesapla(int Birim, const QDate& GirisTarihi, const QDate& CikisTarihi, const QTime& GirisSaati,
                        const QTime& CikisSaati) {
    if (Birim <= 0)
        return 0;
    return static_cast<long double>(sureSaniye(GirisTarihi, CikisTarihi, GirisSaati, CikisSaati)) / Birim;
}

TUcretHesapla::TUcretHesapla(TD_Genel& VeriModulu) : dm_(VeriModulu) {}

TUcretHesapla::Anlar TUcretHesapla::AnlariAl(db::DataSetBase* DataSet) const {
    auto deger = [](db::DataSetBase& ds, const char* alan) -> QVariant {
        if (!ds.active() || ds.isEmpty())
            return {};
        return ds.fieldByName(QLatin1String(alan)).value();
    };
    Anlar a;
    if (DataSet) {
        a.GirisTarihi = deger(*DataSet, "GIRISTARIHI").toDate();
        a.GirisSaati = deger(*DataSet, "GIRISSAATI").toTime();
        a.CikisTarihi = ProgramTarihi;
        a.CikisSaati = ProgramSaati;
    } else if (YediEminKartiAcik && YediEminKartiAcik()) {
        db::DataSet& y = dm_.YediEmin_Ds;
        a.GirisTarihi = deger(y, "ARACGELISTARIHI").toDate();
        a.GirisSaati = deger(y, "ARACGELISZAMANI").toTime();
        a.CikisTarihi = deger(y, "CIKISTARIHI").toDate();
        a.CikisSaati = deger(y, "CIKISZAMANI").toTime();
    } else {
        db::DataSet& h = dm_.Hareket_Ds;
        a.GirisTarihi = deger(h, "GIRISTARIHI").toDate();
        a.GirisSaati = deger(h, "GIRISSAATI").toTime();
        a.CikisTarihi = ProgramTarihi;
        a.CikisSaati = ProgramSaati;
    }
    // A stay with an end missing (no current row, an impound record without
    // its exit) has no length: a blank date would otherwise count every day
    // since the calendar's start.
    if (!a.GirisTarihi.isValid() || !a.CikisTarihi.isValid()) {
        if (a.CikisTarihi.isValid()) {
            a.GirisTarihi = a.CikisTarihi;
            a.GirisSaati = a.CikisSaati;
        } else if (a.GirisTarihi.isValid()) {
            a.CikisTarihi = a.GirisTarihi;
            a.CikisSaati = a.GirisSaati;
        } else {
            a.GirisTarihi = a.CikisTarihi = ProgramTarihi;
            a.GirisSaati = a.CikisSaati = ProgramSaati;
        }
    }
    return a;
}

bool TUcretHesapla::TarifeBul(long double TarifeKodu) {
    db::DataSet& q = dm_.QTarife;
    YenidenAc(q);
    if (!q.locate(QStringLiteral("BLUCRKODU"), static_cast<double>(TarifeKodu)))
        return false;
    // The versions of this tariff, oldest first.
    db::DataSet& dt = dm_.QTarifeDT;
    dt.setSelectSql(
        QStringLiteral("SELECT * FROM AYARUCRET\nWHERE BLMASKODU > 0 AND BLMASKODU = :P1\nORDER BY TARIFE_TARIHI"));
    dt.setParam(QStringLiteral("P1"), q.fieldByName(QStringLiteral("BLUCRKODU")).value());
    YenidenAc(dt);
    return true;
}

int TUcretHesapla::Birim() const {
    return metinSayi(dm_.QTarife.fieldByName(QStringLiteral("SAATDAKIKA")).asString()) == 1 ? 60 : 3600;
}

TUcretHesapla::GunVeKalan TUcretHesapla::GunHesapla(const Anlar& a, int birim) {
    const qint64 saniye = sureSaniye(a.GirisTarihi, a.CikisTarihi, a.GirisSaati, a.CikisSaati);
    Sure = static_cast<long double>(saniye) / birim;
    GunVeKalan g;
    g.Gun = static_cast<int>(saniye / kGunSaniye);
    // From whole seconds, so that a left-over on a band's bound lands on it.
    g.Kalan = static_cast<long double>(saniye - qint64(g.Gun) * kGunSaniye) / birim;
    g.UcretliGun = g.Gun + (g.Kalan > 0 ? 1 : 0);
    Kalan = g.Kalan;
    return g;
}

bool TUcretHesapla::SaatBandiBul(long double KalanSure) {
    db::DataSet& t = dm_.QTarife;
    BulunanUcret = 0;
    for (int n = 1; n <= 24; ++n) {
        const long double bitis = t.fieldByName(QStringLiteral("BITIS%1").arg(n)).asFloat();
        if (KalanSure > 0 && KalanSure <= bitis) {
            BulunanUcret = t.fieldByName(QStringLiteral("UCRET%1").arg(n)).asFloat();
            return !(BulunanUcret > 0);
        }
    }
    return true;
}

long double TUcretHesapla::UcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu) {
    Ucret = BulunanUcret = Sure = Kalan = 0;
    // Reopened first: a tariff added or changed at another workstation since
    // the list was last read must not price the stay at 0 or by the old kind.
    if (!TarifeBul(TarifeKodu))
        return 0;
    switch (tamsayi(dm_.QTarife, "DETAY_KULLAN")) {
    case 1:
        return StandartUcretHesapla(DataSet, TarifeKodu);
    case 2:
        if (dm_.QTarifeDT.isEmpty())
            return StandartUcretHesapla(DataSet, TarifeKodu);
        return DetayliUcretHesapla(DataSet, TarifeKodu);
    default:
        return 0;
    }
}

long double TUcretHesapla::StandartUcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu) {
    const Anlar a = AnlariAl(DataSet);
    Ucret = BulunanUcret = Sure = Kalan = 0;
    if (!TarifeBul(TarifeKodu))
        return 0;
    db::DataSet& t = dm_.QTarife;

    GunVeKalan g;
    if (tamsayi(t, "SURE_HESABINI_SAATSIZYAP") == 1) {
        // Calendar days only: the times of day do not count.
        g.Gun = tamGun(a.GirisTarihi, a.CikisTarihi);
        g.UcretliGun = g.Gun;
    } else {
        g = GunHesapla(a, Birim());
    }

    switch (tamsayi(t, "HESAPLAMA_TURU")) {
    case 1: {
        const long double gunluk = ondalik(t, "GUNLUK");
        if (tamsayi(t, "IND_UYGULA") != 1) {
            Ucret = 0;
            if (g.Gun > 0) {
                Ucret += gunluk * g.Gun;
                Ucret += ondalik(t, "SABIT_PARK_UCRETI");
            }
            if (g.Kalan > 0)
                Ucret += SaatBandiBul(g.Kalan) ? gunluk : BulunanUcret;
            break;
        }
        // Long-stay discount: from S on, a day costs IND_ORANI percent of
        // the daily price. The left-over is never charged here.
        const QDate s = a.GirisTarihi.addMonths(std::max(tamsayi(t, "IND_BASLAMA_SURESI"), 0));
        if (!(s < a.CikisTarihi)) {
            Ucret += gunluk * g.Gun;
            Ucret += ondalik(t, "SABIT_PARK_UCRETI");
        } else {
            Ucret = 0;
            Ucret += gunluk * tamGun(a.GirisTarihi, s);
            Ucret = kurusaYuvarla(Ucret + gunluk * (ondalik(t, "IND_ORANI") / 100) * tamGun(s, a.CikisTarihi));
            Ucret += ondalik(t, "SABIT_PARK_UCRETI");
        }
        break;
    }
    case 2: {
        // Day tiers; P is the price of a day beyond the tiers used.
        Kademeler k = kademeleriOku(t);
        long double p = 0;
        int d = g.Gun;
        for (int i = 0; i < 4; ++i) {
            if (d > 0 && k.Uzunluk[i] > 0) {
                const int n = std::min(d, k.Uzunluk[i]);
                d -= n;
                Ucret += k.Fiyat[i] * n;
                p = k.Fiyat[std::min(i + 1, 3)];
                // A free first tier that covers the whole stay keeps the
                // left-over free as well.
                if (i == 0 && k.Uzunluk[0] >= g.UcretliGun && k.Fiyat[0] == 0)
                    p = 0;
            }
        }
        Ucret += d * p;
        if (g.Kalan > 0)
            Ucret += SaatBandiBul(g.Kalan) ? p : BulunanUcret;
        break;
    }
    default:
        Ucret = 0;
    }
    return Ucret;
}

long double TUcretHesapla::DetayliUcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu) {
    const Anlar a = AnlariAl(DataSet);
    Ucret = BulunanUcret = Sure = Kalan = 0;
    if (!TarifeBul(TarifeKodu))
        return 0;
    db::DataSet& t = dm_.QTarife;
    db::DataSet& dt = dm_.QTarifeDT;
    db::MemTable& m = dm_.MTarifeDT;
    if (!m.active())
        m.open();

    m.disableControls();
    const auto sonra = qScopeGuard([&m] {
        if (m.active()) {
            if (m.editing())
                m.cancel();
            m.first();
        }
        m.enableControls();
    });

    TarifeDonemleriOlustur(a.GirisTarihi, a.CikisTarihi, a.GirisSaati, a.CikisSaati);
    const GunVeKalan g = GunHesapla(a, Birim());
    int r = g.Gun;   // whole days still to price

    auto surumBul = [&] { dt.locate(QStringLiteral("BLUCRKODU"), m.fieldByName(QStringLiteral("BLUCRKODU")).value()); };
    auto baslangic = [&m] { return m.fieldByName(QStringLiteral("BASLANGIC_TARIHI")).asDate(); };

    switch (tamsayi(t, "HESAPLAMA_TURU")) {
    case 1: {
        for (m.first(); !m.eof(); m.next()) {
            surumBul();
            if (r > 0 && baslangic() < a.CikisTarihi) {
                const int n = std::min(r, donemGunu(m));
                Ucret += ondalik(dt, "GUNLUK") * n;
                r -= n;
            }
        }
        // Days between or after the periods, at the last version's price.
        Ucret += r * ondalik(dt, "GUNLUK");
        if (g.Kalan > 0)
            Ucret += SaatBandiBul(g.Kalan) ? ondalik(dt, "GUNLUK") : BulunanUcret;
        break;
    }
    case 2: {
        // Tier lengths come from the first version and are used up across
        // the periods.
        dt.first();
        Kademeler k = kademeleriOku(dt);
        long double p = ondalik(dt, "GUNLUK");
        for (m.first(); !m.eof(); m.next()) {
            surumBul();
            if (r > 0)
                p = ondalik(dt, "GUNLUK");
            if (r == 0 && baslangic() <= a.GirisTarihi)
                p = ondalik(dt, "GUN_YUZDE1");
            if (r > 0 && baslangic() < a.CikisTarihi) {
                int pd = donemGunu(m);
                const Kademeler fiyat = kademeleriOku(dt);
                for (int i = 0; i < 4; ++i) {
                    if (pd > 0 && r > 0 && k.Uzunluk[i] > 0) {
                        // A period longer than the days left overshoots r; the
                        // days after the rows then take the overshoot back at
                        // the same tier price.
                        const int n = std::min(pd, k.Uzunluk[i]);
                        r -= n;
                        Ucret += fiyat.Fiyat[i] * n;
                        pd -= n;
                        k.Uzunluk[i] -= n;
                        p = fiyat.Fiyat[i];
                    }
                }
            }
        }
        Ucret += r * p;
        if (g.Kalan > 0)
            Ucret += SaatBandiBul(g.Kalan) ? p : BulunanUcret;
        break;
    }
    default:
        Ucret = 0;
    }
    return Ucret;
}

void TUcretHesapla::TarifeDonemleriOlustur(const QDate& GirisTarihi, const QDate& CikisTarihi,
                                           const QTime& GirisSaati, const QTime& CikisSaati) {
    db::MemTable& m = dm_.MTarifeDT;
    db::DataSet& dt = dm_.QTarifeDT;
    if (!m.active())
        m.open();
    m.emptyTable();
    if (!dt.active())
        dt.open();
    dt.fetchAll();
    dt.first();

    auto yaz = [&m](const char* alan, const QVariant& v) { m.fieldByName(QLatin1String(alan)).setValue(v); };

    if (dt.recordCount() <= 1) {
        // One period over the whole stay. It carries the master's key, which
        // is never a version's: the pricing stays on the single version.
        m.append();
        yaz("BLUCRKODU", dm_.QTarife.fieldByName(QStringLiteral("BLUCRKODU")).value());
        yaz("BASLANGIC_TARIHI", GirisTarihi);
        yaz("BASLANGIC_SAAT", GirisSaati);
        yaz("BITIS_TARIHI", CikisTarihi);
        yaz("BITIS_SAAT", CikisSaati.addMSecs(1));
        m.post();
        return;
    }

    const QTime saat = ProgramSaati;
    for (dt.first(); !dt.eof(); dt.next()) {
        const QDate tarih = dt.fieldByName(QStringLiteral("TARIFE_TARIHI")).asDate();
        if (!m.isEmpty()) {
            m.last();
            if (tarih < GirisTarihi) {
                // The earlier version no longer applies at the entry.
                m.remove();
            } else {
                m.edit();
                yaz("BITIS_TARIHI", tarih);
                yaz("BITIS_SAAT", saat.addMSecs(1));
                m.post();
            }
        }
        const bool ilk = m.isEmpty();
        m.append();
        yaz("BLUCRKODU", dt.fieldByName(QStringLiteral("BLUCRKODU")).value());
        if (ilk) {
            yaz("BASLANGIC_TARIHI", GirisTarihi);
            yaz("BASLANGIC_SAAT", GirisSaati);
        } else {
            yaz("BASLANGIC_TARIHI", tarih.addDays(1));
            yaz("BASLANGIC_SAAT", saat);
        }
        m.post();
    }
    m.last();
    m.edit();
    yaz("BITIS_TARIHI", CikisTarihi);
    yaz("BITIS_SAAT", CikisSaati.addMSecs(1));
    m.post();
}

// ------------------------------------------------------------ migration

namespace {

// Runs one statement in the shared transaction and commits it; a failing
// statement is logged and left at that.
void tekSqlCalistir(TD_Genel& dm, const QString& sql) {
    try {
        db::Statement st(dm.Vandrel_DB, &dm.Vandrel_Tr);
        st.setParamCheck(false);
        st.execute(sql);
        st.close();
        if (dm.Vandrel_Tr.active())
            dm.Vandrel_Tr.commitRetaining();
    } catch (const db::DbError& e) {
        qWarning().noquote() << "Statement failed and was skipped:" << sql << "-" << e.message();
    }
}

double yeniTarifeKodu(TD_Genel& dm) {
    const int kod = dm.NewKodu(1, QStringLiteral("AYARUCRET_GEN"));
    if (kod < 0)
        throw db::DbError(QStringLiteral("AYARUCRET_GEN üreteci okunamadı"));
    return kod;
}

// 2 (day tiers, dated) when the row priced tier days, else 1.
int hesaplamaTuru(db::DataSetBase& kaynak) {
    return ondalik(kaynak, "GUN_YUZDE1") > 0 || ondalik(kaynak, "GUN_YUZDE2") > 0 ? 2 : 1;
}

void yaz(db::DataSetBase& ds, const QString& alan, const QVariant& v) { ds.fieldByName(alan).setValue(v); }

// The tariff columns of the AYAR row into the tariff being appended.
void TarifeAlanlariKopyala(db::DataSetBase& ayar, db::DataSetBase& tarife) {
    QStringList alanlar;
    for (int i = 1; i <= 24; ++i)
        alanlar << QStringLiteral("UCRET%1").arg(i) << QStringLiteral("BITIS%1").arg(i);
    for (int i = 1; i <= 4; ++i)
        alanlar << QStringLiteral("GUN%1").arg(i) << QStringLiteral("GUN%1_1").arg(i)
                << QStringLiteral("GUN_YUZDE%1").arg(i);
    alanlar << QStringLiteral("ABONELIKUCRETI") << QStringLiteral("ICYIKAMA") << QStringLiteral("DISYIKAMA")
            << QStringLiteral("ICDISYIKAMA") << QStringLiteral("PESINUCRET");
    const bool satirVar = ayar.active() && !ayar.isEmpty();
    for (const QString& a : alanlar)
        yaz(tarife, a, satirVar ? ayar.fieldByName(a).value() : QVariant());

    const long double gunluk = satirVar ? ondalik(ayar, "GUNLUK") : 0;
    yaz(tarife, QStringLiteral("GUNLUK"), gunluk > 0 ? static_cast<double>(gunluk) : 1.0);
    yaz(tarife, QStringLiteral("TARIFE_TARIHI"), ProgramTarihi.addYears(-1));
    const int birim = satirVar ? metinSayi(ayar.fieldByName(QStringLiteral("SAATDAKIKA")).asString()) : 0;
    yaz(tarife, QStringLiteral("SAATDAKIKA"), QString::number(std::max(birim, 0)));
    yaz(tarife, QStringLiteral("TARIFE_TURU"), 1);
    const int tur = satirVar ? hesaplamaTuru(ayar) : 1;
    yaz(tarife, QStringLiteral("HESAPLAMA_TURU"), tur);
    yaz(tarife, QStringLiteral("DETAY_KULLAN"), tur);
}

} // namespace

void TarifeSistemiGuncelle(TD_Genel& dm, const std::function<void()>& TarifeListesiDoldur) {
    db::DataSet& q = dm.GenelQ;
    q.close();
    q.setSelectSql(QStringLiteral("SELECT GEN_ID(UPDATE_TARIFE_SISTEMI,0) FROM AYAR"));
    try {
        q.open();
        q.close();
        return;   // the marker exists: done before
    } catch (const db::DbError&) {
        q.close();
    }

    db::DataSet& t = dm.TarifeUcret_DS;
    // The new rows are committed together once all are posted, so that a
    // failure part way rolls every one of them back and the next start
    // begins afresh, instead of adding the same versions a second time.
    db::DataSetBase::Handler kayitSonrasi = std::exchange(t.afterPost, nullptr);
    const auto geriKoy = qScopeGuard([&] { t.afterPost = kayitSonrasi; });
    bool eklendi = false;
    auto kaydet = [&] {
        t.post();
        eklendi = true;
    };
    auto eklenenleriOnayla = [&] {
        if (!eklendi)
            return;
        eklendi = false;
        if (kayitSonrasi)
            kayitSonrasi(t);
        else
            t.transaction().commitRetaining();
    };

    try {
        if (!t.active())
            YenidenAc(t);

        // Every old main tariff becomes a dated version of itself.
        q.setSelectSql(QStringLiteral("SELECT * FROM AYARUCRET WHERE COALESCE(BLMASKODU,0) = 0"));
        q.open();
        q.fetchAll();
        const QDate surumTarihi = sys::Clock::currentDateTime().date().addYears(-1);
        static const QStringList haric = {QStringLiteral("BLUCRKODU"), QStringLiteral("BLMASKODU"),
                                          QStringLiteral("TANIMI")};
        for (q.first(); !q.eof(); q.next()) {
            t.append();
            for (int i = 0; i < q.fieldCount(); ++i) {
                db::Field& kaynak = q.field(i);
                if (haric.contains(kaynak.name(), Qt::CaseInsensitive))
                    continue;
                if (db::Field* hedef = t.findField(kaynak.name()); hedef && hedef->writable())
                    hedef->setValue(kaynak.value());
            }
            yaz(t, QStringLiteral("BLUCRKODU"), yeniTarifeKodu(dm));
            yaz(t, QStringLiteral("BLMASKODU"), q.fieldByName(QStringLiteral("BLUCRKODU")).value());
            const long double gunluk = ondalik(q, "GUNLUK");
            yaz(t, QStringLiteral("GUNLUK"), gunluk > 0 ? static_cast<double>(gunluk) : 1.0);
            yaz(t, QStringLiteral("TARIFE_TARIHI"), surumTarihi);
            yaz(t, QStringLiteral("SAATDAKIKA"),
                QString::number(std::max(metinSayi(q.fieldByName(QStringLiteral("SAATDAKIKA")).asString()), 0)));
            yaz(t, QStringLiteral("TARIFE_TURU"), 2);
            const int tur = hesaplamaTuru(q);
            yaz(t, QStringLiteral("HESAPLAMA_TURU"), tur);
            yaz(t, QStringLiteral("DETAY_KULLAN"), tur);
            kaydet();
        }
        q.close();

        // The single tariff of AYAR becomes the "Standart" tariff, and every
        // record that named it (tariff 0) now names that tariff.
        if (!t.locate(QStringLiteral("TARIFE_TURU"), 1)) {
            q.setSelectSql(QStringLiteral("SELECT * FROM AYAR"));
            q.open();
            t.append();
            yaz(t, QStringLiteral("TANIMI"), QStringLiteral("Standart"));
            yaz(t, QStringLiteral("BLMASKODU"), 0);
            const double anaKod = yeniTarifeKodu(dm);
            yaz(t, QStringLiteral("BLUCRKODU"), anaKod);
            TarifeAlanlariKopyala(q, t);
            kaydet();
            t.append();
            yaz(t, QStringLiteral("BLUCRKODU"), yeniTarifeKodu(dm));
            yaz(t, QStringLiteral("BLMASKODU"), anaKod);
            TarifeAlanlariKopyala(q, t);
            kaydet();
            q.close();
            eklenenleriOnayla();

            const QString kod = QString::number(anaKod, 'f', 0);
            tekSqlCalistir(dm, QStringLiteral("UPDATE ABONE SET UCR_TURU=%1 WHERE UCR_TURU=0").arg(kod));
            tekSqlCalistir(dm, QStringLiteral("UPDATE HAREKET SET UCR_TURU=%1 WHERE UCR_TURU=0").arg(kod));
            tekSqlCalistir(dm, QStringLiteral("UPDATE YEDIEMIN SET VANDRELTARIFESI=%1 WHERE VANDRELTARIFESI=0").arg(kod));
            tekSqlCalistir(dm, QStringLiteral("UPDATE AYAR SET OTOGIRISUCR_TURU=%1 WHERE OTOGIRISUCR_TURU=0").arg(kod));
        }
        eklenenleriOnayla();

        tekSqlCalistir(dm, QStringLiteral("CREATE GENERATOR UPDATE_TARIFE_SISTEMI"));

        YenidenAc(dm.QTarife);
        if (TarifeListesiDoldur)
            TarifeListesiDoldur();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Tariff migration failed and was rolled back; it runs again at the next start:"
                             << e.what();
        try {
            if (t.editing())
                t.cancel();
            q.close();
            if (dm.Vandrel_Tr.active())
                dm.Vandrel_Tr.rollbackRetaining();
            if (t.active())
                YenidenAc(t);
        } catch (const std::exception& e2) {
            qWarning().noquote() << "Rolling back the tariff migration failed:" << e2.what();
        }
    }
}
