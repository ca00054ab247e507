// The impound list over N impound records (10,000 and 100,000, or
// VANDREL_BENCH_YEDIEMIN) with 200 trucks, 50 firms and 100 police teams:
// its first page, a plate filter and a change of order, each reporting the
// rows fetched; and an attachment of 10 MB stored into DOSYA and read back
// (bytes stored as the work count, peak resident memory beside).
#include "bench/BenchOrtam.h"
#include "components/MvFiltreEdit.h"
#include "data/D_GenelU.h"
#include "data/MvDosyaU.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "records/impound/F_YedEminU.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QRandomGenerator>
#include <QStatusBar>

#include <sys/resource.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The impound database for one row count, filled once by the statement handed to VeritabaniOrtami:
// 50 firms, 200 trucks each tied to firm MOD(I,50)+1, 100 teams, then satir impound records. For
// record I=250 the truck is 51 and the firm MOD(51,50)+1 = 2, the same firm truck 51 carries, so
// truck and firm joins agree.
struct Ortam : bench::VeritabaniOrtami {
    explicit Ortam(int satir)
        : VeritabaniOrtami([satir](db::Statement& st) {
              // Each third record (MOD(I,3)=0) has no exit date and each fifth has KAZALI '1', so
              // filters and orders meet nulls and both flag values; %1 takes the record count.
              st.execute(QStringLiteral(
                  "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                  "WHILE (I <= 50) DO BEGIN INSERT INTO CEKICI_FIRMA (BLCFKODU, FIRMA) VALUES (:I, 'Firma ' || :I); "
                  "I = I + 1; END I = 1; "
                  "WHILE (I <= 200) DO BEGIN INSERT INTO CEKICI (BLCKKODU, BLCFKODU, ARACTANIM, PLAKA) "
                  "VALUES (:I, MOD(:I, 50) + 1, 'Vinç ' || :I, '06 CK ' || :I); I = I + 1; END I = 1; "
                  "WHILE (I <= 100) DO BEGIN INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (:I, 'Ekip ' || :I); "
                  "I = I + 1; END I = 1; "
                  "WHILE (I <= %1) DO BEGIN INSERT INTO YEDIEMIN (BLYEKODU, EVRAKNO, EVRAKTARIHI, RPLAKA, "
                  "ARACGELISTARIHI, ARACGELISZAMANI, CIKISTARIHI, BLCKKODU, BLCFKODU, BLEKKODU, "
                  "CIKISTALIMATIVERENEKIPBLKODU, KAZALI, GUNDUZ, TOPLAMODENMESIGEREKEN, EADI) VALUES (:I, 'E-' || :I, "
                  "DATEADD(MOD(:I, 3000) DAY TO DATE '2018-01-01'), '34 YE ' || :I, "
                  "DATEADD(MOD(:I, 3000) DAY TO DATE '2018-01-01'), TIME '10:00', "
                  "IIF(MOD(:I, 3) = 0, NULL, DATEADD(MOD(:I, 3000) + 2 DAY TO DATE '2018-01-01')), MOD(:I, 200) + 1, "
                  "MOD(MOD(:I, 200) + 1, 50) + 1, MOD(:I, 100) + 1, MOD(:I + 7, 100) + 1, IIF(MOD(:I, 5) = 0, '1', '0'), "
                  "'1', 70, 'Ad ' || MOD(:I, 997)); I = I + 1; END END")
                             .arg(satir));
          }) {}
};

// One environment per row count, built on first use, kept for the whole run and released by main.
std::map<int, std::unique_ptr<Ortam>> ortamlar;

Ortam& ortam(int satir) {
    auto& o = ortamlar[satir];
    if (!o)
        o = std::make_unique<Ortam>(satir);
    // Set on every call, not only on creation, so going back and forth between row counts points
    // D_Genel at the matching data module each time.
    D_Genel = o->dm.get();
    return *o;
}

// Tops the dataset up to 50 records when fewer are held and more remain: with 20 held it asks for
// 30 more. A list shorter than 50 returns its full size.
int ilkSayfa(db::DataSet& q) {
    if (q.recordCount() < 50 && !q.allFetched())
        q.fetchMore(50 - q.recordCount());
    return q.recordCount();
}

void BM_YediEminIlkSayfa(benchmark::State& state) {
    ortam(static_cast<int>(state.range(0)));
    ui::ScriptedResponder cevaplar;
    TF_YedEminF f;
    int satir = 0;
    for (auto _ : state) {
        f.IQGrapHepsiClick();
        satir = ilkSayfa(f.YedEmin_Q);
    }
    state.counters["satir"] = satir;
}

void BM_YediEminPlakaFiltresi(benchmark::State& state) {
    ortam(static_cast<int>(state.range(0)));
    ui::ScriptedResponder cevaplar;
    TF_YedEminF f;
    // Set once before the loop, so every iteration reruns the same plate filter.
    f.findChild<TMvFiltreEdit*>(QStringLiteral("EditPlaka"))->setText(QStringLiteral("YE 12"));
    int satir = 0;
    for (auto _ : state) {
        f.IQGrapFiltreleClick();
        satir = ilkSayfa(f.YedEmin_Q);
    }
    state.counters["satir"] = satir;
}

void BM_YediEminSiralamaDegisikligi(benchmark::State& state) {
    ortam(static_cast<int>(state.range(0)));
    ui::ScriptedResponder cevaplar;
    TF_YedEminF f;
    int satir = 0;
    bool ekip = false;
    for (auto _ : state) {
        ekip = !ekip;
        // Alternates buttons 1 and 13, so each iteration really changes the order.
        f.RadioGroupSira->button(ekip ? 1 : 13)->setChecked(true);
        f.IQGrapFiltreleClick();
        satir = ilkSayfa(f.YedEmin_Q);
    }
    state.counters["satir"] = satir;
}

// Changes of order, one an iteration, through Siralar (choice, reversed) in
// turn; the rows and the database pages each change read.
void siraDegisiklikleri(benchmark::State& state, const std::vector<std::pair<int, bool>>& Siralar) {
    Ortam& o = ortam(static_cast<int>(state.range(0)));
    ui::ScriptedResponder cevaplar;
    TF_YedEminF f;
    bench::SayfaSayaci sayfa(state, o.dm->Vandrel_DB);
    int satir = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        // Walks Siralar round and round: with six pairs the seventh iteration takes the first
        // again. Siralar must hold at least one pair.
        const auto [sira, ters] = Siralar[i++ % Siralar.size()];
        // basla and bitir bracket only the change and its first page, so the page count covers
        // just those steps.
        sayfa.basla();
        f.RadioGroupSira->button(sira)->setChecked(true);
        f.CheckBoxTers->setChecked(ters);
        f.IQGrapFiltreleClick();
        satir = ilkSayfa(f.YedEmin_Q);
        sayfa.bitir();
    }
    state.counters["satir"] = satir;
}

// Orders on the impound table's own columns, both ways round: licence name,
// arrival date, registration surname, plate.
void BM_YediEminKendiSirasi(benchmark::State& state) {
    // No two neighbours in this cycle are equal, the wrap from last to first included, so every
    // iteration is a real change.
    siraDegisiklikleri(state, {{4, false}, {13, true}, {9, false}, {0, true}, {4, true}, {13, false}});
}

// Orders on the joined tables' names: team, truck, firm.
void BM_YediEminBagliSira(benchmark::State& state) {
    siraDegisiklikleri(state, {{1, false}, {2, false}, {3, true}});
}

// "?" on the unfiltered list after its first page: the count in the status
// bar, the rows the list holds afterwards and the work of the count.
void BM_YediEminSayim(benchmark::State& state) {
    Ortam& o = ortam(static_cast<int>(state.range(0)));
    ui::ScriptedResponder cevaplar;
    TF_YedEminF f;
    // The first page is fetched before the counter starts, so only the counts are measured.
    f.IQGrapHepsiClick();
    ilkSayfa(f.YedEmin_Q);
    {
        // The braces end the work counter before the list and status bar are read below.
        bench::IsSayaci is(state, o.dm->Vandrel_DB);
        for (auto _ : state)
            f.MvWinButton1Click();
    }
    state.counters["liste_satir"] = f.YedEmin_Q.recordCount();
    // The number after the first colon of the status bar message: a message ending ": 6667" gives
    // 6667; text that is no number gives 0.
    state.counters["sayi"] = f.StatusBar1->currentMessage().section(u':', 1).trimmed().toInt();
}

void BM_EkOnMegabayt(benchmark::State& state) {
    Ortam& o = ortam(10000);
    const QString yol = o.home.file(QStringLiteral("buyuk.pdf"));
    {
        QFile f(yol);
        f.open(QIODevice::WriteOnly);
        // Ten chunks of 1 MiB: each chunk's first half is refilled from a generator seeded with 3,
        // so the file is the same on every run, and its second half stays zero bytes.
        QByteArray parca(1 << 20, '\0');
        QRandomGenerator r(3);
        for (int i = 0; i < 10; ++i) {
            // half noise, half text: a realistic compression ratio
            for (int j = 0; j < parca.size() / 2; ++j)
                parca[j] = static_cast<char>(r.bounded(256));
            f.write(parca);
        }
    }
    db::DataSet& d = o.dm->Dosya_DS;
    d.open();
    qint64 saklanan = 0;
    for (auto _ : state) {
        DosyaEkle(yol, QStringLiteral("1"), d, QStringLiteral("FILEDATA"), true, 0, true);
        // Reopening after each store makes last() read the stored row back from the database.
        d.close();
        d.open();
        d.last();
        saklanan = d.fieldByName(QStringLiteral("FILEDATA")).value().toByteArray().size();
        DosyaAc(QStringLiteral("buyuk.pdf"), {}, d, QStringLiteral("FILEDATA"), false, false, TDosyaFiili::Ac);
    }
    // ru_maxrss is the process's peak since start, in kilobytes on Linux, so it also covers
    // benchmarks run before this one.
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    state.counters["saklanan_bayt"] = static_cast<double>(saklanan);
    state.counters["tepe_bellek_kb"] = static_cast<double>(r.ru_maxrss);
}

void argumanlar(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(bench::ortamSayisi("VANDREL_BENCH_YEDIEMIN", 100000))->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_YediEminIlkSayfa)->Apply(argumanlar);
BENCHMARK(BM_YediEminPlakaFiltresi)->Apply(argumanlar);
BENCHMARK(BM_YediEminSiralamaDegisikligi)->Apply(argumanlar);
BENCHMARK(BM_YediEminKendiSirasi)->Apply(argumanlar);
BENCHMARK(BM_YediEminBagliSira)->Apply(argumanlar);
BENCHMARK(BM_YediEminSayim)->Apply(argumanlar);
// A fixed three iterations, each storing another 10 MB attachment; with no size argument it runs
// once.
BENCHMARK(BM_EkOnMegabayt)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released after Shutdown but while the QApplication still exists.
    ortamlar.clear();
    return 0;
}
