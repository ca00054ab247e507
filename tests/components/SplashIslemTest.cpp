// The splash window with its overlay, and the busy window.
#include "components/IslemU.h"
#include "components/SplashU.h"

#include "tests/support/Bekle.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

QRect ekranOrtasi(QSize boyut) {
    // A rect of the given size centred on the primary screen, for comparing window geometry.
    QRect r(QPoint(0, 0), boyut);
    r.moveCenter(QGuiApplication::primaryScreen()->geometry().center());
    return r;
}

} // namespace

TEST(SplashGosterilsin, OnlyAFirstArgumentSpInAnyCaseSuppressesIt) {
    const struct {
        QStringList argumanlar;
        bool gosterilir;
    } durumlar[] = {
        {{}, true},
        {{"-sp"}, false},
        {{"-SP"}, false},
        {{"-Sp"}, false},
        {{"-sP", "-g"}, false},
        {{"-g"}, true},
        {{"-g", "-sp"}, true},   // only the first argument counts
        {{"-spx"}, true},
        {{" -sp"}, true},
        {{"sp"}, true},
        {{""}, true},
    };
    // Only a first argument equal to -sp, ignoring case, hides the splash. A leading space, extra
    // characters, a missing dash or an empty string do not; an empty list shows it.
    for (const auto& d : durumlar)
        EXPECT_EQ(SplashGosterilsin(d.argumanlar), d.gosterilir) << d.argumanlar.join(',').toStdString();
}

// value x alpha / 255 with integer division (199.9 stays 199, unlike a
// rounding conversion).
TEST(AlfaCarp, PremultipliesWithIntegerDivision) {
    const struct {
        QRgb duz;
        QRgb carpilmis;
    } durumlar[] = {
        {qRgba(200, 200, 200, 200), qRgba(156, 156, 156, 200)},
        {qRgba(255, 128, 0, 255), qRgba(255, 128, 0, 255)},
        {qRgba(10, 20, 30, 0), qRgba(0, 0, 0, 0)},
        {qRgba(255, 255, 255, 128), qRgba(128, 128, 128, 128)},
        {qRgba(100, 50, 255, 51), qRgba(20, 10, 51, 51)},
        {qRgba(254, 1, 128, 1), qRgba(0, 0, 0, 1)},
        {qRgba(250, 251, 252, 254), qRgba(249, 250, 251, 254)},
    };
    // One pixel per case in a single row. Worked values: 200 x 200 / 255 = 156.9 gives 156; 100 x
    // 51 / 255 = 20; 254 x 1 / 255 gives 0; 250 x 254 / 255 = 249.02 gives 249.
    QImage resim(int(std::size(durumlar)), 1, QImage::Format_ARGB32);
    for (int i = 0; i < resim.width(); ++i)
        resim.setPixel(i, 0, durumlar[i].duz);
    AlfaCarp(resim);
    // AlfaCarp also changes the format label, so Qt reads the stored values as premultiplied.
    EXPECT_EQ(resim.format(), QImage::Format_ARGB32_Premultiplied);
    // Reads the stored words straight from the scan line, with no conversion.
    const auto* satir = reinterpret_cast<const QRgb*>(resim.constScanLine(0));
    for (int i = 0; i < resim.width(); ++i)
        EXPECT_EQ(satir[i], durumlar[i].carpilmis) << i;
}

TEST(SplashF, ABorderlessPictureWithSoftEdgesInTheMiddleOfTheScreen) {
    // Built from a name and a version string, the window is 750 x 637, frameless and centred on
    // the screen.
    TSplashF s(QStringLiteral("Vandrel"), QStringLiteral("s2.01.01.01"));
    EXPECT_EQ(s.size(), QSize(750, 637));
    EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(s.geometry(), ekranOrtasi(QSize(750, 637)));

    const QImage& r = s.Resim();
    ASSERT_EQ(r.size(), QSize(750, 637));
    EXPECT_EQ(r.format(), QImage::Format_ARGB32_Premultiplied);
    const auto alfa = [&r](int x, int y) { return qAlpha(r.pixel(x, y)); };
    // transparent corners, an opaque middle, a soft edge between
    for (const QPoint p : {QPoint(0, 0), QPoint(749, 0), QPoint(0, 636), QPoint(749, 636), QPoint(375, 0)})
        EXPECT_EQ(alfa(p.x(), p.y()), 0) << p.x() << "," << p.y();
    EXPECT_EQ(alfa(375, 318), 255);
    EXPECT_EQ(alfa(375, 60), 255);
    int kenar = 0;
    // Along row 318, at least 10 of the first 60 pixels must be partly transparent.
    for (int x = 0; x < 60; ++x)
        if (alfa(x, 318) > 0 && alfa(x, 318) < 255)
            ++kenar;
    EXPECT_GE(kenar, 10) << "the edge fades over several pixels";
    // premultiplied: no colour value above its alpha
    for (int x = 0; x < 60; ++x) {
        const QRgb p = r.pixel(x, 318);
        // In premultiplied form no channel can exceed alpha; a higher value would mean the colour
        // was never multiplied.
        EXPECT_LE(qMax(qRed(p), qMax(qGreen(p), qBlue(p))), qAlpha(p));
    }
}

// Shown, the splash gets its overlay: the same bounds, on top, the two
// lines white over a black shadow, centred, at their heights; elsewhere it
// is transparent. The overlay goes with the splash.
TEST(SplashF, TheOverlayCarriesTheTwoLines) {
    // A QPointer becomes null when the overlay is deleted, so it can be checked after the splash
    // leaves scope.
    QPointer<QWidget> ortu;
    {
        TSplashF s(QStringLiteral("Vandrel"), QStringLiteral("s2.01.01.01"));
        // The overlay is only made when the splash is shown.
        EXPECT_EQ(s.Ortu(), nullptr);
        s.show();
        ortu = s.Ortu();
        ASSERT_TRUE(ortu);
        EXPECT_TRUE(ortu->isVisible());
        EXPECT_EQ(ortu->geometry(), s.geometry());
        EXPECT_TRUE(ortu->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(ortu->windowFlags() & Qt::FramelessWindowHint);

        const QImage t = s.OrtuResmi();
        ASSERT_EQ(t.size(), QSize(750, 637));
        struct Kutu {
            // The bounds start outside any pixel index, so the first white pixel sets all four.
            int sol = 10000, sag = -1, ust = 10000, alt = -1;
            int beyaz = 0, siyah = 0;
        };
        // white and black opaque pixels of a band of rows
        auto tara = [&t](int y0, int y1) {
            Kutu k;
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < t.width(); ++x) {
                    const QRgb p = t.pixel(x, y);
                    if (qAlpha(p) != 255)
                        continue;
                    if (qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255) {
                        ++k.beyaz;
                        k.sol = std::min(k.sol, x);
                        k.sag = std::max(k.sag, x);
                        k.ust = std::min(k.ust, y);
                        k.alt = std::max(k.alt, y);
                    } else if (qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0) {
                        ++k.siyah;
                    }
                }
            return k;
        };
        // Rows 425 to 467 hold the first line and rows 468 to 499 the second.
        const Kutu satir1 = tara(425, 468);
        const Kutu satir2 = tara(468, 500);
        for (const Kutu& k : {satir1, satir2}) {
            EXPECT_GT(k.beyaz, 20);
            EXPECT_GT(k.siyah, 10);
            // Centred: the gap from column 0 to the leftmost white pixel is within 4 pixels of the
            // gap from the rightmost one to column 749.
            EXPECT_NEAR(k.sol, 749 - k.sag, 4) << "centred";
        }
        EXPECT_GE(satir1.ust, 430);
        EXPECT_GE(satir2.ust, 470);
        // the name is the larger line
        EXPECT_GT(satir1.sag - satir1.sol, satir2.sag - satir2.sol);
        EXPECT_GT(satir1.alt - satir1.ust, satir2.alt - satir2.ust);
        const Kutu ust = tara(0, 425);
        const Kutu alt = tara(505, 637);
        // Above row 425 and from row 505 down, no pixel is opaque white or black; rows 500 to 504
        // are not checked.
        EXPECT_EQ(ust.beyaz + ust.siyah + alt.beyaz + alt.siyah, 0);
        EXPECT_EQ(qAlpha(t.pixel(5, 5)), 0);
    }
    EXPECT_FALSE(ortu) << "the overlay is freed with the splash";
}

namespace {

class IslemFTest : public ::testing::Test {
protected:
    // The fixture's main window carries a caption that IslemGoster copies into the busy window.
    IslemFTest() {
        ana_ = std::make_unique<QWidget>();
        ana_->setWindowTitle(QStringLiteral("Mordaven Vandrel s2.01.01.01"));
    }
    ~IslemFTest() override {
        // Destroying the main window must also delete the busy window and set the global IslemF
        // back to null.
        ana_.reset();
        EXPECT_EQ(IslemF, nullptr) << "the busy window goes with its main window";
    }
    std::unique_ptr<QWidget> ana_;
};

} // namespace

TEST_F(IslemFTest, ASmallWindowOnTopThatTakesNoInput) {
    // A child of the main window, yet its own window: on top, frameless, disabled so it takes no
    // input, and hidden until shown.
    IslemF = new TIslemF(ana_.get());
    TIslemF& w = *IslemF;
    EXPECT_EQ(w.size(), QSize(286, 131));
    EXPECT_TRUE(w.isWindow());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(w.isEnabled());
    EXPECT_FALSE(w.isVisible());

    EXPECT_EQ(w.Panel1->lineWidth(), 3);
    EXPECT_EQ(w.Panel1->frameShadow(), QFrame::Raised);
    EXPECT_EQ(w.SeritCercevesi->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(w.LabelBekleyin->text(), "Lütfen Bekleyiniz...");
    EXPECT_GT(w.LabelBekleyin->font().pointSizeF(), w.LabelBaslik->font().pointSizeF());
    EXPECT_TRUE(w.LabelBaslik->font().bold());
    EXPECT_EQ(w.LabelBaslik->palette().color(QPalette::Window), QColor(Qt::blue));
    EXPECT_EQ(w.LabelBaslik->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(w.LabelBaslik->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
}

// Shown, the title is the main window's caption of that moment, and the
// window stands in the middle of the main window's screen.
TEST_F(IslemFTest, TheTitleFollowsTheMainWindowsCaption) {
    IslemGoster();  // nothing there yet: nothing happens
    IslemGizle();
    IslemF = new TIslemF(ana_.get());

    // Each show copies the main window's current caption and centres the window on the screen.
    IslemGoster();
    EXPECT_TRUE(IslemF->isVisible());
    EXPECT_EQ(IslemF->LabelBaslik->text(), "Mordaven Vandrel s2.01.01.01");
    EXPECT_EQ(IslemF->geometry(), ekranOrtasi(QSize(286, 131)));
    IslemGizle();
    EXPECT_FALSE(IslemF->isVisible());

    // A caption changed between shows appears at the next show.
    ana_->setWindowTitle(QStringLiteral("Mordaven Vandrel s2.01.01.01 - Yetkili Server"));
    IslemGoster();
    EXPECT_EQ(IslemF->LabelBaslik->text(), "Mordaven Vandrel s2.01.01.01 - Yetkili Server");
    IslemGizle();
}

// The strip moves while the window is shown, and stops with it.
TEST_F(IslemFTest, TheStripIsAnimatedWhileShown) {
    IslemF = new TIslemF(ana_.get());
    // The strip's timer starts with IslemGoster and stops with IslemGizle. Adim must change within
    // the 5000 limit given to bekle.
    EXPECT_FALSE(IslemF->Serit->Zamanlayici()->isActive());
    IslemGoster();
    EXPECT_TRUE(IslemF->Serit->Zamanlayici()->isActive());
    const int ilk = IslemF->Serit->Adim();
    EXPECT_TRUE(testsupport::bekle([&] { return IslemF->Serit->Adim() != ilk; }, 5000));
    IslemGizle();
    EXPECT_FALSE(IslemF->Serit->Zamanlayici()->isActive());
}
