// Bulk SMS on a real database and real files: the batch file byte for
// byte, hostile names in it, the ".sms" and template record files, the
// expiry notices against subscribers with known end dates, the windows'
// list commands and the sender started through the main window.
#include "components/MVRXDBGrid.h"
#include "components/MvDBCustomEdit.h"
#include "components/MvFiltreDateEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"
#include "records/sms/K_MesajSablonU.h"
#include "records/sms/K_NumaraU.h"
#include "records/sms/K_TopluSMSU.h"
#include "records/sms/SmsFormlariU.h"
#include "records/sms/TopluSmsU.h"
#include "tests/support/Bekle.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <memory>

using namespace testsupport;

namespace {

// Returns the whole file, or an empty array when the file cannot be opened. A missing file then
// shows up as a mismatch in the caller's assertion.
QByteArray oku(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT inside a void helper returns only from the helper, so the calling test carries on
// after a failed open.
void yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// One recipient row as the tests feed it to the form. The texts are UTF-8, and ekle converts them.
struct Alici {
    bool gonder;
    const char* adi;
    const char* soyadi;
    const char* gsm;
    const char* mesaj;
};

// Each test gets a temporary program folder, scripted message boxes and a fresh bulk SMS form.
class TopluSmsFixture : public ::testing::Test {
protected:
    // The program date is fixed at 2 March 2025, so expiry notices and filter dates are the same
    // on every run. The global K_TopluSMSF points at the fixture's form, which is where the
    // template window sends its text.
    void SetUp() override {
        QDir().mkpath(DataDizini());
        QDir().mkpath(IniDizini());
        KullaniciAdi = QStringLiteral("SYSDBA");
        YetkiliGiris = true;
        ProgramTarihi = QDate(2025, 3, 2);
        form = std::make_unique<TK_TopluSMSF>();
        K_TopluSMSF = form.get();
    }
    void TearDown() override {
        // The global is cleared before the form is destroyed, so it never points at a deleted
        // window. The program date is reset as well.
        K_TopluSMSF = nullptr;
        form.reset();
        ProgramTarihi = QDate();
    }

    // Appends and posts one row. DUZGUNCEPTEL is not set here; the form derives it from GSM.
    void ekle(const Alici& a) {
        db::MemTable& t = form->RxSms_Ds;
        t.append();
        t.fieldByName("GONDER").setValue(a.gonder);
        t.fieldByName("ADI").setValue(QString::fromUtf8(a.adi));
        t.fieldByName("SOYADI").setValue(QString::fromUtf8(a.soyadi));
        t.fieldByName("GSM").setValue(QString::fromUtf8(a.gsm));
        t.fieldByName("MESAJ").setValue(QString::fromUtf8(a.mesaj));
        t.post();
    }

    // A column of the recipient table, row by row.
    QStringList sutun(const char* alan) {
        QStringList l;
        db::MemTable& t = form->RxSms_Ds;
        // The field index is looked up once, and values are then read by row and column without
        // moving the cursor.
        const int c = t.fieldByName(alan).index();
        for (int r = 0; r < t.recordCount(); ++r)
            l << t.fieldValue(r, c).toString();
        return l;
    }

    TempProgramFolder home;
    ui::ScriptedResponder kutular;
    std::unique_ptr<TK_TopluSMSF> form;
};

// ------------------------------------------------------------ batch file

TEST_F(TopluSmsFixture, BatchFileIsWrittenByteForByteUnderTheClocksName) {
    // The fake clock fixes the batch file name: date and time as yyyyMMddhhmmss, so 14:05:09 on 2
    // March 2025 gives 20250302140509.txt.
    sys::ScopedFakeClock saat(QDateTime(QDate(2025, 3, 2), QTime(14, 5, 9)));
    // The CR LF in the template becomes one space in the file's first line.
    form->SetMesajMetni(QString::fromUtf8("SAYIN #1 #2,\r\n#3 İYİ GÜNLER"));
    ekle({true, "Ayşe", "Çelik", "0532 123 45 67", "Aboneliginizin suresi 01.03.2025 tarihinde dolmustur."});
    ekle({false, "Unutulan", "Kişi", "0533 000 00 00", ""});       // not ticked
    ekle({true, "Sabit", "Hat", "212 123 45 67", ""});              // no mobile number
    ekle({true, "Ömer", "Işık", "532-123-4567", ""});

    // The file holds the template line, then one line per ticked row with a mobile number. Each
    // row's fields are number, full name, name, surname and message, joined by '|' and ended with
    // CR LF. Both "0532 123 45 67" and "532-123-4567" give 90-532-1234567; "212 123 45 67" gives
    // only question marks and is left out.
    EXPECT_EQ(form->GonderClick(), "20250302140509.txt");
    const QByteArray beklenen =
        "SAYIN #1 #2, #3 \xDDY\xDD G\xDCNLER\r\n"
        "90-532-1234567|Ay\xFE" "e \xC7" "elik|Ay\xFE" "e|\xC7" "elik|Aboneliginizin suresi 01.03.2025 tarihinde dolmustur.\r\n"
        "90-532-1234567|\xD6mer I\xFE\xFDk|\xD6mer|I\xFE\xFDk|\r\n";
    EXPECT_EQ(oku(QDir(ProgramKlasoru()).filePath("SMS/20250302140509.txt")), beklenen);
    // the red row stays in the list, only out of the batch
    EXPECT_EQ(sutun("DUZGUNCEPTEL"),
              (QStringList{"90-532-1234567", "90-533-0000000", "????????????", "90-532-1234567"}));
}

TEST_F(TopluSmsFixture, EmptyListStillWritesTheTemplateLine) {
    sys::ScopedFakeClock saat(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    // An empty list still produces a file holding the template line, and the lone LF also becomes
    // a space.
    form->SetMesajMetni("TEK\nSATIR");
    EXPECT_EQ(form->GonderClick(), "20251231235958.txt");
    EXPECT_EQ(oku(QDir(ProgramKlasoru()).filePath("SMS/20251231235958.txt")), QByteArray("TEK SATIR\r\n"));
}

TEST_F(TopluSmsFixture, HostileNamesNeitherMoveFieldsNorAddLines) {
    // '|' and tab in names become spaces. In a message, "\r\n" becomes two spaces and a lone "\n"
    // becomes one, so every recipient line keeps exactly four separators.
    ekle({true, "Ali|Veli", "Kaya\tDemir", "0532 111 22 33", "ilk\r\nikinci|ucuncu"});
    ekle({true, "Satır\nKıran", "Son\rBir", "0532 444 55 66", "\n"});
    // The first element is the template line; the recipients follow it.
    const QStringList s = SmsGonderimSatirlari("#1", form->RxSms_Ds);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[1], "90-532-1112233|Ali Veli Kaya Demir|Ali Veli|Kaya Demir|ilk  ikinci ucuncu");
    EXPECT_EQ(s[2], QString::fromUtf8("90-532-4445566|Satır Kıran Son Bir|Satır Kıran|Son Bir| "));
    for (const QString& satir : s.mid(1))
        EXPECT_EQ(satir.count(u'|'), 4) << satir.toStdString();
    // and the written file has exactly these three lines
    const QString ad = SmsGonderimDosyasiYaz(ProgramKlasoru(), QDateTime(QDate(2025, 1, 1), QTime(0, 0)), s);
    // Three CR LF and three LF in all show that no line break survived inside a field.
    EXPECT_EQ(oku(QDir(ProgramKlasoru()).filePath("SMS/" + ad)).count("\r\n"), 3);
    EXPECT_EQ(oku(QDir(ProgramKlasoru()).filePath("SMS/" + ad)).count('\n'), 3);
}

// ------------------------------------------------------------ record files

TEST_F(TopluSmsFixture, RecipientListFileRoundTripsInItsRecordLayout) {
    ekle({true, "Ayşe", "Çelik", "0532 123 45 67", "Not"});
    ekle({false, "Ömer", "", "212 123 45 67", ""});
    db::MemTable& t = form->RxSms_Ds;
    t.first();
    t.edit();
    // BLKODU and AboneBitis are set on the first row only, so the second row shows how an empty
    // value is stored.
    t.fieldByName("BLKODU").setValue(12.0);
    t.fieldByName("AboneBitis").setValue(QDate(2025, 3, 5));
    t.post();
    const QString dosya = home.file("liste.sms");
    form->ListeyiKaydet(dosya);
    const QByteArray b = oku(dosya);
    // Records are a fixed 304 bytes. Each field starts with a byte of 1 when it has a value and 0
    // when it is empty. Texts follow with a zero ending: ADI at 3, DUZGUNCEPTEL at 84. BLKODU is a
    // little-endian double after its byte at 290; AboneBitis is a little-endian 32-bit day count
    // after its byte at 299.
    ASSERT_EQ(b.size(), 2 * 304);
    EXPECT_EQ(b.mid(0, 3), QByteArray("\x01\x01\x00", 3));                      // GONDER true
    EXPECT_EQ(b.mid(3, 6), QByteArray("\x01" "Ay\xFE" "e\x00", 6));               // ADI
    EXPECT_EQ(b.mid(84, 16), QByteArray("\x01" "90-532-1234567\x00", 16));        // DUZGUNCEPTEL
    EXPECT_EQ(qFromLittleEndian<double>(b.constData() + 291), 12.0);              // BLKODU
    EXPECT_EQ(b.at(299), 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 300), QDate(2025, 3, 5).toJulianDay() - 1721425);
    EXPECT_EQ(b.mid(304, 3), QByteArray("\x01\x00\x00", 3));                    // GONDER false
    EXPECT_EQ(b.at(304 + 290), 0);                                              // no BLKODU

    // A second window holding a stale row shows that ListeYukle replaces the contents instead of
    // appending to them.
    TK_TopluSMSF ikinci;
    // The global points at the second window during the load and is restored before that window
    // goes out of scope.
    K_TopluSMSF = &ikinci;
    ikinci.RxSms_Ds.append();
    ikinci.RxSms_Ds.fieldByName("ADI").setValue("eski satır");
    ikinci.RxSms_Ds.post();
    ikinci.ListeYukle(dosya);   // replaces what was there
    ASSERT_EQ(ikinci.RxSms_Ds.recordCount(), 2);
    // Every field of both rows comes back equal, empty values included.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < t.fieldCount(); ++c)
            EXPECT_EQ(ikinci.RxSms_Ds.fieldValue(r, c), t.fieldValue(r, c)) << r << " " << c;
    K_TopluSMSF = form.get();
}

TEST_F(TopluSmsFixture, RecipientLoaderSkipsAPartRecordAndStaysInsideEachText) {
    // One record built by hand. ADI's 26 bytes after its marker are all filled with no zero
    // ending; SOYADI holds "B", GSM holds a spaced number and DUZGUNCEPTEL a made-up value.
    QByteArray kayit(304, '\0');
    kayit[3] = 1;
    for (int i = 4; i < 30; ++i)   // ADI: all 26 bytes filled, no ending zero
        kayit[i] = 'A';
    kayit[30] = 1;
    kayit[31] = 'B';
    kayit[57] = 1;
    QByteArray gsm("0532 123 45 67");
    std::copy(gsm.begin(), gsm.end(), kayit.begin() + 58);
    kayit[84] = 1;
    QByteArray sahte("1|2|3");   // a stored number is never trusted
    std::copy(sahte.begin(), sahte.end(), kayit.begin() + 85);
    const QString dosya = home.file("bozuk.sms");
    // Two full records, then 150 trailing bytes, which are less than a record and are dropped.
    yaz(dosya, kayit + kayit + QByteArray(150, '\x01'));
    form->ListeYukle(dosya);
    ASSERT_EQ(form->RxSms_Ds.recordCount(), 2);
    // The unterminated ADI comes back as 25 characters, so reading stays inside the field and does
    // not run into SOYADI's bytes.
    EXPECT_EQ(sutun("ADI"), QStringList(2, QString(25, u'A')));
    EXPECT_EQ(sutun("SOYADI"), QStringList(2, "B"));
    // DUZGUNCEPTEL is rebuilt from GSM instead of being taken from the file.
    EXPECT_EQ(sutun("DUZGUNCEPTEL"), QStringList(2, "90-532-1234567"));
}

TEST_F(TopluSmsFixture, TemplateFileLoadsEditsAndIsWrittenBackWhole) {
    // Template records are 162 bytes: a marker byte of 1, then the text as text::toCp1254 gives
    // it, padded with zeros.
    const QString dosya = TK_MesajSablonF::SablonDosyasi();
    QByteArray b;
    for (const char* m : {"BIRINCI", "İKİNCİ #1", "UCUNCU"}) {
        QByteArray kayit(162, '\0');
        kayit[0] = 1;
        const QByteArray metin = text::toCp1254(QString::fromUtf8(m));
        std::copy(metin.begin(), metin.end(), kayit.begin() + 1);
        b += kayit;
    }
    yaz(dosya, b);
    {
        TK_MesajSablonF s;
        s.FormShow();
        ASSERT_EQ(s.Sablon_Ds.recordCount(), 3);
        // Moves to the second template. AktarClick copies it into the bulk form reached through
        // K_TopluSMSF and accepts the dialog.
        s.Sablon_Ds.next();
        s.AktarClick();
        EXPECT_EQ(form->MesajMetni(), QString::fromUtf8("İKİNCİ #1"));
        EXPECT_EQ(s.result(), QDialog::Accepted);   // closing wrote the file
    }
    // The file rewritten on close matches the original byte for byte.
    EXPECT_EQ(oku(dosya), b);
    {
        TK_MesajSablonF s;
        s.FormShow();
        // A row is added and the dialog is rejected, yet the new template is still written as the
        // fourth record.
        s.Sablon_Ds.append();
        s.Sablon_Ds.fieldByName("MESAJ").setValue("DORDUNCU");
        s.reject();
    }
    EXPECT_EQ(oku(dosya).size(), 4 * 162);
    EXPECT_EQ(oku(dosya).mid(3 * 162, 10), QByteArray("\x01" "DORDUNCU\x00", 10));
}

TEST_F(TopluSmsFixture, WithoutATemplateFileTheListIsEmptyAndAktarSaysSo) {
    // With no file, the list opens empty. AktarClick then shows an information box and leaves the
    // message text unchanged.
    QFile::remove(TK_MesajSablonF::SablonDosyasi());
    TK_MesajSablonF s;
    s.FormShow();
    EXPECT_TRUE(s.Sablon_Ds.isEmpty());
    form->SetMesajMetni("DEGISMEZ");
    s.AktarClick();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "Aktarilacak mesaj sablonu yok");
    EXPECT_EQ(kutular.last().caption, "Bilgi");
    EXPECT_EQ(form->MesajMetni(), "DEGISMEZ");
}

// ------------------------------------------------------------ list commands

TEST_F(TopluSmsFixture, NumberDialogPostsANormalisedRowOrDropsIt) {
    // The row is opened in the bulk form's table first, because the dialog edits that row.
    form->RxSms_Ds.append();
    {
        TK_NumaraF d;
        d.show();
        // Typed key by key, with Return in ADI, so the input goes through the same editing path as
        // an operator's.
        QTest::keyClicks(d.DBEditADI, "Elif");   // typed, as the operator does
        QTest::keyClick(d.DBEditADI, Qt::Key_Return);
        QTest::keyClicks(d.DBEditGSM, "(0532) 123 45 67");
        // KaydetClick posts the row; the bracketed number is normalised to 90-532-1234567.
        d.KaydetClick();
    }
    {
        // The second appended row is dropped by reject, leaving only Elif.
        form->RxSms_Ds.append();
        TK_NumaraF d;
        d.DBEditADI->setText("Vazgeçilen");
        d.reject();
    }
    EXPECT_EQ(sutun("ADI"), QStringList{"Elif"});
    EXPECT_EQ(sutun("DUZGUNCEPTEL"), QStringList{"90-532-1234567"});
}

TEST_F(TopluSmsFixture, DeleteAsksFirstAndTicksFollowTheBox) {
    ekle({true, "A", "", "0532 111 11 11", ""});
    ekle({true, "B", "", "0532 222 22 22", ""});
    // No keeps both rows; Yes then deletes the current one.
    kutular.enqueue(ui::Messages::Answer::No);
    form->SilClick();
    EXPECT_EQ(form->RxSms_Ds.recordCount(), 2);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Kayıt Silinsin mi?"));
    kutular.enqueue(ui::Messages::Answer::Yes);
    form->SilClick();
    EXPECT_EQ(form->RxSms_Ds.recordCount(), 1);

    // the grid shows its own columns, not every field of the open table
    QAbstractItemModel* m = form->MVRXDBGrid1->model();
    // The grid has seven columns of its own: column 0 is "Gönder" and column 4 is the normalised
    // number.
    ASSERT_EQ(m->columnCount(), 7);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Gönder"));
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), QString::fromUtf8("Gönderilecek Numara"));

    // With the "all" box cleared, TumunuIsaretleClick unticks every row, leaving only the template
    // line. GonderIsaretDegistir then ticks the current row again, giving the template plus one
    // recipient.
    form->CheckBoxTumu->setChecked(false);
    form->TumunuIsaretleClick();
    EXPECT_EQ(SmsGonderimSatirlari("x", form->RxSms_Ds).size(), 1);
    form->GonderIsaretDegistir();
    EXPECT_EQ(SmsGonderimSatirlari("x", form->RxSms_Ds).size(), 2);
}

TEST_F(TopluSmsFixture, PreviewFillsThePlaceholdersInPlainLettersAndCounts) {
    ekle({true, "Şükrü", "Güneş", "0532 111 11 11", "Notu <var>"});
    // In the preview, #1, #2 and #3 take name, surname and note with Turkish letters made plain.
    // The line break, '<', '>' and each quote become a space, which is why "var" ends up between
    // double and triple spaces.
    form->SetMesajMetni(QString::fromUtf8("SAYIN #1 #2\n#3 'tesekkurler'"));
    EXPECT_EQ(form->MemoOrnek->toPlainText(), "SAYIN Sukru Gunes Notu  var   tesekkurler ");
    // The counter shows the characters left out of 160.
    EXPECT_EQ(form->LabelMesajSayac->text(), QString::number(160 - form->MesajMetni().size()) + "/160");
    // The memo cuts the 172 characters to 160, so the counter reads 0/160. "#1" filled as "Sukru"
    // would make 163 characters, and the preview is cut to 160 as well.
    form->SetMesajMetni("#1" + QString(170, u'x'));
    EXPECT_EQ(form->MesajMetni().size(), 160);   // the memo takes no more
    EXPECT_EQ(form->LabelMesajSayac->text(), "0/160");
    EXPECT_EQ(form->MemoOrnek->toPlainText().size(), 160);
}

// ------------------------------------------------------------ subscribers

// Subscribers around Sunday 2 March 2025 with 5 warning days.
class TopluSmsAboneTest : public TopluSmsFixture {
protected:
    void SetUp() override {
        // The connected data module is created before the base SetUp builds the form. TearDown
        // releases it only after the form is gone.
        dm = std::make_unique<ConnectedDataModule>();
        TopluSmsFixture::SetUp();
        struct A {
            double kod;
            const char* adi;
            const char* cep;
            QDate bitis;
        };
        // End dates are spread around the program date of 2 March 2025; Telsiz has only spaces as
        // its mobile number.
        const A aboneler[] = {
            {1, "Yakin", "0532 100 00 01", QDate(2025, 3, 5)},    // 3 days left
            {2, "Dun", "0532 100 00 02", QDate(2025, 3, 1)},      // ended yesterday
            {3, "Uzak", "0532 100 00 03", QDate(2025, 12, 31)},   // far off
            {4, "Tarihsiz", "0532 100 00 04", QDate()},           // no end date
            {5, "Eski", "0532 100 00 05", QDate(2024, 1, 1)},     // long ended
            {6, "Bugun", "0532 100 00 06", QDate(2025, 3, 2)},    // ends today
            {7, "Sinir", "0532 100 00 07", QDate(2025, 3, 7)},    // the last warning day
            {8, "Telsiz", "   ", QDate(2025, 3, 3)},              // no mobile number
        };
        for (const A& a : aboneler)
            sqlSatirEkle((*dm)->Vandrel_DB, QStringLiteral("ABONE"),
                         {{"BLABONEKODU", a.kod},
                          {"ADI", QString::fromLatin1(a.adi)},
                          {"SOYADI", QStringLiteral("S")},
                          {"PLAKA", QStringLiteral("34 A %1").arg(a.kod)},
                          {"CEPTEL", QString::fromLatin1(a.cep)},
                          {"ABONELIKBITIS", a.bitis.isValid() ? QVariant(a.bitis) : QVariant()},
                          {"AKTIF", QStringLiteral("1")}});
        // The settings row may not exist yet, so it is either appended or edited. ABONEBITGUNONCE
        // 5 is the warning window.
        db::DataSet& ayar = (*dm)->Ayar_Ds;
        if (!ayar.active())
            ayar.open();
        ayar.isEmpty() ? ayar.append() : ayar.edit();
        ayar.fieldByName("ABONEBITGUNONCE").setValue(5);
        ayar.post();
    }
    void TearDown() override {
        TopluSmsFixture::TearDown();
        dm.reset();
    }

    // name -> notice, in list order
    std::vector<std::pair<QString, QString>> liste() {
        std::vector<std::pair<QString, QString>> l;
        const QStringList adlar = sutun("ADI"), mesajlar = sutun("MESAJ");
        for (int i = 0; i < adlar.size(); ++i)
            l.emplace_back(adlar[i], mesajlar[i]);
        return l;
    }

    std::unique_ptr<ConnectedDataModule> dm;
};

TEST_F(TopluSmsAboneTest, ExpiryNoticeOnlyWithinTheWarningDays) {
    // Lists the subscribers sorted by name. Telsiz has no mobile number and is left out, which
    // leaves 7 rows.
    form->IQGrapHepsiClick();   // all, by name
    // Bugun and Dun have already ended and get "dolmustur". Yakin (3 days) and Sinir (5 days, the
    // last warning day) get the days left. Eski, Tarihsiz and Uzak get no notice.
    const std::vector<std::pair<QString, QString>> beklenen{
        {"Bugun", "Aboneliginizin suresi 02.03.2025 tarihinde dolmustur."},
        {"Dun", "Aboneliginizin suresi 01.03.2025 tarihinde dolmustur."},
        {"Eski", ""},
        {"Sinir", "Aboneliginizin bitmesine 5 gun kaldi.Aboneliginiz 07.03.2025 tarihinde sona erecektir."},
        {"Tarihsiz", ""},
        {"Uzak", ""},
        {"Yakin", "Aboneliginizin bitmesine 3 gun kaldi.Aboneliginiz 05.03.2025 tarihinde sona erecektir."},
    };
    EXPECT_EQ(liste(), beklenen);
    // Every row is ticked, the status bar shows the count, and the cursor is on the first row:
    // Bugun, code 6.
    EXPECT_EQ(sutun("GONDER"), QStringList(7, "true"));
    EXPECT_EQ(form->StatusBar1Paneller[1]->text(), "7");
    EXPECT_EQ(form->RxSms_Ds.recNo(), 0);
    EXPECT_EQ(form->RxSms_Ds.fieldByName("BLKODU").asFloat(), 6);
}

TEST_F(TopluSmsAboneTest, OpenersFromTheMenuAndTheSubscriberList) {
    TAnaF ana;
    // Only the openers that SmsFormlariniBagla registers remain. The fixture's form is dropped, so
    // the opener has to create its own window.
    ana.Formlar.Acicilar.clear();
    SmsFormlariniBagla(ana);
    form.reset();
    K_TopluSMSF = nullptr;

    // expiry reminder: the end dates within 5 days either side
    ana.FormAc("TK_TopluSMSF.Hatirlat");
    ASSERT_TRUE(K_TopluSMSF);
    EXPECT_EQ(K_TopluSMSF->DateEditTARIH1->Date(), QDate(2025, 2, 25));
    EXPECT_EQ(K_TopluSMSF->DateEditTARIH2->Date(), QDate(2025, 3, 7));
    // form takes ownership of the window the opener created, so sutun reads it and TearDown
    // deletes it.
    form.reset(K_TopluSMSF);
    EXPECT_EQ(sutun("ADI"), (QStringList{"Bugun", "Dun", "Sinir", "Yakin"}));

    // the subscriber list's rows as they are listed
    db::DataSet& liste = (*dm)->AboneAra2_Ds;
    liste.close();
    liste.setSelectSql("SELECT * FROM ABONE WHERE BLABONEKODU IN (3, 4, 8) ORDER BY BLABONEKODU");
    liste.open();
    ana.FormAc("TK_TopluSMSF.Listelenenler");
    EXPECT_EQ(K_TopluSMSF, form.get());   // the open window is used again
    EXPECT_EQ(sutun("ADI"), (QStringList{"Uzak", "Tarihsiz"}));
    EXPECT_TRUE(form->DateEditTARIH1->Date().isNull());

    // main menu: the filter cleared and run
    ana.FormAc("TK_TopluSMSF");
    // The plain menu entry lists all seven rows, with no date limit.
    EXPECT_EQ(form->RxSms_Ds.recordCount(), 7);
    form->hide();
}

TEST_F(TopluSmsAboneTest, SendStartsTheSenderWithTheBatchOrSaysItIsMissing) {
    TAnaF ana;
    sys::ScopedFakeClock saat(QDateTime(QDate(2025, 3, 2), QTime(14, 5, 9)));
    form->IQGrapHepsiClick();
    // without the sender the batch stays and the message says so
    EXPECT_EQ(form->GonderClick(), "20250302140509.txt");
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_TRUE(kutular.last().text.startsWith(QString::fromUtf8("Sendaro.exe programı bulunamadı.")));
    const QByteArray batch = oku(QDir(ProgramKlasoru()).filePath("SMS/20250302140509.txt"));
    // Eight lines: the template and the seven recipients.
    EXPECT_EQ(batch.count("\r\n"), 8);   // template and seven recipients

    // A shell script stands in for the sender. It writes its arguments one per line to a temporary
    // file and then renames it, so the wait below sees only the finished file.
    const QString kayit = dm->file("sendaro.args");
    QFile p(QDir(ProgramKlasoru()).filePath("Sendaro.exe"));
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + kayit.toUtf8() + ".tmp'\nmv '" + kayit.toUtf8() + ".tmp' '" +
            kayit.toUtf8() + "'\n");
    p.close();
    p.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The clock moves on a minute, so the second batch gets a new name.
    saat->setDateTime(QDateTime(QDate(2025, 3, 2), QTime(14, 6, 0)));
    form->GonderClick();
    ASSERT_TRUE(bekle([&] { return QFile::exists(kayit); }));
    // The sender is started with two arguments, TOPLUSMS and the batch name, and no new box
    // appears.
    EXPECT_EQ(oku(kayit), QByteArray("TOPLUSMS\n20250302140600.txt\n"));
    EXPECT_EQ(kutular.count(), 1);
}

// A double click on "Gönder" sends one batch: the sender starts once. A
// click after the double-click time sends again.
TEST_F(TopluSmsAboneTest, ADoubleClickOnSendStartsTheSenderOnce) {
    TAnaF ana;
    sys::ScopedFakeClock saat(QDateTime(QDate(2025, 3, 2), QTime(14, 5, 9)));
    form->IQGrapHepsiClick();
    const QString kayit = dm->file("sendaro.log");
    QFile p(QDir(ProgramKlasoru()).filePath("Sendaro.exe"));
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    // one line per start
    p.write("#!/bin/sh\necho \"$*\" >> '" + kayit.toUtf8() + "'\n");
    p.close();
    p.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    form->show();
    QToolButton* gonder = form->findChild<QToolButton*>("ToolButtonGonder");
    ASSERT_TRUE(gonder);
    auto baslama = [&] { return oku(kayit).count('\n'); };

    // the two clicks of a double click, as they come from the mouse: press,
    // release, then the second press as a double click, release
    QTest::mouseClick(gonder, Qt::LeftButton);
    // The second press is sent as a MouseButtonDblClick event, the way Qt delivers it, at the
    // button's centre in local and global coordinates.
    QMouseEvent ikinci(QEvent::MouseButtonDblClick, QPointF(gonder->rect().center()),
                       gonder->mapToGlobal(QPointF(gonder->rect().center())), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(gonder, &ikinci);
    QTest::mouseRelease(gonder, Qt::LeftButton);
    // Waits for the first start, then for the double-click interval plus 500 ms, so that any
    // second start caused by the double click has time to appear.
    ASSERT_TRUE(bekle([&] { return baslama() >= 1; }));
    QTest::qWait(QApplication::doubleClickInterval() + 500);
    EXPECT_EQ(baslama(), 1) << oku(kayit).constData();
    EXPECT_EQ(oku(kayit), QByteArray("TOPLUSMS 20250302140509.txt\n"));

    // a click of its own later on is a send of its own
    ASSERT_TRUE(bekle([&] { return gonder->isEnabled(); }, 5000));
    // The button has been waited on until it is enabled again. The clock then moves on, so the
    // later click writes a batch with its own name.
    saat->setDateTime(QDateTime(QDate(2025, 3, 2), QTime(14, 6, 0)));
    QTest::mouseClick(gonder, Qt::LeftButton);
    ASSERT_TRUE(bekle([&] { return baslama() >= 2; }));
    // Two starts, one per batch name, and no message box.
    EXPECT_EQ(oku(kayit), QByteArray("TOPLUSMS 20250302140509.txt\nTOPLUSMS 20250302140600.txt\n"));
    EXPECT_EQ(kutular.count(), 0);
    form->hide();
}

} // namespace
