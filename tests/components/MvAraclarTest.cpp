/*
 * Tests the tools-menu component: loading and saving the fixed and user entries as fixed-size
 * binary records, building the menu from them, moving a truncated or corrupt tail of the user file
 * into a numbered ".bozuk" side file, refusing over-long fields, and adding and removing entries
 * through the editor dialogs. Expected files are built byte by byte with elleKayit, independently
 * of the component, so any change to the record layout shows up as a byte mismatch. The dialogs
 * are driven through static show hooks that each test resets after use.
 */
#include "components/ImageList.h"
#include "components/MvAraclar.h"
#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// A record made by hand from the layout: short strings at 0, 101, 208 and
// 229, the image index at 204.
QByteArray elleKayit(const QByteArray& baslik, const QByteArray& ipucu, qint32 resim, const QByteArray& kisayol,
                     const QByteArray& dosya) {
    // Each record is 380 zero-filled bytes. A string field is a length byte followed by its bytes:
    // "Hesap" at offset 0 puts 5 at byte 0 and the letters at bytes 1 to 5. The offsets leave room
    // for 100 caption bytes and 150 path bytes (229 + 1 + 150 = 380), matching the limits tested
    // below.
    QByteArray k(380, '\0');
    auto yaz = [&k](int ofset, const QByteArray& b) {
        k[ofset] = static_cast<char>(b.size());
        k.replace(ofset + 1, b.size(), b);
    };
    yaz(0, baslik);
    yaz(101, ipucu);
    // The image index is a 4-byte little-endian integer.
    qToLittleEndian(resim, k.data() + 204);
    yaz(208, kisayol);
    yaz(229, dosya);
    return k;
}

QByteArray oku(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

class MvAraclarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        a.SbtFileName = dir.filePath("AraclarSabit.Ini");
        a.TnmFileName = dir.filePath("AraclarTanim.Ini");
        a.MenuItem = &menu;
        a.ImageList = &resimler;
        a.Sabitler = {{"Uzaktan Destek", "Destek", -1, "", ""}, {"Hesap Makinesi", "Hesap", -1, "", ""}};
    }
    QTemporaryDir dir;
    QMenu menu;
    TImageList resimler;
    TMvAraclar a;
    ui::ScriptedResponder kutular;
};

// The two bytes above 0x7F in the caption are expected to load as Turkish letters, so strings are
// read through a single-byte code page, not as UTF-8.
TEST_F(MvAraclarTest, KayitlarElleYapilanlaBaytBaytAyni) {
    const QByteArray dosya = elleKayit("Not Defteri \xFE\xF0", "Metin", -1, "Ctrl+N", "/usr/bin/gedit") +
                             elleKayit("Hesap", "", 3, "", "/usr/bin/galculator");
    yaz(a.TnmFileName, dosya);
    a.AraclarYukle();
    ASSERT_EQ(a.Tanimlar.size(), 2);
    EXPECT_EQ(a.Tanimlar[0].Caption, QString::fromUtf8("Not Defteri şğ"));
    EXPECT_EQ(a.Tanimlar[0].ShortCut, "Ctrl+N");
    EXPECT_EQ(a.Tanimlar[1].FileName, "/usr/bin/galculator");
    // written back unchanged (the image indexes are those of this run: -1)
    ASSERT_TRUE(a.DosyalariYaz());
    EXPECT_EQ(oku(a.TnmFileName), elleKayit("Not Defteri \xFE\xF0", "Metin", -1, "Ctrl+N", "/usr/bin/gedit") +
                                      elleKayit("Hesap", "", -1, "", "/usr/bin/galculator"));
    // the fixed file keeps every field of the fixed entries
    EXPECT_EQ(oku(a.SbtFileName),
              elleKayit("Uzaktan Destek", "Destek", -1, "", "") + elleKayit("Hesap Makinesi", "Hesap", -1, "", ""));
    // A fully valid file must leave no side file behind.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.bozuk*"}, QDir::Files).isEmpty());
}

// The fixed file only supplies path and shortcut for the built-in entries: the caption stays
// "Uzaktan Destek", and the third record has no built-in entry, so it is dropped.
TEST_F(MvAraclarTest, SabitDosyaYalnizYolVeKisayolVerir) {
    yaz(a.SbtFileName, elleKayit("Başka", "Başka", 5, "F11", "/opt/destek") + elleKayit("X", "X", 0, "F9", "/x") +
                           elleKayit("Fazla", "", 0, "F8", "/fazla"));
    a.AraclarYukle();
    EXPECT_EQ(a.Sabitler[0].Caption, "Uzaktan Destek");
    EXPECT_EQ(a.Sabitler[0].FileName, "/opt/destek");
    EXPECT_EQ(a.Sabitler[0].ShortCut, "F11");
    EXPECT_EQ(a.Sabitler[1].ShortCut, "F9");
    EXPECT_EQ(a.Sabitler.size(), 2);
    // no user entries: no separator
    EXPECT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->objectName(), "AraclarSabit0");
    EXPECT_EQ(menu.actions()[0]->shortcut(), QKeySequence(Qt::Key_F11));
}

// The file is 2 × 380 + 200 bytes long. The two whole records load, the trailing 200 bytes go to a
// side file, and the main file is cut back to 760 bytes.
TEST_F(MvAraclarTest, KesikDosyaTamKayitlariniVerirVeSaklanir) {
    const QByteArray iki = elleKayit("Bir", "", -1, "", "/bir") + elleKayit("İki", "", -1, "", "/iki");
    const QByteArray kesik = elleKayit("Üç", "", -1, "", "/uc").left(200);
    yaz(a.TnmFileName, iki + kesik);
    a.AraclarYukle();
    ASSERT_EQ(a.Tanimlar.size(), 2);
    EXPECT_EQ(a.Tanimlar[1].FileName, "/iki");
    // only the broken tail is kept aside; the file keeps its whole records
    const QStringList yedek = QDir(dir.path()).entryList({"AraclarTanim.Ini.bozuk*"}, QDir::Files);
    ASSERT_EQ(yedek.size(), 1);
    EXPECT_EQ(oku(dir.filePath(yedek[0])), kesik);
    EXPECT_EQ(oku(a.TnmFileName), iki);
    // the next start finds every whole entry again, and nothing more aside
    TMvAraclar sonraki;
    QMenu sonrakiMenu;
    sonraki.TnmFileName = a.TnmFileName;
    sonraki.MenuItem = &sonrakiMenu;
    sonraki.AraclarYukle();
    ASSERT_EQ(sonraki.Tanimlar.size(), 2);
    EXPECT_EQ(sonraki.Tanimlar[0].FileName, "/bir");
    EXPECT_EQ(sonraki.Tanimlar[1].FileName, "/iki");
    EXPECT_EQ(QDir(dir.path()).entryList({"AraclarTanim.Ini.bozuk*"}, QDir::Files).size(), 1);
    // a length byte beyond its field stops at that record: the records
    // after it go aside with it
    QByteArray bozuk = iki + elleKayit("Dört", "", -1, "", "/dort");
    // Offset 380 + 229 is the second record's path length byte. A value of 200 exceeds the
    // 150-byte field, so reading stops before that record: one entry remains, and every byte from
    // offset 380 on lands in the new side file ".bozuk1".
    bozuk[380 + 229] = char(200);
    yaz(a.TnmFileName, bozuk);
    a.AraclarYukle();
    EXPECT_EQ(a.Tanimlar.size(), 1);
    EXPECT_EQ(oku(a.TnmFileName), iki.left(380));
    EXPECT_EQ(oku(dir.filePath("AraclarTanim.Ini.bozuk1")), bozuk.mid(380));
    // the menu: fixed entries, a separator, the user entry
    ASSERT_EQ(menu.actions().size(), 4);
    EXPECT_TRUE(menu.actions()[2]->isSeparator());
    EXPECT_EQ(menu.actions()[3]->objectName(), "AraclarTanim0");
}

// KayitYaz fails for a 120-character caption or a 151-character path rather than cutting them, and
// UygunsuzlukMesaji then gives a reason. Exactly 100 caption characters is accepted.
TEST_F(MvAraclarTest, UzunMetinKesilmezReddedilir) {
    TAraclarItem o{QString(120, 'a'), "", -1, "", "/x"};
    EXPECT_FALSE(araclar::KayitYaz(o));
    EXPECT_FALSE(araclar::UygunsuzlukMesaji(o).isEmpty());
    o.Caption = QString(100, 'a');
    EXPECT_TRUE(araclar::KayitYaz(o));
    o.FileName = QString(151, 'b');
    EXPECT_FALSE(araclar::KayitYaz(o));

    // through the dialogs: a path longer than 150 keeps the dialog open
    a.AraclarYukle();
    int deneme = 0;
    // The first OK with a 151-character path must not accept the dialog and must show one message
    // mentioning 150. The hook then shortens the path and presses OK again, which is accepted.
    TK_MvAracMenuF::GirisGoster = [&deneme](QDialog* d) {
        auto* g = static_cast<TK_MvAracEkleF*>(d);
        g->EditAd->setText("Uzun");
        g->EditYol->setText(QString(151, 'b'));
        g->ButtonTamam->click();
        EXPECT_FALSE(g->result() == QDialog::Accepted);
        ++deneme;
        g->EditYol->setText("/usr/bin/kisa");
        g->HotKey1->setKeySequence(QKeySequence("Ctrl+K"));
        g->ButtonTamam->click();
    };
    // The editor hook only presses Add, which opens the entry dialog through GirisGoster.
    TMvAraclar::EditorGoster = [](QDialog* d) { static_cast<TK_MvAracMenuF*>(d)->EkleClick(); };
    a.MenuDuzenle();
    TK_MvAracMenuF::GirisGoster = nullptr;
    TMvAraclar::EditorGoster = nullptr;
    EXPECT_EQ(deneme, 1);
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_TRUE(kutular.last().text.contains("150"));
    ASSERT_EQ(a.Tanimlar.size(), 1);
    EXPECT_EQ(a.Tanimlar[0].FileName, "/usr/bin/kisa");
    EXPECT_EQ(a.Tanimlar[0].ShortCut, "Ctrl+K");
    EXPECT_EQ(oku(a.TnmFileName), elleKayit("Uzun", "", -1, "Ctrl+K", "/usr/bin/kisa"));
}

// The editor list holds both fixed entries before the user entries, so rows 0 and 1 cannot be
// removed and row 2 is "Tek". The scripted Yes answers the confirmation, whose text and caption
// are checked afterwards. Removing the last user entry empties the file and drops the menu
// separator.
TEST_F(MvAraclarTest, KaldirSorarVeYalnizKullaniciOgesiniSiler) {
    a.Tanimlar = {{"Tek", "", -1, "", "/tek"}};
    kutular.enqueue(ui::Messages::Answer::Yes);
    TMvAraclar::EditorGoster = [](QDialog* d) {
        auto* f = static_cast<TK_MvAracMenuF*>(d);
        f->ListBox1->setCurrentRow(0);
        EXPECT_FALSE(f->ButtonKaldir->isEnabled());
        f->ListBox1->setCurrentRow(2);
        EXPECT_TRUE(f->ButtonKaldir->isEnabled());
        f->KaldirClick();
        EXPECT_EQ(f->ListBox1->count(), 2);
    };
    a.MenuDuzenle();
    TMvAraclar::EditorGoster = nullptr;
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "Tek menusunu silmek istiyor musunuz?");
    EXPECT_EQ(kutular.last().caption, "Onay");
    EXPECT_TRUE(a.Tanimlar.isEmpty());
    EXPECT_EQ(oku(a.TnmFileName), QByteArray());
    // the separator went with the last user entry
    EXPECT_EQ(menu.actions().size(), 2);
}

} // namespace
