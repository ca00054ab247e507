// Subscribers imported from a spreadsheet (100,000 rows by default,
// VANDREL_BENCH_EXCEL changes it): every 50th row repeats an earlier plate,
// every 100th lacks a surname. Measured: writing the ".xlsx", reading it
// back (connecting), the whole import with the events served as the window
// serves them, its commits and statements, the same rows inserted straight
// and the import's ratio to that ("oran"), and the process's peak resident
// memory afterwards.
//
// Then the worst files an operator may open (BM_KotuDosya): a few
// kilobytes that unpack to one 250 MB text, to 50,000 cells of 5,000
// characters, or to elements nested a million deep, read and imported as
// the form does; and the 433 KB ".xls" of one 8,000-character text in
// 30,000 cells. Measured: the program's own peak memory during the import
// (above what it held before), the time, and how often a 10 ms timer got
// its turn meanwhile.
#include "bench/BenchOrtam.h"
#include "components/MvExcel.h"
#include "platform/db/Counters.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "records/import/ExcelAboneAktarimi.h"
#include "tests/support/KotuTablolar.h"
#include "tests/support/TepeBellek.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

namespace {

QString dosyaYaz(const QString& Dosya, int Satir) {
    TMvExcel x;
    x.SetDosyaAdi(Dosya);
    x.SetActive(true);
    const char* basliklar[] = {"Adı", "Soyadı", "Cep Tel", "Plaka", "Bitiş"};
    for (int c = 0; c < 5; ++c)
        x.SetDeger2(c + 1, 1, QString::fromUtf8(basliklar[c]));
    for (int i = 1; i <= Satir; ++i) {
        const int r = i + 1;
        x.SetDeger2(1, r, QStringLiteral("Şükrü %1").arg(i));
        if (i % 100 != 0)
            x.SetDeger2(2, r, QStringLiteral("Çağlayan"));
        x.SetDeger2(3, r, QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0')));
        x.SetDeger2(4, r, QStringLiteral(" 34 ab %1 ").arg(i % 50 == 0 ? i - 1 : i));
        x.SetDeger2(5, r, QStringLiteral("01.06.2027"));
    }
    x.Save();
    return Dosya;
}

// The rows the import stores (every 50th plate a repeat, every 100th
// without a surname: both left out), written straight into ABONE by one
// prepared insert in one transaction, their plates under `il`. Returns the
// rows written.
int dogrudanEkle(db::Database& Vt, int n, const QString& il) {
    int eklenen = 0;
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    st.prepare(QStringLiteral("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, CEPTEL, PLAKA, ABONELIKBITIS, AKTIF, "
                              "PARKGIRISI, UCR_TURU, ICYIKAMA, DISYIKAMA, ICDISYIKAMA, UYAR) "
                              "VALUES (GEN_ID(ABONE_GEN, 1), :ADI, :SOYADI, :CEP, :PLAKA, :BITIS, '1', 3, 0, 0, 0, 0, 0)"));
    for (int i = 1; i <= n; ++i) {
        if (i % 100 == 0 || i % 50 == 0)
            continue;
        st.setParam(QStringLiteral("ADI"), QStringLiteral("Şükrü %1").arg(i));
        st.setParam(QStringLiteral("SOYADI"), QStringLiteral("Çağlayan"));
        st.setParam(QStringLiteral("CEP"), QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0')));
        st.setParam(QStringLiteral("PLAKA"), il + QStringLiteral(" AB %1").arg(i));
        st.setParam(QStringLiteral("BITIS"), QDate(2027, 6, 1));
        st.execute();
        ++eklenen;
    }
    tr.commit();
    return eklenen;
}

// The import as the window runs it: the workstation's events served
// between the rows (a 10 ms timer stands for the lanes). For comparison,
// the same rows inserted straight first (under other plates, so the
// import meets a table already that full: the ratio errs against the
// import), and its ratio to that.
void BM_ExcelAboneAktarimi(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bench::VeritabaniOrtami ortam([](db::Statement&) {});
    ui::ScriptedResponder cevaplar;
    const QString dosya = ortam.home.file(QStringLiteral("aboneler.xlsx"));
    QElapsedTimer t;
    t.start();
    dosyaYaz(dosya, n);
    state.counters["yazma_s"] = t.elapsed() / 1000.0;
    const std::vector<TAktarimAlani> alanlar = {{QStringLiteral("ADI"), QStringLiteral("A")},
                                                {QStringLiteral("SOYADI"), QStringLiteral("B")},
                                                {QStringLiteral("CEPTEL"), QStringLiteral("C")},
                                                {QStringLiteral("PLAKA"), QStringLiteral("D")},
                                                {QStringLiteral("ABONELIKBITIS"), QStringLiteral("E")}};
    t.restart();
    db::CallCounts once = db::callCounts();
    dogrudanEkle(ortam.dm->Vandrel_DB, n, QStringLiteral("06"));
    const double dogrudan = t.elapsed() / 1000.0;
    const db::CallCounts dogrudanIs = db::callCounts() - once;
    int tik = 0, sunulan = 0;
    QTimer saat;
    QObject::connect(&saat, &QTimer::timeout, &saat, [&tik] { ++tik; });
    saat.start(10);
    TAktarimSonucu sonuc;
    double aktarma = 0;
    db::CallCounts aktarimIs;
    {
        bench::IsSayaci is(state, ortam.dm->Vandrel_DB);
        for (auto _ : state) {
            t.restart();
            TMvExcel x;
            x.SetDosyaAdi(dosya);
            x.SetActive(true);
            state.counters["okuma_s"] = t.elapsed() / 1000.0;
            t.restart();
            once = db::callCounts();
            sonuc = AboneleriAktar(x, alanlar, 2, [&sunulan](int) {
                ++sunulan;
                QCoreApplication::processEvents();
            });
            aktarimIs = db::callCounts() - once;
            aktarma = t.elapsed() / 1000.0;
        }
    }
    saat.stop();
    state.counters["satir"] = n;
    state.counters["eklenen"] = sonuc.Eklenen;
    state.counters["reddedilen"] = sonuc.Hatalar.size();
    state.counters["aktarma_s"] = aktarma;
    state.counters["aktarma_commit"] = static_cast<double>(aktarimIs.commits);
    state.counters["aktarma_komut"] = static_cast<double>(aktarimIs.executes + aktarimIs.prepares);
    state.counters["olay_sunumu"] = sunulan;
    state.counters["olay_turu"] = tik;
    state.counters["dogrudan_s"] = dogrudan;
    state.counters["dogrudan_commit"] = static_cast<double>(dogrudanIs.commits);
    state.counters["oran"] = dogrudan > 0 ? aktarma / dogrudan : 0;
    state.counters["tepe_bellek_MB"] = bench::tepeBellekMb();
    ortam.dm->Abone_Ds.close();
}

// For comparison alone: the direct insert into an empty table.
void BM_DogrudanEkleme(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bench::VeritabaniOrtami ortam([](db::Statement&) {});
    int eklenen = 0;
    bench::IsSayaci is(state, ortam.dm->Vandrel_DB);
    for (auto _ : state)
        eklenen = dogrudanEkle(ortam.dm->Vandrel_DB, n, QStringLiteral("34"));
    state.counters["eklenen"] = eklenen;
}

void BM_KotuDosya(benchmark::State& state) {
    bench::VeritabaniOrtami ortam([](db::Statement&) {});
    ui::ScriptedResponder cevaplar;
    QString dosya;
    const QString klasor = ortam.home.path();
    switch (state.range(0)) {
    case 0:
        state.SetLabel("tek paylasilan metin 250 MB");
        dosya = kotutablo::tekUzunMetin(klasor + "/paylasilan.xlsx", 250 << 20);
        break;
    case 1:
        state.SetLabel("50.000 hucre x 5.000 karakter");
        dosya = kotutablo::uzunHucreler(klasor + "/hucreler.xlsx", 50, 1000, 5000);
        break;
    case 2:
        state.SetLabel("milyon derin ic ice");
        dosya = kotutablo::derinXlsx(klasor + "/derin.xlsx", 1000000);
        break;
    case 3:
        state.SetLabel("ods paragraf 250 MB");
        dosya = kotutablo::uzunOds(klasor + "/paragraf.ods", 250 << 20);
        break;
    default:
        state.SetLabel("xls 30.000 hucre x 8.000 karakter");
        dosya = kotutablo::xlsPaylasilan(klasor + "/paylasilan.xls", QByteArray(8000, 'x'), 300, 100);
        break;
    }
    state.counters["dosya_KB"] = QFileInfo(dosya).size() / 1024.0;
    const std::vector<TAktarimAlani> alanlar = {{QStringLiteral("ADI"), QStringLiteral("A")},
                                                {QStringLiteral("SOYADI"), QStringLiteral("B")},
                                                {QStringLiteral("PLAKA"), QStringLiteral("C")}};
    // a timer of 10 ms, as the lanes' own: how often it got its turn
    int tik = 0;
    QTimer saat;
    QObject::connect(&saat, &QTimer::timeout, &saat, [&tik] { ++tik; });
    saat.start(10);
    qint64 tepe = 0, once = 0;
    bool reddedildi = false;
    for (auto _ : state) {
        tepebellek::sifirla();
        once = tepebellek::simdi();
        TMvExcel x;
        x.SetDosyaAdi(dosya);
        x.SetIzleyici([](int) {
            QCoreApplication::processEvents();
            return true;
        });
        try {
            x.SetActive(true);
            AboneleriAktar(x, alanlar, 1, [](int) { QCoreApplication::processEvents(); });
        } catch (const EMvExcelHatasi&) {
            reddedildi = true;
        }
        tepe = tepebellek::mb();
    }
    saat.stop();
    // above what was in use before (memory freed earlier in the process may
    // be used again without showing here: run one case per process)
    state.counters["program_tepe_MB"] = static_cast<double>(tepe - once);
    state.counters["program_tepe_toplam_MB"] = static_cast<double>(tepe);
    state.counters["olay_turu"] = tik;
    state.counters["reddedildi"] = reddedildi;
    ortam.dm->Abone_Ds.close();
}

BENCHMARK(BM_KotuDosya)->DenseRange(0, 4)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

BENCHMARK(BM_ExcelAboneAktarimi)
    ->Arg(bench::ortamSayisi("VANDREL_BENCH_EXCEL", 100000))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_DogrudanEkleme)
    ->Arg(bench::ortamSayisi("VANDREL_BENCH_EXCEL", 100000))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sheet::setXlsReaderFolder(QStringLiteral(VANDREL_BIN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
