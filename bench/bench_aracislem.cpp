// A typed-plate entry and a paid exit through the entry and exit engine
// (TAracIslem), timed one by one (wall time, commit included) and counted
// in database calls, for regular customers (2,000 plates with many past
// visits each):
//   - 20,000 and 2,000,000 movements, index statistics refreshed as after a
//     restore: the two must be within 20 percent;
//   - 0, 2,000 and 20,000 subscribers: within 20 percent of each other;
//   - 600 entries and exits in one session: the last hundred as fast as the
//     first hundred.
// The engine talks to a real main window (occupancy display, payment
// screen); the payment screen is completed as soon as it is up.
// Columns: median and 99th percentile wall time (ms), statements (prepares
// plus executes) and commits per request, the median time of the closing
// steps (occupancy count) and the median pages fetched per request: the
// statement and page counts show the work apart from the machine's load.
//
// Usage: bench_aracislem [--buyuk N] [--adet N] [--oturum N]
//   --buyuk   movements of the large case (2000000)
//   --adet    entries and exits timed per case (200)
//   --oturum  entries and exits of the session case (600)
#include "bench/BenchOrtam.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvStorage.h"
#include "mainwindow/AnaFormArayuzU.h"
#include "mainwindow/AnaFormU.h"
#include "vehicleflow/AracIslemU.h"
#include "records/payment/K_OdemeU.h"
#include "platform/db/Counters.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "tests/support/TempProgram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPlakaSayisi = 2000;  // distinct regular customers
constexpr int kIcerdeki = 300;      // vehicles inside at the start

QString musteriPlakasi(int i) { return QStringLiteral("34 RG %1").arg(1000 + i % kPlakaSayisi); }

// The main window's own interface, with the payment screen completed by
// the operator as soon as it is up, and what went wrong counted.
class OlcumArayuzu final : public TAracIslemArayuzu {
public:
    explicit OlcumArayuzu(TAnaF& f) : ic_(f) {}
    int hatalar = 0;
    int odemeEkranlari = 0;
    double dolulukMs = 0;  // time in the closing steps (the occupancy count) of the current request

    bool Sor(const QString& s) override {
        not_("soru", s);
        return ic_.Sor(s);
    }
    void Bilgi(const QString& m) override {
        not_("bilgi", m);
        ic_.Bilgi(m);
    }
    void Onayla(const QString& m) override {
        not_("onay", m);
        ic_.Onayla(m);
    }
    void Balon(const QString& m) override {
        not_("balon", m);
        ic_.Balon(m);
    }
    void BalonGizle() override { ic_.BalonGizle(); }
    void HataGoster(const QString& m) override {
        ++hatalar;
        std::fprintf(stderr, "hata: %s\n", qPrintable(m));
        ic_.HataGoster(m);
    }
    void Uyari(const QString& m) override {
        not_("uyari", m);
        ic_.Uyari(m);
    }
    void PlakaGoster(const QString& p) override { ic_.PlakaGoster(p); }
    bool UcretTuruSec(double k) override { return ic_.UcretTuruSec(k); }
    void GirisPaneliTemizle() override { ic_.GirisPaneliTemizle(); }
    void KapanisAdimlari() override {
        const auto t0 = std::chrono::steady_clock::now();
        ic_.KapanisAdimlari();
        dolulukMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    void AbonePaneliGoster(double g) override { ic_.AbonePaneliGoster(g); }
    void PesinCikisBilgisiGoster() override { ic_.PesinCikisBilgisiGoster(); }
    QString PtsCikisPlakasi() override { return ic_.PtsCikisPlakasi(); }
    void PtsCikisTemizle() override { ic_.PtsCikisTemizle(); }
    void AboneHareketBildir(bool g) override { ic_.AboneHareketBildir(g); }
    void AboneUyariGoster() override { ic_.AboneUyariGoster(); }
    bool PesinGirisSec(double& t, bool& g) override { return ic_.PesinGirisSec(t, g); }
    bool FarkUcretiAl(const QString& p, const QString& a, double t) override { return ic_.FarkUcretiAl(p, a, t); }
    int OdemeEkraniAc(bool b, const QString& baslik) override {
        ++odemeEkranlari;
        QTimer::singleShot(0, [] {
            if (K_OdemeF)
                K_OdemeF->MvWinButton1Click();
        });
        return ic_.OdemeEkraniAc(b, baslik);
    }
    void BariyerRolesi(int t) override { ic_.BariyerRolesi(t); }
    void GirisBariyeriAc(int s) override { ic_.GirisBariyeriAc(s); }
    void CikisBariyeriAc() override { ic_.CikisBariyeriAc(); }
    bool PtsPortAcik() override { return ic_.PtsPortAcik(); }
    void FisYazdir(db::DataSetBase& ds, const QString& t) override { ic_.FisYazdir(ds, t); }
    bool TasarimYazdir(const QString& a, const QString& v, db::DataSetBase& ds) override {
        return ic_.TasarimYazdir(a, v, ds);
    }
    void MusteriEkraniGuncelle() override { ic_.MusteriEkraniGuncelle(); }
    void MusteriLedYaz(const QString& m) override { ic_.MusteriLedYaz(m); }

private:
    // A message box in a run of regular customers is unexpected: the first
    // few are shown on stderr and counted.
    void not_(const char* tur, const QString& m) {
        if (++mesajlar <= 5)
            std::fprintf(stderr, "%s: %s\n", tur, qPrintable(m));
    }
    int mesajlar = 0;
    TAnaFAracArayuzu ic_;
};

void sql(db::Database& vt, const QString& metin) {
    db::Transaction tr(vt);
    db::Statement st(vt, &tr);
    st.setParamCheck(false);
    st.execute(metin);
    tr.commit();
}

QVariant tekDeger(db::Database& vt, const QString& metin) {
    db::Transaction tr(vt);
    db::Statement st(vt, &tr);
    st.prepare(metin);
    st.execute();
    QVariant d = st.fetch() ? st.value(0) : QVariant();
    st.close();
    tr.commit();
    return d;
}

// Movements Ilk..Son in the order they happened: the days run up to
// yesterday, the 2,000 regular customers come in turn, each in a run of
// visits so that the plate indexes take their keys page by page (random
// keys would spend the generation writing index pages back). The last
// Icerde of them are other vehicles, still inside.
void hareketEkle(db::Database& vt, int Ilk, int Son, int Icerde) {
    // Keys follow the movements already written.
    const qint64 taban =
        tekDeger(vt, QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 0) FROM RDB$DATABASE")).toLongLong();
    const qint64 adet = Son - Ilk + 1;
    const qint64 seri = std::max<qint64>(1, adet / (kPlakaSayisi * 20));  // visits in one run
    constexpr int parca = 250000;  // one transaction per part: a bounded undo log
    for (int bas = Ilk; bas <= Son; bas += parca) {
        const int son = std::min(Son, bas + parca - 1);
        sql(vt, QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I BIGINT = %1; DECLARE G DATE; BEGIN WHILE (I <= %2) DO BEGIN "
                    "G = DATEADD(-1 - (3000 * (%8 - I)) / %6 DAY TO CURRENT_DATE); "
                    "INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, CIKISTARIHI, "
                    "CIKISSAATI, ARACDURUM, TOPLAMUCRET, ODENEN, UCR_TURU) VALUES (:I - %9 + 1 + %5, 'FS' || (:I - %9 + 1 + %5), "
                    "IIF(:I > %3, '06 IC ' || :I, '34 RG ' || (1000 + MOD((:I - %9) / %7, %4))), "
                    ":G, TIME '08:00', IIF(:I > %3, NULL, :G), IIF(:I > %3, NULL, TIME '10:00'), "
                    "IIF(:I > %3, 'I', 'O'), 10, 10, 0); "
                    "I = I + 1; END END")
                    .arg(bas)
                    .arg(son)
                    .arg(Icerde > 0 ? Son - Icerde : Son + 1)
                    .arg(kPlakaSayisi)
                    .arg(taban)
                    .arg(adet)
                    .arg(seri)
                    .arg(Son)
                    .arg(Ilk));
    }
    sql(vt, QStringLiteral("SET GENERATOR HAREKET_GEN TO %1").arg(taban + adet + 1));
}

// Subscribers Ilk..Son, each with one vehicle, active and valid for a year.
void aboneEkle(db::Database& vt, int Ilk, int Son) {
    sql(vt, QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
                "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, ABONELIKBITIS, PARKGIRISI, UYAR) "
                "VALUES (:I, 'Ad' || :I, 'Soyad', '41 AB ' || :I, '1', DATEADD(365 DAY TO CURRENT_DATE), 3, 0); "
                "INSERT INTO ARAC (BLARACKODU, BLABONEKODU, PLAKA, KARTNO) "
                "VALUES (:I, :I, '41 AC ' || :I, 'K' || :I); I = I + 1; END END")
                .arg(Ilk)
                .arg(Son));
    sql(vt, QStringLiteral("SET GENERATOR ABONE_GEN TO %1").arg(Son + 1));
    sql(vt, QStringLiteral("SET GENERATOR ARAC_GEN TO %1").arg(Son + 1));
}

// SET STATISTICS on every index, as a restore leaves them.
void istatistikYenile(db::Database& vt) {
    QStringList adlar;
    {
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.prepare(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES"));
        st.execute();
        while (st.fetch())
            adlar << st.value(0).toString();
        st.close();
        tr.commit();
    }
    for (const QString& ad : adlar)
        sql(vt, QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(ad));
}

// A data module on the database and a main window logged in as the
// administrator, with an engine of the bench's own.
struct Oturum {
    std::unique_ptr<TD_Genel> dm;
    std::unique_ptr<TAnaF> ana;
    std::unique_ptr<OlcumArayuzu> arayuz;
    TMvStorage istasyon;
    std::unique_ptr<TAracIslem> motor;

    explicit Oturum(const QString& yol) {
        dm = std::make_unique<TD_Genel>();
        dm->Vandrel_DB.setParams(testsupport::embeddedParams(yol));
        dm->Vandrel_DB.connect();
        D_Genel = dm.get();
    }
    void pencereAc() {
        ana = bench::anaPencere(*dm);
        arayuz = std::make_unique<OlcumArayuzu>(*ana);
        motor = std::make_unique<TAracIslem>(*arayuz, istasyon, ana->AboneBilgi);
    }
    ~Oturum() {
        motor.reset();
        arayuz.reset();
        ana.reset();
        dm.reset();
        D_Genel = nullptr;
    }
};

struct Olcum {
    double ms = 0;
    db::CallCounts sayi;
    double dolulukMs = 0;
    qint64 sayfa = 0;  // pages fetched by the connection (the monitoring read's own share included)
};

// Pages the data module's connection has fetched so far: the work of a
// request apart from the machine's load.
qint64 sayfaOkumasi(db::Database& vt) {
    return tekDeger(vt, QStringLiteral("SELECT S.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS S "
                                       "ON S.MON$STAT_ID = A.MON$STAT_ID "
                                       "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .toLongLong();
}

Olcum islem(Oturum& o, const QString& plaka) {
    GirisBeklemeSayaci = 0;
    TAracIstegi i;
    i.Plaka = plaka;
    i.UcretKodu = o.ana->SeciliUcretKodu();
    o.arayuz->dolulukMs = 0;
    const qint64 sayfa = sayfaOkumasi(o.dm->Vandrel_DB);
    const db::CallCounts once = db::callCounts();
    const auto t0 = std::chrono::steady_clock::now();
    ui::runGuarded([&] { o.motor->Islem(i); });
    const auto t1 = std::chrono::steady_clock::now();
    const db::CallCounts sayi = db::callCounts() - once;
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(), sayi, o.arayuz->dolulukMs,
            sayfaOkumasi(o.dm->Vandrel_DB) - sayfa};
}

struct Seri {
    std::vector<Olcum> giris, cikis;
};

// Adet entries and exits of regular customers, pair by pair, starting at
// customer Ilk; the event loop runs between pairs as it does between cars.
Seri calistir(Oturum& o, int Ilk, int Adet) {
    Seri s;
    for (int k = 0; k < Adet; ++k) {
        const QString plaka = musteriPlakasi(Ilk + k);
        s.giris.push_back(islem(o, plaka));
        QCoreApplication::processEvents();
        s.cikis.push_back(islem(o, plaka));
        QCoreApplication::processEvents();
    }
    return s;
}

double yuzdelik(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::max(0.0, std::ceil(p * static_cast<double>(v.size())) - 1));
    return v[std::min(i, v.size() - 1)];
}

struct Ozet {
    double medyan = 0, p99 = 0, doluluk = 0, sayfa = 0;
    std::uint64_t deyimMin = 0, deyimMax = 0, commitMin = 0, commitMax = 0;
};

Ozet ozetle(const std::vector<Olcum>& v, std::size_t bas = 0, std::size_t son = SIZE_MAX) {
    son = std::min(son, v.size());
    std::vector<double> ms, doluluk, sayfa;
    Ozet z;
    z.deyimMin = z.commitMin = UINT64_MAX;
    for (std::size_t i = bas; i < son; ++i) {
        ms.push_back(v[i].ms);
        doluluk.push_back(v[i].dolulukMs);
        sayfa.push_back(static_cast<double>(v[i].sayfa));
        const std::uint64_t d = v[i].sayi.prepares + v[i].sayi.executes;
        z.deyimMin = std::min(z.deyimMin, d);
        z.deyimMax = std::max(z.deyimMax, d);
        z.commitMin = std::min(z.commitMin, v[i].sayi.commits);
        z.commitMax = std::max(z.commitMax, v[i].sayi.commits);
    }
    z.medyan = yuzdelik(ms, 0.5);
    z.p99 = yuzdelik(ms, 0.99);
    z.doluluk = yuzdelik(doluluk, 0.5);
    z.sayfa = yuzdelik(sayfa, 0.5);
    return z;
}

QString aralik(std::uint64_t a, std::uint64_t b) {
    return a == b ? QString::number(a) : QStringLiteral("%1-%2").arg(a).arg(b);
}

void satir(const char* durum, const char* tur, const Ozet& z) {
    std::printf("%-26s %-6s %9.2f %9.2f %11s %8s %11.2f %7.0f\n", durum, tur, z.medyan, z.p99,
                qPrintable(aralik(z.deyimMin, z.deyimMax)), qPrintable(aralik(z.commitMin, z.commitMax)), z.doluluk,
                z.sayfa);
    std::fflush(stdout);
}

void yaz(const char* durum, const Seri& s, std::size_t bas = 0, std::size_t son = SIZE_MAX) {
    satir(durum, "giris", ozetle(s.giris, bas, son));
    satir(durum, "cikis", ozetle(s.cikis, bas, son));
}

void kontrol(Oturum& o, const char* durum, int beklenenOdeme) {
    const int icerde = tekDeger(o.dm->Vandrel_DB,
                                QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE ARACDURUM='I'")).toInt();
    if (icerde != kIcerdeki || o.arayuz->hatalar != 0 || o.arayuz->odemeEkranlari != beklenenOdeme)
        std::fprintf(stderr, "%s: UYARI: icerde %d (beklenen %d), hata %d, odeme ekrani %d (beklenen %d)\n",
                     durum, icerde, kIcerdeki, o.arayuz->hatalar, o.arayuz->odemeEkranlari, beklenenOdeme);
}

double saniye(const QElapsedTimer& t) { return static_cast<double>(t.elapsed()) / 1000.0; }

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's note on every dialog says nothing here.
    static const QtMessageHandler onceki = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType t, const QMessageLogContext& c, const QString& m) {
        if (!m.contains(QLatin1String("propagateSizeHints")))
            onceki(t, c, m);
    });
    QApplication app(argc, argv);
    int buyuk = 2000000, adet = 200, oturumAdet = 600;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray a(argv[i]);
        const int n = QByteArray(argv[i + 1]).toInt();
        if (a == "--buyuk")
            buyuk = n;
        else if (a == "--adet")
            adet = n;
        else if (a == "--oturum")
            oturumAdet = n;
    }
    oturumAdet = std::max(oturumAdet, adet);
    ui::ScriptedResponder cevaplar;
    constexpr int kucuk = 20000;

    std::printf("%-26s %-6s %9s %9s %11s %8s %11s %7s\n", "durum", "islem", "medyan ms", "p99 ms", "deyim", "commit",
                "doluluk ms", "sayfa");
    QElapsedTimer sure;
    sure.start();
    {
        testsupport::TempProgramFolder ev;
        const QString yol = ev.file(QStringLiteral("Data/VANDREL.FDB"));
        testsupport::makeCurrentDatabase(yol);
        {
            Oturum hazirlik(yol);
            hareketEkle(hazirlik.dm->Vandrel_DB, 1, kucuk, kIcerdeki);
            istatistikYenile(hazirlik.dm->Vandrel_DB);
        }
        std::fprintf(stderr, "[%.0f s] %d hareket hazir\n", saniye(sure), kucuk);
        {
            // One session: the small case is its first `adet` pairs, the
            // session case its first and last hundred. A pair before the
            // timing loads the payment screen's fonts.
            Oturum o(yol);
            o.pencereAc();
            calistir(o, kPlakaSayisi - 1, 1);
            const Seri s = calistir(o, 0, oturumAdet);
            kontrol(o, "oturum", oturumAdet + 1);
            yaz("hareket 20.000", s, 0, static_cast<std::size_t>(adet));
            yaz("oturum: ilk 100", s, 0, 100);
            yaz("oturum: son 100", s, s.giris.size() - 100, s.giris.size());
        }
        std::fprintf(stderr, "[%.0f s] oturum bitti\n", saniye(sure));
        {
            Oturum hazirlik(yol);
            hareketEkle(hazirlik.dm->Vandrel_DB, kucuk + 1, buyuk, 0);
            istatistikYenile(hazirlik.dm->Vandrel_DB);
        }
        std::fprintf(stderr, "[%.0f s] %d hareket hazir\n", saniye(sure), buyuk);
        {
            Oturum o(yol);
            o.pencereAc();
            calistir(o, kPlakaSayisi - 1, 1);
            const Seri s = calistir(o, 0, adet);
            kontrol(o, "buyuk", adet + 1);
            yaz(qPrintable(QStringLiteral("hareket %1").arg(buyuk)), s);
        }
        std::fprintf(stderr, "[%.0f s] buyuk bitti\n", saniye(sure));
    }
    {
        testsupport::TempProgramFolder ev;
        const QString yol = ev.file(QStringLiteral("Data/VANDREL.FDB"));
        testsupport::makeCurrentDatabase(yol);
        int aboneler = 0;
        for (const int hedef : {0, 2000, 20000}) {
            {
                Oturum hazirlik(yol);
                if (aboneler == 0 && hedef == 0)
                    hareketEkle(hazirlik.dm->Vandrel_DB, 1, kucuk, kIcerdeki);
                if (hedef > aboneler)
                    aboneEkle(hazirlik.dm->Vandrel_DB, aboneler + 1, hedef);
                aboneler = hedef;
                istatistikYenile(hazirlik.dm->Vandrel_DB);
            }
            Oturum o(yol);
            o.pencereAc();
            calistir(o, kPlakaSayisi - 1, 1);
            const Seri s = calistir(o, 0, adet);
            kontrol(o, "abone", adet + 1);
            yaz(qPrintable(QStringLiteral("abone %1").arg(hedef)), s);
        }
        std::fprintf(stderr, "[%.0f s] aboneler bitti\n", saniye(sure));
    }
    return 0;
}
