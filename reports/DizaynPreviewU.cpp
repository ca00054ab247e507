/*
 * Runs a layout. RaporCalismasi binds the layout's objects to datasets and parameter texts through
 * the component's events. GrafikMotor then lays out each graphic page band by band into prepared
 * pages of items positioned in millimetres, while MetinMotor lays out text pages into character
 * lines that metinBaytlari turns into one printer job. Prepared graphic pages are painted by
 * ogeCiz, in tenths of a millimetre, onto images, printers or PDFs. Layouts are read through a
 * cache keyed by absolute path and validated by modification time and size.
 * TDizaynPreviewF::calistir ties these together: it resolves the queue, binds, refuses text
 * layouts for PDF and e-mail, and then prints, previews (showing pages while they are still being
 * prepared), hands custom paper to the print library, mails or saves a PDF.
 */
#include "reports/DizaynPreviewU.h"

#include "platform/db/DataSet.h"
#include "platform/devices/HamYazici.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp1254.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Turkish.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "reports/MvQrLabel.h"
#include "reports/EmfYazici.h"
#include "reports/RaporKanallari.h"
#include "reports/StBarCode.h"
#include "reports/TavoletArayuz.h"
#include "reports/Yazicilar.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <mutex>
#include <optional>
#include <set>

namespace rapor {

namespace {

const QString kVeriYokMesaji = QStringLiteral("Bu raporu yazdirmak icin uygun raporlama formunda degilsiniz");
const QString kMetinEpostaMesaji = QStringLiteral("Dot Matrix raporlar icin email gonderilemez");
const QString kMetinPdfMesaji = QStringLiteral("Dot Matrix raporlar icin PDF olusturulamaz");
const QString kParametreYok = QStringLiteral("ERROR");

// Record fields with a fixed meaning.
const QString kAlanEk = QStringLiteral("QR_EK");
const QString kAlanKomut = QStringLiteral("QR_KOMUT");
const QString kAlanSatirIptal = QStringLiteral("QR_SATIRIPTAL");
const QString kAlanBas = QStringLiteral("BAS");

constexpr double kMmPerInch = 25.4;
// Painter units of prepared pages: tenths of a millimetre.
constexpr double kBirimMm = 10.0;

double pikselMm(double px) { return px * kMmPerInch / kScreenDpi; }

// Colour values carry red in the lowest byte, then green, then blue: 0x0000FF gives pure red and
// 0xFF0000 gives blue. The none value returns an invalid QColor, which the painting code treats as
// "no fill".
QColor vclRenk(qint64 c) {
    if (c == 0x1FFFFFFF) // clNone
        return {};
    if (c < 0) {
        // system colours: windows and text areas are white, the rest light grey
        const qint64 n = c & 0xFF;
        return n == 5 || n == 14 || n == 24 ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0);
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The font of a prepared item in painter units (tenths of a millimetre).
QFont qfont(const LayoutFont& f) {
    QFont q(f.name);
    // Points are converted to millimetres (size × 25.4 / 72) and then to tenths. A 10 pt font is
    // 3.53 mm, so 35 units. The result is at least 1, so a zero or negative size still gives a
    // drawable font.
    q.setPixelSize(std::max(1, int(std::lround(f.size * kMmPerInch / 72.0 * kBirimMm))));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    return q;
}

// Every alignment is anchored to the top; justify and any other value fall back to left.
int qtHiza(TextAlignment a) {
    switch (a) {
    case TextAlignment::Right: return Qt::AlignRight | Qt::AlignTop;
    case TextAlignment::Center: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

// Page numbers are 1-based. For example, LastPageOnly prints on page 3 of 3 but not on page 2, and
// NotFirstPage skips only page 1.
bool basilirMi(PrintOption o, int sayfaNo, int sayfaSayisi) {
    switch (o) {
    case PrintOption::FirstPageOnly: return sayfaNo == 1;
    case PrintOption::LastPageOnly: return sayfaNo == sayfaSayisi;
    case PrintOption::NotFirstPage: return sayfaNo != 1;
    case PrintOption::NotLastPage: return sayfaNo != sayfaSayisi;
    default: return true;
    }
}

// Converts millimetres to painter units: 12.5 mm becomes 125.
QRectF birim(const QRectF& mm) {
    return QRectF(mm.x() * kBirimMm, mm.y() * kBirimMm, mm.width() * kBirimMm, mm.height() * kBirimMm);
}

// The display text of a field on the dataset's current record; empty when
// there is no dataset, no record or no such field. "DS.FIELD" names the
// field after the dot.
db::Field* alanBul(db::DataSetBase* ds, const QString& alan) {
    // An inactive dataset or an empty name finds nothing. The full name is tried first, then the
    // part after the last dot, so "MASTER.TUTAR" falls back to "TUTAR".
    if (!ds || !ds->active() || alan.isEmpty())
        return nullptr;
    if (db::Field* f = ds->findField(alan))
        return f;
    const qsizetype nokta = alan.lastIndexOf(u'.');
    return nokta >= 0 ? ds->findField(alan.mid(nokta + 1)) : nullptr;
}

QString alanMetni(db::DataSetBase* ds, const QString& alan) {
    db::Field* f = alanBul(ds, alan);
    // The field may exist on an empty dataset; that still gives empty text, not the field's
    // default display.
    if (!f || ds->isEmpty())
        return {};
    return ui::fieldDisplayText(*f);
}

// A picture stored in a layout: the class name of the graphic (short
// string), for bitmaps a 32-bit length, then the image file's bytes.
std::shared_ptr<const QImage> resimOku(const QByteArray& veri) {
    if (veri.isEmpty())
        return {};
    QImage img;
    // The first byte is the length of the class name. For a bitmap, the 4-byte length after the
    // name is skipped before the image bytes are decoded.
    const int n = quint8(veri[0]);
    // The name must fit inside the data; otherwise the header parse is skipped altogether.
    if (n > 0 && 1 + n <= veri.size()) {
        const QByteArray sinif = veri.mid(1, n);
        QByteArray kalan = veri.mid(1 + n);
        if (sinif.compare("TBitmap", Qt::CaseInsensitive) == 0 && kalan.size() > 4)
            kalan = kalan.mid(4);
        img.loadFromData(kalan);
    }
    // When the header layout does not decode, the whole blob is tried as an image file. If that
    // also fails, the picture is null and no item is made.
    if (img.isNull())
        img.loadFromData(veri);
    if (img.isNull())
        return {};
    return std::make_shared<const QImage>(std::move(img));
}

} // namespace

// ---------------------------------------------------------------------------
// Painting prepared pages

void ogeCiz(QPainter& p, const SayfaOgesi& o, bool metinBasilir) {
    // Prepared items hold millimetres; they are converted here once, into the painter's
    // tenth-millimetre units.
    const QRectF r = birim(o.alanMm);
    switch (o.tur) {
    case SayfaOgesi::Tur::Metin:
        // The background is filled even when the page option suppresses the text; metinBasilir
        // gates only the text.
        if (o.zemin.isValid())
            p.fillRect(r, o.zemin);
        if (metinBasilir && !o.metin.isEmpty()) {
            p.setFont(qfont(o.font));
            p.setPen(vclRenk(o.font.color));
            p.drawText(r, o.hiza | (o.kelimeKaydir ? Qt::TextWordWrap : 0), o.metin);
        }
        break;
    case SayfaOgesi::Tur::DonukMetin: {
        // A suppressed rotated text draws nothing at all, background included.
        if (!metinBasilir)
            break;
        TMvQrLabel l;
        l.setEscapment(o.aci);
        l.AutoSize = false;
        l.Font = qfont(o.font);
        l.FontColor = vclRenk(o.font.color);
        l.Transparent = !o.zemin.isValid();
        if (o.zemin.isValid())
            l.Color = o.zemin;
        l.paintCaption(p, r.toRect(), o.metin);
        break;
    }
    case SayfaOgesi::Tur::Cizgi:
        // The pen width is held in millimetres and scaled to painter units like the coordinates.
        p.setPen(QPen(o.kalem, o.kalemMm * kBirimMm));
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case SayfaOgesi::Tur::Dikdortgen:
    case SayfaOgesi::Tur::Elips:
    case SayfaOgesi::Tur::YuvarlakDikdortgen:
        // A zero pen width draws no outline, which is how band backgrounds are drawn as bare
        // fills.
        p.setPen(o.kalemMm > 0 ? QPen(o.kalem, o.kalemMm * kBirimMm) : QPen(Qt::NoPen));
        p.setBrush(o.zemin.isValid() ? QBrush(o.zemin) : QBrush(Qt::NoBrush));
        if (o.tur == SayfaOgesi::Tur::Elips)
            p.drawEllipse(r);
        else if (o.tur == SayfaOgesi::Tur::YuvarlakDikdortgen)
            p.drawRoundedRect(r, 25, 25, Qt::RelativeSize);
        else
            p.drawRect(r);
        p.setBrush(Qt::NoBrush);
        break;
    case SayfaOgesi::Tur::Resim:
        if (o.resim) {
            if (o.resimUzat) {
                p.drawImage(r, *o.resim);
            } else {
                // at its own size (screen pixels), cut at the area
                const QSizeF boy(pikselMm(o.resim->width()) * kBirimMm, pikselMm(o.resim->height()) * kBirimMm);
                p.save();
                p.setClipRect(r);
                p.drawImage(QRectF(r.topLeft(), boy), *o.resim);
                p.restore();
            }
        }
        break;
    case SayfaOgesi::Tur::Barkod:
        if (o.barkod) {
            try {
                // Passes 254, the number of painter units in an inch.
                o.barkod->paint(p, r, kMmPerInch * kBirimMm);
            } catch (const BarCodeError&) {
                // an area too small for the symbol: the rest of the page prints
            }
        }
        break;
    }
}

void GrafikRapor::ciz(QPainter& p, int sayfa, double dpi) const {
    // An out-of-range page number paints nothing, without raising an error.
    if (sayfa < 0 || sayfa >= sayfaSayisi())
        return;
    p.save();
    // The scale maps tenths of a millimetre to device pixels: at 300 dpi, 100 units (10 mm) become
    // about 118.1 px.
    p.scale(dpi / (kMmPerInch * kBirimMm), dpi / (kMmPerInch * kBirimMm));
    const int sayfaNo = sayfa + 1;
    for (const SayfaOgesi& o : sayfalar[size_t(sayfa)].ogeler)
        ogeCiz(p, o, basilirMi(o.sayfaSecimi, sayfaNo, sayfaSayisi()));
    p.restore();
}

QImage GrafikRapor::resim(int sayfa, double dpi) const {
    // A landscape page swaps width and length. The graphic engine always sets yatay to false,
    // because the page values already hold the laid-out orientation.
    const QSizeF mm = yatay ? kagitMm.transposed() : kagitMm;
    // The image size is the paper converted to inches times dpi: 210 mm at 96 dpi gives 794 px.
    QImage img(int(std::lround(mm.width() / kMmPerInch * dpi)), int(std::lround(mm.height() / kMmPerInch * dpi)),
               QImage::Format_RGB32);
    // The resolution is stored in the image as dots per metre (dpi / 0.0254), so later consumers
    // know its scale.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    ciz(p, sayfa, dpi);
    return img;
}

// A device that cannot start throws; the caller reports the error and nothing has been drawn.
void GrafikRapor::yazdir(QPagedPaintDevice& cihaz, int kopya) const {
    QPainter p;
    if (!p.begin(&cihaz))
        throw std::runtime_error("the printer could not be started");
    const double dpi = cihaz.logicalDpiX();
    const QPageLayout pl = cihaz.pageLayout();
    // the painter starts at the printable area; the pages are laid out from
    // the paper's corner
    const QRectF kenar = pl.fullRectPixels(int(dpi)).toRectF();
    const QRectF baski = pl.paintRectPixels(int(dpi)).toRectF();
    bool ilk = true;
    // At least one copy is printed, and each copy repeats every page in order. newPage comes
    // before every page except the very first.
    for (int k = 0; k < std::max(1, kopya); ++k) {
        for (int s = 0; s < sayfaSayisi(); ++s) {
            if (!ilk)
                cihaz.newPage();
            ilk = false;
            p.save();
            p.translate(kenar.left() - baski.left(), kenar.top() - baski.top());
            ciz(p, s, dpi);
            p.restore();
        }
    }
    p.end();
}

// ---------------------------------------------------------------------------
// The run

namespace {

// What an element was bound to.
struct Baglanti {
    // The dataset the Hint's data name resolved to; null when no name was given or the owner
    // supplied none.
    db::DataSetBase* ds = nullptr;
    QString alan;
    // Set for labels and text labels that named a parameter; the stored text then replaces the
    // caption.
    bool parametreli = false;
    QString parametre;   // the text OnGetParam gave
};

// These classes carry a dataset property, and only for them does a data name without a dataset
// count as missing data that stops the run.
bool dataSetOzelligiVar(const StreamObject& o) {
    if (isGraphicPageClass(o.className) || isTextPageClass(o.className))
        return true;
    if (o.className == "TQRSubDetail" || o.className == "TQRGroup" || o.className == "TZRBand")
        return true;
    switch (elementKind(o.className)) {
    case ElementKind::DBText:
    case ElementKind::DBImage:
    case ElementKind::RotatedDBText:
    case ElementKind::TextLabel:
    case ElementKind::TextTotalLabel:
        return true;
    default:
        return false;
    }
}

// Band styling from the record's QR_EK items; colour, size and font colour
// stay from record to record, styles start anew with each record.
struct BantStili {
    // Unset optionals leave the band's own values; once set, they carry on to later records.
    std::optional<QColor> zemin;
    std::optional<int> boyut;
    std::optional<qint64> yaziRengi;
    bool kalin = false, italik = false, alti = false, ustu = false;
};

// For example, "FONT.SIZE=12|FONT.STYLE=BOLD|" sets size 12 and bold.
// "FONT.SIZE=12|FONT.STYLE=BOLD" without the trailing bar sets only the size, because the last
// piece is skipped.
void ekUygula(const QString& ek, BantStili& s) {
    s.kalin = s.italik = s.alti = s.ustu = false;
    const QStringList parcalar = ek.split(u'|');
    // the text after the last "|" is no item
    for (qsizetype i = 0; i + 1 < parcalar.size(); ++i) {
        const QString& oge = parcalar[i];
        const qsizetype esit = oge.indexOf(u'=');
        const QString deger = esit < 0 ? QString() : oge.mid(esit + 1).trimmed();
        // COLOR is matched at the start of the item, so "FONT.COLOR=" does not match it and
        // reaches the font-colour branch below.
        if (oge.startsWith(QLatin1String("COLOR="))) {
            if (const auto c = vclColorFromText(deger))
                s.zemin = vclRenk(*c);
        } else if (oge.contains(QLatin1String("FONT.SIZE="))) {
            bool ok = false;
            const int n = deger.toInt(&ok);
            // A size that is not a number, or not positive, is ignored and the previous size
            // stays.
            if (ok && n > 0)
                s.boyut = n;
        } else if (oge.contains(QLatin1String("FONT.COLOR="))) {
            if (const auto c = vclColorFromText(deger))
                s.yaziRengi = *c;
        } else if (oge.contains(QLatin1String("FONT.STYLE="))) {
            // Each item sets one style; several styles need several FONT.STYLE items in the same
            // text.
            if (deger == QLatin1String("BOLD"))
                s.kalin = true;
            else if (deger == QLatin1String("ITALIC"))
                s.italik = true;
            else if (deger == QLatin1String("UNDERLINE"))
                s.alti = true;
            else if (deger == QLatin1String("STRIKEOUT"))
                s.ustu = true;
        }
    }
}

// A missing or null field is false. Strings count as true only for "True" or "T" in any case, or
// "1", so "0" and "Yes" are false; other types use QVariant's conversion.
bool alanDogru(db::DataSetBase* ds, const QString& ad) {
    db::Field* f = alanBul(ds, ad);
    if (!f || f->isNull())
        return false;
    const QVariant v = f->value();
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1") ||
               t.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

// These kinds get their text from elemanMetni, pass through the label rules and are laid out as
// text items.
bool yaziElemani(ElementKind k) {
    switch (k) {
    case ElementKind::Label:
    case ElementKind::DBText:
    case ElementKind::Expr:
    case ElementKind::SysData:
    case ElementKind::Memo:
    case ElementKind::RotatedLabel:
    case ElementKind::RotatedDBText:
        return true;
    default:
        return false;
    }
}

} // namespace

// State shared by every engine of a run: the layout, the bindings keyed by the address of each
// object in that layout, and the first page of each kind.
struct RaporCalismasi::Ic {
    TMvRapor* rapor = nullptr;
    Layout layout;
    std::map<const StreamObject*, Baglanti> bag;
    // Set when an element that carries a dataset named data the owner did not supply; bagla then
    // fails.
    bool veriYok = false;
    StreamObject* ilkGrafik = nullptr;
    StreamObject* ilkMetin = nullptr;
    // Taken once per run, so every date and time label of the run shows the same moment.
    QDateTime simdi;

    const Baglanti* baglanti(const StreamObject& o) const {
        const auto it = bag.find(&o);
        return it == bag.end() ? nullptr : &it->second;
    }
    db::DataSetBase* veriSeti(const StreamObject& o) const {
        const Baglanti* b = baglanti(o);
        return b ? b->ds : nullptr;
    }
    QString alanAdi(const StreamObject& o) const {
        const Baglanti* b = baglanti(o);
        // The Hint's field name takes precedence over the element's DataField property.
        if (b && !b->alan.isEmpty())
            return b->alan;
        return LayoutNode(const_cast<StreamObject*>(&o)).text("DataField");
    }
    db::DataSetBase* dataSetAl(const QString& ad) {
        db::DataSetBase* ds = nullptr;
        if (rapor)
            rapor->DoGetDataSet(ad, ds);
        return ds;
    }

    void nesneBagla(StreamObject& o);
};

void RaporCalismasi::Ic::nesneBagla(StreamObject& o) {
    // An object that is not a layout object is skipped together with all its children, because the
    // return comes before the recursion.
    if (!isLayoutTag(o.tag()))
        return;
    LayoutNode n(&o);
    // The first page of each kind in stream order is kept; metinMi and the engines start from
    // these.
    if (isGraphicPageClass(o.className) && !ilkGrafik)
        ilkGrafik = &o;
    if (isTextPageClass(o.className) && !ilkMetin)
        ilkMetin = &o;
    if (o.find("Hint")) {
        const HintList h = n.hint();
        const QString dsAdi = h.value(kKeyDataSet);
        const QString alan = h.value(kKeyDataField);
        const QString param = h.value(kKeyParameter);
        const ElementKind k = elementKind(o.className);
        Baglanti b;
        // The parameter is asked for labels, images and text labels. For an image the handler is
        // called, but no text is stored.
        if (!param.isEmpty() &&
            (k == ElementKind::Label || k == ElementKind::Image || k == ElementKind::TextLabel)) {
            QString metin;
            StreamObject* eleman = &o;
            if (rapor)
                rapor->DoGetParam(eleman, param, metin);
            if (k != ElementKind::Image) {
                b.parametreli = true;
                // An empty answer prints the fixed error text, so a parameter nobody filled in
                // shows on the page.
                b.parametre = metin.isEmpty() ? kParametreYok : metin;
            }
        }
        // Missing data stops the run only for classes that carry a dataset. Barcodes fall back
        // quietly to their stored code.
        if (!dsAdi.isEmpty() && dataSetOzelligiVar(o)) {
            b.ds = dataSetAl(dsAdi);
            if (!b.ds)
                veriYok = true;
        } else if (!dsAdi.isEmpty() && (k == ElementKind::BarCode || k == ElementKind::DBBarCode)) {
            // a barcode reads its code from the named data when there is
            // such data; otherwise it prints the code stored with it
            b.ds = dataSetAl(dsAdi);
        }
        if (!alan.isEmpty())
            b.alan = alan;
        // Every object with a Hint gets an entry, even an empty one, so a non-null baglanti()
        // means the element had a Hint.
        bag[&o] = b;
    }
    // a display mask for elements that have none of their own
    if (elementKind(o.className) == ElementKind::Expr && rapor && LayoutNode(&o).text("Mask").isEmpty() &&
        !rapor->Hassasiyet.isEmpty())
        o.set("Mask", StreamValue::fromString(rapor->Hassasiyet));
    // Every memo except the one with that fixed name is offered to OnGetSQLContent before the run.
    if (elementKind(o.className) == ElementKind::Memo && o.name != QLatin1String("Dpst_TQRMemo") && rapor) {
        StreamObject* memo = &o;
        rapor->DoGetSQLContent(memo);
    }
    for (StreamObject& c : o.children)
        nesneBagla(c);
}

// ---------------------------------------------------------------------------
// What one element prints

double elemanOgeleri(const LayoutElement& e, const LayoutFont& bantFontu, const ElemanIcerigi& icerik,
                     std::vector<SayfaOgesi>& ogeler) {
    // Returns the bottom edge, in band-local millimetres, of a text element that auto-stretched,
    // and 0 for anything else. The caller keeps the band at least that tall.
    const StreamObject& o = e.object();
    const ElementKind k = e.kind();
    QRectF alan = e.geometryMm();
    // elements without fonts of their own take the band's
    bool kendiFontu = false;
    for (const StreamProperty& p : o.properties)
        if (p.name.startsWith("Font."))
            kendiFontu = true;
    const StreamValue* pf = o.find("ParentFont");
    // An explicit ParentFont wins. Without one, the band's font is used only when the element
    // stores no Font.* property of its own.
    const bool bantFontunu = pf && pf->isBool() ? pf->toBool() : !kendiFontu;
    const LayoutFont font = bantFontunu ? bantFontu : e.font();
    std::optional<QColor> zemin;
    // There is a background only when a Color is stored and the element is not transparent.
    if (o.find("Color") && !e.transparent())
        zemin = vclRenk(e.color());

    auto cerceve = [&](const QRectF& r) {
        const LayoutFrame f = e.frame();
        // The frame width goes from pixels to millimetres, with a floor of 0.1 mm, so a zero-width
        // frame still shows as a hairline.
        const double w = std::max(0.1, pikselMm(f.width));
        auto cizgi = [&](QPointF a, QPointF b2) {
            SayfaOgesi l;
            l.tur = SayfaOgesi::Tur::Cizgi;
            l.alanMm = QRectF(a, b2);
            l.kalemMm = w;
            // Each side becomes a separate line item in the frame colour (black when none is
            // stored).
            l.kalem = vclRenk(LayoutNode(const_cast<StreamObject*>(&o)).integer("Frame.Color", 0));
            ogeler.push_back(std::move(l));
        };
        if (f.top)
            cizgi(r.topLeft(), r.topRight());
        if (f.bottom)
            cizgi(r.bottomLeft(), r.bottomRight());
        if (f.left)
            cizgi(r.topLeft(), r.bottomLeft());
        if (f.right)
            cizgi(r.topRight(), r.bottomRight());
    };

    if (yaziElemani(k)) {
        const QString& metin = icerik.metin;
        SayfaOgesi m;
        // An escapement of 0, or any multiple of 3600, prints as plain text even on rotated kinds.
        m.tur = (k == ElementKind::RotatedLabel || k == ElementKind::RotatedDBText) && e.escapement() % 3600 != 0
                    ? SayfaOgesi::Tur::DonukMetin
                    : SayfaOgesi::Tur::Metin;
        m.metin = metin;
        m.font = font;
        m.hiza = qtHiza(e.alignment());
        m.aci = e.escapement();
        m.sayfaSecimi = e.printOption();
        if (zemin)
            m.zemin = *zemin;
        const QFontMetricsF fm(qfont(font));
        if (m.tur == SayfaOgesi::Tur::Metin) {
            // Auto-size sets the width to the measured text and keeps the right edge or the centre
            // for those alignments. For example, a 40 mm right-aligned box holding 25 mm of text
            // moves its left edge 15 mm to the right.
            if (e.autoSize() && k != ElementKind::Memo) {
                const double w = fm.horizontalAdvance(metin) / kBirimMm;
                const double eski = alan.width();
                alan.setWidth(w);
                if (e.alignment() == TextAlignment::Right)
                    alan.moveLeft(alan.left() + eski - w);
                else if (e.alignment() == TextAlignment::Center)
                    alan.moveLeft(alan.left() + (eski - w) / 2);
                // The height is never less than one line of the font.
                alan.setHeight(std::max(alan.height(), fm.height() / kBirimMm));
            } else {
                m.kelimeKaydir = e.wordWrap();
                if (e.autoStretch() || k == ElementKind::Memo) {
                    // A practically unbounded height lets the measurement report the full wrapped
                    // height of the text.
                    const QRectF olcu = fm.boundingRect(QRectF(0, 0, alan.width() * kBirimMm, 1e7),
                                                        m.hiza | (m.kelimeKaydir ? Qt::TextWordWrap : 0), metin);
                    if (e.autoStretch())
                        alan.setHeight(std::max(alan.height(), olcu.height() / kBirimMm));
                }
            }
        }
        m.alanMm = alan;
        ogeler.push_back(std::move(m));
        cerceve(alan);
        return e.autoStretch() ? alan.bottom() : 0.0;
    }
    switch (k) {
    case ElementKind::Shape: {
        SayfaOgesi s;
        // A shape with no Shape value draws as a rectangle.
        const QByteArray tur = e.ident("Shape", "qrsRectangle");
        s.alanMm = alan;
        s.kalem = vclRenk(e.integer("Pen.Color", 0));
        s.kalemMm = pikselMm(double(e.integer("Pen.Width", 1)));
        if (const StreamValue* bc = o.find("Brush.Color"))
            s.zemin = vclRenk(vclColor(*bc).value_or(0xFFFFFF));
        // A clear brush removes the fill even when a brush colour is stored.
        if (e.ident("Brush.Style") == "bsClear")
            s.zemin = QColor();
        if (tur == "qrsCircle") {
            s.tur = SayfaOgesi::Tur::Elips;
        } else if (tur == "qrsRoundRect") {
            s.tur = SayfaOgesi::Tur::YuvarlakDikdortgen;
        } else if (tur == "qrsHorLine" || tur == "qrsVertLine" || tur == "qrsTopAndBottom" ||
                   tur == "qrsRightAndLeft") {
            s.tur = SayfaOgesi::Tur::Cizgi;
            auto cizgi = [&](QPointF a, QPointF b2) {
                SayfaOgesi l = s;
                l.alanMm = QRectF(a, b2);
                ogeler.push_back(l);
            };
            const QRectF& r = alan;
            if (tur == "qrsHorLine")
                cizgi({r.left(), r.center().y()}, {r.right(), r.center().y()});
            else if (tur == "qrsVertLine")
                cizgi({r.center().x(), r.top()}, {r.center().x(), r.bottom()});
            else if (tur == "qrsTopAndBottom") {
                cizgi(r.topLeft(), r.topRight());
                cizgi(r.bottomLeft(), r.bottomRight());
            } else {
                cizgi(r.topLeft(), r.bottomLeft());
                cizgi(r.topRight(), r.bottomRight());
            }
            return 0;
        } else {
            s.tur = SayfaOgesi::Tur::Dikdortgen;
        }
        ogeler.push_back(std::move(s));
        return 0;
    }
    case ElementKind::Image:
    case ElementKind::DBImage: {
        SayfaOgesi r;
        r.tur = SayfaOgesi::Tur::Resim;
        r.alanMm = alan;
        r.resimUzat = e.boolean("Stretch", false);
        // A stored picture comes from Picture.Data, while a data picture was read from the record
        // by the caller. Without a picture no item is made, but the frame is still drawn.
        if (k == ElementKind::Image) {
            if (const StreamValue* v = o.find("Picture.Data"); v && v->tag == ValueTag::Binary)
                r.resim = resimOku(v->bytes);
        } else {
            r.resim = icerik.veriResmi;
        }
        if (r.resim)
            ogeler.push_back(std::move(r));
        cerceve(alan);
        return 0;
    }
    case ElementKind::BarCode:
    case ElementKind::DBBarCode: {
        auto bc = std::make_shared<TStBarCode>();
        TBarCodeType tur = TStBarCode::kDefaultType;
        // An unknown type name keeps the default type.
        if (barCodeTypeFromName(QString::fromLatin1(e.ident("BarCodeType", "bcUPC_A")), &tur))
            bc->BarcodeType = tur;
        bc->Code = e.text("Code");
        bc->BarWidth = e.number("BarWidth", TStBarCode::kDefaultBarWidth);
        bc->BarToSpaceRatio = e.number("BarToSpaceRatio", TStBarCode::kDefaultBarToSpaceRatio);
        bc->ShowCode = e.boolean("ShowCode", true);
        bc->Font = qfont(e.font());
        // A code taken from data overrides the Code stored in the layout.
        if (icerik.barkodKodu)
            bc->Code = *icerik.barkodKodu;
        try {
            (void)bc->symbol();
        } catch (const BarCodeError&) {
            return 0; // a value the symbology cannot encode: this barcode is left out
        }
        SayfaOgesi r;
        r.tur = SayfaOgesi::Tur::Barkod;
        r.alanMm = alan;
        r.barkod = std::move(bc);
        ogeler.push_back(std::move(r));
        return 0;
    }
    default:
        return 0;
    }
}


// ---------------------------------------------------------------------------
// Graphic engine

namespace {

// Lays out one graphic page. It collects the page's bands by kind and walks the page's dataset,
// writing each band at y_ in millimetres. It breaks to the next column or page when a band does
// not fit, and collects the pages in out_.
class GrafikMotor {
public:
    // `oncekiSayfalar`: pages printed before this one's (earlier pages of
    // the layout), so page numbers run on.
    GrafikMotor(RaporCalismasi::Ic& d, StreamObject& sayfa, int oncekiSayfalar = 0)
        : d_(d), sayfa_(&sayfa), ayar_(sayfa_.graphicSettings()), oncekiSayfalar_(oncekiSayfalar) {}

    // `hazir` is called with the pages so far once the first page is
    // complete, then again each time a further page starts.
    GrafikRapor hazirla(const std::function<void(const GrafikRapor&)>& hazir);
    double satirYuksekligi() const { return fatura_ ? faturaSatirMm_ : 0; }

private:
    struct BantCiktisi {
        // Items are in band-local millimetres; bantYaz or sayfaBitir moves them to their place on
        // the page.
        std::vector<SayfaOgesi> ogeler;   // band-local coordinates
        double yukseklik = 0;
    };

    void sayfaBaslat();
    void sayfaBitir();
    double altSinir() const;
    void bantYaz(const LayoutBand& b, double x, double genislik, const BantStili* stil, std::optional<double> yukseklik,
                 bool sigdir = true);
    BantCiktisi bantHazirla(const LayoutBand& b, double genislik, const BantStili* stil,
                            std::optional<double> yukseklik, bool elemanlar = true);
    void elemanHazirla(const LayoutElement& e, LayoutFont bantFontu, BantCiktisi& c);
    static LayoutFont bantFontuHesapla(const LayoutBand& b, const BantStili* stil);
    void detayYaz();
    void etiketBandiYaz(const LayoutBand& b, BantCiktisi& c, const BantStili* stil);
    void satirSay();
    QString elemanMetni(const LayoutElement& e);
    QString ifadeDegeri(const QString& ifade);
    QString kayittakiMetin(db::DataSetBase* ds, const QString& alan, int kayitNo);
    bool etkin(const StreamObject& o) const;

    RaporCalismasi::Ic& d_;
    LayoutPage sayfa_;
    GraphicPageSettings ayar_;
    int oncekiSayfalar_ = 0;
    GrafikRapor out_;
    db::DataSetBase* ds_ = nullptr;
    std::optional<LayoutBand> baslik_, sayfaBasi_, kolonBasi_, detay_, sayfaSonu_, ozet_;
    std::vector<LayoutBand> altDetaylar_, gruplar_, cocuklar_;
    // The next free height on the current page, in millimetres from the paper top.
    double y_ = 0;
    // The top of the column area, below the page and column headers; a new column starts from
    // here.
    double kolonUst_ = 0;
    int kolon_ = 0;
    // Counts detail records across all pages, for the record-number system label.
    int detayNo_ = 0;
    bool sayfaAcik_ = false;
    // per-run print-time state
    BantStili stil_;
    bool fatura_ = false;
    double faturaSatirMm_ = 0;
    // Lines per invoice page; the default is replaced by the page's invoice settings.
    int faturaSatirSayisi_ = 10;
    int satirSayaci_ = 0;
    // Set when the line counter reaches a multiple of the lines per page; the next printed line
    // starts a new page.
    bool bekleyenKirilma_ = false;
    // True when the detail band is a label sheet: its elements are placed per label column by
    // etiketBandiYaz.
    bool etiketBandi_ = false;
    int etiketKolonu_ = 1;
    // Set when any band of the page holds a barcode; the detail band then obeys BAS instead of the
    // QR_EK, QR_SATIRIPTAL and QR_KOMUT fields.
    bool barkodluSayfa_ = false;
    std::optional<LayoutBand> bagliBant_;   // the detail band's linked band
    bool bagliMi(const LayoutBand& b) const { return bagliBant_ && &bagliBant_->object() == &b.object(); }
    // label-sheet switches: elements switched off for the current column
    std::set<const StreamObject*> kapali_;
};

bool GrafikMotor::etkin(const StreamObject& o) const {
    // A missing Enabled property counts as enabled; only an explicit false switches an element
    // off.
    if (!isLayoutTag(o.tag()) || kapali_.count(&o))
        return false;
    const StreamValue* en = o.find("Enabled");
    return !(en && en->isBool() && !en->toBool());
}

double GrafikMotor::altSinir() const {
    // For example, a 297 mm paper with a 10 mm bottom margin and a 15 mm footer leaves 272 mm for
    // the body.
    const double alt = ayar_.lengthMm - ayar_.bottomMarginMm;
    return sayfaSonu_ ? alt - sayfaSonu_->height() : alt;
}

// Called on the run's first page and on every break. The order is page header, then the title on
// the first page only, then the column header. These bands are written with sigdir false, so they
// never trigger a break themselves.
void GrafikMotor::sayfaBaslat() {
    out_.sayfalar.emplace_back();
    sayfaAcik_ = true;
    y_ = ayar_.topMarginMm;
    kolon_ = 0;
    bekleyenKirilma_ = false;
    const double x = ayar_.leftMarginMm;
    const double w = ayar_.widthMm - ayar_.leftMarginMm - ayar_.rightMarginMm;
    if (sayfaBasi_)
        bantYaz(*sayfaBasi_, x, w, nullptr, std::nullopt, false);
    if (baslik_ && out_.sayfalar.size() == 1)
        bantYaz(*baslik_, x, w, nullptr, std::nullopt, false);
    if (kolonBasi_)
        bantYaz(*kolonBasi_, x, w, nullptr, std::nullopt, false);
    kolonUst_ = y_;
}

void GrafikMotor::sayfaBitir() {
    // Does nothing on an already-closed page, so a break right after a forced break adds no second
    // footer.
    if (!sayfaAcik_)
        return;
    if (sayfaSonu_) {
        const double w = ayar_.widthMm - ayar_.leftMarginMm - ayar_.rightMarginMm;
        BantCiktisi c = bantHazirla(*sayfaSonu_, w, nullptr, std::nullopt);
        // The footer sits at the paper bottom, whatever y_ has reached, using its measured and
        // possibly stretched height.
        const double ust = ayar_.lengthMm - ayar_.bottomMarginMm - c.yukseklik;
        for (SayfaOgesi& o : c.ogeler) {
            o.alanMm.translate(ayar_.leftMarginMm, ust);
            out_.sayfalar.back().ogeler.push_back(std::move(o));
        }
    }
    sayfaAcik_ = false;
}

void GrafikMotor::bantYaz(const LayoutBand& b, double x, double genislik, const BantStili* stil,
                          std::optional<double> yukseklik, bool sigdir) {
    // On a label sheet the detail band's elements are skipped in bantHazirla and placed by
    // etiketBandiYaz instead.
    const bool etiket = etiketBandi_ && detay_ && &b.object() == &detay_->object();
    BantCiktisi c = bantHazirla(b, genislik, stil, yukseklik, !etiket);
    if (etiket)
        etiketBandiYaz(b, c, stil);
    // A break happens only when something is already in the column. A band taller than the page
    // therefore prints alone on its page instead of breaking forever; 1e-6 absorbs rounding.
    if (sigdir && y_ + c.yukseklik > altSinir() + 1e-6 && y_ > kolonUst_ + 1e-6) {
        // The band moves to the next column when there is one; label sheets never change column,
        // because their columns are label columns.
        if (ayar_.columns > 1 && kolon_ + 1 < ayar_.columns && !etiketBandi_) {
            ++kolon_;
            y_ = kolonUst_;
        } else {
            sayfaBitir();
            sayfaBaslat();
        }
    }
    if (sigdir && ayar_.columns > 1 && !etiketBandi_) {
        // For example, a 210 mm page with 10 mm margins, 2 columns and a 10 mm gap gives (190 −
        // 10) / 2 = 90 mm per column, and column 1 starts 100 mm further right.
        const double kolonGen = (ayar_.widthMm - ayar_.leftMarginMm - ayar_.rightMarginMm -
                                 (ayar_.columns - 1) * ayar_.columnSpaceMm) / ayar_.columns;
        x += kolon_ * (kolonGen + ayar_.columnSpaceMm);
    }
    for (SayfaOgesi& o : c.ogeler) {
        o.alanMm.translate(x, y_);
        out_.sayfalar.back().ogeler.push_back(std::move(o));
    }
    y_ += c.yukseklik;
}

// The band's font as the record's items change it; elements that take
// their font from the band follow it.
LayoutFont GrafikMotor::bantFontuHesapla(const LayoutBand& b, const BantStili* stil) {
    // The band's font is read with the element reader on the band object.
    LayoutFont f = LayoutElement(&b.object(), false).font();
    if (stil) {
        if (stil->boyut)
            f.size = *stil->boyut;
        if (stil->yaziRengi)
            f.color = *stil->yaziRengi;
        // The styles always follow the record, because ekUygula resets them; size and colour
        // change only when an item set them.
        f.bold = stil->kalin;
        f.italic = stil->italik;
        f.underline = stil->alti;
        f.strikeOut = stil->ustu;
    }
    return f;
}

GrafikMotor::BantCiktisi GrafikMotor::bantHazirla(const LayoutBand& b, double genislik, const BantStili* stil,
                                                  std::optional<double> yukseklik, bool elemanlar) {
    BantCiktisi c;
    // An explicit height, such as the fixed invoice line height, replaces the designed band
    // height.
    c.yukseklik = yukseklik.value_or(b.height());
    const LayoutFont bantFontu = bantFontuHesapla(b, stil);
    std::optional<QColor> zemin;
    if (b.object().find("Color"))
        zemin = vclRenk(b.color());
    if (stil && stil->zemin)
        zemin = stil->zemin;
    // A white or invalid colour draws no background item.
    const bool zeminVar = zemin && zemin->isValid() && *zemin != QColor(Qt::white);
    if (zeminVar) {
        SayfaOgesi z;
        z.tur = SayfaOgesi::Tur::Dikdortgen;
        z.alanMm = QRectF(0, 0, genislik, c.yukseklik);
        z.zemin = *zemin;
        z.kalemMm = 0;
        c.ogeler.push_back(std::move(z));
    }
    // Nested bands are skipped; they are written as bands of their own.
    for (const LayoutElement& e : b.elements()) {
        if (!elemanlar || isBandClass(e.className()) || !etkin(e.object()))
            continue;
        elemanHazirla(e, bantFontu, c);
    }
    // the background follows the band when its elements stretched it
    if (zeminVar)
        c.ogeler.front().alanMm.setHeight(c.yukseklik);
    return c;
}

// Returns the field's text on the kayitNo-th record, counting from 1. For example, 3 means first,
// then next twice. A dataset with fewer records gives empty text.
QString GrafikMotor::kayittakiMetin(db::DataSetBase* ds, const QString& alan, int kayitNo) {
    if (!ds || !ds->active())
        return {};
    const db::Bookmark yer = ds->bookmark();
    const int satir = ds->recNo();
    ds->disableControls();
    // The cursor comes back even on an exception: to the bookmark if possible, otherwise to the
    // saved record number.
    auto geri = qScopeGuard([&] {
        if (!ds->gotoBookmark(yer) && satir >= 0)
            ds->setRecNo(satir);
        ds->enableControls();
    });
    ds->first();
    for (int i = 1; i < kayitNo && !ds->eof(); ++i)
        ds->next();
    if (ds->eof() || ds->isEmpty() || ds->recNo() != kayitNo - 1)
        return {};
    return alanMetni(ds, alan);
}

// For example, "'No: '+FISNO" with FISNO 42 gives "No: 42". A doubled quote inside a literal gives
// one quote, and a name that is not a field is copied as it stands.
QString GrafikMotor::ifadeDegeri(const QString& ifade) {
    // 'text' literals and field names of the page's dataset, joined by "+"
    QString sonuc;
    QString parca;
    bool tirnak = false;
    auto ekle = [&] {
        const QString t = parca.trimmed();
        if (!t.isEmpty()) {
            if (db::Field* f = alanBul(ds_, t))
                sonuc += ds_->isEmpty() ? QString() : ui::fieldDisplayText(*f);
            else
                sonuc += t;
        }
        parca.clear();
    };
    for (qsizetype i = 0; i < ifade.size(); ++i) {
        const QChar c = ifade[i];
        if (c == u'\'') {
            if (tirnak && i + 1 < ifade.size() && ifade[i + 1] == u'\'') {
                sonuc += u'\'';
                ++i;
            } else {
                tirnak = !tirnak;
            }
        } else if (tirnak) {
            sonuc += c;
        } else if (c == u'+') {
            ekle();
        } else {
            parca += c;
        }
    }
    ekle();
    return sonuc;
}

QString GrafikMotor::elemanMetni(const LayoutElement& e) {
    const StreamObject& o = e.object();
    const Baglanti* b = d_.baglanti(o);
    switch (e.kind()) {
    case ElementKind::Label:
    case ElementKind::RotatedLabel:
        // A parameter's text replaces the label's caption.
        return b && b->parametreli ? b->parametre : e.caption();
    case ElementKind::DBText:
    case ElementKind::RotatedDBText: {
        db::DataSetBase* ds = d_.veriSeti(o);
        const QString alan = d_.alanAdi(o);
        db::Field* f = alanBul(ds, alan);
        if (!f)
            return e.kind() == ElementKind::RotatedDBText ? e.caption() : QString();
        if (ds->isEmpty())
            return {};
        const QString maske = e.mask();
        // A mask formats only numeric, non-null fields; everything else uses the field's display
        // text.
        if (!maske.isEmpty() && !f->isNull() &&
            (f->type() == db::FieldType::Float || f->type() == db::FieldType::Integer ||
             f->type() == db::FieldType::BigInt))
            return text::formatFloat(maske, f->asFloat());
        return ui::fieldDisplayText(*f);
    }
    case ElementKind::Expr: {
        const QString v = ifadeDegeri(e.expression());
        const QString maske = e.mask();
        if (!maske.isEmpty())
            if (const auto n = hintNumber(v))
                return text::formatFloat(maske, *n);
        return v;
    }
    case ElementKind::SysData: {
        // An element with no Data property, or an unknown value, shows the time.
        const QByteArray veri = e.ident("Data", "qrsTime");
        QString v;
        if (veri == "qrsDate")
            v = text::formatDate(d_.simdi.date());
        else if (veri == "qrsDateTime")
            v = text::formatDateTime(d_.simdi);
        else if (veri == "qrsPageNumber")
            v = QString::number(oncekiSayfalar_ + out_.sayfaSayisi());
        else if (veri == "qrsDetailNo")
            v = QString::number(detayNo_);
        else if (veri == "qrsDetailCount")
            v = QString::number(ds_ && ds_->active() ? ds_->recordCount() : 0);
        else if (veri == "qrsReportTitle")
            v = sayfa_.text("ReportTitle");
        else
            v = text::formatTime(d_.simdi.time());
        // The element's Text is a prefix of the value.
        return e.text("Text") + v;
    }
    case ElementKind::Memo:
        return e.lines().join(u'\n');
    default:
        return {};
    }
}

void GrafikMotor::elemanHazirla(const LayoutElement& e, LayoutFont bantFontu, BantCiktisi& c) {
    const StreamObject& o = e.object();
    const ElementKind k = e.kind();
    ElemanIcerigi icerik;
    if (yaziElemani(k)) {
        QString metin = elemanMetni(e);
        // the label rules: the component's event, the data-field Tag, the page option
        StreamObject* eleman = const_cast<StreamObject*>(&o);
        // OnLabelPrint sees every text element, before the Tag rules below apply.
        if (d_.rapor)
            d_.rapor->DoLabelPrint(eleman, metin);
        if (k == ElementKind::DBText) {
            const DataFieldTag t = dataFieldTag(o.tag());
            if (t.kind == DataFieldTag::Character)
                metin = t.number <= metin.size() ? metin.mid(t.number - 1, 1) : QString();
            else if (t.kind == DataFieldTag::Record)
                metin = kayittakiMetin(d_.veriSeti(o), d_.alanAdi(o), t.number);
        }
        icerik.metin = metin;
    } else if (k == ElementKind::DBImage) {
        // A null field, or bytes that do not decode, give no image.
        if (db::Field* f = alanBul(d_.veriSeti(o), d_.alanAdi(o)); f && !f->isNull()) {
            QImage img;
            if (img.loadFromData(f->value().toByteArray()))
                icerik.veriResmi = std::make_shared<const QImage>(std::move(img));
        }
    } else if (k == ElementKind::BarCode || k == ElementKind::DBBarCode) {
        // A barcode whose Hint resolved to data takes the current record's field. Otherwise a data
        // barcode reads the page dataset, and a plain barcode keeps its stored code.
        if (d_.baglanti(o) && d_.veriSeti(o)) {
            // the barcode's Hint names its data: the field's text in the current record
            icerik.barkodKodu = alanMetni(d_.veriSeti(o), d_.alanAdi(o));
        } else if (k == ElementKind::DBBarCode) {
            if (db::Field* f = alanBul(ds_, d_.alanAdi(o)))
                icerik.barkodKodu = ds_->isEmpty() ? QString() : ui::fieldDisplayText(*f);
        }
    }
    // The band grows to the lowest bottom edge any stretched element reached.
    c.yukseklik = std::max(c.yukseklik, elemanOgeleri(e, bantFontu, icerik, c.ogeler));
}

// Walks the label columns of one sheet row. For example, with 3 columns, column 0 prints the
// current record, column 1 the next and column 2 the one after. The dataset ends up 2 records
// ahead, and the main loop's next() then moves past all 3.
void GrafikMotor::etiketBandiYaz(const LayoutBand& b, BantCiktisi& c, const BantStili* stil) {
    // One record per label column: the elements of column k (HelpContext k)
    // print the k-th record from the current one; switched off by BAS, and
    // switched on again for every record.
    const int kolonlar = std::max(1, etiketKolonu_);
    std::vector<std::vector<const StreamObject*>> kolonElemanlari(static_cast<size_t>(kolonlar));
    for (const LayoutElement& e : b.elements())
        if (e.helpContext() >= 0 && e.helpContext() < kolonlar)
            kolonElemanlari[size_t(e.helpContext())].push_back(&e.object());
    // The switch set is restored before each column and at the end, so column switches never leak
    // into the next record.
    const std::set<const StreamObject*> oncekiKapali = kapali_;
    for (int k = 0; k < kolonlar; ++k) {
        kapali_ = oncekiKapali;
        // With no record left, the later columns are switched off, so a partly filled sheet leaves
        // those labels blank.
        const bool bitti = !ds_ || ds_->eof() || ds_->isEmpty();
        for (int j = 0; j < kolonlar; ++j)
            if (j != k)
                for (const StreamObject* o : kolonElemanlari[size_t(j)])
                    kapali_.insert(o);
        for (const StreamObject* o : kolonElemanlari[size_t(k)])
            if (bitti || alanDogru(ds_, kAlanBas))
                kapali_.insert(o);
        // elements of no label column print with the first record
        if (k > 0)
            for (const LayoutElement& e : b.elements())
                if (e.helpContext() < 0 || e.helpContext() >= kolonlar)
                    kapali_.insert(&e.object());
        BantCiktisi kc;
        const LayoutFont bantFontu = bantFontuHesapla(b, stil);
        for (const LayoutElement& e : b.elements())
            if (!isBandClass(e.className()) && etkin(e.object()))
                elemanHazirla(e, bantFontu, kc);
        for (SayfaOgesi& o : kc.ogeler)
            c.ogeler.push_back(std::move(o));
        c.yukseklik = std::max(c.yukseklik, kc.yukseklik);
        // The dataset advances only between columns, and only while records remain.
        if (k + 1 < kolonlar && ds_ && !bitti)
            ds_->next();
    }
    kapali_ = oncekiKapali;
}

void GrafikMotor::satirSay() {
    if (!fatura_)
        return;
    // For example, with 10 lines per page, the 10th line sets the pending break and the 11th
    // starts a new page. A report of exactly 10 lines gets no empty page after it.
    ++satirSayaci_;
    // the break waits for the next line, so a page ends only when more lines follow
    if (satirSayaci_ % faturaSatirSayisi_ == 0)
        bekleyenKirilma_ = true;
}

void GrafikMotor::detayYaz() {
    ++detayNo_;
    const double x = ayar_.leftMarginMm;
    const double w = ayar_.widthMm - ayar_.leftMarginMm - ayar_.rightMarginMm;
    // Only a multi-column page that is not a label sheet narrows the detail band to one column.
    const double kolonGen = ayar_.columns > 1 && !etiketBandi_
                                ? (w - (ayar_.columns - 1) * ayar_.columnSpaceMm) / ayar_.columns
                                : w;
    bool detayBasilir = true;
    kapali_.clear();
    bool yeniSayfa = false;
    if (barkodluSayfa_) {
        // BAS switches the printables of the detail band off for the record
        if (detay_ && alanDogru(ds_, kAlanBas))
            for (const LayoutElement& e : detay_->elements())
                kapali_.insert(&e.object());
    } else {
        // the detail-line rules of the record
        if (db::Field* ek = alanBul(ds_, kAlanEk))
            ekUygula(ds_->isEmpty() ? QString() : ek->asString(), stil_);
        else
            stil_.kalin = stil_.italik = stil_.alti = stil_.ustu = false;
        // a suppressed line: the detail band does not print; what hangs
        // under the record (sub-details) still does
        if (alanDogru(ds_, kAlanSatirIptal))
            detayBasilir = false;
        // A page command counts only on a line that prints.
        if (db::Field* komut = alanBul(ds_, kAlanKomut);
            detayBasilir && komut && !ds_->isEmpty() && komut->asString() == "NEWPAGE")
            yeniSayfa = true;
    }
    // A pending break is taken only by a printed line; a suppressed line leaves it for the next
    // one.
    if (bekleyenKirilma_ && detayBasilir)
        yeniSayfa = true;
    if (yeniSayfa) {
        sayfaBitir();
        sayfaBaslat();
    }
    if (detay_ && detayBasilir) {
        std::optional<double> h;
        if (fatura_)
            h = faturaSatirMm_;
        bantYaz(*detay_, x, kolonGen, barkodluSayfa_ ? nullptr : &stil_, h);
        satirSay();
        for (const LayoutBand& cb : cocuklar_)
            if (cb.text("ParentBand") == detay_->name() ||
                (cb.object().find("ParentBand") && cb.object().find("ParentBand")->toText() == detay_->name())) {
                // the detail band's linked band is an item line of its own
                const bool bagli = bagliMi(cb);
                // The linked band is an invoice line of its own: same fixed height, and it counts
                // toward the lines per page. Other child bands keep their natural height and are
                // not counted.
                bantYaz(cb, x, kolonGen, nullptr, bagli && fatura_ ? h : std::nullopt);
                if (bagli)
                    satirSay();
            }
    }
    // Switches are cleared first, so BAS on the record does not hide its sub-detail lines.
    kapali_.clear();
    for (const LayoutBand& s : altDetaylar_) {
        db::DataSetBase* sds = d_.veriSeti(s.object());
        // A sub-detail without bound or active data is skipped.
        if (!sds || !sds->active())
            continue;
        sds->disableControls();
        auto geri = qScopeGuard([&] { sds->enableControls(); });
        sds->first();
        while (!sds->eof() && !sds->isEmpty()) {
            // A pending break is checked before every sub-detail line as well.
            if (bekleyenKirilma_) {
                sayfaBitir();
                sayfaBaslat();
            }
            // Sub-details use the full body width, not the column width.
            bantYaz(s, x, w, nullptr,
                    bagliMi(s) && fatura_ ? std::optional<double>(faturaSatirMm_) : std::nullopt);
            satirSay();
            sds->next();
        }
    }
}

GrafikRapor GrafikMotor::hazirla(const std::function<void(const GrafikRapor&)>& hazir) {
    out_.kagitMm = QSizeF(ayar_.widthMm, ayar_.lengthMm);
    out_.yatay = false; // Page.Values hold the sizes as laid out
    ds_ = d_.veriSeti(sayfa_.object());
    // The first band of each single kind wins; the repeating kinds are collected in page order.
    for (const LayoutBand& b : sayfa_.bands()) {
        if (!isLayoutTag(b.tag()))
            continue;
        switch (b.kind()) {
        case BandKind::Title: if (!baslik_) baslik_ = b; break;
        case BandKind::PageHeader: if (!sayfaBasi_) sayfaBasi_ = b; break;
        case BandKind::ColumnHeader: if (!kolonBasi_) kolonBasi_ = b; break;
        case BandKind::Detail: if (!detay_) detay_ = b; break;
        case BandKind::PageFooter: if (!sayfaSonu_) sayfaSonu_ = b; break;
        case BandKind::Summary: if (!ozet_) ozet_ = b; break;
        case BandKind::SubDetail: altDetaylar_.push_back(b); break;
        case BandKind::GroupHeader: gruplar_.push_back(b); break;
        case BandKind::Child: cocuklar_.push_back(b); break;
        default: break;
        }
    }
    // invoice page (the first graphic page of the layout only): fixed line
    // height and lines per page; the line counter runs through the whole
    // report, so a page break comes after every HAREKETSAYISI lines
    satirSayaci_ = 0;
    // Only the layout's first graphic page is an invoice page; later pages with invoice settings
    // print as plain pages.
    if (sayfa_.isInvoice() && &sayfa_.object() == d_.ilkGrafik) {
        const InvoiceSettings f = sayfa_.invoice();
        fatura_ = true;
        faturaSatirMm_ = f.lineHeight();
        faturaSatirSayisi_ = std::max(1, f.linesPerPage);
    }
    etiketKolonu_ = std::max(1, ayar_.columns);
    // A label sheet is recognised by the detail band's BeforePrint handler.
    if (detay_)
        etiketBandi_ = boundHandler(detay_->className(), "BeforePrint", detay_->eventName("BeforePrint")) ==
                       PrintHandler::MQrEtiketDetayBeforePrint;
    // a page with barcodes on any band: its detail band takes BAS instead
    // of the detail-line items
    for (const LayoutBand& b : sayfa_.bands())
        if (isLayoutTag(b.tag()))
            for (const LayoutElement& e : b.elements())
                if ((e.kind() == ElementKind::BarCode || e.kind() == ElementKind::DBBarCode) && isLayoutTag(e.tag()))
                    barkodluSayfa_ = true;
    // The linked band is found by name, and the detail band itself never links to itself.
    if (detay_ && !detay_->linkBand().isEmpty())
        for (const LayoutBand& b : sayfa_.bands())
            if (b.name() == detay_->linkBand() && &b.object() != &detay_->object())
                bagliBant_ = b;

    // group state: the last value of each group's expression
    std::vector<std::optional<QString>> grupDegeri(gruplar_.size());
    // The footer band's name is read as text or as an identifier; every band with that name is
    // written.
    auto grupSonu = [&](size_t i) {
        const QString sonBant = gruplar_[i].text("FooterBand").isEmpty()
                                    ? QString::fromLatin1(gruplar_[i].ident("FooterBand"))
                                    : gruplar_[i].text("FooterBand");
        if (sonBant.isEmpty())
            return;
        for (const LayoutBand& b : sayfa_.bands())
            if (b.name() == sonBant)
                bantYaz(b, ayar_.leftMarginMm, ayar_.widthMm - ayar_.leftMarginMm - ayar_.rightMarginMm, nullptr,
                        std::nullopt);
    };
    // The first group whose value changed closes itself and every inner group, innermost first,
    // then reopens them outermost first. For example, with groups A and B, a change in B gives
    // footer B then header B, while a change in A gives footers B and A, then headers A and B. On
    // the first record no group has a value, so every header prints and no footer does.
    auto gruplar = [&] {
        for (size_t i = 0; i < gruplar_.size(); ++i) {
            const QString v = ifadeDegeri(gruplar_[i].text("Expression"));
            if (grupDegeri[i] && *grupDegeri[i] == v)
                continue;
            for (size_t j = gruplar_.size(); j-- > i;)
                if (grupDegeri[j])
                    grupSonu(j);
            for (size_t j = i; j < gruplar_.size(); ++j) {
                grupDegeri[j] = ifadeDegeri(gruplar_[j].text("Expression"));
                bantYaz(gruplar_[j], ayar_.leftMarginMm, ayar_.widthMm - ayar_.leftMarginMm - ayar_.rightMarginMm,
                        nullptr, std::nullopt);
            }
            break;
        }
    };

    sayfaBaslat();
    // The callback first fires when a second page starts, that is when page one is complete, and
    // then once for each further page.
    std::size_t bildirilen = 1;
    auto ilkKontrol = [&] {
        if (hazir && out_.sayfalar.size() > bildirilen) {
            bildirilen = out_.sayfalar.size();
            hazir(out_);
        }
    };
    if (ds_ && ds_->active()) {
        ds_->disableControls();
        auto geri = qScopeGuard([&] { ds_->enableControls(); });
        ds_->first();
        while (!ds_->eof() && !ds_->isEmpty()) {
            // A suppressed record does not trigger group changes, but detayYaz still runs for its
            // sub-details.
            if (!alanDogru(ds_, kAlanSatirIptal))
                gruplar();
            detayYaz();
            ilkKontrol();
            ds_->next();
        }
    } else if (!ds_ && detay_) {
        detayYaz();
    }
    // Every group still open closes at the end, innermost first, before the summary.
    for (size_t j = gruplar_.size(); j-- > 0;)
        if (grupDegeri[j])
            grupSonu(j);
    if (ozet_)
        bantYaz(*ozet_, ayar_.leftMarginMm, ayar_.widthMm - ayar_.leftMarginMm - ayar_.rightMarginMm, nullptr,
                std::nullopt);
    sayfaBitir();
    // A single-page report notifies once, here, after the page is complete.
    if (bildirilen == 1 && hazir)
        hazir(out_);
    return std::move(out_);
}

} // namespace

// ---------------------------------------------------------------------------
// Text engine

namespace {

// Limits of a text page against broken layouts: a band taller than this
// prints this many lines, and nothing prints below this line of a page.
inline constexpr int kAzamiBantSatiri = 1000;
// These limits cap band lines, page lines and output rows, so a damaged layout cannot produce an
// enormous job.
inline constexpr int kAzamiSayfaSatiri = 10000;

// Lays out one text page in characters and lines. Positions come from each element's bounds, lines
// grow downward from the top margin, and the pages collect in sayfalar.
class MetinMotor {
public:
    // `oncekiSayfalar`: pages of the text pages before this one, so page
    // numbers run on.
    MetinMotor(RaporCalismasi::Ic& d, StreamObject& sayfa, int oncekiSayfalar = 0)
        : d_(d), sayfa_(&sayfa), ayar_(sayfa_.textSettings()), oncekiSayfalar_(oncekiSayfalar) {}

    // Pages of lines; labels with PRINTOPTION are decided when the page
    // count is known.
    void hazirla();
    int genislik() const { return ayar_.columns; }
    int yukseklik() const { return ayar_.lines; }

    struct Yazi {
        // A width of 0 means the text's own length.
        int satir = 0, sutun = 0, genislik = 0;
        QString metin;
        TextAlignment hiza = TextAlignment::Left;
        PrintOption secim = PrintOption::EveryPage;
        quint8 stil = 0; // kStilKalin | kStilItalik | kStilAlti
    };
    static constexpr quint8 kStilKalin = 1, kStilItalik = 2, kStilAlti = 4;
    struct Sayfa {
        std::vector<Yazi> yazilar;
        int satirSayisi = 0;
    };
    std::vector<Sayfa> sayfalar;

private:
    void sayfaBaslat();
    void sayfaBitir();
    void bantYaz(const LayoutBand& b, int satirSayisi = -1);
    int altSinir() const;
    QString etiketMetni(const LayoutElement& e);

    RaporCalismasi::Ic& d_;
    LayoutPage sayfa_;
    TextPageSettings ayar_;
    int oncekiSayfalar_ = 0;
    db::DataSetBase* ds_ = nullptr;
    std::optional<LayoutBand> baslik_, sayfaBasi_, kolonBasi_, detay_, sayfaSonu_, ozet_;
    std::vector<LayoutBand> altDetaylar_;
    int y_ = 0;
    bool acik_ = false;
    // Running totals per total-label element, accumulated after each detail line.
    std::map<const StreamObject*, double> toplamlar_;
};

int MetinMotor::altSinir() const {
    // For example, 66 lines with a bottom margin of 2 and a 3-line footer leave 61 lines for the
    // body.
    const int alt = ayar_.lines - ayar_.bottomMargin;
    return sayfaSonu_ ? alt - int(sayfaSonu_->height()) : alt;
}

void MetinMotor::sayfaBaslat() {
    sayfalar.emplace_back();
    acik_ = true;
    y_ = ayar_.topMargin;
    // Here the title comes first on page one, then the page header and the column header.
    if (baslik_ && sayfalar.size() == 1)
        bantYaz(*baslik_);
    if (sayfaBasi_)
        bantYaz(*sayfaBasi_);
    if (kolonBasi_)
        bantYaz(*kolonBasi_);
}

void MetinMotor::sayfaBitir() {
    if (!acik_)
        return;
    if (sayfaSonu_) {
        // The footer is pushed down to its place at the page bottom; if the body overran that
        // place, the footer starts where the body ended.
        y_ = std::max(y_, ayar_.lines - ayar_.bottomMargin - int(sayfaSonu_->height()));
        bantYaz(*sayfaSonu_);
    }
    // The page's line count goes into the job, and the form feed covers the rest.
    sayfalar.back().satirSayisi = y_;
    acik_ = false;
}

// A value from the data goes to the printer as text: control characters in
// it (ESC, form feed, ...) would be printer commands, so they are left out.
static QString kontrolsuz(QString metin) {
    // Removes the C0 codes and DEL through the C1 range. Only data and parameter texts pass
    // through here; designed captions are returned unchanged.
    metin.removeIf([](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); });
    return metin;
}

QString MetinMotor::etiketMetni(const LayoutElement& e) {
    const StreamObject& o = e.object();
    const Baglanti* b = d_.baglanti(o);
    switch (e.kind()) {
    case ElementKind::TextLabel: {
        if (b && b->parametreli)
            return kontrolsuz(b->parametre);
        db::DataSetBase* ds = d_.veriSeti(o);
        db::Field* f = b ? alanBul(ds, b->alan) : nullptr;
        if (!f)
            return e.caption();
        if (ds->isEmpty())
            return {};
        const QString metin = ui::fieldDisplayText(*f);
        // a time field shown as hh:mm:ss
        const QString ad = f->name().toUpper();
        // Data with a colon and no dot, in a field whose name contains SAAT or ZAMAN, prints as
        // hh:mm:ss.
        if (!metin.contains(u'.') && metin.contains(u':') &&
            (ad.contains(QLatin1String("SAAT")) || ad.contains(QLatin1String("ZAMAN")))) {
            const QTime t = f->asTime();
            if (t.isValid())
                return t.toString(QStringLiteral("hh:mm:ss"));
        }
        return kontrolsuz(metin);
    }
    case ElementKind::TextTotalLabel: {
        const auto it = toplamlar_.find(&o);
        // A total reads 0 before its first line and uses the field's display format when one is
        // set.
        const double v = it == toplamlar_.end() ? 0 : it->second;
        db::Field* f = b ? alanBul(d_.veriSeti(o), b->alan) : nullptr;
        if (f && !f->props().displayFormat.isEmpty())
            return text::formatFloat(f->props().displayFormat, v);
        return text::floatToStr(v);
    }
    case ElementKind::TextSystemLabel: {
        // An element with no SystemItem, or an unknown value, shows the date.
        const QByteArray tur = e.ident("SystemItem", "zsiDate");
        if (tur == "zsiTime")
            return text::formatTime(d_.simdi.time());
        if (tur == "zsiDateTime")
            return text::formatDateTime(d_.simdi);
        if (tur == "zsiPageNumber")
            return QString::number(oncekiSayfalar_ + int(sayfalar.size()));
        return text::formatDate(d_.simdi.date());
    }
    default:
        return {};
    }
}

void MetinMotor::bantYaz(const LayoutBand& b, int satirSayisi) {
    // An explicit line count overrides the band height, and the result is clamped between 0 and
    // kAzamiBantSatiri.
    const int h = std::clamp(satirSayisi >= 0 ? satirSayisi : int(b.height()), 0, kAzamiBantSatiri);
    Sayfa& s = sayfalar.back();
    for (const LayoutElement& e : b.elements()) {
        if (!isLayoutTag(e.tag()))
            continue;
        const ElementKind k = e.kind();
        if (k != ElementKind::TextLabel && k != ElementKind::TextSystemLabel && k != ElementKind::TextTotalLabel)
            continue;
        const QRect r = e.bounds();
        // Elements starting at or below the band's height are dropped, except that a zero-height
        // band keeps all of them.
        if (r.top() >= h && h > 0)
            continue;
        // outside the paper to the top or the left, or past its right edge
        if (r.top() < 0 || r.left() < 0 || ayar_.leftMargin + qint64(r.left()) >= ayar_.columns)
            continue;
        Yazi y;
        y.satir = y_ + r.top();
        y.sutun = ayar_.leftMargin + r.left();
        y.genislik = r.width();
        // the letters a dot-matrix printer's code page may lack print plain
        y.metin = text::asciiFold(etiketMetni(e));
        y.hiza = e.alignment();
        y.secim = e.printOption();
        // styles: the label's own; on a detail line the record's QR_EK items
        // decide instead
        LayoutFont f = e.font();
        // On the detail band the record's QR_EK items decide bold, italic and underline. A dataset
        // without that field keeps the label's own font; size and colour play no part in text
        // output.
        if (detay_ && &b.object() == &detay_->object()) {
            if (db::Field* ek = alanBul(ds_, kAlanEk)) {
                BantStili st;
                ekUygula(ds_->isEmpty() ? QString() : ek->asString(), st);
                f.bold = st.kalin;
                f.italic = st.italik;
                f.underline = st.alti;
            }
        }
        y.stil = quint8((f.bold ? kStilKalin : 0) | (f.italic ? kStilItalik : 0) | (f.underline ? kStilAlti : 0));
        // option 2 never on the first page
        s.yazilar.push_back(std::move(y));
    }
    y_ += h;
}

void MetinMotor::hazirla() {
    ds_ = d_.veriSeti(sayfa_.object());
    for (const LayoutBand& b : sayfa_.bands()) {
        if (!isLayoutTag(b.tag()))
            continue;
        switch (b.kind()) {
        case BandKind::Title: if (!baslik_) baslik_ = b; break;
        case BandKind::PageHeader: if (!sayfaBasi_) sayfaBasi_ = b; break;
        case BandKind::ColumnHeader: if (!kolonBasi_) kolonBasi_ = b; break;
        case BandKind::Detail: if (!detay_) detay_ = b; break;
        case BandKind::PageFooter: if (!sayfaSonu_) sayfaSonu_ = b; break;
        case BandKind::Summary: if (!ozet_) ozet_ = b; break;
        case BandKind::SubDetail: altDetaylar_.push_back(b); break;
        default: break;
        }
    }
    // an invoice page prints one line per record
    const bool fatura = sayfa_.isInvoice();
    // An invoice prints one line per record, whatever the designed detail height.
    const int detayYuk = fatura ? 1 : (detay_ ? int(detay_->height()) : 0);
    // totals sum their field over the detail lines of their dataset
    std::vector<LayoutElement> toplamEtiketleri;
    // Total labels are collected from the whole page, not only from the summary band.
    for (const LayoutElement& e : sayfa_.elements())
        if (e.kind() == ElementKind::TextTotalLabel && isLayoutTag(e.tag()))
            toplamEtiketleri.push_back(e);
    auto topla = [&] {
        for (const LayoutElement& e : toplamEtiketleri) {
            const Baglanti* bg = d_.baglanti(e.object());
            db::Field* f = bg ? alanBul(bg->ds, bg->alan) : nullptr;
            // Records of an empty dataset add nothing to the totals.
            if (f && !bg->ds->isEmpty())
                toplamlar_[&e.object()] += f->asFloat();
        }
    };
    sayfaBaslat();
    auto satir = [&] {
        // A line that would not fit starts a new page, but the first line below the top margin
        // always prints, so an oversized band cannot loop forever.
        if (y_ + detayYuk > altSinir() && y_ > ayar_.topMargin) {
            sayfaBitir();
            sayfaBaslat();
        }
        bantYaz(*detay_, detayYuk);
        topla();
        // the lines of each sub-detail's own data under the record
        for (const LayoutBand& s : altDetaylar_) {
            db::DataSetBase* sds = d_.veriSeti(s.object());
            if (!sds || !sds->active())
                continue;
            const int h = fatura ? 1 : int(s.height());
            sds->disableControls();
            auto geri = qScopeGuard([&] { sds->enableControls(); });
            sds->first();
            while (!sds->eof() && !sds->isEmpty()) {
                if (y_ + h > altSinir() && y_ > ayar_.topMargin) {
                    sayfaBitir();
                    sayfaBaslat();
                }
                bantYaz(s, h);
                sds->next();
            }
        }
    };
    if (detay_) {
        if (ds_ && ds_->active()) {
            ds_->disableControls();
            auto geri = qScopeGuard([&] { ds_->enableControls(); });
            ds_->first();
            while (!ds_->eof() && !ds_->isEmpty()) {
                satir();
                ds_->next();
            }
        } else if (!ds_) {
            satir();
        }
    }
    if (ozet_) {
        if (y_ + int(ozet_->height()) > altSinir() && y_ > ayar_.topMargin) {
            sayfaBitir();
            sayfaBaslat();
        }
        bantYaz(*ozet_);
    }
    sayfaBitir();
}

// The printer codes that switch the styles `eski` off and `yeni` on.
QByteArray stilKodlari(quint8 eski, quint8 yeni) {
    QByteArray b;
    auto degis = [&](quint8 bit, std::string_view ac, std::string_view kapat) {
        if ((eski & bit) && !(yeni & bit))
            b.append(kapat.data(), qsizetype(kapat.size()));
        if (!(eski & bit) && (yeni & bit))
            b.append(ac.data(), qsizetype(ac.size()));
    };
    degis(MetinMotor::kStilKalin, kEscBoldOn, kEscBoldOff);
    degis(MetinMotor::kStilItalik, kEscItalicOn, kEscItalicOff);
    degis(MetinMotor::kStilAlti, kEscUnderlineOn, kEscUnderlineOff);
    return b;
}

// The job of the pages of every text page, one after the other; the first
// page's width and height decide the page length and condensed print.
QByteArray metinBaytlari(const std::vector<MetinMotor::Sayfa>& sayfalar, int genislik, int yukseklik) {
    // Pages wider than kCondensedColumns switch the printer to condensed print for the whole job.
    const bool sikisik = genislik > kCondensedColumns;
    QByteArray b(kEscReset);
    b += "\x1b" "C";
    // The page length in lines follows as one byte, clamped between 1 and 255.
    b += char(quint8(std::clamp(yukseklik, 1, 255)));
    if (sikisik)
        b += kCondensedOn;
    const int sayfaSayisi = int(sayfalar.size());
    for (int s = 0; s < sayfaSayisi; ++s) {
        const MetinMotor::Sayfa& sayfa = sayfalar[size_t(s)];
        // A page's row count is its recorded line count, raised to cover every placed text, and
        // capped.
        int satirSayisi = std::min(sayfa.satirSayisi, kAzamiSayfaSatiri);
        for (const MetinMotor::Yazi& y : sayfa.yazilar)
            if (y.satir < kAzamiSayfaSatiri)
                satirSayisi = std::max(satirSayisi, y.satir + 1);
        std::vector<QString> satirlar(size_t(std::max(0, satirSayisi)));
        std::vector<std::vector<quint8>> stiller(satirlar.size());
        for (const MetinMotor::Yazi& y : sayfa.yazilar) {
            // the text engine knows the page count: options 1 and 3 decide on the last page
            if (!basilirMi(y.secim, s + 1, sayfaSayisi) || y.satir < 0 || y.satir >= kAzamiSayfaSatiri ||
                y.sutun < 0 || y.sutun >= genislik)
                continue;
            QString metin = y.metin;
            // The width is the text's own width or length, cut at the paper's right edge. For
            // example, column 70 with width 20 on an 80-column page keeps 10 characters.
            const int w = std::min(y.genislik > 0 ? y.genislik : int(metin.size()), genislik - y.sutun);
            metin = metin.left(w);
            if (y.hiza == TextAlignment::Right)
                metin = metin.rightJustified(w);
            else if (y.hiza == TextAlignment::Center)
                metin = QString((w - metin.size()) / 2, u' ') + metin;
            QString& satir = satirlar[size_t(y.satir)];
            std::vector<quint8>& stil = stiller[size_t(y.satir)];
            // A short line is padded with spaces up to where the text ends.
            if (satir.size() < y.sutun + metin.size())
                satir = satir.leftJustified(y.sutun + metin.size());
            stil.resize(size_t(satir.size()), 0);
            for (qsizetype i = 0; i < metin.size(); ++i)
                if (metin[i] != u' ' || y.hiza != TextAlignment::Left) {
                    satir[y.sutun + i] = metin[i];
                    stil[size_t(y.sutun + i)] = y.stil;
                }
        }
        // trailing blank lines are left to the form feed
        while (!satirlar.empty() && satirlar.back().trimmed().isEmpty())
            satirlar.pop_back();
        for (size_t n = 0; n < satirlar.size(); ++n) {
            // Each line is cut at the paper width and its trailing spaces are dropped before
            // encoding.
            QString t = satirlar[n].left(genislik);
            while (t.endsWith(u' '))
                t.chop(1);
            const std::vector<quint8>& stil = stiller[n];
            // styled runs between the printer's on and off codes
            quint8 acik = 0;
            for (qsizetype i = 0; i < t.size(); ++i) {
                // Styles change only where the per-character style changes, and every line ends
                // unstyled, so a style never runs into the next line.
                const quint8 yeni = size_t(i) < stil.size() ? stil[size_t(i)] : 0;
                if (yeni != acik) {
                    b += stilKodlari(acik, yeni);
                    acik = yeni;
                }
                b += text::toCp1254(QString(t[i]));
            }
            b += stilKodlari(acik, 0);
            b += "\r\n";
        }
        // Form feeds separate pages. The job ends with condensed-off, then one last form feed.
        if (s + 1 < sayfaSayisi)
            b += kFormFeed;
    }
    if (sikisik)
        b += kCondensedOff;
    b += kFormFeed;
    return b;
}

} // namespace

// ---------------------------------------------------------------------------
// RaporCalismasi

RaporCalismasi::RaporCalismasi(TMvRapor* rapor, Layout layout) : d(std::make_unique<Ic>()) {
    d->rapor = rapor;
    d->layout = std::move(layout);
    // One clock reading serves every date, time and page label of the run.
    d->simdi = sys::Clock::currentDateTime();
}

RaporCalismasi::~RaporCalismasi() = default;

Layout& RaporCalismasi::layout() { return d->layout; }

bool RaporCalismasi::bagla() {
    // Binding starts from scratch each time, so calling it again re-asks every event.
    d->bag.clear();
    d->veriYok = false;
    d->ilkGrafik = d->ilkMetin = nullptr;
    for (StreamObject& o : d->layout.objects)
        d->nesneBagla(o);
    return !d->veriYok;
}

// A layout is text when it says so, or when it has text pages and no graphic page.
bool RaporCalismasi::metinMi() const { return d->layout.isText() || (!d->ilkGrafik && d->ilkMetin); }

bool RaporCalismasi::grafikSayfaVar() const { return d->ilkGrafik != nullptr; }

GrafikRapor RaporCalismasi::grafikHazirla(const std::function<void()>& ilkSayfa) {
    if (!ilkSayfa)
        return grafikHazirlaGoster({});
    bool bildirildi = false;
    return grafikHazirlaGoster([&](const GrafikRapor&) {
        if (!bildirildi) {
            bildirildi = true;
            ilkSayfa();
        }
    });
}

GrafikRapor RaporCalismasi::grafikHazirlaGoster(const std::function<void(const GrafikRapor&)>& hazir) {
    if (!d->ilkGrafik)
        return {};
    // a page option on some label: the dataset goes to its end first, so
    // that its record count is known
    LayoutPage sayfa(d->ilkGrafik);
    bool secenek = false;
    for (const LayoutElement& e : sayfa.elements())
        if (e.hint().has(kKeyPrintOption))
            secenek = true;
    if (db::DataSetBase* ds = d->veriSeti(*d->ilkGrafik); secenek && ds && ds->active()) {
        // (every row: a list read from its end has rows before those read)
        ds->disableControls();
        ds->fetchAll();
        while (ds->hasRowsBefore() && ds->fetchBefore(1000) > 0) {
        }
        // The cursor is left at the end; the engine goes back to the first record itself.
        ds->last();
        ds->enableControls();
    }
    // every graphic page of the layout in stage order, one after the other,
    // on the first page's paper; page numbers run through all of them
    GrafikRapor hepsi;
    bool ilk = true;
    // A page no printer can print (a damaged or hostile layout) is refused
    // before anything is drawn.
    for (StreamObject& o : d->layout.objects)
        if (isGraphicPageClass(o.className) && isLayoutTag(o.tag()))
            if (const QString hata = pageSizeError(LayoutPage(&o).graphicSettings()); !hata.isEmpty())
                throw std::runtime_error(hata.toStdString());
    for (StreamObject& o : d->layout.objects) {
        if (!isGraphicPageClass(o.className) || !isLayoutTag(o.tag()))
            continue;
        // The offset continues the page numbers from the earlier graphic pages.
        GrafikMotor m(*d, o, hepsi.sayfaSayisi());
        // Only the first page's engine notifies, so the preview follows the first page's progress;
        // later pages arrive all at once.
        GrafikRapor r = m.hazirla(ilk ? hazir : std::function<void(const GrafikRapor&)>());
        if (ilk) {
            hepsi = std::move(r);
            ilk = false;
        } else {
            // Later pages are appended, and the paper of the first page stays for the whole set.
            for (HazirSayfa& s : r.sayfalar)
                hepsi.sayfalar.push_back(std::move(s));
        }
    }
    return hepsi;
}

MetinRapor RaporCalismasi::metinHazirla() {
    MetinRapor r;
    if (!d->ilkMetin)
        return r;
    // every text page of the layout in stage order, into one job
    std::vector<MetinMotor::Sayfa> sayfalar;
    for (StreamObject& o : d->layout.objects)
        if (isTextPageClass(o.className) && isLayoutTag(o.tag()))
            if (const QString hata = pageSizeError(LayoutPage(&o).textSettings()); !hata.isEmpty())
                throw std::runtime_error(hata.toStdString());
    for (StreamObject& o : d->layout.objects) {
        if (!isTextPageClass(o.className) || !isLayoutTag(o.tag()))
            continue;
        MetinMotor m(*d, o, int(sayfalar.size()));
        m.hazirla();
        for (MetinMotor::Sayfa& s : m.sayfalar)
            sayfalar.push_back(std::move(s));
    }
    if (sayfalar.empty())
        return r;
    // The first text page's columns and lines decide condensed print and page length for the whole
    // job.
    const TextPageSettings ilk = LayoutPage(d->ilkMetin).textSettings();
    r.sayfaSayisi = int(sayfalar.size());
    r.bayt = metinBaytlari(sayfalar, ilk.columns, ilk.lines);
    return r;
}

StreamObject* RaporCalismasi::ilkGrafikSayfa() const { return d->ilkGrafik; }

StreamObject* RaporCalismasi::ilkMetinSayfa() const { return d->ilkMetin; }

double RaporCalismasi::faturaSatirYuksekligi() const {
    if (!d->ilkGrafik)
        return 0;
    LayoutPage p(d->ilkGrafik);
    return p.isInvoice() ? p.invoice().lineHeight() : 0;
}

// ---------------------------------------------------------------------------
// Layout cache

namespace {

struct OnbellekKaydi {
    // Modification time and size validate an entry; a size of -1 marks a missing file.
    QDateTime degisme;
    qint64 boyut = -1;
    std::shared_ptr<const Layout> layout;
};

std::mutex& onbellekKilidi() {
    static std::mutex m;
    return m;
}

std::map<QString, OnbellekKaydi>& onbellek() {
    static std::map<QString, OnbellekKaydi> c;
    return c;
}

} // namespace

QString yerlesimDosyasiBul(const QString& path) {
    const QFileInfo fi(path);
    // A path that exists, or has no file name, is returned unchanged; so is one whose folder is
    // missing.
    if (fi.exists() || fi.fileName().isEmpty())
        return path;
    const QDir klasor = fi.dir();
    if (!klasor.exists())
        return path;
    const QStringList adlar = klasor.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The first case-insensitive match in name order wins, so "FIS.RPT" finds "fis.rpt".
    for (const QString& ad : adlar)
        if (ad.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            return klasor.filePath(ad);
    return path;
}

Layout yerlesimYukle(const QString& yol) {
    const QString path = yerlesimDosyasiBul(yol);
    const QFileInfo fi(path);
    const QString anahtar = fi.absoluteFilePath();
    const QDateTime degisme = fi.lastModified();
    const qint64 boyut = fi.exists() ? fi.size() : -1;
    {
        std::lock_guard<std::mutex> kilit(onbellekKilidi());
        const auto it = onbellek().find(anahtar);
        // A hit needs an existing file with the same time and size, so a missing file is read
        // again on every call.
        if (it != onbellek().end() && it->second.degisme == degisme && it->second.boyut == boyut && boyut >= 0)
            return *it->second.layout;
    }
    // The file is read outside the lock. Two loads of the same file may both read it, and the
    // later one's entry is the one kept.
    auto yeni = std::make_shared<const Layout>(Layout::read(path));
    std::lock_guard<std::mutex> kilit(onbellekKilidi());
    onbellek()[anahtar] = OnbellekKaydi{degisme, boyut, yeni};
    return *yeni;
}

void yerlesimOnbelleginiBosalt() {
    std::lock_guard<std::mutex> kilit(onbellekKilidi());
    onbellek().clear();
}

// ---------------------------------------------------------------------------
// Preview window

TRaporOnizlemeF::TRaporOnizlemeF(const GrafikRapor& rapor, std::function<void()> yazdir, QWidget* parent)
    : TRaporOnizlemeF(
          rapor.sayfaSayisi(), rapor.kagitMm, [&rapor](int sayfa, double dpi) { return rapor.resim(sayfa, dpi); },
          std::move(yazdir), parent) {}

// Pages are drawn on demand by sayfaResmi at the current zoom; the window keeps no page images of
// its own.
TRaporOnizlemeF::TRaporOnizlemeF(int sayfaSayisi, QSizeF kagitMm,
                                 std::function<QImage(int sayfa, double dpi)> sayfaResmi,
                                 std::function<void()> yazdir, QWidget* parent)
    : QDialog(parent), sayfaSayisi_(sayfaSayisi), kagitMm_(kagitMm), sayfaResmi_(std::move(sayfaResmi)) {
    setWindowTitle(QStringLiteral("Önizleme"));
    auto* ana = new QVBoxLayout(this);
    auto* cubuk = new QHBoxLayout;
    auto dugme = [&](const QString& yazi, const QString& ad, std::function<void()> f) {
        auto* b = new QPushButton(yazi, this);
        b->setObjectName(ad);
        // a print that fails is told by the application's error display
        // and the preview stays open
        connect(b, &QPushButton::clicked, this, [f = std::move(f)] { ui::runGuarded(f); });
        cubuk->addWidget(b);
        return b;
    };
    dugme(QStringLiteral("|<"), QStringLiteral("IlkSayfa"), [this] { sayfaGoster(0); });
    dugme(QStringLiteral("<"), QStringLiteral("OncekiSayfa"), [this] { sayfaGoster(sayfa_ - 1); });
    dugme(QStringLiteral(">"), QStringLiteral("SonrakiSayfa"), [this] { sayfaGoster(sayfa_ + 1); });
    dugme(QStringLiteral(">|"), QStringLiteral("SonSayfa"), [this] { sayfaGoster(sayfaSayisi_ - 1); });
    durum_ = new QLabel(this);
    cubuk->addWidget(durum_);
    cubuk->addStretch();
    if (yazdir)
        yazdirDugmesi_ = dugme(QStringLiteral("Yazdır"), QStringLiteral("Yazdir"), std::move(yazdir));
    dugme(QStringLiteral("Kapat"), QStringLiteral("Kapat"), [this] { accept(); });
    ana->addLayout(cubuk);
    kaydir_ = new QScrollArea(this);
    resim_ = new QLabel;
    resim_->setAlignment(Qt::AlignCenter);
    kaydir_->setWidget(resim_);
    kaydir_->setWidgetResizable(true);
    ana->addWidget(kaydir_, 1);
    // As tall as a page allows, within the screen's work area.
    QSize boy(900, 1000);
    if (const QScreen* ekran = parent ? parent->screen() : QGuiApplication::primaryScreen())
        boy = boy.boundedTo(ekran->availableGeometry().size() - QSize(40, 60));
    resize(boy);
    // Shows the first page, or "0 / 0" while no page exists yet.
    sayfaGoster(0);
}

void TRaporOnizlemeF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The page drawn before the window had its size is drawn again at the
    // zoom of the shown window.
    if (sayfaSayisi_ > 0) {
        if (layout())
            layout()->activate();
        resim_->setPixmap(QPixmap::fromImage(sayfaResmi_(sayfa_, ekranDpi())));
    }
}

double TRaporOnizlemeF::ekranDpi() const {
    // zoomed to the page width: the paper fills the viewport's width
    const double genislikInc = kagitMm_.width() / 25.4;
    const int w = kaydir_ ? kaydir_->viewport()->width() - 2 : 0;
    if (genislikInc <= 0 || w <= 0)
        return 96;
    return std::clamp(w / genislikInc, 24.0, 600.0);
}

void TRaporOnizlemeF::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (sayfaSayisi_ > 0)
        resim_->setPixmap(QPixmap::fromImage(sayfaResmi_(sayfa_, ekranDpi())));
}

void TRaporOnizlemeF::sayfalarDegisti(int sayfaSayisi, std::function<QImage(int, double)> sayfaResmi, bool bitti) {
    const int onceki = sayfaSayisi_;
    sayfaSayisi_ = sayfaSayisi;
    if (sayfaResmi)
        sayfaResmi_ = std::move(sayfaResmi);
    if (yazdirDugmesi_)
        yazdirDugmesi_->setEnabled(bitti);
    hazirlaniyor_ = !bitti;
    // the page on screen is painted again only when it was not there yet
    // or its source changed; the count follows every page
    if (onceki == 0 || bitti)
        sayfaGoster(sayfa_);
    else
        durumYaz();
}

void TRaporOnizlemeF::durumYaz() {
    // For example, "2 / 5 …" while pages are still being added, then "2 / 5".
    durum_->setText(QStringLiteral("%1 / %2%3")
                        .arg(sayfaSayisi_ == 0 ? 0 : sayfa_ + 1)
                        .arg(sayfaSayisi_)
                        .arg(hazirlaniyor_ ? QStringLiteral(" …") : QString()));
}

void TRaporOnizlemeF::sayfaGoster(int sayfa) {
    if (sayfaSayisi_ == 0) {
        durum_->setText(QStringLiteral("0 / 0"));
        return;
    }
    // Navigation past either end stays on the first or the last page.
    sayfa_ = std::clamp(sayfa, 0, sayfaSayisi_ - 1);
    resim_->setPixmap(QPixmap::fromImage(sayfaResmi_(sayfa_, ekranDpi())));
    durumYaz();
}

// ---------------------------------------------------------------------------
// The runner

namespace {

// The queue of a run: the printer at `indeks` of the list, or the current
// printer (the system default unless another was made current) when the
// index is not in the list; empty when there is none. A run resolves it
// once when it starts, so that a list that changes meanwhile (a queue
// added or removed while the preview is open) never moves the output to
// another printer.
QString yaziciAdi(const QStringList& liste, int indeks) {
    // An index outside the list means the current printer's name, which is empty when there is
    // none.
    return indeks >= 0 && indeks < liste.size() ? liste[indeks] : Yazicilar::gecerliAd();
}

const char kYaziciYok[] = "Yazdırılamadı: yazıcı seçilmemiş ve varsayılan yazıcı tanımlı değil.";

// Hands a finished job to the queue (or the spool folder): raw bytes
// untouched, a document (a PDF of graphic pages, `kagit` its paper) through
// the queue's filters. A job the print server did not take is an error.
void kuyrugaVer(const QByteArray& bayt, const QString& kuyruk, const QString& uzanti, bool belge = false,
                const QString& kagit = {}) {
    // An empty queue is accepted only when output goes to the spool folder.
    if (kuyruk.isEmpty() && !TDizaynPreviewF::klasoreYaz())
        throw std::runtime_error(kYaziciYok);
    // The temporary folder is removed when it goes out of scope, so the job file exists only
    // during the print call.
    QTemporaryDir dizin;
    if (!dizin.isValid())
        throw std::runtime_error("Yazdırılamadı: yazdırma işi için geçici klasör açılamadı.");
    const QString dosya = dizin.filePath(QStringLiteral("is") + uzanti);
    QFile f(dosya);
    // A short write counts as a failure, the same as an open that fails.
    if (!f.open(QIODevice::WriteOnly) || f.write(bayt) != bayt.size())
        throw std::runtime_error("Yazdırılamadı: yazdırma işi dosyaya yazılamadı.");
    f.close();
    // Documents go through the filters with their paper, raw bytes without; any non-zero code
    // becomes an error message naming the queue.
    const int kod = belge ? BelgeYazdir(dosya, kuyruk, kagit) : DosyaYazdir(dosya, kuyruk);
    if (kod != 0)
        throw std::runtime_error(
            (QStringLiteral("Yazdırılamadı (%1): ").arg(kuyruk) + YazdirmaHatasi(kod)).toStdString());
}

// A 300 dpi PDF, portrait, with zero margins and the paper size in millimetres; all copies go into
// the one file.
QByteArray pdfBaytlari(const GrafikRapor& r, int kopya) {
    QByteArray bayt;
    QBuffer tampon(&bayt);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter w(&tampon);
    w.setResolution(300);
    w.setPageLayout(QPageLayout(QPageSize(r.kagitMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    r.yazdir(w, kopya);
    tampon.close();
    return bayt;
}

// The pages go to the queue as one PDF job that holds every copy (painted
// page after page, so every driver prints them alike). The job is handed
// over here rather than through QPrinter, which drops a job the server
// refuses, or one for no printer at all, without a word.
void grafikYazdir(const GrafikRapor& r, const QString& kuyruk, int kopya) {
    kuyrugaVer(pdfBaytlari(r, kopya), kuyruk, QStringLiteral(".pdf"), true, kagitMedyasi(r.kagitMm));
}

const QString kTavoletHatasi = QStringLiteral("Yazdirma esnasında problem oluştu");

// Pages of paper size Custom go to the print library when it is loaded.
bool ozelKagit(const RaporCalismasi& calisma) {
    StreamObject* sayfa = calisma.ilkGrafikSayfa();
    // The first graphic page's paper name must be "Custom", compared case-insensitively.
    return sayfa && qstricmp(LayoutPage(sayfa).graphicSettings().paperSize.constData(), "Custom") == 0;
}

// Hands the prepared pages to the print library's Execute: the page
// metafiles (made from the whole prepared set, so labels that print on the
// first or last page only are where they belong), the queue, the copies
// and the paper as the page gives it, unrounded. The library prints on the
// paper size itself, through the job's media option; the paper's name is
// only recorded. Output that did not happen is told to the user.
void tavoleteVer(TMvRapor& rapor, const RaporCalismasi& calisma, const GrafikRapor& r, const QString& kuyruk,
                 int kopya, std::int32_t mod) {
    // The empty-queue check applies only when printing; preview through the library proceeds
    // without a queue.
    if (kuyruk.isEmpty() && mod == kTavoletYazdir && !TDizaynPreviewF::klasoreYaz())
        throw std::runtime_error(kYaziciYok);
    const GraphicPageSettings ayar = LayoutPage(calisma.ilkGrafikSayfa()).graphicSettings();
    // The sizes are passed as long double, straight from the page settings.
    const long double genislik = ayar.widthMm;
    const long double uzunluk = ayar.lengthMm;
    qInfo().noquote() << "Tavolet:" << kuyruk << "kağıt" << tavoletKagitAdi(genislik, uzunluk) << kopya << "kopya";
    const QByteArray sayfalar = sayfalarMetni(r).toLatin1();
    const bool tamam =
        rapor.ExecuteProc(kuyruk.toUtf8().constData(), kopya, mod, genislik, uzunluk, sayfalar.constData());
    // A false result only shows a message and raises no exception, so the caller goes on as after
    // a success.
    if (!tamam)
        ui::Messages::ask(QStringLiteral("Bilgi"), rapor.Cevir(kTavoletHatasi), ui::Messages::Buttons::Ok,
                          ui::Messages::Icon::Information, ui::Messages::Answer::Ok);
}

} // namespace

// A non-empty environment variable switches output to the spool folder.
bool TDizaynPreviewF::klasoreYaz() { return !qEnvironmentVariableIsEmpty("VANDREL_YAZICI_KLASORU"); }

void TDizaynPreviewF::onizle(TMvRapor* rapor, RaporCalismasi& calisma, const QString& kuyruk, int kopya) {
    // The window shows the first page as soon as it is complete; the rest
    // is prepared behind it, the page count following on screen. Until the
    // last page the operator's input waits (the pages are still being
    // added, printing would print part of them); the window then becomes
    // the modal preview it always was.
    GrafikRapor r;
    // The pages the window draws: during preparation the engine's pages so far, afterwards the
    // finished set in r.
    const GrafikRapor* kaynak = nullptr;
    auto resim = [&kaynak](int sayfa, double dpi) { return kaynak ? kaynak->resim(sayfa, dpi) : QImage(); };
    // The window starts with no pages and default paper. The print action reads r, which is only
    // filled once preparation is done, and the print button stays disabled until then.
    TRaporOnizlemeF f(0, QSizeF(kDefaultPageWidthMm, kDefaultPageLengthMm), resim,
                      [&] { grafikYazdir(r, kuyruk, kopya); });
    if (rapor && rapor->OnTranslateForm)
        rapor->OnTranslateForm(&f);
    f.setWindowState(Qt::WindowMaximized);
    bool acik = false;
    QElapsedTimer son;
    r = calisma.grafikHazirlaGoster([&](const GrafikRapor& hazir) {
        kaynak = &hazir;
        // The first notification sets the paper and shows the window non-modally, while
        // preparation continues.
        if (!acik) {
            acik = true;
            f.kagitAyarla(hazir.kagitMm);
            f.show();
        } else if (son.isValid() && son.elapsed() < 40) {
            return;
        }
        f.sayfalarDegisti(hazir.sayfaSayisi(), {}, false);
        // User input is held back, so clicks wait until the preview turns modal.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        son.start();
    });
    kaynak = &r;
    f.kagitAyarla(r.kagitMm);
    f.sayfalarDegisti(r.sayfaSayisi(), {}, true);
    // modality takes effect when the window is shown again
    if (acik)
        f.hide();
    f.exec();
}

void TDizaynPreviewF::calistir(const RaporIstegi& Istek) {
    TMvRapor* rapor = Istek.Rapor;
    // the printer of the run, given back however the run ends
    const QStringList yazicilar = Yazicilar::liste();
    std::optional<YaziciDegisimi> yazici;
    if (Istek.PrinterIndex >= 0 && Istek.PrinterIndex < yazicilar.size())
        yazici.emplace(Istek.PrinterIndex);
    const QString kuyruk = yaziciAdi(yazicilar, Istek.PrinterIndex);
    // The layout comes through the cache. A failed binding tells the user the data is missing and
    // produces nothing.
    RaporCalismasi calisma(rapor, yerlesimYukle(Istek.LayoutFile));
    if (!calisma.bagla()) {
        if (rapor)
            rapor->Bildir(kVeriYokMesaji);
        return;
    }
    // Copies are at least one, whatever the event answered.
    const int kopya = std::max(1, Istek.Copies);
    // Text layouts support only print and preview; e-mail and PDF are refused with a message.
    if (calisma.metinMi()) {
        if (Istek.Mode == kModEMail) {
            if (rapor)
                rapor->Bildir(kMetinEpostaMesaji);
            return;
        }
        if (Istek.Mode == kModPdf) {
            if (rapor)
                rapor->Bildir(kMetinPdfMesaji);
            return;
        }
        if (rapor)
            rapor->DoBeforeReportPrint(calisma.ilkMetinSayfa());
        const MetinRapor m = calisma.metinHazirla();
        if (m.sayfaSayisi == 0)
            return; // a text layout without a text page prints nothing
        auto yazdir = [&] {
            QByteArray is;
            // Copies are the job bytes repeated, each copy ending in its own form feed.
            for (int k = 0; k < kopya; ++k)
                is += m.bayt;
            kuyrugaVer(is, kuyruk, QStringLiteral(".prn"));
        };
        if (Istek.Mode == kModPrint) {
            yazdir();
        } else if (Istek.Mode == kModPreview) {
            QDialog f;
            f.setWindowTitle(QStringLiteral("Önizleme"));
            auto* l = new QVBoxLayout(&f);
            auto* t = new QPlainTextEdit(&f);
            t->setReadOnly(true);
            t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            QString gorunen = text::fromCp1254(m.bayt);
            // the printer's codes are not shown: reset, page length (its
            // count byte may be any value), styles, condensed
            gorunen.remove(QRegularExpression(QStringLiteral("\\x1b(@|C[\\s\\S]|[EF45]|-[\\s\\S])|[\\x0f\\x12\\r]")));
            // Each form feed shows as a line of 40 dashes.
            gorunen.replace(QChar(kFormFeed), QStringLiteral("\n") + QString(40, u'-') + u'\n');
            t->setPlainText(gorunen);
            l->addWidget(t);
            auto* b = new QPushButton(QStringLiteral("Yazdır"), &f);
            QObject::connect(b, &QPushButton::clicked, &f, [&] { ui::runGuarded(yazdir); });
            l->addWidget(b);
            f.resize(900, 700);
            f.exec();
        }
        return;
    }
    // A layout with no graphic page produces nothing.
    if (!calisma.grafikSayfaVar())
        return;
    if (rapor)
        rapor->DoBeforeReportPrint(calisma.ilkGrafikSayfa());
    // The print library takes print and preview runs when it is loaded with its Execute and the
    // first graphic page uses custom paper.
    const bool tavolete = (Istek.Mode == kModPrint || Istek.Mode == kModPreview) && rapor && rapor->ExecuteProc &&
                          ozelKagit(calisma);
    // An ordinary preview prepares its pages inside onizle, to show them while they are still
    // coming in.
    if (Istek.Mode == kModPreview && !tavolete) {
        onizle(rapor, calisma, kuyruk, kopya);
        return;
    }
    const GrafikRapor r = calisma.grafikHazirla();
    if (tavolete) {
        tavoleteVer(*rapor, calisma, r, kuyruk, kopya, Istek.Mode == kModPreview ? kTavoletOnizleme : kTavoletYazdir);
        return;
    }
    if (Istek.Mode == kModPrint) {
        grafikYazdir(r, kuyruk, kopya);
    } else if (Istek.Mode == kModEMail) {
        SendReportMail(rapor, r, Istek.MailAddress);
    } else if (Istek.Mode == kModPdf) {
        // PDF and e-mail get the full prepared set; the paper is taken from the first page.
        SaveReportPdf(rapor, r);
    }
}

} // namespace rapor
