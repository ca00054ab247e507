/*
 * Reads parking tariffs from the data module into TTarife values, works out the entry and exit of
 * the stay being priced, and passes both to the pricing routines. Their results are rounded to the
 * car park's money precision, and detailed results are written as periods into MTarifeDT.
 * TarifeOku positions QTarife on a code with its open and scroll handlers held back, then reads
 * that row and its dated versions from QTarifeDT. TTarifeOnbellegi caches those reads per code,
 * misses included, and TUcretHesapla exposes the last result as fields. TarifeSistemiGuncelle is a
 * migration run until a marker generator exists.
 */
#include "vehicleflow/UcretHesaplaU.h"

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

// Optional callback asked by UcretKalisi; when it is unset or returns false, the stay is read from
// Hareket_Ds instead of the impound record.
std::function<bool()> YediEminKartiAcik;

namespace {

long double ondalik(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QLatin1String(alan)).asFloat(); }
int tamsayi(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QLatin1String(alan)).asInteger(); }
double cift(db::DataSetBase& ds, const QString& alan) { return ds.fieldByName(alan).asFloat(); }

// A text read as an integer; unreadable gives 0.
int metinSayi(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// A closed or empty dataset has no current row whose fields could be read.
bool satirDolu(db::DataSetBase& ds) { return ds.active() && !ds.isEmpty(); }

// Reads the version at the dataset's current row; the caller does the positioning.
TTarifeSurumu surumSatiri(db::DataSetBase& ds) {
    TTarifeSurumu v;
    v.BLUCRKODU = cift(ds, QStringLiteral("BLUCRKODU"));
    v.TARIFE_TARIHI = ds.fieldByName(QStringLiteral("TARIFE_TARIHI")).asDate();
    v.GUNLUK = cift(ds, QStringLiteral("GUNLUK"));
    v.GUN1 = tamsayi(ds, "GUN1");
    v.GUN1_1 = tamsayi(ds, "GUN1_1");
    v.GUN2_1 = tamsayi(ds, "GUN2_1");
    v.GUN3_1 = tamsayi(ds, "GUN3_1");
    for (int i = 0; i < 4; ++i)
        v.GUN_YUZDE[i] = cift(ds, QStringLiteral("GUN_YUZDE%1").arg(i + 1));
    return v;
}

} // namespace

// Divides the stay count from KalisSaniyesi by Birim, so a count of 5400 with Birim 60 gives 90; a
// zero or negative Birim gives 0 rather than dividing by it.
long double SureHesapla(int Birim, const QDate& GirisTarihi, const QDate& CikisTarihi, const QTime& GirisSaati,
                        const QTime& CikisSaati) {
    if (Birim <= 0)
        return 0;
    return static_cast<long double>(KalisSaniyesi(GirisTarihi, CikisTarihi, GirisSaati, CikisSaati)) / Birim;
}

// Without a current row in q, the tariff keeps its default values, but the versions are still read
// when Surumler is given.
TTarife TarifeSatiri(db::DataSetBase& q, db::DataSetBase* Surumler) {
    TTarife t;
    if (satirDolu(q)) {
        t.BLUCRKODU = cift(q, QStringLiteral("BLUCRKODU"));
        // SAATDAKIKA is stored as text; only a value reading as 1 after trimming sets Dakika, and
        // unreadable text counts as 0.
        t.Dakika = metinSayi(q.fieldByName(QStringLiteral("SAATDAKIKA")).asString()) == 1;
        // Columns BITIS1..BITIS24 and UCRET1..UCRET24 fill indexes 0..23 of the band arrays.
        for (int n = 0; n < 24; ++n) {
            t.BITIS[n] = cift(q, QStringLiteral("BITIS%1").arg(n + 1));
            t.UCRET[n] = cift(q, QStringLiteral("UCRET%1").arg(n + 1));
        }
        t.GUNLUK = cift(q, QStringLiteral("GUNLUK"));
        t.HESAPLAMA_TURU = tamsayi(q, "HESAPLAMA_TURU");
        t.DETAY_KULLAN = tamsayi(q, "DETAY_KULLAN");
        t.GUN1 = tamsayi(q, "GUN1");
        t.GUN1_1 = tamsayi(q, "GUN1_1");
        t.GUN2_1 = tamsayi(q, "GUN2_1");
        t.GUN3_1 = tamsayi(q, "GUN3_1");
        for (int i = 0; i < 4; ++i)
            t.GUN_YUZDE[i] = cift(q, QStringLiteral("GUN_YUZDE%1").arg(i + 1));
        t.SABIT_PARK_UCRETI = cift(q, QStringLiteral("SABIT_PARK_UCRETI"));
        t.SaatsizSure = tamsayi(q, "SURE_HESABINI_SAATSIZYAP") == 1;
        t.IndirimUygula = tamsayi(q, "IND_UYGULA") == 1;
        t.IND_BASLAMA_SURESI = tamsayi(q, "IND_BASLAMA_SURESI");
        t.IND_ORANI = cift(q, QStringLiteral("IND_ORANI"));
        t.ICYIKAMA = cift(q, QStringLiteral("ICYIKAMA"));
        t.DISYIKAMA = cift(q, QStringLiteral("DISYIKAMA"));
        t.ICDISYIKAMA = cift(q, QStringLiteral("ICDISYIKAMA"));
    }
    if (Surumler) {
        db::DataSetBase& dt = *Surumler;
        if (!dt.active())
            dt.open();
        // Every row is fetched so the loop below sees all versions, and the dataset is left on its
        // first row afterwards.
        dt.fetchAll();
        for (dt.first(); !dt.eof(); dt.next())
            t.Surumler.push_back(surumSatiri(dt));
        dt.first();
    }
    return t;
}

// Takes QTarife's afterOpen and afterScroll handlers and leaves null in their place while the
// object lives; the destructor puts them back even when leaving by return or exception.
TTarifeSurumleriBeklet::TTarifeSurumleriBeklet(TD_Genel& dm)
    : dm_(dm), acilinca_(std::exchange(dm.QTarife.afterOpen, nullptr)),
      kayinca_(std::exchange(dm.QTarife.afterScroll, nullptr)) {}

TTarifeSurumleriBeklet::~TTarifeSurumleriBeklet() {
    dm_.QTarife.afterOpen = std::move(acilinca_);
    dm_.QTarife.afterScroll = std::move(kayinca_);
}

// Returns false and leaves Tarife untouched when the code is not in the list.
bool TarifeOku(TD_Genel& dm, long double TarifeKodu, TTarife& Tarife, bool ListeyiYenile) {
    db::DataSet& q = dm.QTarife;
    bool bulundu = false;
    {
        // Opening and moving the list would read the versions of every row
        // passed on the way; they are read once below, for the row found.
        TTarifeSurumleriBeklet bekle(dm);
        // Reopened: a tariff added or changed at another workstation since
        // the list was last read must not price the stay at 0 or by the old
        // kind.
        if (ListeyiYenile || !q.active())
            YenidenAc(q);
        bulundu = q.locate(QStringLiteral("BLUCRKODU"), static_cast<double>(TarifeKodu));
    }
    // QTarifeDT follows QTarife's row, as the data module keeps it.
    dm.QTarifeAfterOpen(q);
    // The handler call above runs even when the code was not found, so QTarifeDT matches whatever
    // row QTarife is left on.
    if (!bulundu)
        return false;
    Tarife = TarifeSatiri(q, &dm.QTarifeDT);
    return true;
}

// The stay comes from the given dataset with the exit set to the program's date and time.
// Otherwise it comes from the impound record, both ends from the record, when the callback reports
// that card open, and from Hareket_Ds with the exit at the program time in any other case. deger
// yields a null value for a closed or empty dataset, which converts to an invalid date or time.
TKalis UcretKalisi(TD_Genel& dm, db::DataSetBase* DataSet) {
    auto deger = [](db::DataSetBase& ds, const char* alan) -> QVariant {
        if (!ds.active() || ds.isEmpty())
            return {};
        return ds.fieldByName(QLatin1String(alan)).value();
    };
    TKalis a;
    if (DataSet) {
        a.GirisTarihi = deger(*DataSet, "GIRISTARIHI").toDate();
        a.GirisSaati = deger(*DataSet, "GIRISSAATI").toTime();
        a.CikisTarihi = ProgramTarihi;
        a.CikisSaati = ProgramSaati;
    } else if (YediEminKartiAcik && YediEminKartiAcik()) {
        db::DataSet& y = dm.YediEmin_Ds;
        a.GirisTarihi = deger(y, "ARACGELISTARIHI").toDate();
        a.GirisSaati = deger(y, "ARACGELISZAMANI").toTime();
        a.CikisTarihi = deger(y, "CIKISTARIHI").toDate();
        a.CikisSaati = deger(y, "CIKISZAMANI").toTime();
    } else {
        db::DataSet& h = dm.Hareket_Ds;
        a.GirisTarihi = deger(h, "GIRISTARIHI").toDate();
        a.GirisSaati = deger(h, "GIRISSAATI").toTime();
        a.CikisTarihi = ProgramTarihi;
        a.CikisSaati = ProgramSaati;
    }
    // A stay with an end missing (no current row, an impound record without
    // its exit) has no length: a blank date would otherwise count every day
    // since the calendar's start.
    if (!a.GirisTarihi.isValid() || !a.CikisTarihi.isValid()) {
        // For example, a missing entry with an exit of 12:00 becomes a zero-length stay from 12:00
        // to 12:00; both ends missing fall back to the program's date and time.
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

// Replaces the table's contents with one row per period. The guard runs on normal and exceptional
// exit: it cancels an append left unposted, returns to the first row and re-enables controls.
void DonemleriYaz(db::MemTable& m, const std::vector<TTarifeDonemi>& Donemler) {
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
    m.emptyTable();
    auto yaz = [&m](const char* alan, const QVariant& v) { m.fieldByName(QLatin1String(alan)).setValue(v); };
    for (const TTarifeDonemi& d : Donemler) {
        m.append();
        yaz("BLUCRKODU", d.BLUCRKODU);
        yaz("BASLANGIC_TARIHI", d.BaslangicTarihi);
        yaz("BASLANGIC_SAAT", d.BaslangicSaati);
        yaz("BITIS_TARIHI", d.BitisTarihi);
        yaz("BITIS_SAAT", d.BitisSaati);
        m.post();
    }
}

// The period table is written only when the result is detailed. Sonuc may be null; when it is
// given, it receives the whole result carrying the already rounded fee, the same value that is
// returned.
long double TarifeUcreti(TD_Genel& dm, const TTarife& Tarife, db::DataSetBase* DataSet, TUcretSonucu* Sonuc) {
    TUcretSonucu s = UcretHesaplaDegerlerle(Tarife, UcretKalisi(dm, DataSet), ProgramSaati);
    if (s.Detayli)
        DonemleriYaz(dm.MTarifeDT, s.Donemler);
    // The fee is asked, shown and stored at the car park's precision.
    s.Ucret = ParaYuvarla(static_cast<double>(s.Ucret));
    const long double ucret = s.Ucret;
    if (Sonuc)
        *Sonuc = std::move(s);
    return ucret;
}

// A code that is not found is stored as an empty optional, so it is not looked up again and keeps
// yielding nullptr. The list is reopened on a lookup only while listeOkundu_ is false.
const TTarife* TTarifeOnbellegi::Tarife(long double TarifeKodu) {
    const double kod = static_cast<double>(TarifeKodu);
    auto it = tarifeler_.find(kod);
    if (it == tarifeler_.end()) {
        TTarife t;
        std::optional<TTarife> okunan;
        if (TarifeOku(dm_, TarifeKodu, t, !listeOkundu_))
            okunan = std::move(t);
        it = tarifeler_.emplace(kod, std::move(okunan)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// ---------------------------------------------------------------------------

TUcretHesapla::TUcretHesapla(TD_Genel& VeriModulu) : dm_(VeriModulu) {}

// Rounds here because StandartUcretHesapla and DetayliUcretHesapla pass raw, unrounded results.
long double TUcretHesapla::Al(const TUcretSonucu& s) {
    Ucret = ParaYuvarla(static_cast<double>(s.Ucret));
    BulunanUcret = s.BulunanUcret;
    Sure = s.Sure;
    Kalan = s.Kalan;
    return Ucret;
}

long double TUcretHesapla::UcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu) {
    // Cleared first, so a tariff that is not found leaves the fields reset and the call returns 0.
    Sifirla();
    TTarife t;
    if (!TarifeOku(dm_, TarifeKodu, t))
        return 0;
    TUcretSonucu s;
    TarifeUcreti(dm_, t, DataSet, &s);
    return Al(s);
}

long double TUcretHesapla::StandartUcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu) {
    Sifirla();
    TTarife t;
    if (!TarifeOku(dm_, TarifeKodu, t))
        return 0;
    return Al(StandartUcret(t, UcretKalisi(dm_, DataSet)));
}

long double TUcretHesapla::DetayliUcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu) {
    Sifirla();
    TTarife t;
    if (!TarifeOku(dm_, TarifeKodu, t))
        return 0;
    // Unlike TarifeUcreti, this writes the period table whether or not the result is flagged
    // detailed.
    const TUcretSonucu s = DetayliUcret(t, UcretKalisi(dm_, DataSet), ProgramSaati);
    DonemleriYaz(dm_.MTarifeDT, s.Donemler);
    return Al(s);
}

bool TUcretHesapla::SaatBandiBul(long double KalanSure) {
    // Reads QTarife's current row without looking up a code, so the caller must have positioned
    // it, for example through TarifeOku; any band found is stored in BulunanUcret.
    return SaatBandi(TarifeSatiri(dm_.QTarife, nullptr), KalanSure, BulunanUcret);
}

void TUcretHesapla::TarifeDonemleriOlustur(const QDate& GirisTarihi, const QDate& CikisTarihi,
                                           const QTime& GirisSaati, const QTime& CikisSaati) {
    // Uses QTarife's current row together with its versions from QTarifeDT, without locating any
    // code.
    const TTarife t = TarifeSatiri(dm_.QTarife, &dm_.QTarifeDT);
    DonemleriYaz(dm_.MTarifeDT, TarifeDonemleri(t, {GirisTarihi, CikisTarihi, GirisSaati, CikisSaati}, ProgramSaati));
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
        // commitRetaining keeps the transaction open for the statements that follow.
        if (dm.Vandrel_Tr.active())
            dm.Vandrel_Tr.commitRetaining();
    } catch (const db::DbError& e) {
        qWarning().noquote() << "Statement failed and was skipped:" << sql << "-" << e.message();
    }
}

double yeniTarifeKodu(TD_Genel& dm) {
    // A negative result is treated as failure and thrown, which aborts the migration into its
    // rollback.
    const int kod = dm.NewKodu(1, QStringLiteral("AYARUCRET_GEN"));
    if (kod < 0)
        throw db::DbError(QStringLiteral("AYARUCRET_GEN üreteci okunamadı"));
    return kod;
}

// 2 (day tiers, dated) when the row priced tier days, else 1.
int hesaplamaTuru(db::DataSetBase& kaynak) {
    // Only the first two tier percentages are checked: GUN_YUZDE1 0 and GUN_YUZDE2 15 give 2,
    // while both at 0 give 1.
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
    // The marker is looked up in the catalogue, which every database user
    // may read: a client's user that may not use the marker yet must not
    // take it for missing and run the migration again.
    q.setSelectSql(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'UPDATE_TARIFE_SISTEMI'"));
    q.open();
    // A row means the marker generator exists.
    const bool yapildi = !q.isEmpty();
    q.close();
    if (yapildi)
        return;   // the marker exists: done before

    db::DataSet& t = dm.TarifeUcret_DS;
    // The new rows are committed together once all are posted, so that a
    // failure part way rolls every one of them back and the next start
    // begins afresh, instead of adding the same versions a second time.
    db::DataSetBase::Handler kayitSonrasi = std::exchange(t.afterPost, nullptr);
    const auto geriKoy = qScopeGuard([&] { t.afterPost = kayitSonrasi; });
    bool eklendi = false;
    // Posts the appended row and marks that there are uncommitted rows.
    auto kaydet = [&] {
        t.post();
        eklendi = true;
    };
    // Does nothing when nothing was posted since the last commit. A saved afterPost handler is
    // called once for the whole batch in place of the plain commit.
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
        // The version date is taken from the system clock, while TarifeAlanlariKopyala uses
        // ProgramTarihi.
        const QDate surumTarihi = sys::Clock::currentDateTime().date().addYears(-1);
        static const QStringList haric = {QStringLiteral("BLUCRKODU"), QStringLiteral("BLMASKODU"),
                                          QStringLiteral("TANIMI")};
        for (q.first(); !q.eof(); q.next()) {
            t.append();
            for (int i = 0; i < q.fieldCount(); ++i) {
                db::Field& kaynak = q.field(i);
                // The excluded columns are either rewritten below or, for TANIMI, left blank on
                // the version.
                if (haric.contains(kaynak.name(), Qt::CaseInsensitive))
                    continue;
                // Only columns that exist in the tariff table and are writable are copied.
                if (db::Field* hedef = t.findField(kaynak.name()); hedef && hedef->writable())
                    hedef->setValue(kaynak.value());
            }
            yaz(t, QStringLiteral("BLUCRKODU"), yeniTarifeKodu(dm));
            // The new row's BLMASKODU is the old row's own code, making it a version of that
            // tariff.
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
            // The new tariffs are committed before the UPDATEs start referring to anaKod.
            eklenenleriOnayla();

            // Formatted without decimals, so a code of 17.0 is written as 17.
            const QString kod = QString::number(anaKod, 'f', 0);
            // Each UPDATE runs and commits on its own; a failing one is logged and the rest still
            // run.
            tekSqlCalistir(dm, QStringLiteral("UPDATE ABONE SET UCR_TURU=%1 WHERE UCR_TURU=0").arg(kod));
            tekSqlCalistir(dm, QStringLiteral("UPDATE HAREKET SET UCR_TURU=%1 WHERE UCR_TURU=0").arg(kod));
            tekSqlCalistir(dm, QStringLiteral("UPDATE YEDIEMIN SET VANDRELTARIFESI=%1 WHERE VANDRELTARIFESI=0").arg(kod));
            tekSqlCalistir(dm, QStringLiteral("UPDATE AYAR SET OTOGIRISUCR_TURU=%1 WHERE OTOGIRISUCR_TURU=0").arg(kod));
        }
        // Commits the versions when the Standart branch was skipped; after that branch it does
        // nothing, since the flag was reset.
        eklenenleriOnayla();

        // The marker is created last, so a failure earlier leaves it missing and the migration
        // runs again at the next start.
        tekSqlCalistir(dm, QStringLiteral("CREATE GENERATOR UPDATE_TARIFE_SISTEMI"));

        // Reopened so the new tariffs appear, then the caller's lists are refilled.
        YenidenAc(dm.QTarife);
        if (TarifeListesiDoldur)
            TarifeListesiDoldur();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Tariff migration failed and was rolled back; it runs again at the next start:"
                             << e.what();
        // Cancels a pending append, rolls back the shared transaction and reopens the tariff
        // dataset so rows that were rolled back no longer show; errors here are only logged.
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
