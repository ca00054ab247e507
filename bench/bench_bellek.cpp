// The memory of the built Vandrel2 over a long run of plate readings: one
// or more client workstations with their boxes played here on loopback,
// the automatic confirmation on, on a Firebird server of the bench's own.
// Cars come in at lane 1 and, a couple of seconds after their entry
// barrier opened, leave by the exit camera (the first day is free: the
// exit opens at once), so that about half the readings are entries and
// half exits. A reading answered "503" is sent again 200 ms later, as the
// box does.
//
// Every VANDREL_BENCH_ORNEK_SANIYE seconds, from the first reading to the
// last, one row per workstation: the time, the readings answered "200" so
// far, the barriers seen, the process's resident memory (VmRSS), its open
// files and threads, and what the database server counts for that
// process's attachments: statements held prepared, the server memory in
// use, records inserted and updated, indexed and sequential reads and
// page fetches (the work, so that a row's figures can be read per
// reading). At the end: the memory at the end of the warm-up and at the
// end, and the growth after the warm-up per 10,000 readings (least squares
// over the rows after it), the work per reading over the run, the
// transactions the database started per reading, and the readings that got
// no barrier.
//
//   VANDREL_BENCH_ISTASYON      client workstations (1)
//   VANDREL_BENCH_OKUMA         readings over all (100000)
//   VANDREL_BENCH_HIZ           readings a second over all (30)
//   VANDREL_BENCH_ORNEK_SANIYE  seconds between two rows (30)
//   VANDREL_BENCH_ISINMA        readings of the warm-up (10000)
//   VANDREL_BENCH_RESIM         1: each reading carries a 640x480 JPEG
//                               photograph, as a camera's; 0: a 4-byte one (1)
//   VANDREL_BENCH_HEAPTRACK     a folder: each workstation runs under
//                               heaptrack's preload library and writes its
//                               raw trace there (vandrel2.<n>.raw; read it
//                               with heaptrack_interpret and heaptrack_print,
//                               see bench/bellek.sh); the memory then counts
//                               heaptrack's own too
//   VANDREL_BENCH_HEAPTRACK_KITAPLIK  heaptrack's preload library
//                               (/usr/lib/heaptrack/libheaptrack_preload.so)
//   VANDREL_BENCH_EKRAN         an X display (":80"): the workstations show
//                               their windows there, to be watched; none:
//                               offscreen
//
// Run it as: build/bench/bench_bellek (see bench/bellek.sh for the runs of
// one and of two workstations with their output kept).
#include "bench/BenchOrtam.h"
#include "tests/e2e/Otopark.h"
#include "tests/support/OzelFirebird.h"
#include "tests/support/Resim.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

#ifndef HEAPTRACK_PRELOAD
#define HEAPTRACK_PRELOAD "/usr/lib/heaptrack/libheaptrack_preload.so"
#endif

namespace {

QByteArray fotograf() { return testsupport::yaziliJpeg(QStringLiteral("34 ABC 123"), QSize(640, 480)); }

qint64 durumDegeri(qint64 pid, const char* ad) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bas = QByteArray(ad) + ':';
    for (const QByteArray& satir : f.readAll().split('\n'))
        if (satir.startsWith(bas))
            return satir.mid(bas.size()).trimmed().split(' ').first().toLongLong();
    return 0;
}

int acikDosya(qint64 pid) {
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// What the database server counts for one process's attachments.
struct SunucuSayaci {
    qint64 ifade = 0, bellek = 0, ekleme = 0, guncelleme = 0, indeksli = 0, sirali = 0, sayfa = 0, baglanti = 0;
};

SunucuSayaci sunucuSayaci(db::Database& vt, qint64 pid) {
    SunucuSayaci s;
    const auto satir = [&](const QString& sql) {
        const auto r = testsupport::sqlSatirlar(vt, sql, {{QStringLiteral("P"), pid}});
        return r.empty() ? std::map<QString, QVariant>{} : r.front();
    };
    const QString ekler = QStringLiteral("SELECT A.MON$STAT_ID FROM MON$ATTACHMENTS A WHERE A.MON$REMOTE_PID = :P");
    auto r = satir(QStringLiteral("SELECT COUNT(*) AS N FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = :P"));
    s.baglanti = r[QStringLiteral("N")].toLongLong();
    r = satir(QStringLiteral("SELECT COUNT(*) AS N FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A "
                             "ON A.MON$ATTACHMENT_ID = S.MON$ATTACHMENT_ID WHERE A.MON$REMOTE_PID = :P"));
    s.ifade = r[QStringLiteral("N")].toLongLong();
    r = satir(QStringLiteral("SELECT SUM(M.MON$MEMORY_USED) AS N FROM MON$MEMORY_USAGE M WHERE M.MON$STAT_ID IN (") +
              ekler + QStringLiteral(")"));
    s.bellek = r[QStringLiteral("N")].toLongLong();
    r = satir(QStringLiteral("SELECT SUM(R.MON$RECORD_INSERTS) AS I, SUM(R.MON$RECORD_UPDATES) AS U, "
                             "SUM(R.MON$RECORD_IDX_READS) AS X, SUM(R.MON$RECORD_SEQ_READS) AS Q "
                             "FROM MON$RECORD_STATS R WHERE R.MON$STAT_ID IN (") +
              ekler + QStringLiteral(")"));
    s.ekleme = r[QStringLiteral("I")].toLongLong();
    s.guncelleme = r[QStringLiteral("U")].toLongLong();
    s.indeksli = r[QStringLiteral("X")].toLongLong();
    s.sirali = r[QStringLiteral("Q")].toLongLong();
    r = satir(QStringLiteral("SELECT SUM(I.MON$PAGE_FETCHES) AS F FROM MON$IO_STATS I WHERE I.MON$STAT_ID IN (") + ekler +
              QStringLiteral(")"));
    s.sayfa = r[QStringLiteral("F")].toLongLong();
    return s;
}

qint64 sonrakiIslem(db::Database& vt) {
    const auto r = testsupport::sqlSatirlar(vt, QStringLiteral("SELECT MON$NEXT_TRANSACTION AS N FROM MON$DATABASE"));
    return r.empty() ? 0 : r.front().at(QStringLiteral("N")).toLongLong();
}

struct Bekleyen {
    qint64 zaman;
    QString plaka;
};

struct Istasyon {
    std::deque<Bekleyen> giris, cikis;  // answered 200, no barrier yet
    std::deque<Bekleyen> cikacak;       // inside, leaving at .zaman
    std::deque<std::pair<qint64, std::pair<int, QString>>> tekrar;  // sent again at .first
    int goruldu = 0, okunan = 0, sonra = 0, girisBariyer = 0, cikisBariyer = 0, fazla = 0, ret = 0;
};

struct Ornek {
    double saniye;
    long long okuma;
    qint64 rss;
};

// Least-squares slope of RSS (kB) on readings.
double egim(const std::vector<Ornek>& v) {
    if (v.size() < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Ornek& o : v) {
        sx += double(o.okuma);
        sy += double(o.rss);
        sxx += double(o.okuma) * double(o.okuma);
        sxy += double(o.okuma) * double(o.rss);
    }
    const double n = double(v.size());
    const double payda = n * sxx - sx * sx;
    return payda == 0 ? 0 : (n * sxy - sx * sy) / payda;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = bench::ortamSayisi("VANDREL_BENCH_ISTASYON", 1);
    const int toplam = bench::ortamSayisi("VANDREL_BENCH_OKUMA", 100000);
    const int hiz = bench::ortamSayisi("VANDREL_BENCH_HIZ", 30);
    const qint64 ornekMs = qint64(bench::ortamSayisi("VANDREL_BENCH_ORNEK_SANIYE", 30)) * 1000;
    const int isinma = bench::ortamSayisi("VANDREL_BENCH_ISINMA", 10000);
    bool resimVar = false;
    const bool buyukResim = qEnvironmentVariableIntValue("VANDREL_BENCH_RESIM", &resimVar) != 0 || !resimVar;
    const QByteArray resim = buyukResim ? fotograf() : QByteArray("\xFF\xD8\xFF\xD9", 4);

    testsupport::OzelFirebird fb;
    if (!fb.baslat()) {
        std::fprintf(stderr, "the bench's Firebird server did not start: %s\n", qPrintable(fb.hata()));
        return 2;
    }
    e2e::Otopark o(&fb);
    if (!o.sunucuyuBaslat()) {
        std::fprintf(stderr, "the server workstation did not start\n");
        return 2;
    }
    const QString izKlasoru = qEnvironmentVariable("VANDREL_BENCH_HEAPTRACK");
    for (int i = 0; i < n; ++i) {
        QMap<QString, QString> ortam;
        if (!qEnvironmentVariableIsEmpty("VANDREL_BENCH_EKRAN")) {
            ortam.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            ortam.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("VANDREL_BENCH_EKRAN"));
        }
        if (!izKlasoru.isEmpty()) {
            const QString kitaplik = qEnvironmentVariable("VANDREL_BENCH_HEAPTRACK_KITAPLIK");
            ortam.insert(QStringLiteral("LD_PRELOAD"), kitaplik.isEmpty() ? QStringLiteral(HEAPTRACK_PRELOAD) : kitaplik);
            ortam.insert(QStringLiteral("DUMP_HEAPTRACK_OUTPUT"), QDir(izKlasoru).filePath(QStringLiteral("vandrel2.%1.raw").arg(i)));
        }
        if (!o.istemciEkle(true, {}, ortam)) {
            std::fprintf(stderr, "client %d did not start\n", i);
            return 2;
        }
    }
    for (int i = 0; i < n; ++i)
        if (!o.dinliyor(i)) {
            std::fprintf(stderr, "client %d did not listen\n", i);
            return 2;
        }
    // Past the start-up window of every workstation.
    for (int i = 0; i < n; ++i)
        o.okut(i, e2e::kGiris1, QStringLiteral("34 ISINMA %1").arg(i));
    testsupport::bekle([] { return false; }, 3000, 20);
    o.al();

    db::Database vt;
    vt.setParams(o.vtParams());
    vt.connect();

    std::vector<Istasyon> say(static_cast<size_t>(n));
    std::vector<qint64> pid(static_cast<size_t>(n));
    std::vector<std::vector<Ornek>> ornekler(static_cast<size_t>(n));
    std::vector<SunucuSayaci> ilkSayac(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        say[size_t(i)].goruldu = int(o.istasyonlar[size_t(i)].komutlar.size());
        pid[size_t(i)] = o.istasyonlar[size_t(i)].program->program.processId();
        ilkSayac[size_t(i)] = sunucuSayaci(vt, pid[size_t(i)]);
    }
    const qint64 ilkIslem = sonrakiIslem(vt);
    std::printf("%d workstation(s), %d readings at %d a second over all, photograph of %lld bytes, "
                "a row every %lld s, warm-up %d readings\n",
                n, toplam, hiz, static_cast<long long>(resim.size()), static_cast<long long>(ornekMs / 1000), isinma);
    std::printf("%8s %3s %9s %8s %8s %9s %5s %4s %6s %9s %9s %9s %11s %11s %12s\n", "s", "ws", "readings", "entries",
                "exits", "RSS kB", "files", "thr", "stmts", "srv mem", "inserts", "updates", "idx reads", "seq reads",
                "page fetch");
    std::fflush(stdout);

    QElapsedTimer saat;
    saat.start();
    long long gonderilen = 0, okunanToplam = 0;
    int sira = 0;
    qint64 sonrakiOrnek = 0;

    auto ornekAl = [&] {
        const double s = double(saat.elapsed()) / 1000;
        for (int i = 0; i < n; ++i) {
            const Istasyon& c = say[size_t(i)];
            const qint64 rss = e2e::bellekKb(pid[size_t(i)]);
            const SunucuSayaci k = sunucuSayaci(vt, pid[size_t(i)]);
            ornekler[size_t(i)].push_back({s, c.okunan, rss});
            std::printf("%8.0f %3d %9d %8d %8d %9lld %5d %4lld %6lld %9lld %9lld %9lld %11lld %11lld %12lld\n", s, i,
                        c.okunan, c.girisBariyer, c.cikisBariyer, static_cast<long long>(rss), acikDosya(pid[size_t(i)]),
                        static_cast<long long>(durumDegeri(pid[size_t(i)], "Threads")),
                        static_cast<long long>(k.ifade), static_cast<long long>(k.bellek),
                        static_cast<long long>(k.ekleme), static_cast<long long>(k.guncelleme),
                        static_cast<long long>(k.indeksli), static_cast<long long>(k.sirali),
                        static_cast<long long>(k.sayfa));
        }
        std::fflush(stdout);
    };

    // The barrier commands of workstation i, paired with its readings:
    // entries in the order they were answered, exits by the plate the
    // barrier names.
    auto bariyerleriAl = [&](int i) {
        e2e::Istasyon& s = o.istasyonlar[size_t(i)];
        Istasyon& c = say[size_t(i)];
        s.al();
        for (; c.goruldu < s.komutlar.size(); ++c.goruldu) {
            const QString& k = s.komutlar[c.goruldu];
            if (!k.startsWith(QLatin1String("BARIYER|")))
                continue;
            const int id = k.section(QLatin1Char('|'), 2, 2).toInt();
            if (id == e2e::kGiris1 && !c.giris.empty()) {
                ++c.girisBariyer;
                c.cikacak.push_back({saat.elapsed() + 2000, c.giris.front().plaka});
                c.giris.pop_front();
            } else if (id == e2e::kCikis) {
                const QString plaka = k.section(QLatin1Char('|'), 1, 1);
                const auto b = std::find_if(c.cikis.begin(), c.cikis.end(), [&](const Bekleyen& e) { return e.plaka == plaka; });
                if (b == c.cikis.end()) {
                    ++c.fazla;
                    continue;
                }
                ++c.cikisBariyer;
                c.cikis.erase(b);
            } else {
                ++c.fazla;
            }
        }
    };
    auto gonder = [&](int i, int kamera, const QString& plaka) {
        Istasyon& c = say[size_t(i)];
        const int d = e2e::kutuOkumasi(o.istasyonlar[size_t(i)].httpPort, kamera, plaka, resim, 10000);
        if (d == 200) {
            (kamera == e2e::kCikis ? c.cikis : c.giris).push_back({saat.elapsed(), plaka});
            ++c.okunan;
            ++okunanToplam;
        } else if (d == 503 || d == 0) {
            ++c.sonra;
            c.tekrar.push_back({saat.elapsed() + 200, {kamera, plaka}});
        } else {
            ++c.ret;
            std::fprintf(stderr, "workstation %d refused %s with %d\n", i, qPrintable(plaka), d);
        }
    };

    const double aralik = 1000.0 / std::max(1, hiz);
    double sonraki = 0;
    qint64 sonOkuma = -1;
    for (;;) {
        const qint64 simdi = saat.elapsed();
        if (simdi >= sonrakiOrnek) {
            ornekAl();
            sonrakiOrnek += ornekMs;
        }
        if (gonderilen < toplam && double(simdi) >= sonraki) {
            const int i = sira++ % n;
            Istasyon& c = say[size_t(i)];
            sonraki += aralik;
            ++gonderilen;
            // A car that has been inside a while leaves; otherwise a new one comes.
            if (!c.cikacak.empty() && c.cikacak.front().zaman <= simdi) {
                const QString plaka = c.cikacak.front().plaka;
                c.cikacak.pop_front();
                gonder(i, e2e::kCikis, plaka);
            } else {
                gonder(i, e2e::kGiris1, QStringLiteral("34 B%1 %2").arg(i).arg(sira));
            }
        }
        for (int i = 0; i < n; ++i) {
            bariyerleriAl(i);
            Istasyon& c = say[size_t(i)];
            if (!c.tekrar.empty() && c.tekrar.front().first <= saat.elapsed()) {
                const auto t = c.tekrar.front();
                c.tekrar.pop_front();
                gonder(i, t.second.first, t.second.second);
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        // The bench's own loop leaves the processor to the programs it
        // measures between two readings.
        QThread::msleep(1);
        if (gonderilen >= toplam) {
            if (sonOkuma < 0)
                sonOkuma = saat.elapsed();
            bool bos = true;
            for (const Istasyon& c : say)
                bos = bos && c.giris.empty() && c.cikis.empty() && c.tekrar.empty();
            if (bos || saat.elapsed() > sonOkuma + 60000)
                break;
        }
    }
    testsupport::bekle([] { return false; }, 2000, 20);
    for (int i = 0; i < n; ++i)
        bariyerleriAl(i);
    ornekAl();
    const qint64 islem = sonrakiIslem(vt) - ilkIslem;

    std::printf("\n%d workstation(s), %lld readings answered 200 in %.0f s\n", n, okunanToplam,
                double(saat.elapsed()) / 1000);
    int kayip = 0;
    for (int i = 0; i < n; ++i) {
        const Istasyon& c = say[size_t(i)];
        const auto& v = ornekler[size_t(i)];
        std::vector<Ornek> sonra;
        qint64 isinmaSonu = 0;
        for (const Ornek& e : v)
            if (e.okuma >= isinma / n) {
                if (sonra.empty())
                    isinmaSonu = e.rss;
                sonra.push_back(e);
            }
        const SunucuSayaci k = sunucuSayaci(vt, pid[size_t(i)]);
        const SunucuSayaci& b = ilkSayac[size_t(i)];
        const double r = std::max(1, c.okunan);
        kayip += int(c.giris.size() + c.cikis.size());
        std::printf("workstation %d: %d readings (%d entries, %d exits opened), %d answered 503 or not at all, "
                    "%d refused, %zu entries and %zu exits with no barrier, %d barriers beyond the readings\n",
                    i, c.okunan, c.girisBariyer, c.cikisBariyer, c.sonra, c.ret, c.giris.size(), c.cikis.size(),
                    c.fazla);
        std::printf("  memory: %lld kB at the start, %lld kB after the warm-up, %lld kB at the end; "
                    "after the warm-up %+.0f kB per 10,000 readings\n",
                    static_cast<long long>(v.empty() ? 0 : v.front().rss), static_cast<long long>(isinmaSonu),
                    static_cast<long long>(v.empty() ? 0 : v.back().rss), egim(sonra) * 10000);
        std::printf("  work per reading on the server: %.2f inserts, %.2f updates, %.1f indexed reads, "
                    "%.1f sequential reads, %.1f page fetches; statements held prepared at the end: %lld\n",
                    double(k.ekleme - b.ekleme) / r, double(k.guncelleme - b.guncelleme) / r,
                    double(k.indeksli - b.indeksli) / r, double(k.sirali - b.sirali) / r, double(k.sayfa - b.sayfa) / r,
                    static_cast<long long>(k.ifade));
    }
    std::printf("transactions started in the database per reading (all workstations): %.2f\n",
                double(islem) / double(std::max(1LL, okunanToplam)));
    std::printf("readings without a barrier: %d\n", kayip);
    vt.disconnect();
    return kayip == 0 ? 0 : 1;
}
