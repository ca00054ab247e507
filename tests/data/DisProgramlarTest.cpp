// The client-library gate, helper files, outside programs and the
// start-with-session entry, with real processes standing in for the
// programs and the desktop's openers.
#include "data/DisProgramlarU.h"

#include "platform/db/Database.h"
#include "platform/sys/XdgAutostart.h"
#include "platform/ui/MessageService.h"
#include "tests/support/KayitProgrami.h"
#include "tests/support/TempProgram.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

using testsupport::KayitProgramlari;
using ui::Messages;

namespace {

// One row of the version table: the text the client library would report, and whether the gate
// accepts it.
struct SurumDurumu {
    const char* surum;
    bool uygun;
};

class FirebirdSurumu : public ::testing::TestWithParam<SurumDurumu> {};

// Creates an empty file or empties an existing one; the tests only need the file to exist.
void bosDosya(const QString& yol) {
    QFile f(yol);
    f.open(QIODevice::WriteOnly);
}

} // namespace

TEST_P(FirebirdSurumu, OnlyThe30LineIsAccepted) {
    // Each instance is named after its version text, so a failure shows which text broke.
    EXPECT_EQ(FirebirdSurumuUygun(QString::fromUtf8(GetParam().surum)), GetParam().uygun) << GetParam().surum;
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, FirebirdSurumu,
    ::testing::Values(
        // 3.0 builds of every platform and kind of build, in both numberings
        SurumDurumu{"LI-V6.3.11.33637 Firebird 3.0", true}, SurumDurumu{"WI-V6.3.10.33601 Firebird 3.0", true},
        SurumDurumu{"LI-V3.0.11.33703 Firebird 3.0", true}, SurumDurumu{"LI-V3.0.11.33703", true},
        SurumDurumu{"WI-V3.0.7.33374 Firebird 3.0", true}, SurumDurumu{"LU-V3.0.0.32483 Firebird 3.0", true},
        SurumDurumu{"UI-V3.0.5.33220 Firebird 3.0", true}, SurumDurumu{"DA-V3.0.10.33601 Firebird 3.0", true},
        SurumDurumu{"LI-T6.3.0.31369 Firebird 3.0 Release Candidate 2", true},
        // other lines
        SurumDurumu{"WI-V2.5.9.27139 Firebird 2.5", false}, SurumDurumu{"LI-V2.5.9.27139 Firebird 2.5", false},
        SurumDurumu{"WI-V2.1.3.18185 Firebird 2.1", false}, SurumDurumu{"LI-V4.0.4.3010 Firebird 4.0", false},
        SurumDurumu{"LI-V6.3.4.3010 Firebird 4.0", false}, SurumDurumu{"LI-V5.0.1.1469 Firebird 5.0", false},
        SurumDurumu{"LI-V6.3.1.1469 Firebird 5.0", false}, SurumDurumu{"LI-V3.0.11.33703 Firebird 2.5", false},
        SurumDurumu{"LI-V3.1.0.1 Firebird 3.1", false}, SurumDurumu{"LI-V6.3.11.33637", false},
        SurumDurumu{"LI-V2.5.9.27139", false}, SurumDurumu{"LI-V30.0.1.1", false},
        SurumDurumu{"LI-V6.3.11.33637 Firebird 3.01", false}, SurumDurumu{"LI-V6.3.11.33637 Firebird 13.0", false},
        // broken texts
        SurumDurumu{"", false}, SurumDurumu{"3.0.11.33703", false}, SurumDurumu{"Firebird 3.0", false},
        SurumDurumu{"LI-V3.0", false}, SurumDurumu{"LI-V3.0.x.xxxx", false}, SurumDurumu{"xx-v3.0.1.1", false},
        SurumDurumu{" LI-V3.0.11.33703", false}, SurumDurumu{"LI-V3.0.11.33703abc", false},
        SurumDurumu{"çöp", false}), vaka::AlanAdi{[](const SurumDurumu& d) { return d.surum; }});

// The client library this program runs with is of the 3.0 line: the gate
// opens without a word.
TEST(FirebirdSurumKontrol, TheClientInUsePasses) {
    // Any box shown would be recorded here, and none is expected.
    ui::ScriptedResponder r;
    // The client in use must pass the same check the table applies.
    EXPECT_TRUE(FirebirdSurumuUygun(db::Database::clientVersion())) << db::Database::clientVersion().toStdString();
    EXPECT_TRUE(FirebirdSurumKontrol());
    EXPECT_EQ(r.count(), 0);
}

// A refused client: the box with the version found and the one needed,
// caption "Bilgi" without an icon, then the install notes of the program
// folder open in the desktop's opener.
TEST(FirebirdSurumKontrol, ARefusedClientShowsTheMessageAndOpensTheNotes) {
    testsupport::TempProgramFolder program;
    bosDosya(program.file("FIREBIRD2_1KURULUM.TXT"));
    // Puts recording programs, named like the desktop tools, first on PATH, so the code under test
    // starts them and their arguments can be read back.
    KayitProgramlari p;
    p.ekle("xdg-open");
    p.pathBasinaKoy();

    // An older line and an empty text take the same path; the empty case shows an empty found
    // version in the same message.
    for (const QString& surum : {QStringLiteral("WI-V2.5.9.27139 Firebird 2.5"), QString()}) {
        // Clearing the record before each case proves that this case itself opened the notes.
        p.sifirla("xdg-open");
        ui::ScriptedResponder r;
        EXPECT_FALSE(FirebirdSurumKontrol(surum));
        ASSERT_EQ(r.count(), 1);
        EXPECT_EQ(r.last().caption, "Bilgi");
        EXPECT_EQ(r.last().text, "Uyumsuz firebird sürümü : \r\nKullanılan Sürüm : " + surum +
                                     "\r\nGerekli Sürüm : 3.0.x.xxxx");
        EXPECT_EQ(r.last().icon, Messages::Icon::None);
        EXPECT_EQ(r.last().buttons, Messages::Buttons::Ok);
        const auto acilan = p.argumanlar("xdg-open");
        ASSERT_TRUE(acilan.has_value());
        // The notes file in the program folder is the only argument handed to the opener.
        EXPECT_EQ(*acilan, QStringList{program.file("FIREBIRD2_1KURULUM.TXT")});
    }
}

// The notes ship with the program: the build puts them beside it.
TEST(FirebirdSurumKontrol, TheInstallNotesAreBesideTheProgram) {
    // VANDREL_BIN_DIR is fixed at build time, so the check looks in the built program's folder,
    // not in a test folder.
    const QString yol = QStringLiteral(VANDREL_BIN_DIR "/FIREBIRD2_1KURULUM.TXT");
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << yol.toStdString();
    const QString metin = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(metin.contains("firebird3.0")) << "the notes name Debian's Firebird 3.0 packages";
    EXPECT_TRUE(metin.contains("libfbclient2"));
}

namespace {

// One missing-file case: its instance name, the kind passed to DosyaCalistir, and the expected
// hint.
struct DosyaDurumu {
    const char* ad;
    int tur;
    QString ipucu;   // empty: no box
};

class DosyaCalistirEksik : public ::testing::TestWithParam<DosyaDurumu> {};

} // namespace

// A missing helper file: the file name, " dosyası bulunamadı..." and the
// kind's hint; an unknown kind shows nothing. Nothing is opened.
TEST_P(DosyaCalistirEksik, ShowsTheHintOfItsKind) {
    KayitProgramlari p;
    p.ekle("xdg-open");
    p.pathBasinaKoy();
    testsupport::TempDir d;
    // The file name is made but the file is never created, so every kind meets a missing file.
    const QString dosya = d.file("yardim.chm");

    ui::ScriptedResponder r;
    DosyaCalistir(GetParam().tur, dosya);
    if (GetParam().ipucu.isEmpty()) {
        EXPECT_EQ(r.count(), 0);
    } else {
        ASSERT_EQ(r.count(), 1);
        EXPECT_EQ(r.last().caption, "Bilgi");
        EXPECT_EQ(r.last().text, dosya + " dosyası bulunamadı...\r\n" + GetParam().ipucu);
    }
    // The opener would run as a separate process, so the test waits briefly before checking that
    // it was never started.
    QThread::msleep(200);
    EXPECT_FALSE(p.calisti("xdg-open"));
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, DosyaCalistirEksik,
    ::testing::Values(DosyaDurumu{"Tur1", 1,
                                  "Bu programı internet sitemizdeki Araçlar bölümünden veya\r\n"
                                  "Mordaven CD sindeki MV_ARAC klasöründen kurabilirsiniz..."},
                      DosyaDurumu{"Tur2", 2, "Yolun doğruluğunu kontrol edip yeniden deneyiniz.."},
                      DosyaDurumu{"Tur3", 3, "Yetkili satıcınızla irtibat kurunuz..."},
                      DosyaDurumu{"Tur0", 0, {}}, DosyaDurumu{"Tur4", 4, {}}),
    [](const auto& info) { return std::string(info.param.ad); });

TEST(DosyaCalistir, AnExistingFileOpensWithoutABox) {
    KayitProgramlari p;
    p.ekle("xdg-open");
    p.pathBasinaKoy();
    testsupport::TempDir d;
    // A name with a space and a Turkish letter must reach the opener as one unsplit argument.
    const QString dosya = d.file("yardım dosyası.chm");
    bosDosya(dosya);

    ui::ScriptedResponder r;
    DosyaCalistir(3, dosya);
    const auto acilan = p.argumanlar("xdg-open");
    ASSERT_TRUE(acilan.has_value());
    EXPECT_EQ(*acilan, QStringList{dosya});
    EXPECT_EQ(r.count(), 0);
}

// A program starts with the parameter as its one argument; a file that is
// no program goes to the desktop's opener; a missing one starts nothing.
TEST(ProgramCalistir, StartsProgramsAndOpensOtherFiles) {
    KayitProgramlari p;
    // ekle returns the path of the recording program, which is then started directly.
    const QString sms = p.ekle("Sendaro");
    p.ekle("xdg-open");
    p.pathBasinaKoy();

    const struct {
        QString parametre;
        QStringList argumanlar;
    } durumlar[] = {{"TEKSMS", {"TEKSMS"}}, {"", {}}, {"RAPOR; touch x", {"RAPOR; touch x"}}};
    for (const auto& d : durumlar) {
        p.sifirla("Sendaro");
        EXPECT_TRUE(ProgramCalistir(sms, d.parametre));
        const auto gelen = p.argumanlar("Sendaro");
        ASSERT_TRUE(gelen.has_value());
        EXPECT_EQ(*gelen, d.argumanlar);
    }

    p.sifirla("Sendaro");
    // DosyaParametreyleAc reaches the program the same way, with its parameter as the only
    // argument.
    DosyaParametreyleAc(sms, "KONTOR");
    const auto gelen = p.argumanlar("Sendaro");
    ASSERT_TRUE(gelen.has_value());
    EXPECT_EQ(*gelen, QStringList{"KONTOR"});

    testsupport::TempDir d;
    const QString belge = d.file("rapor.pdf");
    bosDosya(belge);
    // A PDF is no program, so it goes to the opener with only its path. The parameter is dropped,
    // and the call still reports success.
    EXPECT_TRUE(ProgramCalistir(belge, "AYAR"));
    const auto acilan = p.argumanlar("xdg-open");
    ASSERT_TRUE(acilan.has_value());
    EXPECT_EQ(*acilan, QStringList{belge});
}

TEST(ShellAcVeEPostaAc, HandTheTargetToTheDesktop) {
    KayitProgramlari p;
    p.ekle("xdg-open");
    p.ekle("xdg-email");
    p.pathBasinaKoy();

    ShellAc("https://www.ornek.com.tr/?a=1&b=2");
    auto gelen = p.argumanlar("xdg-open");
    ASSERT_TRUE(gelen.has_value());
    // The address reaches the opener intact, query string and & included.
    EXPECT_EQ(*gelen, QStringList{"https://www.ornek.com.tr/?a=1&b=2"});

    EPostaAc("bilgi@ornek.com.tr");
    gelen = p.argumanlar("xdg-email");
    ASSERT_TRUE(gelen.has_value());
    // The address gets the mailto: prefix before it reaches xdg-email.
    EXPECT_EQ(*gelen, QStringList{"mailto:bilgi@ornek.com.tr"});
}

// The settings form's check box: ticking writes the entry that starts the
// program for the program folder in use, unticking removes it.
TEST(OtomatikCalistir, TickingAndUntickingTheBox) {
    testsupport::TempDir config;
    // XDG_CONFIG_HOME is pointed at a temporary folder so the entry is written there; its old
    // value is put back at the end.
    const QByteArray onceki = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString ad = QStringLiteral("Mordaven VANDREL");
    const QString giris = sys::XdgAutostart::entryPath(ad);
    // Returns the command from the entry's Exec= line, or an empty string when the file or the
    // line is absent.
    auto exec = [&] {
        QFile f(giris);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        for (const QString& satir : QString::fromUtf8(f.readAll()).split('\n'))
            if (satir.startsWith("Exec="))
                return satir.mid(5);
        return QString();
    };

    {
        testsupport::TempProgramFolder program;
        // Unticking twice shows that removing an absent entry does no harm, and ticking again
        // writes the same command as before.
        const struct {
            bool ekle;
            QString exec;   // empty: no entry
        } adimlar[] = {
            {true, "\"env\" \"VANDREL_HOME=" + program.path() + "\" \"/opt/Vandrel/Vandrel2\""},
            {false, {}},
            {false, {}},
            {true, "\"env\" \"VANDREL_HOME=" + program.path() + "\" \"/opt/Vandrel/Vandrel2\""},
        };
        for (const auto& a : adimlar) {
            // While a program folder is in use, the entry runs the program through env with
            // VANDREL_HOME set to that folder.
            OtomatikCalistir("/opt/Vandrel/Vandrel2", ad, a.ekle);
            EXPECT_EQ(QFile::exists(giris), a.ekle);
            EXPECT_EQ(exec(), a.exec);
        }
    }
    const QByteArray home = qgetenv("VANDREL_HOME");
    // Without VANDREL_HOME the entry holds only the quoted program path; the variable is restored
    // afterwards if it had a value.
    qunsetenv("VANDREL_HOME");
    OtomatikCalistir("/opt/Vandrel/Vandrel2", ad, true);
    EXPECT_EQ(exec(), "\"/opt/Vandrel/Vandrel2\"");
    OtomatikCalistir("/opt/Vandrel/Vandrel2", ad, false);
    EXPECT_FALSE(QFile::exists(giris));
    if (!home.isEmpty())
        qputenv("VANDREL_HOME", home);
    qputenv("XDG_CONFIG_HOME", onceki);
}
