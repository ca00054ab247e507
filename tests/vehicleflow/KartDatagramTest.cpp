// The card-reader agent's datagram taken apart, without a socket or a
// database: which datagrams give a reading, and which reader and card.
#include "vehicleflow/AracIslemU.h"

#include <gtest/gtest.h>

#include <vector>

// Each row goes through TAracIslem::KartDatagrami. A reading needs CIHAZID and KARTID exactly once
// each, in either order and any letter case. Pairs are split by ';', CR or LF, with at most one
// separator at the end. The card must not be empty, and anything else in the datagram means no
// reading.
TEST(KartDatagramTest, OnlyTheTwoPairsEachOnceGiveAReading) {
    // The cihaz and kart fields are checked only when okundu says a reading is expected; rows
    // without a reading leave them empty.
    struct Durum {
        const char* ad;
        QByteArray veri;
        bool okundu;
        QString cihaz;
        QString kart;
    };
    // The same pairs in UTF-16LE, 36 bytes with a zero byte after every character, so the names
    // never match as bytes and no reading results.
    const QByteArray utf16 = QByteArray("C\0I\0H\0A\0Z\0I\0D\0=\0" "7\0;\0K\0A\0R\0T\0I\0D\0=\0" "1\0", 36);
    // The Windows-1254 rows show the datagram is decoded with that code page; the dotted capital İ
    // does not fold to I, so "CİHAZID" is not a name.
    const std::vector<Durum> durumlar = {
        // readings
        {"reader and card", "CIHAZID=7;KARTID=12345678", true, "7", "12345678"},
        {"the other order", "KARTID=12345678;CIHAZID=7", true, "7", "12345678"},
        {"names in any case", "cihazid=7;KartId=12345678", true, "7", "12345678"},
        {"line ends instead of ';'", "CIHAZID=7\r\nKARTID=1", true, "7", "1"},
        {"a bare LF or CR", "CIHAZID=7\nKARTID=1\r", true, "7", "1"},
        {"one separator at the end", "CIHAZID=7;KARTID=1;", true, "7", "1"},
        {"an empty reader id is still a reading", "CIHAZID=;KARTID=1", true, "", "1"},
        {"values are kept as sent, blanks too", "CIHAZID= 7;KARTID=A b", true, " 7", "A b"},
        {"'=' inside the card number", "CIHAZID=7;KARTID=a=b", true, "7", "a=b"},
        {"code page 1254 letters", "CIHAZID=7;KARTID=\xd0\xde\xdd", true, "7", QStringLiteral("ĞŞİ")},
        // no reading
        {"empty", "", false, {}, {}},
        {"missing card", "CIHAZID=7", false, {}, {}},
        {"missing reader", "KARTID=1;", false, {}, {}},
        {"reader twice", "CIHAZID=7;CIHAZID=7", false, {}, {}},
        {"card twice", "KARTID=1;KARTID=1", false, {}, {}},
        {"a further pair after", "CIHAZID=7;KARTID=1;EK=1", false, {}, {}},
        {"a further pair before", "KONTPARAM=abc;CIHAZID=7;KARTID=1", false, {}, {}},
        {"an empty pair between", "CIHAZID=7;;KARTID=1", false, {}, {}},
        {"two separators at the end", "CIHAZID=7;KARTID=1;;", false, {}, {}},
        {"empty card", "CIHAZID=7;KARTID=", false, {}, {}},
        {"a pair without '='", "CIHAZID=7;12345678", false, {}, {}},
        {"no names", "7;12345678", false, {}, {}},
        {"blank before a name", " CIHAZID=7;KARTID=1", false, {}, {}},
        {"a dotted capital I in a name", "C\xddHAZID=7;KARTID=1", false, {}, {}},
        {"UTF-16 text", utf16, false, {}, {}},
        {"garbage", QByteArray("\xff\x00\x01=;;==\r\n\x80", 11), false, {}, {}},
    };
    for (const Durum& d : durumlar) {
        const std::optional<TKartOkumasi> o = TAracIslem::KartDatagrami(d.veri);
        // ASSERT stops the test on a wrong has_value, so an empty optional is never dereferenced
        // below; the row name tells which case failed.
        ASSERT_EQ(o.has_value(), d.okundu) << d.ad;
        if (!o)
            continue;
        // Compared exactly as sent: leading blanks and '=' inside a value are kept.
        EXPECT_EQ(o->CihazId, d.cihaz) << d.ad;
        EXPECT_EQ(o->KartId, d.kart) << d.ad;
    }
}
