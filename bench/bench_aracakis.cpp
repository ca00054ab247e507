// One typed-plate entry and one paid exit through the main window, against
// movement tables of 10,000 and 2,000,000 rows: the time of one entry and
// one exit must not grow with the table.
#include "bench/BenchOrtam.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "records/payment/K_OdemeU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageService.h"
#include "tests/support/TempProgram.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <map>
#include <memory>

namespace {

// A program folder whose main database holds `satir` movements, the last
// 300 of them inside, and a main window logged in as the administrator.
struct Ortam : bench::AnaPencereOrtami {
    int sayac = 0;
    bool isindi = false;

    explicit Ortam(int satir)
        : AnaPencereOrtami([satir](db::Statement& st) {
            st.execute(QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM, "
                "TOPLAMUCRET, UCR_TURU) "
                "VALUES (:I, 'FS' || :I, '34 AB ' || :I, DATEADD(-MOD(:I, 3000) DAY TO CURRENT_DATE), "
                "CURRENT_TIME, IIF(:I > %2, 'I', 'O'), 10, 0); I = I + 1; END END")
                           .arg(satir)
                           .arg(satir - 300));
            st.execute(QStringLiteral("SET GENERATOR HAREKET_GEN TO %1").arg(satir + 1));
          }) {}

    void enter(const QString& plaka) {
        ana->EditPlaka->setText(plaka);
        QChar k(13);
        ana->EditPlakaKeyPress(ana->EditPlaka, k);
    }
};

} // namespace
std::map<int, std::unique_ptr<Ortam>> ortamlar;
namespace {

// One program at a time: the data module and the main window are the
// process's own.
Ortam& ortam(int satir) {
    for (auto it = ortamlar.begin(); it != ortamlar.end();)
        it = it->first == satir ? std::next(it) : ortamlar.erase(it);
    auto& o = ortamlar[satir];
    if (!o)
        o = std::make_unique<Ortam>(satir);
    return *o;
}

void BM_GirisYazilanPlaka(benchmark::State& state) {
    Ortam& o = ortam(static_cast<int>(state.range(0)));
    ui::ScriptedResponder cevaplar;
    for (auto _ : state) {
        GirisBeklemeSayaci = 0;
        o.enter(QStringLiteral("06 BN %1").arg(++o.sayac));
    }
}
BENCHMARK(BM_GirisYazilanPlaka)->Arg(10000)->Arg(2000000)->Unit(benchmark::kMillisecond);

void BM_OdemeliCikis(benchmark::State& state) {
    Ortam& o = ortam(static_cast<int>(state.range(0)));
    ui::ScriptedResponder cevaplar;
    // The first payment screen of the process loads the fonts: not timed.
    if (!o.isindi) {
        o.isindi = true;
        const QString plaka = QStringLiteral("07 CK 0");
        o.enter(plaka);
        GirisBeklemeSayaci = 0;
        QTimer::singleShot(0, [] {
            if (K_OdemeF)
                K_OdemeF->MvWinButton1Click();
        });
        o.enter(plaka);
    }
    for (auto _ : state) {
        state.PauseTiming();
        const QString plaka = QStringLiteral("07 CK %1").arg(++o.sayac);
        GirisBeklemeSayaci = 0;
        o.enter(plaka);
        GirisBeklemeSayaci = 0;
        state.ResumeTiming();
        // The operator completes the payment as soon as the screen is up.
        QTimer::singleShot(0, [] {
            if (K_OdemeF)
                K_OdemeF->MvWinButton1Click();
        });
        o.enter(plaka);
    }
}
BENCHMARK(BM_OdemeliCikis)->Arg(10000)->Arg(2000000)->Unit(benchmark::kMillisecond);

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
