// The agent's settings files, its start-with-login entry, its own settings
// and the files it keeps for its owner only.
#include "kartovel/MdvReader.h"
#include "platform/sys/XdgAutostart.h"
#include "tests/kartovel/KartovelOrtam.h"

#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using testkartovel::KartovelOrtam;

namespace {

// The files as the key tables give them, key by key in table order, each
// line ending with CR LF.
QByteArray dosya(const char* bolum, const std::vector<std::pair<const char*, QByteArray>>& anahtarlar) {
    // The section header comes first, then one "key=value" line per pair, so dosya("X", {{"A",
    // "1"}}) gives "[X]\r\nA=1\r\n". The tests compare whole files byte by byte, so the pair order
    // here must match the order in which the agent writes its keys.
    QByteArray b = QByteArray("[") + bolum + "]\r\n";
    for (const auto& [a, d] : anahtarlar)
        b += QByteArray(a) + "=" + d + "\r\n";
    return b;
}

// Builds the expected tcpreader.ini from its nine keys in a fixed order. Each flag becomes "1" or
// "0", so (oto=false, sunucuMu=true) writes "OtoBaglanti=0" and "appserver=1".
QByteArray tcpDosyasi(const QByteArray& sunucu, const QByteArray& port, const QByteArray& udp, const QByteArray& kont,
                      bool oto, bool bas, bool istemci, bool sunucuMu, bool log) {
    auto b = [](bool v) { return QByteArray(v ? "1" : "0"); };
    return dosya("TCPReader", {{"Sunucu", sunucu}, {"Port", port}, {"UDPPort", udp}, {"KontParam", kont},
                               {"OtoBaglanti", b(oto)}, {"BaslangictaCalistir", b(bas)}, {"appclient", b(istemci)},
                               {"appserver", b(sunucuMu)}, {"tcplogkaydet", b(log)}});
}

// Same as tcpDosyasi for usbreader.ini, with ten keys under "[ComReader]". Its last six arguments
// are flags written as "1" or "0".
QByteArray usbDosyasi(const QByteArray& com, const QByteArray& baud, const QByteArray& ara, bool kont, bool oto,
                      bool bas, bool istemci, bool sunucuMu, bool yayin, bool log) {
    auto b = [](bool v) { return QByteArray(v ? "1" : "0"); };
    return dosya("ComReader", {{"Comport", com}, {"Baudrate", baud}, {"KontZamanAra", ara}, {"OtoKartIDKont", b(kont)},
                               {"OtoBaglanti", b(oto)}, {"BaslangictaCalistir", b(bas)}, {"appclient", b(istemci)},
                               {"appserver", b(sunucuMu)}, {"BroadCast", b(yayin)}, {"usblogkaydet", b(log)}});
}

constexpr auto kYalnizSahip = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Every group and other bit. A file counts as owner-only when its permissions masked with this set
// come out empty.
constexpr auto kBaskalari = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

// With no reader files in the fresh folder, the window shows its built-in defaults. The two save
// buttons then write them out in key-table order, each save with its own box.
TEST(KartovelAyarlari, AFirstStartShowsTheDefaultsAndSavesFilesOfTheKeyTables) {
    KartovelOrtam ortam;
    ui::ScriptedResponder kutular;
    // The form is made after KartovelOrtam, so it reads and writes in the temporary folder that
    // KARTOVEL_HOME points to.
    TForm1 f;
    ASSERT_TRUE(f.Calisabilir());
    EXPECT_EQ(f.edtTCPPort->text(), QStringLiteral("1989"));
    EXPECT_EQ(f.edtUDPPort->text(), QStringLiteral("2013"));
    EXPECT_EQ(f.KontZamanAralik_Edit->text(), QStringLiteral("30"));
    // The timer interval is the check-interval edit in milliseconds, so 30 seconds gives 30000.
    EXPECT_EQ(f.Timer1->interval(), 30000);
    // Nothing is open yet, so the check timer is expected to be stopped.
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_TRUE(f.rdoTCPServer->isChecked());
    EXPECT_TRUE(f.rdoSeriPortServer->isChecked());
    EXPECT_EQ(f.edtComport->text(), QStringLiteral("COM4"));
    EXPECT_EQ(f.edtBaudrate->text(), QStringLiteral("115200"));
    // The server mode shows the local address and listens on "TCP/IP Dinle".
    EXPECT_EQ(f.edtTCPIP->text(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(f.edtTCPIP->isEnabled());
    EXPECT_EQ(f.btnConnect->text(), QStringLiteral("TCP/IP Dinle"));
    EXPECT_EQ(f.btnOpenPort->text(), QStringLiteral("Seri Portu Dinle (USB)"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("MORDAVEN Lectavo s1.02.02f"));
    // Starting the form alone is expected to write no tcpreader.ini; the file appears only when
    // the page is saved.
    EXPECT_FALSE(QFileInfo::exists(ortam.file(QStringLiteral("tcpreader.ini"))));

    f.btnTCPAyarlariKaydet->click();
    f.btnSeriPortAyarlariKaydet->click();
    // The saved defaults hold an empty KontParam and appserver=1, because the server radio button
    // is checked.
    EXPECT_EQ(ortam.dosyaOku(QStringLiteral("tcpreader.ini")),
              tcpDosyasi("127.0.0.1", "1989", "2013", "", false, false, false, true, false));
    EXPECT_EQ(ortam.dosyaOku(QStringLiteral("usbreader.ini")),
              usbDosyasi("COM4", "115200", "30", false, false, false, false, true, false, false));
    // The responder is expected to hold exactly one box per save, the TCP/IP page's first.
    ASSERT_EQ(kutular.count(), 2);
    EXPECT_EQ(kutular.records()[0].caption, QStringLiteral("Ayarları Kaydet"));
    EXPECT_EQ(kutular.records()[0].text, QStringLiteral("TCP/IP Cihaz Ayarları kaydedildi"));
    EXPECT_EQ(kutular.records()[1].text, QStringLiteral("USB (Seri Port) Cihaz Ayarları kaydedildi"));
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(QStringLiteral("USB (Seri Port) Cihaz Ayarları kaydedildi")));
}

// Files with non-default values are read in and then saved again unchanged. The start-with-login
// entry exists or not according to the box on whichever page was saved last.
TEST(KartovelAyarlari, SavedFilesKeepEveryValueAndTheStartWithLoginEntryFollowsThePageSavedLast) {
    KartovelOrtam ortam;
    ui::ScriptedResponder kutular;
    // Client mode and a serial port, neither opened at the start.
    const QByteArray tcp = tcpDosyasi("127.0.0.1", "1", "2999", "\xDE\x45\x46", false, true, true, false, true);
    // A device path that does not exist, so the port cannot open. KontZamanAra=7 should give a
    // 7000 ms timer.
    const QByteArray usb = usbDosyasi("/dev/kartovel-yok", "9600", "7", true, false, false, true, false, true, true);
    ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("tcpreader.ini"), tcp));
    ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("usbreader.ini"), usb));
    TForm1 f;
    EXPECT_EQ(f.edtKontParam->text(), QStringLiteral("ŞEF"));
    EXPECT_TRUE(f.rdoTCPClient->isChecked());
    EXPECT_TRUE(f.edtTCPIP->isEnabled());
    EXPECT_TRUE(f.CheckBox_ZamanAralikliKartKontrolu->isChecked());
    EXPECT_EQ(f.Timer1->interval(), 7000);
    // Polling never runs while the port is closed.
    EXPECT_FALSE(f.Timer1->isActive());

    // Saving through the method rather than the button lets the test check its boolean result
    // directly.
    ASSERT_TRUE(f.TCPAyarlariKaydet());
    // Byte equality with the written file shows that every value, including the non-ASCII
    // KontParam, and the key order survive the round trip.
    EXPECT_EQ(ortam.dosyaOku(QStringLiteral("tcpreader.ini")), tcp);
    const QString giris = sys::XdgAutostart::entryPath(QStringLiteral("MORDAVEN - Lectavo"));
    // XDG_CONFIG_HOME is set by KartovelOrtam to a folder inside the temporary folder, so the
    // entry must lie under ortam.path().
    EXPECT_TRUE(giris.startsWith(ortam.path()));
    EXPECT_TRUE(QFileInfo::exists(giris));
    // The agent runs on its own folder: the session starts it there.
    QFile girisDosyasi(giris);
    ASSERT_TRUE(girisDosyasi.open(QIODevice::ReadOnly));
    // The expected command runs env with KARTOVEL_HOME set to this folder, then this test binary's
    // own path. An agent started by the session would therefore use the same folder.
    const QByteArray exec = "Exec=" + sys::XdgAutostart::execValue({QStringLiteral("env"),
                                                                      QStringLiteral("KARTOVEL_HOME=") + ortam.path(),
                                                                      QCoreApplication::applicationFilePath()})
                                          .toUtf8();
    // Appending '\n' makes the check match a whole line, not just a prefix of a longer Exec value.
    EXPECT_TRUE(girisDosyasi.readAll().contains(exec + '\n')) << exec.toStdString();
    girisDosyasi.close();
    // The USB page's box is unticked: its save removes the entry.
    ASSERT_TRUE(f.SeriPortAyarlariKaydet());
    EXPECT_EQ(ortam.dosyaOku(QStringLiteral("usbreader.ini")), usb);
    EXPECT_FALSE(QFileInfo::exists(giris));
    // Saving must not start polling while the serial port stays closed.
    EXPECT_FALSE(f.Timer1->isActive());
}

TEST(KartovelAyarlari, TheServiceSettingsAreMadeWithTheirDefaultsForTheOwnerOnly) {
    KartovelOrtam ortam;
    // KartovelOrtam's constructor writes a kartovel.ini of its own. It is removed here so the form
    // has to create the file with its defaults.
    QFile::remove(ortam.file(QStringLiteral("kartovel.ini")));
    ui::ScriptedResponder kutular;
    {
        TForm1 f;
        ASSERT_TRUE(f.Calisabilir());
    }
    const QString yol = ortam.file(QStringLiteral("kartovel.ini"));
    // All seven keys are expected, in this order, with their defaults; IzinliOkuyucular is written
    // empty.
    EXPECT_EQ(ortam.dosyaOku(QStringLiteral("kartovel.ini")),
              QByteArray("[Kartovel]\r\nDagiticiAdres=255.255.255.255\r\nYetkiliKullanici=SYSDBA\r\n"
                         "YetkiliSifre=masterkey\r\nDinlemeAdresi=0.0.0.0\r\nIzinliOkuyucular=\r\n"
                         "BostaZamanAsimi=60\r\n"));
    EXPECT_EQ(QFile::permissions(yol) & kBaskalari, QFileDevice::Permissions());

    // A file another program left readable by everyone is made the owner's again.
    QFile::setPermissions(yol, kYalnizSahip | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("kartovel.ini"),
                               "[Kartovel]\r\nDagiticiAdres=127.0.0.1\r\nYetkiliSifre= ab \r\n"));
    // Oku is called without a form. The missing YetkiliKullanici falls back to its default, and
    // the spaces around " ab " are kept.
    const auto a = kartovel::TKartovelAyar::Oku();
    EXPECT_EQ(a.DagiticiAdres, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(a.YetkiliKullanici, QStringLiteral("SYSDBA"));
    EXPECT_EQ(a.YetkiliSifre, QStringLiteral(" ab "));
    EXPECT_EQ(QFile::permissions(yol) & kBaskalari, QFileDevice::Permissions());
    // The Log folder is expected to be closed to group and others as well.
    EXPECT_EQ(QFile::permissions(ortam.file(QStringLiteral("Log"))) & kBaskalari, QFileDevice::Permissions());
}

// The register button writes the batch file and shows one box. The test checks only the file's
// bytes and never runs it.
TEST(KartovelAyarlari, TheRegistrationBatchIsWrittenAsEightLinesAndNotRun) {
    KartovelOrtam ortam;
    ui::ScriptedResponder kutular;
    TForm1 f;
    // The line about the reader already being registered is expected on the monitor at start.
    EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("TCP/IP Kart okuyucu sisteme tanıtılmış...")));
    f.btnMdvReaderRegister->click();
    // Eight CR LF lines, the first and the seventh of them empty.
    EXPECT_EQ(ortam.dosyaOku(QStringLiteral("dllyukle.bat")),
              QByteArray("\r\nSet CURRENTDIR=%CD%\\MdvReader Library 3.0.dll\r\nC:\r\n"
                         "cd %windir%\\Microsoft.NET\\Framework\\v2.0.50727\\\r\ncls\r\n"
                         "regasm \"%CURRENTDIR%\" /tlb:\"MdvReader Library 3.0.tlb\" /Registered\r\n\r\nPAUSE\r\n"));
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, QStringLiteral("Kart Okuyucuyu Sisteme Tanıt"));
    EXPECT_EQ(kutular.last().text, QStringLiteral("Kart okuyucuyu Windows kayıt veritabanına eklendi"));
}

// Each BostaZamanAsimi value is checked against the reader server's millisecond value and the
// warning line. A value outside 1 to 2147483 falls back to 60 seconds; an empty value falls back
// silently.
TEST(KartovelAyarlari, ASilenceTimeOutOutsideItsRangeIsRefusedOnTheMonitorAndTheDefaultStays) {
    struct Durum {
        const char* deger;
        int saniye;  // what the reader server uses
        bool uyari;
    };
    // The upper bound is where seconds times 1000 still fits in a signed 32-bit int: 2147483 ×
    // 1000 = 2147483000, below 2147483647. For 4294968, 4294968000 is past 2^32 by 704, so a
    // 32-bit wrap would leave a short positive time.
    const Durum durumlar[] = {
        {"45", 45, false},
        {"2147483", 2147483, false},  // the longest that fits in milliseconds
        {"2147484", 60, true},        // would wrap round to a millisecond
        {"4294968", 60, true},
        {"99999999999", 60, true},
        {"0", 60, true},
        {"-5", 60, true},
        {"bir dakika", 60, true},
        {"", 60, false},
    };
    // Each case gets its own folder, responder and form, so no warning from one case reaches the
    // next monitor.
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.deger);
        KartovelOrtam ortam;
        ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("kartovel.ini"),
                                   QByteArray("[Kartovel]\r\nDagiticiAdres=127.0.0.1\r\nBostaZamanAsimi=") + d.deger +
                                       "\r\n"));
        ui::ScriptedResponder kutular;
        TForm1 f;
        // The expected milliseconds are seconds × 1000, so every refused value should give 60000.
        EXPECT_EQ(f.TCPManager()->BostaZamanAsimiMs, d.saniye * 1000);
        const QString satir = QStringLiteral("!!! kartovel.ini: BostaZamanAsimi 1 ile 2147483 saniye arasında bir tam "
                                             "sayı olmalı (") +
                              QString::fromUtf8(d.deger) + QStringLiteral("), 60 saniye kullanılıyor.");
        EXPECT_EQ(f.Memo1->toPlainText().contains(satir), d.uyari) << f.Memo1->toPlainText().toStdString();
        // A valid or empty value must leave no line mentioning the key at all, not just no
        // warning.
        EXPECT_EQ(f.Memo1->toPlainText().contains(QStringLiteral("BostaZamanAsimi")), d.uyari);
        // A bad value is reported only on the monitor; no box may hold up the start.
        EXPECT_EQ(kutular.count(), 0);
    }
}
