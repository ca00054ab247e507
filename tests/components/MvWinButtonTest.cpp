// The program's buttons: presses, keys, modal results, drop-down menus and
// painting states.
#include "components/MvBitBtn.h"
#include "components/MvSpeedButton.h"
#include "components/MvWinButton.h"
#include "tests/components/BilesenTestYardimci.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QEnterEvent>
#include <QImage>
#include <QMenu>

using namespace bilesentest;

namespace {

// Counts OnClick calls; bagla replaces any handler the button already had.
struct Sayac {
    int tik = 0;
    void bagla(TMvWinButton& b) {
        b.OnClick = [this](TMvWinButton*) { ++tik; };
    }
};

TEST(MvWinButton, HasTheClassicDefaults) {
    TMvWinButton b;
    EXPECT_EQ(b.size(), QSize(100, 30));
    EXPECT_TRUE(b.ParentColor());
    EXPECT_EQ(b.RaiseCol(), QColor(Qt::white));
    EXPECT_EQ(b.OverCol(), QColor(0, 0, 255)) << "$FF0000 is blue";
    EXPECT_EQ(b.GlphyAlign(), TMvWinButton::poLeft);
    EXPECT_EQ(b.ImageIndex(), -1);
    EXPECT_EQ(b.ModalResult(), mrNone);
    EXPECT_TRUE(b.ShowCaption());
    EXPECT_EQ(b.Gradient(), TMvWinButton::grNone);
    EXPECT_TRUE(b.font().bold());
    EXPECT_EQ(b.font().pointSize(), 8);
    EXPECT_EQ(b.About(), QStringLiteral("s1.06"));
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
    // Giving the button its own colour clears ParentColor.
    b.SetColor(QColor(1, 2, 3));
    EXPECT_FALSE(b.ParentColor()) << "a colour of its own";
    EXPECT_EQ(b.Color(), QColor(1, 2, 3));
}

TEST(MvWinButton, ADisabledButtonShowsTheGrayedColourAndIgnoresPresses) {
    TMvWinButton b;
    Sayac s;
    s.bagla(b);
    // While disabled, the caption takes the grayed colour, and neither a mouse press nor Space
    // sets Pressed or clicks. Enabled again, the caption returns to black.
    b.SetGrayedFontColor(QColor(128, 128, 128));
    b.setEnabled(false);
    EXPECT_EQ(b.CaptionColor(), QColor(128, 128, 128));
    mouseClick(&b);
    keyClick(&b, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(s.tik, 0);
    EXPECT_FALSE(b.Pressed());
    b.setEnabled(true);
    EXPECT_EQ(b.CaptionColor(), QColor(Qt::black));
}

TEST(MvWinButton, ALeftClickClicksOnceAndReleasingOutsideDoesNot) {
    TMvWinButton b;
    Sayac s;
    s.bagla(b);
    int asagi = 0, yukari = 0;
    b.OnMouseDown = [&](TMvWinButton*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ++asagi; };
    b.OnMouseUp = [&](TMvWinButton*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ++yukari; };
    // A press sets Pressed and MouseHeld and paints the caption in OverCol. A release on the face
    // then clicks once and fires down and up once each.
    mouse(&b, QEvent::MouseButtonPress, QPoint(10, 10));
    EXPECT_TRUE(b.Pressed());
    EXPECT_TRUE(b.MouseHeld());
    EXPECT_EQ(b.CaptionColor(), b.OverCol());
    mouse(&b, QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_EQ(s.tik, 1);
    EXPECT_EQ(asagi, 1);
    EXPECT_EQ(yukari, 1);
    EXPECT_FALSE(b.Pressed());

    mouse(&b, QEvent::MouseButtonPress, QPoint(10, 10));
    // x = 300 lies outside the 100-pixel-wide face, so the drag clears Pressed and the later
    // release does not click.
    mouseDrag(&b, QPoint(300, 10));
    EXPECT_FALSE(b.Pressed()) << "leaving the face releases the press";
    mouse(&b, QEvent::MouseButtonRelease, QPoint(300, 10));
    EXPECT_EQ(s.tik, 1);
}

TEST(MvWinButton, SpacePressedAndReleasedClicksOnceEnterClicksAtOnce) {
    TMvWinButton b;
    Sayac s;
    s.bagla(b);
    // Space clicks on release, not on press. An auto-repeated press, marked by the last argument
    // true, does not click. Return clicks on its press.
    key(&b, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(b.Pressed());
    key(&b, Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier, QEvent::KeyPress, true);   // held down
    EXPECT_EQ(s.tik, 0);
    key(&b, Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier, QEvent::KeyRelease);
    EXPECT_EQ(s.tik, 1);
    key(&b, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(s.tik, 2);
    // another key between press and release cancels the press
    key(&b, Qt::Key_Space, QStringLiteral(" "));
    key(&b, Qt::Key_A, QStringLiteral("a"));
    key(&b, Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier, QEvent::KeyRelease);
    EXPECT_EQ(s.tik, 2);
}

TEST(MvWinButton, ModalResultClosesAModalFormOnClickZeroLeavesItOpen) {
    QDialog form;
    auto* tamam = new TMvWinButton(&form);
    tamam->SetModalResult(mrOk);
    auto* bos = new TMvWinButton(&form);
    bool bostanSonraAcik = false;
    int sonucBostan = -1;
    atModal([&](QWidget*) {
        // The first click comes from a button with result 0. The zero-delay timer records the
        // dialog state on a later pass of the event loop and then clicks the mrOk button, which
        // makes exec return mrOk.
        mouseClick(bos);
        QTimer::singleShot(0, [&] {
            bostanSonraAcik = form.isVisible();
            sonucBostan = form.result();
            mouseClick(tamam);
        });
    });
    EXPECT_EQ(form.exec(), mrOk);
    EXPECT_TRUE(bostanSonraAcik);
    EXPECT_EQ(sonucBostan, 0);
}

TEST(MvWinButton, AClickHandlerMaySetTheResultBackToKeepTheFormOpen) {
    QDialog form;
    auto* kaydet = new TMvWinButton(&form);
    kaydet->SetModalResult(mrOk);
    int deneme = 0;
    // The result is checked after OnClick returns, so setting mrNone from the handler keeps the
    // dialog open. The second click leaves mrOk and closes it.
    kaydet->OnClick = [&](TMvWinButton*) {
        if (++deneme == 1)
            form.setResult(mrNone);   // the check failed: stay
    };
    atModal([&](QWidget*) {
        mouseClick(kaydet);
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(form.isVisible());
            mouseClick(kaydet);
        });
    });
    EXPECT_EQ(form.exec(), mrOk);
    EXPECT_EQ(deneme, 2);
}

TEST(MvWinButton, ADropDownMenuOpensUnderTheButtonAndTheButtonClicksAfterIt) {
    QWidget form;
    auto* b = new TMvWinButton(&form);
    QMenu menu;
    menu.addAction(QStringLiteral("Yazdır"));
    b->SetDropDownMenu(&menu);
    Sayac s;
    s.bagla(*b);
    bool menuAcildi = false;
    QPoint menuYeri;
    // The press opens the menu and waits in it, so this timer runs while the menu is up. It
    // records the popup and its position and closes it.
    QTimer::singleShot(0, [&] {
        QWidget* p = QApplication::activePopupWidget();
        menuAcildi = p == &menu;
        if (p) {
            menuYeri = p->pos();
            p->close();
        }
    });
    mouse(b, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_TRUE(menuAcildi);
    // The menu opens at the button's point (1, height + 1) in screen coordinates. After it closes,
    // the button clicks once and clears Pressed.
    EXPECT_EQ(menuYeri, b->mapToGlobal(QPoint(1, b->height() + 1)));
    EXPECT_EQ(s.tik, 1);
    EXPECT_FALSE(b->Pressed());
    mouse(b, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(s.tik, 1) << "the release after the menu does not click again";

    // Enter opens the menu instead of clicking
    closePopupSoon();
    // Return opens the menu instead of clicking; closePopupSoon is set up so the menu gets closed.
    key(b, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(s.tik, 1);
}

TEST(MvWinButton, TheActionGivesCaptionAndStateAndRunsOnClick) {
    TMvWinButton b;
    QAction a(QStringLiteral("Kaydet"));
    int calisti = 0;
    QObject::connect(&a, &QAction::triggered, [&] { ++calisti; });
    // The action gives the caption and enabled state, and a click triggers it only while no
    // OnClick of the button's own is set.
    b.SetAction(&a);
    EXPECT_EQ(b.Caption(), QStringLiteral("Kaydet"));
    a.setEnabled(false);
    EXPECT_FALSE(b.isEnabled());
    a.setEnabled(true);
    mouseClick(&b);
    EXPECT_EQ(calisti, 1);
    b.OnClick = [](TMvWinButton*) {};
    mouseClick(&b);
    EXPECT_EQ(calisti, 1) << "an OnClick of its own runs instead of the action";
}

TEST(MvWinButton, PaintsTheRaisedStripsOnlyWhenNotPressed) {
    TMvWinButton b;
    b.SetColor(QColor(0, 0, 200));
    b.SetRaiseCol(QColor(0, 255, 0));
    // On the 100 x 30 button, column 1 and row 2 show the RaiseCol strips, column 0 the black
    // outline, column 98 an inner black line, and (50, 26) the face colour.
    QImage normal = b.grab().toImage();
    EXPECT_EQ(QColor(normal.pixel(1, 15)), QColor(0, 255, 0)) << "left strip";
    EXPECT_EQ(QColor(normal.pixel(50, 2)), QColor(0, 255, 0)) << "top strip";
    EXPECT_EQ(QColor(normal.pixel(0, 15)), QColor(Qt::black)) << "outline";
    EXPECT_EQ(QColor(normal.pixel(98, 15)), QColor(Qt::black)) << "inner outline at the right";
    EXPECT_EQ(QColor(normal.pixel(50, 26)), QColor(0, 0, 200)) << "face";

    mouse(&b, QEvent::MouseButtonPress, QPoint(10, 10));
    QImage basili = b.grab().toImage();
    // While pressed, the strip and the inner line both take the face colour.
    EXPECT_EQ(QColor(basili.pixel(1, 15)), QColor(0, 0, 200));
    EXPECT_EQ(QColor(basili.pixel(98, 15)), QColor(0, 0, 200)) << "no inner outline while pressed";
    mouse(&b, QEvent::MouseButtonRelease, QPoint(10, 10));
}

TEST(MvWinButton, AGradientFaceRunsFromTopToBottom) {
    TMvWinButton b;
    // 102 pixels high, so rows 5 and 96 lie near the two ends of the white-to-black run.
    b.resize(100, 102);
    b.SetGradient(TMvWinButton::grTopToBottom);
    b.SetGradStartCl(QColor(255, 255, 255));
    b.SetGradEndCl(QColor(0, 0, 0));
    const QImage img = b.grab().toImage();
    EXPECT_GT(QColor(img.pixel(50, 5)).lightness(), 230);
    EXPECT_LT(QColor(img.pixel(50, 96)).lightness(), 25);
}

TEST(MvSpeedButton, TheGlyphFollowsTheImageListAndIndex) {
    TImageList liste;
    QPixmap kirmizi(16, 16), mavi(16, 16);
    kirmizi.fill(Qt::red);
    mavi.fill(Qt::blue);
    liste.Add(kirmizi);
    liste.Add(mavi);
    TMvSpeedButton b;
    b.SetImageList(&liste);
    b.SetImageIndex(1);
    // Glyph is read from the list on each access, so Replace shows at once. An index of -1 clears
    // both Glyph and icon.
    EXPECT_EQ(QColor(b.Glyph().toImage().pixel(3, 3)), QColor(Qt::blue));
    liste.Replace(1, kirmizi);
    EXPECT_EQ(QColor(b.Glyph().toImage().pixel(3, 3)), QColor(Qt::red)) << "a change of the list shows";
    b.SetImageIndex(-1);
    EXPECT_TRUE(b.Glyph().isNull());
    EXPECT_TRUE(b.icon().isNull());
    b.SetImageIndex(0);
    {
        TImageList gecici;
        gecici.Add(mavi);
        b.SetImageList(&gecici);
        EXPECT_FALSE(b.Glyph().isNull());
    }
    // When the list is destroyed, the button drops its pointer and its picture.
    EXPECT_EQ(b.ImageList(), nullptr);
    EXPECT_TRUE(b.Glyph().isNull()) << "a list that went away takes its picture";
}

TEST(MvBitBtn, IsBoldWhileTheMouseIsOverIt) {
    TMvBitBtn b(QStringLiteral("Tamam"));
    EXPECT_EQ(b.About(), QStringLiteral("s1.01"));
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(b.font().bold());
    // An Enter event makes the font bold, and a Leave event makes it plain again.
    QEnterEvent giris(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&b, &giris);
    EXPECT_TRUE(b.font().bold());
    QEvent cikis(QEvent::Leave);
    QApplication::sendEvent(&b, &cikis);
    EXPECT_FALSE(b.font().bold());
}

} // namespace
