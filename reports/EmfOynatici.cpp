/*
 * Plays an enhanced metafile onto a QPainter, fitted into a target rectangle, and reads the
 * picture's size in millimetres from its header. emfOynat reads the header, builds the transform
 * from the recorded frame to the target, and walks the records in order. It hands each record to
 * an Oynatici, which keeps the device-context state (world and page transforms, selected pen,
 * brush and font, colours, clip, saved states, object table, path bracket) and draws with the
 * painter. Every field is read through Okur, which checks each read against the record's own size.
 * A broken record is left out while playing goes on, and the painter's state is restored at the
 * end.
 */
#include "reports/EmfOynatici.h"

#include "reports/EmfKayitlari.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <variant>
#include <vector>

namespace rapor {

using namespace emf;

namespace {

// Limits that keep a hostile file from asking for absurd work.
constexpr qint64 kEnCokPiksel = 64LL * 1024 * 1024; // pixels of one picture
constexpr double kEnBuyukKatsayi = 1e6;             // entries of a world transform
constexpr double kEnKalinKalem = 32767;              // pen width, the most a QPen takes
constexpr int kEnBuyukYaziBoyu = 16384;              // font height, logical units
constexpr double kEnBuyukHedefYazi = 8192;           // font height on the target
constexpr int kEnDerinKayit = 1024;                  // saved device contexts

// One record, every read checked against its size.
class Okur {
public:
    Okur(const uchar* d, quint32 n) : d_(d), n_(n) {}
    quint32 boy() const { return n_; }
    // The length is compared with what is left after yer, so yer + uzunluk is never computed and
    // cannot overflow. A yer past the end fails first.
    bool sigar(quint64 yer, quint64 uzunluk) const { return yer <= n_ && uzunluk <= n_ - yer; }
    // Fields are little-endian, with byte yer the lowest. Each reader leaves v untouched and
    // returns false when the field does not fit in the record.
    bool u32(quint32 yer, quint32& v) const {
        if (!sigar(yer, 4))
            return false;
        v = quint32(d_[yer]) | (quint32(d_[yer + 1]) << 8) | (quint32(d_[yer + 2]) << 16) |
            (quint32(d_[yer + 3]) << 24);
        return true;
    }
    bool i32(quint32 yer, qint32& v) const {
        quint32 u;
        if (!u32(yer, u))
            return false;
        v = qint32(u);
        return true;
    }
    bool u16(quint32 yer, quint16& v) const {
        if (!sigar(yer, 2))
            return false;
        v = quint16(d_[yer] | (d_[yer + 1] << 8));
        return true;
    }
    bool i16(quint32 yer, qint16& v) const {
        quint16 u;
        if (!u16(yer, u))
            return false;
        v = qint16(u);
        return true;
    }
    bool u8(quint32 yer, quint8& v) const {
        if (!sigar(yer, 1))
            return false;
        v = d_[yer];
        return true;
    }
    // The 32-bit pattern is reinterpreted as a float, which is how the world-transform records
    // store their six entries.
    bool f32(quint32 yer, float& v) const {
        quint32 u;
        if (!u32(yer, u))
            return false;
        std::memcpy(&v, &u, sizeof v);
        return true;
    }
    bool dikdortgen(quint32 yer, QRectF& r) const { // RECTL as corners
        qint32 l, t, rr, b;
        if (!i32(yer, l) || !i32(yer + 4, t) || !i32(yer + 8, rr) || !i32(yer + 12, b))
            return false;
        r = QRectF(QPointF(l, t), QPointF(rr, b));
        return true;
    }
    bool nokta(quint32 yer, QPointF& p) const {
        qint32 x, y;
        if (!i32(yer, x) || !i32(yer + 4, y))
            return false;
        p = QPointF(x, y);
        return true;
    }
    // Does no bounds check of its own. The picture reader checks the whole bits block with sigar
    // before reading through this pointer.
    const uchar* veri(quint32 yer) const { return d_ + yer; }

private:
    const uchar* d_;
    quint32 n_;
};

// A stored colour has red in its low byte, then green and blue. The top byte is ignored.
QColor renk(quint32 c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A pen as the state holds it. Cosmetic pens are drawn one pixel wide at any scale. Other pens
// take genislik in logical units, and that width scales with the transform.
struct Kalem {
    bool bos = false;
    bool kozmetik = true;
    double genislik = 0;
    QColor renk = Qt::black;
    Qt::PenStyle stil = Qt::SolidLine;
    Qt::PenCapStyle uc = Qt::RoundCap;
    Qt::PenJoinStyle birlesim = Qt::RoundJoin;
};

struct Firca {
    bool bos = false;
    QColor renk = Qt::white;
    Qt::BrushStyle stil = Qt::SolidPattern;
};

// A font taken from a LOGFONTW. A negative yukseklik is the em height and a positive one the cell
// height (see yaziYaz). kacis is in tenths of a degree.
struct Yazi {
    QString ad;
    int yukseklik = 0;
    int kacis = 0;
    int agirlik = 400;
    bool italik = false, alti = false, ustu = false;
};

using Nesne = std::variant<std::monostate, Kalem, Firca, Yazi>;

// Everything EMR_SAVEDC pushes and EMR_RESTOREDC brings back. Clip, transforms, selected objects
// and colours are therefore restored together.
struct Durum {
    QTransform dunya;
    quint32 haritaModu = MM_TEXT;
    QPointF pencereOrg, gorusOrg;
    QSizeF pencereExt{1, 1}, gorusExt{1, 1};
    Kalem kalem;
    Firca firca;
    Yazi yazi;
    QColor yaziRengi = Qt::black;
    QColor zeminRengi = Qt::white;
    quint32 zeminModu = OPAQUE;
    quint32 yaziHiza = 0;
    Qt::FillRule dolgu = Qt::OddEvenFill;
    QPointF konum;
    std::optional<QPainterPath> klip; // in the painter's coordinates at entry
};

// What the header record gives: the bounds, the frame, the byte size that limits the record walk,
// the object table's size, and the reference device used to turn 0.01 mm into device units.
struct Baslik {
    QRectF sinir;       // device units
    QRectF cerceve;     // 0.01 mm
    quint32 dosyaBoyu = 0;
    quint32 tutamacSayisi = 0;
    QSizeF cihazPiksel; // reference device
    QSizeF cihazMm;
};

// The first record must be EMR_HEADER, at least 88 bytes, a multiple of four, no bigger than the
// data, and carry the signature at offset 40. Any failed check gives nullopt. Bounds are at 8, the
// frame at 24, the handle count at 56, and the device pixels and millimetres at 72 to 84.
std::optional<Baslik> baslikOku(QByteArrayView emf) {
    if (emf.size() < 88)
        return std::nullopt;
    // Data longer than 2^31-1 bytes is read as if cut there, so every offset fits the reader's
    // 32-bit positions.
    const Okur k(reinterpret_cast<const uchar*>(emf.data()), quint32(std::min<qsizetype>(emf.size(), 0x7FFFFFFF)));
    quint32 tur = 0, boy = 0, imza = 0, bayt = 0, cx = 0, cy = 0;
    quint16 tutamac = 0;
    qint32 dx = 0, dy = 0, mx = 0, my = 0;
    Baslik b;
    if (!k.u32(0, tur) || tur != EMR_HEADER || !k.u32(4, boy) || boy < 88 || boy % 4 || boy > k.boy() ||
        !k.u32(40, imza) || imza != kImza || !k.u32(48, bayt) || !k.u16(56, tutamac) ||
        !k.dikdortgen(8, b.sinir) || !k.dikdortgen(24, b.cerceve) || !k.i32(72, dx) || !k.i32(76, dy) ||
        !k.i32(80, mx) || !k.i32(84, my))
        return std::nullopt;
    b.dosyaBoyu = bayt;
    b.tutamacSayisi = tutamac;
    b.cihazPiksel = QSizeF(dx, dy);
    b.cihazMm = QSizeF(mx, my);
    // the reference device in micrometres, when the header has it
    if (boy >= 108 && k.u32(100, cx) && k.u32(104, cy) && qint32(cx) > 0 && qint32(cy) > 0)
        b.cihazMm = QSizeF(qint32(cx) / 1000.0, qint32(cy) / 1000.0);
    return b;
}

// Refuses a transform with a non-finite entry or an entry beyond 1e9 in size, so that later
// mapping and painting stay within range.
bool sonlu(const QTransform& t) {
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) {
        if (!std::isfinite(v) || std::abs(v) > kEnBuyukKatsayi * 1e3)
            return false;
    }
    return true;
}

// Holds the state of one playback. The painter's world transform is kept as tam() times the
// transform found on entry, so drawing calls can pass logical coordinates. Clip paths are kept in
// the painter's entry coordinates, so they stay put when the logical transform changes later.
class Oynatici {
public:
    // Keeps the painter's entering transform and clip, which the clip and path code return to. The
    // object table is sized by the header's handle count, with at least one slot because handle 0
    // is never a valid object.
    Oynatici(QPainter& p, const Baslik& b, const QTransform& cihazHedef)
        : p_(p), b_(b), cihazHedef_(cihazHedef), giris_(p.worldTransform()) {
        girisKlipli_ = p.hasClipping();
        if (girisKlipli_)
            girisKlip_ = p.clipPath();
        nesneler_.resize(std::max<quint32>(b.tutamacSayisi, 1));
        donusumUygula();
    }

    // false: a broken record
    bool kayit(quint32 tur, const Okur& k);
    // Set by EMR_EOF. The record loop in emfOynat stops on it.
    bool bitti = false;

private:
    QTransform sayfaCihaz() const;
    // Maps logical units to the target: world transform first, then the map mode's page-to-device
    // transform, then device to target. QTransform applies the left factor first.
    QTransform tam() const { return d_.dunya * sayfaCihaz() * cihazHedef_; }
    // Must run after any change to the world transform, map mode, window or viewport; otherwise
    // later drawing uses the old mapping.
    void donusumUygula() { p_.setWorldTransform(tam() * giris_); }
    void klipUygula();
    void klipBirlestir(const QPainterPath& yol, quint32 mod);
    void kalemFirca(bool kalemli, bool fircali);
    QPen kalem() const;
    bool noktalar(const Okur& k, bool kisa, QPolygonF& p) const;
    void yolaEkle(const QPolygonF& p, bool kapali);
    bool yaziYaz(const Okur& k);
    bool resim(const Okur& k);
    bool nesneOlustur(quint32 tur, const Okur& k);
    bool nesneSec(quint32 tutamac);

    QPainter& p_;
    const Baslik& b_;
    QTransform cihazHedef_;
    QTransform giris_;
    bool girisKlipli_ = false;
    QPainterPath girisKlip_;
    Durum d_;
    std::vector<Durum> yigin_;
    std::vector<Nesne> nesneler_;
    std::optional<QPainterPath> yol_; // a path bracket under way, target coordinates
    QPainterPath sonYol_;             // the closed bracket, waiting to be filled or outlined
};

// For the metric and English modes, the scale is the unit's length in millimetres times the
// reference device's pixels per millimetre, with y negated because those modes count upwards.
// Example: 1920 pixels over 320 mm gives 6 per mm, so MM_HIMETRIC scales by 0.06 and -0.06.
QTransform Oynatici::sayfaCihaz() const {
    double sx = 1, sy = 1;
    const double pxMmX = b_.cihazMm.width() > 0 ? b_.cihazPiksel.width() / b_.cihazMm.width() : 1;
    const double pxMmY = b_.cihazMm.height() > 0 ? b_.cihazPiksel.height() / b_.cihazMm.height() : 1;
    switch (d_.haritaModu) {
    case MM_LOMETRIC: sx = 0.1 * pxMmX; sy = -0.1 * pxMmY; break;
    case MM_HIMETRIC: sx = 0.01 * pxMmX; sy = -0.01 * pxMmY; break;
    case MM_LOENGLISH: sx = 0.254 * pxMmX; sy = -0.254 * pxMmY; break;
    case MM_HIENGLISH: sx = 0.0254 * pxMmX; sy = -0.0254 * pxMmY; break;
    case MM_TWIPS: sx = 25.4 / 1440 * pxMmX; sy = -25.4 / 1440 * pxMmY; break;
    // The scale is the ratio of the viewport extent to the window extent. MM_ISOTROPIC uses the
    // smaller magnitude on both axes, each with its own sign: window 1000x1000 and viewport
    // 500x-250 give 0.25 and -0.25. A zero window extent leaves the scale at 1.
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: {
        const QSizeF w = d_.pencereExt, v = d_.gorusExt;
        if (w.width() == 0 || w.height() == 0)
            break;
        sx = v.width() / w.width();
        sy = v.height() / w.height();
        if (d_.haritaModu == MM_ISOTROPIC) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    }
    // MM_TEXT and unknown modes map one logical unit to one device unit.
    default: break;
    }
    // device = (logical - window origin) * scale + viewport origin
    return QTransform(sx, 0, 0, sy, d_.gorusOrg.x() - d_.pencereOrg.x() * sx, d_.gorusOrg.y() - d_.pencereOrg.y() * sy);
}

// The painter goes back to the entry transform first, because setClipPath takes the path in the
// current transform and klip is kept in entry coordinates. Without a clip of its own, the caller's
// clip comes back, or clipping is turned off.
void Oynatici::klipUygula() {
    p_.setWorldTransform(giris_);
    if (d_.klip)
        p_.setClipPath(*d_.klip, Qt::ReplaceClip);
    else if (girisKlipli_)
        p_.setClipPath(girisKlip_, Qt::ReplaceClip);
    else
        p_.setClipping(false);
    donusumUygula();
}

// Combines `yol` (painter coordinates at entry) into the clip by a region mode.
void Oynatici::klipBirlestir(const QPainterPath& yol, quint32 mod) {
    QPainterPath simdiki;
    if (d_.klip) {
        simdiki = *d_.klip;
    } else {
        // the default clip: the caller's, or everything
        simdiki.addRect(QRectF(-1e7, -1e7, 2e7, 2e7));
        // With an entry clip, the caller's clip replaces the huge rectangle, so a combined region
        // never reaches beyond it.
        if (girisKlipli_)
            simdiki = girisKlip_;
    }
    // XOR is built as the union minus the intersection. RGN_COPY, and any unknown mode, replaces
    // the clip with yol, still kept inside the caller's clip.
    switch (mod) {
    case RGN_AND: d_.klip = simdiki.intersected(yol); break;
    case RGN_OR: d_.klip = simdiki.united(yol); break;
    case RGN_XOR: d_.klip = simdiki.united(yol).subtracted(simdiki.intersected(yol)); break;
    case RGN_DIFF: d_.klip = simdiki.subtracted(yol); break;
    default: d_.klip = girisKlipli_ ? girisKlip_.intersected(yol) : yol; break; // RGN_COPY
    }
    klipUygula();
}

// A null pen or a NoPen style gives no outline. A cosmetic pen gets width 0, one pixel at any
// scale. Otherwise the width, cap and join come from the record and scale with the painter's
// transform.
QPen Oynatici::kalem() const {
    const Kalem& k = d_.kalem;
    if (k.bos || k.stil == Qt::NoPen)
        return Qt::NoPen;
    QPen p(k.renk);
    p.setStyle(k.stil);
    if (k.kozmetik) {
        p.setWidth(0);
        p.setCosmetic(true);
    } else {
        p.setWidthF(k.genislik);
        p.setCapStyle(k.uc);
        p.setJoinStyle(k.birlesim);
    }
    return p;
}

// Lines pass fircali false, so a selected brush never fills them.
void Oynatici::kalemFirca(bool kalemli, bool fircali) {
    p_.setPen(kalemli ? kalem() : QPen(Qt::NoPen));
    if (fircali && !d_.firca.bos)
        p_.setBrush(QBrush(d_.firca.renk, d_.firca.stil));
    else
        p_.setBrush(Qt::NoBrush);
}

// The points of a poly record: bounds, count, then 16- or 32-bit points.
bool Oynatici::noktalar(const Okur& k, bool kisa, QPolygonF& p) const {
    quint32 n = 0;
    if (!k.u32(24, n))
        return false;
    // 16-bit points are two qint16 and 32-bit points two qint32. The whole array is checked to fit
    // at offset 28 before the loop, so the reads inside it cannot fail.
    const quint32 boy = kisa ? 4 : 8;
    // The count times the point size is computed in 64 bits, so a huge count cannot wrap round to
    // a small size that seems to fit.
    if (!k.sigar(28, quint64(n) * boy))
        return false;
    p.clear();
    p.reserve(qsizetype(n));
    for (quint32 i = 0; i < n; ++i) {
        if (kisa) {
            qint16 x = 0, y = 0;
            k.i16(28 + i * 4, x);
            k.i16(30 + i * 4, y);
            p.append(QPointF(x, y));
        } else {
            QPointF q;
            k.nokta(28 + i * 8, q);
            p.append(q);
        }
    }
    return true;
}

// Called only while a path bracket is open. Each polygon starts a new figure at its first mapped
// point, and polygons (not polylines) close it.
void Oynatici::yolaEkle(const QPolygonF& p, bool kapali) {
    const QPolygonF t = tam().map(p);
    if (t.isEmpty())
        return;
    yol_->moveTo(t.first());
    for (qsizetype i = 1; i < t.size(); ++i)
        yol_->lineTo(t[i]);
    if (kapali)
        yol_->closeSubpath();
}

// Stock brushes keep a solid pattern, and stock pens reset to a cosmetic pen. Any other handle
// indexes the table: 0, an index past the end, or a freed slot counts as a broken record.
bool Oynatici::nesneSec(quint32 h) {
    if (h & kStok) {
        switch (h) {
        case WHITE_BRUSH: d_.firca = Firca{false, Qt::white}; break;
        case LTGRAY_BRUSH: d_.firca = Firca{false, QColor(0xC0, 0xC0, 0xC0)}; break;
        case GRAY_BRUSH: d_.firca = Firca{false, QColor(0x80, 0x80, 0x80)}; break;
        case DKGRAY_BRUSH: d_.firca = Firca{false, QColor(0x40, 0x40, 0x40)}; break;
        case BLACK_BRUSH: d_.firca = Firca{false, Qt::black}; break;
        case NULL_BRUSH: d_.firca = Firca{true}; break;
        case WHITE_PEN: d_.kalem = Kalem{}; d_.kalem.renk = Qt::white; break;
        case BLACK_PEN: d_.kalem = Kalem{}; break;
        case NULL_PEN: d_.kalem = Kalem{}; d_.kalem.bos = true; break;
        default:
            // A stock handle in this range resets the font to the default Yazi, whose empty name
            // falls back to Sans Serif when text is drawn.
            if (h >= (kStok | 0xA) && h <= (kStok | 0x11))
                d_.yazi = Yazi{};
            break; // other stock objects change nothing here
        }
        return true;
    }
    if (h == 0 || h >= nesneler_.size())
        return false;
    const Nesne& n = nesneler_[h];
    if (const auto* k = std::get_if<Kalem>(&n))
        d_.kalem = *k;
    else if (const auto* f = std::get_if<Firca>(&n))
        d_.firca = *f;
    else if (const auto* y = std::get_if<Yazi>(&n))
        d_.yazi = *y;
    else
        return false;
    return true;
}

// Fills the table slot named at offset 8 with a pen, brush or font. The slot must be inside the
// table and not 0. Creating on a handle already in use replaces what was there.
bool Oynatici::nesneOlustur(quint32 tur, const Okur& k) {
    quint32 h = 0;
    if (!k.u32(8, h) || h == 0 || h >= nesneler_.size())
        return false;
    // Unknown style values, PS_INSIDEFRAME among them, draw solid.
    auto stilOf = [](quint32 s) {
        switch (s & PS_STYLE_MASK) {
        case PS_DASH: return Qt::DashLine;
        case PS_DOT: return Qt::DotLine;
        case PS_DASHDOT: return Qt::DashDotLine;
        case PS_DASHDOTDOT: return Qt::DashDotDotLine;
        case PS_NULL: return Qt::NoPen;
        default: return Qt::SolidLine;
        }
    };
    // LOGPEN layout: style at 12, width at 16 (only its x is used), colour at 24.
    if (tur == EMR_CREATEPEN) {
        quint32 stil = 0, c = 0;
        qint32 w = 0;
        if (!k.u32(12, stil) || !k.i32(16, w) || !k.u32(24, c))
            return false;
        Kalem p;
        p.stil = stilOf(stil);
        p.bos = p.stil == Qt::NoPen;
        p.renk = renk(c);
        p.kozmetik = w <= 0; // width 0: one pixel whatever the transform
        // The width is capped at what a QPen accepts.
        p.genislik = std::min<double>(std::abs(w), kEnKalinKalem);
        nesneler_[h] = p;
        return true;
    }
    // EXTLOGPEN layout: style at 28, width at 32, brush style at 36, colour at 40. A pen whose
    // brush style is BS_NULL draws nothing. Only geometric pens have their width, cap and join
    // used, because kalem() makes other pens cosmetic.
    if (tur == EMR_EXTCREATEPEN) {
        quint32 stil = 0, w = 0, fs = 0, c = 0;
        if (!k.u32(28, stil) || !k.u32(32, w) || !k.u32(36, fs) || !k.u32(40, c))
            return false;
        Kalem p;
        p.stil = stilOf(stil);
        p.bos = p.stil == Qt::NoPen || fs == BS_NULL;
        p.renk = renk(c);
        p.kozmetik = !(stil & PS_GEOMETRIC);
        p.genislik = std::min<double>(w, kEnKalinKalem);
        switch (stil & PS_ENDCAP_MASK) {
        case PS_ENDCAP_FLAT: p.uc = Qt::FlatCap; break;
        case PS_ENDCAP_SQUARE: p.uc = Qt::SquareCap; break;
        default: p.uc = Qt::RoundCap; break;
        }
        switch (stil & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: p.birlesim = Qt::BevelJoin; break;
        case PS_JOIN_MITER: p.birlesim = Qt::MiterJoin; break;
        default: p.birlesim = Qt::RoundJoin; break;
        }
        nesneler_[h] = p;
        return true;
    }
    // LOGBRUSH layout: style, colour, hatch. Styles other than null and hatched fill solid in the
    // colour. An unknown hatch number gives a diagonal cross.
    if (tur == EMR_CREATEBRUSHINDIRECT) {
        quint32 stil = 0, c = 0, tarama = 0;
        if (!k.u32(12, stil) || !k.u32(16, c) || !k.u32(20, tarama))
            return false;
        Firca f;
        f.renk = renk(c);
        f.bos = stil == BS_NULL;
        if (stil == BS_HATCHED) {
            switch (tarama) {
            case HS_HORIZONTAL: f.stil = Qt::HorPattern; break;
            case HS_VERTICAL: f.stil = Qt::VerPattern; break;
            case HS_FDIAGONAL: f.stil = Qt::FDiagPattern; break;
            case HS_BDIAGONAL: f.stil = Qt::BDiagPattern; break;
            case HS_CROSS: f.stil = Qt::CrossPattern; break;
            default: f.stil = Qt::DiagCrossPattern; break;
            }
        }
        nesneler_[h] = f;
        return true;
    }
    // EMR_EXTCREATEFONTINDIRECTW: the LOGFONTW at the start of whatever follows
    qint32 yuk = 0, kacis = 0, agirlik = 0;
    quint8 ital = 0, alti = 0, ustu = 0;
    // LOGFONTW layout: height at 12, escapement at 20, weight at 28, italic, underline and
    // strike-out bytes at 32 to 34, and a 32-unit UTF-16 face name at 40. All of these must fit in
    // the record.
    if (!k.i32(12, yuk) || !k.i32(20, kacis) || !k.i32(28, agirlik) || !k.u8(32, ital) || !k.u8(33, alti) ||
        !k.u8(34, ustu) || !k.sigar(40, 2 * kYuzAdiBoyu))
        return false;
    Yazi y;
    // The height is held to ±16384 and the escapement reduced below a full turn, so later scaling
    // and turning stay in range. Example: 3650 tenths becomes 50.
    y.yukseklik = std::clamp(yuk, -kEnBuyukYaziBoyu, kEnBuyukYaziBoyu);
    y.kacis = kacis % 3600;
    y.agirlik = agirlik;
    y.italik = ital;
    y.alti = alti;
    y.ustu = ustu;
    // The face name ends at its first zero unit, or after 32 units.
    for (int i = 0; i < kYuzAdiBoyu; ++i) {
        quint16 c = 0;
        k.u16(40 + 2 * i, c);
        if (c == 0)
            break;
        y.ad += QChar(c);
    }
    nesneler_[h] = y;
    return true;
}

// EMR_EXTTEXTOUTW layout: reference point at 36, character count at 44, text offset at 48, options
// at 52, and the clip or opaque rectangle at 56. The text offset must lie past the 76-byte fixed
// part, and the UTF-16 text must fit in the record.
bool Oynatici::yaziYaz(const Okur& k) {
    QPointF ref;
    quint32 n = 0, metinYeri = 0, secenek = 0;
    QRectF kutu;
    if (!k.nokta(36, ref) || !k.u32(44, n) || !k.u32(48, metinYeri) || !k.u32(52, secenek) || !k.dikdortgen(56, kutu))
        return false;
    if (!k.sigar(metinYeri, quint64(n) * 2) || metinYeri < 76)
        return false;
    QString metin;
    metin.reserve(qsizetype(n));
    for (quint32 i = 0; i < n; ++i) {
        quint16 c = 0;
        k.u16(metinYeri + 2 * i, c);
        metin += QChar(c);
    }
    const QTransform t = tam();
    // The opaque rectangle is filled in logical units under the current painter transform. This
    // happens even when the string is empty.
    if (secenek & (ETO_OPAQUE | ETO_CLIPPED)) {
        if (secenek & ETO_OPAQUE)
            p_.fillRect(kutu.normalized(), d_.zeminRengi);
    }
    if (metin.isEmpty())
        return true;

    const Yazi& y = d_.yazi;
    QFont f(y.ad.isEmpty() ? QStringLiteral("Sans Serif") : y.ad);
    double em = std::abs(y.yukseklik);
    // A height of 0 asks for a default size, taken here as 12 logical units.
    if (em == 0)
        em = 12;
    // A weight of 0 means default and is taken as 400. Other weights are held to the 1..1000 range
    // that QFont::Weight takes.
    f.setWeight(QFont::Weight(std::clamp(y.agirlik == 0 ? 400 : y.agirlik, 1, 1000)));
    f.setItalic(y.italik);
    f.setUnderline(y.alti);
    f.setStrikeOut(y.ustu);
    if (y.yukseklik > 0) {
        // a positive height is the cell height: ascent and descent together
        f.setPixelSize(100);
        const QFontMetricsF hucre(f);
        // The cell height is turned into an em by the em-to-cell ratio at 100 pixels. Example:
        // height 20, with a cell 115 pixels high at 100, gives an em of about 17.4.
        if (hucre.height() > 0)
            em = em * 100 / hucre.height();
    }

    // Text stays upright on the target whatever the axes' directions: the
    // reference point is mapped, the glyphs are scaled by the axes' lengths
    // and turned by the escapement and the transform's own turn. The font
    // is made at about its size on the target, so that glyphs are rendered
    // at a size the font engine handles, and scaled the rest of the way.
    const QPointF hedef = t.map(ref);
    // sx and sy are the em's size on the target along each axis: the length the transform gives
    // that axis's unit vector, times the em. Scaling x by 2 and y by -3 with an em of 10 gives 20
    // and 30. The sign is dropped, so glyphs are never mirrored.
    const double sx = std::hypot(t.m11(), t.m12()) * em;
    const double sy = std::hypot(t.m21(), t.m22()) * em;
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx < 0.5 || sy < 0.5)
        return true; // too small to see
    if (std::max(sx, sy) > kEnBuyukHedefYazi || std::max(sx, sy) > 100 * std::min(sx, sy))
        return true; // glyphs of that size or shape would be no text anyone reads
    // The font is made at the rounded y size, and the later scale supplies the rest: sy / boy on y
    // and sx / boy on x, so the glyphs' x size follows the axes' ratio.
    const int boy = std::max(1, int(std::lround(sy)));
    f.setPixelSize(boy);
    double aci = y.kacis / 10.0;
    // When the transform mirrors (negative determinant), its turn is left out and only the
    // escapement turns the text.
    if (t.determinant() > 0)
        aci += std::atan2(-t.m12(), t.m11()) * 180.0 / M_PI;

    const QFontMetricsF fm(f);
    const double en = fm.horizontalAdvance(metin);
    double x = 0, yy = 0;
    const quint32 h = d_.yaziHiza;
    // TA_CENTER holds the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so the whole masks are
    // tested first. With neither set, the reference point is the top: the baseline moves down by
    // the ascent.
    if ((h & TA_CENTER) == TA_CENTER)
        x = -en / 2;
    else if (h & TA_RIGHT)
        x = -en;
    if ((h & TA_BASELINE) == TA_BASELINE)
        yy = 0;
    else if (h & TA_BOTTOM)
        yy = -fm.descent();
    else
        yy = fm.ascent();

    // ETO_CLIPPED intersects the rectangle while the logical transform is still in force, so the
    // clip stays where the record put it. Only after that is the transform replaced by the entry
    // transform plus the target point, turn and scale.
    p_.save();
    if (secenek & ETO_CLIPPED)
        p_.setClipRect(kutu.normalized(), Qt::IntersectClip);
    p_.setWorldTransform(giris_);
    p_.translate(hedef);
    p_.rotate(-aci);
    p_.scale(sx / boy, sy / boy);
    // In opaque background mode, the text's box from the top of its ascent is filled with the
    // background colour before the glyphs.
    if (d_.zeminModu == OPAQUE)
        p_.fillRect(QRectF(x, yy - fm.ascent(), en, fm.height()), d_.zeminRengi);
    p_.setFont(f);
    p_.setPen(d_.yaziRengi);
    p_.drawText(QPointF(x, yy), metin);
    p_.restore();
    return true;
}

// STRETCHDIBITS: a DIB of 1, 4, 8 (with colour table), 24 or 32 bits per
// pixel, uncompressed, scaled into the destination rectangle.
bool Oynatici::resim(const Okur& k) {
    qint32 xd, yd, xs, ys, cxs, cys, cxd, cyd;
    quint32 bmiYer, bmiBoy, bitYer, bitBoy;
    // Destination corner at 24, source corner at 32, source size at 40, offsets and sizes of the
    // bitmap header and bits at 48 to 60, destination size at 72.
    if (!k.i32(24, xd) || !k.i32(28, yd) || !k.i32(32, xs) || !k.i32(36, ys) || !k.i32(40, cxs) || !k.i32(44, cys) ||
        !k.u32(48, bmiYer) || !k.u32(52, bmiBoy) || !k.u32(56, bitYer) || !k.u32(60, bitBoy) || !k.i32(72, cxd) ||
        !k.i32(76, cyd))
        return false;
    // The bitmap header needs at least 40 bytes, and both the header block and the bits block must
    // lie inside the record.
    if (bmiBoy < 40 || !k.sigar(bmiYer, bmiBoy) || !k.sigar(bitYer, bitBoy))
        return false;
    quint32 bs = 0, sikistirma = 0, renkSayisi = 0;
    qint32 w = 0, h = 0;
    quint16 bit = 0;
    if (!k.u32(bmiYer, bs) || bs < 40 || bs > bmiBoy || !k.i32(bmiYer + 4, w) || !k.i32(bmiYer + 8, h) ||
        !k.u16(bmiYer + 14, bit) || !k.u32(bmiYer + 16, sikistirma) || !k.u32(bmiYer + 32, renkSayisi))
        return false;
    // A negative height means rows run top-down. The qint32 minimum is excluded because its
    // magnitude does not fit.
    if (sikistirma != BI_RGB || w <= 0 || h == 0 || h == std::numeric_limits<qint32>::min())
        return true; // a kind of picture this player does not draw
    if (bit != 1 && bit != 4 && bit != 8 && bit != 24 && bit != 32)
        return true;
    const qint64 yukseklik = std::abs(qint64(h));
    if (qint64(w) * yukseklik > kEnCokPiksel)
        return false;
    // Rows are padded to four bytes: 3 pixels of 24 bits take 9 bytes but are stored as 12. The
    // bits block must hold every padded row, so the row reads below stay inside it.
    const qint64 satir = ((qint64(w) * bit + 31) / 32) * 4;
    if (satir * yukseklik > qint64(bitBoy))
        return false;
    std::vector<QRgb> palet;
    // Palette entries follow the header as blue, green, red, reserved, and a count of 0 means the
    // full 2^bit. At most as many entries as fit the header block, and no more than 256, are read.
    // The rest up to 2^bit is black, so every index a pixel can hold is in range.
    if (bit <= 8) {
        const quint32 adet = renkSayisi ? renkSayisi : (1u << bit);
        const quint32 sigan = (bmiBoy - bs) / 4;
        const quint32 m = std::min(adet, std::min<quint32>(sigan, 256));
        for (quint32 i = 0; i < m; ++i) {
            quint32 c = 0;
            k.u32(bmiYer + bs + 4 * i, c);
            palet.push_back(qRgb(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)));
        }
        palet.resize(size_t(1) << bit, qRgb(0, 0, 0));
    }
    // 32-bit pixels use their first three bytes as blue, green and red and drop the fourth, since
    // the image has no alpha.
    QImage img(w, int(yukseklik), QImage::Format_RGB32);
    if (img.isNull())
        return false;
    const uchar* bitler = k.veri(bitYer);
    for (qint64 yy = 0; yy < yukseklik; ++yy) {
        // With a positive height the rows are stored bottom-up, so image row yy comes from stored
        // row height-1-yy.
        const uchar* s = bitler + satir * (h > 0 ? yukseklik - 1 - yy : yy);
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(int(yy)));
        for (qint32 x = 0; x < w; ++x) {
            switch (bit) {
            // At 1 bit the leftmost pixel is the high bit of each byte, and at 4 bits the high
            // nibble. 24- and 32-bit pixels are stored blue first.
            case 1: d[x] = palet[(s[x / 8] >> (7 - x % 8)) & 1]; break;
            case 4: d[x] = palet[(s[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
            case 8: d[x] = palet[s[x]]; break;
            case 24: d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]); break;
            default: d[x] = qRgb(s[4 * x + 2], s[4 * x + 1], s[4 * x]); break;
            }
        }
    }
    // the source rectangle counts from the DIB's bottom-left corner
    QRectF kaynak(xs, h < 0 ? double(ys) : double(yukseklik) - ys - cys, cxs, cys);
    // Example: in a bottom-up DIB 100 rows high, ys 10 and cys 20 give image rows 70 to 90. The
    // rectangle is then cut to the image, and an empty result draws nothing.
    kaynak = kaynak.normalized().intersected(QRectF(img.rect()));
    if (kaynak.isEmpty())
        return true;
    // The destination is in logical units under the current painter transform, so the picture is
    // placed and scaled like any other drawing.
    p_.drawImage(QRectF(xd, yd, cxd, cyd), img, kaynak);
    return true;
}

// Applies one record to the state, or draws it. Returns false only for a record that is too short
// or holds out-of-range values; the caller notes that and plays on. Unknown record types are
// passed over.
bool Oynatici::kayit(quint32 tur, const Okur& k) {
    switch (tur) {
    case EMR_HEADER: return true;
    case EMR_EOF: bitti = true; return true;
    case EMR_SETMAPMODE: {
        quint32 m = 0;
        if (!k.u32(8, m))
            return false;
        // An unknown mode keeps the previous one.
        if (m >= MM_TEXT && m <= MM_ANISOTROPIC)
            d_.haritaModu = m;
        donusumUygula();
        return true;
    }
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX: {
        qint32 x = 0, y = 0;
        if (!k.i32(8, x) || !k.i32(12, y))
            return false;
        // A zero extent on either axis is ignored, which keeps the isotropic and anisotropic
        // scales finite.
        if (tur == EMR_SETWINDOWEXTEX && x && y)
            d_.pencereExt = QSizeF(x, y);
        else if (tur == EMR_SETVIEWPORTEXTEX && x && y)
            d_.gorusExt = QSizeF(x, y);
        else if (tur == EMR_SETWINDOWORGEX)
            d_.pencereOrg = QPointF(x, y);
        else if (tur == EMR_SETVIEWPORTORGEX)
            d_.gorusOrg = QPointF(x, y);
        donusumUygula();
        return true;
    }
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR: {
        quint32 v = 0;
        if (!k.u32(8, v))
            return false;
        // Background mode and text alignment are stored as given. The fill rule is winding only
        // for WINDING, and odd-even otherwise.
        if (tur == EMR_SETBKMODE)
            d_.zeminModu = v;
        else if (tur == EMR_SETPOLYFILLMODE)
            d_.dolgu = v == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
        else if (tur == EMR_SETTEXTALIGN)
            d_.yaziHiza = v;
        else if (tur == EMR_SETTEXTCOLOR)
            d_.yaziRengi = renk(v);
        else
            d_.zeminRengi = renk(v);
        return true;
    }
    case EMR_SAVEDC:
        // Saved states are capped at kEnDerinKayit, and a save beyond that counts as broken.
        if (yigin_.size() >= size_t(kEnDerinKayit))
            return false;
        yigin_.push_back(d_);
        return true;
    case EMR_RESTOREDC: {
        qint32 n = 0;
        if (!k.i32(8, n))
            return false;
        // Only a negative, relative count is taken, where -1 means the last saved state. For -n,
        // the n-1 states above the target are dropped, then the target is restored and leaves the
        // stack. With three saved, -2 drops the third and restores the second, leaving one.
        if (n >= 0 || qint64(-n) > qint64(yigin_.size()))
            return false;
        yigin_.resize(yigin_.size() - size_t(-n - 1));
        d_ = yigin_.back();
        yigin_.pop_back();
        // klipUygula also reapplies the transform, bringing the painter in line with the restored
        // state.
        klipUygula();
        return true;
    }
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: {
        // The matrix is six floats at offset 8. A modify record adds its mode at 32.
        float m[6];
        for (int i = 0; i < 6; ++i) {
            if (!k.f32(8 + 4 * quint32(i), m[i]))
                return false;
        }
        quint32 mod = MWT_SET;
        if (tur == EMR_MODIFYWORLDTRANSFORM && !k.u32(32, mod))
            return false;
        const QTransform x(m[0], m[1], m[2], m[3], m[4], m[5]);
        QTransform yeni;
        // MWT_LEFTMULTIPLY applies the new matrix before the old world transform, and
        // MWT_RIGHTMULTIPLY after it. MWT_IDENTITY leaves yeni as the identity.
        switch (mod) {
        case MWT_IDENTITY: break;
        case MWT_LEFTMULTIPLY: yeni = x * d_.dunya; break;
        case MWT_RIGHTMULTIPLY: yeni = d_.dunya * x; break;
        case MWT_SET: yeni = x; break;
        default: return false;
        }
        // A non-finite, huge or near-singular result is refused, and the old transform stays.
        if (!sonlu(yeni) || std::abs(yeni.determinant()) < 1e-12)
            return false;
        d_.dunya = yeni;
        donusumUygula();
        return true;
    }
    case EMR_SELECTOBJECT: {
        quint32 h = 0;
        return k.u32(8, h) && nesneSec(h);
    }
    case EMR_DELETEOBJECT: {
        quint32 h = 0;
        // Frees the slot. A state that already selected the object keeps its own copy, because
        // selection copies it.
        if (!k.u32(8, h) || h == 0 || h >= nesneler_.size())
            return false;
        nesneler_[h] = std::monostate{};
        return true;
    }
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_EXTCREATEFONTINDIRECTW:
        return nesneOlustur(tur, k);
    case EMR_MOVETOEX: {
        QPointF q;
        if (!k.nokta(8, q))
            return false;
        // The current position is kept in logical units. Inside a path bracket it also starts a
        // new figure.
        d_.konum = q;
        if (yol_)
            yol_->moveTo(tam().map(q));
        return true;
    }
    case EMR_LINETO: {
        QPointF q;
        if (!k.nokta(8, q))
            return false;
        if (yol_) {
            yol_->lineTo(tam().map(q));
        } else {
            kalemFirca(true, false);
            // Outside a path, the line is drawn at once from the current position. Either way the
            // position moves to the end point.
            p_.drawLine(d_.konum, q);
        }
        d_.konum = q;
        return true;
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_ROUNDRECT: {
        QRectF r;
        if (!k.dikdortgen(8, r))
            return false;
        // Rectangles come as corners and are normalized. A round rectangle's record gives the full
        // corner ellipse size, which is halved here to get the radii.
        r = r.normalized();
        QSizeF kose;
        if (tur == EMR_ROUNDRECT) {
            qint32 cx = 0, cy = 0;
            if (!k.i32(24, cx) || !k.i32(28, cy))
                return false;
            kose = QSizeF(std::abs(cx) / 2.0, std::abs(cy) / 2.0);
        }
        // Inside a bracket the shape is only added to the path, mapped to target coordinates.
        // Nothing is drawn yet.
        if (yol_) {
            QPainterPath s;
            if (tur == EMR_ELLIPSE)
                s.addEllipse(r);
            else if (tur == EMR_ROUNDRECT)
                s.addRoundedRect(r, kose.width(), kose.height());
            else
                s.addRect(r);
            yol_->addPath(tam().map(s));
            return true;
        }
        // without a pen the filled area leaves out the right and bottom edges
        if (d_.kalem.bos && tur != EMR_ELLIPSE)
            r.adjust(0, 0, -1, -1);
        kalemFirca(true, true);
        if (tur == EMR_ELLIPSE)
            p_.drawEllipse(r);
        else if (tur == EMR_ROUNDRECT)
            p_.drawRoundedRect(r, kose.width(), kose.height());
        else
            p_.drawRect(r);
        return true;
    }
    case EMR_POLYGON:
    case EMR_POLYGON16:
    case EMR_POLYLINE:
    case EMR_POLYLINE16: {
        QPolygonF p;
        if (!noktalar(k, tur == EMR_POLYGON16 || tur == EMR_POLYLINE16, p))
            return false;
        const bool kapali = tur == EMR_POLYGON || tur == EMR_POLYGON16;
        if (yol_) {
            yolaEkle(p, kapali);
            return true;
        }
        // Polygons fill with the current fill rule. Polylines take no brush.
        kalemFirca(true, kapali);
        if (kapali)
            p_.drawPolygon(p, d_.dolgu);
        else
            p_.drawPolyline(p);
        return true;
    }
    case EMR_POLYLINETO:
    case EMR_POLYLINETO16:
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16: {
        QPolygonF p;
        if (!noktalar(k, tur == EMR_POLYLINETO16 || tur == EMR_POLYBEZIERTO16, p))
            return false;
        const bool egri = tur == EMR_POLYBEZIERTO || tur == EMR_POLYBEZIERTO16;
        // A Bézier run needs whole groups of three points: two controls and an end point.
        if (egri && p.size() % 3)
            return false;
        QPainterPath s;
        // The run starts at the current position, which afterwards moves to its last point.
        s.moveTo(d_.konum);
        for (qsizetype i = 0; i < p.size(); i += egri ? 3 : 1) {
            if (egri)
                s.cubicTo(p[i], p[i + 1], p[i + 2]);
            else
                s.lineTo(p[i]);
        }
        if (!p.isEmpty())
            d_.konum = p.last();
        if (yol_) {
            // continues the current figure
            const QPainterPath m = tam().map(s);
            // Element 0 is the move to the current position, which the open path already reaches,
            // so copying starts at 1. A curve element is followed by two data elements holding the
            // second control and the end point.
            for (int i = 1; i < m.elementCount(); ++i) {
                const QPainterPath::Element e = m.elementAt(i);
                if (e.type == QPainterPath::LineToElement) {
                    yol_->lineTo(e.x, e.y);
                } else if (e.type == QPainterPath::CurveToElement && i + 2 < m.elementCount()) {
                    const QPainterPath::Element c2 = m.elementAt(i + 1), uc = m.elementAt(i + 2);
                    yol_->cubicTo(QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(uc.x, uc.y));
                    i += 2;
                }
            }
            return true;
        }
        kalemFirca(true, false);
        p_.drawPath(s);
        return true;
    }
    case EMR_BEGINPATH:
        // A new bracket starts at the current position and replaces any bracket still open.
        yol_ = QPainterPath();
        yol_->moveTo(tam().map(d_.konum));
        return true;
    case EMR_CLOSEFIGURE:
        if (yol_)
            yol_->closeSubpath();
        return true;
    case EMR_ENDPATH:
        if (!yol_)
            return false;
        // The closed path waits for a fill or stroke record. That record draws it once and empties
        // it.
        sonYol_ = *yol_;
        yol_.reset();
        return true;
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH: {
        // A fill or stroke while a bracket is still open counts as broken.
        if (yol_)
            return false;
        QPainterPath s = sonYol_;
        sonYol_ = QPainterPath();
        s.setFillRule(d_.dolgu);
        // the path is in target coordinates; the pen's width keeps its scale
        const QTransform t = tam();
        // The path is already in target coordinates and is drawn with the entry transform, so a
        // geometric pen's width is scaled by hand by the transform's mean scale. A determinant of
        // 4 gives 2, turning a 3-unit pen into 6.
        const double olcek = std::sqrt(std::abs(t.determinant()));
        QPen pen = kalem();
        if (pen.style() != Qt::NoPen && !pen.isCosmetic())
            pen.setWidthF(std::isfinite(olcek) ? std::min(pen.widthF() * olcek, kEnKalinKalem) : 1.0);
        p_.save();
        p_.setWorldTransform(giris_);
        p_.setPen(tur == EMR_FILLPATH ? QPen(Qt::NoPen) : pen);
        if (tur != EMR_STROKEPATH && !d_.firca.bos)
            p_.setBrush(QBrush(d_.firca.renk, d_.firca.stil));
        else
            p_.setBrush(Qt::NoBrush);
        p_.drawPath(s);
        p_.restore();
        return true;
    }
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
        QRectF r;
        if (!k.dikdortgen(8, r))
            return false;
        QPainterPath s;
        s.addRect(r.normalized());
        // The rectangle is in logical units, mapped to the painter's entry coordinates like every
        // clip path.
        klipBirlestir(tam().map(s), tur == EMR_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
        return true;
    }
    case EMR_EXTSELECTCLIPRGN: {
        quint32 boy = 0, mod = 0;
        if (!k.u32(8, boy) || !k.u32(12, mod) || !k.sigar(16, boy))
            return false;
        // An empty region with RGN_COPY resets the clip to the caller's. An empty region with any
        // other mode counts as broken.
        if (boy == 0) {
            if (mod != RGN_COPY)
                return false;
            d_.klip.reset();
            klipUygula();
            return true;
        }
        quint32 bas = 0, adet = 0;
        // Region data starts with a 32-byte header whose first field is its own size and whose
        // third is the rectangle count. The rectangles follow it, and all of them must lie within
        // the stated size.
        if (boy < 32 || !k.u32(16, bas) || bas < 32 || bas > boy || !k.u32(24, adet) ||
            quint64(adet) * 16 > quint64(boy - bas))
            return false;
        QPainterPath bolge;
        for (quint32 i = 0; i < adet; ++i) {
            QRectF r;
            k.dikdortgen(16 + bas + 16 * i, r);
            bolge.addRect(r.normalized()); // device units, right and bottom exclusive
        }
        bolge = bolge.simplified();
        // The region is in device units, so only the device-to-target transform applies, not the
        // world or page transform.
        klipBirlestir(cihazHedef_.map(bolge), mod);
        return true;
    }
    case EMR_EXTTEXTOUTW:
        return yaziYaz(k);
    case EMR_STRETCHDIBITS:
        return resim(k);
    default:
        return true; // a record this player does not draw
    }
}

} // namespace

// Gives the header frame's size, which counts in 0.01 mm: a frame 21000 wide is 210 mm. Returns
// nullopt for a bad header or an empty frame.
std::optional<QSizeF> emfBoyutMm(QByteArrayView emf) {
    const std::optional<Baslik> b = baslikOku(emf);
    if (!b)
        return std::nullopt;
    const QRectF c = b->cerceve.normalized();
    if (c.isEmpty())
        return std::nullopt;
    return QSizeF(c.width() / 100.0, c.height() / 100.0);
}

// Fails at once on a bad header, an inactive painter or an invalid target. Otherwise returns
// whether every record played and an end-of-file record was reached.
bool emfOynat(QPainter& painter, QByteArrayView emf, const QRectF& hedef) {
    const std::optional<Baslik> b = baslikOku(emf);
    if (!b || !painter.isActive() || !hedef.isValid())
        return false;
    // What the frame covers in device units; the bounds when there is no frame.
    QRectF kaynak;
    const QRectF c = b->cerceve.normalized();
    if (!c.isEmpty() && b->cihazMm.width() > 0 && b->cihazMm.height() > 0 && b->cihazPiksel.width() > 0 &&
        b->cihazPiksel.height() > 0) {
        // kx is device pixels per 0.01 mm. A device 1920 pixels over 320 mm gives 0.06, so a frame
        // 21000 wide covers 1260 pixels.
        const double kx = b->cihazPiksel.width() / (b->cihazMm.width() * 100);
        const double ky = b->cihazPiksel.height() / (b->cihazMm.height() * 100);
        kaynak = QRectF(c.left() * kx, c.top() * ky, c.width() * kx, c.height() * ky);
    } else {
        // The bounds are inclusive, hence the extra unit on the right and the bottom.
        kaynak = b->sinir.normalized().adjusted(0, 0, 1, 1);
    }
    if (kaynak.isEmpty())
        return false;
    // Device to target: move the source corner to the origin, scale to the target's size, then
    // move to the target's corner.
    QTransform cihazHedef = QTransform::fromTranslate(-kaynak.left(), -kaynak.top());
    cihazHedef *= QTransform::fromScale(hedef.width() / kaynak.width(), hedef.height() / kaynak.height());
    cihazHedef *= QTransform::fromTranslate(hedef.left(), hedef.top());
    if (!sonlu(cihazHedef))
        return false;

    // The painter's state is saved around playback, so the transform, clip, pen and brush set by
    // records do not last past it.
    painter.save();
    Oynatici o(painter, *b, cihazHedef);
    const auto* d = reinterpret_cast<const uchar*>(emf.data());
    // The walk stops at the header's byte size when that is smaller than the data.
    const qint64 toplam = std::min<qint64>(emf.size(), b->dosyaBoyu ? qint64(b->dosyaBoyu) : emf.size());
    bool saglam = true;
    qint64 yer = 0;
    while (!o.bitti) {
        if (yer + 8 > toplam) {
            saglam = false; // no end-of-file record
            break;
        }
        const Okur bas(d + yer, 8);
        quint32 tur = 0, boy = 0;
        bas.u32(0, tur);
        bas.u32(4, boy);
        // A size under 8, not a multiple of four, or past the end stops playing, because the next
        // record's place cannot then be known.
        if (boy < 8 || boy % 4 || qint64(boy) > toplam - yer) {
            saglam = false;
            break;
        }
        if (!o.kayit(tur, Okur(d + yer, boy)))
            saglam = false; // that record is left out; the rest still plays
        yer += boy;
    }
    painter.restore();
    return saglam;
}

} // namespace rapor
