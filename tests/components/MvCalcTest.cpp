/*
 * Tests the calculator engine THesapMakinesi by feeding it key strings, and its window through
 * TMvCalc. tuslar turns readable letters into the control keys the engine takes. A parameterised
 * table checks the display and the tape for each key sequence, and separate tests cover Deger
 * parsing, the two-step Esc, the memory keys, and the window's keys, clipboard and close
 * confirmation.
 */
#include "components/MvCalc.h"
#include "components/MvCalcMainU.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Keys: digits, ',', 'B' Backspace, '@' root, operators, '=' Enter, 'E' Esc.
QString tuslar(const char* s) {
    // '=' becomes CR (Enter), 'B' becomes backspace and 'E' becomes Esc. '@' (root), ',', '%' and
    // the operators pass through unchanged.
    QString t = QString::fromUtf8(s);
    t.replace(QLatin1Char('='), QLatin1Char('\r'));
    t.replace(QLatin1Char('B'), QLatin1Char('\b'));
    t.replace(QLatin1Char('E'), QChar(u'\x1b'));
    return t;
}

struct Durum {
    const char* tuslar;
    const char* ekran;
    // An empty string means the tape must be empty.
    const char* serit;   // tape lines joined by '|', nullptr: not checked
};

class HesapTablosu : public ::testing::TestWithParam<Durum> {};

TEST_P(HesapTablosu, TusDizisiEkraniVerir) {
    THesapMakinesi h;
    h.Tuslar(tuslar(GetParam().tuslar));
    EXPECT_EQ(h.Ekran(), QString::fromUtf8(GetParam().ekran)) << GetParam().tuslar;
    if (GetParam().serit) {
        EXPECT_EQ(h.Serit().join(QLatin1Char('|')), QString::fromUtf8(GetParam().serit)) << GetParam().tuslar;
    }
}

// The display uses ',' for decimals and '.' for thousands, and input stops at 15 digits (19 typed
// digits show only the first 15). Percent works on the accumulator: 200+10% adds 20, while 200*10%
// multiplies by 0,1. Results that need more than 15 digits switch to exponent form, so
// 999999999999999+1 shows "1E15". Test names come from each key string through the vaka::AlanAdi
// name generator.
INSTANTIATE_TEST_SUITE_P(
    Hesap, HesapTablosu,
    ::testing::Values(
        // left to right, no precedence
        Durum{"12+3*2=", "30", "12 + 3 = 15|15 * 2 = 30"},
        // percent of the accumulator completes the addition at once
        Durum{"200+10%", "220", "200 + 20 = 220"},
        Durum{"200*10%", "20", "200 * 0,1 = 20"},
        // two operators in a row compute once
        Durum{"2++3=", "5", "2 + 3 = 5"},
        Durum{"1234567", "1.234.567", ""},
        Durum{"1234,5", "1.234,5", ""},
        Durum{"1234567890123456789", "123.456.789.012.345", ""},
        Durum{"5-8=", "-3", nullptr},
        Durum{"0-1234=", "-1.234", nullptr},
        Durum{"1,5+1,25=", "2,75", nullptr},
        Durum{"10/4=", "2,5", nullptr},
        Durum{"9@", "3", nullptr},
        Durum{"2@", "1,4142135623731", nullptr},
        Durum{"123B", "12", nullptr},
        Durum{"1BB", "0", nullptr},
        Durum{",5+1=", "1,5", nullptr},
        Durum{"1,,2", "1,2", nullptr},
        // division by any zero and the root of a negative number
        Durum{"5/0=", "Hata", nullptr},
        Durum{"5/0,=", "Hata", nullptr},
        Durum{"5/0,00=", "Hata", nullptr},
        Durum{"0-4=@", "Hata", nullptr},
        // only Esc leaves the error; the next key works again
        Durum{"5/0=123", "Hata", nullptr},
        Durum{"5/0=E7", "7", nullptr},
        // results longer than the display keep their magnitude
        Durum{"999999999999999*999999999999999=", "1E30", nullptr},
        Durum{"0-999999999999999*10=", "-1E16", nullptr},
        Durum{"1/3=", "0,3333333333333", nullptr},
        Durum{"2/3=", "0,6666666666666", nullptr},
        Durum{"1/700000000000000=", "1,428571429E-15", nullptr},
        Durum{"123456789012345+1=", "123.456.789.012.346", nullptr},
        Durum{"999999999999999+1=", "1E15", nullptr},
        // Esc on a non-zero display resets
        Durum{"12+3E", "0", ""}), vaka::AlanAdi{[](const Durum& d) { return d.tuslar; }});

// Deger reads display text with ',' as the decimal mark: "1.5" has no value, while "-" and "0,"
// are 0. After "0-5=" the input is "-5", Backspace leaves "-", and "+7=" then gives 0 + 7 = 7.
TEST(HesapMakinesi, YalnizEksiSifirSayilir) {
    EXPECT_EQ(THesapMakinesi::Deger(QStringLiteral("-")), 0.0);
    EXPECT_EQ(THesapMakinesi::Deger(QStringLiteral("0,")), 0.0);
    EXPECT_EQ(THesapMakinesi::Deger(QStringLiteral("-2,5")), -2.5);
    EXPECT_FALSE(THesapMakinesi::Deger(QStringLiteral("1.5")).has_value());
    // "-5", Backspace: a lone minus, which adds as 0
    THesapMakinesi h;
    h.Tuslar(tuslar("0-5="));
    EXPECT_EQ(h.Giris(), QStringLiteral("-5"));
    h.Tus(QChar(u'\b'));
    h.Tuslar(tuslar("+7="));
    EXPECT_EQ(h.Ekran(), QStringLiteral("7"));
}

// Tus returns true when it handled the key. Esc on a non-zero display resets it; Esc on "0"
// returns false, leaving the close to the caller.
TEST(HesapMakinesi, IkinciEscKapatir) {
    THesapMakinesi h;
    h.Tuslar(QStringLiteral("12"));
    EXPECT_TRUE(h.Tus(QChar(u'\x1b')));
    EXPECT_EQ(h.Ekran(), QStringLiteral("0"));
    EXPECT_FALSE(h.Tus(QChar(u'\x1b')));
}

// Memory trace: M+ with 12 gives 12, M+ with 15 (12+3) gives 27, M− with 5 gives 22, and recall
// shows 22. Clearing makes the memory unused and 0.
TEST(HesapMakinesi, Hafiza) {
    THesapMakinesi h;
    h.Tuslar(QStringLiteral("12"));
    h.HafizayaEkle();
    h.Tuslar(tuslar("+3="));
    h.HafizayaEkle();
    h.Tuslar(QStringLiteral("5"));
    h.HafizadanCikar();
    EXPECT_TRUE(h.HafizaKullanildi());
    h.HafizayiGoster();
    EXPECT_EQ(h.Ekran(), QStringLiteral("22"));
    h.HafizayiSifirla();
    EXPECT_FALSE(h.HafizaKullanildi());
    EXPECT_EQ(h.Hafiza(), 0.0);
}

TEST(MvCalcPencere, TuslarVeKapatmaSorusu) {
    TMvCalc c;
    c.CalcCaption = QStringLiteral("Mordaven");
    c.Execute();
    TMvCalcMainF* f = c.Pencere();
    ASSERT_TRUE(f);
    EXPECT_TRUE(c.Acik());
    EXPECT_EQ(f->LabelCAP->text(), QStringLiteral("Mordaven"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Mordaven Hesap Makinesi"));
    // After "12+3", pressing '*' must leave 15 on the clipboard. Buton2 then enters 2, and Enter
    // completes 15 * 2 = 30 on both the display and the tape.
    QTest::keyClicks(f, QStringLiteral("12+3"));
    QTest::keyClick(f, Qt::Key_Asterisk);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("15"));
    f->findChild<QPushButton*>(QStringLiteral("Buton2"))->click();
    QTest::keyClick(f, Qt::Key_Return);
    EXPECT_EQ(f->LabelTEXT->text().trimmed(), QStringLiteral("30"));
    EXPECT_EQ(f->MemoISLEM->toPlainText(), QStringLiteral("12 + 3 = 15\n15 * 2 = 30"));
    // a second Execute brings the same window forward
    c.Execute();
    EXPECT_EQ(c.Pencere(), f);
    // Esc resets, the second Esc closes
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_EQ(f->LabelTEXT->text().trimmed(), QStringLiteral("0"));
    QTest::keyClick(f, Qt::Key_Escape);
    // The window is deleted through deferred deletion, so Pencere() becomes null only after
    // DeferredDelete events are processed.
    EXPECT_FALSE(c.Acik());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(c.Pencere());
}

TEST(MvCalcPencere, KapatmaSorusuIptalEdilir) {
    TMvCalc c;
    c.CloseDialog = true;
    c.Execute();
    TMvCalcMainF* f = c.Pencere();
    ASSERT_TRUE(f);
    // "Iptal" keeps the window, "Tamam" closes it
    QTimer::singleShot(0, f, [f] {
        EXPECT_TRUE(f->PanelKAPAT->isVisible());
        f->ButonIptal->click();
    });
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_TRUE(c.Acik());
    QTimer::singleShot(0, f, [f] { f->ButonTamam->click(); });
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(c.Acik());
}

} // namespace
