// Attachments in DOSYA: zlib streams any zlib reader takes, byte-identical
// round trips through the database, bitmaps stored as JPEG, the raw and the
// compressed readings, the size limit, TEMP copies under bare names and
// owner-only modes, and the store-back of an edited file.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvDosyaU.h"
#include "platform/ui/MessageService.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <zlib.h>

using namespace testsupport;
using Answer = ui::Messages::Answer;

namespace {

// Fills n bytes from a generator seeded with tohum, so every run gets the same bytes. Random bytes
// hardly compress, and several size checks rely on that.
QByteArray rastgele(int n, quint32 tohum = 7) {
    QByteArray b(n, '\0');
    QRandomGenerator r(tohum);
    for (char& c : b)
        c = static_cast<char>(r.bounded(256));
    return b;
}

// Runs ZlibSikistir between two in-memory buffers and returns the whole stream.
QByteArray sikistir(const QByteArray& veri) {
    QBuffer k;
    k.setData(veri);
    k.open(QIODevice::ReadOnly);
    QByteArray cikti;
    QBuffer h(&cikti);
    h.open(QIODevice::WriteOnly);
    ZlibSikistir(k, h);
    return cikti;
}

TEST(ZlibAkimi, RoundTripsAreByteIdenticalAndAnyZlibReaderOpensTheStream) {
    const QByteArray tekrar = QByteArray("Yedi Emin tutanağı ").repeated(4000);
    // Covers sizes on both sides of 1024, the empty and one-byte inputs, a large random block and
    // highly repetitive text.
    for (const QByteArray& veri : {QByteArray(), QByteArray("x"), rastgele(1023), rastgele(1024), rastgele(1025),
                                   rastgele(70000), tekrar}) {
        SCOPED_TRACE(veri.size());
        const QByteArray akim = sikistir(veri);
        // RFC 1950 header: deflate, 32K window, check bits.
        ASSERT_GE(akim.size(), 6);
        EXPECT_EQ(static_cast<unsigned char>(akim[0]), 0x78);
        // The first two bytes, read as one big-endian number, must be a multiple of 31, as the
        // zlib format requires.
        EXPECT_EQ(((static_cast<unsigned char>(akim[0]) << 8) | static_cast<unsigned char>(akim[1])) % 31, 0);

        // The buffer is one byte larger than the data. An empty input still gets a non-empty
        // buffer, and a single extra byte of output would show up in the comparison.
        QByteArray disari(veri.size() + 1, '\0');
        uLongf n = static_cast<uLongf>(disari.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(disari.data()), &n,
                             reinterpret_cast<const Bytef*>(akim.constData()), static_cast<uLong>(akim.size())),
                  Z_OK);
        EXPECT_EQ(disari.left(static_cast<int>(n)), veri);

        QBuffer k;
        k.setData(akim);
        k.open(QIODevice::ReadOnly);
        QByteArray geri;
        QBuffer h(&geri);
        h.open(QIODevice::WriteOnly);
        // The module's own reader must give back the same bytes as zlib's uncompress.
        ZlibAc(k, h);
        EXPECT_EQ(geri, veri);
    }
    // 4,000 copies of the phrase must shrink to less than a twentieth of their size.
    EXPECT_LT(sikistir(tekrar).size(), tekrar.size() / 20);
}

TEST(ZlibAkimi, AStreamCutShortOrDamagedIsAnError) {
    const QByteArray akim = sikistir(rastgele(5000));
    // Half a valid stream, text without a zlib header, and an empty input each throw TDosyaHatasi.
    for (const QByteArray& bozuk : {akim.left(akim.size() / 2), QByteArray("not zlib at all"), QByteArray()}) {
        QBuffer k;
        k.setData(bozuk);
        k.open(QIODevice::ReadOnly);
        QBuffer h;
        h.open(QIODevice::WriteOnly);
        EXPECT_THROW(ZlibAc(k, h), TDosyaHatasi);
    }
}

// A stream expands up to the limit and not one byte beyond: at the limit it
// reads whole, past it the expansion stops with a message, and the target
// never holds more than the limit.
TEST(ZlibAkimi, ExpansionStopsAtTheLimit) {
    // 1 << 20 is one mebibyte, passed to ZlibAc as the limit in bytes.
    constexpr qint64 kSinir = qint64(1) << 20;
    struct Durum {
        const char* ad;
        qint64 boy;
        bool acilir;
    } durumlar[] = {{"just below the limit", kSinir - 1, true},
                    {"exactly the limit", kSinir, true},
                    {"one byte beyond", kSinir + 1, false},
                    {"a hundred times the limit", 100 * kSinir, false}};
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        QBuffer k;
        k.setData(sikistir(QByteArray(d.boy, 'a')));
        k.open(QIODevice::ReadOnly);
        QByteArray geri;
        QBuffer h(&geri);
        h.open(QIODevice::WriteOnly);
        if (d.acilir) {
            // Within the limit, ZlibAc returns the number of bytes it wrote.
            EXPECT_EQ(ZlibAc(k, h, kSinir), d.boy);
            EXPECT_EQ(geri, QByteArray(d.boy, 'a'));
            continue;
        }
        try {
            ZlibAc(k, h, kSinir);
            ADD_FAILURE() << "expanded beyond the limit";
        } catch (const TDosyaHatasi& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("1 MB sınırını aşıyor"))) << e.what();
        }
        // This holds for one byte over and for a hundred times over alike: the target never
        // received more than the limit.
        EXPECT_LE(geri.size(), kSinir);
    }
}

TEST(DosyaAdlari, StoredNamesBecomeBareNamesAndOnlyDocumentsAndPicturesOpen) {
    const std::pair<const char*, const char*> adlar[] = {
        {"rapor.pdf", "rapor.pdf"},          {"../../etc/passwd", "passwd"}, {"..\\..\\x\\tutanak.doc", "tutanak.doc"},
        {"C:\\Belgeler\\Foto.JPG", "Foto.JPG"}, {"..", "dosya"},               {"a/b/", "dosya"}};
    // The bare name is whatever follows the last slash or backslash; when that part is empty or
    // .., the name becomes dosya.
    for (const auto& [ad, yalin] : adlar)
        EXPECT_EQ(YalinDosyaAdi(QString::fromLatin1(ad)), QString::fromLatin1(yalin)) << ad;
    for (const char* ad : {"a.pdf", "b.JPG", "c.docx", "d.txt", "e.png"})
        EXPECT_TRUE(AcilabilirDosyaMi(QString::fromLatin1(ad))) << ad;
    // Only the last extension counts, so rapor.pdf.sh is refused, and a name with no extension is
    // refused too.
    for (const char* ad : {"kur.sh", "a.desktop", "x.exe", "y.py", "z", "w.jar", "rapor.pdf.sh"})
        EXPECT_FALSE(AcilabilirDosyaMi(QString::fromLatin1(ad))) << ad;
    // Picture detection accepts JPEG names in any letter case, but not PNG.
    EXPECT_TRUE(ResimDosyasiMi("a.JPeG"));
    EXPECT_FALSE(ResimDosyasiMi("a.png"));
}

class DosyaEk : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramZamani = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 15));
        QDir().mkpath(TempDizini());
        QDir().mkpath(kaynakKlasor());
        acilanlar.clear();
        // Each opening is recorded instead of being handed to the desktop. When duzenle is set, it
        // changes the file during the call, as an operator editing it in the opened program would.
        DosyaProgramiBaslat = [this](const QString& dosya, TDosyaFiili fiil) {
            acilanlar.emplace_back(dosya, fiil);
            if (duzenle)
                duzenle(dosya);
            return true;
        };
        ds().open();
    }
    // The hook captures this fixture, so it is cleared before the fixture goes away.
    void TearDown() override { DosyaProgramiBaslat = nullptr; }

    db::DataSet& ds() { return v->Dosya_DS; }
    QString kaynakKlasor() { return v.file("kaynak/"); }
    QString dosyaYaz(const QString& ad, const QByteArray& veri) {
        QFile f(kaynakKlasor() + ad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(veri);
        return f.fileName();
    }
    // Reopens with the given select and moves to the last record, the row these tests have just
    // stored.
    void yenidenAc(const QString& sql = QStringLiteral("select * from DOSYA")) {
        ds().close();
        ds().setSelectSql(sql);
        ds().open();
        ds().last();
    }
    // Returns the bytes of the TEMP copy, or an empty array when there is no copy.
    QByteArray temp(const QString& ad) {
        QFile f(TempDizini() + ad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ConnectedDataModule v;
    ui::ScriptedResponder boxes;
    std::vector<std::pair<QString, TDosyaFiili>> acilanlar;
    std::function<void(const QString&)> duzenle;
};

TEST_F(DosyaEk, AStoredFileReadsBackByteIdenticalIntoAnOwnerOnlyTempCopy) {
    // Half random and half repeated bytes: large enough to span many buffers while still
    // compressing, so the stored value must come out smaller.
    const QByteArray veri = rastgele(250000) + QByteArray(250000, 'a');
    // A limit of 0, as in the other tests here, lets the 500,000-byte file through.
    ASSERT_TRUE(DosyaEkle(dosyaYaz("tutanak.pdf", veri), "42", ds(), "FILEDATA", true, 0, true));
    EXPECT_EQ(v.scalar("SELECT DOSYAADI || '|' || BAGKODU || '|' || ZIPLI_DOSYA FROM DOSYA").toString(),
              "tutanak.pdf|42|1");
    yenidenAc();
    const QByteArray saklanan = ds().fieldByName("FILEDATA").value().toByteArray();
    EXPECT_LT(saklanan.size(), veri.size());

    for (int kez = 0; kez < 2; ++kez) {   // a second opening replaces the copy
        // With the sixth argument true, a copy is written into TEMP under the stored name and its
        // path is returned.
        const QString yol = DosyaAc("tutanak.pdf", {}, ds(), "FILEDATA", false, true, TDosyaFiili::Ac);
        EXPECT_EQ(yol, TempDizini() + "tutanak.pdf");
        EXPECT_EQ(temp("tutanak.pdf"), veri);
        // Qt mirrors the owner's bits as the "user" bits for the file's owner.
        EXPECT_EQ(QFile::permissions(yol) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ASSERT_EQ(acilanlar.size(), 2u);
    EXPECT_EQ(acilanlar[0].second, TDosyaFiili::Ac);

    // Printing hands the same copy to the printer and leaves the record.
    DosyaAc("tutanak.pdf", {}, ds(), "FILEDATA", false, true, TDosyaFiili::Yazdir);
    EXPECT_EQ(acilanlar.back().second, TDosyaFiili::Yazdir);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(DosyaEk, ABitmapIsStoredAsJpegAndItsTemporaryJpegGoes) {
    QImage resim(40, 30, QImage::Format_RGB32);
    resim.fill(Qt::red);
    // The upper-case BMP extension is still recognised as a bitmap.
    const QString bmp = kaynakKlasor() + "Plaka.BMP";
    ASSERT_TRUE(resim.save(bmp, "BMP"));
    ASSERT_TRUE(DosyaEkle(bmp, "42", ds(), "FILEDATA", true, 0, true));
    // The stored name keeps the base name and takes a lower-case jpg extension.
    EXPECT_EQ(v.scalar("SELECT DOSYAADI || '|' || ZIPLI_DOSYA FROM DOSYA").toString(), "Plaka.jpg|1");
    // The JPEG made for storing is removed from TEMP, and the source bitmap is left as it was.
    EXPECT_EQ(QDir(TempDizini()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(kaynakKlasor()).entryList(QDir::Files), QStringList{"Plaka.BMP"});

    yenidenAc();
    QImage gosterilen;
    // With the sixth argument false, the picture goes only to the callback, in memory.
    DosyaAc("Plaka.jpg", [&](const QImage& r) { gosterilen = r; }, ds(), "FILEDATA", false, false, TDosyaFiili::Ac);
    ASSERT_FALSE(gosterilen.isNull());
    EXPECT_EQ(gosterilen.size(), QSize(40, 30));
    // JPEG is lossy, so the centre pixel is checked for a strong red rather than an exact 255.
    EXPECT_GT(qRed(gosterilen.pixel(20, 15)), 200);
    EXPECT_TRUE(acilanlar.empty()) << "a picture shown only is not handed to the desktop";
}

TEST_F(DosyaEk, TheCompressionFlagDecidesHowContentIsRead) {
    const QByteArray veri = "ham veri, sikistirilmamis";
    // A null ZIPLI_DOSYA counts as not compressed, so the bytes reach TEMP exactly as stored.
    v.exec("INSERT INTO DOSYA (BLKODU, DOSYAADI, FILEDATA, ZIPLI_DOSYA) VALUES (1000, 'ham.txt', "
           "'" + QString::fromLatin1(veri) + "', NULL)");
    yenidenAc();
    EXPECT_FALSE(DosyaZipliMi(ds()));
    DosyaAc("ham.txt", {}, ds(), "FILEDATA", false, true, TDosyaFiili::Ac);
    EXPECT_EQ(temp("ham.txt"), veri);

    // Without the column (the picture database's table) content is compressed.
    ASSERT_TRUE(DosyaEkle(dosyaYaz("b.txt", veri), "9", ds(), "FILEDATA", true, 0, true));
    yenidenAc("select BLKODU, DOSYAADI, FILEDATA from DOSYA");
    EXPECT_TRUE(DosyaZipliMi(ds()));
    DosyaAc("b.txt", {}, ds(), "FILEDATA", false, true, TDosyaFiili::Ac);
    EXPECT_EQ(temp("b.txt"), veri);
}

TEST_F(DosyaEk, TheSizeLimitCountsTheStoredBytesInWholeKilobytes) {
    // 3,000 bytes that compress to about 1,500: 1 KB whole, within a 1 KB limit.
    const QByteArray yarim = rastgele(1480) + QByteArray(1520, '\0');
    // The guard makes sure the stream really falls between 1024 and 2047 bytes, so counting whole
    // kilobytes gives 1.
    ASSERT_EQ(sikistir(yarim).size() / 1024, 1);
    EXPECT_TRUE(DosyaEkle(dosyaYaz("a.pdf", yarim), "1", ds(), "FILEDATA", true, 1, true));
    EXPECT_EQ(boxes.count(), 0);

    // 3,000 random bytes hardly compress, so about 3,000 stored bytes count as 2 whole KB, over
    // the limit of 1.
    EXPECT_FALSE(DosyaEkle(dosyaYaz("b.pdf", rastgele(3000)), "1", ds(), "FILEDATA", true, 1, true));
    EXPECT_EQ(boxes.last().text, "Maksimum 1 KB boyutunda dosya ekleyebilirsiniz.");
    EXPECT_EQ(v.scalar("SELECT COUNT(*) FROM DOSYA").toInt(), 1);
    // The refused file leaves the table at one row and the dataset out of edit mode.
    EXPECT_FALSE(ds().editing());
}

TEST_F(DosyaEk, NamesThatClimbOutOrProgramsNeverReachTheDesktop) {
    // The stored name climbs two folders up and ends in a shell script name.
    v.exec("INSERT INTO DOSYA (BLKODU, DOSYAADI, FILEDATA, ZIPLI_DOSYA) VALUES (1000, '../../kur.sh', "
           "'#!/bin/sh', 0)");
    yenidenAc();
    // The refusal returns an empty path, shows the bare name in the box, and writes no file in
    // TEMP or in the fixture folder.
    EXPECT_TRUE(DosyaAc("../../kur.sh", {}, ds(), "FILEDATA", false, true, TDosyaFiili::Ac).isEmpty());
    EXPECT_TRUE(acilanlar.empty());
    EXPECT_EQ(boxes.last().text, "Bu dosya türü açılamaz: kur.sh");
    EXPECT_FALSE(QFile::exists(TempDizini() + "kur.sh"));
    EXPECT_FALSE(QFile::exists(v.file("kur.sh")));

    // A name that climbs with backslashes but has a document extension is reduced to rapor.txt and
    // opens from TEMP.
    v.exec("UPDATE DOSYA SET DOSYAADI = '..\\..\\rapor.txt'");
    yenidenAc();
    EXPECT_EQ(DosyaAc(ds().fieldByName("DOSYAADI").asString(), {}, ds(), "FILEDATA", false, true, TDosyaFiili::Ac),
              TempDizini() + "rapor.txt");
    ASSERT_EQ(acilanlar.size(), 1u);
}

TEST_F(DosyaEk, AnEditedFileIsStoredBackOnlyWhenItChangedAndTheOperatorSaysSo) {
    ASSERT_TRUE(DosyaEkle(dosyaYaz("not.txt", "ilk hali"), "42", ds(), "FILEDATA", true, 0, true));
    yenidenAc();
    // Reads the stored content back through a fresh reopening and a new TEMP copy, which replaces
    // the edited one.
    auto saklanan = [this] {
        yenidenAc();
        DosyaAc("not.txt", {}, ds(), "FILEDATA", false, false, TDosyaFiili::Ac);
        DosyaAc("not.txt", {}, ds(), "FILEDATA", false, true, TDosyaFiili::Ac);
        return temp("not.txt");
    };
    // Appends to the opened copy, as an operator editing it would.
    duzenle = [](const QString& yol) {
        QFile f(yol);
        f.open(QIODevice::Append);
        f.write(" + ek");
    };
    // With the fifth argument true, DosyaAc asks whether to store the changed file; the queued
    // answer No keeps the original content.
    boxes.enqueue(Answer::No);
    DosyaAc("not.txt", {}, ds(), "FILEDATA", true, true, TDosyaFiili::Ac);
    duzenle = nullptr;
    EXPECT_EQ(saklanan(), "ilk hali");

    duzenle = [](const QString& yol) {
        QFile f(yol);
        f.open(QIODevice::Append);
        f.write(" + ek");
    };
    // Yes stores the edited content into the same row, so no new row is added and BAGKODU keeps
    // 42.
    boxes.enqueue(Answer::Yes);
    DosyaAc("not.txt", {}, ds(), "FILEDATA", true, true, TDosyaFiili::Ac);
    duzenle = nullptr;
    EXPECT_EQ(saklanan(), "ilk hali + ek");
    EXPECT_EQ(v.scalar("SELECT COUNT(*) FROM DOSYA").toInt(), 1);
    EXPECT_EQ(v.scalar("SELECT BAGKODU FROM DOSYA").toString(), "42") << "the link stays";
}

} // namespace

// An attachment of about 1 MB stored that expands to 1 GiB: reading it
// stops at the limit with a message instead of taking the memory.
TEST_F(DosyaEk, AnAttachmentThatExpandsToAGigabyteStopsAtTheLimitWithAMessage) {
    QByteArray bomba;
    {
        // 1,024 chunks of one mebibyte of zeros, deflated in 64 KiB output pieces, give a 1 GiB
        // expansion from well under 2 MiB of stream.
        z_stream z{};
        ASSERT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
        const QByteArray sifir(1 << 20, '\0');
        QByteArray parca(1 << 16, '\0');
        for (int mb = 0; mb < 1024; ++mb) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(sifir.constData()));
            z.avail_in = static_cast<uInt>(sifir.size());
            const int bayrak = mb == 1023 ? Z_FINISH : Z_NO_FLUSH;
            // deflate is called again as long as it fills the whole output piece. A piece left
            // partly empty means the chunk has been taken in, or, with Z_FINISH, that the stream
            // is complete.
            do {
                z.next_out = reinterpret_cast<Bytef*>(parca.data());
                z.avail_out = static_cast<uInt>(parca.size());
                deflate(&z, bayrak);
                bomba.append(parca.constData(), parca.size() - static_cast<qsizetype>(z.avail_out));
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
    }
    ASSERT_LT(bomba.size(), 2 << 20);
    // The stream is stored straight through the dataset with the compressed flag set, without
    // going through DosyaEkle.
    ds().append();
    ds().fieldByName("FILEDATA").setValue(bomba);
    ds().fieldByName("DOSYAADI").setValue("bomba.pdf");
    ds().fieldByName("BAGKODU").setValue("42");
    ds().fieldByName("ZIPLI_DOSYA").setValue(1);
    ds().post();
    yenidenAc();

    try {
        // Even in memory, the expansion stops at the 256 MB limit with this message, and nothing
        // reaches the opener.
        DosyaAc("bomba.pdf", {}, ds(), "FILEDATA", false, false, TDosyaFiili::Ac);
        ADD_FAILURE() << "a gigabyte was expanded";
    } catch (const TDosyaHatasi& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Ek dosya açıldığında 256 MB sınırını aşıyor; dosya bozuk ya da zararlı olabilir, "
                                 "açılmadı."));
    }
    EXPECT_TRUE(acilanlar.empty());
    // the record is as it was
    EXPECT_EQ(v.scalar("SELECT OCTET_LENGTH(FILEDATA) FROM DOSYA").toInt(), bomba.size());
}

namespace {

// A zlib stream of Mb mebibytes of zeros (a few hundred kilobytes stored).
QByteArray sifirAkimi(int Mb) {
    // Uses the same chunk loop as the test above. Mb must be at least 1: with 0, no Z_FINISH is
    // sent and the result is empty.
    QByteArray akim;
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
    const QByteArray sifir(1 << 20, '\0');
    QByteArray parca(1 << 16, '\0');
    for (int mb = 0; mb < Mb; ++mb) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(sifir.constData()));
        z.avail_in = static_cast<uInt>(sifir.size());
        const int bayrak = mb == Mb - 1 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(parca.data());
            z.avail_out = static_cast<uInt>(parca.size());
            deflate(&z, bayrak);
            akim.append(parca.constData(), parca.size() - static_cast<qsizetype>(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return akim;
}

} // namespace

// A file larger than an attachment may ever expand to is refused when it
// is added, the message naming it and the limit, and nothing is stored (a
// sparse file: its size without its bytes).
TEST_F(DosyaEk, AFileOverTheOpeningLimitIsRefusedWhenAdded) {
    const QString yol = kaynakKlasor() + "kamera kaydı.pdf";
    {
        QFile f(yol);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize sets the length one byte past kEkAcmaSiniri without writing the bytes, so the
        // case stays cheap.
        ASSERT_TRUE(f.resize(kEkAcmaSiniri + 1));
    }
    // An oversized file makes DosyaEkle return false with a box naming the file and 256 MB, rather
    // than throwing.
    EXPECT_FALSE(DosyaEkle(yol, "42", ds(), "FILEDATA", true, 0, true));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "\"kamera kaydı.pdf\" eklenmedi: dosya 256 MB sınırını aşıyor.");
    EXPECT_EQ(v.scalar("SELECT COUNT(*) FROM DOSYA").toInt(), 0);
    EXPECT_FALSE(ds().editing());

    // a missing file is named in Turkish too
    try {
        // A file that cannot be opened throws TDosyaHatasi instead, with its name quoted.
        DosyaEkle(kaynakKlasor() + "yok.pdf", "42", ds(), "FILEDATA", true, 0, true);
        ADD_FAILURE() << "a missing file was stored";
    } catch (const TDosyaHatasi& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("\"yok.pdf\" eklenemedi: dosya açılamadı")) << e.what();
    }
}

// What is not a regular file is refused when it is added, with its name,
// before anything reads it: a pipe no one writes to (which would hold the
// window for ever), a device that never ends, a folder. Nothing is stored.
TEST_F(DosyaEk, WhatIsNotARegularFileIsRefusedWithItsName) {
    const QString boru = kaynakKlasor() + "boru.pdf";
    // A FIFO with no writer, created with owner-only mode.
    ASSERT_EQ(::mkfifo(QFile::encodeName(boru).constData(), 0600), 0);
    const QString klasor = kaynakKlasor() + "klasor.pdf";
    // A folder with a document extension, so only its kind, not its name, can cause the refusal.
    ASSERT_TRUE(QDir().mkpath(klasor));
    const std::pair<QString, QString> vakalar[] = {
        {boru, "boru.pdf"}, {QStringLiteral("/dev/zero"), "zero"}, {klasor, "klasor.pdf"}};
    // With and without compression, the kind is checked first and reported by exception, with no
    // box.
    for (const bool sikistir : {true, false})
        for (const auto& [yol, ad] : vakalar) {
            SCOPED_TRACE(yol.toStdString());
            try {
                DosyaEkle(yol, "42", ds(), "FILEDATA", true, 0, sikistir);
                ADD_FAILURE() << "stored";
            } catch (const TDosyaHatasi& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          u'"' + ad + QStringLiteral("\" eklenemedi: normal bir dosya değil (klasör, aygıt ya da boru "
                                                     "eklenemez)."));
            }
            EXPECT_FALSE(ds().editing());
        }
    EXPECT_EQ(v.scalar("SELECT COUNT(*) FROM DOSYA").toInt(), 0);
    EXPECT_EQ(boxes.count(), 0);
}

// An opening that is refused or fails leaves no copy in TEMP, and says
// which file in Turkish (the limit with its own message).
TEST_F(DosyaEk, AnOpeningThatFailsLeavesNoPartialCopyAndNamesTheFile) {
    const QByteArray saglam = sikistir(rastgele(200000));
    struct Durum {
        const char* ad;
        QByteArray akim;
        QString mesaj;
    } durumlar[] = {
        {"bomba.pdf", sifirAkimi(257),
         "Ek dosya açıldığında 256 MB sınırını aşıyor; dosya bozuk ya da zararlı olabilir, açılmadı."},
        {"yarim.pdf", saglam.left(saglam.size() / 2), "\"yarim.pdf\" açılamadı: Saklanan içerik eksik."},
        {"bozuk.pdf", QByteArray("x\x9c not zlib at all"), "\"bozuk.pdf\" açılamadı: Saklanan içerik bozuk."},
    };
    for (const Durum& d : durumlar)
        for (const bool dosyaya : {true, false}) {
            SCOPED_TRACE(std::string(d.ad) + (dosyaya ? " into TEMP" : " in memory"));
            // Emptying the table and reopening leaves only the new row for yenidenAc to land on.
            v.exec("DELETE FROM DOSYA");
            ds().close();
            ds().open();
            ds().append();
            ds().fieldByName("FILEDATA").setValue(d.akim);
            ds().fieldByName("DOSYAADI").setValue(d.ad);
            ds().fieldByName("ZIPLI_DOSYA").setValue(1);
            ds().post();
            yenidenAc();
            try {
                DosyaAc(d.ad, {}, ds(), "FILEDATA", false, dosyaya, TDosyaFiili::Ac);
                ADD_FAILURE() << "opened";
            } catch (const TDosyaHatasi& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), d.mesaj);
            }
            // A failed or refused opening leaves TEMP empty, whichever way it was opened.
            EXPECT_EQ(QDir(TempDizini()).entryList(QDir::Files), QStringList());
            EXPECT_TRUE(acilanlar.empty());
        }
}
