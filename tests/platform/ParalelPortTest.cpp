#include "platform/devices/ParalelPort.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

using testsupport::TempDir;

namespace {

QStringList Satirlar(const QString& Yol) {
    QFile f(Yol);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray icerik = f.readAll();
    EXPECT_TRUE(icerik.isEmpty() || icerik.endsWith('\n')) << "a line was left unfinished";
    return QString::fromLatin1(icerik).split(u'\n', Qt::SkipEmptyParts);
}

// The values of the recorded lines, checking each line's form and that its
// time is the time of writing.
QList<int> Degerler(const QStringList& Liste, const QDateTime& Once, const QDateTime& Sonra) {
    static const QRegularExpression satir(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (\\d+)$"));
    QList<int> degerler;
    for (const QString& s : Liste) {
        const QRegularExpressionMatch m = satir.match(s);
        EXPECT_TRUE(m.hasMatch()) << s.toStdString();
        if (!m.hasMatch())
            continue;
        const QDateTime zaman =
            QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        EXPECT_GE(zaman, Once) << s.toStdString();
        EXPECT_LE(zaman, Sonra) << s.toStdString();
        degerler << m.captured(2).toInt();
    }
    return degerler;
}

// The system's text for an error number, as the operator sees it.
QString Neden(int Kod) {
    return QString::fromLocal8Bit(std::strerror(Kod));
}

int AcikDosyaSayisi() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

} // namespace

TEST(ParalelPort, KayitHerBaytiSirasiylaVeHemenYazar) {
    TempDir dir;
    const QString yol = dir.file("port.log");
    {
        QFile f(yol);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("2000-01-01 00:00:00.000 4\n");
    }
    const QDateTime once = QDateTime::currentDateTime();
    QString hata = "önceki";
    auto port = ParalelPort::Ac("kayit:" + yol, &hata);
    ASSERT_TRUE(port) << hata.toStdString();

    for (const quint8 deger : {quint8(8), quint8(0), quint8(255), quint8(1)}) {
        EXPECT_TRUE(port->Yaz(deger));
        EXPECT_TRUE(port->Hata().isEmpty());
    }
    // read while the port is still open: every line is already in the file,
    // after what was there before
    QStringList satirlar = Satirlar(yol);
    ASSERT_EQ(satirlar.size(), 5);
    EXPECT_EQ(satirlar.takeFirst(), "2000-01-01 00:00:00.000 4");
    EXPECT_EQ(Degerler(satirlar, once, QDateTime::currentDateTime()), (QList<int>{8, 0, 255, 1}));
}

TEST(ParalelPort, IkiKayitNesnesiAyniDosyayaSirayiBozmadanEkler) {
    TempDir dir;
    const QString yol = dir.file("ortak.log");
    const QDateTime once = QDateTime::currentDateTime();
    auto a = ParalelPort::Ac("kayit:" + yol);
    auto b = ParalelPort::Ac("kayit:" + yol);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_TRUE(a->Yaz(1));
    EXPECT_TRUE(b->Yaz(2));
    EXPECT_TRUE(a->Yaz(4));
    b.reset();
    EXPECT_TRUE(a->Yaz(16));
    auto c = ParalelPort::Ac("kayit:" + yol);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->Yaz(0));
    EXPECT_EQ(Degerler(Satirlar(yol), once, QDateTime::currentDateTime()), (QList<int>{1, 2, 4, 16, 0}));
}

TEST(ParalelPort, AcilamayanKayitDosyasiBosVeMesajVerir) {
    TempDir dir;
    const QString yokKlasor = dir.file("yok/port.log");
    struct Durum {
        QString yol;
        QString neden;
    };
    const QList<Durum> durumlar = {
        {yokKlasor, Neden(ENOENT)},
        {dir.path(), Neden(EISDIR)},
        {QString(), Neden(ENOENT)},
    };
    for (const Durum& d : durumlar) {
        QString hata;
        const int acik = AcikDosyaSayisi();
        EXPECT_FALSE(ParalelPort::Ac("kayit:" + d.yol, &hata)) << d.yol.toStdString();
        EXPECT_EQ(hata, QStringLiteral("Paralel port kayıt dosyası açılamadı: %1 (%2)").arg(d.yol, d.neden));
        EXPECT_EQ(AcikDosyaSayisi(), acik);
        EXPECT_FALSE(ParalelPort::Ac("kayit:" + d.yol)); // no message wanted: no crash either
    }
    EXPECT_FALSE(QFile::exists(yokKlasor));
}

TEST(ParalelPort, KayitDosyasinaYazilamayincaNedenSoylenir) {
    // /dev/full opens but refuses every byte
    auto port = ParalelPort::Ac("kayit:/dev/full");
    ASSERT_TRUE(port);
    EXPECT_FALSE(port->Yaz(8));
    EXPECT_EQ(port->Hata(),
              "Paralel port kayıt dosyasına yazılamadı: /dev/full (" + Neden(ENOSPC) + ")");
}

TEST(ParalelPort, PortOlmayanAygitBosVeMesajVerir) {
    TempDir dir;
    const QString duzDosya = dir.file("duz");
    {
        QFile f(duzDosya);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Durum {
        QString tanim;
        QString mesaj;
    };
    const QList<Durum> durumlar = {
        {dir.file("parport7"), "Paralel port açılamadı: " + dir.file("parport7") + " (" + Neden(ENOENT) + ")"},
        // opens, but the ppdev driver is not behind it: the claim fails
        {"/dev/null", "Paralel port açılamadı: /dev/null (" + Neden(ENOTTY) + ")"},
        {duzDosya, "Paralel port açılamadı: " + duzDosya + " (" + Neden(ENOTTY) + ")"},
    };
    for (const Durum& d : durumlar) {
        QString hata;
        const int acik = AcikDosyaSayisi();
        EXPECT_FALSE(ParalelPort::Ac(d.tanim, &hata)) << d.tanim.toStdString();
        EXPECT_EQ(hata, d.mesaj);
        EXPECT_EQ(AcikDosyaSayisi(), acik) << "descriptor left open for " << d.tanim.toStdString();
    }
}

TEST(ParalelPort, BosTanimIlkPortuAcar) {
    // This machine may or may not have a parallel port: without one both
    // names fail with the first port's path in the message; with one the
    // port opens, or the message still names it (e.g. no permission).
    const bool portVar = QFile::exists("/dev/parport0");
    for (const QString& tanim : {QString(), QStringLiteral("/dev/parport0")}) {
        QString hata;
        auto port = ParalelPort::Ac(tanim, &hata);
        if (!portVar) {
            EXPECT_FALSE(port);
            EXPECT_EQ(hata, "Paralel port açılamadı: /dev/parport0 (" + Neden(ENOENT) + ")");
        } else if (!port) {
            EXPECT_TRUE(hata.startsWith("Paralel port açılamadı: /dev/parport0 (")) << hata.toStdString();
        }
    }
}
