// Characters that code page 1254 cannot hold never get into the entry
// panel's boxes: typed or pasted, they are refused with a message and the
// box keeps its text, so no plate reaches the database as question marks.
#include "tests/mainwindow/AracAkisFixture.h"

#include "records/payment/K_OdemeU.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

class PlakaKodSayfasiTest : public AracAkisFixture {
protected:
    static QString ret(const QString& c) {
        return QStringLiteral("\"%1\" karakteri Türkçe kod sayfasında (1254) bulunmadığı için yazılamaz.").arg(c);
    }
    // Types each character as its key would bring it.
    static void yaz(QWidget* w, const QString& metin) {
        for (QChar c : metin)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The payment screen, should it show, is closed at once and counted.
    int odemeEkraniSayisi = 0;
    void odemeEkraniniKapat() {
        QTimer::singleShot(0, [this] {
            if (K_OdemeF) {
                ++odemeEkraniSayisi;
                K_OdemeF->reject();
            }
        });
    }
};

TEST_F(PlakaKodSayfasiTest, TypedCharactersOutsideTheCodePageAreRefusedOneByOne) {
    ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("0"));
    f->EditPlaka->setFocus();
    yaz(f->EditPlaka, QStringLiteral("34 жЖ 12"));
    EXPECT_EQ(f->EditPlaka->text(), QStringLiteral("34  12"));
    EXPECT_EQ(f->EditPlaka->cursorPosition(), 6);
    EXPECT_EQ(kutular(), (QStringList{ret(QStringLiteral("ж")), ret(QStringLiteral("Ж"))}));
    EXPECT_EQ(cevaplar.last().icon, ui::Messages::Icon::Warning);
    EXPECT_FALSE(cevaplar.last().balloon);
    // Turkish letters are in the code page: typed in small letters, they
    // stand in capitals.
    yaz(f->EditPlaka, QStringLiteral("ş"));
    EXPECT_EQ(f->EditPlaka->text(), QStringLiteral("34  12Ş"));
    EXPECT_EQ(cevaplar.count(), 2);
}

// A pasted plate with letters the code page lacks used to be stored with
// question marks, and one of the same length then matched that row and
// opened its payment screen.
TEST_F(PlakaKodSayfasiTest, PastedPlateIsRefusedBeforeAnyEntryOrExit) {
    ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("0"));
    iceridekiArac(QStringLiteral("34 ?? 12"), an(2024, 5, 17, 8, 0));
    f->EditPlaka->setFocus();
    const std::vector<std::pair<QString, QString>> durumlar = {
        {QStringLiteral("34 ЖЖ 12"), QStringLiteral("Ж")},
        {QStringLiteral("34 ЯЯ 12"), QStringLiteral("Я")},
        // beyond the first plane: named whole
        {QStringLiteral("34 \U0001F697 12"), QStringLiteral("\U0001F697")},
    };
    for (const auto& [yapistirilan, harf] : durumlar) {
        cevaplar.clear();
        f->EditPlaka->setText(QStringLiteral("06"));
        f->EditPlaka->selectAll();
        QApplication::clipboard()->setText(yapistirilan);
        QTest::keyClick(f->EditPlaka, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f->EditPlaka->text(), QStringLiteral("06")) << yapistirilan.toStdString();
        ASSERT_EQ(cevaplar.count(), 1) << yapistirilan.toStdString();
        EXPECT_EQ(cevaplar.last().text, ret(harf));
        f->EditPlaka->clear();
        odemeEkraniniKapat();
        QTest::keyClick(f->EditPlaka, Qt::Key_Return);
    }
    EXPECT_EQ(odemeEkraniSayisi, 0);
    EXPECT_EQ(hareketSayisi(), 1);
    EXPECT_EQ(hareketler(QStringLiteral("34 ?? 12")).at(0)["ARACDURUM"].toString(), QStringLiteral("I"));
}

// The note and the two extra fields go into the movement too.
TEST_F(PlakaKodSayfasiTest, NoteAndExtraFieldsRefuseThemAlike) {
    ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("0"));
    for (QLineEdit* e : {f->EditTANIM1, f->EditTANIM2}) {
        cevaplar.clear();
        e->setFocus();
        yaz(e, QStringLiteral("ab"));
        yaz(e, QStringLiteral("€ω"));
        EXPECT_EQ(e->text(), QStringLiteral("ab€")) << e->objectName().toStdString();
        EXPECT_EQ(kutular(), QStringList{ret(QStringLiteral("ω"))});
    }
    cevaplar.clear();
    f->MemoACIKLA->setFocus();
    yaz(f->MemoACIKLA, QStringLiteral("ön cam"));
    yaz(f->MemoACIKLA, QStringLiteral("ж"));
    yaz(f->MemoACIKLA, QStringLiteral(" kırık"));
    EXPECT_EQ(f->MemoACIKLA->toPlainText(), QStringLiteral("ön cam kırık"));
    EXPECT_EQ(kutular(), QStringList{ret(QStringLiteral("ж"))});

    plakaGir(QStringLiteral("34 ABC 12"));
    const auto h = hareketler(QStringLiteral("34 ABC 12"));
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].at("ACIKLA").toString(), QStringLiteral("ön cam kırık"));
    EXPECT_EQ(h[0].at("OZEL_TANIM1").toString(), QStringLiteral("ab€"));
}
