// The monthly picture databases over real embedded Firebird files in a
// temporary data folder: months made from the template, photographs stored
// through the data module's datasets and read back byte for byte.
#include "data/D_GenelU.h"
#include "data/PlakaResimU.h"
#include "data/Genel.h"
#include "data/IstemciVtKullanicisi.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/OzelFirebird.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <functional>
#include <latch>
#include <map>
#include <set>
#include <thread>

using namespace testsupport;

namespace {

// A real JPEG of the given size whose bytes depend on `tohum`.
QByteArray jpeg(int tohum, QSize boyut = QSize(64, 48)) {
    QImage img(boyut, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((tohum * 37) % 360, 200, 200));
    QPainter p(&img);
    p.drawText(img.rect(), Qt::AlignCenter, QString::number(tohum));
    p.end();
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 90);
    return out;
}

QByteArray dosyaOku(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows of DOSYA in a picture file: BAGKODU -> FILEDATA, and the keys.
struct DosyaSatirlari {
    std::map<QString, QByteArray> resimler;
    std::set<qint64> anahtarlar;
    int sayi = 0;
};

DosyaSatirlari satirlar(const QString& yol) {
    db::Database vt;
    vt.setParams(embeddedParams(yol));
    vt.connect();
    DosyaSatirlari s;
    {
        db::Transaction tr(vt);
        db::Statement q(vt, &tr);
        q.execute("SELECT BLKODU, BAGKODU, FILEDATA FROM DOSYA");
        while (q.fetch()) {
            ++s.sayi;
            s.anahtarlar.insert(q.value(0).toLongLong());
            s.resimler[q.value(1).toString()] = q.value(2).toByteArray();
        }
        tr.commit();
    }
    vt.disconnect();
    return s;
}

class PlakaResim : public ::testing::Test {
protected:
    void SetUp() override {
        klasor = QDir(DataDizini()).absolutePath() + '/';
        hareket.addField("BLHRKKODU", db::FieldType::Float);
        hareket.addField("GIRISTARIHI", db::FieldType::Date);
        hareket.addField("CIKISTARIHI", db::FieldType::Date);
        hareket.open();
    }

    // Puts the movement on the current row of `hareket`.
    void hareketSatiri(double kod, QDate giris, QDate cikis = {}) {
        hareket.emptyTable();
        hareket.append();
        hareket.fieldByName("BLHRKKODU").setValue(kod);
        hareket.fieldByName("GIRISTARIHI").setValue(giris);
        if (cikis.isValid())
            hareket.fieldByName("CIKISTARIHI").setValue(cikis);
        hareket.post();
    }

    QString dosya(const QString& ad) const { return klasor + ad; }

    QStringList geciciDosyalar() const { return QDir(klasor).entryList({"*.tmp"}, QDir::Files); }

    ConnectedDataModule dm;
    TPlakaResim pr{*dm};
    QString klasor;
    db::MemTable hareket;
};

TEST_F(PlakaResim, NamesAndLinkCodes) {
    EXPECT_EQ(TPlakaResim::PlakaDosyaAdi(QDate(2011, 6, 30)), "PLAKA_2011_06.FDB");
    EXPECT_EQ(TPlakaResim::PlakaDosyaAdi(QDate(2026, 12, 1)), "PLAKA_2026_12.FDB");
    EXPECT_EQ(TPlakaResim::PlakaBagKodu(1234, "G"), "1234_G");
    // Keys beyond six digits stay whole numbers, never "1.23457e+07".
    EXPECT_EQ(TPlakaResim::PlakaBagKodu(12345678, "C"), "12345678_C");
}

struct AdDurumu {
    const char* ad;
    TPlakaDosyaAyari ayar;
    const char* beklenen;
};

TEST_F(PlakaResim, DatabaseNameFollowsTheWorkstationsRole) {
    const AdDurumu durumlar[] = {
        {"server, embedded engine", {true, true, "10.0.0.9", "/srv/vandrel/Data/", "SYSDBA", ""},
         "/srv/vandrel/Data/PLAKA_2026_03.FDB"},
        {"server, database server", {true, false, "10.0.0.9", "/srv/vandrel/Data/", "SYSDBA", ""},
         "127.0.0.1:/srv/vandrel/Data/PLAKA_2026_03.FDB"},
        {"client", {false, false, "10.0.0.9", "/srv/vandrel/Data", "SYSDBA", ""},
         "10.0.0.9:/srv/vandrel/Data/PLAKA_2026_03.FDB"},
    };
    for (const AdDurumu& d : durumlar) {
        SCOPED_TRACE(d.ad);
        pr.Ayar = d.ayar;
        EXPECT_EQ(pr.PlakaVeritabaniAdi("PLAKA_2026_03.FDB"), QString::fromUtf8(d.beklenen));
    }
    pr.Ayar = TPlakaDosyaAyari{};
    EXPECT_EQ(pr.PlakaVeritabaniAdi("PLAKA_2026_03.FDB"), QDir(DataDizini()).filePath("PLAKA_2026_03.FDB"));
}

TEST_F(PlakaResim, FirstUseMakesTheTemplateAndTheMonthInTheNewFormat) {
    ASSERT_FALSE(QFile::exists(dosya("PLAKA_BOS.FDB")));
    pr.PlakaDosyaBaglan(QDate(2026, 3, 14));

    EXPECT_TRUE(QFile::exists(dosya("PLAKA_BOS.FDB")));
    EXPECT_TRUE(QFile::exists(dosya("PLAKA_2026_03.FDB")));
    EXPECT_TRUE(geciciDosyalar().isEmpty());
    ASSERT_TRUE(dm->PlakaDosya_DB.connected());
    EXPECT_EQ(dm->PlakaDosya_DB.params().user, "SYSDBA");
    EXPECT_EQ(dm->PlakaDosya_DB.params().charset, "WIN1254");
    EXPECT_EQ(dm->PlakaDosya_DB.odsVersion(), std::make_pair(12, 0));
    EXPECT_EQ(dm->PlakaDosya_DB.tableNames(), QStringList{"DOSYA"});
    EXPECT_EQ(dm->PlakaDosya_DB.generatorNames(), QStringList{"DOSYA_GEN"});

    // Connecting again in the same month keeps the attachment.
    const quint64 baglanti = dm->PlakaDosya_DB.attachmentSerial();
    pr.PlakaDosyaBaglan(QDate(2026, 3, 31));
    EXPECT_EQ(dm->PlakaDosya_DB.attachmentSerial(), baglanti);
}

TEST_F(PlakaResim, EntryAndExitPhotographsComeBackByteForByte) {
    const QByteArray giris = jpeg(1, QSize(640, 480)), cikis = jpeg(2);
    pr.PlakaDosyaBaglan(QDate(2026, 3, 14));
    pr.PlakaResmiEkle(pr.PlakaResimGiris_Ds, 12345678, "G", "34ABC123", giris);
    pr.PlakaResmiEkle(pr.PlakaResimCikis_Ds, 12345678, "C", "34ABC123", cikis);
    EXPECT_FALSE(pr.PlakaResimGiris_Ds.editing());

    // Committed: another attachment sees both rows with generator keys.
    const DosyaSatirlari s = satirlar(dosya("PLAKA_2026_03.FDB"));
    EXPECT_EQ(s.anahtarlar, (std::set<qint64>{1, 2}));
    EXPECT_EQ(s.resimler.at("12345678_G"), giris);
    EXPECT_EQ(s.resimler.at("12345678_C"), cikis);

    hareketSatiri(12345678, QDate(2026, 3, 14), QDate(2026, 3, 14));
    QLabel etiket;
    const QString yazilan = dm.file("giris.jpg");
    EXPECT_TRUE(pr.PlakaResmiGoster(hareket, &etiket, yazilan, "G"));
    EXPECT_EQ(dosyaOku(yazilan), giris);
    EXPECT_EQ(etiket.pixmap().size(), QSize(640, 480));

    EXPECT_TRUE(pr.PlakaResmiGoster(hareket, nullptr, yazilan, "C"));
    EXPECT_EQ(dosyaOku(yazilan), cikis);
}

// Whether the picture file at yol has the index of the link codes; with
// Sil it is dropped first (a file made before the index was).
bool bagKoduIndeksiVar(const QString& yol, bool Sil = false) {
    db::Database vt;
    vt.setParams(embeddedParams(yol));
    vt.connect();
    bool var = false;
    {
        db::Transaction tr(vt);
        db::Statement q(vt, &tr);
        if (Sil) {
            q.execute("DROP INDEX I_DOSYA_BAGKODU");
            tr.commit();
        }
        q.execute("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'I_DOSYA_BAGKODU' AND "
                  "RDB$RELATION_NAME = 'DOSYA' AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0");
        var = q.fetch();
        q.close();
        tr.commit();
    }
    vt.disconnect();
    return var;
}

// A photograph is shown at every plate reading: it is found by its link
// code through an index, not among all the month's rows. A new template
// has the index; a month made from an older template (or an older month)
// gets it when the server workstation opens it, its photographs still
// found as they were.
TEST_F(PlakaResim, PhotographsAreFoundThroughTheLinkCodeIndexInNewAndOlderFiles) {
    pr.PlakaDosyaBaglan(QDate(2026, 3, 14));
    EXPECT_TRUE(bagKoduIndeksiVar(dosya("PLAKA_BOS.FDB")));
    EXPECT_TRUE(bagKoduIndeksiVar(dosya("PLAKA_2026_03.FDB")));
    pr.PlakaResmiEkle(pr.PlakaResimGiris_Ds, 31, "G", "34K31", jpeg(31));
    dm->PlakaDosya_DB.disconnect();

    // An older template and an older month, both without it.
    ASSERT_FALSE(bagKoduIndeksiVar(dosya("PLAKA_BOS.FDB"), true));
    ASSERT_FALSE(bagKoduIndeksiVar(dosya("PLAKA_2026_03.FDB"), true));
    pr.PlakaDosyaBaglan(QDate(2026, 4, 2));
    EXPECT_TRUE(bagKoduIndeksiVar(dosya("PLAKA_2026_04.FDB")));
    EXPECT_EQ(pr.HareketResmi(31, QDate(2026, 3, 14), "G"), jpeg(31));
    EXPECT_TRUE(bagKoduIndeksiVar(dosya("PLAKA_2026_03.FDB")));
    // The months made ahead at the login have it too.
    EXPECT_EQ(PlakaAylariniHazirla(pr.Ayar, QDate(2026, 4, 2)), 2);
    EXPECT_TRUE(bagKoduIndeksiVar(dosya("PLAKA_2026_05.FDB")));
}

TEST_F(PlakaResim, NewMonthSwitchesTheConnectionAndOldPhotographsAreStillFound) {
    const QByteArray mart = jpeg(3), nisanCikis = jpeg(4), nisanGiris = jpeg(5);
    pr.PlakaDosyaBaglan(QDate(2026, 3, 31));
    pr.PlakaResmiEkle(pr.PlakaResimGiris_Ds, 7, "G", "06XY7", mart);

    // The first photograph after midnight goes to the new month's file.
    pr.PlakaDosyaBaglan(QDate(2026, 4, 1));
    EXPECT_TRUE(dm->PlakaDosya_DB.params().database.endsWith("PLAKA_2026_04.FDB"));
    pr.PlakaResmiEkle(pr.PlakaResimCikis_Ds, 7, "C", "06XY7", nisanCikis);
    pr.PlakaResmiEkle(pr.PlakaResimGiris_Ds, 8, "G", "06XY8", nisanGiris);

    const DosyaSatirlari m = satirlar(dosya("PLAKA_2026_03.FDB"));
    const DosyaSatirlari n = satirlar(dosya("PLAKA_2026_04.FDB"));
    EXPECT_EQ(m.sayi, 1);
    EXPECT_EQ(n.sayi, 2);
    EXPECT_EQ(m.resimler.at("7_G"), mart);
    EXPECT_EQ(n.resimler.at("7_C"), nisanCikis);

    // A stay across the month boundary: entry from March, exit from April.
    hareketSatiri(7, QDate(2026, 3, 31), QDate(2026, 4, 1));
    const QString yazilan = dm.file("resim.jpg");
    EXPECT_TRUE(pr.PlakaResmiGoster(hareket, nullptr, yazilan, "G"));
    EXPECT_EQ(dosyaOku(yazilan), mart);
    EXPECT_TRUE(pr.PlakaResmiGoster(hareket, nullptr, yazilan, "C"));
    EXPECT_EQ(dosyaOku(yazilan), nisanCikis);
    hareketSatiri(8, QDate(2026, 4, 1));
    EXPECT_TRUE(pr.PlakaResmiGoster(hareket, nullptr, yazilan, "G"));
    EXPECT_EQ(dosyaOku(yazilan), nisanGiris);
}

TEST_F(PlakaResim, ReopenedMonthKeepsItsPhotographsAndIsNeverOverwritten) {
    const QByteArray resim = jpeg(6);
    pr.PlakaDosyaBaglan(QDate(2026, 5, 2));
    pr.PlakaResmiEkle(pr.PlakaResimGiris_Ds, 41, "G", "35K41", resim);
    dm->PlakaDosya_DB.disconnect();
    // Even without its template the month's file is found again as it is.
    ASSERT_TRUE(QFile::remove(dosya("PLAKA_BOS.FDB")));

    pr.PlakaDosyaBaglan(QDate(2026, 5, 20));
    EXPECT_FALSE(QFile::exists(dosya("PLAKA_BOS.FDB")));
    pr.PlakaResmiEkle(pr.PlakaResimGiris_Ds, 42, "G", "35K42", jpeg(7));
    const DosyaSatirlari s = satirlar(dosya("PLAKA_2026_05.FDB"));
    EXPECT_EQ(s.sayi, 2);
    EXPECT_EQ(s.resimler.at("41_G"), resim);
    EXPECT_EQ(s.anahtarlar, (std::set<qint64>{1, 2}));
}

TEST_F(PlakaResim, TwoWorkstationsWriteIntoTheSameMonth) {
    // A second data module stands for a second program on the same data
    // folder: both attach the same month file and write in turns.
    TD_Genel ikinciVeri;
    TPlakaResim ikinci(ikinciVeri);
    ikinci.Ayar = pr.Ayar;
    pr.PlakaDosyaBaglan(QDate(2026, 6, 9));
    ikinci.PlakaDosyaBaglan(QDate(2026, 6, 9));
    std::map<QString, QByteArray> yazilan;
    for (int i = 1; i <= 10; ++i) {
        TPlakaResim& m = i % 2 ? pr : ikinci;
        const QByteArray r = jpeg(100 + i);
        m.PlakaResmiEkle(i % 3 ? m.PlakaResimGiris_Ds : m.PlakaResimCikis_Ds, i, "G", "P", r);
        yazilan[TPlakaResim::PlakaBagKodu(i, "G")] = r;
    }
    const DosyaSatirlari s = satirlar(dosya("PLAKA_2026_06.FDB"));
    EXPECT_EQ(s.sayi, 10);
    EXPECT_EQ(s.anahtarlar.size(), 10u);   // every key drawn once
    EXPECT_EQ(s.resimler, yazilan);
    ikinciVeri.PlakaDosya_DB.disconnect();
}

TEST_F(PlakaResim, StoringAPhotographKeepsNoneOfTheMonthsOthersInMemory) {
    // A month that already holds many photographs of both lanes.
    pr.PlakaDosyaBaglan(QDate(2026, 10, 5));
    constexpr int kOnceki = 300;
    for (int i = 1; i <= kOnceki; ++i)
        pr.PlakaResmiEkle(i % 2 ? pr.PlakaResimGiris_Ds : pr.PlakaResimCikis_Ds, i, i % 2 ? "G" : "C", "P",
                          jpeg(i, QSize(16, 12)));
    // The quiet moment ends the transactions and takes the datasets up
    // again: neither dataset brings back what it stored, nor the other's.
    ASSERT_TRUE(dm->SessizAndaIslemleriBitir());
    EXPECT_EQ(pr.PlakaResimGiris_Ds.recordCount(), 0);
    EXPECT_EQ(pr.PlakaResimCikis_Ds.recordCount(), 0);

    // Another workstation's first exit photograph of that month holds that
    // one alone.
    TD_Genel ikinciVeri;
    TPlakaResim ikinci(ikinciVeri);
    ikinci.Ayar = pr.Ayar;
    ikinci.PlakaDosyaBaglan(QDate(2026, 10, 5));
    const QByteArray r = jpeg(999);
    ikinci.PlakaResmiEkle(ikinci.PlakaResimCikis_Ds, 999, "C", "P", r);
    EXPECT_EQ(ikinci.PlakaResimCikis_Ds.recordCount(), 1);
    ikinci.PlakaResimCikis_Ds.close();
    ikinciVeri.PlakaDosya_DB.disconnect();

    const DosyaSatirlari s = satirlar(dosya("PLAKA_2026_10.FDB"));
    EXPECT_EQ(s.sayi, kOnceki + 1);
    EXPECT_EQ(s.resimler.at(TPlakaResim::PlakaBagKodu(999, "C")), r);
}

struct BaglanmaHatasi {
    const char* ad;
    // Prepares the data folder; returns the folder to use.
    std::function<QString(const QString& klasor)> hazirla;
};

TEST_F(PlakaResim, AMonthThatCannotBeOpenedIsReportedAndLeavesNothingBehind) {
    const QByteArray cop("this is no database, only text");
    const BaglanmaHatasi durumlar[] = {
        {"data folder below a plain file",
         [&](const QString& k) {
             QFile f(k + "dosya");
             f.open(QIODevice::WriteOnly);
             f.write(cop);
             return k + "dosya/Data/";
         }},
        {"month file that is not a database",
         [&](const QString& k) {
             QFile f(k + "PLAKA_2026_07.FDB");
             f.open(QIODevice::WriteOnly);
             f.write(cop);
             return k;
         }},
        {"template that is not a database",
         [&](const QString& k) {
             QFile f(k + "PLAKA_BOS.FDB");
             f.open(QIODevice::WriteOnly);
             f.write(cop);
             return k;
         }},
    };
    for (const BaglanmaHatasi& d : durumlar) {
        SCOPED_TRACE(d.ad);
        TempDir yer;
        const QString k = d.hazirla(yer.path() + '/');
        pr.Ayar.Klasor = k;
        try {
            pr.PlakaDosyaBaglan(QDate(2026, 7, 1));
            ADD_FAILURE() << "no error";
        } catch (const db::DbError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_FALSE(dm->PlakaDosya_DB.connected());
        EXPECT_TRUE(QDir(yer.path()).entryList({"*.tmp"}, QDir::Files).isEmpty());
        // A month file made from a broken template goes again, so that it
        // cannot break every later attempt; a month file that was there is
        // someone's data and stays as it was.
        if (QString(d.ad).startsWith("template")) {
            EXPECT_FALSE(QFile::exists(k + "PLAKA_2026_07.FDB"));
        } else if (QString(d.ad).startsWith("month")) {
            EXPECT_EQ(dosyaOku(k + "PLAKA_2026_07.FDB"), cop);
        }
    }

    // Once the folder is sound again the same call succeeds.
    pr.Ayar.Klasor.clear();
    pr.PlakaDosyaBaglan(QDate(2026, 7, 1));
    EXPECT_TRUE(dm->PlakaDosya_DB.connected());
}

TEST_F(PlakaResim, AClientNeverCreatesFiles) {
    TPlakaDosyaAyari& a = pr.Ayar;
    a.Sunucu = false;
    a.Gomulu = false;
    a.SunucuAdresi = "127.0.0.1/1";   // nothing listens there
    a.Klasor = klasor;
    EXPECT_THROW(pr.PlakaDosyaBaglan(QDate(2026, 8, 3)), db::DbError);
    EXPECT_FALSE(dm->PlakaDosya_DB.connected());
    hareketSatiri(5, QDate(2026, 8, 3));
    QLabel etiket;
    EXPECT_FALSE(pr.PlakaResmiGoster(hareket, &etiket, dm.file("yok.jpg"), "G"));
    EXPECT_EQ(QDir(klasor).entryList({"PLAKA_*"}, QDir::Files), QStringList{});
}

// Client workstations on a Firebird server of the test's own, logged in as
// the site's database user: a client makes no picture file. A photograph
// whose month the server has not made yet waits on the client (one notice
// per month, however many wait) and is stored once the server workstation
// has made its months ahead, at its login and at the turn of the month.
TEST_F(PlakaResim, ClientsKeepTheirPhotographsUntilTheServerMakesTheMonth) {
    OzelFirebird fb;
    ASSERT_TRUE(fb.baslat());
    db::ConnectParams ana;
    ana.database = fb.veritabaniAdi(fb.veriKlasoru() + QStringLiteral("/VANDREL.FDB"));
    ana.user = QStringLiteral("SYSDBA");
    ana.password = QStringLiteral("masterkey");
    ana.charset = QStringLiteral("WIN1254");
    db::Database::create(ana);
    const TIstemciVtKullanicisi kullanici{QStringLiteral("VANDREL_0C11E471"), QStringLiteral("Istemci0Resim0Bekler0")};
    {
        db::Database vt;
        vt.setParams(ana);
        vt.connect();
        IstemciVtKullanicisiniHazirla(vt, kullanici);
        vt.disconnect();
    }
    TPlakaDosyaAyari sunucu;
    sunucu.Sunucu = true;
    sunucu.Gomulu = false;
    sunucu.YerelSunucu = QStringLiteral("127.0.0.1/%1").arg(fb.port());
    sunucu.Klasor = fb.veriKlasoru();
    sunucu.Sifre = QStringLiteral("masterkey");
    sunucu.IstemciKullanicisi = kullanici.Adi;

    TPlakaDosyaAyari istemci;
    istemci.Sunucu = false;
    istemci.Gomulu = false;
    istemci.SunucuAdresi = QStringLiteral("127.0.0.1/%1").arg(fb.port());
    istemci.Klasor = fb.veriKlasoru();
    istemci.Kullanici = kullanici.Adi;
    istemci.Sifre = kullanici.Sifre;
    TD_Genel veri;
    TPlakaResim r(veri);
    r.Ayar = istemci;
    QStringList bildirimler;
    r.Bildir = [&](const QString& m) { bildirimler << m; };

    const QDate ocak(2026, 1, 5);
    EXPECT_FALSE(r.PlakaResmiKaydet(true, 100, "34 A 100", jpeg(100), ocak));
    EXPECT_FALSE(r.PlakaResmiKaydet(true, 101, "34 A 101", jpeg(101), ocak));
    EXPECT_FALSE(r.PlakaResmiKaydet(false, 100, "34 A 100", jpeg(102), ocak.addDays(1)));
    EXPECT_FALSE(r.BekleyenResimleriKaydet());
    EXPECT_EQ(r.BekleyenResimSayisi(), 3);
    ASSERT_EQ(bildirimler.size(), 1) << bildirimler.join(" / ").toStdString();
    EXPECT_TRUE(bildirimler[0].contains("PLAKA_2026_01.FDB")) << bildirimler[0].toStdString();
    EXPECT_EQ(QDir(fb.veriKlasoru()).entryList({"PLAKA_*"}, QDir::Files), QStringList{});
    // The client's own right to make one is gone.
    db::ConnectParams kendi;
    kendi.database = fb.veritabaniAdi(fb.veriKlasoru() + "/PLAKA_2026_01.FDB");
    kendi.user = kullanici.Adi;
    kendi.password = kullanici.Sifre;
    EXPECT_THROW(db::Database::create(kendi), db::DbError);
    EXPECT_FALSE(QFile::exists(fb.veriKlasoru() + "/PLAKA_2026_01.FDB"));

    // The server workstation's login makes this month and the next.
    QStringList sorunlar;
    EXPECT_EQ(PlakaAylariniHazirla(sunucu, ocak, &sorunlar), 2) << sorunlar.join(" / ").toStdString();
    EXPECT_EQ(QDir(fb.veriKlasoru()).entryList({"PLAKA_2026_*"}, QDir::Files),
              (QStringList{"PLAKA_2026_01.FDB", "PLAKA_2026_02.FDB"}));
    EXPECT_TRUE(r.BekleyenResimleriKaydet());
    EXPECT_EQ(r.BekleyenResimSayisi(), 0);
    // The next month is there ahead: stored at once, nothing told.
    EXPECT_TRUE(r.PlakaResmiKaydet(true, 200, "34 B 200", jpeg(200), QDate(2026, 2, 1)));

    // Past the months made ahead: it waits again, told once, until the
    // server's turn of the month.
    const QDate mart(2026, 3, 1);
    EXPECT_FALSE(r.PlakaResmiKaydet(true, 300, "34 C 300", jpeg(300), mart));
    ASSERT_EQ(bildirimler.size(), 2);
    EXPECT_TRUE(bildirimler[1].contains("PLAKA_2026_03.FDB"));
    EXPECT_EQ(PlakaAylariniHazirla(sunucu, mart, &sorunlar), 2);
    EXPECT_TRUE(r.PlakaResmiKaydet(true, 301, "34 C 301", jpeg(301), mart));
    veri.PlakaDosya_DB.disconnect();

    const DosyaSatirlari o = satirlar(fb.veritabaniAdi(fb.veriKlasoru() + "/PLAKA_2026_01.FDB"));
    EXPECT_EQ(o.sayi, 3);
    EXPECT_EQ(o.resimler.at("100_G"), jpeg(100));
    EXPECT_EQ(o.resimler.at("101_G"), jpeg(101));
    EXPECT_EQ(o.resimler.at("100_C"), jpeg(102));
    EXPECT_EQ(satirlar(fb.veritabaniAdi(fb.veriKlasoru() + "/PLAKA_2026_02.FDB")).resimler.at("200_G"), jpeg(200));
    const DosyaSatirlari m = satirlar(fb.veritabaniAdi(fb.veriKlasoru() + "/PLAKA_2026_03.FDB"));
    EXPECT_EQ(m.sayi, 2);
    EXPECT_EQ(m.resimler.at("300_G"), jpeg(300));
    EXPECT_TRUE(QFile::exists(fb.veriKlasoru() + "/PLAKA_2026_04.FDB"));
    EXPECT_EQ(sorunlar, QStringList{});
}

// A site that moves its clients to a database user of its own: the picture
// files made before (by the server workstation, or by clients that logged
// in as the administrator) are the administrator's. Once the server
// workstation has given the user its rights in them, a client's session
// shows their photographs and stores new ones in the month it is in.
TEST_F(PlakaResim, AClientsDatabaseUserUsesThePictureFilesMadeBeforeIt) {
    OzelFirebird fb;
    ASSERT_TRUE(fb.baslat());
    TPlakaDosyaAyari eski;   // the server workstation, before the user was there
    eski.Sunucu = true;
    eski.Gomulu = false;
    eski.YerelSunucu = QStringLiteral("127.0.0.1/%1").arg(fb.port());
    eski.Klasor = fb.veriKlasoru();
    eski.Sifre = QStringLiteral("masterkey");
    const QDate aylar[] = {QDate(2026, 1, 5), QDate(2026, 2, 5)};
    for (int i = 0; i < 2; ++i) {
        TD_Genel veri;
        TPlakaResim r(veri);
        r.Ayar = eski;
        r.PlakaDosyaBaglan(aylar[i]);
        r.PlakaResmiEkle(r.PlakaResimGiris_Ds, 10 + i, "G", "P", jpeg(10 + i));
        veri.PlakaDosya_DB.disconnect();
    }

    // The main database beside them, and the site's user made on it.
    db::ConnectParams ana;
    ana.database = fb.veritabaniAdi(fb.veriKlasoru() + QStringLiteral("/VANDREL.FDB"));
    ana.user = QStringLiteral("SYSDBA");
    ana.password = QStringLiteral("masterkey");
    ana.charset = QStringLiteral("WIN1254");
    db::Database::create(ana);
    db::Database vt;
    vt.setParams(ana);
    vt.connect();
    const TIstemciVtKullanicisi kullanici{QStringLiteral("VANDREL_0BADCAFE"), QStringLiteral("Resim0Yetki0Denemesi0")};
    IstemciVtKullanicisiniHazirla(vt, kullanici);
    vt.disconnect();
    // The two months and the template they were copied from.
    EXPECT_EQ(PlakaDosyalarinaIstemciYetkisiVer(ana, fb.veriKlasoru(), kullanici.Adi), 3);

    TPlakaDosyaAyari istemci = eski;
    istemci.Sunucu = false;
    istemci.SunucuAdresi = eski.YerelSunucu;
    istemci.Kullanici = kullanici.Adi;
    istemci.Sifre = kullanici.Sifre;
    TD_Genel veri;
    TPlakaResim r(veri);
    r.Ayar = istemci;
    struct Durum {
        const char* ne;
        std::function<bool()> olur;
    } const durumlar[] = {
        {"shows a photograph of the month before",
         [&] {
             hareketSatiri(10, aylar[0]);
             return r.PlakaResmiGoster(hareket, nullptr, dm.file("ocak.jpg"), "G");
         }},
        {"shows a photograph of its month",
         [&] {
             hareketSatiri(11, aylar[1]);
             return r.PlakaResmiGoster(hareket, nullptr, dm.file("subat.jpg"), "G");
         }},
        {"stores an exit photograph in its month",
         [&] {
             r.PlakaDosyaBaglan(QDate(2026, 2, 20));
             r.PlakaResmiEkle(r.PlakaResimCikis_Ds, 11, "C", "P", jpeg(20));
             return true;
         }},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        bool oldu = false;
        try {
            oldu = d.olur();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_TRUE(oldu);
    }
    veri.PlakaDosya_DB.disconnect();
    veri.PlakaView_DB.disconnect();
    EXPECT_EQ(dosyaOku(dm.file("ocak.jpg")), jpeg(10));
    const DosyaSatirlari s = satirlar(fb.veritabaniAdi(fb.veriKlasoru() + "/PLAKA_2026_02.FDB"));
    EXPECT_EQ(s.resimler.count("11_C") ? s.resimler.at("11_C") : QByteArray(), jpeg(20));
}

struct ResimYokDurumu {
    const char* ad;
    double kod;
    QDate giris;
    const char* ek;
};

TEST_F(PlakaResim, WithoutAPhotographNothingIsShownOrWritten) {
    pr.PlakaDosyaBaglan(QDate(2026, 9, 10));
    pr.PlakaResmiEkle(pr.PlakaResimGiris_Ds, 1, "G", "P1", jpeg(9));
    pr.PlakaResmiEkle(pr.PlakaResimGiris_Ds, 2, "G", "P2", QByteArray("not a jpeg at all"));
    const ResimYokDurumu durumlar[] = {
        {"movement without a photograph", 3, QDate(2026, 9, 10), "G"},
        {"entry photograph asked as exit", 1, QDate(2026, 9, 10), "C"},
        {"stored bytes that are no JPEG", 2, QDate(2026, 9, 10), "G"},
    };
    for (const ResimYokDurumu& d : durumlar) {
        SCOPED_TRACE(d.ad);
        QLabel etiket;
        etiket.setPixmap(QPixmap::fromImage(QImage::fromData(jpeg(10))));
        const QString yazilan = dm.file("yok.jpg");
        hareketSatiri(d.kod, d.giris);
        EXPECT_FALSE(pr.PlakaResmiGoster(hareket, &etiket, yazilan, d.ek));
        EXPECT_TRUE(etiket.pixmap().isNull());
        EXPECT_FALSE(QFile::exists(yazilan));
    }
    // A row with no key or no entry date finds nothing and raises nothing.
    hareket.emptyTable();
    hareket.append();
    hareket.post();
    EXPECT_FALSE(pr.PlakaResmiGoster(hareket, nullptr, dm.file("yok.jpg"), "G"));
    // Neither does a dataset without the movement's fields.
    db::MemTable bos;
    bos.addField("X", db::FieldType::Integer);
    bos.open();
    EXPECT_FALSE(pr.PlakaResmiGoster(bos, nullptr, dm.file("yok.jpg"), "G"));
}

} // namespace
