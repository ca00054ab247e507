/*
 * Shows a splash made of two stacked windows. TSplashF holds a picture drawn once by resimCiz and
 * premultiplied by AlfaCarp, and copies it onto its translucent window. On first show it creates a
 * TSplashOrtu with the two text lines, drawn once by ortuCiz, then places it over the splash and
 * raises it. The overlay is a separate parentless window that takes no input or focus, and
 * TSplashF deletes it. Both images are premultiplied ARGB and are drawn with Source composition,
 * so their alpha goes onto the transparent window unchanged.
 */
#include "components/SplashU.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>

// The overlay: a transparent window of the splash's bounds, on top, that
// shows its canvas and takes no input.
class TSplashOrtu : public QWidget {
public:
    // The flags keep the overlay above the splash without taking clicks or focus.
    explicit TSplashOrtu(QImage Tuval)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
          tuval_(std::move(Tuval)) {
        setObjectName(QStringLiteral("SplashOrtu"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // TSplashF still sets the geometry to its own on each show.
        setFixedSize(tuval_.size());
    }
    const QImage& Tuval() const { return tuval_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Source mode replaces pixels, alpha included, instead of blending with what was there.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, tuval_);
    }

private:
    QImage tuval_;
};

namespace {

// i x j / 255 for every value and alpha.
const std::array<std::array<quint8, 256>, 256>& carpimTablosu() {
    // Built once on first use. Entry [value][alpha] is value*alpha/255 truncated, e.g. [200][128]
    // = 25600 / 255 = 100.
    static const auto tablo = [] {
        std::array<std::array<quint8, 256>, 256> t{};
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j)
                t[i][j] = quint8(i * j / 255);
        return t;
    }();
    return tablo;
}

// The splash picture: a card with a dark blue gradient, a parking sign and
// a light band for the text, its edges fading out over kKenar pixels.
QImage resimCiz(int g, int y) {
    constexpr int kKenar = 28;
    constexpr qreal kKose = 46;
    // Painted opaque in RGB32; the alpha is made separately below from the distance to the border.
    QImage govde(g, y, QImage::Format_RGB32);
    {
        QPainter p(&govde);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient arka(0, 0, 0, y);
        arka.setColorAt(0, QColor(18, 44, 92));
        arka.setColorAt(0.6, QColor(12, 86, 160));
        arka.setColorAt(1, QColor(8, 30, 66));
        p.fillRect(govde.rect(), arka);
        // a soft light behind the sign
        QRadialGradient isik(QPointF(g / 2.0, 230), 260);
        isik.setColorAt(0, QColor(120, 180, 255, 150));
        isik.setColorAt(1, QColor(120, 180, 255, 0));
        p.fillRect(govde.rect(), isik);
        // the parking sign
        const QRectF levha(g / 2.0 - 120, 90, 240, 240);
        p.setPen(QPen(Qt::white, 10));
        p.setBrush(QColor(0, 82, 204));
        p.drawRoundedRect(levha, 36, 36);
        QFont f(QStringLiteral("sans-serif"));
        f.setPixelSize(190);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(levha, Qt::AlignCenter, QStringLiteral("P"));
        // a band under the text lines
        QLinearGradient bant(0, 400, 0, 520);
        bant.setColorAt(0, QColor(255, 255, 255, 0));
        bant.setColorAt(0.5, QColor(255, 255, 255, 40));
        bant.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(0, 400, g, 120), bant);
        // a barrier arm across the bottom
        p.setPen(Qt::NoPen);
        // Twelve 47.5-pixel stripes from x 90 cover 570 pixels and end at 660, alternating white
        // and red.
        for (int i = 0; i < 12; ++i) {
            p.setBrush(i % 2 ? QColor(230, 30, 30) : QColor(245, 245, 245));
            p.drawRect(QRectF(90 + i * 47.5, 560, 47.5, 16));
        }
    }
    // Straight alpha: opaque inside, fading to nothing towards the rounded
    // border.
    QImage resim(g, y, QImage::Format_ARGB32);
    for (int j = 0; j < y; ++j) {
        const auto* kaynak = reinterpret_cast<const QRgb*>(govde.constScanLine(j));
        auto* hedef = reinterpret_cast<QRgb*>(resim.scanLine(j));
        for (int i = 0; i < g; ++i) {
            // distance from the rounded rectangle's border, inside positive
            const qreal dx = std::max({kKose - (i + 0.5), (i + 0.5) - (g - kKose), 0.0});
            const qreal dy = std::max({kKose - (j + 0.5), (j + 0.5) - (y - kKose), 0.0});
            const qreal kenar = std::min({i + 0.5, g - (i + 0.5), j + 0.5, y - (j + 0.5)});
            const qreal mesafe = (dx > 0 && dy > 0) ? kKose - std::hypot(dx, dy) : kenar;
            // Eased with smoothstep t²(3 − 2t): 14 pixels in gives t 0.5 and alpha 128, 28 or more
            // gives 255, and outside the arc the distance is negative, which gives 0.
            const qreal t = std::clamp(mesafe / kKenar, 0.0, 1.0);
            const int alfa = int(std::lround(255 * t * t * (3 - 2 * t)));
            hedef[i] = qRgba(qRed(kaynak[i]), qGreen(kaynak[i]), qBlue(kaynak[i]), alfa);
        }
    }
    return resim;
}

} // namespace

void AlfaCarp(QImage& Resim) {
    // Other formats are converted first, so the loop reads straight ARGB32 pixels.
    if (Resim.format() != QImage::Format_ARGB32)
        Resim = Resim.convertToFormat(QImage::Format_ARGB32);
    const auto& t = carpimTablosu();
    for (int j = 0; j < Resim.height(); ++j) {
        auto* satir = reinterpret_cast<QRgb*>(Resim.scanLine(j));
        for (int i = 0; i < Resim.width(); ++i) {
            const QRgb p = satir[i];
            const int a = qAlpha(p);
            // The alpha itself is kept.
            satir[i] = qRgba(t[qRed(p)][a], t[qGreen(p)][a], t[qBlue(p)][a], a);
        }
    }
    // the bytes already are premultiplied: only the format's name changes
    Resim.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

bool SplashGosterilsin(const QStringList& Argumanlar) {
    // Only element 0 is compared, after lower-casing.
    return Argumanlar.value(0).toLower() != QLatin1String("-sp");
}

TSplashF::TSplashF(const QString& Satir1, const QString& Satir2, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), satir1_(Satir1), satir2_(Satir2) {
    setObjectName(QStringLiteral("SplashF"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Drawn and premultiplied once here; paintEvent only copies it.
    resim_ = resimCiz(Genislik, Yukseklik);
    AlfaCarp(resim_);
    setFixedSize(Genislik, Yukseklik);
    // Centred now, and again on show, when the window's screen is known.
    ortaya();
}

TSplashF::~TSplashF() {
    // The overlay has no parent, so it is deleted here; it is null if the splash was never shown.
    delete ortu_;
}

QImage TSplashF::OrtuResmi() const {
    return ortu_ ? ortu_->Tuval() : QImage();
}

QWidget* TSplashF::Ortu() const {
    return ortu_;
}

QString TSplashF::YaziAilesi() {
    const QString tahoma = QStringLiteral("Tahoma");
    if (QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive))
        return tahoma;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

void TSplashF::ortaya() {
    // Before the window has a screen, the primary screen is used; with no screen at all the window
    // stays where it is.
    const QScreen* ekran = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!ekran)
        return;
    QRect r(QPoint(0, 0), QSize(Genislik, Yukseklik));
    r.moveCenter(ekran->geometry().center());
    move(r.topLeft());
}

QImage TSplashF::ortuCiz() const {
    QImage tuval(Genislik, Yukseklik, QImage::Format_ARGB32);
    tuval.fill(Qt::transparent);
    QPainter p(&tuval);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString aile = YaziAilesi();
    const struct {
        const QString& metin;
        int punto;
        bool kalin;
        int y;
    } satirlar[] = {{satir1_, 24, true, 430}, {satir2_, 12, false, 470}};
    for (const auto& s : satirlar) {
        QFont f(aile);
        f.setPointSize(s.punto);
        f.setBold(s.kalin);
        f.setStyleStrategy(QFont::PreferAntialias);
        p.setFont(f);
        const QFontMetrics fm(f);
        // Centred by advance width: a 300-pixel line starts at (750 − 300) / 2 = 225.
        const int x = (Genislik - fm.horizontalAdvance(s.metin)) / 2;
        // y is the top of the line
        p.setPen(Qt::black);
        // A black copy 2 pixels down and right is drawn first, as a shadow under the white text.
        p.drawText(x + 2, s.y + 2 + fm.ascent(), s.metin);
        p.setPen(Qt::white);
        p.drawText(x, s.y + fm.ascent(), s.metin);
    }
    // The painter is ended before AlfaCarp writes the image's pixels directly.
    p.end();
    AlfaCarp(tuval);
    return tuval;
}

void TSplashF::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    ortaya();
    // The overlay and its text are made once; later shows only move and raise it.
    if (!ortu_)
        ortu_ = new TSplashOrtu(ortuCiz());
    // Matches the splash's geometry after centring, so the text sits on the band.
    ortu_->setGeometry(geometry());
    ortu_->show();
    ortu_->raise();
}

void TSplashF::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, resim_);
}
