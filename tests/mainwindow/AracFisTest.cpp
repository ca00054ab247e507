// Tickets from text templates to the spool folder, the Scroll Lock entry,
// the occupancy display and the barrier relay pulse.
#include "tests/mainwindow/AracAkisFixture.h"
#include "lanes/BariyerRoleU.h"
#include "reports/DizaynPreviewU.h"
#include "reports/LayoutModel.h"

#include "platform/ui/SilentAbort.h"
#include "tests/support/Bekle.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

#include <cerrno>
#include <cmath>
#include <tuple>

class AracFisTest : public AracAkisFixture {
protected:
    // Writes a template or other file under the temporary program folder and returns its path; the
    // file is closed when the helper returns.
    QString sablon(const QString& ad, const QByteArray& icerik) {
        const QString yol = dm.home.file(ad);
        QFile f(yol);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(icerik);
        return yol;
    }
    // Ticket printing on, in text mode (type 1), to printer BARKOD, so each job lands in the spool
    // folder as BARKOD-000001.prn and onward.
    void fisAyarlari() {
        istasyon(QStringLiteral("FISYAZ"), QStringLiteral("True"));
        istasyon(QStringLiteral("FISYAZTIP"), QStringLiteral("1"));
        istasyon(QStringLiteral("FISYAZICI"), QStringLiteral("BARKOD"));
    }
};

// Traced: Şişli Otopark prints as Sisli Otopark and the plate 34 ŞİĞ 12 as 34 SIG 12, while the
// template's own Giriş and Yıkama keep their letters. [ICYIKAMA] prints 0 though the setting is
// 25, because the movement's field of that name is filled first; [parkadi] in lower case and the
// unknown [YOK] stay as typed, and the two-line note prints on one line as on cam.
TEST_F(AracFisTest, TicketFillsMovementThenSettingsFieldsFoldedToAscii) {
    fisAyarlari();
    ayar(QStringLiteral("PARKADI"), QStringLiteral("Şişli Otopark"));
    ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("0"));
    ayar(QStringLiteral("ICYIKAMA"), 25);
    // Template bytes in the ticket printer's code page (1254).
    const QByteArray icerik = text::toCp1254(QStringLiteral(
        "[PARKADI]\r\n"
        "Plaka: [PLAKA] Giriş: [GIRISTARIHI] [GIRISSAATI]\r\n"
        "Yıkama:[ICYIKAMA]|[parkadi]|[YOK]|[ACIKLA]\r\n"));
    istasyon(QStringLiteral("FISTASARIM"), sablon(QStringLiteral("fis.txt"), icerik));
    // Entry date and time come from the program clock and print as 17.05.2024 and 09:05:03.
    saatiKur(an(2024, 5, 17, 9, 5, 3));
    f->MemoACIKLA->setPlainText(QStringLiteral("ön\r\ncam"));

    plakaGir(QStringLiteral("34 ŞİĞ 12"));

    const QStringList dosyalar = spoolDosyalari();
    ASSERT_EQ(dosyalar, QStringList{QStringLiteral("BARKOD-000001.prn")}) << kutular().join('|').toStdString();
    const QByteArray beklenen = text::toCp1254(QStringLiteral(
        "Sisli Otopark\r\n"
        "Plaka: 34 SIG 12 Giriş: 17.05.2024 09:05:03\r\n"
        "Yıkama:0|[parkadi]|[YOK]|on cam\r\n"));
    EXPECT_EQ(spoolBaytlari(dosyalar[0]), beklenen) << spoolBaytlari(dosyalar[0]).toStdString();
    // The same bytes stay in the program's TEMP folder until the next print.
    QFile prn(QDir(TempDizini()).filePath(QStringLiteral("print.prn")));
    ASSERT_TRUE(prn.open(QIODevice::ReadOnly));
    EXPECT_EQ(prn.readAll(), beklenen);
}

// The missing template throws to the program's exception handler, whose message names the file;
// the movement is written first, so its row remains and no job is spooled.
TEST_F(AracFisTest, MissingTemplateIsAnErrorAndTheEntryStaysRecorded) {
    fisAyarlari();
    istasyon(QStringLiteral("FISTASARIM"), dm.home.file(QStringLiteral("yok.txt")));
    std::vector<QString> hatalar;
    // The handler is swapped for one that collects messages and put back right after the entry,
    // before any assertion can return early.
    auto onceki = ui::setExceptionHandler([&](const std::exception& e) { hatalar.push_back(QString::fromUtf8(e.what())); });
    plakaGir(QStringLiteral("34 ABC 12"));
    ui::setExceptionHandler(std::move(onceki));
    ASSERT_EQ(hatalar.size(), 1u);
    EXPECT_TRUE(hatalar[0].contains(QStringLiteral("yok.txt")));
    EXPECT_EQ(hareketler(QStringLiteral("34 ABC 12")).size(), 1u);
    EXPECT_TRUE(spoolDosyalari().isEmpty());
}

// The second press falls inside the ten-second wait the first one starts, so only one row, one
// ticket and one entry-relay write of 1 follow.
TEST_F(AracFisTest, ScrollLockIssuesANumberedTicketOncePerLockOut) {
    fisAyarlari();
    istasyon(QStringLiteral("FISTASARIM"), sablon(QStringLiteral("fis.txt"), "[PLAKA] [ACIKLA] [UCR_TURU]\r\n"));
    bariyer(QStringLiteral("GIRISBARIYER"), QStringLiteral("True"));
    ayar(QStringLiteral("OTOFISNOVER"), QStringLiteral("1"));
    ayar(QStringLiteral("FISBASAMAKSAYI"), QStringLiteral("5"));
    ayar(QStringLiteral("GIRISBEKLEMESURESI"), 10);
    tarife(33, QStringLiteral("Gece"));
    ayar(QStringLiteral("OTOGIRISUCR_TURU"), 33);
    // With the generator at 41 the next number is 42, padded to five digits by FISBASAMAKSAYI as
    // 00042, which becomes the plate and, after FS, the movement code.
    calistir(QStringLiteral("SET GENERATOR FIS_GEN TO 41"));
    SonAboneDurumu = 2;

    QTest::keyClick(f.get(), Qt::Key_ScrollLock);
    QTest::keyClick(f.get(), Qt::Key_ScrollLock);

    const auto rows = satirlar(QStringLiteral("SELECT * FROM HAREKET"));
    ASSERT_EQ(rows.size(), 1u);
    auto r = rows.front();
    EXPECT_EQ(r["PLAKA"].toString(), "00042");
    EXPECT_EQ(r["HAREKETKODU"].toString(), "FS00042");
    EXPECT_EQ(r["ACIKLA"].toString(), QStringLiteral("Müşteri Girişi"));
    EXPECT_EQ(r["UCR_TURU"].toDouble(), 33.0);
    EXPECT_EQ(r["ARACDURUM"].toString(), "I");
    EXPECT_EQ(SonAboneDurumu, 2);  // given back
    EXPECT_EQ(GirisBeklemeSayaci, 10);
    EXPECT_EQ(f->LabelUYARI->text(), QStringLiteral("10 sn içinde yeni bir giriş yapamazsınız !\r\nLütfen bekleyiniz..."));
    ASSERT_EQ(spoolDosyalari().size(), 1);
    // The note's Turkish letters are folded on the ticket: Müşteri Girişi prints as Musteri
    // Girisi.
    EXPECT_EQ(spoolBaytlari(spoolDosyalari()[0]), text::toCp1254(QStringLiteral("00042 Musteri Girisi 33\r\n")));
    EXPECT_EQ(paralelDegerleri(), std::vector<int>{1});
}

// Scroll Lock also works while another window of the program is active:
// one with a focused control, and one with nothing that takes the focus.
TEST_F(AracFisTest, ScrollLockFromAnotherWindowOfTheProgram) {
    fisAyarlari();
    istasyon(QStringLiteral("FISTASARIM"), sablon(QStringLiteral("fis.txt"), "[PLAKA]\r\n"));
    ayar(QStringLiteral("OTOFISNOVER"), QStringLiteral("1"));
    f->show();

    // One window with a line edit that takes the focus and one with only a label, so the key goes
    // once to a focused control and once to a bare window.
    QWidget kutulu;
    auto* kutu = new QLineEdit(&kutulu);
    QWidget etiketli;
    new QLabel(QStringLiteral("Bilgi"), &etiketli);
    int beklenen = 0;
    for (QWidget* w : {&kutulu, &etiketli}) {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        if (w == &kutulu)
            kutu->setFocus();
        // Cleared each round so the wait the previous ticket started does not block this one; each
        // window must add exactly one movement.
        GirisBeklemeSayaci = 0;
        // The key goes where the application would deliver it: the focused widget if there is one,
        // otherwise the window itself.
        QWidget* alici = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::keyClick(alici, Qt::Key_ScrollLock);
        EXPECT_EQ(hareketSayisi(), ++beklenen) << w->metaObject()->className();
        w->hide();
    }
}

// GirisSCROLL records nothing when ticket printing is off, nor when OTOFISNOVER is 0 with printing
// on; the count is cleared between the calls, so the wait cannot be what stops the second one.
TEST_F(AracFisTest, ScrollLockRecordsNothingWithoutTicketPrinting) {
    ayar(QStringLiteral("OTOFISNOVER"), QStringLiteral("1"));
    istasyon(QStringLiteral("FISYAZ"), QStringLiteral("False"));
    f->GirisSCROLL();
    EXPECT_EQ(hareketSayisi(), 0);
    istasyon(QStringLiteral("FISYAZ"), QStringLiteral("True"));
    ayar(QStringLiteral("OTOFISNOVER"), QStringLiteral("0"));
    GirisBeklemeSayaci = 0;
    f->GirisSCROLL();
    EXPECT_EQ(hareketSayisi(), 0);
}

// The hooks record what the capacity screen and the LED would get. Seven vehicles inside and one
// already out give 7 of 150, the screen values (capacity, inside, free) 150, 7, 143 and the LED
// command XD007; with capacity 5 the free count shows 0, not -2, while the LED still gets 7.
TEST_F(AracFisTest, OccupancyLabelBarCapacityScreenAndLed) {
    std::vector<std::tuple<int, int, int>> ekran;
    QList<QByteArray> led;
    f->Cihazlar.KapasiteEkraniGuncelle = [&](int k, int d, int b) { ekran.emplace_back(k, d, b); };
    f->Cihazlar.KapasiteLedAcik = [] { return true; };
    f->Cihazlar.KapasiteLedKomutu = [&](const QByteArray& v) { led << v; };

    ayar(QStringLiteral("KAPASITE"), 150);
    for (int i = 0; i < 7; ++i)
        iceridekiArac(QStringLiteral("34 A %1").arg(1000 + i), an(2024, 5, 17, 8, i));
    iceridekiArac(QStringLiteral("34 B 1000"), an(2024, 5, 17, 8, 0), {{"ARACDURUM", QStringLiteral("O")}});
    f->DolulukGuncelle();
    EXPECT_EQ(f->sLabelFX1->text(), "7 / 150");
    EXPECT_EQ(f->ProgressBar1->maximum(), 150);
    EXPECT_EQ(f->ProgressBar1->value(), 7);
    ASSERT_EQ(ekran.size(), 1u);
    EXPECT_EQ(ekran[0], std::make_tuple(150, 7, 143));
    EXPECT_EQ(led, QList<QByteArray>{"XD007"});

    ayar(QStringLiteral("KAPASITE"), 5);
    f->DolulukGuncelle();
    EXPECT_EQ(ekran.back(), std::make_tuple(5, 7, 0));
    EXPECT_EQ(led.back(), "XD007");

    // No capacity: an empty bar (not a busy indicator, which a range of
    // 0..0 gives).
    ayar(QStringLiteral("KAPASITE"), 0);
    f->DolulukGuncelle();
    EXPECT_EQ(f->sLabelFX1->text(), "7 / 0");
    EXPECT_GT(f->ProgressBar1->maximum(), f->ProgressBar1->minimum());
    EXPECT_EQ(f->ProgressBar1->value(), f->ProgressBar1->minimum());
}

// A newly made window already has a bar range wider than zero, so it starts empty rather than as a
// busy indicator.
TEST_F(AracFisTest, NewWindowShowsAnEmptyOccupancyBar) {
    EXPECT_GT(f->ProgressBar1->maximum(), f->ProgressBar1->minimum());
    EXPECT_EQ(f->ProgressBar1->value(), f->ProgressBar1->minimum());
}

// Whatever line ends the template was saved with, each line reaches the
// printer ended by CR LF, the last one too.
TEST_F(AracFisTest, TemplateLinesReachThePrinterEndedByCrLf) {
    // Each template runs on an emptied spool folder and an emptied movement table with the wait
    // cleared, so each round makes job 000001 again. A bare LF, a missing last line end and a lone
    // CR all come out as CR LF; an empty template still gives one job, with no bytes.
    fisAyarlari();
    const std::vector<std::pair<QByteArray, QByteArray>> durumlar = {
        {"A [PLAKA]\r\nB\r\n", "A 34 ABC 12\r\nB\r\n"},
        {"A [PLAKA]\nB\n", "A 34 ABC 12\r\nB\r\n"},
        {"A [PLAKA]\nB", "A 34 ABC 12\r\nB\r\n"},
        {"A [PLAKA]\r\n\r\nB\r", "A 34 ABC 12\r\n\r\nB\r\n"},
        {"", ""},
    };
    for (const auto& [icerik, beklenen] : durumlar) {
        QDir(spoolKlasoru()).removeRecursively();
        istasyon(QStringLiteral("FISTASARIM"), sablon(QStringLiteral("fis.txt"), icerik));
        calistir(QStringLiteral("DELETE FROM HAREKET"));
        GirisBeklemeSayaci = 0;
        plakaGir(QStringLiteral("34 ABC 12"));
        ASSERT_EQ(spoolDosyalari().size(), 1) << icerik.toStdString();
        EXPECT_EQ(spoolBaytlari(spoolDosyalari()[0]), beklenen) << icerik.toStdString();
    }
}

// Colours are read by name such as clYellow or as numbers: here $00FF0000 comes out blue and 255
// red.
TEST_F(AracFisTest, OccupancyColoursFromNamesAndNumbers) {
    istasyon(QStringLiteral("DOLULUKRENKARKA"), QStringLiteral("clYellow"));
    istasyon(QStringLiteral("DOLULUKRENKON"), QStringLiteral("$00FF0000"));
    istasyon(QStringLiteral("DOLULUKYAZI"), QStringLiteral("255"));
    f->DolulukRenkleriAyarla();
    EXPECT_EQ(f->ProgressBar1->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(f->ProgressBar1->palette().color(QPalette::Highlight), QColor(0, 0, 255));
    EXPECT_EQ(f->sLabelFX1->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // System colours by name or number are the same colour; an unknown
    // name gives the default.
    istasyon(QStringLiteral("DOLULUKRENKARKA"), QStringLiteral("clBtnFace"));
    istasyon(QStringLiteral("DOLULUKRENKON"), QStringLiteral("bilinmeyen"));
    f->DolulukRenkleriAyarla();
    const QColor dugme = f->ProgressBar1->palette().color(QPalette::Base);
    EXPECT_NE(dugme, QColor(255, 255, 255));
    EXPECT_EQ(f->ProgressBar1->palette().color(QPalette::Highlight), QColor(255, 0, 0));
    istasyon(QStringLiteral("DOLULUKRENKARKA"), QStringLiteral("$FF00000F"));
    f->DolulukRenkleriAyarla();
    EXPECT_EQ(f->ProgressBar1->palette().color(QPalette::Base), dugme);
}

// Exit relay on bit 5, held for one second: the pulse writes 32, the release timer is set to 1000
// ms, and within the three-second wait the release writes 0.
TEST_F(AracFisTest, BarrierPulseSetsTheBitAndReleasesAfterItsTime) {
    bariyer(QStringLiteral("CIKISBARIYER"), QStringLiteral("True"));
    bariyer(QStringLiteral("CIKISBIT"), QStringLiteral("5"));
    bariyer(QStringLiteral("CIKISSURE"), QStringLiteral("1"));
    f->BariyerSinyali(1);  // the entry relay is not in use
    EXPECT_TRUE(paralelDegerleri().empty());
    f->BariyerSinyali(2);
    EXPECT_EQ(paralelDegerleri(), std::vector<int>{32});
    EXPECT_EQ(f->Bariyer->Zamanlayici().interval(), 1000);
    EXPECT_TRUE(testsupport::bekle([&] { return paralelDegerleri().size() == 2; }, 3000));
    EXPECT_EQ(paralelDegerleri(), (std::vector<int>{32, 0}));
}

// What the operator typed prints as typed: a note holding a placeholder is
// not filled in again, and a few placeholders in it cannot make the ticket
// grow.
TEST_F(AracFisTest, NoteHoldingPlaceholdersPrintsAsTyped) {
    // The note holds placeholders, one of them three times, and TANIM1 holds one inside brackets;
    // each value is put in once and not scanned again, so both [ACIKLA] places print the note as
    // typed and [[PLAKA]] stays.
    fisAyarlari();
    ayar(QStringLiteral("PARKADI"), QStringLiteral("Merkez"));
    ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("0"));
    istasyon(QStringLiteral("FISTASARIM"),
             sablon(QStringLiteral("fis.txt"), "[PARKADI] [ACIKLA] [ACIKLA] [OZEL_TANIM1]\r\n"));
    f->MemoACIKLA->setPlainText(QStringLiteral("[PARKADI][ACIKLA][ACIKLA][ACIKLA]"));
    f->EditTANIM1->setText(QStringLiteral("[[PLAKA]]"));

    plakaGir(QStringLiteral("34 ABC 12"));

    ASSERT_EQ(spoolDosyalari().size(), 1);
    EXPECT_EQ(spoolBaytlari(spoolDosyalari()[0]),
              QByteArray("Merkez [PARKADI][ACIKLA][ACIKLA][ACIKLA] [PARKADI][ACIKLA][ACIKLA][ACIKLA] [[PLAKA]]\r\n"));
}

// Fields full of printer commands (reset, form feed, bold, bell, delete)
// print as their text: the job holds the template's bytes and the values'
// letters, and no control byte the operator or the settings brought in.
TEST_F(AracFisTest, ControlBytesInFieldsNeverReachTheTicketJob) {
    // Traced: ESC @ Merkez FF Otopark prints as @MerkezOtopark, ön ESC E BEL cam FF as onEcam, and
    // a ESC [2J DEL b as a[2Jb; control bytes are dropped, printable letters kept and ö folded to
    // o.
    fisAyarlari();
    const QString komut = QChar(0x1B) + QStringLiteral("@");
    ayar(QStringLiteral("PARKADI"), komut + QStringLiteral("Merkez") + QChar(0x0C) + QStringLiteral("Otopark"));
    ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("0"));
    // the template's own reset and line ends stay
    istasyon(QStringLiteral("FISTASARIM"),
             sablon(QStringLiteral("fis.txt"), "\x1b@[PARKADI]\r\n[ACIKLA]|[OZEL_TANIM1]\r\n"));
    f->MemoACIKLA->setPlainText(QStringLiteral("ön") + QChar(0x1B) + QStringLiteral("E") + QChar(0x07) +
                                QStringLiteral("cam") + QChar(0x0C));
    f->EditTANIM1->setText(QStringLiteral("a") + QChar(0x1B) + QStringLiteral("[2J") + QChar(0x7F) + QStringLiteral("b"));

    plakaGir(QStringLiteral("34 ABC 12"));

    const QStringList dosyalar = spoolDosyalari();
    ASSERT_EQ(dosyalar.size(), 1) << kutular().join('|').toStdString();
    const QByteArray is = spoolBaytlari(dosyalar[0]);
    EXPECT_EQ(is, QByteArray("\x1b@@MerkezOtopark\r\nonEcam|a[2Jb\r\n")) << is.toStdString();
    EXPECT_EQ(is.count('\x1b'), 1) << "only the template's own reset";
    EXPECT_FALSE(is.contains('\x0c'));
}

// A ticket the printer (here: a spool folder that cannot be made) refuses
// is reported at the plate box and logged; the entry stays recorded and
// the flow goes on.
TEST_F(AracFisTest, RefusedTicketIsReportedToTheOperatorAndLogged) {
    fisAyarlari();
    istasyon(QStringLiteral("FISTASARIM"), sablon(QStringLiteral("fis.txt"), "[PLAKA]\r\n"));
    // a file where the spool folder should be: no job can be written
    const QString engel = dm.home.file(QStringLiteral("dosya"));
    sablon(QStringLiteral("dosya"), "x");
    qputenv("VANDREL_YAZICI_KLASORU", QFile::encodeName(engel + QStringLiteral("/spool")));
    QStringList uyarilar;
    // A static pointer, because a Qt message handler is a plain function that cannot capture; the
    // scope guard puts the previous handler back and clears the pointer even when an assertion
    // returns early.
    static QStringList* kayit = nullptr;
    kayit = &uyarilar;
    const QtMessageHandler onceki = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
        // Only warnings that mention print are kept, and exactly one is expected, naming the
        // printer.
        if (t == QtWarningMsg && kayit && m.contains(QLatin1String("print")))
            *kayit << m;
    });
    auto geriAl = qScopeGuard([onceki] {
        qInstallMessageHandler(onceki);
        kayit = nullptr;
    });

    plakaGir(QStringLiteral("34 ABC 12"));

    EXPECT_EQ(hareketler(QStringLiteral("34 ABC 12")).size(), 1u);
    ASSERT_EQ(cevaplar.count(), 1) << kutular().join('|').toStdString();
    const ui::MessageRecord r = cevaplar.last();
    EXPECT_TRUE(r.balloon);
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("Fiş yazdırılamadı.\r\nYazıcı: BARKOD\r\nNeden: ")))
        << r.text.toStdString();
    // Writing a job below a plain file fails with ENOTDIR, and the message carries that error
    // number.
    EXPECT_TRUE(r.text.contains(QString::number(ENOTDIR))) << r.text.toStdString();
    ASSERT_EQ(uyarilar.size(), 1) << uyarilar.join('|').toStdString();
    EXPECT_TRUE(uyarilar[0].contains(QStringLiteral("BARKOD"))) << uyarilar[0].toStdString();

    // The receipt says so in its own words; the default printer by name.
    cevaplar.clear();
    istasyon(QStringLiteral("MAKBUZTASARIM"), sablon(QStringLiteral("makbuz.txt"), "[PLAKA]\r\n"));
    // An empty receipt printer name is shown in the message as the default printer.
    istasyon(QStringLiteral("MAKBUZYAZICI"), QString());
    // FisYazdir is called straight on the movement dataset with status O, so the receipt's failure
    // wording is checked without a payment screen.
    f->FisYazdir(dm->Hareket_Ds, QStringLiteral("O"));
    ASSERT_EQ(cevaplar.count(), 1);
    EXPECT_TRUE(cevaplar.last().text.startsWith(QStringLiteral("Makbuz yazdırılamadı.\r\nYazıcı: varsayılan yazıcı\r\n")))
        << cevaplar.last().text.toStdString();
}

// The occupancy text stands on a background of its own that it can be
// read on, whatever colours the station chose (white text on the window's
// light grey could not be read).
TEST_F(AracFisTest, OccupancyTextIsReadableOnItsBackground) {
    // Relative luminance and contrast ratio follow the WCAG formulas; each colour set, the
    // defaults included, must give the text and its background a ratio of at least 3.
    auto parlaklik = [](const QColor& c) {
        auto kanal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * kanal(c.redF()) + 0.7152 * kanal(c.greenF()) + 0.0722 * kanal(c.blueF());
    };
    auto karsitlik = [&](const QColor& a, const QColor& b) {
        const double x = parlaklik(a), y = parlaklik(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    };
    const std::vector<std::tuple<QString, QString, QString>> durumlar = {
        {QString(), QString(), QString()},  // the defaults: white text, red fill, white bar
        {QStringLiteral("clWhite"), QStringLiteral("clWhite"), QStringLiteral("clWhite")},
        {QStringLiteral("clBlack"), QStringLiteral("clBlack"), QStringLiteral("clBlack")},
        {QStringLiteral("clYellow"), QStringLiteral("clYellow"), QStringLiteral("clYellow")},
        {QStringLiteral("clNavy"), QStringLiteral("clBlue"), QStringLiteral("clWhite")},
    };
    for (const auto& [yazi, dolu, arka] : durumlar) {
        istasyon(QStringLiteral("DOLULUKYAZI"), yazi);
        istasyon(QStringLiteral("DOLULUKRENKON"), dolu);
        istasyon(QStringLiteral("DOLULUKRENKARKA"), arka);
        f->DolulukRenkleriAyarla();
        const QPalette p = f->sLabelFX1->palette();
        // The label paints its own background, so its Window colour is what the text actually
        // stands on.
        EXPECT_TRUE(f->sLabelFX1->autoFillBackground());
        EXPECT_GE(karsitlik(p.color(QPalette::WindowText), p.color(QPalette::Window)), 3.0)
            << yazi.toStdString() << " on " << p.color(QPalette::Window).name().toStdString();
    }
    // With the defaults the text is white, as the station set it.
    istasyon(QStringLiteral("DOLULUKYAZI"), QString());
    f->DolulukRenkleriAyarla();
    EXPECT_EQ(f->sLabelFX1->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// The designed ticket: the default layout the program wrote at start, or the
// one the document's settings file names, printed over the new movement.
TEST_F(AracFisTest, DesignedTicketPrintsFromTheDefaultLayoutOrTheOneItsSettingsName) {
    // Type 0 is the designed ticket, spooled as a PDF job; the default fis.mlf must already be in
    // the default design folder.
    istasyon(QStringLiteral("FISYAZ"), QStringLiteral("True"));
    istasyon(QStringLiteral("FISYAZTIP"), QStringLiteral("0"));
    ayar(QStringLiteral("PARKADI"), QStringLiteral("Şişli Otopark"));
    ASSERT_TRUE(QFile::exists(DefDizaynDizini() + QStringLiteral("fis.mlf")));

    plakaGir(QStringLiteral("34 TST 77"));
    // One PDF and, below, one spool file in all: the designed ticket prints in place of a
    // text-mode one.
    ASSERT_EQ(spoolPdfleri().size(), 1) << kutular().join('|').toStdString();
    const QString fis = pdfMetni(spoolPdfleri().first());
    EXPECT_TRUE(fis.contains(QStringLiteral("GİRİŞ FİŞİ"))) << fis.toStdString();
    EXPECT_TRUE(fis.contains(QStringLiteral("34 TST 77"))) << fis.toStdString();
    EXPECT_TRUE(fis.contains(QStringLiteral("Şişli Otopark"))) << fis.toStdString();
    EXPECT_EQ(spoolDosyalari().size(), 1) << "no text-mode ticket beside it";

    // a layout of the site's own, chosen in the document's settings
    rapor::Layout ozel = rapor::Layout::newGraphic();
    // A one-field layout: the plate from the FIS dataset in an 80 by 10 mm box, with no heading.
    rapor::LayoutElement e = ozel.pages().front().band(rapor::BandKind::Detail)->addElement(
        rapor::ElementKind::DBText, QStringLiteral("Plaka"));
    e.setGeometryMm(QRectF(0, 0, 80, 10));
    e.setHintKey(rapor::kKeyDataSet, QStringLiteral("FIS"));
    e.setHintKey(rapor::kKeyDataField, QStringLiteral("PLAKA"));
    const QString ozelYol = dm.home.file(QStringLiteral("ozelfis.mlf"));
    ozel.write(ozelYol);
    QFile ayarDosyasi(IniDizini() + QStringLiteral("fisayar.ini"));
    ASSERT_TRUE(ayarDosyasi.open(QIODevice::WriteOnly));
    // The settings line names the layout after [def], then a bar and a title, in code page 1254;
    // the second ticket must follow it, so it shows its plate but not the default heading.
    ayarDosyasi.write(text::toCp1254(QStringLiteral("[def]") + ozelYol + QStringLiteral("|Bizim fiş\r\n")));
    ayarDosyasi.close();
    GirisBeklemeSayaci = 0;
    plakaGir(QStringLiteral("34 TST 78"));
    ASSERT_EQ(spoolPdfleri().size(), 2) << kutular().join('|').toStdString();
    const QString ikinci = pdfMetni(spoolPdfleri().last());
    EXPECT_TRUE(ikinci.contains(QStringLiteral("34 TST 78"))) << ikinci.toStdString();
    EXPECT_FALSE(ikinci.contains(QStringLiteral("GİRİŞ FİŞİ"))) << ikinci.toStdString();
}

// A list window's print drop-down through the report component: the
// movement list's default layout over the list's rows, printed and shown
// in the preview.
TEST_F(AracFisTest, TheMovementListPrintsAndPreviewsFromItsDefaultLayout) {
    // Sixty movements, more than one A4 page holds.
    for (int i = 0; i < 60; ++i)
        iceridekiArac(QStringLiteral("34 LS %1").arg(100 + i), an(2024, 5, 17, 8, i % 60));
    dm->HareketAra_Ds.open();
    // A bare window carrying the movement list's object name and a toolbar button named
    // ToolButtonYazdir, against which the drop-down is opened.
    QWidget liste;
    liste.setObjectName(QStringLiteral("F_HareketF"));
    auto* cubuk = new QToolBar(&liste);
    auto* yazdir = new QToolButton(cubuk);
    yazdir->setObjectName(QStringLiteral("ToolButtonYazdir"));
    yazdir->setText(QStringLiteral("Yazdır"));
    cubuk->addWidget(yazdir);
    liste.resize(400, 80);
    liste.show();
    // Opens the drop-down under the print button, hides it again and triggers the chosen item
    // found by its object name.
    auto sec = [&](const char* oge) {
        f->OzelRaporAc(cubuk, yazdir->mapToGlobal(QPoint(0, yazdir->height())));
        f->PopupOzelRapor->hide();
        f->PopupOzelRapor->findChild<QAction*>(QString::fromLatin1(oge))->trigger();
    };

    sec("Yazdir1");
    ASSERT_EQ(spoolPdfleri().size(), 1) << kutular().join('|').toStdString();
    const QString metin = pdfMetni(spoolPdfleri().first());
    EXPECT_TRUE(metin.contains(QStringLiteral("GİRİŞ ÇIKIŞ RAPORU"))) << metin.toStdString();
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(metin.count(QStringLiteral("34 LS %1").arg(100 + i)), 1) << i;
    // pdftotext ends each page with a form feed, so counting them counts the pages.
    const int sayfa = metin.count(u'\f');
    EXPECT_GE(sayfa, 2) << "sixty rows take more than one A4 page";

    // the preview shows the same pages and prints nothing by itself
    int gorulenSayfa = -1;
    // The preview is modal, so a 10 ms timer polls for it; once found it moves to the last page,
    // records that page one-based and closes the preview.
    QTimer zaman;
    QObject::connect(&zaman, &QTimer::timeout, [&] {
        auto* o = dynamic_cast<rapor::TRaporOnizlemeF*>(QApplication::activeModalWidget());
        if (!o)
            return;
        zaman.stop();
        o->findChild<QPushButton*>(QStringLiteral("SonSayfa"))->click();
        gorulenSayfa = o->gecerliSayfa() + 1;
        o->findChild<QPushButton*>(QStringLiteral("Kapat"))->click();
    });
    zaman.start(10);
    sec("nzleme1");
    // The preview must reach the same page count the print had, and adding no PDF shows it printed
    // nothing.
    EXPECT_EQ(gorulenSayfa, sayfa);
    EXPECT_EQ(spoolPdfleri().size(), 1);
    EXPECT_TRUE(RaporAyarDosyasi.isEmpty());
}
