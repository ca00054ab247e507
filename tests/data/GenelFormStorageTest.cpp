// The placement store: a form's user choices and window placement in an
// ini file of its own in the settings folder.
#include "data/GenelForm.h"

#include "data/Genel.h"
#include "platform/text/Cp1254.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// A test form whose object name, "YerlesimF", gives the ini file name that path() uses, while the
// expected files show its class name, TYerlesimF, as the section header.
class TYerlesimF : public QWidget {
    Q_OBJECT

public:
    TYerlesimF() {
        setObjectName(QStringLiteral("YerlesimF"));
        auto* lay = new QVBoxLayout(this);
        CheckBASLIK = new QCheckBox(QStringLiteral("Başlık"), this);
        CheckBASLIK->setObjectName(QStringLiteral("CheckBASLIK"));
        // Checked box, first radio on and combo at index 0 are the defaults. A form with no file
        // writes exactly these values, and the inactive-store test expects the box still checked.
        CheckBASLIK->setChecked(true);
        FilenameEdit1 = new QLineEdit(this);
        FilenameEdit1->setObjectName(QStringLiteral("FilenameEdit1"));
        RadioButton1 = new QRadioButton(this);
        RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
        RadioButton1->setChecked(true);
        RadioButton2 = new QRadioButton(this);
        RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
        ComboSira = new QComboBox(this);
        ComboSira->setObjectName(QStringLiteral("ComboSira"));
        ComboSira->addItems({QStringLiteral("Yok"), QStringLiteral("Plaka"), QStringLiteral("Tarih")});
        for (QWidget* w : std::initializer_list<QWidget*>{CheckBASLIK, FilenameEdit1, RadioButton1, RadioButton2,
                                                           ComboSira})
            lay->addWidget(w);
        // StoredProps names each widget by object name and property. In the file the dot becomes
        // an underscore, so CheckBASLIK.Checked is stored as CheckBASLIK_Checked, and the keys
        // follow the listed order.
        FS_Alan = new TFormStorage(this, QStringLiteral("FS_Alan"));
        FS_Alan->StoredProps = {QStringLiteral("CheckBASLIK.Checked"), QStringLiteral("FilenameEdit1.Text"),
                                QStringLiteral("RadioButton1.Checked"), QStringLiteral("RadioButton2.Checked"),
                                QStringLiteral("ComboSira.ItemIndex")};
    }
    QCheckBox* CheckBASLIK;
    QLineEdit* FilenameEdit1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QComboBox* ComboSira;
    TFormStorage* FS_Alan;
};

class GenelFormPlacementStore : public ::testing::Test {
protected:
    // IniDizini() is joined to the name with no separator, so it must already end in one.
    QString path() const { return IniDizini() + QStringLiteral("YerlesimF.ini"); }
    void put(const QByteArray& bytes) const {
        QFile f(path());
        // Truncate keeps the tail of a longer earlier file from surviving into the byte-for-byte
        // comparisons.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray get() const {
        QFile f(path());
        // Returns "<missing>" rather than an empty array, so an absent file never equals an
        // expected empty or written one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QByteArray screen() {
        // The screen key uses logical geometry. For example, a 1920 by 1080 screen gives
        // "1920x1080" inside MinMaxPos(...) and NormPos(...).
        const QSize s = QGuiApplication::primaryScreen()->geometry().size();
        return QByteArray::number(s.width()) + 'x' + QByteArray::number(s.height());
    }
    static QByteArray dpi() {
        // PixelsPerInch holds the rounded logical dpi, e.g. 96.0 gives "96". The density test
        // writes this value plus 24.
        return QByteArray::number(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
    }
    // The file as the program writes it for a normal window at 100,120
    // of 500 by 400 pixels.
    static QByteArray placement(const QByteArray& section = "TYerlesimF") {
        // NormPos is left, top, right, bottom: a window at 100,120 of 500 by 400 gives
        // 100,120,600,520. Each position key is written once with the screen size and once
        // without.
        return "[" + section + "]\r\nFlags=0\r\nShowCmd=1\r\nPixelsPerInch=" + dpi() + "\r\nMinMaxPos(" + screen() +
               ")=-1,-1,-1,-1\r\nMinMaxPos=-1,-1,-1,-1\r\nNormPos(" + screen() +
               ")=100,120,600,520\r\nNormPos=100,120,600,520\r\n";
    }

    // Each test gets a fresh temporary program folder, so path() starts absent unless put() writes
    // it.
    TempProgramFolder home;
};

TEST_F(GenelFormPlacementStore, RoundTripsItsFileByteForByte) {
    // The file is read as Cp1254, so the two high bytes come back as the two Turkish letters
    // checked below. The comment line and the extra Izgara section must survive untouched.
    const QByteArray dosya = "; yerleşim\r\n" + placement() +
                             "CheckBASLIK_Checked=False\r\nFilenameEdit1_Text=C:\\Rapor\\liste \xFE\xF0.xls\r\n"
                             "RadioButton1_Checked=False\r\nRadioButton2_Checked=True\r\nComboSira_ItemIndex=2\r\n"
                             "\r\n[TYerlesimF.Izgara]\r\nCount=0\r\n";
    put(dosya);
    {
        TYerlesimF form;
        // The checks come after show(), when the stored values and placement are expected to be
        // applied.
        form.show();
        EXPECT_TRUE(form.FS_Alan->Restored());
        EXPECT_FALSE(form.CheckBASLIK->isChecked());
        EXPECT_EQ(form.FilenameEdit1->text(), QString::fromUtf8("C:\\Rapor\\liste şğ.xls"));
        EXPECT_FALSE(form.RadioButton1->isChecked());
        EXPECT_TRUE(form.RadioButton2->isChecked());
        EXPECT_EQ(form.ComboSira->currentIndex(), 2);
        // NormPos 100,120,600,520 turns back into a 500 by 400 geometry at 100,120.
        EXPECT_EQ(form.geometry(), QRect(100, 120, 500, 400));
        form.hide();
    }
    // After hide and destruction, the rewritten file must equal the input exactly: comment, key
    // order, Cp1254 bytes and the foreign section.
    EXPECT_EQ(get(), dosya);
}

TEST_F(GenelFormPlacementStore, WritesChangedChoicesInTheirOwnLines) {
    // Keys already present are updated in place. Missing ones are added after them inside the
    // section, before [Diger], which stays as it was.
    put(placement() + "CheckBASLIK_Checked=True\r\nFilenameEdit1_Text=a.xls\r\n[Diger]\r\nX=1\r\n");
    TYerlesimF form;
    form.show();
    form.CheckBASLIK->setChecked(false);
    form.FilenameEdit1->setText(QStringLiteral("b.xls"));
    form.ComboSira->setCurrentIndex(1);
    // hide() alone is enough to write the file.
    form.hide();
    EXPECT_EQ(get(), placement() +
                         "CheckBASLIK_Checked=False\r\nFilenameEdit1_Text=b.xls\r\n"
                         "RadioButton1_Checked=True\r\nRadioButton2_Checked=False\r\nComboSira_ItemIndex=1\r\n"
                         "[Diger]\r\nX=1\r\n");
}

TEST_F(GenelFormPlacementStore, AFormWithoutAFileWritesOneOnClosing) {
    TYerlesimF form;
    // The geometry is set before show so that closing writes the same rectangle that placement()
    // describes.
    form.setGeometry(100, 120, 500, 400);
    form.show();
    form.close();
    EXPECT_EQ(get(), placement() +
                         "CheckBASLIK_Checked=True\r\nFilenameEdit1_Text=\r\nRadioButton1_Checked=True\r\n"
                         "RadioButton2_Checked=False\r\nComboSira_ItemIndex=0\r\n");
}

TEST_F(GenelFormPlacementStore, AMaximisedFormKeepsItsNormalPlacement) {
    put(placement());
    TYerlesimF form;
    form.show();
    // Maximised after show, the file gets ShowCmd=3 but keeps the normal rectangle in NormPos. A
    // second form then opens maximised.
    form.setWindowState(Qt::WindowMaximized);
    form.hide();
    const QByteArray yazilan = get();
    EXPECT_TRUE(yazilan.contains("ShowCmd=3\r\n")) << yazilan.constData();
    EXPECT_TRUE(yazilan.contains("NormPos=100,120,600,520\r\n")) << yazilan.constData();

    TYerlesimF ikinci;
    ikinci.show();
    EXPECT_TRUE(ikinci.windowState() & Qt::WindowMaximized);
}

TEST_F(GenelFormPlacementStore, AnotherScreenDensityKeepsThePositionButRestoresTheChoices) {
    // The density is 24 above the current one, so the stored NormPos 10,10,110,110 is ignored and
    // the geometry set before show stays. The stored choice still applies.
    put("[TYerlesimF]\r\nPixelsPerInch=" + QByteArray::number(dpi().toInt() + 24) +
        "\r\nNormPos=10,10,110,110\r\nCheckBASLIK_Checked=False\r\n");
    TYerlesimF form;
    form.setGeometry(30, 40, 400, 300);
    form.show();
    EXPECT_EQ(form.geometry(), QRect(30, 40, 400, 300));
    EXPECT_FALSE(form.CheckBASLIK->isChecked());
}

TEST_F(GenelFormPlacementStore, AnInactiveStoreWritesNothing) {
    TYerlesimF form;
    // Switched off before show, the store neither loads nor saves: no file appears and the box
    // keeps its default.
    form.FS_Alan->SetActive(false);
    form.show();
    form.hide();
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(form.CheckBASLIK->isChecked());
}

TEST_F(GenelFormPlacementStore, ValuesInQuotesKeepTheirQuotes) {
    TYerlesimF form;
    form.show();
    // A value that begins and ends with a quote is written inside double quotes, so reading it
    // back keeps the single quotes. ı is written as the byte checked below.
    form.FilenameEdit1->setText(QStringLiteral("'alıntı'"));
    form.hide();
    EXPECT_TRUE(get().contains("FilenameEdit1_Text=\"'al\xFDnt\xFD'\"\r\n"));
    TYerlesimF ikinci;
    ikinci.show();
    EXPECT_EQ(ikinci.FilenameEdit1->text(), QStringLiteral("'alıntı'"));
}

TEST_F(GenelFormPlacementStore, KeepsTheFormsOwnValuesInItsSection) {
    TYerlesimF form;
    // WriteInteger and WriteString write at once, with no show or hide, under the class-name
    // section. ReadString returns the given default for a missing key.
    form.FS_Alan->WriteInteger(QStringLiteral("Siralama"), 3);
    form.FS_Alan->WriteString(QStringLiteral("Ters"), QStringLiteral("1"));
    EXPECT_EQ(form.FS_Alan->ReadInteger(QStringLiteral("Siralama"), 0), 3);
    EXPECT_EQ(form.FS_Alan->ReadString(QStringLiteral("Ters")), QStringLiteral("1"));
    EXPECT_EQ(form.FS_Alan->ReadString(QStringLiteral("Yok"), QStringLiteral("v")), QStringLiteral("v"));
    EXPECT_EQ(get(), QByteArray("[TYerlesimF]\r\nSiralama=3\r\nTers=1\r\n"));
    // EraseSections removes the section, so the read falls back to the default 0.
    form.FS_Alan->EraseSections();
    EXPECT_EQ(form.FS_Alan->ReadInteger(QStringLiteral("Siralama"), 0), 0);
}

TEST_F(GenelFormPlacementStore, FileNameAndSectionCanBeSetByTheForm) {
    TYerlesimF form;
    // A bare file name is placed in IniDizini(), and the section given here replaces the class
    // name as the header.
    form.FS_Alan->SetIniFileName(QStringLiteral("Excel.Ini"));
    form.FS_Alan->SetIniSection(QStringLiteral("Alan"));
    EXPECT_EQ(form.FS_Alan->IniFileName(), IniDizini() + QStringLiteral("Excel.Ini"));
    form.show();
    form.hide();
    QFile f(IniDizini() + QStringLiteral("Excel.Ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("[Alan]\r\nFlags=0\r\n"));
}

} // namespace

#include "GenelFormStorageTest.moc"
