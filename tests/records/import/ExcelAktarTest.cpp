// Subscribers imported from spreadsheets through the import form: the
// mapping table and its settings file, the form's checks, and the rows of
// sheets of every kind, with their refusals listed on the error page.
#include "components/MVProgress.h"
#include "components/MVRXDBGrid.h"
#include "components/MvWinButton.h"
#include "components/MvExcel.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/Counters.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/Spreadsheet.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "records/import/ExcelAboneAktarimi.h"
#include "records/import/K_ExcelAktar.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/KotuTablolar.h"
#include "tests/support/TepeBellek.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QScopeGuard>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <QTemporaryDir>

#include <algorithm>
#include <sys/stat.h>
#include <functional>

namespace {

using Cevap = ui::Messages::Answer;

QString fixture(const QString& name) {
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/platform/sheet/data/") + name;
}

class ExcelAktar : public ::testing::Test {
protected:
    void SetUp() override { YetkiliGiris = true; }

    // Ticks the field and gives it the column letter.
    static void esle(TK_ExcelAktarF& f, const QString& alan, const QString& harf) {
        ASSERT_TRUE(f.RxTransfer.locate(QStringLiteral("ALANADI"), alan)) << alan.toStdString();
        f.RxTransfer.edit();
        f.RxTransfer.fieldByName(QStringLiteral("AKTAR")).setValue(true);
        f.RxTransfer.fieldByName(QStringLiteral("EXCELALANI")).setValue(harf);
        f.RxTransfer.post();
    }
    QStringList hatalar(const TK_ExcelAktarF& f) const {
        const QString t = f.MemoHata->toPlainText();
        return t.isEmpty() ? QStringList() : t.split(u'\n');
    }
    QStringList kutuMetinleri() const {
        QStringList l;
        for (const auto& r : kutular.records())
            l << r.text;
        return l;
    }
    // Plate -> "ADI SOYADI|end date" of every stored subscriber.
    std::map<QString, QString> aboneler() {
        db::DataSet q(dm->Vandrel_DB, dm->Vandrel_Tr);
        q.setSelectSql(QStringLiteral("SELECT PLAKA, ADI, SOYADI, ABONELIKBITIS FROM ABONE"));
        q.open();
        std::map<QString, QString> m;
        for (q.first(); !q.eof(); q.next())
            m[q.fieldByName(QStringLiteral("PLAKA")).asString()] =
                q.fieldByName(QStringLiteral("ADI")).asString() + u' ' + q.fieldByName(QStringLiteral("SOYADI")).asString() +
                u'|' + q.fieldByName(QStringLiteral("ABONELIKBITIS")).asDate().toString(QStringLiteral("dd.MM.yyyy"));
        return m;
    }
    QString bugun() const { return ProgramTarihi.toString(QStringLiteral("dd.MM.yyyy")); }

    testsupport::ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

TEST_F(ExcelAktar, MappingRowsAreBuiltInAndTheirTicksAndLettersKept) {
    {
        TK_ExcelAktarF f;
        ASSERT_EQ(f.RxTransfer.recordCount(), 14);
        f.RxTransfer.first();
        EXPECT_EQ(f.RxTransfer.fieldByName(QStringLiteral("ALANADI")).asString(), QStringLiteral("ADI"));
        f.RxTransfer.last();
        EXPECT_EQ(f.RxTransfer.fieldByName(QStringLiteral("ACIKLAMA")).asString(),
                  QStringLiteral("Abonelik Bitişi Tarihi"));
        for (int i = 0; i < 14; ++i) {
            EXPECT_FALSE(f.RxTransfer.fieldValue(i, 0).toBool());
            EXPECT_TRUE(f.RxTransfer.fieldValue(i, 3).toString().isEmpty());
        }
        EXPECT_FALSE(f.PageControl1->isTabVisible(1));
        // the grid adds no rows of its own
        f.RxTransfer.last();
        EXPECT_THROW(f.RxTransfer.append(), ui::SilentAbort);
        EXPECT_EQ(f.RxTransfer.recordCount(), 14);
        esle(f, QStringLiteral("PLAKA"), QStringLiteral("C"));
        esle(f, QStringLiteral("ABONELIKBITIS"), QStringLiteral("AB"));
        f.close();
    }
    const QString ini = TK_ExcelAktarF::AyarDosyasi();
    ASSERT_TRUE(QFileInfo::exists(ini));
    // a hand-edited file: a description changed, a second section for the
    // same field, and a field of another program
    QFile dosya(ini);
    ASSERT_TRUE(dosya.open(QIODevice::Append));
    dosya.write("[RecNo15]\r\nAKTAR=0\r\nALANADI=ADI\r\nACIKLAMA=x\r\nEXCELALANI=D\r\n"
                "[RecNo16]\r\nAKTAR=-1\r\nALANADI=KARTNO\r\nACIKLAMA=Kart\r\nEXCELALANI=Z\r\n");
    dosya.close();
    TK_ExcelAktarF f;
    ASSERT_EQ(f.RxTransfer.recordCount(), 15);
    auto satir = [&](const char* alan) {
        EXPECT_TRUE(f.RxTransfer.locate(QStringLiteral("ALANADI"), QString::fromLatin1(alan)));
        return f.RxTransfer.fieldByName(QStringLiteral("AKTAR")).asString() + u'|' +
               f.RxTransfer.fieldByName(QStringLiteral("EXCELALANI")).asString() + u'|' +
               f.RxTransfer.fieldByName(QStringLiteral("ACIKLAMA")).asString();
    };
    EXPECT_EQ(satir("PLAKA"), QStringLiteral("True|C|Araç Plakası"));
    EXPECT_EQ(satir("ABONELIKBITIS"), QStringLiteral("True|AB|Abonelik Bitişi Tarihi"));
    EXPECT_EQ(satir("ADI"), QStringLiteral("False|D|Adı"));
    EXPECT_EQ(satir("KARTNO"), QStringLiteral("True|Z|Kart"));
}

TEST_F(ExcelAktar, GridTogglesWithSpaceAndClickAndClearsTheLetterWithDelete) {
    TK_ExcelAktarF f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    TMVRXDBGrid* g = f.DBGrid1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(1, 3));   // SOYADI, "Excel Sutunu"
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_TRUE(f.RxTransfer.fieldValue(1, 0).toBool());
    g->setCurrentIndex(g->model()->index(1, 0));   // space elsewhere does nothing
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_TRUE(f.RxTransfer.fieldValue(1, 0).toBool());
    const QRect hucre = g->visualRect(g->model()->index(4, 2));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, hucre.center());
    EXPECT_TRUE(f.RxTransfer.fieldValue(4, 0).toBool());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, hucre.center());
    EXPECT_FALSE(f.RxTransfer.fieldValue(4, 0).toBool());

    // a letter typed on the column opens its drop-down, in capitals
    g->setCurrentIndex(g->model()->index(1, 3));
    QTest::keyClicks(g, "b");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.RxTransfer.fieldValue(1, 3).toString(), QStringLiteral("B"));
    g->setCurrentIndex(g->model()->index(2, 3));
    QTest::keyClick(g, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "ab");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.RxTransfer.fieldValue(2, 3).toString(), QStringLiteral("AB"));
    g->setCurrentIndex(g->model()->index(1, 3));
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_TRUE(f.RxTransfer.fieldValue(1, 3).toString().isEmpty());
    f.close();
}

TEST_F(ExcelAktar, ChecksBeforeAnyRow) {
    TK_ExcelAktarF f;
    f.MvWinButton1Click();
    f.FilenameEdit1->setText(QStringLiteral("/yok/liste.xlsx"));
    f.MvWinButton1Click();
    f.FilenameEdit1->setText(fixture(QStringLiteral("ornek.xlsx")));
    esle(f, QStringLiteral("ADI"), QStringLiteral("A"));
    esle(f, QStringLiteral("SOYADI"), QString());
    f.MvWinButton1Click();
    EXPECT_EQ(kutuMetinleri(), (QStringList{QStringLiteral("Excel dosyasını belirtiniz..."),
                                            QStringLiteral("/yok/liste.xlsx\r\nisimli dosya bulunamadı..."),
                                            QStringLiteral("\"Soyadı\" değerini belirtiniz...")}));
    EXPECT_EQ(f.RxTransfer.fieldByName(QStringLiteral("ALANADI")).asString(), QStringLiteral("SOYADI"));
    EXPECT_TRUE(aboneler().empty());

    // a sheet number beyond the workbook's sheets: an error, nothing imported, the form back
    esle(f, QStringLiteral("SOYADI"), QStringLiteral("B"));
    f.SpinCLSY->setValue(3);
    EXPECT_THROW(f.MvWinButton1Click(), EMvExcelHatasi);
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(f.Kapat->isEnabled());
    EXPECT_TRUE(aboneler().empty());
}

// A name that is there but is no regular file (a pipe, a folder, a link to
// a device) is refused as such, with its name; only a name with nothing
// behind it is "not found". Nothing is read, nothing imported.
TEST_F(ExcelAktar, WhatIsNoRegularFileIsRefusedAsSuch) {
    QTemporaryDir dizin;
    ASSERT_TRUE(dizin.isValid());
    const QString boru = dizin.filePath(QStringLiteral("boru.xlsx"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(boru).constData(), 0600), 0);
    const QString klasor = dizin.filePath(QStringLiteral("klasor.xlsx"));
    ASSERT_TRUE(QDir().mkdir(klasor));
    const QString aygit = dizin.filePath(QStringLiteral("sifir.xlsx"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), aygit));
    const QString kopuk = dizin.filePath(QStringLiteral("kopuk.xlsx"));
    ASSERT_TRUE(QFile::link(dizin.filePath(QStringLiteral("olmayan.xlsx")), kopuk));
    const QString yok = dizin.filePath(QStringLiteral("yok.xlsx"));

    const auto normalDegil = [](const QString& ad) {
        return ad + QStringLiteral("\r\nisimli dosya normal bir dosya değil; klasör, aygıt ya da boru aktarılamaz...");
    };
    const auto bulunamadi = [](const QString& ad) { return ad + QStringLiteral("\r\nisimli dosya bulunamadı..."); };
    const std::pair<QString, QString> durumlar[] = {
        {boru, normalDegil(boru)},     {klasor, normalDegil(klasor)}, {aygit, normalDegil(aygit)},
        {kopuk, bulunamadi(kopuk)},    {yok, bulunamadi(yok)},
    };
    TK_ExcelAktarF f;
    esle(f, QStringLiteral("PLAKA"), QStringLiteral("A"));
    for (const auto& [ad, mesaj] : durumlar) {
        SCOPED_TRACE(ad.toStdString());
        kutular.clear();
        f.FilenameEdit1->setText(ad);
        f.MvWinButton1Click();
        EXPECT_EQ(kutuMetinleri(), QStringList{mesaj});
    }
    EXPECT_TRUE(aboneler().empty());
    EXPECT_TRUE(f.isEnabled());
}

// The fixture sheets of the three kinds, written by other programs: each
// row refused or stored the same way, every refusal listed once.
class ExcelAktarUcTur : public ExcelAktar, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExcelAktarUcTur, RowsOfTheSheet) {
    TK_ExcelAktarF f;
    f.FilenameEdit1->setText(fixture(QString::fromLatin1(GetParam())));
    esle(f, QStringLiteral("ADI"), QStringLiteral("A"));
    esle(f, QStringLiteral("SOYADI"), QStringLiteral("B"));
    esle(f, QStringLiteral("PLAKA"), QStringLiteral("C"));
    esle(f, QStringLiteral("CEPTEL"), QStringLiteral("D"));
    esle(f, QStringLiteral("ABONELIKBITIS"), QStringLiteral("E"));
    f.MvWinButton1Click();
    EXPECT_EQ(aboneler(), (std::map<QString, QString>{
                              {QStringLiteral("34 ABC 123"), QStringLiteral("Şükrü Çağlayan|05.03.2026")},
                              // the date with a time of day is no date: listed, the default kept
                              {QStringLiteral("06 XYZ 99"), QStringLiteral("İsmail Öztürk|") + bugun()},
                          }));
    EXPECT_EQ(hatalar(f), (QStringList{
                              QStringLiteral("3\tE '31.12.2025 14:30:05' değeri 'ABONELIKBITIS' alanı için geçerli değil"),
                              QStringLiteral("Satır: 4\t35 IĞÜ 7 - Abone soyadı belirtilmemiş "),
                              // row 5 is empty: not listed
                              QStringLiteral("Satır: 6\t Plakalı Araç Mevcut."),
                          }));
    EXPECT_TRUE(f.PageControl1->isTabVisible(1));
    EXPECT_EQ(kutuMetinleri(),
              (QStringList{QStringLiteral("Aktarim sirasinda bazi problemler meydana geldi. Hatalar sayfasinda bu "
                                          "hatalari gorebilirsiniz."),
                           QStringLiteral("Excel den bilgi alma işlemi tamamlandı")}));
}

INSTANTIATE_TEST_SUITE_P(Dosyalar, ExcelAktarUcTur, ::testing::Values("ornek.xlsx", "ornek.ods", "ornek.xls"), vaka::AlanAdi{[](const char* d) { return d; }});

// A few hundred subscribers with duplicates in the sheet and in the
// database, rows without names, rows the record rules refuse, a sheet
// whose used range starts lower down and columns beyond Z.
TEST_F(ExcelAktar, HundredsOfRowsWithDuplicatesAndRefusals) {
    dm.exec(QStringLiteral("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, ABONELIKBITIS) "
                           "VALUES (900000, 'Eski', 'Abone', '34 İZ 5', '1', '2027-01-01')"));
    dm.exec(QStringLiteral("INSERT INTO ARAC (BLARACKODU, BLABONEKODU, PLAKA) VALUES (1, 900000, '35 AR 1')"));
    const QString dosya = dm.file(QStringLiteral("aboneler.ods"));
    {
        TMvExcel x;
        x.SetDosyaAdi(dosya);
        x.SetActive(true);
        // rows 1 and 2 stay empty; plates in AA, names in B and C, end dates in AD
        int r = 3;
        auto satir = [&](const QString& ad, const QString& soyad, const QString& plaka, const QString& bitis) {
            x.SetDeger2(2, r, ad);
            x.SetDeger2(3, r, soyad);
            x.SetDeger2(27, r, plaka);
            x.SetDeger2(30, r, bitis);
            ++r;
        };
        for (int i = 1; i <= 300; ++i)
            satir(QStringLiteral("Ad%1").arg(i), QStringLiteral("Soyad%1").arg(i), QStringLiteral(" 16 ab %1 ").arg(i),
                  QStringLiteral("01.06.2027"));
        satir(QStringLiteral("Tekrar"), QStringLiteral("Sayfada"), QStringLiteral("16 AB 7"), QStringLiteral("01.06.2027"));
        satir(QStringLiteral("Tekrar"), QStringLiteral("Kayitta"), QStringLiteral("34 iz 5"), QStringLiteral("01.06.2027"));
        satir(QString(), QStringLiteral("Adsız"), QStringLiteral("41 AD 1"), QStringLiteral("01.06.2027"));
        satir(QStringLiteral("Soyadsız"), QString(), QStringLiteral("41 AD 2"), QStringLiteral("01.06.2027"));
        satir(QStringLiteral("Bitişsiz"), QStringLiteral("Abone"), QStringLiteral("41 AD 3"), QString());
        satir(QStringLiteral("Araçta"), QStringLiteral("Var"), QStringLiteral("35 ar 1"), QStringLiteral("01.06.2027"));
        satir(QStringLiteral("Son"), QStringLiteral("Satır"), QStringLiteral("41 AD 4"), QStringLiteral("02.06.2027"));
        x.Save();
    }
    TK_ExcelAktarF f;
    f.FilenameEdit1->setText(dosya);
    f.CheckBASLIK->setChecked(false);
    esle(f, QStringLiteral("ADI"), QStringLiteral("B"));
    esle(f, QStringLiteral("SOYADI"), QStringLiteral("C"));
    esle(f, QStringLiteral("PLAKA"), QStringLiteral("AA"));
    esle(f, QStringLiteral("ABONELIKBITIS"), QStringLiteral("AD"));
    f.MvWinButton1Click();

    const auto kayitlar = aboneler();
    EXPECT_EQ(kayitlar.size(), 1u + 300 + 1);
    EXPECT_EQ(kayitlar.at(QStringLiteral("16 AB 1")), QStringLiteral("Ad1 Soyad1|01.06.2027"));
    EXPECT_EQ(kayitlar.at(QStringLiteral("16 AB 300")), QStringLiteral("Ad300 Soyad300|01.06.2027"));
    EXPECT_EQ(kayitlar.at(QStringLiteral("41 AD 4")), QStringLiteral("Son Satır|02.06.2027"));
    // the empty rows above the used range cost nothing and are not listed
    EXPECT_EQ(hatalar(f), (QStringList{
                              QStringLiteral("Satır: 303\t16 AB 7 Plakalı Araç Mevcut."),
                              QStringLiteral("Satır: 304\t34 İZ 5 Plakalı Araç Mevcut."),
                              QStringLiteral("Satır: 305\t41 AD 1 - Abone adı belirtilmemiş "),
                              QStringLiteral("Satır: 306\t41 AD 2 - Abone soyadı belirtilmemiş "),
                              QStringLiteral("Satır: 307\t41 AD 3 - Abonelik bitiş tarihini belirlemelisiniz"),
                              QStringLiteral("Satır: 308\t35 AR 1 - Bu plaka no daha önce girilmiş"),
                          }));
    // two boxes in all: no box for any refused row
    EXPECT_EQ(kutular.count(), 2);
    EXPECT_EQ(kutular.last().text, QStringLiteral("Excel den bilgi alma işlemi tamamlandı"));
}

// The rows are written in batches, each under a savepoint of its own: a
// row the database refuses (its drawn key already taken) is listed with
// the engine's reason and undone alone, the rows before and after it in
// its batch are stored and committed. The import commits once for a batch,
// not once a row, and prepares each statement once, not once a row.
TEST_F(ExcelAktar, ARowTheDatabaseRefusesLeavesTheRestOfItsBatch) {
    const double anahtar = dm.scalar(QStringLiteral("SELECT GEN_ID(ABONE_GEN, 0) FROM RDB$DATABASE")).toDouble();
    dm.exec(QStringLiteral("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, ABONELIKBITIS) "
                           "VALUES (%1, 'Yer', 'Tutan', '06 YT 1', '1', '2027-01-01')")
                .arg(anahtar + 3));
    const QString dosya = dm.file(QStringLiteral("parti.xlsx"));
    constexpr int kSatir = 40;
    {
        TMvExcel x;
        x.SetDosyaAdi(dosya);
        x.SetActive(true);
        for (int i = 1; i <= kSatir; ++i) {
            x.SetDeger2(1, i, QStringLiteral("Ad%1").arg(i));
            x.SetDeger2(2, i, QStringLiteral("Soyad%1").arg(i));
            x.SetDeger2(3, i, QStringLiteral(" 16 ab %1 ").arg(i));
            x.SetDeger2(4, i, QStringLiteral("01.06.2027"));
        }
        x.Save();
    }
    TMvExcel x;
    x.SetDosyaAdi(dosya);
    x.SetActive(true);
    const std::vector<TAktarimAlani> alanlar = {{QStringLiteral("ADI"), QStringLiteral("A")},
                                                {QStringLiteral("SOYADI"), QStringLiteral("B")},
                                                {QStringLiteral("PLAKA"), QStringLiteral("C")},
                                                {QStringLiteral("ABONELIKBITIS"), QStringLiteral("D")}};
    const db::CallCounts once = db::callCounts();
    const TAktarimSonucu sonuc = AboneleriAktar(x, alanlar, 1);
    const db::CallCounts is = db::callCounts() - once;

    EXPECT_EQ(sonuc.Eklenen, kSatir - 1);
    ASSERT_EQ(sonuc.Hatalar.size(), 1) << sonuc.Hatalar.join(u'\n').toStdString();
    EXPECT_TRUE(sonuc.Hatalar[0].startsWith(QStringLiteral("Satır: 3\t16 AB 3 - "))) << sonuc.Hatalar[0].toStdString();
    // what another transaction sees: committed
    {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.execute(QStringLiteral("SELECT COUNT(*), MIN(PLAKA), MAX(ADI) FROM ABONE WHERE PLAKA LIKE '16 AB %'"));
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.value(0).toInt(), kSatir - 1);
        st.close();
        st.execute(QStringLiteral("SELECT COUNT(*) FROM ABONE WHERE PLAKA IN ('16 AB 2', '16 AB 4', '06 YT 1')"));
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.value(0).toInt(), 3) << "the neighbours of the refused row and the older record stay";
        st.close();
        tr.commit();
    }
    EXPECT_LE(is.commits, 2u);
    // per row: the plate check, the record rules' vehicle check, the key,
    // the insert and the savepoint, each prepared once for all rows
    EXPECT_LE(is.prepares, 10u);
    EXPECT_LE(is.executes, static_cast<std::uint64_t>(6 * kSatir + 10));
}

TEST_F(ExcelAktar, NoFieldTickedOrOnlyTheHeadingRow) {
    const QString dosya = dm.file(QStringLiteral("baslik.xlsx"));
    {
        TMvExcel x;
        x.SetDosyaAdi(dosya);
        x.SetActive(true);
        x.SetDeger2(1, 1, QStringLiteral("Adı"));
        x.SetDeger2(1, 2, QStringLiteral("Ali"));
        x.Save();
    }
    TK_ExcelAktarF f;
    f.FilenameEdit1->setText(dosya);
    f.MvWinButton1Click();   // no field ticked: the one row is refused by its empty plate
    EXPECT_EQ(hatalar(f), QStringList{QStringLiteral("Satır: 2\t Plakalı Araç Mevcut.")});
    EXPECT_EQ(kutular.last().text, QStringLiteral("Excel den bilgi alma işlemi tamamlanamadı !\r\nLütfen Aktarılacak "
                                                  "alanları işaretleyiniz (Aktar \"X\")"));
    {
        TMvExcel x;
        x.SetDosyaAdi(dosya);
        x.SetActive(true);
        x.SetDeger2(1, 2, QString());
        x.Save();
    }
    // the heading alone, with fields ticked: told there is no row, not asked for ticks
    for (const bool baslik : {true, false}) {
        SCOPED_TRACE(baslik);
        kutular.clear();
        if (!baslik) {
            TMvExcel x;
            x.SetDosyaAdi(dosya);
            x.SetActive(true);
            x.SetDeger2(1, 1, QString());
            x.Save();
        }
        f.CheckBASLIK->setChecked(baslik);
        for (const char* alan : {"ADI", "SOYADI", "PLAKA", "CEPTEL"})
            esle(f, QString::fromLatin1(alan), QStringLiteral("A"));
        f.MvWinButton1Click();
        EXPECT_TRUE(hatalar(f).isEmpty());
        EXPECT_EQ(kutuMetinleri(),
                  QStringList{QStringLiteral("Excel den bilgi alma işlemi tamamlanamadı !\r\n") +
                              (baslik ? QStringLiteral("Dosyada başlık satırından sonra aktarılacak satır yok.")
                                      : QStringLiteral("Dosyada aktarılacak satır yok."))});
        EXPECT_TRUE(aboneler().empty());
    }
}

// Files that crashed the reader or made it take gigabytes, chosen in the
// form: a click on "Bilgileri Aktar" ends in the error display with the
// reader's message naming the file, the form is usable again and nothing
// is imported.
class ExcelAktarBozukDosya : public ExcelAktar, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExcelAktarBozukDosya, EndsInAMessageAndImportsNothing) {
    QStringList gosterilen;
    const ui::ExceptionHandler onceki =
        ui::setExceptionHandler([&](const std::exception& e) { gosterilen << QString::fromUtf8(e.what()); });
    TK_ExcelAktarF f;
    const QString dosya = fixture(QString::fromLatin1(GetParam()));
    f.FilenameEdit1->setText(dosya);
    esle(f, QStringLiteral("ADI"), QStringLiteral("A"));
    esle(f, QStringLiteral("SOYADI"), QStringLiteral("B"));
    esle(f, QStringLiteral("PLAKA"), QStringLiteral("C"));
    emit f.MvWinButton1->clicked();
    ui::setExceptionHandler(onceki);

    ASSERT_EQ(gosterilen.size(), 1);
    EXPECT_TRUE(gosterilen[0].startsWith(dosya)) << gosterilen[0].toStdString();
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(f.Kapat->isEnabled());
    EXPECT_TRUE(f.MVProgress1->isHidden());
    EXPECT_TRUE(aboneler().empty());
    EXPECT_EQ(kutular.count(), 0) << "no closing message after a file that could not be read";
}

INSTANTIATE_TEST_SUITE_P(Repro, ExcelAktarBozukDosya,
                         ::testing::Values("xls_crash1.xls", "damaged_xls_crash.xls", "o_repeat.ods", "x_bigrow.xlsx"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             std::string n = i.param;
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

// A text longer than its column is stored cut, and the error page names
// the row and the column of every cut; the rows are still imported.
TEST_F(ExcelAktar, TextsLongerThanTheirColumnAreListedWithRowAndColumn) {
    const QString dosya = dm.file(QStringLiteral("uzun.xlsx"));
    const QString uzunAd = QStringLiteral("Abdurrahmangazi Şerafettin");   // 26 characters, ADI holds 20
    const QString uzunAdres = QString(200, u'ç');                           // ADRES holds 150
    {
        TMvExcel x;
        x.SetDosyaAdi(dosya);
        x.SetActive(true);
        x.SetDeger2(1, 1, uzunAd);
        x.SetDeger2(2, 1, QStringLiteral("Kısa"));
        x.SetDeger2(3, 1, QStringLiteral("34 UZN 1"));
        x.SetDeger2(30, 1, uzunAdres);
        x.SetDeger2(1, 2, QStringLiteral("Ali"));
        x.SetDeger2(2, 2, QStringLiteral("Veli"));
        x.SetDeger2(3, 2, QStringLiteral("34 UZN 2"));
        x.SetDeger2(30, 2, QString(150, u'a'));   // exactly the column: not cut
        x.Save();
    }
    TK_ExcelAktarF f;
    f.FilenameEdit1->setText(dosya);
    f.CheckBASLIK->setChecked(false);
    esle(f, QStringLiteral("ADI"), QStringLiteral("A"));
    esle(f, QStringLiteral("SOYADI"), QStringLiteral("B"));
    esle(f, QStringLiteral("PLAKA"), QStringLiteral("C"));
    esle(f, QStringLiteral("ADRES"), QStringLiteral("AD"));
    f.MvWinButton1Click();

    EXPECT_EQ(hatalar(f), (QStringList{
                              QStringLiteral("1\tA ADI alanına 26 karakterlik metnin ilk 20 karakteri alındı (metin "
                                             "kesildi)."),
                              QStringLiteral("1\tAD ADRES alanına 200 karakterlik metnin ilk 150 karakteri alındı "
                                             "(metin kesildi)."),
                          }));
    const auto kayitlar = aboneler();
    EXPECT_EQ(kayitlar.size(), 2u);
    EXPECT_TRUE(kayitlar.at(QStringLiteral("34 UZN 1")).startsWith(uzunAd.left(20) + QStringLiteral(" Kısa|")));
    EXPECT_TRUE(f.PageControl1->isTabVisible(1));
    EXPECT_EQ(kutular.last().text, QStringLiteral("Excel den bilgi alma işlemi tamamlandı"));
}

// Hostile spreadsheets through the form, as an operator opens them: the
// workstation's events are served all through the import (a datagram sent
// to a loopback socket, as a card reading comes, is read while the import
// runs), the program's peak memory stays within what the cut cells need,
// and the rows are imported with their texts cut to their columns (the
// error page giving each text's length in the file), or the file is
// refused with a message naming it.
struct KotuDosya {
    const char* ad;
    std::function<QString(const QString& klasor)> yap;
    const char* hata;   // nullptr: imported
    QStringList hatalar;
    char harf = 'a';    // the first characters of the long texts
};

void PrintTo(const KotuDosya& k, std::ostream* os) { *os << k.ad; }

class ExcelAktarKotuDosya : public ExcelAktar, public ::testing::WithParamInterface<KotuDosya> {};

TEST_P(ExcelAktarKotuDosya, LanesAreServedAndMemoryStaysBounded) {
    const KotuDosya& k = GetParam();
    const QString dosya = k.yap(dm.home.path());
    TK_ExcelAktarF f;
    QUdpSocket alici;
    ASSERT_TRUE(alici.bind(QHostAddress::LocalHost, 0));
    bool okundu = false, aktarimdaOkundu = false;
    QObject::connect(&alici, &QUdpSocket::readyRead, &alici, [&] {
        while (alici.hasPendingDatagrams())
            alici.receiveDatagram();
        okundu = true;
        aktarimdaOkundu = f.AktarimSuruyor();
    });
    QUdpSocket gonderen;
    ASSERT_EQ(gonderen.writeDatagram("KART 00012345", QHostAddress::LocalHost, alici.localPort()), 13);

    f.FilenameEdit1->setText(dosya);
    f.CheckBASLIK->setChecked(false);
    esle(f, QStringLiteral("ADI"), QStringLiteral("A"));
    esle(f, QStringLiteral("SOYADI"), QStringLiteral("B"));
    esle(f, QStringLiteral("PLAKA"), QStringLiteral("C"));
    QStringList gosterilen;
    const ui::ExceptionHandler onceki =
        ui::setExceptionHandler([&](const std::exception& e) { gosterilen << QString::fromUtf8(e.what()); });
    tepebellek::sifirla();
    const qint64 once = tepebellek::simdi();
    emit f.MvWinButton1->clicked();
    const qint64 tepe = tepebellek::mb();
    ui::setExceptionHandler(onceki);

    EXPECT_TRUE(okundu && aktarimdaOkundu) << "the reading waited for the import";
    EXPECT_LT(tepe - once, 250) << "peak " << tepe << " MB, " << once << " MB before";
    EXPECT_TRUE(f.Kapat->isEnabled());
    EXPECT_TRUE(f.MvWinButtonDurdur->isHidden());
    if (k.hata) {
        ASSERT_EQ(gosterilen.size(), 1);
        EXPECT_TRUE(gosterilen[0].startsWith(dosya)) << gosterilen[0].toStdString();
        EXPECT_TRUE(gosterilen[0].contains(QString::fromUtf8(k.hata))) << gosterilen[0].toStdString();
        EXPECT_TRUE(aboneler().empty());
        return;
    }
    EXPECT_TRUE(gosterilen.isEmpty()) << gosterilen.join(u'\n').toStdString();
    EXPECT_EQ(hatalar(f).join(u'\n').toStdString(), k.hatalar.join(u'\n').toStdString());
    const auto kayitlar = aboneler();
    ASSERT_EQ(kayitlar.size(), 1u);
    EXPECT_TRUE(kayitlar.begin()->second.startsWith(QString(20, QLatin1Char(k.harf)) + u' '))
        << kayitlar.begin()->second.toStdString();
    EXPECT_EQ(kutular.last().text, QStringLiteral("Excel den bilgi alma işlemi tamamlandı"));
}

QStringList kesilenler(int satir, const QStringList& sutunlar, qint64 uzunluk) {
    QStringList l;
    const std::map<QString, std::pair<QString, int>> alan = {{QStringLiteral("A"), {QStringLiteral("ADI"), 20}},
                                                             {QStringLiteral("B"), {QStringLiteral("SOYADI"), 20}},
                                                             {QStringLiteral("C"), {QStringLiteral("PLAKA"), 15}}};
    for (const QString& s : sutunlar)
        l << QString::number(satir) + u'\t' + s + u' ' +
                 QStringLiteral("%1 alanına %2 karakterlik metnin ilk %3 karakteri alındı (metin kesildi).")
                     .arg(alan.at(s).first)
                     .arg(uzunluk)
                     .arg(alan.at(s).second);
    return l;
}

// Every cell the same long text: each row's three texts cut, and every row
// after the first refused for the first row's plate.
QStringList hepsiAyni(int satir, QChar plakaHarfi, qint64 uzunluk) {
    QStringList l;
    for (int r = 1; r <= satir; ++r) {
        l << kesilenler(r, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, uzunluk);
        if (r > 1)
            l << QStringLiteral("Satır: %1\t").arg(r) + QString(15, plakaHarfi) + QStringLiteral(" Plakalı Araç Mevcut.");
    }
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    Uretilen, ExcelAktarKotuDosya,
    ::testing::Values(
        KotuDosya{"TekPaylasilanMetin250MB",
                  [](const QString& k) { return kotutablo::tekUzunMetin(k + "/paylasilan.xlsx", 250 << 20); },
                  nullptr, kesilenler(1, {QStringLiteral("A")}, 250 << 20)},
        KotuDosya{"Bin50SatirdaUzunHucreler",
                  [](const QString& k) { return kotutablo::uzunHucreler(k + "/hucreler.xlsx", 50, 1000, 5000); },
                  nullptr, hepsiAyni(50, u'A', 5000)},
        KotuDosya{"Xls30000HucredeSekizBinKarakter",
                  [](const QString& k) {
                      return kotutablo::xlsPaylasilan(k + "/paylasilan.xls", QByteArray(8000, 'x'), 300, 100);
                  },
                  nullptr, hepsiAyni(300, u'X', 8000), 'x'},
        KotuDosya{"MilyonDerinXlsx", [](const QString& k) { return kotutablo::derinXlsx(k + "/derin.xlsx", 1000000); },
                  "öğeler çok derin", {}}),
    [](const ::testing::TestParamInfo<KotuDosya>& i) { return std::string(i.param.ad); });

// The workstation's events are served between the rows while the rows
// before are not yet committed: what the workstation does meanwhile with
// the shared transaction (an entry given up, whose cancel rolls it back;
// the quiet moment, which ends it) takes none of the rows the import
// counts as stored, and the import goes on.
TEST_F(ExcelAktar, WorkServedBetweenRowsTakesNoStoredRow) {
    constexpr int kSatir = 60;
    // a lane's own record, written in the shared transaction
    const auto seritYazar = [](const char* plaka) {
        db::Statement st(D_Genel->Vandrel_DB, &D_Genel->Vandrel_Tr);
        st.execute(QStringLiteral("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, ABONELIKBITIS) "
                                  "VALUES (GEN_ID(ABONE_GEN, 1), 'Serit', 'Isi', '%1', '1', '2027-01-01')")
                       .arg(QString::fromLatin1(plaka)));
    };
    struct Is {
        const char* ad;
        std::function<void()> yap;
        QStringList kalanSeritKayitlari;   // the lane's records that must be there afterwards
    };
    const Is isler[] = {
        {"an entry given up",
         [] {
             db::DataSet& h = D_Genel->Hareket_Ds;
             if (!h.active())
                 h.open();
             h.append();
             h.cancel();
         },
         {}},
        {"a lane's work rolled back", [&] {
             seritYazar("99 SR 1");
             D_Genel->Vandrel_Tr.rollbackRetaining();
         },
         {}},
        {"a lane's commit, then its work rolled back", [&] {
             seritYazar("99 SR 2");
             D_Genel->Vandrel_Tr.commitRetaining();
             seritYazar("99 SR 3");
             D_Genel->Vandrel_Tr.rollbackRetaining();
         },
         {QStringLiteral("99 SR 2")}},
        {"a lane's work, then a hard rollback", [&] {
             seritYazar("99 SR 4");
             D_Genel->Vandrel_Tr.rollback();
         },
         {}},
        {"the quiet moment", [] { D_Genel->SessizAndaIslemleriBitir(); }, {}},
    };
    int vaka = 0;
    for (const Is& is : isler) {
        SCOPED_TRACE(is.ad);
        ++vaka;
        const QString dosya = dm.file(QStringLiteral("olaylar%1.xlsx").arg(vaka));
        {
            TMvExcel x;
            x.SetDosyaAdi(dosya);
            x.SetActive(true);
            for (int i = 1; i <= kSatir; ++i) {
                x.SetDeger2(1, i, QStringLiteral("Ad%1").arg(i));
                x.SetDeger2(2, i, QStringLiteral("Soyad%1").arg(i));
                x.SetDeger2(3, i, QStringLiteral("%1 OL %2").arg(vaka).arg(i));
                x.SetDeger2(4, i, QStringLiteral("01.06.2027"));
            }
            x.Save();
        }
        TMvExcel x;
        x.SetDosyaAdi(dosya);
        x.SetActive(true);
        const std::vector<TAktarimAlani> alanlar = {{QStringLiteral("ADI"), QStringLiteral("A")},
                                                    {QStringLiteral("SOYADI"), QStringLiteral("B")},
                                                    {QStringLiteral("PLAKA"), QStringLiteral("C")},
                                                    {QStringLiteral("ABONELIKBITIS"), QStringLiteral("D")}};
        int islenen = 0, yapilan = 0;
        const TAktarimSonucu sonuc = AboneleriAktar(x, alanlar, 1, [&](int Islenen) {
            EXPECT_GT(Islenen, islenen);
            islenen = Islenen;
            if (Islenen >= kSatir / 2 && yapilan++ == 0)
                is.yap();
        });
        EXPECT_EQ(islenen, kSatir);
        EXPECT_EQ(yapilan > 0, true);
        EXPECT_EQ(sonuc.Eklenen, kSatir);
        EXPECT_TRUE(sonuc.Hatalar.isEmpty()) << sonuc.Hatalar.join(u'\n').toStdString();
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.execute(QStringLiteral("SELECT COUNT(*) FROM ABONE WHERE PLAKA LIKE '%1 OL %'").arg(vaka));
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.value(0).toInt(), kSatir);
        st.close();
        st.execute(QStringLiteral("SELECT PLAKA FROM ABONE WHERE PLAKA LIKE '99 SR %' ORDER BY PLAKA"));
        QStringList serit;
        while (st.fetch())
            serit << st.value(0).toString();
        st.close();
        tr.commit();
        EXPECT_EQ(serit, is.kalanSeritKayitlari);
        dm.exec(QStringLiteral("DELETE FROM ABONE WHERE PLAKA LIKE '99 SR %'"));
    }
}

// The workstation's events are served every few milliseconds all through
// an import, but the rows are committed by batches: the commits follow the
// rows, not the events served.
TEST_F(ExcelAktar, CommitsFollowTheRowsNotTheEventsServed) {
    constexpr int kSatir = 1100;
    const QString dosya = dm.file(QStringLiteral("parti.xlsx"));
    {
        TMvExcel x;
        x.SetDosyaAdi(dosya);
        x.SetActive(true);
        for (int i = 1; i <= kSatir; ++i) {
            x.SetDeger2(1, i, QStringLiteral("Ad%1").arg(i));
            x.SetDeger2(2, i, QStringLiteral("Soyad"));
            x.SetDeger2(3, i, QStringLiteral("34 PR %1").arg(i));
        }
        x.Save();
    }
    TMvExcel x;
    x.SetDosyaAdi(dosya);
    x.SetActive(true);
    // each row takes a millisecond longer, so that events are served many times
    db::DataSet& ds = dm->Abone_Ds;
    const auto oncekiPost = ds.beforePost;
    ds.beforePost = [oncekiPost](db::DataSetBase& d) {
        QThread::msleep(1);
        if (oncekiPost)
            oncekiPost(d);
    };
    const auto geri = qScopeGuard([&] { ds.beforePost = oncekiPost; });
    const std::vector<TAktarimAlani> alanlar = {{QStringLiteral("ADI"), QStringLiteral("A")},
                                                {QStringLiteral("SOYADI"), QStringLiteral("B")},
                                                {QStringLiteral("PLAKA"), QStringLiteral("C")}};
    int sunulan = 0;
    const db::CallCounts once = db::callCounts();
    const TAktarimSonucu sonuc = AboneleriAktar(x, alanlar, 1, [&](int) {
        ++sunulan;
        QCoreApplication::processEvents();
    });
    const db::CallCounts is = db::callCounts() - once;
    EXPECT_EQ(sonuc.Eklenen, kSatir);
    EXPECT_GE(sunulan, 20) << "events served every few milliseconds";
    EXPECT_LE(is.commits, static_cast<std::uint64_t>(kSatir / 500 + 2)) << sunulan << " times served";
}

// A sheet whose last row is the last row a sheet can have: only the rows
// that hold a value are read, the empty ones between are neither stored,
// nor listed, nor worked on.
TEST_F(ExcelAktar, EmptyRowsCostNothingHoweverFarDownTheLastRow) {
    const QString dosya = dm.file(QStringLiteral("uzak.xlsx"));
    {
        TMvExcel x;
        x.SetDosyaAdi(dosya);
        x.SetActive(true);
        x.SetDeger2(1, 1, QStringLiteral("Adı"));
        for (const int r : {2, 3, 70000, sheet::kMaxRows}) {
            x.SetDeger2(1, r, QStringLiteral("Ad%1").arg(r));
            x.SetDeger2(2, r, QStringLiteral("Soyad"));
            x.SetDeger2(3, r, QStringLiteral("34 UZ %1").arg(r));
        }
        x.Save();
    }
    TK_ExcelAktarF f;
    f.FilenameEdit1->setText(dosya);
    esle(f, QStringLiteral("ADI"), QStringLiteral("A"));
    esle(f, QStringLiteral("SOYADI"), QStringLiteral("B"));
    esle(f, QStringLiteral("PLAKA"), QStringLiteral("C"));
    int sunulan = 0;
    QTimer saat;
    QObject::connect(&saat, &QTimer::timeout, &saat, [&] { ++sunulan; });
    saat.start(0);
    const db::CallCounts once = db::callCounts();
    f.MvWinButton1Click();
    const db::CallCounts is = db::callCounts() - once;
    saat.stop();

    EXPECT_TRUE(hatalar(f).isEmpty()) << hatalar(f).join(u'\n').toStdString();
    EXPECT_EQ(aboneler().size(), 4u);
    EXPECT_EQ(aboneler().count(QStringLiteral("34 UZ %1").arg(sheet::kMaxRows)), 1u);
    EXPECT_EQ(kutuMetinleri(), QStringList{QStringLiteral("Excel den bilgi alma işlemi tamamlandı")});
    EXPECT_LE(is.executes, 4u * 8 + 20) << "statements for four rows";
    EXPECT_GT(sunulan, 0);
}

// A text the database would store changed is not stored: a NUL (which
// would end the text there) and a character code page 1254 has no byte
// for (which would become "?") are listed with their row, column and field,
// and their row is not imported; the other rows are.
TEST_F(ExcelAktar, TextsTheDatabaseWouldChangeAreListedAndTheirRowsNotStored) {
    const QString xlsx = dm.file(QStringLiteral("karakter.xlsx"));
    {
        TMvExcel x;
        x.SetDosyaAdi(xlsx);
        x.SetActive(true);
        const QStringList satirlar[] = {
            {QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("34 KR 1")},
            {QStringLiteral("Ay\u202Ese"), QStringLiteral("Kaya"), QStringLiteral("34 KR 2")},
            {QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("34 KR \u202E3")},
            {QStringLiteral("Şule"), QStringLiteral("Öğüt"), QStringLiteral("34 KR 4")},
            {QStringLiteral("Emre"), QStringLiteral("\u014Czkan"), QStringLiteral("34 KR 5")},
        };
        int r = 0;
        for (const QStringList& satir : satirlar) {
            ++r;
            for (int c = 0; c < 3; ++c)
                x.SetDeger2(c + 1, r, satir[c]);
        }
        x.Save();
    }
    const QString xls = kotutablo::xlsPaylasilan(dm.file(QStringLiteral("nul.xls")), QByteArray("34\0ZZ 2", 7), 1, 3);
    // the direction mark, which would turn the line round, by its code
    const QString yok = QStringLiteral("U+202E kodlu görünmeyen karakter Türkçe kod sayfasında (1254) bulunmadığı için "
                                       "yazılamaz.");
    const QString nul = QStringLiteral("metnin 3. karakteri NUL (boş karakter); metin orada kesilirdi.");
    const std::pair<QString, QStringList> vakalar[] = {
        {xlsx,
         {QStringLiteral("2\tA ADI alanı: ") + yok + QStringLiteral(" Satır aktarılmadı."),
          QStringLiteral("3\tC PLAKA alanı: ") + yok + QStringLiteral(" Satır aktarılmadı."),
          QStringLiteral("5\tB SOYADI alanı: \"\u014C\" karakteri Türkçe kod sayfasında (1254) bulunmadığı için "
                         "yazılamaz. Satır aktarılmadı.")}},
        {xls,
         {QStringLiteral("1\tA ADI alanı: ") + nul + QStringLiteral(" Satır aktarılmadı."),
          QStringLiteral("1\tB SOYADI alanı: ") + nul + QStringLiteral(" Satır aktarılmadı."),
          QStringLiteral("1\tC PLAKA alanı: ") + nul + QStringLiteral(" Satır aktarılmadı.")}},
    };
    for (const auto& [dosya, beklenen] : vakalar) {
        SCOPED_TRACE(dosya.toStdString());
        kutular.clear();
        TK_ExcelAktarF f;
        f.FilenameEdit1->setText(dosya);
        f.CheckBASLIK->setChecked(false);
        esle(f, QStringLiteral("ADI"), QStringLiteral("A"));
        esle(f, QStringLiteral("SOYADI"), QStringLiteral("B"));
        esle(f, QStringLiteral("PLAKA"), QStringLiteral("C"));
        f.MvWinButton1Click();
        EXPECT_EQ(hatalar(f), beklenen);
        EXPECT_TRUE(f.PageControl1->isTabVisible(1));
    }
    const auto kayitlar = aboneler();
    EXPECT_EQ(kayitlar.size(), 2u);
    EXPECT_EQ(kayitlar.count(QStringLiteral("34 KR 1")), 1u);
    EXPECT_EQ(kayitlar.count(QStringLiteral("34 KR 4")), 1u);
}

// A file is read as the kind its bytes show, whatever its extension says:
// each of the three kinds under each of the other names imports the same
// rows as under its own.
TEST_F(ExcelAktar, AFileIsReadAsItsBytesShowWhateverItsName) {
    const std::pair<const char*, const char*> vakalar[] = {
        {"ornek.xlsx", "xls"}, {"ornek.xlsx", "ods"}, {"ornek.xls", "xlsx"},
        {"ornek.xls", "ods"},  {"ornek.ods", "xlsx"}, {"ornek.ods", "xls"},
    };
    int n = 0;
    for (const auto& [kaynak, uzanti] : vakalar) {
        const QString dosya = dm.file(QStringLiteral("yanlis%1.%2").arg(++n).arg(QString::fromLatin1(uzanti)));
        SCOPED_TRACE(std::string(kaynak) + " as ." + uzanti);
        ASSERT_TRUE(QFile::copy(fixture(QString::fromLatin1(kaynak)), dosya));
        const sheet::Workbook asil = sheet::read(fixture(QString::fromLatin1(kaynak)));
        const sheet::Workbook okunan = sheet::read(dosya);
        ASSERT_EQ(okunan.sheets.size(), asil.sheets.size());
        for (std::size_t i = 0; i < asil.sheets.size(); ++i)
            for (int r = 1; r <= 8; ++r)
                for (int c = 1; c <= 8; ++c)
                    EXPECT_EQ(okunan.sheets[i].text(r, c), asil.sheets[i].text(r, c)) << r << ',' << c;
    }
    // and through the form: the rows of the ".ods" named ".xls"
    const QString dosya = dm.file(QStringLiteral("yanlis.xls"));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("ornek.ods")), dosya));
    TK_ExcelAktarF f;
    f.FilenameEdit1->setText(dosya);
    esle(f, QStringLiteral("ADI"), QStringLiteral("A"));
    esle(f, QStringLiteral("SOYADI"), QStringLiteral("B"));
    esle(f, QStringLiteral("PLAKA"), QStringLiteral("C"));
    f.MvWinButton1Click();
    EXPECT_EQ(aboneler().count(QStringLiteral("34 ABC 123")), 1u);
    EXPECT_EQ(kutular.last().text, QStringLiteral("Excel den bilgi alma işlemi tamamlandı"));
}

// A reader program that ends by a signal (killed from outside) is told as
// such, not as a damaged file; one that the file crashes is.
TEST_F(ExcelAktar, AReaderKilledFromOutsideIsNotCalledADamagedFile) {
    const QString klasor = dm.home.path() + QStringLiteral("/okuyucular");
    ASSERT_TRUE(QDir().mkpath(klasor));
    for (const char* ad : {"XlsOkuyucu", "TabloOkuyucu"}) {
        QFile betik(klasor + u'/' + QString::fromLatin1(ad));
        ASSERT_TRUE(betik.open(QIODevice::WriteOnly));
        betik.write("#!/bin/sh\nkill -KILL $$\n");
        betik.close();
        betik.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString onceki = sheet::xlsReaderFolder();
    sheet::setXlsReaderFolder(klasor);
    const auto geri = qScopeGuard([&] { sheet::setXlsReaderFolder(onceki); });
    for (const char* kaynak : {"ornek.xls", "ornek.xlsx", "ornek.ods"}) {
        SCOPED_TRACE(kaynak);
        const QString dosya = fixture(QString::fromLatin1(kaynak));
        try {
            sheet::read(dosya);
            ADD_FAILURE() << "read";
        } catch (const sheet::Error& e) {
            const QString okuyucu = QString::fromLatin1(std::string(kaynak).ends_with(".xls") ? "XlsOkuyucu" : "TabloOkuyucu");
            EXPECT_EQ(e.message(), dosya + QStringLiteral(" dosyası okunamadı: dosyayı okuyan %1 programı beklenmedik "
                                                          "biçimde sonlandı.")
                                               .arg(okuyucu));
        }
    }
    // a reader the file itself crashes is still told as a damaged file
    sheet::setXlsReaderFolder(onceki);
    const QString bozuk = fixture(QStringLiteral("damaged_xls_crash.xls"));
    try {
        sheet::read(bozuk);
        ADD_FAILURE() << "read";
    } catch (const sheet::Error& e) {
        EXPECT_EQ(e.message(), bozuk + QStringLiteral(" dosyası okunamadı (bozuk ya da Excel 97-2003 dosyası değil)."));
    }
}

// "Durdur" stops an import at any time: while the file is read, with a
// message naming the file and nothing imported; while the rows are stored,
// after the row at hand, the rows stored so far kept and the list saying
// where it stopped.
TEST_F(ExcelAktar, DurdurStopsTheImportWhileReadingAndWhileStoring) {
    QStringList gosterilen;
    const ui::ExceptionHandler onceki =
        ui::setExceptionHandler([&](const std::exception& e) { gosterilen << QString::fromUtf8(e.what()); });
    {
        TK_ExcelAktarF f;
        const QString dosya = kotutablo::tekUzunMetin(dm.file(QStringLiteral("uzun.xlsx")), 250 << 20);
        f.FilenameEdit1->setText(dosya);
        esle(f, QStringLiteral("ADI"), QStringLiteral("A"));
        esle(f, QStringLiteral("PLAKA"), QStringLiteral("C"));
        // served at the first events of the import, while the file is read
        QTimer::singleShot(0, f.MvWinButtonDurdur, [&f] {
            EXPECT_TRUE(!f.MvWinButtonDurdur->isHidden() && f.MvWinButtonDurdur->isEnabled());
            emit f.MvWinButtonDurdur->clicked();
        });
        emit f.MvWinButton1->clicked();
        ASSERT_EQ(gosterilen.size(), 1);
        EXPECT_EQ(gosterilen[0], dosya + QStringLiteral(" dosyasının okunması durduruldu."));
        EXPECT_TRUE(aboneler().empty());
        EXPECT_EQ(kutular.count(), 0);
        EXPECT_TRUE(f.MvWinButtonDurdur->isHidden());
        EXPECT_TRUE(f.MvWinButton1->isEnabled());
    }

    const QString dosya = dm.file(QStringLiteral("satirlar.xlsx"));
    {
        TMvExcel x;
        x.SetDosyaAdi(dosya);
        x.SetActive(true);
        for (int r = 1; r <= 300; ++r) {
            x.SetDeger2(1, r, QStringLiteral("Ad %1").arg(r));
            x.SetDeger2(2, r, QStringLiteral("Soyad"));
            x.SetDeger2(3, r, QStringLiteral("34 DUR %1").arg(r));
        }
        x.Save();
    }
    TK_ExcelAktarF f;
    f.FilenameEdit1->setText(dosya);
    f.CheckBASLIK->setChecked(false);
    esle(f, QStringLiteral("ADI"), QStringLiteral("A"));
    esle(f, QStringLiteral("SOYADI"), QStringLiteral("B"));
    esle(f, QStringLiteral("PLAKA"), QStringLiteral("C"));
    QTimer izle;
    QObject::connect(&izle, &QTimer::timeout, &izle, [&] {
        // the rows are being stored: the bar counts them
        if (f.MVProgress1->Max() == 299 && f.MVProgress1->Position() >= 10)
            emit f.MvWinButtonDurdur->clicked();
    });
    izle.start(0);
    emit f.MvWinButton1->clicked();
    izle.stop();
    ui::setExceptionHandler(onceki);

    EXPECT_EQ(gosterilen.size(), 1);
    const auto kayitlar = aboneler();
    ASSERT_GE(kayitlar.size(), 10u);
    ASSERT_LT(kayitlar.size(), 300u);
    const int son = static_cast<int>(kayitlar.size());
    EXPECT_EQ(kayitlar.count(QStringLiteral("34 DUR %1").arg(son)), 1u);
    EXPECT_EQ(hatalar(f), QStringList{QStringLiteral("Aktarım %1. satırdan sonra durduruldu; sonraki satırlar "
                                                     "aktarılmadı.")
                                          .arg(son)});
    EXPECT_EQ(kutular.last().text,
              QStringLiteral("Excel den bilgi alma işlemi durduruldu; durdurulana kadar %1 kayıt aktarıldı.").arg(son));
}

// The window stays while an import runs, whichever way the operator tries
// to close it (the import would go on in a window no one sees): Escape on
// the form, on its "Durdur" button, the window's close and a reject. Once
// stopped, the form is there with its message.
TEST_F(ExcelAktar, TheWindowStaysOpenWhileAnImportRuns) {
    const QString dosya = kotutablo::tekUzunMetin(dm.file(QStringLiteral("uzun.xlsx")), 100 << 20);
    const std::pair<const char*, std::function<void(TK_ExcelAktarF&)>> yollar[] = {
        {"Escape", [](TK_ExcelAktarF& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"EscapeOnDurdur", [](TK_ExcelAktarF& f) { QTest::keyClick(f.MvWinButtonDurdur, Qt::Key_Escape); }},
        {"close", [](TK_ExcelAktarF& f) { f.close(); }},
        {"reject", [](TK_ExcelAktarF& f) { f.reject(); }},
    };
    for (const auto& [ad, kapat] : yollar) {
        SCOPED_TRACE(ad);
        QStringList gosterilen;
        const ui::ExceptionHandler onceki =
            ui::setExceptionHandler([&](const std::exception& e) { gosterilen << QString::fromUtf8(e.what()); });
        TK_ExcelAktarF f;
        f.FilenameEdit1->setText(dosya);
        esle(f, QStringLiteral("ADI"), QStringLiteral("A"));
        esle(f, QStringLiteral("PLAKA"), QStringLiteral("C"));
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        bool acikti = false;
        QTimer::singleShot(0, &f, [&, kapat = kapat] {
            kapat(f);
            QCoreApplication::processEvents();
            acikti = f.isVisible() && f.AktarimSuruyor();
            emit f.MvWinButtonDurdur->clicked();
        });
        emit f.MvWinButton1->clicked();
        ui::setExceptionHandler(onceki);
        EXPECT_TRUE(acikti);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(gosterilen, QStringList{dosya + QStringLiteral(" dosyasının okunması durduruldu.")});
        EXPECT_TRUE(aboneler().empty());
    }
}

TEST(SutunHarfleri, PositionsAreColumnNumbers) {
    EXPECT_EQ(SutunHarfleri().size(), 78);
    const std::pair<const char*, int> cases[] = {{"A", 1}, {"Z", 26}, {"AA", 27}, {"AZ", 52}, {"BA", 53},
                                                 {"BZ", 78}, {"CA", 0}, {"a", 0},   {"", 0},   {"A ", 0}};
    for (const auto& [harf, no] : cases)
        EXPECT_EQ(SutunNo(QString::fromLatin1(harf)), no) << harf;
}

} // namespace
