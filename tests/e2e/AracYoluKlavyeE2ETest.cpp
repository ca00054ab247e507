// A vehicle's whole stay as the operator handles it, on an X display (run by
// tests/e2e/xvfb-calistir.sh) with real key presses and mouse clicks that go
// through the X server (xdotool, XTEST).
//
// The main window starts on a fresh program folder as Vandrel2 does and the
// administrator types the login. The car park is set up as its settings
// forms would store it (a tariff, the capacity, ticket and receipt printing,
// the barrier relays). The operator clicks the plate box and types a plate:
// the ticket goes to the printer (a spool folder here) and the entry barrier
// relay pulses (a recording parallel port). Three and a half hours later on
// the program clock the operator types the same plate: the payment screen
// shows the tariff's fee, Enter completes the payment, the exit is stored,
// the receipt prints, the exit relay pulses and a place is free again.
//
// The program clock runs from a time source of the test that ticks as a
// clock does and jumps the hours at once; rows, printed files and the relay record are read from outside the
// window, the fee shown and the occupancy from the window itself.
#include "components/MvWinButton.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "lanes/F_MusteriBilgiU.h"
#include "records/payment/K_OdemeU.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"
#include "tests/e2e/GirisSurucu.h"
#include "tests/e2e/X11Senaryo.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>

#include <cstdint>

#include <memory>
#include <vector>

using namespace testsupport;

namespace {

QByteArray dosya(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void dosyaYaz(const QString& yol, const QByteArray& icerik) {
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly) || f.write(icerik) != icerik.size())
        throw std::runtime_error("cannot write " + yol.toStdString());
}

// Values written to the recording parallel port, one line per byte.
std::vector<int> paralelDegerleri(const QString& yol) {
    std::vector<int> v;
    for (const QByteArray& satir : dosya(yol).split('\n'))
        if (!satir.trimmed().isEmpty())
            v.push_back(satir.trimmed().split(' ').last().toInt());
    return v;
}

// One movement row, by plate.
struct Hareket {
    QString durum;
    QDateTime giris;
    QDateTime cikis;
    double toplam = 0;
    double odenen = 0;
    QString giren;
    QString cikan;
};

std::vector<Hareket> hareketler(const QString& plaka) {
    std::vector<Hareket> s;
    db::Transaction tr(D_Genel->Vandrel_DB);
    db::Statement q(D_Genel->Vandrel_DB, &tr);
    q.prepare("SELECT ARACDURUM, GIRISTARIHI, GIRISSAATI, CIKISTARIHI, CIKISSAATI, TOPLAMUCRET, ODENEN, GIREN, "
              "CIKAN FROM HAREKET WHERE PLAKA=? ORDER BY BLHRKKODU");
    q.setParam(0, plaka);
    q.execute();
    while (q.fetch())
        s.push_back({q.value(0).toString(), QDateTime(q.value(1).toDate(), q.value(2).toTime()),
                     QDateTime(q.value(3).toDate(), q.value(4).toTime()), q.value(5).toDouble(),
                     q.value(6).toDouble(), q.value(7).toString(), q.value(8).toString()});
    q.close();
    tr.commit();
    return s;
}

TEST(AracYoluKlavye, ATypedPlateEntersWithTicketAndPulseAndHoursLaterExitsThroughThePaymentScreen) {
    ASSERT_TRUE(e2e::XEkraniHazir());

    // The time source runs as a clock does (a standing tick count would
    // send the program to the database server for the time) and can jump.
    const QDateTime baslangic(QDate(2024, 5, 17), QTime(9, 30));
    constexpr std::uint32_t kBekleme = 3u * 3600 * 1000 + 30 * 60 * 1000;
    sys::ScopedFakeClock saat(baslangic);
    QTimer saatIsler;
    QObject::connect(&saatIsler, &QTimer::timeout, [&saat] { saat->advance(50); });
    saatIsler.start(50);
    e2e::PencereOrtami o;
    ASSERT_NE(o.relayPortu, 0);
    const TempProgramFolder& klasor = o.klasor;
    const QString spool = klasor.file(QStringLiteral("spool"));
    const QString paralel = klasor.file(QStringLiteral("paralel.txt"));
    qputenv("VANDREL_YAZICI_KLASORU", QFile::encodeName(spool));
    qputenv("VANDREL_PARALEL_PORT", QFile::encodeName(QStringLiteral("kayit:") + paralel));
    auto& f = o.f;
    auto odemeEkrani = [] { return K_OdemeF && K_OdemeF->isVisible() ? K_OdemeF : nullptr; };
    auto spoolDosyalari = [&] {
        return QDir(spool).entryList({QStringLiteral("*.prn")}, QDir::Files, QDir::Name);
    };
    auto& odakta = o.odakta;
    const QString plaka = QStringLiteral("34 ABC 12");

    // What the window showed on the way.
    QString dolulukBos, dolulukGiriste, dolulukCikista, gosterilenUcret;
    QDateTime girisAni;

    e2e::Senaryo* s = nullptr;
    std::vector<e2e::Senaryo::Adim> adimlar = e2e::yoneticiGirisi(s, *f, odakta, [&] {
        // The car park as its settings forms store it: the one tariff
        // (in place of the one a new database starts with) two hours
        // for 10, up to five for 18, then 30; twenty places; tickets
        // and receipts in text to their printers; both barrier relays.
        db::Database& vt = D_Genel->Vandrel_DB;
        sqlCalistir(vt, QStringLiteral("DELETE FROM AYARUCRET"));
        sqlSatirEkle(vt, QStringLiteral("AYARUCRET"),
                     {{"BLUCRKODU", 9.0},         {"BLMASKODU", 0.0},      {"TANIMI", QStringLiteral("Saatlik")},
                      {"TARIFE_TURU", 2},         {"SAATDAKIKA", QStringLiteral("0")},
                      {"HESAPLAMA_TURU", 1},      {"DETAY_KULLAN", 1},     {"IND_UYGULA", 0},
                      {"SURE_HESABINI_SAATSIZYAP", 0},
                      {"BITIS1", 2.0},            {"UCRET1", 10.0},        {"BITIS2", 5.0},
                      {"UCRET2", 18.0},           {"GUNLUK", 30.0}});
        sqlCalistir(vt, QStringLiteral("UPDATE AYAR SET KAPASITE=20"));
        YenidenAc(D_Genel->Ayar_Ds);
        YenidenAc(D_Genel->QTarife);
        const QString fis = klasor.file(QStringLiteral("fis.txt"));
        const QString makbuz = klasor.file(QStringLiteral("makbuz.txt"));
        dosyaYaz(fis, text::toCp1254(QStringLiteral("GİRİŞ [PLAKA] [GIRISTARIHI] [GIRISSAATI]\r\n")));
        dosyaYaz(makbuz, "CIKIS [PLAKA] [CIKISSAATI] [TOPLAMUCRET] [ODENEN] [CIKAN]\r\n");
        for (const auto& [anahtar, deger] :
             std::vector<std::pair<QString, QString>>{{"FISYAZ", "True"},
                                                      {"FISYAZTIP", "1"},
                                                      {"FISYAZICI", "FIS"},
                                                      {"FISTASARIM", fis},
                                                      {"MAKBUZYAZ", "True"},
                                                      {"MAKBUZYAZTIP", "1"},
                                                      {"MAKBUZYAZICI", "MAKBUZ"},
                                                      {"MAKBUZTASARIM", makbuz}})
            f->FsAyar.WriteValue(anahtar, deger);
        for (const auto& [anahtar, deger] : std::vector<std::pair<QString, QString>>{{"GIRISBARIYER", "True"},
                                                                                    {"GIRISBIT", "3"},
                                                                                    {"GIRISSURE", "1"},
                                                                                    {"CIKISBARIYER", "True"},
                                                                                    {"CIKISSURE", "1"}})
            f->FsAyarBariyer.WriteValue(anahtar, deger);
        f->ComboUCRETEnter();
        f->DolulukGuncelle();
        dolulukBos = f->sLabelFX1->text();
        s->xdotool({{"windowfocus", QString::number(f->winId())}});
    });
    adimlar.insert(adimlar.end(), {
        {"main window has the keyboard",
         [&] { return s->xdotoolTamam() && f->isActiveWindow(); },
         [&] { s->xdotool(e2e::tikla(f->EditPlaka)); }},
        {"plate box has the keyboard",
         [&] { return s->xdotoolTamam() && odakta(f->EditPlaka); },
         [&] { s->xdotool({{"type", "--delay", "20", "34 abc 12"}, {"key", "Return"}}); }},
        {"vehicle inside, ticket printed, entry relay pulsed and released",
         [&] {
             return s->xdotoolTamam() && hareketler(plaka).size() == 1 && spoolDosyalari().size() == 1 &&
                    paralelDegerleri(paralel).size() == 2;
         },
         [&] {
             dolulukGiriste = f->sLabelFX1->text();
             // Three and a half hours pass.
             girisAni = ProgramZamani;
             saat->advance(kBekleme);
         }},
        {"program clock moved on and the re-entry lock-out is over",
         [&] {
             return ProgramZamani >= girisAni.addMSecs(kBekleme) && GirisBeklemeSayaci == 0 &&
                    odakta(f->EditPlaka);
         },
         [&] { s->xdotool({{"type", "--delay", "20", "34 abc 12"}, {"key", "Return"}}); }},
        {"payment screen shown",
         [&] { return s->xdotoolTamam() && odemeEkrani() != nullptr; },
         [&] {
             gosterilenUcret = odemeEkrani()->LCDUcret->Metin();
             s->xdotool({{"windowfocus", QString::number(odemeEkrani()->winId())}});
         }},
        {"the payment button has the keyboard",
         [&] { return s->xdotoolTamam() && odemeEkrani() && odakta(odemeEkrani()->MvWinButton1); },
         [&] { s->xdotool({{"key", "Return"}}); }},
        {"vehicle out, receipt printed, exit relay pulsed and released",
         [&] {
             return s->xdotoolTamam() && !odemeEkrani() && spoolDosyalari().size() == 2 &&
                    paralelDegerleri(paralel).size() == 4;
         },
         [&] { dolulukCikista = f->sLabelFX1->text(); }},
    });
    e2e::Senaryo senaryo(std::move(adimlar));
    s = &senaryo;
    QString durum;
    senaryo.Vazgec = [&] {
        durum = QStringLiteral("program clock %1, lock-out %2, focus on %3")
                    .arg(ProgramZamani.toString(Qt::ISODate))
                    .arg(GirisBeklemeSayaci)
                    .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                      : QStringLiteral("nothing"));
        if (TK_PasswordF* d = f->MvKPassword1.GirisFormu())
            d->reject();
        if (K_OdemeF)
            K_OdemeF->reject();
    };
    const bool bitti = o.calistir(senaryo, 600000);
    const QStringList kutular = o.kutuMetinleri();
    ASSERT_TRUE(bitti) << "the scenario did not end";
    ASSERT_TRUE(senaryo.hata().isEmpty()) << senaryo.hata().toStdString() << "\n  " << durum.toStdString()
                                          << "\n  boxes: " << kutular.join(" | ").toStdString();

    // The stay: typed in lower case, stored as the plate; stamped by the
    // program clock; priced by the tariff (3.5 hours: the second band).
    const std::vector<Hareket> h = hareketler(plaka);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].durum, QStringLiteral("O"));
    // The entry is stamped by the program clock of the moment (seconds
    // stored), the exit three and a half hours and the few seconds of the
    // operator's typing later.
    EXPECT_LE(h[0].giris, girisAni);
    EXPECT_GT(h[0].giris, girisAni.addSecs(-60));
    EXPECT_GE(h[0].cikis, h[0].giris.addMSecs(kBekleme));
    EXPECT_LT(h[0].cikis, h[0].giris.addMSecs(kBekleme).addSecs(300));
    EXPECT_EQ(h[0].giren, QStringLiteral("SYSDBA"));
    EXPECT_EQ(h[0].cikan, QStringLiteral("SYSDBA"));
    EXPECT_DOUBLE_EQ(h[0].toplam, 18.0);
    EXPECT_DOUBLE_EQ(h[0].odenen, 18.0);
    // A new database's amounts have no decimals.
    EXPECT_EQ(gosterilenUcret, QStringLiteral("18"));

    // The ticket, then the receipt, byte for byte as the printers get them.
    ASSERT_EQ(spoolDosyalari(), (QStringList{QStringLiteral("FIS-000001.prn"), QStringLiteral("MAKBUZ-000001.prn")}));
    EXPECT_EQ(dosya(QDir(spool).filePath(QStringLiteral("FIS-000001.prn"))),
              text::toCp1254(QStringLiteral("GİRİŞ 34 ABC 12 ") +
                             h[0].giris.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral("\r\n")));
    EXPECT_EQ(dosya(QDir(spool).filePath(QStringLiteral("MAKBUZ-000001.prn"))),
              "CIKIS 34 ABC 12 " + h[0].cikis.toString(QStringLiteral("hh:mm:ss")).toLatin1() + " 18 18 SYSDBA\r\n");
    // Entry relay (bit 3) on and off, then the exit relay (bit 1).
    EXPECT_EQ(paralelDegerleri(paralel), (std::vector<int>{8, 0, 2, 0}));
    // Occupancy: empty, one inside, empty again.
    EXPECT_EQ(dolulukBos, QStringLiteral("0 / 20"));
    EXPECT_EQ(dolulukGiriste, QStringLiteral("1 / 20"));
    EXPECT_EQ(dolulukCikista, QStringLiteral("0 / 20"));
    EXPECT_TRUE(kutular.isEmpty()) << kutular.join(" | ").toStdString();

    // The window ends while its printers and relays still write to the
    // test's files.
    f->close();
    f.reset();
    qunsetenv("VANDREL_YAZICI_KLASORU");
    qunsetenv("VANDREL_PARALEL_PORT");
}

} // namespace
