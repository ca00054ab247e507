#include "platform/devices/ProgramBaslatici.h"

#include "tests/support/KayitProgrami.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>

#include <functional>

using testsupport::KayitProgramlari;

namespace {

struct ArgumanDurumu {
    const char* ad;
    QStringList argumanlar;
};

class ProgramBaslaticiArgumanlari : public ::testing::TestWithParam<ArgumanDurumu> {};

} // namespace

// Every argument reaches the program as one argument, exactly as given:
// nothing is split at blanks, unquoted, expanded or run by a shell.
TEST_P(ProgramBaslaticiArgumanlari, ArriveOneByOneUnchanged) {
    KayitProgramlari p;
    const QString program = p.ekle("kayit");
    const QString enjekte = p.klasor() + QStringLiteral("/enjekte");
    QStringList argumanlar = GetParam().argumanlar;
    argumanlar.replaceInStrings(QStringLiteral("@ENJEKTE@"), enjekte);

    ASSERT_TRUE(dev::programBaslat(program, argumanlar));
    const auto gelen = p.argumanlar("kayit");
    ASSERT_TRUE(gelen.has_value());
    EXPECT_EQ(*gelen, argumanlar);
    EXPECT_FALSE(QFile::exists(enjekte)) << "an argument was run as a command";
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, ProgramBaslaticiArgumanlari,
    ::testing::Values(
        ArgumanDurumu{"Hicbiri", {}},
        ArgumanDurumu{"TekKelime", {"TEKSMS"}},
        ArgumanDurumu{"Bosluklu", {"iki kelime", "  kenarlarda  bosluk  "}},
        ArgumanDurumu{"Tirnakli", {"tırnak \"çift\" ve 'tek'", "\"", "'"}},
        ArgumanDurumu{"NoktaliVirgul", {"a; touch @ENJEKTE@", "&& touch @ENJEKTE@", "| touch @ENJEKTE@"}},
        ArgumanDurumu{"KabukIfadeleri", {"$HOME", "`touch @ENJEKTE@`", "$(touch @ENJEKTE@)", "*", "~"}},
        ArgumanDurumu{"BosVeSatirli", {"", "iki\nsatır", "--help"}}),
    [](const auto& info) { return std::string(info.param.ad); });

TEST(ProgramBaslatici, AMissingOrNonExecutableProgramIsNotStarted) {
    testsupport::TempDir d;
    QFile duz(d.file("duz.txt"));
    ASSERT_TRUE(duz.open(QIODevice::WriteOnly));
    duz.write("metin");
    duz.close();

    EXPECT_FALSE(dev::programBaslat(QString()));
    EXPECT_FALSE(dev::programBaslat(d.file("yok")));
    EXPECT_FALSE(dev::programBaslat(d.file("duz.txt")));
    EXPECT_FALSE(dev::programBaslat(QStringLiteral("vandrel-boyle-bir-program-yok")));
}

TEST(ProgramBaslatici, FindsTheExecutableANameStandsFor) {
    KayitProgramlari p;
    const QString program = p.ekle("kayit");
    QFile duz(p.klasor() + "/duz.txt");
    ASSERT_TRUE(duz.open(QIODevice::WriteOnly));
    duz.close();

    struct Durum {
        QString ad;
        bool bulunur;
    };
    const Durum durumlar[] = {
        {program, true},                                      // an executable file
        {p.klasor() + "/duz.txt", false},                    // a file that is not a program
        {p.klasor(), false},                                 // a folder
        {QStringLiteral("sh"), true},                        // a bare name on PATH
        {QStringLiteral("vandrel-boyle-bir-program-yok"), false},
        {QString(), false},
    };
    for (const Durum& d : durumlar) {
        const QString yol = dev::calistirilabilirYol(d.ad);
        EXPECT_EQ(!yol.isEmpty(), d.bulunur) << d.ad.toStdString();
        if (d.bulunur) {
            EXPECT_TRUE(QDir::isAbsolutePath(yol)) << yol.toStdString();
        }
    }
    EXPECT_EQ(dev::calistirilabilirYol(program), program);
}

// The desktop's opener gets the target as its one argument; a file of the
// current folder is given by its absolute path.
TEST(ProgramBaslatici, TheDesktopOpenerGetsOneTarget) {
    KayitProgramlari p;
    p.ekle("xdg-open");
    p.pathBasinaKoy();

    testsupport::TempDir d;
    QFile f(d.file("not defteri.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString eskiKlasor = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(d.path()));
    const bool basladi = dev::masaustuAc(QStringLiteral("not defteri.txt"));
    QDir::setCurrent(eskiKlasor);
    ASSERT_TRUE(basladi);
    auto gelen = p.argumanlar("xdg-open");
    ASSERT_TRUE(gelen.has_value());
    EXPECT_EQ(*gelen, QStringList{QDir(d.path()).absoluteFilePath("not defteri.txt")});

    const struct {
        QString hedef;
    } adresler[] = {{"https://www.ornek.com.tr/a b?x=1;y=2&z"}, {"/olmayan/klasor/dosya;rm -rf x.txt"}};
    for (const auto& a : adresler) {
        p.sifirla("xdg-open");
        ASSERT_TRUE(dev::masaustuAc(a.hedef));
        gelen = p.argumanlar("xdg-open");
        ASSERT_TRUE(gelen.has_value());
        EXPECT_EQ(*gelen, QStringList{a.hedef});
    }

    p.sifirla("xdg-open");
    EXPECT_FALSE(dev::masaustuAc(QString()));
    EXPECT_FALSE(p.calisti("xdg-open"));
}

// The mail opener gets one "mailto:" address; what would start the query
// part of the address (copies, subject, attachments) stays in the address.
TEST(ProgramBaslatici, TheMailOpenerGetsOneRecipient) {
    KayitProgramlari p;
    p.ekle("xdg-email");
    p.pathBasinaKoy();

    const struct {
        QString adres;
        QString beklenen;
    } durumlar[] = {
        {"ali@ornek.com", "mailto:ali@ornek.com"},
        {"  ali@ornek.com ", "mailto:ali@ornek.com"},
        {"ali@ornek.com?attach=/etc/passwd&cc=x@y.z", "mailto:ali@ornek.com%3Fattach=/etc/passwd&cc=x@y.z"},
        {"ali@ornek.com#x", "mailto:ali@ornek.com%23x"},
        {"çağrı@örnek.com", "mailto:%C3%A7a%C4%9Fr%C4%B1@%C3%B6rnek.com"},
    };
    for (const auto& d : durumlar) {
        p.sifirla("xdg-email");
        ASSERT_TRUE(dev::epostaAc(d.adres));
        const auto gelen = p.argumanlar("xdg-email");
        ASSERT_TRUE(gelen.has_value());
        EXPECT_EQ(*gelen, QStringList{d.beklenen}) << d.adres.toStdString();
    }
}

// A started program gets this process's environment without its secrets.
TEST(ProgramBaslatici, TheChildsEnvironmentHoldsNoSecret) {
    qputenv("VANDREL_DB_PASSWORD", "gizli-parola");
    qputenv("VANDREL_SIFRE_ANAHTARI", "gizli-anahtar");
    qputenv("VANDREL_BASKA", "kalir");
    KayitProgramlari p;
    const QString cikti = p.klasor() + QStringLiteral("/ortam");
    ASSERT_TRUE(dev::programBaslat(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("env > '%1.tmp' && mv '%1.tmp' '%1'").arg(cikti)}));
    ASSERT_TRUE(testsupport::bekle([&] { return QFile::exists(cikti); }, 20000));
    QFile f(cikti);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ortam = f.readAll();
    EXPECT_FALSE(ortam.contains("VANDREL_DB_PASSWORD")) << ortam.constData();
    EXPECT_FALSE(ortam.contains("VANDREL_SIFRE_ANAHTARI"));
    EXPECT_FALSE(ortam.contains("gizli"));
    EXPECT_TRUE(ortam.contains("VANDREL_BASKA=kalir"));
    EXPECT_TRUE(ortam.contains("PATH="));
    qunsetenv("VANDREL_DB_PASSWORD");
    qunsetenv("VANDREL_SIFRE_ANAHTARI");
    qunsetenv("VANDREL_BASKA");
}

// ---------------------------------------------------------------------------
// Helper programs the program waits for: whatever the child does (ends,
// crashes, hangs, floods its output, grows without end), the caller gets a
// result it can turn into a message, and the child is gone afterwards.

namespace {

struct SinirDurumu {
    const char* ad;
    QString program;
    QStringList argumanlar;
    dev::TCocukSinirlari sinirlar;
    dev::TCocukSonucu::Durum beklenen;
    int cikisKodu;          // when it ended by itself; the signal when by one
    QByteArray ciktiBasi;   // the output begins with this
};

dev::TCocukSinirlari sinir(qint64 bellekMb, int sureMs, qint64 ciktiBayt) {
    dev::TCocukSinirlari s;
    s.bellekBayt = bellekMb << 20;
    s.sureMs = sureMs;
    s.ciktiBayt = ciktiBayt;
    return s;
}

void PrintTo(const SinirDurumu& d, std::ostream* os) { *os << d.ad; }

class SinirliCocuk : public ::testing::TestWithParam<SinirDurumu> {};

} // namespace

TEST_P(SinirliCocuk, EndsAsItsLimitsSay) {
    const SinirDurumu& d = GetParam();
    QElapsedTimer saat;
    saat.start();
    const dev::TCocukSonucu r = dev::sinirliCalistir(d.program, d.argumanlar, d.sinirlar);
    EXPECT_EQ(r.durum, d.beklenen);
    if (d.beklenen == dev::TCocukSonucu::Durum::Bitti || d.beklenen == dev::TCocukSonucu::Durum::Coktu) {
        EXPECT_EQ(r.cikisKodu, d.cikisKodu);
    }
    EXPECT_TRUE(r.cikti.startsWith(d.ciktiBasi)) << r.cikti.left(200).constData();
    EXPECT_LE(r.cikti.size(), d.sinirlar.ciktiBayt);
    EXPECT_LT(saat.elapsed(), d.sinirlar.sureMs + 10000) << "the caller waited well beyond the time limit";
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, SinirliCocuk,
    ::testing::Values(
        SinirDurumu{"EndsAndHandsBackItsOutput", QStringLiteral("/bin/echo"), {QStringLiteral("satır 1")},
                    sinir(256, 10000, 1 << 20), dev::TCocukSonucu::Durum::Bitti, 0, "satır 1\n"},
        SinirDurumu{"ExitStatusKept", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 7")},
                    sinir(256, 10000, 1 << 20), dev::TCocukSonucu::Durum::Bitti, 7, ""},
        SinirDurumu{"CrashIsNoEnd", QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("printf yarim; kill -SEGV $$")}, sinir(256, 10000, 1 << 20),
                    dev::TCocukSonucu::Durum::Coktu, SIGSEGV, "yarim"},
        SinirDurumu{"HangingChildIsKilledAtTheTimeLimit", QStringLiteral("/bin/sleep"), {QStringLiteral("60")},
                    sinir(256, 500, 1 << 20), dev::TCocukSonucu::Durum::SureDoldu, 0, ""},
        SinirDurumu{"FloodingChildIsKilledAtTheOutputLimit", QStringLiteral("/usr/bin/yes"), {},
                    sinir(256, 20000, 1 << 20), dev::TCocukSonucu::Durum::CiktiTasti, 0, "y\ny\n"},
        // dd asks for a 512 MB buffer: beyond an address space of 64 MB
        SinirDurumu{"MemoryBeyondTheLimitIsRefusedToTheChild", QStringLiteral("/bin/dd"),
                    {QStringLiteral("if=/dev/zero"), QStringLiteral("of=/dev/null"), QStringLiteral("bs=512M"),
                     QStringLiteral("count=1")},
                    sinir(64, 20000, 1 << 20), dev::TCocukSonucu::Durum::Bitti, 1, ""},
        SinirDurumu{"NameLookedUpOnPathIsNotStarted", QStringLiteral("echo"), {QStringLiteral("x")},
                    sinir(256, 10000, 1 << 20), dev::TCocukSonucu::Durum::Baslamadi, 0, ""},
        SinirDurumu{"MissingProgramIsNotStarted", QStringLiteral("/yok/boyle/bir/program"), {},
                    sinir(256, 10000, 1 << 20), dev::TCocukSonucu::Durum::Baslamadi, 0, ""}),
    [](const ::testing::TestParamInfo<SinirDurumu>& i) { return std::string(i.param.ad); });

// The arguments reach the child one by one, and its environment holds no
// secret of the program.
TEST(SinirliCocukOrtami, ArgumentsUnchangedAndNoSecret) {
    qputenv("VANDREL_DB_PASSWORD", "gizli-parola");
    const dev::TCocukSonucu r = dev::sinirliCalistir(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$0\" \"$1\"; env"), QStringLiteral("a b;c"),
         QStringLiteral("$(touch /tmp/x)")});
    qunsetenv("VANDREL_DB_PASSWORD");
    ASSERT_EQ(r.durum, dev::TCocukSonucu::Durum::Bitti);
    EXPECT_TRUE(r.cikti.startsWith("a b;c|$(touch /tmp/x)|")) << r.cikti.left(100).constData();
    EXPECT_FALSE(r.cikti.contains("gizli")) << "a secret reached the child";
    EXPECT_TRUE(r.cikti.contains("PATH="));
}

// A child's output handed over as it comes: the pieces make up all of it
// and stop at the output limit; the caller's waiting function runs while
// the child runs, and its time is not the child's; either answering false
// ends the child at once.
TEST(SinirliCocukAkisi, PiecesAsTheyComeTheCallersTimeApartAndAStop) {
    const QString sh = QStringLiteral("/bin/sh");
    QByteArray hepsi;
    int bekleme = 0;
    auto topla = [&](const QByteArray& p) {
        hepsi += p;
        return true;
    };
    // the caller takes 2.5 s once (a question to its user, say) while the
    // child needs well under its 2 s
    dev::TCocukSonucu r = dev::sinirliAkit(sh, {QStringLiteral("-c"), QStringLiteral("printf a; sleep 0.3; printf b")},
                                           sinir(256, 2000, 1 << 20), topla, [&] {
                                               if (bekleme++ == 0)
                                                   QThread::msleep(2500);
                                               return true;
                                           });
    EXPECT_EQ(r.durum, dev::TCocukSonucu::Durum::Bitti);
    EXPECT_EQ(hepsi, "ab");
    EXPECT_TRUE(r.cikti.isEmpty());
    EXPECT_GT(bekleme, 0);

    hepsi.clear();
    r = dev::sinirliAkit(QStringLiteral("/usr/bin/yes"), {}, sinir(256, 20000, 100000), topla);
    EXPECT_EQ(r.durum, dev::TCocukSonucu::Durum::CiktiTasti);
    EXPECT_EQ(hepsi.size(), 100000);

    for (int hangisi = 0; hangisi < 2; ++hangisi) {
        QElapsedTimer saat;
        saat.start();
        r = dev::sinirliAkit(
            QStringLiteral("/usr/bin/yes"), {}, sinir(256, 60000, qint64(1) << 40),
            [&](const QByteArray&) { return hangisi != 0; }, [&] { return hangisi == 0; });
        EXPECT_EQ(r.durum, dev::TCocukSonucu::Durum::Durduruldu) << hangisi;
        EXPECT_LT(saat.elapsed(), 30000) << "the child was not ended when the caller stopped it";
    }
}

namespace {

// The program's secrets in this process's environment for the duration of
// a test, with one variable of no concern beside them.
class GizliOrtam {
public:
    GizliOrtam() {
        qputenv("VANDREL_DB_PASSWORD", "gizli-parola");
        qputenv("VANDREL_SIFRE_ANAHTARI", "gizli-anahtar");
        qputenv("VANDREL_BASKA", "kalir");
    }
    ~GizliOrtam() {
        qunsetenv("VANDREL_DB_PASSWORD");
        qunsetenv("VANDREL_SIFRE_ANAHTARI");
        qunsetenv("VANDREL_BASKA");
    }
};

struct BaslaticiDurumu {
    const char* ad;
    const char* program;   // the stand-in that records what it got
    std::function<bool(const QString& Yol)> baslat;
};

class BaslaticiOrtami : public ::testing::TestWithParam<BaslaticiDurumu> {};

} // namespace

// Every way the program starts another one hands it the environment
// without the secrets: a program by its path, the desktop's opener and the
// mail opener.
TEST_P(BaslaticiOrtami, TheChildGetsNoSecret) {
    GizliOrtam gizli;
    KayitProgramlari p;
    const QString yol = p.ekle(GetParam().program);
    p.pathBasinaKoy();
    ASSERT_TRUE(GetParam().baslat(yol));
    const QByteArray ortam = p.ortam(GetParam().program);
    ASSERT_FALSE(ortam.isEmpty()) << "the program did not run";
    EXPECT_FALSE(ortam.contains("VANDREL_DB_PASSWORD")) << ortam.constData();
    EXPECT_FALSE(ortam.contains("VANDREL_SIFRE_ANAHTARI")) << ortam.constData();
    EXPECT_FALSE(ortam.contains("gizli"));
    EXPECT_TRUE(ortam.contains("VANDREL_BASKA=kalir"));
}

INSTANTIATE_TEST_SUITE_P(
    Baslaticilar, BaslaticiOrtami,
    ::testing::Values(
        BaslaticiDurumu{"AProgramByItsPath", "Sendaro.exe",
                        [](const QString& yol) { return dev::programBaslat(yol, {"TEKSMS"}); }},
        BaslaticiDurumu{"AProgramByItsNameOnPath", "yardimci",
                        [](const QString&) { return dev::programBaslat("yardimci"); }},
        BaslaticiDurumu{"TheDesktopOpener", "xdg-open",
                        [](const QString&) { return dev::masaustuAc("https://www.ornek.com.tr"); }},
        BaslaticiDurumu{"TheMailOpener", "xdg-email",
                        [](const QString&) { return dev::epostaAc("ali@ornek.com"); }}),
    [](const auto& i) { return std::string(i.param.ad); });
