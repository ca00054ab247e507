// The movement list and the cash book over a movement table of N rows (the
// argument: VANDREL_BENCH_SATIR when set, else 2,000,000, and 20,000 beside
// it), 2,000 movements a day, so that a day holds as many rows at every
// size: the first page of the whole list, a day's filter, the day's totals,
// and a change of the sort column. Each reports the rows it fetched.
#include "bench/BenchOrtam.h"
#include "components/MvFiltreDateEdit.h"
#include "data/D_GenelU.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "records/cashbook/F_KasaHrU.h"
#include "records/movements/F_HareketU.h"
#include "records/movements/ListePenceresi.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

namespace {

constexpr int kGunluk = 2000;
const QDate kIlkGun(2020, 1, 1);

struct Ortam : bench::VeritabaniOrtami {
    explicit Ortam(int satir)
        : VeritabaniOrtami([satir](db::Statement& st) {
            st.execute(QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE G DATE; BEGIN WHILE (I <= %1) DO BEGIN "
                "G = DATEADD((I - 1) / %2 DAY TO DATE '2020-01-01'); "
                "INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, CIKISTARIHI, CIKISSAATI, "
                "ARACDURUM, TOPLAMUCRET, ODENEN, ODEMETURU, KASA, TUTARTURU, PESIN, GIREN, CIKAN) "
                "VALUES (:I, '34 AB ' || MOD(:I, 50000), :G, DATEADD(MOD(:I, 1380) MINUTE TO TIME '00:00'), :G, "
                "DATEADD(MOD(:I, 1380) + 45 MINUTE TO TIME '00:00'), 'O', 10, IIF(MOD(:I, 7) = 0, 0, 10), "
                "IIF(MOD(:I, 10) = 0, 1, 0), IIF(MOD(:I, 100) = 0, '1', '0'), IIF(MOD(:I, 200) = 0, '1', '2'), 0, "
                "'Yetkili', 'Yetkili'); "
                "I = I + 1; END END")
                           .arg(satir)
                           .arg(kGunluk));
            st.execute(QStringLiteral("SET GENERATOR HAREKET_GEN TO %1").arg(satir + 1));
          }),
          gunler(satir / kGunluk) {}
    int gunler;
    QDate ortaGun() const { return kIlkGun.addDays(gunler / 2); }
};

std::map<int, std::unique_ptr<Ortam>> ortamlar;

// Both sizes are kept for the whole run: the big table is built once.
Ortam& ortam(int satir) {
    auto& o = ortamlar[satir];
    if (!o)
        o = std::make_unique<Ortam>(satir);
    D_Genel = o->dm.get();
    return *o;
}

// A window of the lists over the benchmark's database, shown, its message
// boxes answered.
template <class Form>
struct Pencere {
    Ortam& o;
    ui::ScriptedResponder cevaplar;
    Form f;
    explicit Pencere(const benchmark::State& state) : o(ortam(static_cast<int>(state.range(0)))) { f.FormShow(); }
    std::pair<Ortam&, Form&> ortamVeForm() { return {o, f}; }
};

// The rows a grid shows at first: the dataset's first fetch.
int ilkSayfa(db::DataSet& q) {
    if (q.recordCount() < 50 && !q.allFetched())
        q.fetchMore(50 - q.recordCount());
    return q.recordCount();
}

void BM_HareketIlkSayfa(benchmark::State& state) {
    Pencere<TF_HareketF> p(state);
    auto [o, f] = p.ortamVeForm();
    int satir = 0;
    for (auto _ : state) {
        f.IQGrapHepsiClick();
        satir = ilkSayfa(o.dm->HareketAra_Ds);
    }
    state.counters["satir"] = satir;
}

void gunFiltresi(TF_HareketF& f, const QDate& gun) {
    f.Temizle();
    f.DateEditCikis1->SetDate(gun);
    f.DateEditCikis2->SetDate(gun);
}

void BM_HareketGunFiltresi(benchmark::State& state) {
    Pencere<TF_HareketF> p(state);
    auto [o, f] = p.ortamVeForm();
    int satir = 0;
    for (auto _ : state) {
        gunFiltresi(f, o.ortaGun());
        f.IQGrapFiltreleClick();
        satir = ilkSayfa(o.dm->HareketAra_Ds);
    }
    state.counters["satir"] = satir;
}

void BM_HareketGunToplamlari(benchmark::State& state) {
    Pencere<TF_HareketF> p(state);
    auto [o, f] = p.ortamVeForm();
    gunFiltresi(f, o.ortaGun());
    f.IQGrapFiltreleClick();
    for (auto _ : state) {
        f.AltToplamHesapla();
        f.ButtonSayiClick();
    }
    state.counters["satir"] = f.KayitSayisi();
}

// The totals of the whole table: every row is read, whatever the indexes.
void BM_HareketTumToplamlar(benchmark::State& state) {
    Pencere<TF_HareketF> p(state);
    auto [o, f] = p.ortamVeForm();
    f.IQGrapHepsiClick();
    for (auto _ : state) {
        f.AltToplamHesapla();
        f.ButtonSayiClick();
    }
    state.counters["satir"] = f.KayitSayisi();
    benchmark::DoNotOptimize(o.gunler);
}

// The totals and the count of the whole table asked for from the window
// ("Alt Toplam Hesapla", then "?"): the window is held only while the
// computation starts (counter pencere_ms); the figures follow from a
// connection of their own (the time of an iteration: until they show).
void BM_HareketTumToplamlarArkada(benchmark::State& state) {
    Pencere<TF_HareketF> p(state);
    auto [o, f] = p.ortamVeForm();
    double tutulan = 0;
    int adet = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.IQGrapHepsiClick();   // the figures of an earlier round are not kept
        state.ResumeTiming();
        const auto bas = std::chrono::steady_clock::now();
        f.AltToplamIste();
        f.SayiIste();
        tutulan += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bas).count();
        ++adet;
        while (f.ToplamHesaplaniyor())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["pencere_ms"] = adet ? tutulan / adet : 0;
    state.counters["satir"] = f.KayitSayisi();
    benchmark::DoNotOptimize(o.gunler);
}

void BM_HareketSiralamaDegisikligi(benchmark::State& state) {
    Pencere<TF_HareketF> p(state);
    auto [o, f] = p.ortamVeForm();
    bool cikis = false;
    int satir = 0;
    for (auto _ : state) {
        cikis = !cikis;
        f.RadioGroupSIRA->button(cikis ? 3 : 2)->setChecked(true);
        f.IQGrapHepsiClick();
        satir = ilkSayfa(o.dm->HareketAra_Ds);
    }
    state.counters["satir"] = satir;
}

void kasaGunu(TF_KasaHrF& f, const QDate& gun) {
    f.Temizle();
    f.DateEditIslem1->SetDate(gun);
    f.DateEditIslem2->SetDate(gun);
}

// The cash book of a day: the list's first page and its income and
// expense totals, in one filtering.
void BM_KasaGunu(benchmark::State& state) {
    Pencere<TF_KasaHrF> p(state);
    auto [o, f] = p.ortamVeForm();
    int satir = 0;
    for (auto _ : state) {
        kasaGunu(f, o.ortaGun());
        f.IQGrapFiltreleClick();
        satir = ilkSayfa(o.dm->KasaHrAra_Ds);
        f.ToplamlariBekle();
    }
    state.counters["satir"] = satir;
}

// The general cash book, unfiltered, as "Filtrele" shows it: the time and
// work until the first page is on the screen (pages of the window's own
// connection; the totals come from one of their own), and, outside the
// timing, how long the totals took to follow (toplam_ms).
void BM_GenelKasaIlkSayfa(benchmark::State& state) {
    Pencere<TF_KasaHrF> p(state);
    auto [o, f] = p.ortamVeForm();
    int satir = 0;
    double bekleme = 0;
    {
        bench::IsSayaci is(state, o.dm->Vandrel_DB);
        for (auto _ : state) {
            f.Temizle();
            f.IQGrapFiltreleClick();
            satir = ilkSayfa(o.dm->KasaHrAra_Ds);
            state.PauseTiming();
            const auto bas = std::chrono::steady_clock::now();
            f.ToplamlariBekle();
            bekleme += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bas).count();
            state.ResumeTiming();
        }
    }
    state.counters["satir"] = satir;
    state.counters["toplam_ms"] = bekleme / std::max<double>(1, static_cast<double>(state.iterations()));
}

// For comparison: the general cash book's totals computed on the window's
// own connection, as the window did before its first page.
void BM_GenelKasaToplamlariPencerede(benchmark::State& state) {
    Pencere<TF_KasaHrF> p(state);
    auto [o, f] = p.ortamVeForm();
    f.Temizle();
    const TListeSorgusu sorgu = KasaListeSorgusu(f.Filtre());
    double gelir = 0;
    {
        bench::IsSayaci is(state, o.dm->Vandrel_DB);
        for (auto _ : state) {
            const auto t = liste::TekSatir(o.dm->KasaHrAra_Ds, KasaToplamSql(sorgu), sorgu.Parametreler);
            gelir = KasaToplamiOku(t).Gelir;
        }
    }
    state.counters["gelir"] = gelir;
}

// The first page of the cash book ordered by key, without the totals.
void BM_KasaIlkSayfa(benchmark::State& state) {
    Pencere<TF_KasaHrF> p(state);
    auto [o, f] = p.ortamVeForm();
    bench::SayfaSayaci sayfa(state, o.dm->Vandrel_DB);
    int satir = 0;
    for (auto _ : state) {
        sayfa.basla();
        db::DataSet& q = o.dm->KasaHrAra_Ds;
        q.close();
        q.setSelectSql(KasaListeSorgusu(f.Filtre()).Sql);
        q.open();
        satir = ilkSayfa(q);
        sayfa.bitir();
    }
    state.counters["satir"] = satir;
}

void BM_KasaSiralamaDegisikligi(benchmark::State& state) {
    Pencere<TF_KasaHrF> p(state);
    auto [o, f] = p.ortamVeForm();
    bench::SayfaSayaci sayfa(state, o.dm->Vandrel_DB);
    bool tarih = false;
    int satir = 0;
    for (auto _ : state) {
        tarih = !tarih;
        sayfa.basla();
        kasaGunu(f, o.ortaGun());
        f.RadioGroupSIRA->button(tarih ? 1 : 0)->setChecked(true);
        f.IQGrapFiltreleClick();
        satir = ilkSayfa(o.dm->KasaHrAra_Ds);
        sayfa.bitir();
    }
    state.counters["satir"] = satir;
}

void argumanlar(benchmark::internal::Benchmark* b) {
    b->Arg(20000)->Arg(bench::ortamSayisi("VANDREL_BENCH_SATIR", 2000000))->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_HareketIlkSayfa)->Apply(argumanlar);
BENCHMARK(BM_HareketGunFiltresi)->Apply(argumanlar);
BENCHMARK(BM_HareketGunToplamlari)->Apply(argumanlar);
BENCHMARK(BM_HareketSiralamaDegisikligi)->Apply(argumanlar);
BENCHMARK(BM_HareketTumToplamlar)->Apply(argumanlar);
BENCHMARK(BM_HareketTumToplamlarArkada)->Apply(argumanlar);
BENCHMARK(BM_KasaIlkSayfa)->Apply(argumanlar);
BENCHMARK(BM_KasaGunu)->Apply(argumanlar);
BENCHMARK(BM_GenelKasaIlkSayfa)->Apply(argumanlar);
BENCHMARK(BM_GenelKasaToplamlariPencerede)->Apply(argumanlar);
BENCHMARK(BM_KasaSiralamaDegisikligi)->Apply(argumanlar);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ortamlar.clear();
    return 0;
}
