// The form header and the progress bar.
#include "components/MVFormHeader.h"
#include "components/MVProgress.h"
#include "data/GenelForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>

namespace {

// Renders the widget off screen with grab and reads one pixel; every drawing check in these tests
// goes through it.
QColor pixel(QWidget& w, int x, int y) { return QColor(w.grab().toImage().pixel(x, y)); }

TEST(MVFormHeader, HasTheClassicLook) {
    TMVFormHeader h(nullptr, QStringLiteral("Abone Kartı"));
    EXPECT_EQ(h.Title(), QStringLiteral("Abone Kartı"));
    // The default colours are given as integer colour values converted by TColorToQColor.
    EXPECT_EQ(h.StartColor(), TColorToQColor(13538147));
    EXPECT_EQ(h.EndColor(), TColorToQColor(16773093));
    EXPECT_EQ(h.TitleFontColor(), QColor(Qt::white));
    EXPECT_TRUE(h.TitleFont().bold());
    EXPECT_EQ(h.TitleFont().pointSize(), 14);
    EXPECT_EQ(h.height(), 30);
    EXPECT_EQ(h.ImageIndex(), -1);
    EXPECT_EQ(h.About(), QStringLiteral("s1.02"));
}

TEST(MVFormHeader, WithoutImagesShowsTheBulletInTheEndColour) {
    TMVFormHeader h;
    h.resize(300, 30);
    h.SetEndColor(QColor(10, 200, 30));
    // With no image list the bullet near the left edge is drawn in the end colour.
    EXPECT_EQ(pixel(h, 25, 15), QColor(10, 200, 30));
    TImageList liste;
    QPixmap kirmizi(16, 16);
    kirmizi.fill(Qt::red);
    liste.Add(kirmizi);
    h.SetImageList(&liste);
    h.SetImageIndex(0);
    // The 16-pixel picture starts at x 5 and is centred in the 30-pixel height (rows 7 to 22), so
    // (8, 15) falls inside it.
    EXPECT_EQ(pixel(h, 8, 15), QColor(Qt::red)) << "the picture at x 5, centred";
}

TEST(MVFormHeader, TheBulletStandsOnlyWhereNoPictureIsChosen) {
    TImageList liste;
    QPixmap kirmizi(16, 16);
    kirmizi.fill(Qt::red);
    liste.Add(kirmizi);
    const QColor bullet(10, 200, 30);
    struct Case {
        const char* ad;
        bool withList;
        int index;
        bool bulletShown;
    } cases[] = {
        {"no list", false, -1, true},
        {"no list, an index", false, 0, true},
        {"a list, no index", true, -1, true},
        {"a list, an index without a picture", true, 5, false},
    };
    for (const Case& c : cases) {
        TMVFormHeader h;
        h.resize(300, 30);
        // A black start colour keeps the gradient at x 25 clearly apart from the bullet colour, so
        // the pixel shows whether the bullet is drawn.
        h.SetStartColor(QColor(0, 0, 0));
        h.SetEndColor(bullet);
        h.SetImageList(c.withList ? &liste : nullptr);
        h.SetImageIndex(c.index);
        EXPECT_EQ(pixel(h, 25, 15) == bullet, c.bulletShown) << c.ad;
    }
}

TEST(MVFormHeader, TheGradientRunsFromStartToEndColour) {
    TMVFormHeader h;
    h.resize(600, 30);
    h.SetStartColor(QColor(0, 0, 0));
    h.SetEndColor(QColor(255, 255, 255));
    // The thresholds leave room for gradient steps: near the left edge is almost the start colour,
    // near the right edge almost the end colour.
    EXPECT_LT(pixel(h, 4, 3).lightness(), 10);
    EXPECT_GT(pixel(h, 594, 3).lightness(), 245);
}

TEST(MVFormHeader, AMenuItemGivesItsCaptionWithoutAccessKeysAndItsPicture) {
    TMVFormHeader h;
    int baslikDegisti = 0, resimDegisti = 0;
    h.OnTitleChange = [&] { ++baslikDegisti; };
    h.OnImageIndexChange = [&] { ++resimDegisti; };
    QAction oge(QStringLiteral("&Abone Kayıtları"));
    oge.setProperty("ImageIndex", 4);
    // The caption and the "ImageIndex" property of the action are taken over, and each change
    // callback fires once.
    h.SetMenuItem(&oge);
    EXPECT_EQ(h.Title(), QStringLiteral("Abone Kayıtları"));
    EXPECT_EQ(h.ImageIndex(), 4);
    EXPECT_EQ(baslikDegisti, 1);
    EXPECT_EQ(resimDegisti, 1);
    QAction resimsiz(QStringLiteral("Çek&ici && Firma"));
    h.SetMenuItem(&resimsiz);
    // Each & is removed, so the two spaces around "&&" are left next to each other.
    EXPECT_EQ(h.Title(), QStringLiteral("Çekici  Firma")) << "every & goes";
    // An action without the "ImageIndex" property resets the index to -1.
    EXPECT_EQ(h.ImageIndex(), -1);
}

TEST(MVFormHeader, AssignComponentCopiesColoursAndOptionallyImages) {
    TImageList liste;
    TMVFormHeader sablon;
    sablon.SetStartColor(QColor(1, 2, 3));
    sablon.SetEndColor(QColor(4, 5, 6));
    sablon.SetTitleFontColor(QColor(7, 8, 9));
    sablon.SetImageList(&liste);
    sablon.SetImageIndex(2);
    sablon.SetTitle(QStringLiteral("Şablon"));
    TMVFormHeader h(nullptr, QStringLiteral("Kendi"));
    h.AssignComponent(&sablon, false);
    EXPECT_EQ(h.StartColor(), QColor(1, 2, 3));
    EXPECT_EQ(h.EndColor(), QColor(4, 5, 6));
    EXPECT_EQ(h.TitleFontColor(), QColor(7, 8, 9));
    EXPECT_EQ(h.ImageList(), nullptr);
    // The title is not copied; with false the image list stays unset, and with true both the list
    // and the index come over.
    EXPECT_EQ(h.Title(), QStringLiteral("Kendi"));
    h.AssignComponent(&sablon, true);
    EXPECT_EQ(h.ImageList(), &liste);
    EXPECT_EQ(h.ImageIndex(), 2);
}

TEST(MVProgress, HasTheClassicDefaults) {
    TMVProgress p;
    EXPECT_EQ(p.size(), QSize(100, 35));
    EXPECT_EQ(p.Max(), 100);
    EXPECT_EQ(p.Position(), 0);
    EXPECT_EQ(p.Oriention(), TMVProgress::mvVertical);
    EXPECT_EQ(p.BorderStyle(), TMVProgress::bsSingle);
    EXPECT_TRUE(p.Ctl3D());
    EXPECT_TRUE(p.ShowText());
    EXPECT_FALSE(p.ShowPosition());
    EXPECT_EQ(p.BackColor(), QColor(Qt::white));
    EXPECT_EQ(p.ForeColor(), QColor(Qt::blue));
    EXPECT_EQ(p.About(), QStringLiteral("s1.03"));
}

TEST(MVProgress, PositionIgnoresNegativeAndTooLargeValues) {
    TMVProgress p;
    p.SetPosition(30);
    p.SetPosition(-5);
    EXPECT_EQ(p.Position(), 30);
    // 100.5 is above Max 100 and is ignored, while 100 itself is accepted.
    p.SetPosition(100.5);
    EXPECT_EQ(p.Position(), 30);
    p.SetPosition(100);
    EXPECT_EQ(p.Position(), 100);
    p.SetMin(-1);
    EXPECT_EQ(p.Min(), 0);
    p.SetMin(5);
    EXPECT_EQ(p.Min(), 5);
    p.SetOriention(TMVProgress::mvHorizontal);
    // Changing the orientation resets the position to 0, so later tests set the position again
    // after switching.
    EXPECT_EQ(p.Position(), 0) << "a new orientation starts again";
}

TEST(MVProgress, TheTextShowsStatementPositionAndPercent) {
    struct Case {
        double max, pos;
        bool showPosition;
        const char* statement;
        const char* text;
    };
    // The text is the statement, then " (pos/max)" when ShowPosition is set, then " %" and the
    // percent rounded half to even: 25 of 1000 is 2.5 and gives 2, 35 of 1000 is 3.5 and gives 4,
    // and 1 of 3 gives 33.
    const Case cases[] = {
        {100, 45, false, "Excel e Aktarılıyor... ", "Excel e Aktarılıyor...  %45"},
        {0, 0, false, "", " %0"},
        {200, 90, true, "Kayıt", "Kayıt (90/200) %45"},
        {1000, 25, false, "", " %2"},    // 2.5 rounds to the even 2
        {1000, 35, false, "", " %4"},    // 3.5 rounds to the even 4
        {3, 1, true, "", " (1/3) %33"},
    };
    for (const Case& c : cases) {
        TMVProgress p;
        p.SetMax(c.max);
        p.SetPosition(c.pos);
        p.SetShowPosition(c.showPosition);
        p.SetStatement(QString::fromUtf8(c.statement));
        EXPECT_EQ(p.DisplayText().toStdString(), std::string(c.text));
    }
    TMVProgress sifir;
    sifir.SetMax(0);
    sifir.SetPosition(0);
    EXPECT_EQ(sifir.Percent(), 0) << "Max 0 shows 0 percent";
}

TEST(MVProgress, FillsFromTheLeftInTheForeColour) {
    TMVProgress p;
    p.resize(204, 20);
    p.SetShowText(false);
    p.SetForeColor(QColor(200, 0, 0));
    p.SetBackColor(QColor(0, 200, 0));
    p.SetPosition(50);
    // Position 50 of Max 100 on a 204-wide bar fills about half the width, so x 20 is in the fore
    // colour and x 180 in the back colour.
    EXPECT_EQ(pixel(p, 20, 10), QColor(200, 0, 0));
    EXPECT_EQ(pixel(p, 180, 10), QColor(0, 200, 0));
    p.SetOriention(TMVProgress::mvHorizontal);
    p.SetPosition(50);
    EXPECT_EQ(pixel(p, 100, 17), QColor(200, 0, 0)) << "upwards from the bottom";
    EXPECT_EQ(pixel(p, 100, 3), QColor(0, 200, 0));
}

TEST(MVProgress, TextIsDrawnInTheInverseOfTheBar) {
    TMVProgress p;
    p.resize(300, 40);
    p.SetForeColor(QColor(255, 0, 0));
    p.SetBackColor(QColor(255, 255, 255));
    // The full bar is red, so text drawn in its inverse comes out as (0, 255, 255); the loop scans
    // the middle of the bar for such a pixel.
    p.SetPosition(100);
    const QImage img = p.grab().toImage();
    bool tersVar = false;
    for (int x = 100; x < 200 && !tersVar; ++x)
        for (int y = 10; y < 30; ++y)
            if (QColor(img.pixel(x, y)) == QColor(0, 255, 255)) {   // white text over red
                tersVar = true;
                break;
            }
    EXPECT_TRUE(tersVar);
}

} // namespace
