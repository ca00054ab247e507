// The subscriber list over a large database (subscribers and movements as
// arguments, 100,000 and 2,000,000 by default): the time until the first
// page shows, until a filtered first page shows (by a Turkish name, by
// balance), after a change of the sort, opening the card of the row the
// list reaches last, the list's last row, and the count that follows the
// first page. Each reports its work per run beside its time:
// pages the connection fetched (MON$IO_STATS), statements prepared and
// executed, and the list rows fetched.
#include "bench/BenchOrtam.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/Counters.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageService.h"
#include "records/subscribers/F_AboneU.h"
#include "records/subscribers/K_AboneU.h"
#include "tests/support/TempProgram.h"

#include <benchmark/benchmark.h>

#include "components/MvFiltreCalcEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// The first page the grid asks for.
constexpr int kSayfa = 50;

struct Ortam : bench::VeritabaniOrtami {
    int abone = 0, hareket = 0;

    Ortam(int Abone, int Hareket)
        : VeritabaniOrtami([Abone, Hareket](db::Statement& st) {
            // Names from a small Turkish list, a plate each; movements spread
            // over the plates, some of them unpaid.
            st.execute(QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, ISYERIADI, PLAKA, MARKA, ABONELIKBITIS, AKTIF) "
                "VALUES (:I, DECODE(MOD(:I, 6), 0, 'Ali', 1, 'Ayşe', 2, 'Mehmet', 3, 'İsmail', 4, 'Şükrü', 'Gülşen') "
                "|| ' ' || :I, 'Soyadı ' || MOD(:I * 7919, 100003), 'Firma ' || MOD(:I, 500), "
                "'34 AB ' || :I, 'Fiat', DATEADD(MOD(:I, 400) - 200 DAY TO CURRENT_DATE), IIF(MOD(:I, 10) = 0, '0', '1')); "
                "I = I + 1; END END")
                           .arg(Abone));
            st.execute(QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM, TOPLAMUCRET, ODENEN) "
                "VALUES (:I, '34 AB ' || (MOD(:I * 48271, %2) + 1), DATEADD(-MOD(:I, 3000) DAY TO CURRENT_DATE), "
                "CURRENT_TIME, 'O', 10, IIF(MOD(:I, 7) = 0, 0, 10)); I = I + 1; END END")
                           .arg(Hareket)
                           .arg(Abone));
          }),
          abone(Abone), hareket(Hareket) {}
    ~Ortam() { dm->AboneAra2_Ds.close(); }
};

std::unique_ptr<Ortam> ortam_;

Ortam& ortam(const benchmark::State& state) {
    const int a = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    if (!ortam_ || ortam_->abone != a || ortam_->hareket != h) {
        ortam_.reset();
        ortam_ = std::make_unique<Ortam>(a, h);
    }
    return *ortam_;
}

// Pages the data module's connection has fetched so far.
qint64 sayfalar() {
    return bench::sayfaOkumalari(D_Genel->Vandrel_DB);
}

// The work of the runs between its making and its end, per run, as the
// benchmark's counters: pages fetched (the two monitoring reads' own
// share included), statements, and the list's rows in memory at the end.
struct Is {
    benchmark::State& state;
    const qint64 sayfa0 = sayfalar();
    const db::CallCounts sayi0 = db::callCounts();
    explicit Is(benchmark::State& s) : state(s) {}
    ~Is() {
        const double n = std::max<double>(1, static_cast<double>(state.iterations()));
        const db::CallCounts d = db::callCounts() - sayi0;
        state.counters["sayfa"] = static_cast<double>(sayfalar() - sayfa0) / n;
        state.counters["komut"] = static_cast<double>(d.prepares + d.executes) / n;
        state.counters["liste_satir"] = D_Genel->AboneAra2_Ds.active() ? D_Genel->AboneAra2_Ds.recordCount() : 0;
    }
};

// What the grid does when the list opens: the first page of rows.
void ilkSayfa(TF_AboneF& f) {
    f.IQGrapFiltreleClick();
    D_Genel->AboneAra2_Ds.fetchMore(kSayfa);
}

void BM_AboneListesiIlkSayfa(benchmark::State& state) {
    Ortam& o = ortam(state);
    ui::ScriptedResponder cevaplar;
    TF_AboneF f;
    {
        Is is(state);
        for (auto _ : state)
            ilkSayfa(f);
    }
    state.counters["satir"] = f.KayitSayisi();
    (void)o;
}

void BM_AboneListesiTurkceAdFiltresi(benchmark::State& state) {
    Ortam& o = ortam(state);
    ui::ScriptedResponder cevaplar;
    TF_AboneF f;
    f.EditADI->setText(QStringLiteral("şük"));
    {
        Is is(state);
        for (auto _ : state)
            ilkSayfa(f);
    }
    state.counters["satir"] = f.KayitSayisi();
    (void)o;
}

void BM_AboneListesiBakiyeFiltresi(benchmark::State& state) {
    Ortam& o = ortam(state);
    ui::ScriptedResponder cevaplar;
    TF_AboneF f;
    f.CalcEditBAKIYE1->SetValue(20);
    {
        Is is(state);
        for (auto _ : state)
            ilkSayfa(f);
    }
    state.counters["satir"] = f.KayitSayisi();
    (void)o;
}

void BM_AboneListesiSiralamaDegisimi(benchmark::State& state) {
    Ortam& o = ortam(state);
    ui::ScriptedResponder cevaplar;
    TF_AboneF f;
    ilkSayfa(f);
    int i = 0;
    Is is(state);
    for (auto _ : state) {
        // surname, end date, plate in turn, every other one reversed
        const int sira[] = {2, 6, 4};
        f.RadioGroupSIRA->button(sira[i % 3])->setChecked(true);
        f.CheckBoxTERS->setChecked(i % 2 == 1);
        ++i;
        ilkSayfa(f);
    }
    (void)o;
}

// The count the status bar shows after the first page, unfiltered and
// with the balance filter.
void BM_AboneListesiKayitSayisi(benchmark::State& state) {
    Ortam& o = ortam(state);
    ui::ScriptedResponder cevaplar;
    TF_AboneF f;
    if (state.range(2))
        f.CalcEditBAKIYE1->SetValue(20);
    int sayi = 0;
    {
        Is is(state);
        for (auto _ : state) {
            ilkSayfa(f);
            sayi = f.KayitSayisi();
        }
    }
    state.counters["satir"] = sayi;
    (void)o;
}

// "Kartını Aç" on the row the unfiltered list reaches last (found once,
// before the runs): the card opens on that subscriber, is closed at once,
// and the list comes back on the row.
void BM_AboneKartiAcma(benchmark::State& state) {
    Ortam& o = ortam(state);
    ui::ScriptedResponder cevaplar;
    TF_AboneF f;
    ilkSayfa(f);
    TD_Genel& v = *D_Genel;
    const double kod = o.abone;
    if (!v.AboneAra2_Ds.locate(QStringLiteral("BLABONEKODU"), kod)) {
        state.SkipWithError("not in the list");
        return;
    }
    state.counters["liste_sira"] = v.AboneAra2_Ds.recNo() + 1;
    bool acildi = true;
    {
        Is is(state);
        for (auto _ : state) {
            bool buKez = false;
            QTimer::singleShot(0, [&] {
                if (K_AboneF && v.Abone_Ds.fieldByName(QStringLiteral("BLABONEKODU")).asFloat() == kod)
                    buKez = true;
                if (K_AboneF)
                    K_AboneF->reject();
            });
            f.ToolButtonKartAcClick();
            acildi = acildi && buKez;
        }
    }
    if (!acildi || v.AboneAra2_Ds.fieldByName(QStringLiteral("BLABONEKODU")).asFloat() != kod)
        state.SkipWithError("the card or the list was not on the subscriber");
    state.counters["abone_satir"] = v.Abone_Ds.recordCount();
    v.Abone_Ds.close();
}

// The list's last row (Ctrl+End, the navigator's last) after its first
// page, unfiltered and with the balance filter: the rows it reads and the
// work the database does for them. With a fourth argument of 1 the rows
// are read forwards to the last, every row before it with them, for
// comparison.
void BM_AboneListesiSonSatir(benchmark::State& state) {
    Ortam& o = ortam(state);
    ui::ScriptedResponder cevaplar;
    TF_AboneF f;
    if (state.range(2))
        f.CalcEditBAKIYE1->SetValue(20);
    double kod = 0;
    {
        bench::IsSayaci is(state, o.dm->Vandrel_DB);
        for (auto _ : state) {
            ilkSayfa(f);
            if (state.range(3))
                D_Genel->AboneAra2_Ds.fetchAll();
            D_Genel->AboneAra2_Ds.last();
            kod = D_Genel->AboneAra2_Ds.fieldByName(QStringLiteral("BLABONEKODU")).asFloat();
        }
    }
    state.counters["liste_satir"] = D_Genel->AboneAra2_Ds.recordCount();
    state.counters["son_kod"] = kod;
}

// VANDREL_BENCH_ABONE and VANDREL_BENCH_HAREKET change the counts.
void argumanlar(benchmark::internal::Benchmark* b) {
    b->Args({bench::ortamSayisi("VANDREL_BENCH_ABONE", 100000), bench::ortamSayisi("VANDREL_BENCH_HAREKET", 2000000)})->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK(BM_AboneListesiIlkSayfa)->Apply(argumanlar);
BENCHMARK(BM_AboneListesiTurkceAdFiltresi)->Apply(argumanlar);
BENCHMARK(BM_AboneListesiBakiyeFiltresi)->Apply(argumanlar);
BENCHMARK(BM_AboneListesiSiralamaDegisimi)->Apply(argumanlar);
BENCHMARK(BM_AboneKartiAcma)->Apply(argumanlar);
BENCHMARK(BM_AboneListesiSonSatir)->Apply([](benchmark::internal::Benchmark* b) {
    for (int ileri : {0, 1})
        for (int bakiye : {0, 1})
            b->Args({bench::ortamSayisi("VANDREL_BENCH_ABONE", 100000),
                     bench::ortamSayisi("VANDREL_BENCH_HAREKET", 2000000), bakiye, ileri});
    b->Unit(benchmark::kMillisecond);
});
BENCHMARK(BM_AboneListesiKayitSayisi)->Apply([](benchmark::internal::Benchmark* b) {
    for (int bakiye : {0, 1})
        b->Args({bench::ortamSayisi("VANDREL_BENCH_ABONE", 100000), bench::ortamSayisi("VANDREL_BENCH_HAREKET", 2000000),
                 bakiye});
    b->Unit(benchmark::kMillisecond)->MinTime(2.0);
});

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ortam_.reset();
    return 0;
}
