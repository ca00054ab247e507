/*
 * Tests the note component: the notlar helpers that split a note file into lines, read it into a
 * TNotBilgisi, write it back and join it again, and TMvNot, which loads each *.INI in NotDizini
 * into a TMvNot1F window. TMvNot also rings due alarms against the clock, hides, shows, saves and
 * deletes notes, and adds new ones through the TMvNot2F dialog. Before each test the fixture
 * creates a temporary note directory, gives the component a parent widget and a logged-out
 * callback, and activates it. Message boxes take their answers from a scripted queue.
 */
#include "components/MvNot.h"
#include "components/MvNot1U.h"
#include "components/MvNot2U.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty array when the file cannot be opened, so a later contains or startsWith check
// fails instead of reading nothing silently.
QByteArray oku(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here returns only from this helper, not from the calling test, which keeps
// running.
void yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Reading the hand-written file and writing the parsed note back must give the same bytes: CRLF
// ends, the key order, the zero-padded minute 05, the flags as -1 and 0, and the ^M marker inside
// D_NOT.
TEST(NotDosyasi, ElleYapilanDosyaOkunurVeAynenYazilir) {
    // 45291 = 31.12.2023
    const QByteArray dosya = "D_UST=120\r\nD_SOL=300\r\nD_TARIH=45291\r\nD_SAAT1=14\r\nD_SAAT2=05\r\nD_ALARM=-1\r\n"
                             "D_NOT=Birinci sat\xFDr^M\xDD" "kinci\r\nD_GOSTER=0\r\n";
    const notlar::Satirlar s = notlar::SatirlariAyir(dosya);
    const TNotBilgisi n = notlar::Oku(s);
    EXPECT_EQ(n.Ust, 120);
    EXPECT_EQ(n.Sol, 300);
    EXPECT_EQ(n.Tarih, QDate(2023, 12, 31));
    EXPECT_EQ(n.Saat, 14);
    EXPECT_EQ(n.Dakika, 5);
    EXPECT_TRUE(n.Alarm);
    EXPECT_FALSE(n.Goster);
    // The ^M marker becomes CRLF, and the file's single-byte letters become the Unicode text
    // compared here.
    EXPECT_EQ(n.Not, QString::fromUtf8("Birinci satır\r\nİkinci"));
    notlar::Satirlar yeni;
    // Yaz writes into an empty line list and still gives all eight keys in file order, so it needs
    // no existing lines to fill in.
    notlar::Yaz(yeni, n);
    EXPECT_EQ(notlar::SatirlariBirlestir(yeni), dosya);
}

// TarihOku takes a day number and drops any fraction after a comma or a dot. A dotted calendar
// date, empty text and 0 give no date. Among these cases only "0" and "False" are false flags;
// empty or unknown text counts as true.
TEST(NotDosyasi, TarihVeBayraklar) {
    EXPECT_EQ(notlar::TarihOku("45291"), QDate(2023, 12, 31));
    EXPECT_EQ(notlar::TarihOku("45291,75"), QDate(2023, 12, 31));
    EXPECT_EQ(notlar::TarihOku("45291.75"), QDate(2023, 12, 31));
    EXPECT_EQ(notlar::TarihOku("31.12.2023"), std::nullopt);
    EXPECT_EQ(notlar::TarihOku(""), std::nullopt);
    EXPECT_EQ(notlar::TarihOku("0"), std::nullopt);
    EXPECT_EQ(notlar::TarihYaz(QDate(2023, 12, 31)), "45291");
    for (const char* d : {"-1", "True", "true", "", "x"})
        EXPECT_TRUE(notlar::Bayrak(d)) << d;
    for (const char* d : {"0", "False"})
        EXPECT_FALSE(notlar::Bayrak(d)) << d;
    // CRLF, a lone CR and a lone LF each become one ^M, so "a\r\nb\rc\nd" gives three markers and
    // not four.
    EXPECT_EQ(notlar::EncodeLineBreak("a\r\nb\rc\nd"), "a^Mb^Mc^Md");
    // The name is yyyyMMdd, an underscore, hhmmss with three-digit milliseconds, an underscore,
    // the number, then .INI: 08:30:05.045 and 731 give 083005045_731.
    EXPECT_EQ(notlar::DosyaAdi(QDateTime(QDate(2009, 12, 31), QTime(8, 30, 5, 45)), 731), "20091231_083005045_731.INI");
}

class MvNotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The path ends in a slash because notYaz and the tests join file names to it by plain
        // concatenation.
        n.NotDizini = dir.path() + "/Notlar/";
        QDir().mkpath(n.NotDizini);
        n.ParentForm = &ana;
        // The lambda reads the member on every call, so a test can set oturumKapali later and the
        // next alarm check sees it.
        n.OturumKapali = [this] { return oturumKapali; };
        n.SetActive(true);
    }
    QString notYaz(const char* ad, const QByteArray& icerik) {
        const QString yol = n.NotDizini + ad;
        yaz(yol, icerik);
        return yol;
    }

    // Declared first, so the clock stays set to 10.03.2024 13:59:30 until after the note windows
    // and the directory are destroyed.
    sys::ScopedFakeClock saat{QDateTime(QDate(2024, 3, 10), QTime(13, 59, 30))};
    QTemporaryDir dir;
    QWidget ana;
    TMvNot n;
    bool oturumKapali = false;
    // Holds the answers for the component's message boxes; last() is the most recent box shown.
    ui::ScriptedResponder kutular;
};

TEST_F(MvNotTest, AlarmZamanindaCalarVeSusturulanaKadarTekrarlar) {
    // today (45361 = 10.03.2024) at 14:00, hidden; yesterday at 18:00; one
    // without a readable date at 15:00; one with its alarm off
    const QString bugun = notYaz("a.INI", "D_TARIH=45361\r\nD_SAAT1=14\r\nD_SAAT2=00\r\nD_ALARM=-1\r\nD_GOSTER=False\r\n");
    notYaz("b.INI", "D_TARIH=45360\r\nD_SAAT1=18\r\nD_SAAT2=00\r\nD_ALARM=True\r\n");
    notYaz("c.INI", "D_TARIH=bozuk\r\nD_SAAT1=15\r\nD_SAAT2=00\r\nD_ALARM=-1\r\n");
    notYaz("d.INI", "D_TARIH=45000\r\nD_SAAT1=08\r\nD_SAAT2=00\r\nD_ALARM=0\r\n");
    n.NotlariYukle();
    // There is one window per file, including the hidden, dateless and alarm-off notes.
    const QList<TMvNot1F*> p = n.NotPencereleri();
    ASSERT_EQ(p.size(), 4);
    // Matches the end of each window's file path and returns null when no path ends with ad.
    auto pencere = [&p](const char* ad) {
        for (TMvNot1F* w : p)
            if (w->Dosya().endsWith(ad))
                return w;
        return static_cast<TMvNot1F*>(nullptr);
    };
    EXPECT_FALSE(pencere("a.INI")->isVisible());
    EXPECT_EQ(pencere("c.INI")->LabelTarih->text(), "");   // no date, never 30.12.1899
    EXPECT_EQ(pencere("a.INI")->LabelTarih->text(), "10.03.2024");

    // before 14:00 only yesterday's note is due (its stored date and time passed)
    n.AlarmKontrol();
    EXPECT_TRUE(pencere("b.INI")->Caliyor());
    EXPECT_FALSE(pencere("a.INI")->Caliyor());
    EXPECT_EQ(n.CalinanSes(), 1);
    // Exactly 14:00:00 already counts as due.
    saat->setDateTime(QDateTime(QDate(2024, 3, 10), QTime(14, 0, 0)));
    n.AlarmKontrol();
    EXPECT_TRUE(pencere("a.INI")->Caliyor());
    // A hidden note that rings is shown, and its file gets D_GOSTER=-1.
    EXPECT_TRUE(pencere("a.INI")->isVisible());
    EXPECT_TRUE(oku(bugun).contains("D_GOSTER=-1\r\n"));
    EXPECT_FALSE(pencere("c.INI")->Caliyor());
    EXPECT_FALSE(pencere("d.INI")->Caliyor());
    EXPECT_EQ(n.CalinanSes(), 2);   // one sound per check
    // a note without a date rings today at its time
    saat->setDateTime(QDateTime(QDate(2024, 3, 10), QTime(15, 0, 1)));
    n.AlarmKontrol();
    EXPECT_TRUE(pencere("c.INI")->Caliyor());

    // the bell silences: the file keeps it
    pencere("a.INI")->Sustur();
    EXPECT_FALSE(pencere("a.INI")->Caliyor());
    EXPECT_FALSE(pencere("a.INI")->ImageZil->isVisible());
    EXPECT_TRUE(oku(bugun).contains("D_ALARM=False\r\n"));

    // nothing rings while no user is logged in
    oturumKapali = true;
    // Taken before the check, so an unchanged count shows that no sound played even though notes
    // are still due.
    const int once = n.CalinanSes();
    n.AlarmKontrol();
    EXPECT_EQ(n.CalinanSes(), once);
}

// D_UST and D_SOL of 99999 lie off the screen, so loading puts the window 5 pixels in from the
// bottom-right corner. Hiding and showing write False and True to D_GOSTER.
TEST_F(MvNotTest, GosterGizleKaydetVeEkranDisi) {
    const QString yol = notYaz("e.INI", "D_UST=99999\r\nD_SOL=99999\r\nD_TARIH=45361\r\nD_SAAT1=09\r\nD_SAAT2=30\r\n"
                                        "D_ALARM=0\r\nD_GOSTER=-1\r\nD_NOT=x\r\n");
    n.NotlariYukle();
    TMvNot1F* w = n.NotPencereleri().value(0);
    ASSERT_TRUE(w);
    const QRect ekran = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w->y(), ekran.height() - w->height() - 5);
    EXPECT_EQ(w->x(), ekran.width() - w->width() - 5);
    n.NotlariGizle();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(oku(yol).contains("D_GOSTER=False\r\n"));
    n.NotlariGoster();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(oku(yol).contains("D_GOSTER=True\r\n"));
    w->move(40, 50);
    n.TumNotlariKaydet();
    // move(40, 50) sets x=40 and y=50, so D_UST (the top) is 50 and D_SOL (the left) is 40.
    EXPECT_TRUE(oku(yol).startsWith("D_UST=50\r\nD_SOL=40\r\n"));
    // deleting asks, Yes removes the file
    kutular.enqueue(ui::Messages::Answer::Yes);
    w->Sil();
    EXPECT_EQ(kutular.last().text, "Not Silinsin mi?");
    EXPECT_FALSE(QFile::exists(yol));
}

TEST_F(MvNotTest, YeniNotDialogdanYazilir) {
    // The hook takes the place of showing the dialog. It gets the TMvNot2F, checks its setup,
    // fills it in and clicks Kaydet. The hours start at 08 and wrap round to 07 at index 23.
    TMvNot::DialogGoster = [](QWidget* d) {
        auto* f = static_cast<TMvNot2F*>(d);
        EXPECT_FALSE(f->CheckGoster->isVisibleTo(f));
        EXPECT_EQ(f->ComboSaat1->itemText(0), "08");
        EXPECT_EQ(f->ComboSaat1->itemText(23), "07");
        EXPECT_EQ(f->ComboSaat2->count(), 12);
        f->ComboSaat1->setCurrentText("16");
        f->ComboSaat2->setCurrentText("45");
        f->CheckAlarm->setChecked(true);
        f->MemoNot->setPlainText("Kasa\nsayımı");
        f->ButtonKaydet->click();
    };
    n.YeniNotEkle();
    // Cleared so the static hook does not reach later tests.
    TMvNot::DialogGoster = nullptr;
    const QStringList dosyalar = QDir(n.NotDizini).entryList({"*.INI"}, QDir::Files);
    ASSERT_EQ(dosyalar.size(), 1);
    // The name comes from the clock, 10.03.2024 13:59:30.000. The number after it is not checked.
    EXPECT_TRUE(dosyalar[0].startsWith("20240310_135930000_"));
    // A new note gets position 0,0, today's date 45361, -1 flags, a ^M for its line break and
    // single-byte letters.
    EXPECT_EQ(oku(n.NotDizini + dosyalar[0]),
              "D_UST=0\r\nD_SOL=0\r\nD_TARIH=45361\r\nD_SAAT1=16\r\nD_SAAT2=45\r\nD_ALARM=-1\r\n"
              "D_NOT=Kasa^Msay\xFDm\xFD\r\nD_GOSTER=-1\r\n");
    ASSERT_EQ(n.NotPencereleri().size(), 1);
    EXPECT_TRUE(n.NotPencereleri()[0]->isVisible());
    EXPECT_EQ(n.NotPencereleri()[0]->LabelNot->text(), QString::fromUtf8("Kasa\nsayımı"));
}

TEST(MvNot, ParentFormYoksaHata) {
    TMvNot n;
    // With no ParentForm set, loading throws instead of creating windows.
    EXPECT_THROW(n.NotlariYukle(), std::runtime_error);
}

} // namespace
