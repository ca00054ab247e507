/*
 * Tests TMvNotify pop-ups. Notify places a TNotifyForm in a grid of slots the size of NotifyWidth
 * x NotifyHeight, filling from the bottom right of the work area up a column and then the next
 * column to the left. Each NotifyAnimasyon call moves every form through Buyuyor, Bekliyor,
 * Kuculuyor and Bitti, and a closed form frees its slots. When MaxNotify or the grid is full,
 * notices wait in a queue that QueueTimer drains. CloseNotify, ClearNotify, a click on the text
 * and the close picture each end pop-ups.
 */
#include "components/MvNotify.h"
#include "components/NotifyU.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The main window's instance on a 1920 x 1040 work area.
class MvNotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new component for each test, so no slot, queue or timer state carries over.
        n = std::make_unique<TMvNotify>();
        n->NotifyWidth = 200;
        n->NotifyHeight = 130;
        // The lambda captures this, so a test that sets alan before notifying changes the grid.
        n->CalismaAlaniAl = [this] { return alan; };
    }

    // 9000 ms is the default duration; -1 keeps the pop-up until it is closed.
    void bildir(const QString& id, int sure = 9000) { n->Notify(QStringLiteral("Başlık"), QStringLiteral("Metin"), id, sure); }

    // Animation steps until the pop-up has grown (at most `sinir`).
    int buyut(TNotifyForm* f, int sinir = 100) {
        int adim = 0;
        // The sinir limit ends the loop if the form never leaves Buyuyor. The count includes the
        // call that switches the form to Bekliyor.
        while (f->Durum == TNotifyForm::Buyuyor && adim < sinir) {
            n->NotifyAnimasyon();
            ++adim;
        }
        return adim;
    }

    QRect alan{0, 0, 1920, 1040};
    std::unique_ptr<TMvNotify> n;
};

TEST_F(MvNotifyTest, PopupsStackFromTheBottomRightColumnByColumn) {
    // 9 columns and 8 rows of 200 x 130.
    for (int i = 0; i < 10; ++i)
        bildir(QString::number(i));
    const auto p = n->Pencereler();
    ASSERT_EQ(p.size(), 10);
    EXPECT_EQ(n->GosterilenSayisi(), 10);
    struct Beklenen {
        int sira, sutun, satir, sol, ust;
    };
    // Sol is 1920 - 200 x column: 1720 for column 1, 1520 for column 2. Before growing, Ust is the
    // bottom of the slot, 1040 - 130 x (row - 1): row 2 gives 910 and row 8 gives 130. Height
    // starts at 0.
    const Beklenen tablo[] = {
        {0, 1, 1, 1720, 1040},   // bottom right, growing from the bottom edge
        {1, 1, 2, 1720, 910},    // straight above it
        {7, 1, 8, 1720, 130},    // top of the first column
        {8, 2, 1, 1520, 1040},   // ninth: bottom of the second column
        {9, 2, 2, 1520, 910},
    };
    for (const Beklenen& b : tablo) {
        // Tags each failure with the pop-up's index.
        SCOPED_TRACE(b.sira);
        TNotifyForm* f = p[b.sira];
        EXPECT_EQ(f->Sutun, b.sutun);
        EXPECT_EQ(f->Satir, b.satir);
        EXPECT_EQ(f->Sol, b.sol);
        EXPECT_EQ(f->Ust, b.ust);
        EXPECT_EQ(f->Yukseklik, 0);
        EXPECT_EQ(f->ClickID, QString::number(b.sira));
        EXPECT_EQ(f->toolTip(), QString::number(b.sira));
    }
    // Grown, the first one sits on the bottom edge of the work area.
    EXPECT_EQ(buyut(p[0]), 34);   // 33 steps of at most 4 pixels, then waiting
    EXPECT_EQ(p[0]->Yukseklik, 130);
    EXPECT_EQ(p[0]->Ust, 1040 - 130);
    // Each NotifyAnimasyon call moves every pop-up, so p[1] grew at the same time: 910 - 130 =
    // 780.
    EXPECT_EQ(p[1]->Ust, 910 - 130);
    // The timer stays on while pop-ups wait out their duration.
    EXPECT_TRUE(n->AnimasyonZamanlayici().isActive());
}

// A text with advice longer than one pop-up holds is shown whole: the
// pop-up takes the slots above its own, and gives them all back.
TEST_F(MvNotifyTest, ALongTextIsShownWholeInATallerPopup) {
    const QString uzun = QStringLiteral(
        "Giriş sunucusu başlatılamadı: 3055 portu bu bilgisayarda başka bir program tarafından kullanılıyor. O "
        "programı kapatın ya da oturum açma ekranında başka bir sunucu portu girip yeniden oturum açın "
        "(istemcilerde de aynı port girilmelidir).");
    bildir(QStringLiteral("kisa"));
    // The short pop-up holds row 1, so the long one starts at row 2 and takes Satirlar rows. Its
    // duration of -1 keeps it open.
    n->Notify(QStringLiteral("Giriş Sunucusu"), uzun, QStringLiteral("uzun"), -1);
    bildir(QStringLiteral("sonraki"));
    const auto p = n->Pencereler();
    ASSERT_EQ(p.size(), 3);
    TNotifyForm* f = p[1];
    EXPECT_EQ(p[0]->Satirlar, 1);
    ASSERT_GT(f->Satirlar, 1);
    EXPECT_EQ(f->Satir, 2);
    // the next one goes above every slot the long one took
    EXPECT_EQ(p[2]->Satir, 2 + f->Satirlar);
    // The limit is raised because a taller pop-up needs more steps to grow: 130 x Satirlar pixels
    // at up to 4 per step.
    buyut(f, 1000);
    EXPECT_EQ(f->Yukseklik, 130 * f->Satirlar);
    // Its top ends 130 x Satirlar above the bottom of row 2, which is 910.
    EXPECT_EQ(f->Ust, 910 - 130 * f->Satirlar);
    // the text label is high enough for every line of the text
    QLabel* metin = f->LabelNotify;
    EXPECT_EQ(metin->text(), uzun);
    // heightForWidth gives the height the wrapped text needs at the label's width.
    EXPECT_GE(metin->height(), metin->heightForWidth(metin->width()));
    EXPECT_LE(metin->geometry().bottom(), f->Yukseklik);

    // closed, all its slots are free again: a long one fits there again
    f->Image1Click();
    // The closed form is deleted through a posted DeferredDelete event. Sending it now removes the
    // form from Pencereler before the next Notify.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    n->Notify(QStringLiteral("Giriş Sunucusu"), uzun, QStringLiteral("yine"), -1);
    const auto q = n->Pencereler();
    ASSERT_EQ(q.size(), 3);
    EXPECT_EQ(q[2]->ClickID, "yine");
    // "kisa" keeps row 1 and "sonraki" keeps row 2 + Satirlar. The new long pop-up fits in rows 2
    // to 1 + Satirlar, so every row the first one held is free again.
    EXPECT_EQ(q[2]->Satir, 2);
}

TEST_F(MvNotifyTest, AClosedPopupGivesItsSlotToTheNextOne) {
    bildir(QStringLiteral("a"));
    bildir(QStringLiteral("b"));
    TNotifyForm* a = n->Pencereler()[0];
    // Closing a lowers the shown count at once, while the deletion stays posted until it is sent.
    a->Image1Click();
    EXPECT_EQ(n->GosterilenSayisi(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bildir(QStringLiteral("c"));
    const auto p = n->Pencereler();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[1]->ClickID, "c");
    // Pencereler lists pop-ups in creation order, not in row order: b first, then c in the freed
    // row 1.
    EXPECT_EQ(p[1]->Satir, 1);   // the bottom slot again
    EXPECT_EQ(p[0]->Satir, 2);
}

TEST_F(MvNotifyTest, PopupWaitsItsDurationThenSlidesAwayAndCloses) {
    bildir(QStringLiteral("a"), 200);
    TNotifyForm* f = n->Pencereler()[0];
    buyut(f);
    ASSERT_EQ(f->Durum, TNotifyForm::Bekliyor);
    for (int i = 0; i < 10; ++i)
        n->NotifyAnimasyon();
    EXPECT_EQ(f->Durum, TNotifyForm::Bekliyor);   // 200 ms are 10 steps of 20
    n->NotifyAnimasyon();
    EXPECT_EQ(f->Durum, TNotifyForm::Kuculuyor);
    int adim = 0;
    // Shrinking to height 0 sets Bitti; the adim limit ends the loop if it never does.
    while (f->Durum == TNotifyForm::Kuculuyor && adim++ < 100)
        n->NotifyAnimasyon();
    EXPECT_EQ(f->Durum, TNotifyForm::Bitti);
    EXPECT_EQ(f->Yukseklik, 0);
    // The close request is posted; the count drops when it arrives.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(n->GosterilenSayisi(), 0);
    EXPECT_TRUE(n->Pencereler().isEmpty());
    // The animation timer stops once no pop-up is left.
    EXPECT_FALSE(n->AnimasyonZamanlayici().isActive());
}

TEST_F(MvNotifyTest, DurationMinusOneStaysUntilClosed) {
    bildir(QStringLiteral("a"), -1);
    TNotifyForm* f = n->Pencereler()[0];
    buyut(f);
    // 2000 steps of 20 ms are 40 seconds, and the pop-up still waits.
    for (int i = 0; i < 2000; ++i)
        n->NotifyAnimasyon();
    EXPECT_EQ(f->Durum, TNotifyForm::Bekliyor);
    n->CloseNotify(QStringLiteral("a"));
    EXPECT_EQ(f->Durum, TNotifyForm::Kuculuyor);
}

TEST_F(MvNotifyTest, CloseNotifyClosesOnlyItsClickIdOrAll) {
    bildir(QStringLiteral("a"), -1);
    bildir(QStringLiteral("b"), -1);
    bildir(QStringLiteral("a"), -1);
    for (TNotifyForm* f : n->Pencereler())
        buyut(f);
    // "yok" matches no ClickID, so nothing closes. "a" closes both pop-ups with that id, and "-1"
    // closes all the rest.
    n->CloseNotify(QStringLiteral("yok"));
    for (TNotifyForm* f : n->Pencereler())
        EXPECT_EQ(f->Durum, TNotifyForm::Bekliyor);
    n->CloseNotify(QStringLiteral("a"));
    const auto p = n->Pencereler();
    EXPECT_EQ(p[0]->Durum, TNotifyForm::Kuculuyor);
    EXPECT_EQ(p[1]->Durum, TNotifyForm::Bekliyor);
    EXPECT_EQ(p[2]->Durum, TNotifyForm::Kuculuyor);
    n->CloseNotify(QStringLiteral("-1"));
    EXPECT_EQ(p[1]->Durum, TNotifyForm::Kuculuyor);
}

TEST_F(MvNotifyTest, MaxNotifyQueuesTheRestUntilOneHasClosed) {
    n->MaxNotify = 2;
    bildir(QStringLiteral("1"));
    bildir(QStringLiteral("2"));
    // With MaxNotify at 2, the third notice is queued, and the queue timer checks it every 10000
    // ms.
    bildir(QStringLiteral("3"));
    EXPECT_EQ(n->GosterilenSayisi(), 2);
    EXPECT_EQ(n->KuyrukUzunlugu(), 1);
    EXPECT_TRUE(n->KuyrukZamanlayici().isActive());
    EXPECT_EQ(n->KuyrukZamanlayici().interval(), 10000);
    // Nothing closed yet: the queue keeps waiting.
    n->QueueTimer();
    EXPECT_EQ(n->KuyrukUzunlugu(), 1);
    // close() frees the bottom slot right away, so the next QueueTimer call shows "3" there in row
    // 1.
    n->Pencereler()[0]->close();
    n->QueueTimer();
    EXPECT_EQ(n->KuyrukUzunlugu(), 0);
    const auto p = n->Pencereler();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[1]->ClickID, "3");
    EXPECT_EQ(p[1]->Satir, 1);
}

TEST_F(MvNotifyTest, AFullScreenQueuesInsteadOfOverlapping) {
    // 400 / 200 gives 2 columns and 260 / 130 gives 2 rows, so the fifth notice is queued. The
    // third pop-up sits in column 2, row 1; closing it frees that slot, and "4" takes it.
    alan = QRect(0, 0, 400, 260);   // 2 x 2 slots
    for (int i = 0; i < 5; ++i)
        bildir(QString::number(i));
    EXPECT_EQ(n->GosterilenSayisi(), 4);
    EXPECT_EQ(n->KuyrukUzunlugu(), 1);
    n->QueueTimer();
    EXPECT_EQ(n->KuyrukUzunlugu(), 1);
    n->Pencereler()[2]->close();
    n->QueueTimer();
    EXPECT_EQ(n->KuyrukUzunlugu(), 0);
    EXPECT_EQ(n->Pencereler().last()->ClickID, "4");
    EXPECT_EQ(n->Pencereler().last()->Sutun, 2);
    EXPECT_EQ(n->Pencereler().last()->Satir, 1);
}

TEST_F(MvNotifyTest, ClearNotifyEmptiesTheQueueAndClosesAll) {
    n->MaxNotify = 1;
    bildir(QStringLiteral("1"), -1);
    bildir(QStringLiteral("2"), -1);
    // The queued "2" is dropped, and the one shown starts sliding away.
    n->ClearNotify();
    EXPECT_EQ(n->KuyrukUzunlugu(), 0);
    EXPECT_EQ(n->Pencereler()[0]->Durum, TNotifyForm::Kuculuyor);
}

TEST_F(MvNotifyTest, ClickOnTheTextReportsTheClickIdAndCloses) {
    QStringList tiklanan;
    QObject* gonderen = nullptr;
    n->OnMvNotifyClick = [&](QObject* s, const QString& id) {
        gonderen = s;
        tiklanan << id;
    };
    // The colours given here become the start and end colours of the form. Since the last argument
    // is left out, the options button stays hidden.
    n->Notify(QStringLiteral("Abone Giriş Yaptı!"), QStringLiteral("Plaka No : 34 ABC 12"),
              QStringLiteral("KOMUT=ABONEBILGISI=7"), 9000, Qt::white, QColor(210, 252, 186));
    TNotifyForm* f = n->Pencereler()[0];
    EXPECT_EQ(f->LabelBaslik->text(), "Abone Giriş Yaptı!");
    EXPECT_EQ(f->LabelNotify->text(), "Plaka No : 34 ABC 12");
    EXPECT_EQ(f->BaslangicRengi, QColor(Qt::white));
    EXPECT_EQ(f->BitisRengi, QColor(210, 252, 186));
    EXPECT_FALSE(f->BitBtnSecenekler->isVisibleTo(f));
    // A click on the text label reports the form as sender along with its ClickID, then closes the
    // form.
    QTest::mouseClick(f->LabelNotify, Qt::LeftButton);
    EXPECT_EQ(tiklanan, QStringList{QStringLiteral("KOMUT=ABONEBILGISI=7")});
    EXPECT_EQ(gonderen, static_cast<QObject*>(f));
    EXPECT_EQ(n->GosterilenSayisi(), 0);
    // The close picture closes without a click report.
    bildir(QStringLiteral("x"));
    n->Pencereler()[0]->Image1Click();
    EXPECT_EQ(tiklanan.size(), 1);
}

TEST_F(MvNotifyTest, ColoursDefaultToTheComponentsAndOptionsShowTheMenu) {
    EXPECT_EQ(n->StartColor, QColor(235, 239, 242));
    EXPECT_EQ(n->EndColor, QColor(80, 137, 184));
    QMenu menu;
    n->PopupMenu = &menu;
    // Invalid QColor arguments fall back to StartColor and EndColor. true shows the options button
    // with PopupMenu as its menu.
    n->Notify(QStringLiteral("T"), QStringLiteral("M"), QString(), 100, QColor(), QColor(), true);
    TNotifyForm* f = n->Pencereler()[0];
    EXPECT_EQ(f->BaslangicRengi, n->StartColor);
    EXPECT_EQ(f->BitisRengi, n->EndColor);
    EXPECT_TRUE(f->BitBtnSecenekler->isVisibleTo(f));
    EXPECT_EQ(f->BitBtnSecenekler->menu(), &menu);
    // Reset while the local menu still exists, so the pop-ups that point at it go first.
    n.reset();   // the component frees its pop-ups
}

} // namespace
