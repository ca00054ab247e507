/*
 * Checks the reader line protocol without any socket: building and encoding command lines, parsing
 * received lines into texts and replies, and cutting a byte stream into lines. Only the splitter
 * test keeps state, as one TSatirBolucu carries its partial line and dropped-line count across
 * Ekle calls.
 */
#include "kartovel/OkuyucuProtokolu.h"

#include <gtest/gtest.h>

using kartovel::TOkuyucuProtokolu;
using kartovel::TOkuyucuSatiri;
using kartovel::TSatirBolucu;

TEST(OkuyucuProtokolu, CommandLinesCarryTheSequenceReaderNumberCommandAndTheParameterInCp1254) {
    // A command is "C", then sequence, reader number, command and parameter joined by colons and
    // ended by LF.
    EXPECT_EQ(TOkuyucuProtokolu::KomutSatiri(7, 150, 28, QStringLiteral("+")), QByteArray("C7:150:28:+\n"));
    EXPECT_EQ(TOkuyucuProtokolu::KomutSatiri(1, 0, 10, QString()), QByteArray("C1:0:10:\n"));
    // A colon inside the parameter is sent as is, and the test reader treats everything after the
    // third colon as the parameter.
    EXPECT_EQ(TOkuyucuProtokolu::KomutSatiri(2, 150, 28, QStringLiteral("İŞ:ğ")), QByteArray("C2:150:28:\xDD\xDE:\xF0\n"));
    // A line break or a character the code page lacks cannot be sent.
    EXPECT_TRUE(TOkuyucuProtokolu::KomutSatiri(3, 150, 28, QStringLiteral("a\nb")).isEmpty());
    // An empty result means the line is refused, and a lone CR is refused just as LF is.
    EXPECT_TRUE(TOkuyucuProtokolu::KomutSatiri(3, 150, 28, QStringLiteral("a\rb")).isEmpty());
    EXPECT_TRUE(TOkuyucuProtokolu::KomutSatiri(3, 150, 28, QStringLiteral("€→")).isEmpty());
}

TEST(OkuyucuProtokolu, ReceivedLinesAreTextsOrRepliesAndAnythingElseIsNoLine) {
    struct Durum {
        QByteArray satir;
        bool gecerli;
        TOkuyucuSatiri::TTur tur;
        quint32 sira;
        quint8 no;
        QString icerik;
    };
    // Reader numbers must fit 0 to 255 and reply sequences 32 bits, with no sign, space or empty
    // digits; the content is everything after the first colon.
    const Durum durumlar[] = {
        {"T150:K0112345678", true, TOkuyucuSatiri::Metin, 0, 150, QStringLiteral("K0112345678")},
        {"T0:", true, TOkuyucuSatiri::Metin, 0, 0, QString()},
        {"T1:a:b", true, TOkuyucuSatiri::Metin, 0, 1, QStringLiteral("a:b")},
        {"T1:\xDD\xFE", true, TOkuyucuSatiri::Metin, 0, 1, QStringLiteral("İş")},
        {"R42:o", true, TOkuyucuSatiri::Yanit, 42, 0, QStringLiteral("o")},
        {"R4294967295:a11", true, TOkuyucuSatiri::Yanit, 4294967295u, 0, QStringLiteral("a11")},
        {"T256:x", false, {}, 0, 0, {}},
        {"T-1:x", false, {}, 0, 0, {}},
        {"T:x", false, {}, 0, 0, {}},
        {"T 1:x", false, {}, 0, 0, {}},
        {"R4294967296:o", false, {}, 0, 0, {}},
        {"X1:x", false, {}, 0, 0, {}},
        {"T150", false, {}, 0, 0, {}},
        {"", false, {}, 0, 0, {}},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.satir.toStdString());
        const auto s = TOkuyucuProtokolu::SatirCoz(d.satir);
        ASSERT_EQ(s.has_value(), d.gecerli);
        if (!s)
            continue;
        EXPECT_EQ(s->Tur, d.tur);
        EXPECT_EQ(s->Sira, d.sira);
        EXPECT_EQ(s->OkuyucuNo, d.no);
        EXPECT_EQ(s->Icerik, d.icerik);
    }
}

TEST(SatirBolucu, LinesSplitAcrossChunksComeWholeAndOverlongLinesAreDroppedUpToTheirEnd) {
    TSatirBolucu b;
    EXPECT_TRUE(b.Ekle("T1:ab").empty());
    // The CR before the LF is stripped, and "T3" waits in the buffer for its end.
    auto s = b.Ekle("c\r\nT2:x\nT3");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], QByteArray("T1:abc"));
    EXPECT_EQ(s[1], QByteArray("T2:x"));
    s = b.Ekle(":y\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], QByteArray("T3:y"));

    // A line of exactly the longest length passes; one byte more is dropped
    // whole, also when it comes in pieces, and the next line is whole again.
    const QByteArray enUzun(TOkuyucuProtokolu::EnUzunSatir, 'a');
    s = b.Ekle(enUzun + "\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], enUzun);
    // Having no LF, it stays buffered; the next chunk makes it too long, so everything up to
    // "tail\n" is dropped as one line.
    s = b.Ekle(enUzun);
    EXPECT_TRUE(s.empty());
    s = b.Ekle("a" + QByteArray(10000, 'b'));
    EXPECT_TRUE(s.empty());
    s = b.Ekle("tail\nT4:z\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], QByteArray("T4:z"));
    EXPECT_EQ(b.AtilanUzunSatir(), 1);
}
