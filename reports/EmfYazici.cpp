/*
 * Records QPainter drawing as an enhanced-metafile byte stream and turns the pages of a
 * GrafikRapor into such metafiles, into base64 text or into files. EmfCihazi is a paint device
 * sized in millimetres at a resolution, and its engine EmfMotoru receives QPainter's draw calls.
 * Each draw call first brings the metafile's clip, world transform, pen, brush and font in line
 * with the painter's state, writing records only for what changed. It then writes its drawing
 * record and grows a device-space bounding box. Records collect in a little-endian Tampon; end()
 * appends the closing records and puts the header in front, because the header needs the totals.
 * QPainter::begin on the device must come before drawing, and QPainter::end before emf() returns
 * anything.
 */
#include "reports/EmfYazici.h"

#include "reports/DizaynPreviewU.h"
#include "reports/EmfKayitlari.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QTextItem>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace rapor {

using namespace emf;

namespace {

constexpr double kMmPerInch = 25.4;

// Packs the colour as a COLORREF, red in the low byte and blue in the third, with alpha dropped:
// opaque red (255,0,0) gives 0x000000FF.
quint32 renkRef(const QColor& c) {
    const QRgb r = c.rgb();
    return quint32(qRed(r)) | (quint32(qGreen(r)) << 8) | (quint32(qBlue(r)) << 16);
}

// Device coordinates are kept within this of the origin (at 600 dots per
// inch some 22 km, far off any page), so that the sum or difference of any
// two of them, plus or minus one, still fits the 32-bit fields of a record.
constexpr qint32 kKoordinatSiniri = qint32(1) << 29;
// The whole coordinate area as a rectangle, used to cut clip paths and bounds that reach beyond it
// before they become integers.
const QRectF kKoordinatAlani(-kKoordinatSiniri, -kKoordinatSiniri, 2.0 * kKoordinatSiniri, 2.0 * kKoordinatSiniri);

// NaN and infinity become 0, and anything else is rounded and held within ±2^29: 1e12 gives
// 536870912, and -3.5 rounds away from zero to -4.
qint32 yuvarla(double v) {
    if (!std::isfinite(v))
        return 0;
    return qint32(std::clamp(std::round(v), double(-kKoordinatSiniri), double(kKoordinatSiniri)));
}

// False for any NaN or infinite edge, so callers can drop such a shape before it is rounded.
bool sonlu(const QRectF& r) {
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) && std::isfinite(r.bottom());
}

// Inside the coordinate area (a rectangle of no width or height too).
bool alanda(const QRectF& r) {
    // Normalised first so that a rectangle given with negative width or height is checked by its
    // true edges.
    const QRectF n = r.normalized();
    return sonlu(n) && n.left() >= -kKoordinatSiniri && n.top() >= -kKoordinatSiniri && n.right() <= kKoordinatSiniri &&
           n.bottom() <= kKoordinatSiniri;
}

// True only for a positive scale on each axis plus a translation, with no turn, shear or mirror.
// Record coordinates can then simply be device coordinates.
bool eksenli(const QTransform& t) {
    return qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21()) && t.m11() > 0 && t.m22() > 0 && t.type() <= QTransform::TxScale;
}

// A turn with the same scale on both axes and no mirror: text can be
// written upright with the font's escapement instead of a world transform.
bool donukEsOlcekli(const QTransform& t) {
    // A type above TxRotate means shear or projection, and escapement cannot express those.
    if (t.type() > QTransform::TxRotate)
        return false;
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    // Equal column lengths rule out unequal scales, and a positive determinant rules out a mirror.
    // The tolerance is relative, so it holds at any scale: a 30° turn at scale 2 gives sx = sy =
    // 2.
    return t.determinant() > 0 && std::abs(sx - sy) <= 1e-6 * std::max(sx, sy);
}

// Little-endian record builder.
class Tampon {
public:
    // The bytes written so far; every record and the header are built in one of these.
    QByteArray b;
    void u8(quint8 v) { b.append(char(v)); }
    // Splitting into bytes by shifting gives little-endian output whatever the host's byte order.
    void u16(quint16 v) {
        u8(quint8(v));
        u8(quint8(v >> 8));
    }
    void u32(quint32 v) {
        u16(quint16(v));
        u16(quint16(v >> 16));
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void i16(qint16 v) { u16(quint16(v)); }
    // The float's IEEE bits are copied unchanged, then written like any 32-bit value.
    void f32(float v) {
        quint32 x;
        static_assert(sizeof x == sizeof v);
        std::memcpy(&x, &v, sizeof x);
        u32(x);
    }
    void rect(const QRect& r) { // RECTL, inclusive corners
        i32(r.left());
        i32(r.top());
        i32(r.right());
        i32(r.bottom());
    }
    void ltrb(qint32 l, qint32 t, qint32 r, qint32 bt) {
        i32(l);
        i32(t);
        i32(r);
        i32(bt);
    }
    // Pads with zero bytes up to a multiple of four; every metafile record must have a size
    // divisible by four.
    void hizala() {
        while (b.size() % 4)
            u8(0);
    }
    // Overwrites four bytes already written, low byte first; kayitBitir uses it to fill in a
    // record's size once the body is known.
    void yamaU32(qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// The recording engine

class EmfMotoru : public QPaintEngine {
public:
    // Claiming every feature makes QPainter hand gradients, transforms and clipping straight to
    // this engine rather than emulating them, so hazirla and klipYaz must deal with each of them.
    explicit EmfMotoru(EmfCihazi* cihaz) : QPaintEngine(QPaintEngine::AllFeatures), cihaz_(cihaz) {}

    bool begin(QPaintDevice*) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;
    Type type() const override { return Type(int(QPaintEngine::User) + 23); }

    void drawRects(const QRectF* rects, int n) override;
    void drawRects(const QRect* rects, int n) override;
    void drawLines(const QLineF* lines, int n) override;
    void drawLines(const QLine* lines, int n) override;
    void drawEllipse(const QRectF& r) override;
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* pts, int n, PolygonDrawMode mode) override;
    void drawPolygon(const QPoint* pts, int n, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    void drawImage(const QRectF& r, const QImage& img, const QRectF& sr, Qt::ImageConversionFlags) override;
    void drawTextItem(const QPointF& p, const QTextItem& ti) override;

    // The finished metafile, header first; set only by end() and read through EmfCihazi::emf().
    QByteArray sonuc;

private:
    // How record coordinates relate to the painter's: `nokta` maps a
    // painter point to record units; the world transform written before the
    // record maps record units to device units.
    struct Eslem {
        QTransform nokta;
        // Stays the identity in the axis-aligned case, so no world transform record is needed
        // there.
        QTransform dunya;
        double olcek = 1; // painter units to record units, for widths and font sizes
    };
    Eslem eslem() const;
    void dunyaYaz(const QTransform& w);
    void hazirla(bool kalemli, bool fircali, const Eslem& e);
    void klipYaz();

    void kayitBasla(quint32 tur);
    void kayitBitir();
    quint32 tutamacAl();
    // `tur` also chooses which of the three remembered bodies (font, brush or pen) is compared and
    // updated.
    void nesneSec(quint32& secili, QByteArray icerik, quint32 tur, bool stokMu, quint32 stok);
    void sinirEkle(const QRectF& cihazAlani);
    void noktalarYaz(quint32 tur16, quint32 tur32, const QPolygonF& p);
    QRect kutu(const QRectF& r, const Eslem& e, bool kalemsizGenislet) const;

    EmfCihazi* cihaz_;
    Tampon t_;
    // Offset of the record now open; only one record can be open at a time, so kayitBasla and
    // kayitBitir must alternate.
    qsizetype kayitBasi_ = 0;
    // Records written after the header; the header adds one for itself.
    quint32 kayitSayisi_ = 0;
    // Indexed by handle number: true while the handle names a live object.
    std::vector<bool> tutamaclar_{true}; // index 0 is the metafile itself
    // The largest the handle table has grown, which the header reports as the handle count.
    quint32 tutamacUst_ = 1;

    QPen kalem_;
    QBrush firca_;
    QFont yazi_;
    QTransform donusum_;
    // Set by updateState when any clip flag changes; klipYaz writes the clip only after that.
    bool klipKirli_ = false;
    // The clip last written to the metafile; no value means unclipped, which is also the
    // metafile's starting state.
    std::optional<QRegion> yazilanKlip_;

    // Last written world transform, compared before writing another so that repeated draws add
    // nothing.
    QTransform yazilanDunya_;
    quint32 kalemTutamac_ = BLACK_PEN, fircaTutamac_ = WHITE_BRUSH, yaziTutamac_ = SYSTEM_FONT;
    // Body of the object created for each handle now selected; emptied while a stock object is
    // selected.
    QByteArray kalemIcerik_, fircaIcerik_, yaziIcerik_;
    // Text colour and fill mode last written; no value forces the first write.
    std::optional<quint32> yaziRengi_;
    std::optional<quint32> dolguModu_;
    // Union of what was drawn, in device units, cut to the page later in end().
    QRectF sinir_;
};

// Resets every piece of recorded state, so one engine can record again after end() and start from
// a fresh metafile.
bool EmfMotoru::begin(QPaintDevice*) {
    t_ = Tampon{};
    kayitSayisi_ = 0;
    tutamaclar_.assign(1, true);
    tutamacUst_ = 1;
    kalem_ = QPen();
    firca_ = QBrush();
    yazi_ = QFont();
    donusum_ = QTransform();
    klipKirli_ = false;
    yazilanKlip_.reset();
    yazilanDunya_ = QTransform();
    kalemTutamac_ = BLACK_PEN;
    fircaTutamac_ = WHITE_BRUSH;
    yaziTutamac_ = SYSTEM_FONT;
    kalemIcerik_.clear();
    fircaIcerik_.clear();
    yaziIcerik_.clear();
    yaziRengi_.reset();
    dolguModu_.reset();
    sinir_ = QRectF();

    // Setup every metafile gets: MM_TEXT makes one logical unit one device pixel, a transparent
    // background stops text boxes from being filled, and baseline alignment matches drawTextItem,
    // which writes each line at its baseline point.
    kayitBasla(EMR_SETMAPMODE);
    t_.u32(MM_TEXT);
    kayitBitir();
    kayitBasla(EMR_SETBKMODE);
    t_.u32(TRANSPARENT);
    kayitBitir();
    kayitBasla(EMR_SETTEXTALIGN);
    t_.u32(TA_BASELINE);
    kayitBitir();
    setActive(true);
    return true;
}

bool EmfMotoru::end() {
    // leave the device context as found: stock objects selected, ours deleted
    auto birak = [this](quint32& secili, quint32 stok) {
        // A stock object was never created here, so there is nothing to delete.
        if (secili & kStok)
            return;
        // The stock object is selected before ours is deleted, so the deleted object is never the
        // selected one.
        kayitBasla(EMR_SELECTOBJECT);
        t_.u32(stok);
        kayitBitir();
        kayitBasla(EMR_DELETEOBJECT);
        t_.u32(secili);
        kayitBitir();
        // The handle is freed but tutamacUst_ is kept, because the header counts the largest table
        // used.
        tutamaclar_[secili] = false;
        secili = stok;
    };
    birak(kalemTutamac_, BLACK_PEN);
    birak(fircaTutamac_, WHITE_BRUSH);
    birak(yaziTutamac_, SYSTEM_FONT);
    // Brings the world transform back to the identity, leaving the device context as it was at the
    // start.
    if (!yazilanDunya_.isIdentity())
        dunyaYaz(QTransform());

    // The end-of-file record: 8 header bytes plus three fields gives the size of 20 written into
    // it.
    kayitBasla(EMR_EOF);
    t_.u32(0);  // palette entries
    t_.u32(16); // their offset
    t_.u32(20); // size of this record
    kayitBitir();

    // The header is built last and put in front, since it needs the file size, record count,
    // handle count and drawn bounds, none of which is known before this point.
    const QSize px = cihaz_->boyutPiksel();
    const QSizeF mm = cihaz_->boyutMm();
    Tampon h;
    h.u32(EMR_HEADER);
    h.u32(kBaslikBoyu);
    // Bounds are in device pixels, cut to the page; (0,0,-1,-1) is the empty rectangle, used when
    // nothing was drawn on the page.
    if (sinir_.isValid()) {
        const QRect s = sinir_.toAlignedRect().intersected(QRect(QPoint(0, 0), px));
        if (s.isEmpty())
            h.ltrb(0, 0, -1, -1);
        else
            h.rect(s);
    } else {
        h.ltrb(0, 0, -1, -1); // nothing drawn
    }
    // A 210 × 297 mm page gives a frame of 21000 × 29700.
    h.ltrb(0, 0, yuvarla(mm.width() * 100), yuvarla(mm.height() * 100)); // frame, 0.01 mm
    h.u32(kImza);
    h.u32(kSurum);
    // kBaslikBoyu plus the body, so the header must be exactly kBaslikBoyu bytes long.
    h.u32(quint32(kBaslikBoyu + t_.b.size())); // bytes of the whole file
    h.u32(kayitSayisi_ + 1);                    // records, the header included
    // The handle count field has 16 bits, so larger counts are cut to 0xFFFF.
    h.u16(quint16(std::min<quint32>(tutamacUst_, 0xFFFF)));
    h.u16(0);
    h.u32(0); // description: none
    h.u32(0);
    h.u32(0); // palette entries
    h.i32(px.width()); // reference device: the page at the device's resolution
    h.i32(px.height());
    h.i32(std::max(1, yuvarla(mm.width())));
    h.i32(std::max(1, yuvarla(mm.height())));
    h.u32(0); // pixel format: none
    h.u32(0);
    h.u32(0); // no OpenGL records
    h.i32(yuvarla(mm.width() * 1000)); // the reference device in micrometres
    h.i32(yuvarla(mm.height() * 1000));
    // setActive(false) after this lets the same engine be begun again.
    sonuc = h.b + t_.b;
    setActive(false);
    return true;
}

// Only remembers the state; the matching records are written lazily by hazirla at the next draw,
// so state changes that no draw follows cost nothing.
void EmfMotoru::updateState(const QPaintEngineState& s) {
    const DirtyFlags f = s.state();
    if (f & DirtyPen)
        kalem_ = s.pen();
    if (f & DirtyBrush)
        firca_ = s.brush();
    if (f & DirtyFont)
        yazi_ = s.font();
    if (f & DirtyTransform)
        donusum_ = s.transform();
    if (f & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled))
        klipKirli_ = true;
}

// The size field is a zero placeholder until kayitBitir knows the body length.
void EmfMotoru::kayitBasla(quint32 tur) {
    kayitBasi_ = t_.b.size();
    t_.u32(tur);
    t_.u32(0);
}

// Pads the body and then patches the size, so the stored size always includes the padding; for
// example, a 14-byte body grows to 16.
void EmfMotoru::kayitBitir() {
    t_.hizala();
    t_.yamaU32(kayitBasi_ + 4, quint32(t_.b.size() - kayitBasi_));
    ++kayitSayisi_;
}

// Reuses the lowest free handle from 1 upward: after handles 1 and 2 are made and 1 is deleted,
// the next object gets 1 again. Otherwise the table grows.
quint32 EmfMotoru::tutamacAl() {
    for (quint32 i = 1; i < tutamaclar_.size(); ++i) {
        if (!tutamaclar_[i]) {
            tutamaclar_[i] = true;
            return i;
        }
    }
    // A new handle is the table's new last index, and tutamacUst_ follows the largest size
    // reached.
    tutamaclar_.push_back(true);
    tutamacUst_ = std::max<quint32>(tutamacUst_, quint32(tutamaclar_.size()));
    return quint32(tutamaclar_.size() - 1);
}

// Selects the object whose record body (after its handle) is `icerik`,
// or stock object `stok`: a new object is created only when it differs
// from the selected one, and the one it replaces is deleted.
void EmfMotoru::nesneSec(quint32& secili, QByteArray icerik, quint32 tur, bool stokMu, quint32 stok) {
    // Pens of either creation type share kalemIcerik_, since both land in the pen slot.
    QByteArray* onceki = tur == EMR_EXTCREATEFONTINDIRECTW ? &yaziIcerik_
                         : tur == EMR_CREATEBRUSHINDIRECT  ? &fircaIcerik_
                                                           : &kalemIcerik_;
    // A stock object is reselected only when it differs from the current one. A created object is
    // skipped only when an object we made is selected with the same body. When a stock object is
    // current, the comparison is not made, so a new object is always created.
    if (stokMu) {
        if (secili == stok)
            return;
    } else if (!(secili & kStok) && *onceki == icerik) {
        return;
    }
    quint32 yeni = stok;
    if (!stokMu) {
        // Taken before the old handle is freed, so the new object never reuses the number of the
        // one still selected.
        yeni = tutamacAl();
        kayitBasla(tur);
        t_.u32(yeni);
        t_.b.append(icerik);
        kayitBitir();
    }
    kayitBasla(EMR_SELECTOBJECT);
    t_.u32(yeni);
    kayitBitir();
    // The old object is deleted only after the new one is selected, and stock objects are never
    // deleted.
    if (!(secili & kStok)) {
        kayitBasla(EMR_DELETEOBJECT);
        t_.u32(secili);
        kayitBitir();
        tutamaclar_[secili] = false;
    }
    secili = yeni;
    *onceki = stokMu ? QByteArray() : icerik;
}

// Picks how one draw call's coordinates are written, depending on whether donusum_ can be
// expressed as plain device coordinates.
EmfMotoru::Eslem EmfMotoru::eslem() const {
    Eslem e;
    if (eksenli(donusum_)) {
        // record units are device units: no world transform
        e.nokta = donusum_;
        // The square root of the determinant is the mean scale: scale (2, 8) gives 4, used for pen
        // widths and font heights.
        e.olcek = std::sqrt(std::abs(donusum_.determinant()));
        return e;
    }
    // Turned, sheared or mirrored: coordinates are written in painter units
    // scaled up to about device resolution, and the world transform does the rest.
    double k = std::sqrt(std::abs(donusum_.determinant()));
    // A zero, vanishing or non-finite scale falls back to 1, so the inverse on the next lines
    // never divides by zero.
    if (!(k > 1e-9) || !std::isfinite(k))
        k = 1;
    e.nokta = QTransform::fromScale(k, k);
    // QTransform multiplies left to right, so a point is first shrunk by 1/k and then given the
    // painter transform. For a 90° turn at scale 2, k is 2: a point (1,0) is written as (2,0) and
    // the world transform maps it back before turning it. The integer coordinates thus keep about
    // device precision.
    e.dunya = QTransform::fromScale(1 / k, 1 / k) * donusum_;
    e.olcek = k;
    return e;
}

void EmfMotoru::dunyaYaz(const QTransform& w) {
    // Rotation and shear terms are compared with absolute tolerances, since qFuzzyCompare cannot
    // tell anything from zero.
    auto ayni = [](const QTransform& a, const QTransform& b) {
        return qFuzzyCompare(a.m11(), b.m11()) && qFuzzyCompare(a.m22(), b.m22()) &&
               std::abs(a.m12() - b.m12()) < 1e-9 && std::abs(a.m21() - b.m21()) < 1e-9 &&
               std::abs(a.dx() - b.dx()) < 1e-6 && std::abs(a.dy() - b.dy()) < 1e-6;
    };
    // Nothing is written when the transform already in the metafile matches, which keeps runs of
    // same-state draws free of transform records.
    if (ayni(w, yazilanDunya_))
        return;
    // The identity is reset with a modify record whose matrix is ignored in identity mode; other
    // transforms replace the current one outright.
    if (w.isIdentity()) {
        kayitBasla(EMR_MODIFYWORLDTRANSFORM);
        for (float v : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f})
            t_.f32(v);
        t_.u32(MWT_IDENTITY);
        kayitBitir();
    } else {
        kayitBasla(EMR_SETWORLDTRANSFORM);
        t_.f32(float(w.m11()));
        t_.f32(float(w.m12()));
        t_.f32(float(w.m21()));
        t_.f32(float(w.m22()));
        t_.f32(float(w.dx()));
        t_.f32(float(w.dy()));
        kayitBitir();
    }
    yazilanDunya_ = w;
}

// The clip of the painter as a region of device units; none when painting
// is not clipped.
void EmfMotoru::klipYaz() {
    // Runs only after a clip change; the cached yazilanKlip_ then avoids rewriting a region equal
    // to the one already written.
    if (!klipKirli_)
        return;
    klipKirli_ = false;
    std::optional<QRegion> r;
    if (QPainter* p = painter(); p && p->hasClipping()) {
        // The combined transform brings the clip into device units, which the region record
        // expects whatever world transform is in force.
        QPainterPath yol = p->combinedTransform().map(p->clipPath());
        // coordinates are checked before they become integers: a clip that
        // reaches beyond the coordinate area is cut to it, one that is no
        // finite shape clips everything away
        if (!sonlu(yol.controlPointRect())) {
            r = QRegion();
        } else {
            if (!alanda(yol.controlPointRect())) {
                QPainterPath alan;
                alan.addRect(kKoordinatAlani);
                yol = yol.intersected(alan);
            }
            // The path is flattened to a polygon and rasterised into rectangles, so curved clips
            // become stair-stepped at the device resolution.
            r = QRegion(yol.toFillPolygon().toPolygon(), Qt::WindingFill);
        }
        // a region data record counts its bytes in 32 bits
        if (r->rectCount() > (1 << 24))
            r = QRegion(r->boundingRect());
    }
    // Unclipped to unclipped, or the same region again, writes nothing.
    if (r == yazilanKlip_)
        return;
    kayitBasla(EMR_EXTSELECTCLIPRGN);
    if (!r) {
        t_.u32(0); // no region: back to the whole page
        t_.u32(RGN_COPY);
    } else {
        const int n = int(r->rectCount());
        // The first field is the size of the region data: a 32-byte header plus 16 bytes for each
        // rectangle, so 3 rectangles give 80.
        t_.u32(quint32(32 + 16 * n));
        t_.u32(RGN_COPY);
        t_.u32(32); // region data header
        t_.u32(1);  // RDH_RECTANGLES
        t_.u32(quint32(n));
        t_.u32(quint32(16 * n));
        const QRect b = r->boundingRect();
        // Region rectangles have exclusive right and bottom edges, while QRect's are inclusive,
        // hence the +1 on each.
        t_.ltrb(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
        for (const QRect& k : *r)
            t_.ltrb(k.left(), k.top(), k.right() + 1, k.bottom() + 1);
    }
    kayitBitir();
    yazilanKlip_ = r;
}

// Order matters: clip and world transform must be in place before the objects, and the draw record
// follows the call. Flags that are false leave that object as it is.
void EmfMotoru::hazirla(bool kalemli, bool fircali, const Eslem& e) {
    klipYaz();
    dunyaYaz(e.dunya);
    if (kalemli) {
        const Qt::PenStyle st = kalem_.style();
        // A pen that draws nothing is replaced by the stock null pen, so no pen object is created
        // for it.
        if (st == Qt::NoPen || kalem_.color().alpha() == 0) {
            nesneSec(kalemTutamac_, {}, EMR_CREATEPEN, true, NULL_PEN);
        } else if (kalem_.isCosmetic() && kalem_.widthF() <= 1) {
            Tampon b; // one device pixel
            b.u32(PS_SOLID);
            b.i32(0);
            b.i32(0);
            b.u32(renkRef(kalem_.color()));
            nesneSec(kalemTutamac_, b.b, EMR_CREATEPEN, false, 0);
        } else {
            quint32 stil = PS_GEOMETRIC;
            switch (st) {
            case Qt::DashLine: stil |= PS_DASH; break;
            case Qt::DotLine: stil |= PS_DOT; break;
            case Qt::DashDotLine: stil |= PS_DASHDOT; break;
            case Qt::DashDotDotLine: stil |= PS_DASHDOTDOT; break;
            default: stil |= PS_SOLID; break;
            }
            switch (kalem_.capStyle()) {
            case Qt::FlatCap: stil |= PS_ENDCAP_FLAT; break;
            case Qt::RoundCap: stil |= PS_ENDCAP_ROUND; break;
            default: stil |= PS_ENDCAP_SQUARE; break;
            }
            switch (kalem_.joinStyle()) {
            case Qt::RoundJoin: stil |= PS_JOIN_ROUND; break;
            case Qt::BevelJoin: stil |= PS_JOIN_BEVEL; break;
            default: stil |= PS_JOIN_MITER; break;
            }
            // A cosmetic width is already in device pixels; any other width is in painter units
            // and is scaled into record units.
            const double w = kalem_.isCosmetic() ? kalem_.widthF() : kalem_.widthF() * e.olcek;
            Tampon b;
            b.u32(0); // no brush bitmap
            b.u32(0);
            b.u32(0);
            b.u32(0);
            b.u32(stil);
            // Rounded widths below 1 still draw at width 1.
            b.u32(quint32(std::max(1, yuvarla(w))));
            b.u32(BS_SOLID);
            b.u32(renkRef(kalem_.color()));
            b.u32(0);
            b.u32(0); // no dash entries
            nesneSec(kalemTutamac_, b.b, EMR_EXTCREATEPEN, false, 0);
        }
    }
    if (fircali) {
        const Qt::BrushStyle st = firca_.style();
        // A transparent or empty brush becomes the stock null brush.
        if (st == Qt::NoBrush || firca_.color().alpha() == 0) {
            nesneSec(fircaTutamac_, {}, EMR_CREATEBRUSHINDIRECT, true, NULL_BRUSH);
        } else {
            quint32 stil = BS_SOLID, tarama = 0;
            switch (st) {
            case Qt::HorPattern: stil = BS_HATCHED; tarama = HS_HORIZONTAL; break;
            case Qt::VerPattern: stil = BS_HATCHED; tarama = HS_VERTICAL; break;
            case Qt::CrossPattern: stil = BS_HATCHED; tarama = HS_CROSS; break;
            case Qt::BDiagPattern: stil = BS_HATCHED; tarama = HS_BDIAGONAL; break;
            case Qt::FDiagPattern: stil = BS_HATCHED; tarama = HS_FDIAGONAL; break;
            case Qt::DiagCrossPattern: stil = BS_HATCHED; tarama = HS_DIAGCROSS; break;
            default: break; // other fills print in the brush's colour
            }
            QColor c = firca_.color();
            // A gradient cannot be expressed here, so it prints in its first stop's colour; a
            // gradient with no stops keeps the brush colour.
            if (st == Qt::LinearGradientPattern || st == Qt::RadialGradientPattern || st == Qt::ConicalGradientPattern) {
                const QGradient* g = firca_.gradient();
                if (g && !g->stops().isEmpty())
                    c = g->stops().constFirst().second;
            }
            Tampon b;
            b.u32(stil);
            b.u32(renkRef(c));
            b.u32(tarama);
            nesneSec(fircaTutamac_, b.b, EMR_CREATEBRUSHINDIRECT, false, 0);
        }
    }
}

// Rectangles with NaN or infinite edges add nothing; finite ones beyond the coordinate area are
// cut to it, and add nothing when nothing of them remains.
void EmfMotoru::sinirEkle(const QRectF& r) {
    QRectF k = r;
    if (!alanda(r)) {
        if (!sonlu(r))
            return;
        k = r.normalized().intersected(kKoordinatAlani);
        if (k.isEmpty())
            return;
    }
    // An invalid sinir_ means nothing has been drawn yet, so the first rectangle starts the union.
    sinir_ = sinir_.isValid() ? sinir_.united(k) : k;
}

QRect EmfMotoru::kutu(const QRectF& r, const Eslem& e, bool kalemsizGenislet) const {
    // Normalised, so a rectangle given right to left still comes out with left below right.
    const QRectF m = e.nokta.mapRect(r.normalized());
    qint32 l = yuvarla(m.left()), t = yuvarla(m.top()), rr = yuvarla(m.right()), b = yuvarla(m.bottom());
    if (kalemsizGenislet) {
        // without a pen the filled area leaves out the right and bottom edges
        ++rr;
        ++b;
    }
    return QRect(QPoint(l, t), QPoint(rr, b));
}

// Every rectangle becomes its own record, all drawn with the same pen and brush selected once.
void EmfMotoru::drawRects(const QRectF* rects, int n) {
    const Eslem e = eslem();
    hazirla(true, true, e);
    // Read after hazirla, so it reflects the pen actually selected, including a pen turned into
    // the null pen by transparency.
    const bool kalemsiz = kalemTutamac_ == NULL_PEN;
    // The pen width in device units, added on each side so that the bounds cover the outline too.
    const double pay = kalem_.widthF() * e.olcek;
    for (int i = 0; i < n; ++i) {
        const QRect k = kutu(rects[i], e, kalemsiz);
        kayitBasla(EMR_RECTANGLE);
        t_.rect(k);
        kayitBitir();
        sinirEkle(donusum_.mapRect(rects[i]).adjusted(-pay, -pay, pay, pay));
    }
}

// Each integer rectangle goes through the floating-point overload one at a time.
void EmfMotoru::drawRects(const QRect* rects, int n) {
    for (int i = 0; i < n; ++i) {
        const QRectF r(rects[i]);
        drawRects(&r, 1);
    }
}

// Writes a bounded point list, using the 16-bit record when every point fits a signed 16-bit
// value, which halves the point data.
void EmfMotoru::noktalarYaz(quint32 tur16, quint32 tur32, const QPolygonF& p) {
    QRectF b = p.boundingRect();
    // Points reaching 40000 in either direction force the 32-bit record for the whole list.
    const bool kisa = b.left() >= -32768 && b.right() <= 32767 && b.top() >= -32768 && b.bottom() <= 32767;
    kayitBasla(kisa ? tur16 : tur32);
    // The bounds field of the record is the rounded bounding box in record units.
    t_.ltrb(yuvarla(b.left()), yuvarla(b.top()), yuvarla(b.right()), yuvarla(b.bottom()));
    t_.u32(quint32(p.size()));
    for (const QPointF& q : p) {
        if (kisa) {
            t_.i16(qint16(yuvarla(q.x())));
            t_.i16(qint16(yuvarla(q.y())));
        } else {
            t_.i32(yuvarla(q.x()));
            t_.i32(yuvarla(q.y()));
        }
    }
    kayitBitir();
}

// Each line is written as a two-point polyline; no brush is selected, since lines are not filled.
void EmfMotoru::drawLines(const QLineF* lines, int n) {
    const Eslem e = eslem();
    hazirla(true, false, e);
    const double pay = kalem_.widthF() * e.olcek;
    for (int i = 0; i < n; ++i) {
        // Both ends go through the same mapping as every other shape, so under a world transform
        // they are written in scaled painter units.
        const QPolygonF p{e.nokta.map(lines[i].p1()), e.nokta.map(lines[i].p2())};
        noktalarYaz(EMR_POLYLINE16, EMR_POLYLINE, p);
        const QLineF d = donusum_.map(lines[i]);
        sinirEkle(QRectF(d.p1(), d.p2()).normalized().adjusted(-pay, -pay, pay, pay));
    }
}

void EmfMotoru::drawLines(const QLine* lines, int n) {
    for (int i = 0; i < n; ++i) {
        const QLineF l(lines[i]);
        drawLines(&l, 1);
    }
}

// Ellipses are not widened when there is no pen, unlike rectangles.
void EmfMotoru::drawEllipse(const QRectF& r) {
    const Eslem e = eslem();
    hazirla(true, true, e);
    kayitBasla(EMR_ELLIPSE);
    t_.rect(kutu(r, e, false));
    kayitBitir();
    const double pay = kalem_.widthF() * e.olcek;
    sinirEkle(donusum_.mapRect(r).adjusted(-pay, -pay, pay, pay));
}

// Fewer than two points draw nothing.
void EmfMotoru::drawPolygon(const QPointF* pts, int n, PolygonDrawMode mode) {
    if (n < 2)
        return;
    const Eslem e = eslem();
    const bool cizgi = mode == PolylineMode;
    hazirla(true, !cizgi, e);
    if (!cizgi) {
        // The fill mode record is written only when the mode changes; polylines are not filled, so
        // they neither set nor need one.
        const quint32 dm = mode == WindingMode ? WINDING : ALTERNATE;
        if (dolguModu_ != dm) {
            kayitBasla(EMR_SETPOLYFILLMODE);
            t_.u32(dm);
            kayitBitir();
            dolguModu_ = dm;
        }
    }
    QPolygonF p;
    p.reserve(n);
    for (int i = 0; i < n; ++i)
        p.append(e.nokta.map(pts[i]));
    noktalarYaz(cizgi ? EMR_POLYLINE16 : EMR_POLYGON16, cizgi ? EMR_POLYLINE : EMR_POLYGON, p);
    const double pay = kalem_.widthF() * e.olcek;
    // Bounds come from the original points under the painter transform, independent of the scaled
    // record units.
    sinirEkle(donusum_.map(QPolygonF(QList<QPointF>(pts, pts + n))).boundingRect().adjusted(-pay, -pay, pay, pay));
}

// Integer points are copied into floating-point ones and drawn by the overload above.
void EmfMotoru::drawPolygon(const QPoint* pts, int n, PolygonDrawMode mode) {
    QPolygonF p;
    p.reserve(n);
    for (int i = 0; i < n; ++i)
        p.append(QPointF(pts[i]));
    drawPolygon(p.constData(), n, mode);
}

// A path as a path bracket: figures of moves, lines and Bézier curves,
// then filled and/or outlined.
void EmfMotoru::drawPath(const QPainterPath& yol) {
    // Empty paths, and paths with neither pen nor brush, write nothing at all, not even state
    // records.
    if (yol.isEmpty())
        return;
    const Eslem e = eslem();
    // Both tests look at style only; a transparent pen or brush still selects its null object in
    // hazirla, while the chosen stroke or fill record stays the same.
    const bool kalemli = kalem_.style() != Qt::NoPen;
    const bool fircali = firca_.style() != Qt::NoBrush;
    if (!kalemli && !fircali)
        return;
    hazirla(true, true, e);
    const quint32 dm = yol.fillRule() == Qt::WindingFill ? WINDING : ALTERNATE;
    if (dolguModu_ != dm) {
        kayitBasla(EMR_SETPOLYFILLMODE);
        t_.u32(dm);
        kayitBitir();
        dolguModu_ = dm;
    }
    kayitBasla(EMR_BEGINPATH);
    kayitBitir();

    // Consecutive straight segments, or consecutive curves, are collected in `dizi` and written as
    // one record. bosalt flushes the run when the kind changes or a figure ends.
    QPolygonF dizi;
    quint32 diziTur = 0; // EMR_POLYLINETO16 or EMR_POLYBEZIERTO16
    QPointF baslangic, son;
    int figurOge = 0;
    auto bosalt = [&] {
        if (dizi.isEmpty())
            return;
        noktalarYaz(diziTur, diziTur == EMR_POLYLINETO16 ? EMR_POLYLINETO : EMR_POLYBEZIERTO, dizi);
        dizi.clear();
    };
    auto figurKapat = [&] {
        bosalt();
        // A figure is closed only when it has more than one segment and ends exactly where it
        // began. For example, a rectangle path of one move and four lines returns to its start and
        // gets a close record. The test uses painter coordinates, so rounding cannot make two
        // points compare unequal.
        if (figurOge > 1 && son == baslangic) {
            kayitBasla(EMR_CLOSEFIGURE);
            kayitBitir();
        }
    };
    const int n = yol.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element el = yol.elementAt(i);
        // Every element is mapped once here; for a curve, this is its first control point.
        const QPointF q = e.nokta.map(QPointF(el.x, el.y));
        if (el.type == QPainterPath::MoveToElement) {
            figurKapat();
            kayitBasla(EMR_MOVETOEX);
            t_.i32(yuvarla(q.x()));
            t_.i32(yuvarla(q.y()));
            kayitBitir();
            // A move starts a new figure, so the previous one is flushed and possibly closed
            // first.
            baslangic = son = QPointF(el.x, el.y);
            figurOge = 0;
        } else if (el.type == QPainterPath::LineToElement) {
            if (diziTur != EMR_POLYLINETO16)
                bosalt();
            diziTur = EMR_POLYLINETO16;
            dizi.append(q);
            son = QPointF(el.x, el.y);
            ++figurOge;
        } else if (el.type == QPainterPath::CurveToElement && i + 2 < n) {
            if (diziTur != EMR_POLYBEZIERTO16)
                bosalt();
            diziTur = EMR_POLYBEZIERTO16;
            // QPainterPath stores a cubic curve as one curve element followed by two data
            // elements, which are read here together. The check above skips a curve whose data
            // elements would run past the end of the path.
            const QPainterPath::Element c2 = yol.elementAt(i + 1);
            const QPainterPath::Element uc = yol.elementAt(i + 2);
            dizi.append(q);
            dizi.append(e.nokta.map(QPointF(c2.x, c2.y)));
            dizi.append(e.nokta.map(QPointF(uc.x, uc.y)));
            son = QPointF(uc.x, uc.y);
            ++figurOge;
            // Steps over the two data elements already consumed.
            i += 2;
        }
    }
    figurKapat();
    kayitBasla(EMR_ENDPATH);
    kayitBitir();

    const QRectF b = donusum_.mapRect(yol.controlPointRect());
    // The path record's bounds are in record units, as its points are, while `b` gives the
    // device-space bounds.
    const QRect bb = e.nokta.mapRect(yol.controlPointRect()).toAlignedRect();
    kayitBasla(kalemli && fircali ? EMR_STROKEANDFILLPATH : fircali ? EMR_FILLPATH : EMR_STROKEPATH);
    t_.rect(bb);
    kayitBitir();
    const double pay = kalem_.widthF() * e.olcek;
    sinirEkle(b.adjusted(-pay, -pay, pay, pay));
}

// Drawn as an image; see drawImage.
void EmfMotoru::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) {
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

// Pictures as 24-bit bottom-up DIBs; a picture with transparency is laid
// on white paper first, as a DIB has no alpha.
void EmfMotoru::drawImage(const QRectF& r, const QImage& img, const QRectF& sr, Qt::ImageConversionFlags) {
    if (img.isNull() || r.isEmpty())
        return;
    // The source rectangle is rounded outward and cut to the image, so a source lying wholly
    // outside it draws nothing.
    const QRect kaynak = sr.toAlignedRect().intersected(img.rect());
    if (kaynak.isEmpty())
        return;
    // The image is copied only when just a part of it is used.
    QImage parca = kaynak == img.rect() ? img : img.copy(kaynak);
    if (parca.hasAlphaChannel()) {
        QImage zemin(parca.size(), QImage::Format_RGB32);
        zemin.fill(Qt::white);
        QPainter p(&zemin);
        p.drawImage(0, 0, parca);
        p.end();
        parca = zemin;
    }
    parca = parca.convertToFormat(QImage::Format_RGB888);
    const int w = parca.width(), h = parca.height();
    // Each DIB row is padded to four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
    const quint32 satir = quint32((w * 3 + 3) & ~3);
    const quint32 bitBoyu = satir * quint32(h);

    const Eslem e = eslem();
    hazirla(false, false, e);
    const QRectF hedef = e.nokta.mapRect(r);
    // The destination is at least one record unit each way, so a tiny picture still draws.
    const qint32 x = yuvarla(hedef.left()), y = yuvarla(hedef.top());
    const qint32 cx = std::max(1, yuvarla(hedef.right()) - x), cy = std::max(1, yuvarla(hedef.bottom()) - y);
    kayitBasla(EMR_STRETCHDIBITS);
    // The bounds field is inclusive, hence the -1 on its right and bottom edges.
    t_.ltrb(x, y, x + cx - 1, y + cy - 1);
    t_.i32(x);
    t_.i32(y);
    t_.i32(0); // source: the whole DIB
    t_.i32(0);
    t_.i32(w);
    t_.i32(h);
    // The fixed part of this record adds up to 80 bytes: 8 of record header, 16 of bounds, 8 for
    // the destination point, 16 for the source, 16 for these four offset and size fields, 8 for
    // usage and raster operation, and 8 for the destination size. The 40-byte bitmap header that
    // follows puts the bits at 120.
    t_.u32(80); // bitmap header after the fixed part
    t_.u32(40);
    t_.u32(120); // bits after the header
    t_.u32(bitBoyu);
    t_.u32(DIB_RGB_COLORS);
    t_.u32(SRCCOPY);
    t_.i32(cx);
    t_.i32(cy);
    // BITMAPINFOHEADER
    t_.u32(40);
    t_.i32(w);
    t_.i32(h); // positive: bottom row first
    t_.u16(1);
    t_.u16(24);
    t_.u32(BI_RGB);
    t_.u32(bitBoyu);
    t_.i32(0);
    t_.i32(0);
    t_.u32(0);
    t_.u32(0);
    // The buffer starts zeroed, so the padding at the end of every row is zero.
    QByteArray bitler(qsizetype(bitBoyu), '\0');
    for (int yy = 0; yy < h; ++yy) {
        // Rows are read from the image's bottom upward, which a positive height requires.
        const uchar* kaynakSatir = parca.constScanLine(h - 1 - yy);
        char* hedefSatir = bitler.data() + qsizetype(satir) * yy;
        for (int xx = 0; xx < w; ++xx) { // RGB to BGR
            hedefSatir[3 * xx] = char(kaynakSatir[3 * xx + 2]);
            hedefSatir[3 * xx + 1] = char(kaynakSatir[3 * xx + 1]);
            hedefSatir[3 * xx + 2] = char(kaynakSatir[3 * xx]);
        }
    }
    t_.b.append(bitler);
    kayitBitir();
    // The bounds are the destination under the painter transform, as device units.
    sinirEkle(donusum_.mapRect(r));
}

// Text: the font as an object (height in record units, escapement for a
// turned line), the pen's colour as the text colour, the line written at
// its baseline's starting point with the advance of every character.
// Underline and strike-out lines come as rectangles of their own, so the
// font carries neither.
void EmfMotoru::drawTextItem(const QPointF& p, const QTextItem& ti) {
    // Text without a pen has no colour to draw in, so it is skipped.
    const QString metin = ti.text();
    if (metin.isEmpty() || kalem_.style() == Qt::NoPen)
        return;
    const QFont f = ti.font();
    const double dpiY = cihaz_->dpi();
    // A pixel size is taken as it is; a point size is converted at the device's resolution, so 10
    // pt at 600 dpi gives 83.3 pixels.
    const double boy = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * dpiY / 72.0;

    Eslem e;
    QPointF ref;
    int kacis = 0;
    // Axis-aligned or evenly turned text is written in device units with no world transform, and
    // its turn is carried by escapement. Any other transform falls back to the general mapping.
    if (eksenli(donusum_) || donukEsOlcekli(donusum_)) {
        e.nokta = QTransform();
        e.olcek = std::sqrt(std::abs(donusum_.determinant()));
        ref = donusum_.map(p);
        if (!eksenli(donusum_)) {
            // Angles are in tenths of a degree, counter-clockwise; the sign flip on m12 turns the
            // y-down painter axes into that sense.
            const double aci = std::atan2(-donusum_.m12(), donusum_.m11()) * 180.0 / M_PI;
            kacis = yuvarla(aci * 10);
            // Brought into 0..3599, since C++ % keeps the sign: -900 gives 2700.
            kacis = ((kacis % 3600) + 3600) % 3600;
        }
    } else {
        e = eslem();
        ref = e.nokta.map(p);
    }
    hazirla(false, false, e);

    Tampon y;
    // The height is at least one unit even for a font that rounds to nothing.
    y.i32(-std::max(1, yuvarla(boy * e.olcek))); // negative: the em height
    y.i32(0);
    y.i32(kacis);
    y.i32(kacis);
    // Weights are held within 1..1000.
    y.i32(std::clamp(int(f.weight()), 1, 1000));
    y.u8(f.italic() ? 1 : 0);
    y.u8(0);
    y.u8(0);
    y.u8(1); // DEFAULT_CHARSET
    y.u8(0);
    y.u8(0);
    y.u8(0);
    y.u8(0);
    // The face name is cut so that a terminating zero always fits in the fixed-size field, and the
    // rest of the field is zero-filled.
    const QString aile = f.family().left(kYuzAdiBoyu - 1);
    for (int i = 0; i < kYuzAdiBoyu; ++i)
        y.u16(i < aile.size() ? aile.at(i).unicode() : 0);
    nesneSec(yaziTutamac_, y.b, EMR_EXTCREATEFONTINDIRECTW, false, 0);

    // Only a changed text colour is written; the text uses the pen's colour, not the brush's.
    const quint32 renk = renkRef(kalem_.color());
    if (yaziRengi_ != renk) {
        kayitBasla(EMR_SETTEXTCOLOR);
        t_.u32(renk);
        kayitBitir();
        yaziRengi_ = renk;
    }

    // advances in record units: each character's own, stretched so that they
    // add up to the line's width (kerning included), rounded as they add up
    QFont olculen = f;
    olculen.setUnderline(false);
    olculen.setStrikeOut(false);
    const QFontMetricsF fm(olculen, cihaz_);
    // Each character's own advance, measured without underline or strike-out so that those styles
    // do not change the spacing.
    std::vector<double> kendi(size_t(metin.size()), 0);
    double toplam = 0;
    for (qsizetype i = 0; i < metin.size(); ++i) {
        if (metin.at(i).isHighSurrogate() && i + 1 < metin.size())
            continue; // the pair's advance goes on its second half
        // A low surrogate is measured together with its high surrogate, while the high half keeps
        // an advance of 0.
        const qsizetype bas = i > 0 && metin.at(i - 1).isHighSurrogate() ? i - 1 : i;
        kendi[size_t(i)] = fm.horizontalAdvance(metin.mid(bas, i - bas + 1));
        toplam += kendi[size_t(i)];
    }
    // The stretch makes the sum of single advances equal the advance of the whole string, so
    // kerning spreads over the characters. An empty total keeps a stretch of 1.
    const double germe = toplam > 0 ? fm.horizontalAdvance(metin) / toplam : 1;
    std::vector<qint32> dx(size_t(metin.size()), 0);
    double konum = 0;
    qint32 onceki = 0;
    // Positions are rounded as running sums, not one advance at a time, so rounding errors do not
    // add up. Three advances of 10.4 give positions 10, 21 and 31, so dx is 10, 11, 10; rounding
    // each step alone would give 30.
    for (size_t i = 0; i < kendi.size(); ++i) {
        konum += kendi[i] * germe;
        const qint32 x = yuvarla(konum * e.olcek);
        dx[i] = x - onceki;
        onceki = x;
    }

    // The text's extent under the painter transform, used both as the record's bounds and for
    // sinirEkle.
    const QRectF kapsam = donusum_.mapRect(QRectF(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent()));
    const quint32 n = quint32(metin.size());
    const quint32 metinYeri = 76;
    // The string takes 2 bytes per character, padded to four: 3 characters need 6 bytes, padded to
    // 8, so the advances start at 84.
    const quint32 dxYeri = metinYeri + ((n * 2 + 3) & ~3u);
    kayitBasla(EMR_EXTTEXTOUTW);
    t_.rect(kapsam.toAlignedRect());
    t_.u32(GM_COMPATIBLE);
    t_.f32(0);
    t_.f32(0);
    t_.i32(yuvarla(ref.x()));
    t_.i32(yuvarla(ref.y()));
    t_.u32(n);
    // 76 is the fixed part written before the string: 8 of record header, 16 of bounds, 4 of
    // graphics mode, 8 for the two scale floats, then 8 for the reference point, 4 each for count,
    // string offset and options, 16 for the rectangle, and 4 for the advance offset.
    t_.u32(metinYeri);
    t_.u32(0);             // options
    t_.ltrb(0, 0, -1, -1); // no clipping or opaque rectangle
    t_.u32(dxYeri);
    for (QChar c : metin)
        t_.u16(c.unicode());
    t_.hizala();
    for (qint32 d : dx)
        t_.i32(d);
    kayitBitir();
    sinirEkle(kapsam);
}

// ---------------------------------------------------------------------------
// The device

EmfCihazi::EmfCihazi(const QSizeF& boyutMm, double dpi)
    : mm_(boyutMm), dpi_(dpi > 0 ? dpi : kEmfDpi), motor_(std::make_unique<EmfMotoru>(this)) {
    // Clamped before the conversion: a size read from a damaged layout
    // never overflows an int.
    auto piksel = [this](double mm) {
        // 210 mm at 600 dpi gives 4960.6, rounded to 4961.
        const double p = mm / kMmPerInch * dpi_;
        // NaN or infinity gives 1 pixel, and sizes are kept within 1..1000000.
        return std::isfinite(p) ? int(std::clamp(std::round(p), 1.0, 1000000.0)) : 1;
    };
    px_ = QSize(piksel(mm_.width()), piksel(mm_.height()));
}

EmfCihazi::~EmfCihazi() = default;

QPaintEngine* EmfCihazi::paintEngine() const {
    return motor_.get();
}

QByteArray EmfCihazi::emf() const {
    return motor_->sonuc;
}

// Reports the page size in pixels, millimetres rounded to whole numbers, and one resolution for
// both axes, so QPainter and font metrics work in device pixels at dpi_.
int EmfCihazi::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmWidth: return px_.width();
    case PdmHeight: return px_.height();
    case PdmWidthMM: return int(std::lround(mm_.width()));
    case PdmHeightMM: return int(std::lround(mm_.height()));
    case PdmNumColors: return 0x7FFFFFFF;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return int(std::lround(dpi_));
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(m);
    }
}

// ---------------------------------------------------------------------------
// Pages

QByteArray sayfaEmf(const GrafikRapor& rapor, int sayfa) {
    // A page outside the report yields an empty array, and so does a painter that cannot begin on
    // the device.
    if (sayfa < 0 || sayfa >= rapor.sayfaSayisi())
        return {};
    // In landscape the paper's width and height swap before the device is sized.
    const QSizeF mm = rapor.yatay ? rapor.kagitMm.transposed() : rapor.kagitMm;
    EmfCihazi cihaz(mm);
    QPainter p;
    if (!p.begin(&cihaz))
        return {};
    // The report draws the page at the device's own resolution, which matches the pixel size the
    // device reports.
    rapor.ciz(p, sayfa, cihaz.dpi());
    p.end();
    return cihaz.emf();
}

QString sayfalarMetni(const GrafikRapor& rapor) {
    QString metin;
    for (int s = 0; s < rapor.sayfaSayisi(); ++s) {
        if (s > 0)
            metin += QLatin1String(kSayfaAyirici);
        // Each page becomes base64 text, with kSayfaAyirici placed between pages but not after the
        // last one.
        metin += QString::fromLatin1(sayfaEmf(rapor, s).toBase64());
    }
    return metin;
}

std::optional<std::vector<QByteArray>> sayfalariAyir(QStringView metin) {
    std::vector<QByteArray> sayfalar;
    // Empty text means no pages and is not an error.
    if (metin.isEmpty())
        return sayfalar;
    // Splits on "|||"; any piece that is empty, holds a non-ASCII character, fails strict base64
    // decoding or decodes to nothing rejects the whole text. For example, a trailing "|||" leaves
    // an empty last piece, so nullopt is returned.
    for (QStringView parca : metin.split(QStringView(u"|||"))) {
        if (parca.isEmpty())
            return std::nullopt;
        for (QChar c : parca) {
            if (c.unicode() > 0x7F)
                return std::nullopt;
        }
        auto r = QByteArray::fromBase64Encoding(parca.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r || r.decoded.isEmpty())
            return std::nullopt;
        sayfalar.push_back(std::move(r.decoded));
    }
    return sayfalar;
}

QStringList sayfaDosyalariYaz(const GrafikRapor& rapor, const QString& klasor) {
    QStringList yollar;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(klasor))
        throw std::runtime_error("the work folder could not be created");
    for (int s = 0; s < rapor.sayfaSayisi(); ++s) {
        // Pages are named from Temp1.wmf upward, replacing any file of that name.
        const QString yol = QDir(klasor).filePath(QStringLiteral("Temp%1.wmf").arg(s + 1));
        const QByteArray b = sayfaEmf(rapor, s);
        QFile f(yol);
        // A short write counts as a failure. The exception stops the loop, and files already
        // written stay in the folder.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size())
            throw std::runtime_error("a page metafile could not be written");
        yollar << yol;
    }
    return yollar;
}

} // namespace rapor
