// The vehicles-in-the-park list over a movement table of N rows (the
// argument; 2,000,000 by default runs), 2,000 of them inside: the time to
// its first page, to a first page filtered by part of the plate and an
// entry date, and to a change of the sort column.
#include "components/MVRXDBGrid.h"
#include "bench/BenchOrtam.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageService.h"
#include "records/vehicles/A_AracAraU.h"
#include "tests/support/TempProgram.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <map>
#include <memory>

namespace {

constexpr int kIceride = 2000;

// A program folder whose main database holds `satir` movements, the last
// kIceride of them inside, spread over 3,000 days, and a main window logged
// in as the administrator.
struct Ortam : bench::AnaPencereOrtami {
    explicit Ortam(int satir)
        : AnaPencereOrtami([satir](db::Statement& st) {
            st.execute(QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM, "
                "TOPLAMUCRET, UCR_TURU, EKUCRET) "
                "VALUES (:I, 'FS' || :I, '34 AB ' || :I, DATEADD(-MOD(:I, 3000) DAY TO CURRENT_DATE), "
                "DATEADD(MOD(:I, 1440) MINUTE TO TIME '00:00'), IIF(:I > %2, 'I', 'O'), 10, 0, MOD(:I, 7)); "
                "I = I + 1; END END")
                           .arg(satir)
                           .arg(satir - kIceride));
            st.execute(QStringLiteral("SET GENERATOR HAREKET_GEN TO %1").arg(satir + 1));
          }) {}
};

std::map<int, std::unique_ptr<Ortam>> ortamlar;

Ortam& ortam(int satir) {
    for (auto it = ortamlar.begin(); it != ortamlar.end();)
        it = it->first == satir ? std::next(it) : ortamlar.erase(it);
    auto& o = ortamlar[satir];
    if (!o)
        o = std::make_unique<Ortam>(satir);
    return *o;
}

// The window as the opener shows it, with the grid asking for its first
// page (the rows a view fetches when it shows).
std::unique_ptr<TA_AracAraF> pencere(Ortam& o) {
    auto p = std::make_unique<TA_AracAraF>(*o.ana);
    p->IslemModu = true;
    return p;
}

void BM_IlkSayfa(benchmark::State& state) {
    Ortam& o = ortam(static_cast<int>(state.range(0)));
    ui::ScriptedResponder cevaplar;
    for (auto _ : state) {
        auto p = pencere(o);
        p->Hazirla();
        p->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(p->HareketAra_Ds.recordCount());
    }
}

void BM_FiltreliIlkSayfa(benchmark::State& state) {
    Ortam& o = ortam(static_cast<int>(state.range(0)));
    ui::ScriptedResponder cevaplar;
    auto p = pencere(o);
    p->Hazirla();
    p->show();
    const QString tarih = ProgramTarihi.addDays(-2990).toString(QStringLiteral("dd.MM.yyyy"));
    for (auto _ : state) {
        p->EditArama->setText(QStringLiteral("AB 19"));
        p->EditTarih1->setText(tarih);
        p->EditSaat1->setText(QStringLiteral("06:00"));
        p->IQGrapFiltreleClick();
        // The grid fetches the rows it shows.
        QApplication::processEvents();
        benchmark::DoNotOptimize(p->HareketAra_Ds.recordCount());
    }
}

void BM_SiralamaDegisikligi(benchmark::State& state) {
    Ortam& o = ortam(static_cast<int>(state.range(0)));
    ui::ScriptedResponder cevaplar;
    auto p = pencere(o);
    p->Hazirla();
    bool plaka = false;
    for (auto _ : state) {
        plaka = !plaka;
        p->SiralamaDegistir(plaka ? QStringLiteral("PLAKA") : QStringLiteral("GIRISTARIHI"));
        benchmark::DoNotOptimize(p->HareketAra_Ds.recordCount());
    }
}

// The table size: VANDREL_BENCH_SATIR when it is set, else 2,000,000.
void argumanlar(benchmark::internal::Benchmark* b) {
    const int n = qEnvironmentVariableIntValue("VANDREL_BENCH_SATIR");
    b->Arg(n > kIceride ? n : 2000000)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_IlkSayfa)->Apply(argumanlar);
BENCHMARK(BM_FiltreliIlkSayfa)->Apply(argumanlar);
BENCHMARK(BM_SiralamaDegisikligi)->Apply(argumanlar);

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
