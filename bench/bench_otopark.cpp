// Soak of a car park with several workstations: the server workstation on
// the Firebird server at 127.0.0.1 and client workstations (the built
// Vandrel2), each with its own plate-recognition box played here on
// loopback, the automatic confirmation on. Cars come in at a steady rate
// spread over the workstations and leave by themselves a few seconds after
// their entry barrier opened (the first day is free).
//
// Reported per workstation: reading-to-barrier times (median, p99) of
// entries (they wait for the one-second confirmation tick) and exits,
// readings answered "200" that got no barrier (lost), barriers beyond the
// readings (doubled), barriers of a lane that read nothing (wrong lane),
// "503" answers (sent again, as the box does), and the memory of each
// process at start and end.
//
//   VANDREL_BENCH_ISTASYON  client workstations (8)
//   VANDREL_BENCH_SANIYE    seconds of readings (600)
//   VANDREL_BENCH_HIZ       movements per second over all (20)
#include "bench/BenchOrtam.h"
#include "tests/e2e/Otopark.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>

namespace {

struct Bekleyen {
    qint64 gonderildi;  // ms of the bench clock at the "200"
    QString plaka;
};

struct IstasyonSayaci {
    std::deque<Bekleyen> giris, cikis;  // answered, barrier not yet seen
    std::vector<double> girisMs, cikisMs;
    std::vector<std::pair<qint64, QString>> cikacak;  // when to read the exit
    int okunan = 0, cift = 0, yanlisSerit = 0, sonra = 0, ret = 0;
    int goruldu = 0;  // box commands already looked at
    qint64 bellekBas = 0, bellekSon = 0;
};

void yazdir(const char* ad, std::vector<double> v) {
    if (v.empty()) {
        std::printf("  %-10s n=0\n", ad);
        return;
    }
    std::sort(v.begin(), v.end());
    const auto yuzde = [&](double p) { return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))]; };
    std::printf("  %-10s n=%zu  median %.1f ms  p99 %.1f ms  max %.1f ms\n", ad, v.size(), yuzde(0.5), yuzde(0.99),
                v.back());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = bench::ortamSayisi("VANDREL_BENCH_ISTASYON", 8);
    const int saniye = bench::ortamSayisi("VANDREL_BENCH_SANIYE", 600);
    const int hiz = bench::ortamSayisi("VANDREL_BENCH_HIZ", 20);

    e2e::Otopark o;
    if (!o.sunucuyuBaslat()) {
        std::fprintf(stderr, "the server workstation did not start\n");
        return 2;
    }
    for (int i = 0; i < n; ++i)
        if (!o.istemciEkle(true)) {
            std::fprintf(stderr, "client %d did not start\n", i);
            return 2;
        }
    for (int i = 0; i < n; ++i)
        if (!o.dinliyor(i)) {
            std::fprintf(stderr, "client %d did not listen\n", i);
            return 2;
        }
    // Past the start-up window of every workstation.
    for (int i = 0; i < n; ++i) {
        int s = 0;
        o.okut(i, e2e::kGiris1, QStringLiteral("34 ISINMA %1").arg(i), &s);
    }
    testsupport::bekle([] { return false; }, 3000, 20);
    o.al();

    std::vector<IstasyonSayaci> say(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        say[size_t(i)].goruldu = int(o.istasyonlar[size_t(i)].komutlar.size());
        say[size_t(i)].bellekBas = e2e::bellekKb(o.istasyonlar[size_t(i)].program->program.processId());
    }
    std::mt19937 rnd(7);
    QElapsedTimer saat;
    saat.start();
    const qint64 bitis = qint64(saniye) * 1000;
    const double aralik = 1000.0 / std::max(1, hiz);  // ms between two entries (over all)
    qint64 sonrakiGiris = 0;
    int sira = 0;

    // Takes the barrier commands of workstation i and pairs them with the
    // readings in the order they were answered.
    auto bariyerleriAl = [&](int i) {
        e2e::Istasyon& s = o.istasyonlar[size_t(i)];
        IstasyonSayaci& c = say[size_t(i)];
        s.al();
        for (; c.goruldu < s.komutlar.size(); ++c.goruldu) {
            const QString& k = s.komutlar[c.goruldu];
            if (!k.startsWith(QLatin1String("BARIYER|")))
                continue;
            const int id = k.section(QLatin1Char('|'), 2, 2).toInt();
            const qint64 simdi = saat.elapsed();
            if (id == e2e::kGiris1) {
                if (c.giris.empty()) {
                    ++c.cift;
                    continue;
                }
                const Bekleyen b = c.giris.front();
                c.giris.pop_front();
                c.girisMs.push_back(double(simdi - b.gonderildi));
                c.cikacak.emplace_back(simdi + 2000 + qint64(rnd() % 6000), b.plaka);
            } else if (id == e2e::kCikis) {
                if (c.cikis.empty()) {
                    ++c.cift;
                    continue;
                }
                c.cikisMs.push_back(double(simdi - c.cikis.front().gonderildi));
                c.cikis.pop_front();
            } else {
                ++c.yanlisSerit;
            }
        }
    };

    while (saat.elapsed() < bitis + 20000) {
        const qint64 simdi = saat.elapsed();
        if (simdi < bitis && simdi >= sonrakiGiris) {
            const int i = sira % n;
            const QString plaka = QStringLiteral("34 S%1 %2").arg(i).arg(sira);
            ++sira;
            sonrakiGiris += qint64(aralik);
            IstasyonSayaci& c = say[size_t(i)];
            const int d = o.okut(i, e2e::kGiris1, plaka, &c.sonra);
            if (d == 200) {
                c.giris.push_back({saat.elapsed(), plaka});
                ++c.okunan;
            } else {
                ++c.ret;
            }
        }
        for (int i = 0; i < n; ++i) {
            bariyerleriAl(i);
            IstasyonSayaci& c = say[size_t(i)];
            for (auto it = c.cikacak.begin(); it != c.cikacak.end();) {
                if (it->first > saat.elapsed()) {
                    ++it;
                    continue;
                }
                const int d = o.okut(i, e2e::kCikis, it->second, &c.sonra);
                if (d == 200) {
                    c.cikis.push_back({saat.elapsed(), it->second});
                    ++c.okunan;
                } else {
                    ++c.ret;
                }
                it = c.cikacak.erase(it);
            }
        }
        QCoreApplication::processEvents();
        if (simdi >= bitis) {
            bool hepsi = true;
            for (const IstasyonSayaci& c : say)
                hepsi = hepsi && c.giris.empty() && c.cikis.empty() && c.cikacak.empty();
            if (hepsi)
                break;
        }
    }
    for (int i = 0; i < n; ++i)
        say[size_t(i)].bellekSon = e2e::bellekKb(o.istasyonlar[size_t(i)].program->program.processId());

    std::printf("%d workstations, %d s of readings, %d movements per second over all, %d entries read\n", n, saniye,
                hiz, sira);
    int kayip = 0, cift = 0, yanlis = 0;
    for (int i = 0; i < n; ++i) {
        const IstasyonSayaci& c = say[size_t(i)];
        std::printf("workstation %d: readings answered 200: %d, refused: %d, answered 503 (sent again): %d\n", i,
                    c.okunan, c.ret, c.sonra);
        yazdir("entry", c.girisMs);
        yazdir("exit", c.cikisMs);
        std::printf("  lost %zu, doubled %d, wrong lane %d, memory %lld kB -> %lld kB\n",
                    c.giris.size() + c.cikis.size() + c.cikacak.size(), c.cift, c.yanlisSerit,
                    static_cast<long long>(c.bellekBas), static_cast<long long>(c.bellekSon));
        kayip += int(c.giris.size() + c.cikis.size() + c.cikacak.size());
        cift += c.cift;
        yanlis += c.yanlisSerit;
    }
    // The database agrees: every car once, out again.
    const auto h = o.satirlar(QStringLiteral("SELECT ARACDURUM, COUNT(*) N FROM HAREKET WHERE PLAKA LIKE '34 S%' "
                                             "GROUP BY ARACDURUM"));
    for (const auto& r : h)
        std::printf("movements %s: %d\n", qPrintable(r.at("ARACDURUM").toString()), r.at("N").toInt());
    std::printf("total: lost %d, doubled %d, wrong lane %d\n", kayip, cift, yanlis);
    return kayip == 0 && cift == 0 && yanlis == 0 ? 0 : 1;
}
