// The last row of each of the seven lists (Ctrl+End in the grid) beside
// its first page, over a database of N movements (the argument: 20,000 and
// VANDREL_BENCH_SATIR when set, else 2,000,000; 2,000 a day, filled as the
// movement list's benchmark fills them), 100,000 subscribers, and 50,000
// impound records, tow-truck account rows, barrier log rows and contacts
// (the impound records and account rows linked to 200 trucks, 50 firms and
// 30 teams).
// Each reports the pages its own connection fetched (MON$IO_STATS), the
// list's rows in memory at the end (for the subscriber list also the
// movements their totals sum: in the key order its first page's
// subscribers have 40 each, its last page's none) and the process's peak
// memory beside its time.
// BM_ListeSiralari runs every order each window offers (each
// sort choice, either way round; on the lists with sort drop-downs also
// orders of two and of five levels, from the first and from the second
// column offered) once, and reports the most pages a
// first page and a last page took, and the largest ratio of the two in one
// order; each order's pages and times go to the error output, for the
// subscriber list with the movements its page's totals sum.
#include "bench/BenchOrtam.h"
#include "components/MVRXDBGrid.h"
#include "data/D_GenelU.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "records/accounts/F_HesapU.h"
#include "records/cashbook/F_KasaHrU.h"
#include "records/impound/F_YedEminU.h"
#include "records/movements/F_HareketU.h"
#include "records/phonebook/F_TelefonAdresU.h"
#include "records/settings/F_BariyerLogU.h"
#include "records/subscribers/F_AboneU.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include "components/MvFiltreRadioGroup.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int kDiger = 50000;
constexpr int kAbone = 100000;

// A PSQL statement for each :I from 1 to N.
QString dongu(int N, const char* Satir) {
    return QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE G DATE; BEGIN WHILE (I <= %1) DO BEGIN "
                          "G = DATEADD((I - 1) / 2000 DAY TO DATE '2020-01-01'); %2; I = I + 1; END END")
        .arg(N)
        .arg(QString::fromUtf8(Satir));
}

struct Ortam : bench::VeritabaniOrtami {
    explicit Ortam(int Hareket)
        : VeritabaniOrtami([Hareket](db::Statement& st) {
            st.execute(dongu(Hareket,
                             "INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, CIKISTARIHI, CIKISSAATI, "
                             "ARACDURUM, TOPLAMUCRET, ODENEN, ODEMETURU, KASA, TUTARTURU, PESIN, GIREN, CIKAN) "
                             "VALUES (:I, '34 AB ' || MOD(:I, 50000), :G, DATEADD(MOD(:I, 1380) MINUTE TO TIME '00:00'), "
                             ":G, DATEADD(MOD(:I, 1380) + 45 MINUTE TO TIME '00:00'), 'O', 10, IIF(MOD(:I, 7) = 0, 0, 10), "
                             "IIF(MOD(:I, 10) = 0, 1, 0), IIF(MOD(:I, 100) = 0, '1', '0'), "
                             "IIF(MOD(:I, 200) = 0, '1', '2'), 0, 'Yetkili', 'Yetkili')"));
            st.execute(dongu(kAbone, "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, ABONELIKBITIS) "
                                     "VALUES (:I, 'Ad ' || :I, 'Soyadı ' || MOD(:I * 7919, 100003), '34 AB ' || :I, "
                                     "'1', DATEADD(MOD(:I, 400) DAY TO DATE '2024-01-01'))"));
            // 200 trucks, 50 firms and 30 teams, some under one name; the
            // records link to them, a few to a key that finds no row.
            st.execute(dongu(200, "INSERT INTO CEKICI (BLCKKODU, BLCFKODU, ARACTANIM, SOFOR, PLAKA) VALUES (:I, "
                                  "MOD(:I, 50) + 1, 'Vinç ' || MOD(:I * 37, 151), 'Şoför ' || MOD(:I, 97), "
                                  "'34 C ' || :I)"));
            st.execute(dongu(50, "INSERT INTO CEKICI_FIRMA (BLCFKODU, FIRMA) VALUES (:I, 'Firma ' || MOD(:I * 7, 41))"));
            st.execute(dongu(30, "INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (:I, 'Ekip ' || MOD(:I, 23))"));
            st.execute(dongu(kDiger, "INSERT INTO YEDIEMIN (BLYEKODU, EVRAKNO, RPLAKA, EADI, ARACGELISTARIHI, BLEKKODU, "
                                     "BLCKKODU, BLCFKODU) VALUES (:I, 'E' || :I, '06 YE ' || :I, 'Ad ' || MOD(:I, 977), "
                                     ":G, MOD(:I, 31), MOD(:I, 201), MOD(:I, 51))"));
            st.execute(dongu(kDiger, "INSERT INTO HESAP (BLHSKODU, EVRAKNO, ISLEMTARIHI, BORC, ALACAK, BLCKKODU, "
                                     "BLCFKODU) VALUES (:I, 'E' || LPAD(:I, 8, '0'), :G, 10, 0, MOD(:I, 201), "
                                     "MOD(:I, 51))"));
            st.execute(dongu(kDiger, "INSERT INTO BARIYERLOG (BLKODU, ISLEMTURU, TARIHI, SAATI, ACIKLAMA, KAYDEDEN) "
                                     "VALUES (:I, 1, :G, TIME '00:00:00' + MOD(:I, 86400), 'Bariyer ' || :I, 'SYSDBA')"));
            st.execute(dongu(kDiger, "INSERT INTO TELEFON_ADRES (BLKODU, ADI, SOYADI) "
                                     "VALUES (:I, 'Ad ' || :I, 'Soyad ' || MOD(:I, 313))"));
          }) {}
};

std::map<int, std::unique_ptr<Ortam>> ortamlar;

// Both sizes are kept for the whole run: the big table is built once.
Ortam& ortam(int Hareket) {
    auto& o = ortamlar[Hareket];
    if (!o)
        o = std::make_unique<Ortam>(Hareket);
    D_Genel = o->dm.get();
    return *o;
}

// A list: its window, its dataset, the filter edit Enter runs it from.
struct Liste {
    const char* ad;
    std::function<QDialog*()> yap;
    std::function<db::DataSetBase*(QDialog&)> veri;
    const char* filtre;
};

template <class T>
Liste liste(const char* Ad, std::function<db::DataSetBase*(T&)> Veri, const char* Filtre) {
    return {Ad, [] { return new T; }, [Veri](QDialog& d) { return Veri(static_cast<T&>(d)); }, Filtre};
}

const Liste kListeler[] = {
    liste<TF_HareketF>("hareket", [](TF_HareketF&) -> db::DataSetBase* { return &D_Genel->HareketAra_Ds; },
                       "EditPlaka"),
    liste<TF_KasaHrF>("kasa", [](TF_KasaHrF&) -> db::DataSetBase* { return &D_Genel->KasaHrAra_Ds; }, "EditEvrakNo"),
    liste<TF_AboneF>("abone", [](TF_AboneF&) -> db::DataSetBase* { return &D_Genel->AboneAra2_Ds; }, "EditADI"),
    liste<TF_BariyerLogF>("bariyerlog", [](TF_BariyerLogF& l) -> db::DataSetBase* { return &l.BariyerLog_Q; },
                          "EditACIKLAMA"),
    liste<TF_HesapF>("cekicihesap", [](TF_HesapF& l) -> db::DataSetBase* { return &l.Hesap_Q; }, "EditEVRAKNO"),
    liste<TF_YedEminF>("yedimin", [](TF_YedEminF& l) -> db::DataSetBase* { return &l.YedEmin_Q; }, "EditPlaka"),
    liste<TF_TelefonAdresF>("telefon", [](TF_TelefonAdresF& l) -> db::DataSetBase* { return &l.TelAd_Q; }, "EditADI"),
};

// The list's window over the benchmark's database, shown, its message
// boxes answered.
struct Pencere {
    Ortam& o;
    ui::ScriptedResponder cevaplar;
    const Liste& l;
    std::unique_ptr<QDialog> d;
    db::DataSetBase* veri;
    QLineEdit* edit;
    TMVRXDBGrid* grid;
    explicit Pencere(benchmark::State& state)
        : o(ortam(static_cast<int>(state.range(1)))), l(kListeler[state.range(0)]), d(l.yap()), veri(l.veri(*d)),
          edit(d->findChild<QLineEdit*>(QString::fromLatin1(l.filtre))),
          grid(d->findChild<TMVRXDBGrid*>(QStringLiteral("MVRXDBGrid1"))) {
        state.SetLabel(l.ad);
        d->show();
        QApplication::processEvents();
    }
    ~Pencere() { veri->close(); }
    // Enter in the filter: the list runs afresh.
    void filtrele() {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &e);
    }
    void tus(int Tus, Qt::KeyboardModifiers Ek) {
        QKeyEvent e(QEvent::KeyPress, Tus, Ek);
        QApplication::sendEvent(grid, &e);
    }
};

// The movements behind the rows in memory, for a list whose rows carry
// totals over their plate's movements (the subscriber list); -1 for the
// others. Read after the page is counted, so it adds nothing to it.
qint64 toplamHareketleri(Pencere& p) {
    db::DataSetBase& v = *p.veri;
    if (!v.findField(QStringLiteral("TPL_UCRET")) || !v.findField(QStringLiteral("PLAKA")))
        return -1;
    int plaka = 0;
    while (v.field(plaka).name().compare(QLatin1String("PLAKA"), Qt::CaseInsensitive) != 0)
        ++plaka;
    qint64 n = 0;
    db::Transaction tr(p.o.dm->Vandrel_DB, db::TransactionParams{false, true, false, true});
    db::Statement st(p.o.dm->Vandrel_DB, &tr);
    st.prepare(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE PLAKA = :P"));
    for (int r = 0; r < v.recordCount(); ++r) {
        st.setParam(QStringLiteral("P"), v.fieldValue(r, plaka));
        st.execute();
        if (st.fetch())
            n += st.value(0).toLongLong();
        st.close();
    }
    tr.commit();
    return n;
}

// The pages the totals of the rows in memory cost on their own, for the
// subscriber list (-1 for the others): each row fetched again by its key
// with its totals, less the same fetch of a subscriber whose plate has no
// movements (the key's index and the row). Read apart, so it adds nothing
// to the pages counted for the list.
qint64 toplamSayfalari(Pencere& p) {
    db::DataSetBase& v = *p.veri;
    if (!v.findField(QStringLiteral("TPL_UCRET")))
        return -1;
    int kod = 0;
    while (v.field(kod).name().compare(QLatin1String("BLABONEKODU"), Qt::CaseInsensitive) != 0)
        ++kod;
    const TAboneListeSorgusu s = AboneListeSorgusu(TAboneListeFiltresi{});
    db::Transaction tr(p.o.dm->Vandrel_DB, db::TransactionParams{false, true, false, true});
    db::Statement st(p.o.dm->Vandrel_DB, &tr);
    st.prepare(s.SatirSql);
    auto oku = [&](const QVariant& Kod) {
        const qint64 a = bench::sayfaOkumalari(p.o.dm->Vandrel_DB);
        st.setParam(QStringLiteral("SATIRKODU"), Kod);
        st.execute();
        while (st.fetch()) {
        }
        st.close();
        return bench::sayfaOkumalari(p.o.dm->Vandrel_DB) - a;
    };
    // (the bench's subscribers past 50,000 have no movements; the monitoring
    // tables' own read is in both and cancels out)
    const qint64 bos = oku(kAbone);
    qint64 n = 0;
    for (int r = 0; r < v.recordCount(); ++r)
        n += std::max<qint64>(0, oku(v.fieldValue(r, kod)) - bos);
    tr.commit();
    return n;
}

// The list run and its first page read, as the grid shows it.
void BM_ListeIlkSayfa(benchmark::State& state) {
    Pencere p(state);
    bench::SayfaSayaci sayfa(state, p.o.dm->Vandrel_DB);
    for (auto _ : state) {
        sayfa.basla();
        p.filtrele();
        if (p.veri->recordCount() < 50 && !p.veri->allFetched())
            p.veri->fetchMore(50 - p.veri->recordCount());
        sayfa.bitir();
    }
    state.counters["satir"] = p.veri->recordCount();
    if (const qint64 h = toplamHareketleri(p); h >= 0)
        state.counters["hareket"] = static_cast<double>(h);
    state.counters["tepe_MB"] = bench::tepeBellekMb();
}

// Ctrl+End on the list just run (the run itself is not timed).
void BM_ListeSonSatir(benchmark::State& state) {
    Pencere p(state);
    bench::SayfaSayaci sayfa(state, p.o.dm->Vandrel_DB);
    for (auto _ : state) {
        state.PauseTiming();
        p.filtrele();
        state.ResumeTiming();
        sayfa.basla();
        p.tus(Qt::Key_End, Qt::ControlModifier);
        sayfa.bitir();
        if (!p.veri->eof())
            state.SkipWithError("Ctrl+End did not reach the last row");
    }
    state.counters["satir"] = p.veri->recordCount();
    if (const qint64 h = toplamHareketleri(p); h >= 0)
        state.counters["hareket"] = static_cast<double>(h);
    state.counters["tepe_MB"] = bench::tepeBellekMb();
}

// Every order the window offers: its sort choices (a radio group, or the
// first sort drop-down), either way round; each sets itself on the window.
std::vector<std::pair<QString, std::function<void()>>> siralar(QDialog& d) {
    std::vector<std::pair<QString, std::function<void()>>> v;
    QButtonGroup* grup = d.findChild<QButtonGroup*>(QStringLiteral("RadioGroupSIRA"));
    for (const char* ad : {"RadioGroupSIRA", "RadioGroupSira"})
        if (auto* kutu = d.findChild<QWidget*>(QString::fromLatin1(ad)); kutu && !grup)
            grup = kutu->findChild<QButtonGroup*>();
    std::vector<QAbstractButton*> tersler;
    for (const char* ad : {"CheckBoxSira", "CheckBoxTers", "CheckBoxTERS"})
        if (auto* b = d.findChild<QAbstractButton*>(QString::fromLatin1(ad)))
            tersler.push_back(b);
    if (grup)
        for (QAbstractButton* b : grup->buttons())
            for (bool ters : {false, true})
                v.emplace_back(b->text() + (ters ? QStringLiteral(" ters") : QString()), [b, ters, tersler] {
                    b->click();
                    for (QAbstractButton* t : tersler)
                        t->setChecked(ters);
                });
    if (auto* sira = d.findChild<QComboBox*>(QStringLiteral("ComboSIRA1"))) {
        auto* check = d.findChild<QCheckBox*>(QStringLiteral("CheckDESC1"));
        auto* radyo = d.findChild<TMvFiltreRadioGroup*>(QStringLiteral("RadioTERS1"));
        for (int i = 0; i < sira->count(); ++i)
            for (bool ters : {false, true})
                v.emplace_back(sira->itemText(i) + (ters ? QStringLiteral(" ters") : QString()),
                               [sira, check, radyo, i, ters] {
                                   sira->setCurrentIndex(i);
                                   if (check)
                                       check->setChecked(ters);
                                   if (radyo)
                                       radyo->SetItemIndex(ters ? 0 : 1);
                               });
    }
    // Orders of several levels (the drop-downs after the first): the first
    // two columns offered, then the first five, and the same from the
    // second column offered on, either way round.
    auto combo = [&d](int Duzey) { return d.findChild<QComboBox*>(QStringLiteral("ComboSIRA%1").arg(Duzey)); };
    auto check = [&d](int Duzey) { return d.findChild<QCheckBox*>(QStringLiteral("CheckDESC%1").arg(Duzey)); };
    auto radyo = [&d](int Duzey) { return d.findChild<TMvFiltreRadioGroup*>(QStringLiteral("RadioTERS%1").arg(Duzey)); };
    if (combo(5) && combo(1)->count() > 6)
        for (const int bas : {1, 2})
        for (const int duzey : {2, 5})
            for (bool ters : {false, true}) {
                QStringList adlar;
                for (int k = 1; k <= duzey; ++k)
                    adlar << combo(1)->itemText(bas + k - 1);
                v.emplace_back(adlar.join(u'+') + (ters ? QStringLiteral(" ters") : QString()),
                               [combo, check, radyo, bas, duzey, ters] {
                                   for (int k = 1; k <= 5; ++k) {
                                       combo(k)->setCurrentIndex(k <= duzey ? bas + k - 1 : -1);
                                       if (check(k))
                                           check(k)->setChecked(ters);
                                       if (radyo(k))
                                           radyo(k)->SetItemIndex(ters ? 0 : 1);
                                   }
                               });
            }
    return v;
}

// Each order of the list once: its first page (the list run) and its last
// (Ctrl+End), in pages fetched; for the subscriber list, beside each page
// the movements its rows' totals sum and the pages the totals cost, and
// the ratio of the two ends with the totals apart.
void BM_ListeSiralari(benchmark::State& state) {
    Pencere p(state);
    const auto v = siralar(*p.d);
    double ilkEnCok = 0, sonEnCok = 0, oran = 0, toplamsizOran = -1;
    for (auto _ : state) {
        for (const auto& [ad, kur] : v) {
            kur();
            QElapsedTimer sure;
            const qint64 a = bench::sayfaOkumalari(p.o.dm->Vandrel_DB);
            sure.start();
            p.filtrele();
            if (p.veri->recordCount() < 50 && !p.veri->allFetched())
                p.veri->fetchMore(50 - p.veri->recordCount());
            const double ilkMs = static_cast<double>(sure.nsecsElapsed()) / 1e6;
            const qint64 b = bench::sayfaOkumalari(p.o.dm->Vandrel_DB);
            const qint64 ilkHareket = toplamHareketleri(p);
            const qint64 ilkToplam = toplamSayfalari(p);
            const int ilkSatir = p.veri->recordCount();
            // (the movements just counted are no pages of the last page)
            const qint64 b2 = bench::sayfaOkumalari(p.o.dm->Vandrel_DB);
            sure.restart();
            p.tus(Qt::Key_End, Qt::ControlModifier);
            const double sonMs = static_cast<double>(sure.nsecsElapsed()) / 1e6;
            const qint64 c = bench::sayfaOkumalari(p.o.dm->Vandrel_DB);
            const qint64 sonHareket = toplamHareketleri(p);
            // (the rows in memory after Ctrl+End include the first page's
            // when the list kept them: their totals are the first page's)
            const qint64 sonToplam = ilkToplam < 0 ? -1 : std::max<qint64>(0, toplamSayfalari(p) - (p.veri->recordCount() > ilkSatir + 60 ? ilkToplam : 0));
            if (!p.veri->eof())
                state.SkipWithError("Ctrl+End did not reach the last row");
            const double ilk = static_cast<double>(b - a), son = static_cast<double>(c - b2);
            ilkEnCok = std::max(ilkEnCok, ilk);
            sonEnCok = std::max(sonEnCok, son);
            auto kat = [](double x, double y) { return std::max(x, y) / std::max(1.0, std::min(x, y)); };
            oran = std::max(oran, kat(ilk, son));
            // The list's own pages, its rows' totals apart: what the totals
            // cost follows the movements of the subscribers a page shows.
            if (ilkToplam >= 0) {
                const double ilkListe = std::max(0.0, ilk - static_cast<double>(ilkToplam));
                const double sonListe = std::max(0.0, son - static_cast<double>(sonToplam));
                toplamsizOran = std::max(toplamsizOran, kat(ilkListe, sonListe));
                std::fprintf(stderr, "%s %lld: %s: totals apart: first page %.0f pages, last page %.0f pages (totals %lld, %lld)\n",
                             p.l.ad, static_cast<long long>(state.range(1)), ad.toUtf8().constData(), ilkListe,
                             sonListe, static_cast<long long>(ilkToplam), static_cast<long long>(sonToplam));
            }
            std::fprintf(stderr, "%s %lld: %s: first page %.0f pages %.1f ms, last page %.0f pages %.1f ms", p.l.ad,
                         static_cast<long long>(state.range(1)), ad.toUtf8().constData(), ilk, ilkMs, son, sonMs);
            if (ilkHareket >= 0)
                std::fprintf(stderr, " (totals over %lld movements of %d rows, %lld of %d)", static_cast<long long>(ilkHareket),
                             ilkSatir, static_cast<long long>(sonHareket), p.veri->recordCount());
            std::fputc('\n', stderr);
        }
    }
    state.counters["siralar"] = static_cast<double>(v.size());
    state.counters["ilk_sayfa_en_cok"] = ilkEnCok;
    state.counters["son_sayfa_en_cok"] = sonEnCok;
    state.counters["oran_en_buyuk"] = oran;
    if (toplamsizOran >= 0)
        state.counters["oran_toplamlar_ayri"] = toplamsizOran;
}

void argumanlar(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < static_cast<int>(std::size(kListeler)); ++i)
        for (const int n : {20000, bench::ortamSayisi("VANDREL_BENCH_SATIR", 2000000)})
            b->Args({i, n});
    b->ArgNames({"liste", "hareket"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ListeIlkSayfa)->Apply(argumanlar);
BENCHMARK(BM_ListeSonSatir)->Apply(argumanlar);
BENCHMARK(BM_ListeSiralari)->Apply(argumanlar)->Iterations(1);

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
