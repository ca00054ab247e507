// The serial equipment's byte protocol and the choice of the device that
// opens a barrier, without a window or a port.
#include "lanes/CihazProtokolU.h"
#include "platform/devices/SeriPort.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using cihaz::TBariyerKomutu;

// BariyerCercevesi writes the barrier number in decimal digits with no padding, so the frame grows
// with the number. 1 gives one digit and 1024 gives four, always between the same opening and
// closing byte.
TEST(CihazProtokolTest, BarrierFramesCarryTheNumberInDecimalBetweenStxAndEtx) {
    struct Durum {
        int id;
        QByteArray beklenen;
    };
    // The numbers include 255 and 1024 so that a number past one byte still has to come out as its
    // digits rather than as a raw byte value.
    const std::vector<Durum> durumlar = {
        {1, QByteArray("\x02" "B1\x03")},
        {9, QByteArray("\x02" "B9\x03")},
        {12, QByteArray("\x02" "B12\x03")},
        {255, QByteArray("\x02" "B255\x03")},
        {1024, QByteArray("\x02" "B1024\x03")},
    };
    // Streaming the id names the failing case in the gtest message, since the loop gives every
    // case the same source line.
    for (const Durum& d : durumlar)
        EXPECT_EQ(cihaz::BariyerCercevesi(d.id), d.beklenen) << d.id;
}

// DonguNumarasi accepts exactly two characters: an uppercase L followed by one ASCII digit, which
// gives 0 to 9. Anything else yields -1, the value callers compare against to mean "not a loop
// report".
TEST(CihazProtokolTest, OnlyAnLFollowedByOneDigitIsALoopReport) {
    struct Durum {
        QString paket;
        int dongu;
    };
    // The refused cases cover too short, a letter instead of a digit, two digits, lowercase, a
    // leading or trailing blank, another command letter and empty text. They also cover a Unicode
    // digit outside ASCII, a symbol, and an embedded NUL, which still counts as a second
    // character.
    const std::vector<Durum> durumlar = {
        {"L0", 0},
        {"L1", 1},
        {"L9", 9},
        {"L", -1},
        {"LA", -1},
        {"L12", -1},
        {"l1", -1},
        {" L1", -1},
        {"L ", -1},
        {"B1", -1},
        {"", -1},
        {QString::fromUtf8("L\xd9\xa3"), -1},   // an Arabic-Indic three is no loop number
        {QStringLiteral("L\u00b1"), -1},
        {QString(QChar(u'L')) + QChar(0), -1},
    };
    for (const Durum& d : durumlar)
        EXPECT_EQ(cihaz::DonguNumarasi(d.paket), d.dongu) << d.paket.toStdString();
}

// DonguSeritleri compares the loop with each lane's configured loop on its own, so one loop can
// flag an entry lane and the exit together. Lanes left at 0 answer loop 0, yet -1 matches nothing
// even when the lanes are configured as -1.
TEST(CihazProtokolTest, ALoopStandsForEveryLaneWithItsNumber) {
    struct Durum {
        const char* ad;
        int dongu, giris, giris2, cikis;
        bool g1, g2, c;
    };
    const std::vector<Durum> durumlar = {
        {"entry lane 1", 2, 2, 4, 5, true, false, false},
        {"entry lane 2", 4, 2, 4, 5, false, true, false},
        {"exit", 5, 2, 4, 5, false, false, true},
        {"no lane", 7, 2, 4, 5, false, false, false},
        {"one loop for an entry lane and the exit", 2, 2, 4, 2, true, false, true},
        {"unset lanes answer to loop 0", 0, 1, 0, 0, false, true, true},
        {"a packet that is no loop report matches nothing", -1, -1, -1, -1, false, false, false},
    };
    for (const Durum& d : durumlar) {
        // All three flags are checked in every case, so a match on one lane must leave the other
        // two false.
        const cihaz::TDonguSeritleri s = cihaz::DonguSeritleri(d.dongu, d.giris, d.giris2, d.cikis);
        EXPECT_EQ(s.Giris1, d.g1) << d.ad;
        EXPECT_EQ(s.Giris2, d.g2) << d.ad;
        EXPECT_EQ(s.Cikis, d.c) << d.ad;
    }
}

// MusteriLedSatirlari always returns four lines of exactly ten characters, padded with blanks or
// cut. CR LF, LF and a lone CR each end a line, an empty line between two breaks stays blank, and
// lines past the fourth are dropped. For example, "34ABC12345678" becomes "34ABC12345".
TEST(CihazProtokolTest, CustomerLedTextBecomesFourLinesOfTen) {
    struct Durum {
        const char* ad;
        QString metin;
        QStringList satirlar;
    };
    // Every missing line is filled with this ten-blank line.
    const QString bos(10, QLatin1Char(' '));
    const std::vector<Durum> durumlar = {
        {"empty text: four blank lines", QString(), {bos, bos, bos, bos}},
        {"CR LF, a long line cut, an empty line kept", QStringLiteral("34ABC12345678\r\nUCRET\r\n\r\n12,50 TL"),
         {"34ABC12345", "UCRET     ", bos, "12,50 TL  "}},
        {"LF and lone CR are line ends too", QStringLiteral("A\nB\rC"), {"A         ", "B         ", "C         ", bos}},
        {"a fifth line is left out", QStringLiteral("1\n2\n3\n4\n5"),
         {"1         ", "2         ", "3         ", "4         "}},
        {"exactly ten characters stay as they are", QStringLiteral("0123456789"), {"0123456789", bos, bos, bos}},
        {"Turkish letters count as one character each", QStringLiteral("ŞİĞÜÖÇşığüöç"),
         {QStringLiteral("ŞİĞÜÖÇşığü"), bos, bos, bos}},
    };
    // The Turkish case shows the cut counts QChar units: these twelve letters are one unit each,
    // so the first ten are kept.
    for (const Durum& d : durumlar)
        EXPECT_EQ(cihaz::MusteriLedSatirlari(d.metin), d.satirlar) << d.ad;
}

// MusteriLedCercevesi sends the start byte, then 0x0F plus the line index (index 0 gives 0x0F,
// index 3 gives 0x12), then the text in code page 1254 with no closing byte. A character the code
// page lacks becomes '?'.
TEST(CihazProtokolTest, CustomerLedFramesHoldTheLineIndexAndCodePage1254Text) {
    struct Durum {
        const char* ad;
        int indeks;
        QString satir;
        QByteArray beklenen;
    };
    const std::vector<Durum> durumlar = {
        {"first line", 0, QStringLiteral("HOSGELDINI"), QByteArray("\x02\x0fHOSGELDINI")},
        {"fourth line", 3, QStringLiteral("OTOPARK   "), QByteArray("\x02\x12OTOPARK   ")},
        {"Turkish letters", 1, QStringLiteral("ŞİĞÜÖÇşığü"),
         QByteArray("\x02\x10\xde\xdd\xd0\xdc\xd6\xc7\xfe\xfd\xf0\xfc")},
        {"a letter the code page lacks", 2, QStringLiteral("A\u0416B"), QByteArray("\x02\x11" "A?B")},
    };
    for (const Durum& d : durumlar)
        EXPECT_EQ(cihaz::MusteriLedCercevesi(d.indeks, d.satir), d.beklenen) << d.ad;

    // A whole over-long text: four frames of exactly 2 + 10 bytes.
    const QStringList satirlar = cihaz::MusteriLedSatirlari(QStringLiteral("ÇOK UZUN BİR SATIR\nİKİ"));
    // Because every line is ten characters and each encodes to one byte, each frame is 2 + 10
    // bytes and the four together are 48.
    QByteArray hepsi;
    for (int i = 0; i < satirlar.size(); ++i)
        hepsi += cihaz::MusteriLedCercevesi(i, satirlar[i]);
    // "ÇOK UZUN BİR SATIR" is cut to "ÇOK UZUN B", "İKİ" is padded to ten, and the two lines that
    // are not there become blank frames.
    EXPECT_EQ(hepsi, QByteArray("\x02\x0f\xc7OK UZUN B") + QByteArray("\x02\x10\xddK\xdd       ") +
                         QByteArray("\x02\x11          ") + QByteArray("\x02\x12          "));
}

// TComDataPacket cuts a byte stream into packets between the controller's start and end markers.
// Bytes before the first start marker are dropped, and one VeriEkle call can yield several
// packets.
TEST(CihazProtokolTest, TheControllersPacketsAreSplitAtItsMarkers) {
    TComDataPacket ayirici;
    ayirici.BaslangicMetniAyarla(cihaz::KontrolcuPaketBaslangici());
    ayirici.BitisMetniAyarla(cihaz::KontrolcuPaketBitisi());
    // The spy records each Paket emission, and argument 0 is the packet text without its markers.
    QSignalSpy paketler(&ayirici, &TComDataPacket::Paket);
    ayirici.VeriEkle(QByteArray("gurultu\x02L3\x03\x02") + "L" + "7\x03");
    ASSERT_EQ(paketler.count(), 2);
    EXPECT_EQ(paketler[0][0].toString(), "L3");
    EXPECT_EQ(paketler[1][0].toString(), "L7");
}

// The box is chosen whenever kutu is set and is addressed by the lane's camera id, whatever the
// controller port. The controller needs a nonzero barrier number and an open port. An entry box
// also needs a nonzero camera id, while an exit box is commanded even with id 0.
TEST(CihazProtokolTest, TheBoxOrTheControllerOpensTheBarrier) {
    struct Durum {
        const char* ad;
        bool cikis;
        bool kutu;
        int kamera, bariyer;
        bool acik;
        TBariyerKomutu beklenen;
    };
    // A default-constructed command stands for "send nothing". Both Hedef and Id are compared
    // against it.
    const TBariyerKomutu yok;
    const std::vector<Durum> durumlar = {
        {"entry, controller", false, false, 0, 12, true, {TBariyerKomutu::Kontrolcu, 12}},
        {"entry, controller port closed", false, false, 0, 12, false, yok},
        {"entry, no barrier number", false, false, 0, 0, true, yok},
        {"entry, box by the lane's camera", false, true, 3, 12, true, {TBariyerKomutu::Kutu, 3}},
        {"entry, box without a camera id", false, true, 0, 12, true, yok},
        {"entry, box whatever the controller's port", false, true, 3, 0, false, {TBariyerKomutu::Kutu, 3}},
        {"exit, controller", true, false, 0, 4, true, {TBariyerKomutu::Kontrolcu, 4}},
        {"exit, controller port closed", true, false, 0, 4, false, yok},
        {"exit, no barrier number", true, false, 0, 0, true, yok},
        {"exit, box", true, true, 5, 4, true, {TBariyerKomutu::Kutu, 5}},
        {"exit, box even without a camera id", true, true, 0, 0, false, {TBariyerKomutu::Kutu, 0}},
    };
    for (const Durum& d : durumlar) {
        // The exit and entry functions are picked per case so that one table covers both lanes'
        // rules.
        const TBariyerKomutu k = d.cikis ? cihaz::CikisBariyerKomutu(d.kutu, d.kamera, d.bariyer, d.acik)
                                         : cihaz::GirisBariyerKomutu(d.kutu, d.kamera, d.bariyer, d.acik);
        EXPECT_EQ(k.Hedef, d.beklenen.Hedef) << d.ad;
        EXPECT_EQ(k.Id, d.beklenen.Id) << d.ad;
    }
}
