/*
 * Shows one named page of a report layout as an editable design stage. It places the page's bands
 * and elements as screen rectangles, paints them, and edits them in response to mouse and keyboard
 * input and editing commands. yerlesimAta picks the Layout and page name. yerlestir then rebuilds
 * the bantlar_, elemanlar_ and sayfaRect_ caches from the layout; paintEvent, mousePressEvent and
 * the area queries call it first, so the caches always follow the current layout. The selection
 * secim_ holds names, not pointers, and nesne resolves each name again on every use. Edits write
 * back into the layout objects through yerelAlanYaz and then report through secimDegisti, degisti,
 * silindi and elemanEklendi.
 */
#include "reports/DizaynSahnesi.h"

#include "reports/DizaynPreviewU.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace rapor {

namespace {

// Millimetres per inch, for converting between layout millimetres and screen pixels at kScreenDpi.
constexpr double kMmInch = 25.4;

// px rounds to the nearest pixel but mm does not, so mm(px(x)) can differ from x; yerelAlanYaz
// compares in pixels before writing for this reason.
int px(double mm) { return int(std::lround(mm * kScreenDpi / kMmInch)); }
double mm(int p) { return p * kMmInch / kScreenDpi; }

// Each component is rounded on its own, so the width is not derived from the rounded right edge.
QRect pikselAlani(const QRectF& r) { return QRect(px(r.left()), px(r.top()), px(r.width()), px(r.height())); }

// Print order of the bands of a page on the stage.
int bantSirasi(BandKind k) {
    // Ranks used by the stable sort in yerlestir; bands of the same kind keep their stream order.
    switch (k) {
    case BandKind::Title: return 0;
    case BandKind::PageHeader: return 1;
    case BandKind::ColumnHeader: return 2;
    case BandKind::GroupHeader: return 3;
    case BandKind::Detail: return 4;
    case BandKind::SubDetail: return 5;
    case BandKind::Child: return 6;
    case BandKind::GroupFooter: return 7;
    case BandKind::Summary: return 8;
    case BandKind::Overlay: return 9;
    case BandKind::PageFooter: return 10;
    }
    // Any value outside the listed cases is placed like a Detail band.
    return 4;
}

// What an element shows on the stage: its stored text, the data it
// stands for by name.
ElemanIcerigi tasarimIcerigi(const LayoutElement& e) {
    // Only metin is filled in; kinds not listed return a default ElemanIcerigi.
    ElemanIcerigi i;
    switch (e.kind()) {
    case ElementKind::Label:
    case ElementKind::RotatedLabel:
        i.metin = e.caption();
        break;
    case ElementKind::DBText:
    case ElementKind::RotatedDBText:
        // Data text falls back from dataFieldKey to dataField, then to the caption (rotated kind
        // only) or the name, so the box shows something whenever any of these is set.
        i.metin = !e.dataFieldKey().isEmpty() ? e.dataFieldKey() : e.dataField();
        if (i.metin.isEmpty())
            i.metin = e.kind() == ElementKind::RotatedDBText && !e.caption().isEmpty() ? e.caption() : e.name();
        break;
    case ElementKind::Expr:
        i.metin = e.expression().isEmpty() ? e.name() : e.expression();
        break;
    case ElementKind::SysData: {
        // Data defaults to "qrsTime" when absent; the "qrs" prefix is cut, so "qrsTime" is shown
        // as Text followed by "(Time)".
        QByteArray veri = e.ident("Data", "qrsTime");
        if (veri.startsWith("qrs"))
            veri = veri.mid(3);
        i.metin = e.text("Text") + u'(' + QString::fromLatin1(veri) + u')';
        break;
    }
    case ElementKind::Memo:
        // Memo lines are shown joined by newlines, or the element name when there are none.
        i.metin = e.lines().join(u'\n');
        if (i.metin.isEmpty())
            i.metin = e.name();
        break;
    default:
        break;
    }
    return i;
}

// Label text for elements on text pages, which are painted as plain characters.
QString metinEtiketi(const LayoutElement& e) {
    switch (e.kind()) {
    case ElementKind::TextLabel:
        if (!e.caption().isEmpty())
            return e.caption();
        // Caption first, then the data key in brackets, then the element name.
        return e.dataFieldKey().isEmpty() ? e.name() : u'[' + e.dataFieldKey() + u']';
    case ElementKind::TextSystemLabel: {
        // The system item defaults to "zsiDate"; with the prefix cut it is shown as "<Date>".
        QByteArray tur = e.ident("SystemItem", "zsiDate");
        if (tur.startsWith("zsi"))
            tur = tur.mid(3);
        return u'<' + QString::fromLatin1(tur) + u'>';
    }
    case ElementKind::TextTotalLabel:
        return QStringLiteral("<Toplam>");
    default:
        return e.name();
    }
}

// Recursively renames a pasted object tree so that no name clashes with the layout or with the
// names in alinan, compared case-insensitively. A new name is the class name without its leading
// 'T' plus the first free number: class "TLabel" with Label1 taken gives Label2.
void adlariSerbestYap(const Layout& l, StreamObject& o, const QStringList& alinan) {
    if (o.name.isEmpty() || l.hasName(o.name) || alinan.contains(o.name, Qt::CaseInsensitive)) {
        QByteArray taban = o.className.startsWith('T') ? o.className.mid(1) : o.className;
        QString ad;
        for (int n = 1;; ++n) {
            ad = QString::fromLatin1(taban) + QString::number(n);
            if (!l.hasName(ad) && !alinan.contains(ad, Qt::CaseInsensitive))
                break;
        }
        o.name = ad;
    }
    // alt collects the parent's name and the names of earlier siblings, so each later sibling and
    // its subtree avoid them.
    QStringList alt = alinan;
    alt << o.name;
    for (StreamObject& c : o.children) {
        adlariSerbestYap(l, c, alt);
        alt << c.name;
    }
}

} // namespace

// StrongFocus lets the stage receive the arrow-key edits; WA_OpaquePaintEvent fits because
// paintEvent fills the whole widget first.
TDizaynSahnesi::TDizaynSahnesi(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Selection names belong to the previous page, so the selection is cleared and the widget is
// resized for the new page.
void TDizaynSahnesi::yerlesimAta(Layout* yerlesim, const QString& sayfaAdi) {
    yerlesim_ = yerlesim;
    sayfaAdi_ = sayfaAdi;
    secim_.clear();
    boyutAyarla();
    update();
    emit secimDegisti();
}

// Looks only at top-level layout objects of a graphic or text page class, matching the name
// case-insensitively; the returned wrapper points into yerlesim_->objects.
std::optional<LayoutPage> TDizaynSahnesi::sayfa() const {
    if (!yerlesim_)
        return std::nullopt;
    for (StreamObject& o : yerlesim_->objects)
        if ((isGraphicPageClass(o.className) || isTextPageClass(o.className)) &&
            o.name.compare(sayfaAdi_, Qt::CaseInsensitive) == 0)
            return LayoutPage(&o);
    return std::nullopt;
}

bool TDizaynSahnesi::metinSayfasi() const {
    const auto s = sayfa();
    return s && s->isText();
}

// Grid step in local units: 8 pixels when kilavuz_ is on and the page is graphic, otherwise 1 (one
// pixel, or one character cell on text pages).
int TDizaynSahnesi::adim() const { return kilavuz_ && !metinSayfasi() ? 8 : 1; }

void TDizaynSahnesi::cetvelGoster(bool acik) {
    cetvel_ = acik;
    update();
}

// Screen size of one local unit: a character cell on text pages, one pixel on graphic pages; mouse
// offsets are divided by this.
QPoint TDizaynSahnesi::hucre() const { return metinSayfasi() ? QPoint(kKarakterGen, kSatirYuk) : QPoint(1, 1); }

// Drops selected names that no longer resolve on the page, then re-sizes and repaints;
// secimDegisti fires only if the selection shrank.
void TDizaynSahnesi::yenile() {
    QStringList l;
    for (const QString& a : secim_)
        if (nesne(a))
            l << a;
    const bool azaldi = l != secim_;
    secim_ = l;
    boyutAyarla();
    update();
    if (azaldi) // objects removed elsewhere leave the selection
        emit secimDegisti();
}

// The fixed size is the page plus kKenar on every side, so an enclosing scroll area sees the whole
// page; with no page it falls back to 100x100.
void TDizaynSahnesi::boyutAyarla() {
    yerlestir();
    const QSize s = sayfaRect_.isValid() ? sayfaRect_.size() + QSize(2 * kKenar, 2 * kKenar) : QSize(100, 100);
    setFixedSize(s);
}

// A const method that rebuilds the mutable caches. The stored object pointers point into the
// layout's children, so callers rerun this before using them after any change.
void TDizaynSahnesi::yerlestir() const {
    bantlar_.clear();
    elemanlar_.clear();
    sayfaRect_ = QRect();
    const auto s = sayfa();
    if (!s)
        return;
    const bool metin = s->isText();
    int x, y, gen;
    if (metin) {
        const TextPageSettings t = s->textSettings();
        // Text page size and margins are counted in character columns and lines.
        sayfaRect_ = QRect(kKenar, kKenar, t.columns * kKarakterGen, t.lines * kSatirYuk);
        x = kKenar + t.leftMargin * kKarakterGen;
        y = kKenar + t.topMargin * kSatirYuk;
        gen = (t.columns - t.leftMargin - t.rightMargin) * kKarakterGen;
    } else {
        const GraphicPageSettings g = s->graphicSettings();
        // Swaps only when the stored width is the smaller side, so a page already stored wide is
        // not turned twice: 210 x 297 landscape becomes 297 wide and 210 tall.
        const bool yatay = g.orientation == "poLandscape" && g.widthMm < g.lengthMm;
        const double w = yatay ? g.lengthMm : g.widthMm, h = yatay ? g.widthMm : g.lengthMm;
        sayfaRect_ = QRect(kKenar, kKenar, px(w), px(h));
        x = kKenar + px(g.leftMarginMm);
        y = kKenar + px(g.topMarginMm);
        gen = px(w - g.leftMarginMm - g.rightMarginMm);
    }
    std::vector<LayoutBand> bantlar = s->bands();
    std::stable_sort(bantlar.begin(), bantlar.end(), [](const LayoutBand& a, const LayoutBand& b) {
        return bantSirasi(a.kind()) < bantSirasi(b.kind());
    });
    for (const LayoutBand& b : bantlar) {
        // Bands and elements that fail isLayoutTag are not placed, so they are neither painted nor
        // hit-tested.
        if (!isLayoutTag(b.tag()))
            continue;
        // Bands stack downwards from the top margin, each at least one line (text) or 4 pixels
        // (graphic) high, so a zero-height band stays visible and clickable.
        const int h = std::max(metin ? kSatirYuk : 4, metin ? int(b.height()) * kSatirYuk : px(b.height()));
        const QRect alan(x, y, std::max(gen, 10), h);
        bantlar_.push_back({&b.object(), alan});
        y += h;
        for (const LayoutElement& e : b.elements()) {
            // Bands nested among a band's elements are skipped here.
            if (!isLayoutTag(e.tag()) || isBandClass(e.className()))
                continue;
            QRect r;
            if (metin) {
                const QRect c = e.bounds();
                // Text bounds are in cells; a zero width or height still gets one cell.
                r = QRect(c.left() * kKarakterGen, c.top() * kSatirYuk, std::max(1, c.width()) * kKarakterGen,
                          std::max(1, c.height()) * kSatirYuk);
            } else {
                r = pikselAlani(e.geometryMm());
            }
            // Element rectangles are relative to their band and moved here into stage coordinates.
            elemanlar_.push_back({&e.object(), &b.object(), r.translated(alan.topLeft())});
        }
    }
}

// Searches only the current page's subtree; names elsewhere in the layout, or no page, give null.
StreamObject* TDizaynSahnesi::nesne(const QString& ad) const {
    const auto s = sayfa();
    return s ? s->object().findObject(ad) : nullptr;
}

// Depth-first search with an explicit stack over the page subtree; null when o is the page itself
// or is not under it.
StreamObject* TDizaynSahnesi::ebeveyn(const StreamObject* o) const {
    const auto s = sayfa();
    if (!s)
        return nullptr;
    std::vector<StreamObject*> yigin{&s->object()};
    while (!yigin.empty()) {
        StreamObject* p = yigin.back();
        yigin.pop_back();
        for (StreamObject& c : p->children) {
            if (&c == o)
                return p;
            yigin.push_back(&c);
        }
    }
    return nullptr;
}

// Linear search in the cache; the result is valid only until the next yerlestir.
const TDizaynSahnesi::BantYeri* TDizaynSahnesi::bantYeri(const StreamObject* bant) const {
    for (const BantYeri& b : bantlar_)
        if (b.bant == bant)
            return &b;
    return nullptr;
}

const TDizaynSahnesi::ElemanYeri* TDizaynSahnesi::elemanYeri(const StreamObject* e) const {
    for (const ElemanYeri& y : elemanlar_)
        if (y.eleman == e)
            return &y;
    return nullptr;
}

// Editing commands act only on these: existing objects that are neither bands nor pages.
bool TDizaynSahnesi::secilebilirEleman(const StreamObject* o) const {
    return o && !isBandClass(o->className) && !isGraphicPageClass(o->className) && !isTextPageClass(o->className);
}

// Keeps only names that exist on the page, drops duplicates, and emits nothing when the result
// equals the current selection.
void TDizaynSahnesi::secimAta(const QStringList& adlar) {
    QStringList yeni;
    for (const QString& a : adlar)
        if (nesne(a) && !yeni.contains(a))
            yeni << a;
    if (yeni == secim_)
        return;
    secim_ = yeni;
    update();
    emit secimDegisti();
}

std::vector<StreamObject*> TDizaynSahnesi::secilenNesneler() const {
    std::vector<StreamObject*> l;
    for (const QString& a : secim_)
        if (StreamObject* o = nesne(a))
            l.push_back(o);
    return l;
}

QStringList TDizaynSahnesi::secilenElemanlar() const {
    QStringList l;
    for (const QString& a : secim_)
        if (secilebilirEleman(nesne(a)))
            l << a;
    return l;
}

// Lays out first, so the rectangle reflects the current layout.
QRect TDizaynSahnesi::sayfaAlani() const {
    yerlestir();
    return sayfaRect_;
}

// Element area, else band area; any other object found on the page (such as the page itself) gets
// the whole page rectangle, and an unknown name an empty one.
QRect TDizaynSahnesi::nesneAlani(const QString& ad) const {
    yerlestir();
    const StreamObject* o = nesne(ad);
    if (const ElemanYeri* y = elemanYeri(o))
        return y->alan;
    if (const BantYeri* b = bantYeri(o))
        return b->alan;
    return o ? sayfaRect_ : QRect();
}

// Area in the element's own stored units: cells on text pages, pixels relative to its band on
// graphic pages.
QRect TDizaynSahnesi::yerelAlan(const QString& ad) const {
    StreamObject* o = nesne(ad);
    if (!o)
        return {};
    const LayoutElement e(o, metinSayfasi());
    return metinSayfasi() ? e.bounds() : pikselAlani(e.geometryMm());
}

// On graphic pages millimetres are written only when the pixel rectangle differs, so elements that
// did not move keep their exact stored values instead of being rounded through px and mm.
void TDizaynSahnesi::yerelAlanYaz(const QString& ad, const QRect& r) {
    StreamObject* o = nesne(ad);
    if (!o)
        return;
    LayoutElement e(o, metinSayfasi());
    if (metinSayfasi())
        e.setBounds(r);
    else if (pikselAlani(e.geometryMm()) != r)
        e.setGeometryMm(QRectF(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height())));
}

// ---------------------------------------------------------------------------
// Editing

void TDizaynSahnesi::tasi(int dx, int dy) {
    // Moves only selectable elements, by dx and dy local units; selected bands and the page stay
    // put.
    const QStringList l = secilenElemanlar();
    if (l.isEmpty() || (dx == 0 && dy == 0))
        return;
    for (const QString& a : l)
        yerelAlanYaz(a, yerelAlan(a).translated(dx, dy));
    update();
    emit degisti();
}

// Resizes selected elements with a minimum of 1. With no elements but exactly one selected band,
// only dh applies; a graphic band goes through pixels, so one step is one screen pixel.
void TDizaynSahnesi::boyutla(int dw, int dh) {
    const QStringList l = secilenElemanlar();
    if (!l.isEmpty()) {
        for (const QString& a : l) {
            QRect r = yerelAlan(a);
            r.setWidth(std::max(1, r.width() + dw));
            r.setHeight(std::max(1, r.height() + dh));
            yerelAlanYaz(a, r);
        }
    } else if (secim_.size() == 1 && dh != 0) {
        StreamObject* o = nesne(secim_.front());
        if (!o || !isBandClass(o->className))
            return;
        LayoutBand b(o, metinSayfasi());
        if (metinSayfasi())
            b.setHeight(std::max(1.0, b.height() + dh));
        else
            b.setHeight(mm(std::max(1, px(b.height()) + dh)));
        boyutAyarla();
    } else {
        return;
    }
    update();
    emit degisti();
}

// The first selected element is the reference. Edge and centre alignment need two elements, equal
// spacing needs three, and Ortala needs one.
void TDizaynSahnesi::hizala(Hiza h) {
    const QStringList l = secilenElemanlar();
    const int n = int(l.size());
    const bool ikili = h == Hiza::Sol || h == Hiza::Sag || h == Hiza::Ust || h == Hiza::Alt ||
                       h == Hiza::YatayMerkez || h == Hiza::DikeyMerkez;
    const bool esit = h == Hiza::YatayEsitAralik || h == Hiza::DikeyEsitAralik;
    if (n < 1 || (ikili && n < 2) || (esit && n < 3))
        return;
    std::vector<QRect> r;
    for (const QString& a : l)
        r.push_back(yerelAlan(a));
    const QRect ref = r.front();
    if (ikili) {
        for (QRect& x : r) {
            switch (h) {
            case Hiza::Sol: x.moveLeft(ref.left()); break;
            // Right alignment puts each right edge at ref.left() + ref.width().
            case Hiza::Sag: x.moveLeft(ref.left() + ref.width() - x.width()); break;
            case Hiza::Ust: x.moveTop(ref.top()); break;
            case Hiza::Alt: x.moveTop(ref.top() + ref.height() - x.height()); break;
            // Integer halving: reference left 10 and width 30 with an element of width 11 gives 10
            // + 15 - 5 = 20.
            case Hiza::YatayMerkez: x.moveLeft(ref.left() + ref.width() / 2 - x.width() / 2); break;
            case Hiza::DikeyMerkez: x.moveTop(ref.top() + ref.height() / 2 - x.height() / 2); break;
            default: break;
            }
        }
    } else if (esit) {
        const bool yatay = h == Hiza::YatayEsitAralik;
        std::vector<int> sira(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            sira[size_t(i)] = i;
        auto konum = [&](const QRect& x) { return yatay ? x.left() : x.top(); };
        // Indices are sorted by position, with ties kept in selection order; the first and last
        // elements stay where they are.
        std::stable_sort(sira.begin(), sira.end(), [&](int a, int b) { return konum(r[size_t(a)]) < konum(r[size_t(b)]); });
        const int ilk = konum(r[size_t(sira.front())]);
        // Leading edges, not gaps, are spaced evenly, using integer division. Positions 0, 7 and
        // 30 give a step of 15, so the middle one moves to 15; any remainder stays before the last
        // element.
        const int adimi = (konum(r[size_t(sira.back())]) - ilk) / (n - 1);
        for (int i = 1; i + 1 < n; ++i) {
            QRect& x = r[size_t(sira[size_t(i)])];
            const int onceki = konum(r[size_t(sira[size_t(i - 1)])]);
            if (yatay)
                x.moveLeft(onceki + adimi);
            else
                x.moveTop(onceki + adimi);
        }
    } else {
        // centred in the band of the right-most (lowest) element
        yerlestir();
        // kutu becomes the union of all selected rectangles, and uc the index of the element with
        // the furthest right (or bottom) edge; that element's band is the one to centre in.
        QRect kutu;
        int uc = 0;
        for (int i = 0; i < n; ++i) {
            kutu = kutu.isNull() ? r[size_t(i)] : kutu.united(r[size_t(i)]);
            const bool yatay = h == Hiza::YatayOrtala;
            const QRect& u = r[size_t(uc)];
            if (yatay ? r[size_t(i)].right() > u.right() : r[size_t(i)].bottom() > u.bottom())
                uc = i;
        }
        const ElemanYeri* y = elemanYeri(nesne(l[uc]));
        const BantYeri* b = y ? bantYeri(y->bant) : nullptr;
        if (!b)
            return;
        const QPoint c = hucre();
        // The band size is converted to local units and the group is shifted so its union box is
        // centred: band 200, box left 30 and width 40 gives (200 - 40) / 2 - 30 = 50.
        const int d = h == Hiza::YatayOrtala ? (b->alan.width() / c.x() - kutu.width()) / 2 - kutu.left()
                                              : (b->alan.height() / c.y() - kutu.height()) / 2 - kutu.top();
        for (QRect& x : r)
            x.translate(h == Hiza::YatayOrtala ? d : 0, h == Hiza::YatayOrtala ? 0 : d);
    }
    // r is in the same order as l, so each rectangle is written to its own element.
    for (int i = 0; i < n; ++i)
        yerelAlanYaz(l[i], r[size_t(i)]);
    update();
    emit degisti();
}

void TDizaynSahnesi::oneGetir() { sirala(true); }

void TDizaynSahnesi::arkayaGonder() { sirala(false); }

// Rotating moves the element to the end of its siblings (painted last and hit first in
// mousePressEvent) or to the front, leaving the other siblings' order unchanged.
void TDizaynSahnesi::sirala(bool one) {
    // the first selected element goes last among its siblings (painted on
    // top) or first
    StreamObject* o = secim_.isEmpty() ? nullptr : nesne(secim_.front());
    StreamObject* p = secilebilirEleman(o) ? ebeveyn(o) : nullptr;
    if (!p)
        return;
    // o was found among p's children by ebeveyn, so it is never end here.
    auto it = std::find_if(p->children.begin(), p->children.end(), [&](const StreamObject& c) { return &c == o; });
    if (one)
        std::rotate(it, it + 1, p->children.end());
    else
        std::rotate(p->children.begin(), it, it + 1);
    update();
    emit degisti();
}

// Sets the Tags of the selected objects to 1, 2, ... in selection order; a selection of fewer than
// two objects is ignored.
void TDizaynSahnesi::otomatikKarakterNo() {
    if (secim_.size() < 2)
        return;
    int n = 0;
    for (StreamObject* o : secilenNesneler())
        LayoutNode(o).setTag(++n);
    emit degisti();
}

// Serialises only selectable elements with writeLayout under kPanoBicimi; the clipboard takes
// ownership of the QMimeData.
void TDizaynSahnesi::kopyala() const {
    std::vector<StreamObject> kopya;
    for (const QString& a : secilenElemanlar())
        kopya.push_back(*nesne(a));
    if (kopya.empty())
        return;
    auto* veri = new QMimeData;
    veri->setData(QString::fromLatin1(kPanoBicimi), writeLayout(kopya));
    QGuiApplication::clipboard()->setMimeData(veri);
}

// Nothing happens unless at least one element is selected; the copy is made before sil clears the
// selection.
void TDizaynSahnesi::kes() {
    if (secilenElemanlar().isEmpty())
        return;
    kopyala();
    sil();
}

// Returns false when the clipboard lacks the format, fails to parse, holds nothing, holds the
// wrong kind for this page, or when no target band is found.
bool TDizaynSahnesi::yapistir() {
    const QMimeData* veri = QGuiApplication::clipboard()->mimeData();
    if (!veri || !yerlesim_ || !veri->hasFormat(QString::fromLatin1(kPanoBicimi)))
        return false;
    std::vector<StreamObject> nesneler;
    try {
        nesneler = readLayout(veri->data(QString::fromLatin1(kPanoBicimi)), QStringLiteral("pano"));
    } catch (const LayoutReadError&) {
        return false;
    }
    if (nesneler.empty())
        return false;
    // graphic elements never go onto a text page, nor text-page elements
    // onto a graphic page: the runner of the other kind cannot print them
    if (const auto s = sayfa()) {
        const bool metin = s->isText();
        for (const StreamObject& o : nesneler) {
            const ElementKind k = elementKind(o.className);
            // Classes whose names start with "TZR" also count as text-page objects.
            const bool metinNesnesi = k == ElementKind::TextLabel || k == ElementKind::TextSystemLabel ||
                                      k == ElementKind::TextTotalLabel || o.className.startsWith("TZR");
            // the palette offers these two on both kinds of page
            const bool ikisinde = k == ElementKind::RotatedDBText || k == ElementKind::DBImage;
            if (metinNesnesi != metin && !ikisinde) {
                ui::Messages::ask(QStringLiteral("Bilgi"),
                                  metin ? QStringLiteral("Grafik rapor nesneleri text rapora yapıştırılamaz.")
                                        : QStringLiteral("Text rapor nesneleri grafik rapora yapıştırılamaz."),
                                  ui::Messages::Buttons::Ok, ui::Messages::Icon::Information,
                                  ui::Messages::Answer::Ok);
                return false;
            }
        }
    }
    // onto the band of the selection, else the detail band, else the first band
    StreamObject* bant = nullptr;
    if (!secim_.isEmpty()) {
        StreamObject* o = nesne(secim_.front());
        // The target is a selected band, or the band that holds the selected element; a parent
        // that is not a band is rejected.
        bant = o && isBandClass(o->className) ? o : (secilebilirEleman(o) ? ebeveyn(o) : nullptr);
        if (bant && !isBandClass(bant->className))
            bant = nullptr;
    }
    const auto s = sayfa();
    if (!bant && s) {
        if (const auto d = s->band(BandKind::Detail))
            bant = &d->object();
        else if (!s->bands().empty())
            bant = &s->bands().front().object();
    }
    if (!bant)
        return false;
    QStringList yeniler;
    // Each object is renamed before it is moved in, and the names taken so far are passed on so
    // later pasted objects avoid them; the pasted geometry is kept.
    for (StreamObject& o : nesneler) {
        adlariSerbestYap(*yerlesim_, o, yeniler);
        yeniler << o.name;
        bant->children.push_back(std::move(o));
        eklendi(bant->children.back());
    }
    // The pasted top-level objects become the selection.
    secim_ = yeniler;
    update();
    emit secimDegisti();
    emit degisti();
    return true;
}

void TDizaynSahnesi::sil() {
    // Each name is resolved again after earlier erases, because erasing shifts the children
    // vectors and old pointers cannot be reused; an element whose band was already deleted no
    // longer resolves and is skipped.
    bool silindi_ = false;
    for (const QString& a : secim_) {
        StreamObject* o = nesne(a);
        if (!o || isGraphicPageClass(o->className) || isTextPageClass(o->className))
            continue; // pages go only through the page commands
        StreamObject* p = ebeveyn(o);
        if (!p)
            continue;
        p->children.erase(std::find_if(p->children.begin(), p->children.end(),
                                       [&](const StreamObject& c) { return &c == o; }));
        silindi_ = true;
    }
    if (!silindi_)
        return;
    secim_.clear();
    boyutAyarla();
    update();
    emit secimDegisti();
    emit silindi();
}

// Selects the parent of the first selected object: the band of an element, or the page of a band;
// Escape calls this.
void TDizaynSahnesi::ustuSec() {
    if (secim_.isEmpty())
        return;
    StreamObject* o = nesne(secim_.front());
    StreamObject* p = o ? ebeveyn(o) : nullptr;
    if (p)
        secimAta({p->name});
}

// Kinds other than DBText get Tag 0, then elemanEklendi is emitted with the name.
void TDizaynSahnesi::eklendi(StreamObject& o) {
    // a new element starts without a Tag, unless it is a data field
    if (elementKind(o.className) != ElementKind::DBText)
        LayoutNode(&o).setTag(0);
    emit elemanEklendi(o.name);
}

// Returns the new name, or an empty string when there is no page, no layout, or, for elements, no
// band named bantAdi. konum is in band-local units (cells or pixels).
QString TDizaynSahnesi::ekle(ElementKind tur, const QString& bantAdi, QPoint konum) {
    const auto s = sayfa();
    StreamObject* bant = nesne(bantAdi);
    if (!s || !yerlesim_)
        return {};
    const bool metin = s->isText();
    QByteArray sinif;
    // The last palette entry of the requested kind gives the class name; its first character is
    // dropped to form the base for freeName.
    for (const PaletteEntry& p : rapor::palette())
        if (p.kind == tur)
            sinif = p.className;
    const QString ad = yerlesim_->freeName(QString::fromLatin1(sinif.mid(1)));
    StreamObject* yeni = nullptr;
    if (tur == ElementKind::Band || tur == ElementKind::SubDetail) {
        // bands go onto the page
        StreamObject o;
        o.className = sinif;
        o.name = ad;
        // New bands go to the end of the page's children, 40 pixels high on the stage.
        s->object().children.push_back(std::move(o));
        yeni = &s->object().children.back();
        LayoutBand b(yeni, false);
        b.setBounds(QRect(0, 0, px(s->graphicSettings().widthMm), 40));
        b.setHeight(mm(40));
        boyutAyarla();
    } else {
        if (!bant || !isBandClass(bant->className))
            return {};
        LayoutBand b(bant, metin);
        LayoutElement e = b.addElement(tur, ad);
        yeni = &e.object();
        QRect r = yerelAlan(ad);
        if (tur == ElementKind::RotatedLabel || tur == ElementKind::RotatedDBText) {
            // the rotated kinds start as text that runs bottom to top, in
            // a box standing upright
            e.setDirection("fldDownUp");
            // transposed swaps width and height, making the default box upright.
            r = r.transposed();
        }
        r.moveTopLeft(konum);
        yerelAlanYaz(ad, r);
    }
    eklendi(*yeni);
    // A multi-selection is kept; otherwise the new object becomes the only selection.
    if (secim_.size() <= 1)
        secim_ = QStringList{ad};
    update();
    emit secimDegisti();
    emit degisti();
    return ad;
}

// ---------------------------------------------------------------------------
// Painting

std::vector<QRect> TDizaynSahnesi::tutamaklar(const QRect& r) const {
    // Eight 5-pixel squares, clockwise from the top-left: 0 top-left, 1 top-middle, 2 top-right, 3
    // right-middle, 4 bottom-right, 5 bottom-middle, 6 bottom-left, 7 left-middle. tutamak and
    // mouseMoveEvent depend on this order. Right and bottom use left + width, one past
    // QRect::right().
    const int k = 5;
    auto kare = [&](int x, int y) { return QRect(x - k / 2, y - k / 2, k, k); };
    const int mx = r.left() + r.width() / 2, my = r.top() + r.height() / 2;
    const int sag = r.left() + r.width(), alt = r.top() + r.height();
    return {kare(r.left(), r.top()), kare(mx, r.top()),  kare(sag, r.top()),    kare(sag, my),
            kare(sag, alt),          kare(mx, alt),      kare(r.left(), alt),   kare(r.left(), my)};
}

// Text pages draw the label in a fixed-pitch font sized to the line height, clipped to the element
// box. Graphic pages build page items from the element and its band font, and draw them in band
// coordinates scaled from item units to pixels. Both get a dotted grey frame and are counted in
// cizilen_.
void TDizaynSahnesi::elemanCiz(QPainter& p, const ElemanYeri& y) const {
    const bool metin = metinSayfasi();
    const LayoutElement e(y.eleman, metin);
    if (metin) {
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPixelSize(kSatirYuk - 3);
        const LayoutFont lf = e.font();
        f.setBold(lf.bold);
        f.setItalic(lf.italic);
        f.setUnderline(lf.underline);
        p.setFont(f);
        p.setPen(Qt::black);
        const int hiza = e.alignment() == TextAlignment::Right    ? Qt::AlignRight
                         : e.alignment() == TextAlignment::Center ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
        p.save();
        p.setClipRect(y.alan);
        p.drawText(y.alan, hiza | Qt::AlignVCenter, metinEtiketi(e));
        p.restore();
    } else {
        std::vector<SayfaOgesi> ogeler;
        const LayoutFont bantFontu = LayoutElement(y.bant, false).font();
        elemanOgeleri(e, bantFontu, tasarimIcerigi(e), ogeler);
        // An element is always placed right after its band in yerlestir, so its band entry exists.
        const BantYeri* b = bantYeri(y.bant);
        p.save();
        p.translate(b->alan.topLeft());
        const double olcek = kScreenDpi / kMmInch / kOgeBirimiMm;
        p.scale(olcek, olcek);
        for (const SayfaOgesi& o : ogeler)
            ogeCiz(p, o, true);
        p.restore();
    }
    p.setPen(QPen(QColor(150, 150, 150), 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(y.alan);
    ++cizilen_;
}

// One tick per millimetre: long ticks every 10 mm, labelled in centimetres (m / 10), and medium
// ticks every 5 mm.
void TDizaynSahnesi::cetvelCiz(QPainter& p) const {
    // millimetres along the top and left edge of the page
    const QRect s = sayfaRect_;
    p.fillRect(QRect(s.left(), 0, s.width(), kKenar - 2), QColor(255, 255, 225));
    p.fillRect(QRect(0, s.top(), kKenar - 2, s.height()), QColor(255, 255, 225));
    p.setPen(Qt::black);
    QFont f = font();
    f.setPixelSize(8);
    p.setFont(f);
    for (int m = 0;; ++m) {
        const int x = s.left() + px(m);
        if (x > s.right())
            break;
        const int boy = m % 10 == 0 ? 8 : (m % 5 == 0 ? 5 : 2);
        p.drawLine(x, kKenar - 2 - boy, x, kKenar - 2);
        if (m % 10 == 0 && m > 0)
            p.drawText(QPoint(x + 1, 8), QString::number(m / 10));
    }
    for (int m = 0;; ++m) {
        const int y = s.top() + px(m);
        if (y > s.bottom())
            break;
        const int boy = m % 10 == 0 ? 8 : (m % 5 == 0 ? 5 : 2);
        p.drawLine(kKenar - 2 - boy, y, kKenar - 2, y);
        if (m % 10 == 0 && m > 0)
            p.drawText(QPoint(1, y - 1), QString::number(m / 10));
    }
}

// Drawing order is background, shadow, page, text-page grid, band frames and names, elements,
// ruler, selection handles, then the rubber band, each layer painted over the previous ones.
void TDizaynSahnesi::paintEvent(QPaintEvent* olay) {
    yerlestir();
    cizilen_ = 0;
    QPainter p(this);
    p.fillRect(rect(), QColor(0xA0, 0xA0, 0xA0));
    if (!sayfaRect_.isValid())
        return;
    p.fillRect(sayfaRect_.translated(3, 3), QColor(90, 90, 90));
    p.fillRect(sayfaRect_, Qt::white);
    const bool metin = metinSayfasi();
    if (metin) {
        p.setPen(QColor(225, 225, 225));
        for (int x = sayfaRect_.left(); x <= sayfaRect_.right(); x += kKarakterGen)
            p.drawLine(x, sayfaRect_.top(), x, sayfaRect_.bottom());
        for (int y = sayfaRect_.top(); y <= sayfaRect_.bottom(); y += kSatirYuk)
            p.drawLine(sayfaRect_.left(), y, sayfaRect_.right(), y);
    }
    QFont kucuk = font();
    kucuk.setPixelSize(9);
    for (const BantYeri& b : bantlar_) {
        p.setPen(QPen(QColor(120, 150, 200), 0, Qt::DashLine));
        p.drawRect(b.alan);
        p.setFont(kucuk);
        p.setPen(QColor(120, 150, 200));
        p.drawText(b.alan.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignBottom, b.bant->name);
    }
    const QRect gorunen = olay->rect();
    // The 200-pixel margin makes elements whose painted content overhangs their box still draw
    // when only the overhang is exposed.
    for (const ElemanYeri& y : elemanlar_)
        if (y.alan.adjusted(-200, -200, 200, 200).intersects(gorunen))
            elemanCiz(p, y);
    if (cetvel_ && !metin)
        cetvelCiz(p);
    // selection
    for (const QString& a : secim_) {
        const StreamObject* o = nesne(a);
        QRect r;
        if (const ElemanYeri* y = elemanYeri(o))
            r = y->alan;
        else if (const BantYeri* b = bantYeri(o))
            r = b->alan;
        else
            continue;
        const std::vector<QRect> t = tutamaklar(r);
        // A single selection shows all eight black handles; a multiple selection shows only the
        // four grey corners, because only a single object can be resized by mouse.
        if (secim_.size() == 1) {
            for (const QRect& k : t)
                p.fillRect(k, Qt::black);
        } else {
            for (const int i : std::array<int, 4>{0, 2, 4, 6})
                p.fillRect(t[size_t(i)], Qt::gray);
        }
    }
    if (surukle_ == Surukleme::Lastik) {
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(lastik_.normalized());
    }
}

// ---------------------------------------------------------------------------
// Mouse and keyboard

int TDizaynSahnesi::tutamak(QPoint nokta) const {
    // Returns the index of the handle under the point, with a 1-pixel tolerance, or -1. Handles
    // work only with a single selection, and a band offers only the bottom-middle handle 5 for its
    // height.
    if (secim_.size() != 1)
        return -1;
    const StreamObject* o = nesne(secim_.front());
    if (const ElemanYeri* y = elemanYeri(o)) {
        const std::vector<QRect> t = tutamaklar(y->alan);
        for (int i = 0; i < int(t.size()); ++i)
            if (t[size_t(i)].adjusted(-1, -1, 1, 1).contains(nokta))
                return i;
    } else if (const BantYeri* b = bantYeri(o)) {
        if (tutamaklar(b->alan)[5].adjusted(-1, -1, 1, 1).contains(nokta))
            return 5;
    }
    return -1;
}

void TDizaynSahnesi::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    setFocus();
    yerlestir();
    const QPoint n = e->position().toPoint();
    basla_ = n;
    oynadi_ = false;
    const ElemanYeri* ustteki = nullptr;
    // The last match wins, because later elements are painted over earlier ones; adjusting by 1
    // also accepts the right and bottom edge pixels.
    for (const ElemanYeri& y : elemanlar_)
        if (y.alan.adjusted(0, 0, 1, 1).contains(n))
            ustteki = &y; // the last drawn is on top
    const BantYeri* bant = nullptr;
    for (const BantYeri& b : bantlar_)
        if (b.alan.contains(n))
            bant = &b;

    // Insert mode is one-shot: the click is converted to band-local units and snapped down to the
    // grid step, so with step 8 a local 21 becomes 16. eklemeBitti fires even when the click
    // misses every band.
    if (ekle_) {
        const ElementKind tur = *ekle_;
        ekle_.reset();
        if (bant) {
            const QPoint c = hucre();
            QPoint yerel((n.x() - bant->alan.left()) / c.x(), (n.y() - bant->alan.top()) / c.y());
            const int a = adim();
            yerel = QPoint(yerel.x() / a * a, yerel.y() / a * a);
            ekle(tur, bant->bant->name, yerel);
        }
        emit eklemeBitti();
        return;
    }
    const int t = tutamak(n);
    if (t >= 0) {
        surukle_ = Surukleme::Boyut;
        tutamak_ = t;
        ilkAlanlar_.clear();
        const StreamObject* o = nesne(secim_.front());
        // A band's starting height is stored as a 1-wide rectangle so mouseMoveEvent can add dy to
        // its height.
        if (isBandClass(o->className)) {
            const LayoutBand b(const_cast<StreamObject*>(o), metinSayfasi());
            ilkAlanlar_.push_back({secim_.front(), QRect(0, 0, 1, metinSayfasi() ? int(b.height()) : px(b.height()))});
        } else {
            ilkAlanlar_.push_back({secim_.front(), yerelAlan(secim_.front())});
        }
        return;
    }
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (ustteki) {
        const QString ad = ustteki->eleman->name;
        if (shift) {
            // Shift-click toggles the element in or out of the selection without starting a drag.
            QStringList l = secim_;
            if (l.contains(ad))
                l.removeAll(ad);
            else
                l << ad;
            secimAta(l);
            return;
        }
        // Clicking an already selected element keeps the multi-selection, so the whole group is
        // dragged.
        if (!secim_.contains(ad))
            secimAta({ad});
        surukle_ = Surukleme::Tasima;
        ilkAlanlar_.clear();
        for (const QString& a : secilenElemanlar())
            ilkAlanlar_.push_back({a, yerelAlan(a)});
        return;
    }
    // A Shift-click on empty space keeps the selection and starts a rubber band that adds to it.
    if (!shift) {
        if (bant)
            secimAta({bant->bant->name});
        else if (sayfaRect_.contains(n))
            secimAta({sayfaAdi_});
        else
            secimAta({});
    }
    surukle_ = Surukleme::Lastik;
    lastik_ = QRect(n, n);
}

void TDizaynSahnesi::mouseMoveEvent(QMouseEvent* e) {
    if (surukle_ == Surukleme::Yok)
        return;
    const QPoint n = e->position().toPoint();
    if (surukle_ == Surukleme::Lastik) {
        lastik_.setBottomRight(n);
        update();
        return;
    }
    const QPoint c = hucre();
    const int a = adim();
    // Snaps to the nearest multiple of the step: with a = 8, 13 becomes 16.
    auto yuvarla = [&](int v) { return a > 1 ? int(std::lround(double(v) / a)) * a : v; };
    // The offset from the press point, in local units, is applied to the rectangles saved at press
    // time rather than accumulated, so rounding does not drift during a drag.
    const int dx = int(std::lround(double(n.x() - basla_.x()) / c.x()));
    const int dy = int(std::lround(double(n.y() - basla_.y()) / c.y()));
    if (surukle_ == Surukleme::Tasima) {
        for (const auto& [ad, r] : ilkAlanlar_)
            yerelAlanYaz(ad, QRect(QPoint(yuvarla(r.left() + dx), yuvarla(r.top() + dy)), r.size()));
    } else {
        const auto& [ad, r] = ilkAlanlar_.front();
        StreamObject* o = nesne(ad);
        if (o && isBandClass(o->className)) {
            LayoutBand b(o, metinSayfasi());
            const int h = std::max(1, yuvarla(r.height() + dy));
            b.setHeight(metinSayfasi() ? double(h) : mm(h));
            boyutAyarla();
        } else {
            // Handles 0, 6 and 7 move the left edge; 2, 3 and 4 the right; 0, 1 and 2 the top; 4,
            // 5 and 6 the bottom. Each edge stays at least one unit from the opposite edge.
            int sol = r.left(), ust = r.top(), sag = r.left() + r.width(), alt = r.top() + r.height();
            const int t = tutamak_;
            if (t == 0 || t == 6 || t == 7)
                sol = std::min(yuvarla(sol + dx), sag - 1);
            if (t == 2 || t == 3 || t == 4)
                sag = std::max(yuvarla(sag + dx), sol + 1);
            if (t == 0 || t == 1 || t == 2)
                ust = std::min(yuvarla(ust + dy), alt - 1);
            if (t == 4 || t == 5 || t == 6)
                alt = std::max(yuvarla(alt + dy), ust + 1);
            yerelAlanYaz(ad, QRect(sol, ust, sag - sol, alt - ust));
        }
    }
    oynadi_ = true;
    update();
}

void TDizaynSahnesi::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const Surukleme s = surukle_;
    surukle_ = Surukleme::Yok;
    if (s == Surukleme::Lastik) {
        const QRect r = lastik_.normalized();
        update();
        // A rubber band under 3x3 pixels is treated as a plain click and selects nothing more.
        if (r.width() < 3 && r.height() < 3)
            return;
        yerlestir();
        // With Shift held, the hit elements are added to the selected elements; the selection
        // changes only if something was hit.
        QStringList l = (e->modifiers() & Qt::ShiftModifier) ? secilenElemanlar() : QStringList();
        for (const ElemanYeri& y : elemanlar_)
            if (y.alan.intersects(r) && !l.contains(y.eleman->name))
                l << y.eleman->name;
        if (!l.isEmpty())
            secimAta(l);
        return;
    }
    // A move or resize drag emits degisti once, on release, if anything changed.
    if (oynadi_)
        emit degisti();
}

void TDizaynSahnesi::keyPressEvent(QKeyEvent* e) {
    // Only Ctrl and Shift are considered, so an arrow with only Alt counts as unmodified and goes
    // to the base class.
    const auto m = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    int dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Escape:
        ustuSec();
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    // Ctrl+arrow moves by 1, Ctrl+Shift+arrow by 5, and Shift+arrow resizes; with an empty
    // selection or no modifier the key is passed on.
    if (secim_.isEmpty() || m == Qt::NoModifier) {
        QWidget::keyPressEvent(e); // plain arrows are the scroll area's
        return;
    }
    if (m == Qt::ControlModifier)
        tasi(dx, dy);
    else if (m == (Qt::ControlModifier | Qt::ShiftModifier))
        tasi(5 * dx, 5 * dy);
    else if (m == Qt::ShiftModifier)
        boyutla(dx, dy);
}

} // namespace rapor
