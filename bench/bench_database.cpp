// Database layer timings: connecting with the upgrade check on a current
// database, and the first page of rows from a large movement table.
#include "data/BosVeritabani.h"
#include "data/MvKPasswordGuncelle.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Builds one current database file in its own temporary folder when constructed; the folder lives
// as long as the object.
struct CurrentDatabase {
    testsupport::TempDir dir;
    QString path = dir.file("VANDREL.FDB");
    CurrentDatabase() { testsupport::makeCurrentDatabase(path); }
};

void BM_ConnectWithUpgradeCheck(benchmark::State& state) {
    // Static, so the database is made once and reused by every iteration and run; each iteration
    // times only connecting, the upgrade check on an already current file, the commit and the
    // disconnect.
    static CurrentDatabase fixture;
    for (auto _ : state) {
        db::Database d;
        db::Transaction tr(d);
        d.setDefaultTransaction(&tr);
        d.setParams(testsupport::embeddedParams(fixture.path));
        d.connect();
        const bool ran = VeritabaniGuncelle(d, QFileInfo(fixture.path).absolutePath(), "PXW_TURK");
        // Keeps the upgrade result alive so the call is not optimised away.
        benchmark::DoNotOptimize(ran);
        tr.commit();
        d.disconnect();
    }
}
BENCHMARK(BM_ConnectWithUpgradeCheck)->Unit(benchmark::kMillisecond);

// HAREKET with `rows` movements, filled once per size.
struct FilledDatabase {
    testsupport::TempDir dir;
    QString path = dir.file("VANDREL.FDB");
    explicit FilledDatabase(int rows) {
        testsupport::makeCurrentDatabase(path);
        db::Database d;
        db::Transaction tr(d);
        d.setDefaultTransaction(&tr);
        d.setParams(testsupport::embeddedParams(path));
        d.connect();
        db::Statement st(d, &tr);
        st.setParamCheck(false);
        // Example for I = 200: code 'FS200', plate '34 AB 200', entry date 200 days back, status
        // 'I' (every 100th row), the rest 'O'.
        st.execute(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM, TOPLAMUCRET) "
            "VALUES (:I, 'FS' || :I, '34 AB ' || MOD(:I, 10000), DATEADD(-MOD(:I, 3000) DAY TO CURRENT_DATE), "
            "CURRENT_TIME, IIF(MOD(:I, 100) = 0, 'I', 'O'), 10); I = I + 1; END END").arg(rows));
        tr.commit();
        d.disconnect();
    }
};

void BM_FirstFiftyRowsOfHareket(benchmark::State& state) {
    // Keyed by row count, so each table size is filled once and kept for the rest of the process.
    static std::map<int, std::unique_ptr<FilledDatabase>> cache;
    auto& fixture = cache[state.range(0)];
    if (!fixture)
        fixture = std::make_unique<FilledDatabase>(static_cast<int>(state.range(0)));
    // Connecting happens outside the timed loop, so only opening and fetching are measured.
    db::Database d;
    db::Transaction tr(d);
    d.setDefaultTransaction(&tr);
    d.setParams(testsupport::embeddedParams(fixture->path));
    d.connect();
    for (auto _ : state) {
        db::DataSet ds(d, tr, "HareketAra_Ds");
        ds.setSelectSql("select * from HAREKET");
        ds.open();
        ds.fetchMore(49);
        benchmark::DoNotOptimize(ds.recordCount());
        ds.close();
        // Commits after every iteration, so no read transaction carries over into the next one.
        tr.commit();
    }
    state.counters["rows_in_table"] = static_cast<double>(state.range(0));
}
// Two table sizes show how the first page's time changes with the size of HAREKET.
BENCHMARK(BM_FirstFiftyRowsOfHareket)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
