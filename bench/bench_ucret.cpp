// Time of one fee calculation, standard and dated, against a tariff table
// of realistic size: with the tariff read from the database each time, and
// with the tariff already read (the rules alone, and through the adapter).
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "vehicleflow/UcretHesaplaU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "tests/support/TempProgram.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

struct Ortam {
    testsupport::TempProgramFolder home;
    std::unique_ptr<TD_Genel> dm;
    db::MemTable giris{"Giris"};

    Ortam() {
        const QString yol = home.file("Data/VANDREL.FDB");
        testsupport::makeCurrentDatabase(yol);
        dm = std::make_unique<TD_Genel>();
        dm->Vandrel_DB.setParams(testsupport::embeddedParams(yol));
        dm->Vandrel_DB.connect();
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.setParamCheck(false);
        // 20 hour-band tariffs with 24 bands each, 5 of them dated with 12
        // versions.
        st.execute("EXECUTE BLOCK AS DECLARE K INTEGER = 1; DECLARE V INTEGER; BEGIN WHILE (K <= 20) DO BEGIN "
                   "INSERT INTO AYARUCRET (BLUCRKODU, BLMASKODU, TANIMI, TARIFE_TURU, SAATDAKIKA, HESAPLAMA_TURU, "
                   "DETAY_KULLAN, GUNLUK, BITIS1, UCRET1, BITIS2, UCRET2, BITIS3, UCRET3) VALUES (:K, 0, 'T' || :K, 2, "
                   "'0', 1, IIF(:K <= 5, 2, 1), 100, 1, 10, 3, 20, 24, 50); "
                   "V = 1; IF (:K <= 5) THEN WHILE (V <= 12) DO BEGIN "
                   "INSERT INTO AYARUCRET (BLUCRKODU, BLMASKODU, TARIFE_TARIHI, TARIFE_TURU, SAATDAKIKA, GUNLUK, "
                   "BITIS1, UCRET1, BITIS2, UCRET2) VALUES (1000 + :K * 100 + :V, :K, "
                   "DATEADD(:V MONTH TO DATE '2024-01-01'), 2, '0', 100, 2, 15, 24, 60); V = V + 1; END "
                   "K = K + 1; END END");
        tr.commit();
        giris.addField("GIRISTARIHI", db::FieldType::Date);
        giris.addField("GIRISSAATI", db::FieldType::Time);
        giris.open();
        giris.append();
        giris.fieldByName("GIRISTARIHI").setValue(QDate(2024, 11, 28));
        giris.fieldByName("GIRISSAATI").setValue(QTime(8, 15));
        giris.post();
        ProgramZamani = QDateTime(QDate(2024, 12, 2), QTime(17, 40));
        ProgramTarihi = ProgramZamani.date();
        ProgramSaati = ProgramZamani.time();
    }
};

Ortam& ortam() {
    static Ortam o;
    return o;
}

// The whole calculation as the main window runs it: the tariff read from
// the database, then priced.
void BM_StandartUcret(benchmark::State& state) {
    Ortam& o = ortam();
    for (auto _ : state)
        benchmark::DoNotOptimize(TUcretHesapla(*o.dm).UcretHesapla(&o.giris, 10));
}
BENCHMARK(BM_StandartUcret)->Unit(benchmark::kMicrosecond);

void BM_TarihliUcret(benchmark::State& state) {
    Ortam& o = ortam();
    for (auto _ : state)
        benchmark::DoNotOptimize(TUcretHesapla(*o.dm).UcretHesapla(&o.giris, 3));
}
BENCHMARK(BM_TarihliUcret)->Unit(benchmark::kMicrosecond);

// The rules alone, on a tariff already read into plain values.
void degerlerle(benchmark::State& state, double kod) {
    Ortam& o = ortam();
    TTarife t;
    if (!TarifeOku(*o.dm, kod, t)) {
        state.SkipWithError("tariff not found");
        return;
    }
    const TKalis k = UcretKalisi(*o.dm, &o.giris);
    for (auto _ : state)
        benchmark::DoNotOptimize(UcretHesaplaDegerlerle(t, k, ProgramSaati).Ucret);
}
void BM_StandartUcretDegerlerle(benchmark::State& state) { degerlerle(state, 10); }
void BM_TarihliUcretDegerlerle(benchmark::State& state) { degerlerle(state, 3); }
BENCHMARK(BM_StandartUcretDegerlerle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TarihliUcretDegerlerle)->Unit(benchmark::kMicrosecond);

// The adapter on a tariff already read: the stay's moments from the
// dataset, the rules, and for a dated tariff the periods into MTarifeDT.
void okunmus(benchmark::State& state, double kod) {
    Ortam& o = ortam();
    TTarifeOnbellegi tarifeler(*o.dm);
    const TTarife* t = tarifeler.Tarife(kod);
    if (!t) {
        state.SkipWithError("tariff not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TarifeUcreti(*o.dm, *t, &o.giris));
}
void BM_StandartUcretOkunmus(benchmark::State& state) { okunmus(state, 10); }
void BM_TarihliUcretOkunmus(benchmark::State& state) { okunmus(state, 3); }
BENCHMARK(BM_StandartUcretOkunmus)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TarihliUcretOkunmus)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ortam().dm.reset();
    benchmark::Shutdown();
    return 0;
}
