/*
 * Runs the property inspector of the layout designer: a combo box of the current page's objects
 * above a two-column table of property rows for the selected objects. setSecim wraps each selected
 * element as an Oge (page, band or element, on a graphic or text page), and satirlariKur keeps the
 * rows of tanimlar whose predicate holds for every selected object. oku reads the value shown in a
 * row from the first selected object, and editorKur puts one editor widget in the selected row.
 * Edits come in through yaz (typed and list values, range- and page-checked before anything is
 * written) or dugmeTiklandi (dialogs). A write that succeeds ends in bitti, which emits degisti
 * and rebuilds the rows after the editor's signal has returned.
 */
#include "reports/DizaynPropU.h"

#include "platform/text/Turkish.h"
#include "platform/ui/MessageService.h"
#include "reports/DizaynAnaU.h"
#include "reports/FaturaAyarU.h"
#include "reports/MvQrBarcodeImage.h"
#include "reports/ParametreEditorU.h"
#include "reports/PrintOptU.h"
#include "reports/StringListEditorU.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace rapor {

// ---------------------------------------------------------------------------
// The selected objects

struct TDizaynPropF::Oge {
    // What the inspector treats the object as; set in setSecim from the class name and kind, and
    // it decides which predicates, and so which rows, apply.
    enum class Tur { Sayfa, Bant, Eleman };
    // The selected object itself, taken from the selected LayoutElement; the element, band and
    // page views below are built on it anew at each call.
    StreamObject* o;
    // True also for a text page itself, so page rows can pick text or graphic settings.
    bool metin; // on a text page
    Tur tur;
    // Only consulted for elements (turu checks elemanMi), except that setSecim also uses it to
    // turn sub-details into bands.
    ElementKind kind;

    LayoutElement eleman() const { return LayoutElement(o, metin); }
    LayoutBand bant() const { return LayoutBand(o, metin); }
    LayoutPage sayfa() const { return LayoutPage(o); }
    bool sayfaMi() const { return tur == Tur::Sayfa; }
    bool bantMi() const { return tur == Tur::Bant; }
    bool elemanMi() const { return tur == Tur::Eleman; }
    // Barcode pictures are elements of a barcode-image class; the predicates below count them as
    // pictures and as data-bound elements.
    bool barkodResmi() const { return elemanMi() && isBarcodeImageClass(o->className); }
    // False for pages and bands whatever their kind, so only elements ever match a kind list.
    bool turu(std::initializer_list<ElementKind> l) const {
        return elemanMi() && std::find(l.begin(), l.end(), kind) != l.end();
    }
};

namespace {

using Oge = TDizaynPropF::Oge;
using EK = ElementKind;

// ---------------------------------------------------------------------------
// Which objects have which property

bool grafikSayfa(const Oge& o) { return o.sayfaMi() && !o.metin; }
// Rows shown for graphic and text pages alike; the value is read from and written to the settings
// of the page's own kind.
bool herSayfa(const Oge& o) { return o.sayfaMi(); }
bool faturaSayfasi(const Oge& o) { return o.sayfaMi() && o.sayfa().isInvoice(); }
// Graphic bands get the colour and height rows; text bands only get the Alt Detay switch and the
// line-count height.
bool grafikBant(const Oge& o) { return o.bantMi() && !o.metin; }
bool metinBant(const Oge& o) { return o.bantMi() && o.metin; }
bool metinEtiketi(const Oge& o) { return o.turu({EK::TextLabel, EK::TextSystemLabel, EK::TextTotalLabel}); }
bool grafikYazi(const Oge& o) {
    return o.turu({EK::Label, EK::DBText, EK::Expr, EK::SysData, EK::Memo, EK::RotatedLabel, EK::RotatedDBText});
}
bool barkod(const Oge& o) { return o.turu({EK::BarCode, EK::DBBarCode}); }
bool sekil(const Oge& o) { return o.turu({EK::Shape}); }
bool resim(const Oge& o) { return o.turu({EK::Image, EK::DBImage}) || o.barkodResmi(); }
// Graphic elements other than barcodes and sub-details; these are placed in millimetres through
// the Size.* rows, while barcodes use the pixel rows at the end of tanimlar.
bool grafikBasilan(const Oge& o) { return !o.metin && o.elemanMi() && !barkod(o) && o.kind != EK::SubDetail; }

// Elements and bands that take a DATASET key; the class-name test gives sub-detail bands this row.
bool veriTablosu(const Oge& o) {
    return o.barkodResmi() || o.turu({EK::DBText, EK::DBImage, EK::RotatedDBText, EK::DBBarCode, EK::TextLabel, EK::SubDetail}) ||
           (o.bantMi() && o.o->className == "TQRSubDetail");
}
bool veriAlani(const Oge& o) {
    return o.barkodResmi() || o.turu({EK::DBText, EK::DBImage, EK::RotatedDBText, EK::DBBarCode, EK::TextLabel});
}
bool sistemBilgisi(const Oge& o) { return o.turu({EK::SysData, EK::TextSystemLabel}); }
bool basligiVar(const Oge& o) { return o.turu({EK::Label, EK::RotatedLabel, EK::RotatedDBText, EK::TextLabel}); }
bool fontuVar(const Oge& o) { return grafikYazi(o) || barkod(o) || metinEtiketi(o); }
bool renkVar(const Oge& o) { return grafikYazi(o) || barkod(o) || sekil(o) || grafikBant(o); }
bool cokSatir(const Oge& o) { return o.turu({EK::Memo}); }
bool resimVar(const Oge& o) { return o.turu({EK::Image}) || o.barkodResmi(); }
bool metinYeri(const Oge& o) { return metinEtiketi(o); }
// Width on a text page edits its columns (metinAlan) and on a text element its width in
// characters; text bands have no width row.
bool metinBoyutu(const Oge& o) { return o.metin && !o.bantMi(); }
// Includes text bands, whose height is a number of lines.
bool metinYuksekligi(const Oge& o) { return o.metin; }
bool grafikYer(const Oge& o) { return grafikBasilan(o); }
bool grafikYukseklik(const Oge& o) { return grafikBasilan(o) || grafikBant(o); }
bool hizaVar(const Oge& o) { return grafikYazi(o) || metinEtiketi(o); }
bool cerceveVar(const Oge& o) {
    return grafikBasilan(o) || metinEtiketi(o) || o.bantMi();
}
bool grafikCerceve(const Oge& o) { return cerceveVar(o) && !o.metin; }
bool saydamVar(const Oge& o) { return grafikYazi(o); }
bool kaydirVar(const Oge& o) { return o.turu({EK::Label, EK::DBText, EK::Expr, EK::Memo, EK::RotatedLabel}); }
bool otomatikBoyutVar(const Oge& o) { return grafikYazi(o) || resim(o); }
bool linkBandVar(const Oge& o) { return grafikBant(o) && o.o->className == "TQRBand"; }
bool altDetay(const Oge& o) { return grafikBant(o) && o.o->className == "TQRSubDetail"; }
bool dbMetin(const Oge& o) { return o.turu({EK::DBText}); }
bool parametreVar(const Oge& o) { return o.turu({EK::Label, EK::RotatedLabel, EK::Memo, EK::Image, EK::TextLabel}); }
bool ifade(const Oge& o) { return o.turu({EK::Expr}); }
bool maskeVar(const Oge& o) { return o.turu({EK::Expr, EK::DBText}); }
// Every object but a graphic page gets a Name row.
bool adVar(const Oge& o) { return !grafikSayfa(o); }
bool yazdirmaVar(const Oge& o) { return o.turu({EK::Label, EK::RotatedLabel, EK::TextLabel}); }
bool sabitBarkod(const Oge& o) { return o.turu({EK::BarCode}); }
bool yeniSayfaVar(const Oge& o) { return o.bantMi(); }
bool parentFontVar(const Oge& o) { return grafikYazi(o) || barkod(o); }

// ---------------------------------------------------------------------------
// Editors and choice lists

enum class Ed { Metin, Tamsayi, Ondalik, Liste, Renk, Font, Resim, Yazi, Tablo, Alan, Parametre, Fatura, Yazdirma };

// A choice of a list row: the shown word, translated through cevir when shown, and the value
// stored in the layout; yaz maps the translated word back to the stored value.
struct Secenek {
    const char* gorunen;
    const char* deger; // stored identifier (or the value the row knows)
};
using Secenekler = std::vector<Secenek>;

// The on/off words, stored as 0 and 1; oku and yaz compare against the translated "Var" and "Yok".
const Secenekler kMantik{{"Yok", "0"}, {"Var", "1"}};
const Secenekler kYon{{"Dikey", "poPortrait"}, {"Yatay", "poLandscape"}};
const Secenekler kKagit{{"Default", "Default"}, {"Letter", "Letter"}, {"LetterSmall", "LetterSmall"},
                        {"Tabloid", "Tabloid"}, {"Ledger", "Ledger"},           {"Legal", "Legal"},
                        {"Statement", "Statement"}, {"Executive", "Executive"}, {"A3", "A3"},
                        {"A4", "A4"},           {"A4Small", "A4Small"},         {"A5", "A5"},
                        {"B4", "B4"},           {"B5", "B5"},                   {"Folio", "Folio"},
                        {"Quarto", "Quarto"},   {"qr10X14", "qr10X14"},         {"qr11X17", "qr11X17"},
                        {"Note", "Note"},       {"Custom", "Custom"}};
// Data choices of graphic system data; kMetinSistem below replaces them for text-page system
// labels.
const Secenekler kSistem{{"Rapor Saati", "qrsTime"},       {"Rapor Tarihi", "qrsDate"},
                         {"Rp. Tarih ve Saat", "qrsDateTime"}, {"Sayfa No", "qrsPageNumber"},
                         {"Rapor Basligi", "qrsReportTitle"}, {"Satir Sayisi", "qrsDetailCount"},
                         {"Satir No", "qrsDetailNo"}};
const Secenekler kMetinSistem{{"Rapor Tarihi", "zsiDate"},
                              {"Rapor Saati", "zsiTime"},
                              {"Rp. Tarih ve Saat", "zsiDateTime"},
                              {"Sayfa No", "zsiPageNumber"}};
// The order must follow the values of TextAlignment: oku shows the entry at index alignment(), and
// yaz writes the stored digit back as the alignment.
const Secenekler kHiza{{"Sola", "0"}, {"Saga", "1"}, {"Ortaya", "2"}};
const Secenekler kSekil{{"Dikdortgen", "qrsRectangle"}, {"Cember", "qrsCircle"},
                        {"Dikey Cizgi", "qrsVertLine"}, {"Yatay Cizgi", "qrsHorLine"},
                        {"Alt ve ust cizgi", "qrsTopAndBottom"}, {"Sag ve sol cizgi", "qrsRightAndLeft"}};
const Secenekler kFirca{{"bsSolid", "bsSolid"},       {"bsClear", "bsClear"},         {"bsHorizontal", "bsHorizontal"},
                        {"bsVertical", "bsVertical"}, {"bsFDiagonal", "bsFDiagonal"}, {"bsBDiagonal", "bsBDiagonal"},
                        {"bsCross", "bsCross"},       {"bsDiagCross", "bsDiagCross"}};
const Secenekler kKalem{{"psSolid", "psSolid"},     {"psDash", "psDash"},   {"psDot", "psDot"},
                        {"psDashDot", "psDashDot"}, {"psDashDotDot", "psDashDotDot"},
                        {"psClear", "psClear"},     {"psInsideFrame", "psInsideFrame"}};
const Secenekler kBarkod{{"UPC_A", "bcUPC_A"},     {"UPC_E", "bcUPC_E"},   {"EAN_8", "bcEAN_8"},
                         {"EAN_13", "bcEAN_13"},   {"Interleaved2of5", "bcInterleaved2of5"},
                         {"Codabar", "bcCodabar"}, {"Code11", "bcCode11"}, {"Code39", "bcCode39"},
                         {"Code93", "bcCode93"},   {"Code128", "bcCode128"}};
// Left empty and used only as a marker: rows pointing at it get their choices from the bands of
// the current page in editorKur, store the chosen band name, and an empty choice removes the
// property.
const Secenekler kBant{}; // filled from the page

} // namespace

// One property row: its title, the path it edits, the editor kind, the predicate that says which
// objects have it, and for list rows the choices.
struct TDizaynPropF::Tanim {
    // Untranslated; shown through cevir, and satirBul compares the untranslated text.
    const char* baslik;
    // A path in the stream object, a Hint key, or a name that oku and yaz dispatch on by hand
    // (Page.*, Bands.*, Size.*, Frame.*).
    const char* yol;
    Ed ed;
    // A row is shown only when this holds for every selected object.
    bool (*var)(const Oge&);
    // Shown only when exactly one object is selected.
    bool tek = false;
    const Secenekler* liste = nullptr; // Ed::Liste
};

namespace {

using T = TDizaynPropF::Tanim;

// Rows in drawing order.
const std::vector<T>& tanimlar() {
    // Static so that the row pointers held in satirlar_ and captured by editor lambdas stay valid
    // across rebuilds. Several rows share a path (Width, Height, Left, Top) and are told apart by
    // their predicates, which is why satirBul can also take a title.
    static const std::vector<T> v{
        {"Fatura Ayarlari", "Hint", Ed::Fatura, faturaSayfasi},
        {"Baslik", "Bands.HasTitle", Ed::Liste, herSayfa, false, &kMantik},
        {"Sayfa Basligi", "Bands.HasPageHeader", Ed::Liste, herSayfa, false, &kMantik},
        {"Detay Basligi", "Bands.HasColumnHeader", Ed::Liste, herSayfa, false, &kMantik},
        {"Detay", "Bands.HasDetail", Ed::Liste, herSayfa, false, &kMantik},
        {"Detay Ozeti", "Bands.HasSummary", Ed::Liste, herSayfa, false, &kMantik},
        {"Sayfa Alti", "Bands.HasPageFooter", Ed::Liste, herSayfa, false, &kMantik},
        {"Yukseklik", "Page.Length", Ed::Ondalik, grafikSayfa},
        {"Genislik", "Page.Width", Ed::Ondalik, grafikSayfa},
        {"Sol Bosluk", "Page.LeftMargin", Ed::Ondalik, herSayfa},
        {"Ust Bosluk", "Page.TopMargin", Ed::Ondalik, herSayfa},
        {"Alt Bosluk", "Page.BottomMargin", Ed::Ondalik, herSayfa},
        {"Sag Bosluk", "Page.RightMargin", Ed::Ondalik, herSayfa},
        {"Sayfa", "Page.Orientation", Ed::Liste, grafikSayfa, false, &kYon},
        {"Sayfa Boyutu", "Page.PaperSize", Ed::Liste, grafikSayfa, false, &kKagit},
        {"Sutun Sayisi", "Page.Columns", Ed::Tamsayi, grafikSayfa},
        {"Sutun Araligi", "Page.ColumnSpace", Ed::Ondalik, grafikSayfa},
        {"Tablo", "DATASET", Ed::Tablo, veriTablosu},
        {"Alan", "DATAFIELD", Ed::Alan, veriAlani},
        {"Sistem Bilgisi", "Data", Ed::Liste, sistemBilgisi, false, &kSistem},
        {"Metin", "Caption", Ed::Metin, basligiVar},
        {"Font", "Font", Ed::Font, fontuVar},
        {"Renk", "Color", Ed::Renk, renkVar},
        {"Yazi", "Lines", Ed::Yazi, cokSatir, true},
        {"Resim", "Picture", Ed::Resim, resimVar, true},
        {"Sol", "Left", Ed::Tamsayi, metinYeri, true},
        {"Ust", "Top", Ed::Tamsayi, metinYeri, true},
        {"Genislik", "Width", Ed::Tamsayi, metinBoyutu, true},
        {"Yukseklik", "Height", Ed::Tamsayi, metinYuksekligi, true},
        {"Sol Bosluk", "Size.Left", Ed::Ondalik, grafikYer},
        {"Ust Bosluk", "Size.Top", Ed::Ondalik, grafikYer},
        {"Genislik", "Size.Width", Ed::Ondalik, grafikYer},
        {"Yukseklik", "Size.Height", Ed::Ondalik, grafikYukseklik},
        {"Hizalama", "Alignment", Ed::Liste, hizaVar, false, &kHiza},
        {"Alt Cizgi", "Frame.DrawBottom", Ed::Liste, cerceveVar, false, &kMantik},
        {"Ust Cizgi", "Frame.DrawTop", Ed::Liste, cerceveVar, false, &kMantik},
        {"Sol Cizgi", "Frame.DrawLeft", Ed::Liste, cerceveVar, false, &kMantik},
        {"Sag Cizgi", "Frame.DrawRight", Ed::Liste, cerceveVar, false, &kMantik},
        {"Cizgi Rengi", "Frame.Color", Ed::Renk, grafikCerceve},
        {"Cizgi Genisligi", "Frame.Width", Ed::Tamsayi, cerceveVar},
        {"Transparan", "Transparent", Ed::Liste, saydamVar, false, &kMantik},
        {"Kaydirma", "WordWrap", Ed::Liste, kaydirVar, false, &kMantik},
        {"Otomatik Boyut", "AutoSize", Ed::Liste, otomatikBoyutVar, false, &kMantik},
        {"Resim Ortalama", "Center", Ed::Liste, resim, false, &kMantik},
        {"Resim Sigdir", "Stretch", Ed::Liste, resim, false, &kMantik},
        {"Sekil", "Shape", Ed::Liste, sekil, false, &kSekil},
        {"Dolgu Stili", "Brush.Style", Ed::Liste, sekil, false, &kFirca},
        {"Dolgu Rengi", "Brush.Color", Ed::Renk, sekil},
        {"Kalem Stili", "Pen.Style", Ed::Liste, sekil, false, &kKalem},
        {"Kalem Rengi", "Pen.Color", Ed::Renk, sekil},
        {"Kalem Boyutu", "Pen.Width", Ed::Tamsayi, sekil},
        {"Link Band", "LinkBand", Ed::Liste, linkBandVar, false, &kBant},
        {"Master", "Master", Ed::Liste, altDetay, false, &kBant},
        {"Alt Band", "FooterBand", Ed::Liste, altDetay, false, &kBant},
        {"Ust Band", "HeaderBand", Ed::Liste, altDetay, false, &kBant},
        {"Alt Detay", "HasController", Ed::Liste, metinBant, false, &kMantik},
        {"Karakter", "Tag", Ed::Tamsayi, dbMetin},
        {"Parametre", "PARAMETRE", Ed::Parametre, parametreVar},
        {"Expression", "Expression", Ed::Metin, ifade, true},
        {"Yaz Resetle", "ResetAfterPrint", Ed::Liste, ifade, false, &kMantik},
        {"Gosterim Formati", "Mask", Ed::Metin, maskeVar},
        {"Nesne Adi", "Name", Ed::Metin, adVar, true},
        {"Yazdirma", "PRINTOPTION", Ed::Yazdirma, yazdirmaVar},
        {"Barkod Tipi", "BarCodeType", Ed::Liste, barkod, false, &kBarkod},
        {"Barkod", "Code", Ed::Metin, sabitBarkod},
        {"Bar Genisligi", "BarWidth", Ed::Ondalik, barkod},
        {"Cizgi Bosluk Orani", "BarToSpaceRatio", Ed::Ondalik, barkod},
        {"Kod Göster", "ShowCode", Ed::Liste, barkod, false, &kMantik},
        {"Yeni Sayfa Ac", "ForceNewPage", Ed::Liste, yeniSayfaVar, false, &kMantik},
        {"Parent Font", "ParentFont", Ed::Liste, parentFontVar, false, &kMantik},
        {"Genislik", "Width", Ed::Ondalik, barkod, true},
        {"Yukseklik", "Height", Ed::Ondalik, barkod, true},
        {"Sol Bosluk", "Left", Ed::Ondalik, barkod, true},
        {"Ust Bosluk", "Top", Ed::Ondalik, barkod, true},
        {"Y.Cizgi Yuksekligi", "GuardHeight", Ed::Ondalik, barkod},
    };
    return v;
}

bool yolEsit(const T& t, const char* yol) { return qstrcmp(t.yol, yol) == 0; }

// Band switches of a page.
std::optional<BandKind> bantSalteri(const QByteArray& yol) {
    static const std::pair<const char*, BandKind> k[] = {
        {"Bands.HasTitle", BandKind::Title},           {"Bands.HasPageHeader", BandKind::PageHeader},
        {"Bands.HasColumnHeader", BandKind::ColumnHeader}, {"Bands.HasDetail", BandKind::Detail},
        {"Bands.HasSummary", BandKind::Summary},       {"Bands.HasPageFooter", BandKind::PageFooter}};
    for (const auto& [ad, tur] : k)
        if (yol == ad)
            return tur;
    return std::nullopt;
}

// The fields of the page settings that the page rows edit.
double* grafikAlan(GraphicPageSettings& s, const QByteArray& yol) {
    if (yol == "Page.Length") return &s.lengthMm;
    if (yol == "Page.Width") return &s.widthMm;
    if (yol == "Page.LeftMargin") return &s.leftMarginMm;
    if (yol == "Page.TopMargin") return &s.topMarginMm;
    if (yol == "Page.BottomMargin") return &s.bottomMarginMm;
    if (yol == "Page.RightMargin") return &s.rightMarginMm;
    if (yol == "Page.ColumnSpace") return &s.columnSpaceMm;
    return nullptr;
}

// On text pages the Width and Height rows edit the page's columns and lines.
int* metinAlan(TextPageSettings& s, const QByteArray& yol) {
    if (yol == "Page.LeftMargin") return &s.leftMargin;
    if (yol == "Page.TopMargin") return &s.topMargin;
    if (yol == "Page.BottomMargin") return &s.bottomMargin;
    if (yol == "Page.RightMargin") return &s.rightMargin;
    if (yol == "Width") return &s.columns;
    if (yol == "Height") return &s.lines;
    return nullptr;
}

bool* cerceveAlan(LayoutFrame& f, const QByteArray& yol) {
    if (yol == "Frame.DrawBottom") return &f.bottom;
    if (yol == "Frame.DrawTop") return &f.top;
    if (yol == "Frame.DrawLeft") return &f.left;
    if (yol == "Frame.DrawRight") return &f.right;
    return nullptr;
}

// Every path other than left, top and width falls through to height; the Size.* rows are the only
// callers.
double mmAlan(const QRectF& r, const QByteArray& yol) {
    if (yol == "Size.Left") return r.left();
    if (yol == "Size.Top") return r.top();
    if (yol == "Size.Width") return r.width();
    return r.height();
}

// Same fallback as mmAlan, for the integer text-page geometry.
int kenar(const QRect& r, const QByteArray& yol) {
    if (yol == "Left") return r.left();
    if (yol == "Top") return r.top();
    if (yol == "Width") return r.width();
    return r.height();
}

// moveLeft and moveTop keep the size, setWidth and setHeight keep the top-left corner, so one edit
// changes one number only.
QRect kenarYaz(QRect r, const QByteArray& yol, int v) {
    if (yol == "Left") r.moveLeft(v);
    else if (yol == "Top") r.moveTop(v);
    else if (yol == "Width") r.setWidth(v);
    else r.setHeight(v);
    return r;
}

// Drops the trailing zeros of the fraction and a comma left bare, so "12,5000" shows as "12,5" and
// "10,0000" as "10".
QString sayi(double v) { return text::formatNumber(v, 4, false).remove(QRegularExpression(QStringLiteral(",?0+$"))); }

// These three properties count as on when the object does not store them; every other switch
// defaults to off.
bool mantikDefault(const QByteArray& yol) {
    return yol == "WordWrap" || yol == "ShowCode" || yol == "ParentFont";
}

// A colour with a named identifier shows that name; any other value shows as "$" and eight
// upper-case hex digits, e.g. 255 as "$000000FF".
QString renkMetni(qint64 c) {
    const StreamValue v = vclColorValue(c);
    return v.tag == ValueTag::Ident ? v.toText() : QStringLiteral("$%1").arg(quint32(c), 8, 16, QLatin1Char('0')).toUpper();
}

// A brush without a stored colour is white; every other colour defaults to black.
qint64 renkDefault(const QByteArray& yol) { return yol == "Brush.Color" ? 0xFFFFFF : 0; }

// Text pages show only the style set, e.g. "[fsBold]", since their font has no name or size to
// edit; graphic fonts show e.g. "Tahoma, 8 [fsBold,fsItalic]".
QString fontMetni(const LayoutFont& f, bool metinSayfasi) {
    QStringList s;
    if (f.bold) s << QStringLiteral("fsBold");
    if (f.italic) s << QStringLiteral("fsItalic");
    if (f.underline) s << QStringLiteral("fsUnderline");
    if (f.strikeOut) s << QStringLiteral("fsStrikeOut");
    const QString stil = QLatin1Char('[') + s.join(',') + QLatin1Char(']');
    return metinSayfasi ? stil : QStringLiteral("%1, %2 %3").arg(f.name).arg(f.size).arg(stil);
}

// A picture of a layout: the graphic's class name as a short string, for
// bitmaps the 32-bit length of the file, then the file's bytes.
QByteArray resimVerisi(const QString& dosya, const QByteArray& bayt) {
    const QString uzanti = QFileInfo(dosya).suffix().toLower();
    // Any suffix other than bmp, ico, wmf and emf, jpg and jpeg included, is stored under
    // TJPEGImage.
    QByteArray sinif = uzanti == QLatin1String("bmp")                                    ? "TBitmap"
                       : uzanti == QLatin1String("ico")                                  ? "TIcon"
                       : uzanti == QLatin1String("wmf") || uzanti == QLatin1String("emf") ? "TMetafile"
                                                                                          : "TJPEGImage";
    QByteArray v;
    // A single length byte, then the class name; "TBitmap" gives the byte 7 and the seven letters.
    // resimMetni reads this prefix back.
    v.append(char(sinif.size())).append(sinif);
    if (sinif == "TBitmap") {
        char n[4];
        // Only bitmaps carry the four-byte little-endian file length before the bytes.
        qToLittleEndian<quint32>(quint32(bayt.size()), n);
        v.append(n, 4);
    }
    return v + bayt;
}

// Shows the stored picture's class name in brackets, e.g. "(TBitmap)", read through the length
// byte that resimVerisi writes; "(Yok)" when there is no picture data.
QString resimMetni(const StreamObject& o) {
    const StreamValue* v = o.find("Picture.Data");
    if (!v || v->bytes.isEmpty())
        return QStringLiteral("(Yok)");
    const int n = quint8(v->bytes[0]);
    return QLatin1Char('(') + QString::fromLatin1(v->bytes.mid(1, n)) + QLatin1Char(')');
}

// A stored value with no entry in the list is shown as it stands.
QString gorunen(const Secenekler& l, const QByteArray& deger) {
    for (const Secenek& s : l)
        if (deger == s.deger)
            return QString::fromUtf8(s.gorunen);
    return QString::fromLatin1(deger);
}

// The value a row shows for an object.
QString oku(const Oge& o, const T& t, const QString& var, const QString& yok) {
    // The order of the tests matters: the invoice row, then band switches, then page settings
    // (Page.* and a page's Width/Height), then typed editors, then the remaining paths by name;
    // pages never reach the element reads below.
    const QByteArray yol(t.yol);
    auto mantik = [&](bool b) { return b ? var : yok; };
    auto liste = [&](const QByteArray& deger) { return gorunen(*t.liste, deger); };
    if (t.ed == Ed::Fatura)
        return o.sayfa().hint().value(QString::fromLatin1(kKeyLinesPerPage));
    if (const auto b = bantSalteri(yol))
        return mantik(o.sayfa().hasBand(*b));
    if (yol.startsWith("Page.") || (o.sayfaMi() && (yol == "Width" || yol == "Height"))) {
        if (o.metin) {
            TextPageSettings s = o.sayfa().textSettings();
            const int* p = metinAlan(s, yol);
            // Text pages have no orientation, paper size or page length; such a path shows empty.
            return p ? QString::number(*p) : QString();
        }
        GraphicPageSettings s = o.sayfa().graphicSettings();
        if (yol == "Page.Orientation") return liste(s.orientation);
        if (yol == "Page.PaperSize") return liste(s.paperSize);
        if (yol == "Page.Columns") return QString::number(s.columns);
        const double* p = grafikAlan(s, yol);
        return p ? sayi(*p) : QString();
    }
    const LayoutElement e = o.eleman();
    switch (t.ed) {
    case Ed::Tablo: return e.dataSetKey();
    case Ed::Alan: return e.dataFieldKey();
    case Ed::Parametre: return e.parameterKey();
    case Ed::Yazdirma: return QString::number(int(e.printOption()));
    case Ed::Font: return fontMetni(e.font(), o.metin);
    case Ed::Resim: return resimMetni(*o.o);
    case Ed::Yazi: return e.lines().join(QLatin1Char(' '));
    case Ed::Renk: {
        if (yol == "Color")
            return renkMetni(e.color());
        const StreamValue* v = o.o->find(yol);
        // A colour that is not stored, or does not read as a colour, shows its default from
        // renkDefault.
        return renkMetni(v ? vclColor(*v).value_or(renkDefault(yol)) : renkDefault(yol));
    }
    default: break;
    }
    if (yol == "Name") return o.o->name;
    if (yol == "Data")
        return o.metin ? gorunen(kMetinSistem, e.ident("SystemItem", "zsiDate")) : gorunen(kSistem, e.ident("Data", "qrsTime"));
    if (yol == "Alignment") return QString::fromUtf8(kHiza[size_t(e.alignment())].gorunen);
    LayoutFrame cerceve = e.frame();
    if (const bool* p = cerceveAlan(cerceve, yol))
        return mantik(*p);
    if (yol == "Frame.Width") return QString::number(e.frame().width);
    if (yol == "AutoSize") return mantik(e.autoSize());
    if (yol.startsWith("Size.")) {
        // A band has only a height, so each Size.* row of a band shows that height.
        if (o.bantMi()) return sayi(o.bant().height());
        return sayi(mmAlan(e.geometryMm(), yol));
    }
    if (yol == "Left" || yol == "Top" || yol == "Width" || yol == "Height") {
        // Text bands show their height rounded to whole lines.
        if (o.bantMi()) return QString::number(int(std::lround(o.bant().height())));
        return QString::number(kenar(e.bounds(), yol));
    }
    if (yol == "Tag") return QString::number(e.tag());
    // Band-choice rows show the stored band name, or empty when none is set.
    if (t.liste == &kBant) return o.o->find(yol) ? o.o->find(yol)->toText() : QString();
    if (t.liste == &kMantik) return mantik(e.boolean(yol, mantikDefault(yol)));
    // Other list rows default to their first choice when the property is not stored.
    if (t.liste) {
        const QByteArray ilk = t.liste->front().deger;
        return liste(e.ident(yol, ilk));
    }
    // A pen is one unit wide when no width is stored; other integers default to 0.
    if (t.ed == Ed::Tamsayi) return QString::number(e.integer(yol, yol == "Pen.Width" ? 1 : 0));
    if (t.ed == Ed::Ondalik) return sayi(e.number(yol, 0));
    return e.text(yol);
}

// What a number row may hold, so that the layout stays one that prints:
// sizes and positions of graphic elements within the largest page, text
// elements within the largest text page, line widths and character numbers
// within what the stream stores. Page rows are checked as a whole page
// (pageSizeError); none: any number.
struct DegerAraligi {
    // Smallest allowed value.
    double en;
    // Largest allowed value.
    double enFazla;
    // Unit word added to the warning; empty when the number has none.
    QString birim;
};

std::optional<DegerAraligi> degerAraligi(const Oge& o, const QByteArray& yol) {
    constexpr double kIntEn = std::numeric_limits<qint32>::min();
    constexpr double kIntEnFazla = std::numeric_limits<qint32>::max();
    // barcodes keep their place and size in screen pixels
    const double enFazlaPiksel = std::floor(kMaxPageMm / 25.4 * kScreenDpi);
    // Page rows get no range here; yaz checks the whole page through pageSizeError instead.
    if (o.sayfaMi() && (yol.startsWith("Page.") || yol == "Width" || yol == "Height"))
        return std::nullopt;
    if (yol.startsWith("Size."))
        return DegerAraligi{0, kMaxPageMm, QStringLiteral("mm")};
    if (yol == "Left" || yol == "Top" || yol == "Width" || yol == "Height") {
        if (barkod(o))
            return DegerAraligi{0, enFazlaPiksel, QStringLiteral("piksel")};
        const bool yatay = yol == "Left" || yol == "Width";
        const bool boyut = yol == "Width" || yol == "Height";
        // Widths and heights of text elements must be at least 1; positions and text band heights
        // may be 0.
        const double en = boyut && !o.bantMi() ? 1 : 0;
        return yatay ? DegerAraligi{en, double(kMaxTextColumns), QStringLiteral("karakter")}
                     : DegerAraligi{en, double(kMaxTextLines), QStringLiteral("satır")};
    }
    if (yol == "GuardHeight")
        return DegerAraligi{0, enFazlaPiksel, QStringLiteral("piksel")};
    if (yol == "Frame.Width" || yol == "Pen.Width")
        return DegerAraligi{0, 100, QString()};
    if (yol == "BarWidth" || yol == "BarToSpaceRatio")
        return DegerAraligi{0, 100, QString()};
    // Any other number row, Tag included, may hold any 32-bit signed value.
    return DegerAraligi{kIntEn, kIntEnFazla, QString()};
}

} // namespace

// ---------------------------------------------------------------------------
// The inspector

TDizaynPropF::TDizaynPropF(TMvRapor* rapor, QWidget* parent) : QWidget(parent), rapor_(rapor) {
    setObjectName(QStringLiteral("DizaynPropF"));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("ElemanCombo"));
    // Column 0 holds the translated title, column 1 the value text with the row's editor widget
    // placed over it.
    tablo_ = new QTableWidget(0, 2, this);
    tablo_->setObjectName(QStringLiteral("Ozellikler"));
    tablo_->horizontalHeader()->hide();
    tablo_->verticalHeader()->hide();
    tablo_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tablo_->horizontalHeader()->setStretchLastSection(true);
    tablo_->setColumnWidth(0, 100);
    tablo_->setSelectionMode(QAbstractItemView::NoSelection);
    // Items are never edited in place; every edit goes through the cell widget that editorKur puts
    // in the selected row.
    tablo_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tablo_->setFont(QFont(QStringLiteral("Tahoma"), 8));
    {
        // rows of 20 pixels, or as high as an editor needs with the font there is
        QComboBox olcu(tablo_->viewport());
        // Throwaway widgets that only measure what an editor needs in the table's font; they are
        // destroyed at the end of this block.
        olcu.setFrame(false);
        QToolButton dugme(tablo_->viewport());
        dugme.setText(QStringLiteral("..."));
        tablo_->verticalHeader()->setDefaultSectionSize(
            std::max({20, olcu.minimumSizeHint().height() + 1, dugme.minimumSizeHint().height() + 1}));
    }
    auto* ana = new QVBoxLayout(this);
    ana->setContentsMargins(0, 0, 0, 0);
    ana->setSpacing(2);
    ana->addWidget(combo_);
    ana->addWidget(tablo_);
    // The table's rows are 0-based and this class's rows 1-based, hence the +1; choosing the row
    // already selected does not rebuild its editor.
    connect(tablo_, &QTableWidget::currentCellChanged, this, [this](int satir) {
        if (satir >= 0 && satir + 1 != secili_) {
            satirSec(satir + 1);
            if (editor_)
                editor_->setFocus();
        }
    });
    // activated fires only on a user's choice, so the combo filled by comboDoldur never sends a
    // name by itself.
    connect(combo_, &QComboBox::activated, this, [this](int i) { emit elemanSecildi(combo_->itemText(i)); });
    setMinimumWidth(220);
}

TDizaynPropF::~TDizaynPropF() = default;

// Without a report component titles and messages stay untranslated.
QString TDizaynPropF::cevir(const QString& s) const { return rapor_ ? rapor_->Cevir(s) : s; }

void TDizaynPropF::setSecim(Layout* layout, int sayfa, const QList<LayoutElement*>& secim) {
    layout_ = layout;
    sayfa_ = sayfa;
    secim_.clear();
    // Null entries of the selection are skipped.
    for (const LayoutElement* e : secim) {
        if (!e)
            continue;
        const QByteArray& c = e->className();
        // Page classes are tested first; then band classes other than sub-details become bands,
        // and any sub-detail becomes a band whatever its class.
        Oge o{&e->object(), e->onTextPage() || isTextPageClass(c), Oge::Tur::Eleman, e->kind()};
        if (isGraphicPageClass(c) || isTextPageClass(c))
            o.tur = Oge::Tur::Sayfa;
        else if (isBandClass(c) && o.kind != EK::SubDetail)
            o.tur = Oge::Tur::Bant;
        else if (o.kind == EK::SubDetail)
            o.tur = Oge::Tur::Bant;
        secim_.push_back(o);
    }
    // Rebuilds rows and combo for the new selection; secili_ is kept, so the same row number stays
    // selected when it still exists.
    yenile();
}

void TDizaynPropF::yenile() {
    satirlariKur();
    comboDoldur();
}

void TDizaynPropF::comboDoldur() {
    // Blocked so that clearing and filling do not announce a choice.
    const QSignalBlocker b(combo_);
    combo_->clear();
    if (!layout_ || sayfa_ < 0)
        return;
    // pages() gives a new list on each call; an index past its end leaves the combo empty.
    std::vector<LayoutPage> sayfalar = layout_->pages();
    if (sayfa_ >= int(sayfalar.size()))
        return;
    const LayoutPage& p = sayfalar[size_t(sayfa_)];
    combo_->addItem(p.name());
    for (const LayoutBand& b : p.bands())
        combo_->addItem(b.name());
    // Only elements whose tag marks them as layout elements are listed.
    for (const LayoutElement& e : p.elements())
        if (isLayoutTag(e.tag()))
            combo_->addItem(e.name());
    // Shows the first selected object's name; -1 when nothing is selected or the name is not
    // listed.
    combo_->setCurrentIndex(secim_.empty() ? -1 : combo_->findText(secim_.front().o->name));
}

void TDizaynPropF::satirlariKur() {
    satirlar_.clear();
    if (!secim_.empty())
        for (const T& t : tanimlar()) {
            // Single-object rows such as Name or Picture are left out of a multi-selection.
            if (t.tek && secim_.size() > 1)
                continue;
            // A row appears only when every selected object has it, so the rows of a mixed
            // selection are the ones they share.
            if (std::all_of(secim_.begin(), secim_.end(), [&](const Oge& o) { return t.var(o); }))
                satirlar_.push_back(&t);
        }
    const QSignalBlocker b(tablo_);
    // Emptying the table first drops the old rows with their editor, which is why editor_ is
    // cleared before the new rows are made.
    tablo_->setRowCount(0);
    editor_ = nullptr;
    tablo_->setRowCount(int(satirlar_.size()));
    for (int i = 0; i < int(satirlar_.size()); ++i) {
        tablo_->setItem(i, 0, new QTableWidgetItem(cevir(QString::fromUtf8(satirlar_[size_t(i)]->baslik))));
        tablo_->setItem(i, 1, new QTableWidgetItem(deger(i + 1)));
    }
    // satirSec clamps the kept row number to the new row count.
    if (!satirlar_.empty())
        satirSec(secili_);
}

int TDizaynPropF::satirSayisi() const { return int(satirlar_.size()); }

// Rows are numbered from 1; any other number gives an empty title.
QString TDizaynPropF::baslik(int satir) const {
    return satir >= 1 && satir <= satirSayisi() ? cevir(QString::fromUtf8(satirlar_[size_t(satir - 1)]->baslik))
                                                : QString();
}

QByteArray TDizaynPropF::yol(int satir) const {
    return satir >= 1 && satir <= satirSayisi() ? QByteArray(satirlar_[size_t(satir - 1)]->yol) : QByteArray();
}

// The value of the first selected object stands for the whole selection.
QString TDizaynPropF::deger(int satir) const {
    if (satir < 1 || satir > satirSayisi() || secim_.empty())
        return {};
    const T& t = *satirlar_[size_t(satir - 1)];
    QString v = oku(secim_.front(), t, cevir(QStringLiteral("Var")), cevir(QStringLiteral("Yok")));
    // Choices of ordinary lists are translated to match the translated words in the editor; on/off
    // words are already translated by oku and band names are not translated.
    if (t.liste && t.liste != &kBant && t.liste != &kMantik)
        v = cevir(v);
    return v;
}

// With an empty title the first row with the path matches; returns the 1-based row, or 0 when
// none.
int TDizaynPropF::satirBul(QByteArrayView yol, const QString& baslik) const {
    for (int i = 0; i < satirSayisi(); ++i)
        if (yol == QByteArrayView(satirlar_[size_t(i)]->yol) &&
            (baslik.isEmpty() || baslik == QString::fromUtf8(satirlar_[size_t(i)]->baslik)))
            return i + 1;
    return 0;
}

// Out-of-range numbers are clamped: pressing Up on row 1 asks for row 0 and stays on row 1.
void TDizaynPropF::satirSec(int satir) {
    if (satirlar_.empty())
        return;
    secili_ = std::clamp(satir, 1, satirSayisi());
    editorKur();
}

void TDizaynPropF::editorKur() {
    const int r = secili_ - 1;
    // Only the selected row ever has an editor; any other row's editor is taken off its cell.
    for (int i = 0; i < tablo_->rowCount(); ++i)
        if (QWidget* eski = i != r ? tablo_->cellWidget(i, 1) : nullptr) {
            eski->hide(); // deleted later: never seen beside the new editor
            tablo_->removeCellWidget(i, 1);
        }
    const T& t = *satirlar_[size_t(r)];
    const QString deger = this->deger(secili_);
    QWidget* w = nullptr;
    // List rows get a combo box of translated choices, selected by the shown value.
    if (t.liste) {
        auto* c = new QComboBox;
        c->setFrame(false);
        if (t.liste == &kBant) {
            // The empty first choice lets a band reference be cleared; yaz removes the property
            // for it.
            c->addItem(QString());
            if (layout_ && sayfa_ >= 0 && sayfa_ < int(layout_->pages().size())) {
                const LayoutPage p = layout_->pages()[size_t(sayfa_)];
                c->addItem(p.name());
                for (const LayoutBand& b : p.bands())
                    c->addItem(b.name());
            }
        } else if (yolEsit(t, "Data") && secim_.front().metin) {
            for (const Secenek& s : kMetinSistem)
                c->addItem(cevir(QString::fromUtf8(s.gorunen)));
        } else {
            for (const Secenek& s : *t.liste)
                c->addItem(cevir(QString::fromUtf8(s.gorunen)));
        }
        // Set before connecting, so showing the current value does not write it back.
        c->setCurrentIndex(c->findText(deger));
        // t is a row of the static table, so the reference stays valid as long as the editor
        // lives.
        connect(c, &QComboBox::currentIndexChanged, this, [this, c, &t] { yaz(t, c->currentText()); });
        w = c;
    } else if (t.ed == Ed::Metin || t.ed == Ed::Tamsayi || t.ed == Ed::Ondalik) {
        auto* e = new QLineEdit;
        e->setFrame(false);
        e->setMaxLength(std::numeric_limits<int>::max());
        if (t.ed == Ed::Tamsayi)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), e));
        else if (t.ed == Ed::Ondalik)
            e->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*(,[0-9]*)?")), e));
        e->setText(deger);
        // Only Return writes the typed value; leaving the field drops it, and the next rebuild
        // shows the stored value again.
        connect(e, &QLineEdit::returnPressed, this, [this, e, &t] { yaz(t, e->text()); });
        w = e;
    } else {
        // Dialog rows: a read-only line with a "..." button that opens the row's dialog in
        // dugmeTiklandi.
        w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        auto* e = new QLineEdit(w);
        e->setFrame(false);
        e->setMaxLength(std::numeric_limits<int>::max());
        e->setReadOnly(true);
        e->setText(deger);
        auto* d = new QToolButton(w);
        d->setObjectName(QStringLiteral("Dugme"));
        d->setText(QStringLiteral("..."));
        // One pixel below the row height, so the button fits inside the row.
        d->setFixedHeight(tablo_->verticalHeader()->defaultSectionSize() - 1);
        h->addWidget(e);
        h->addWidget(d);
        connect(d, &QToolButton::clicked, this, [this, &t] { dugmeTiklandi(t); });
        // The inner line edit is filtered as well, so the arrow keys move between rows from it too
        // (eventFilter accepts the editor's direct children).
        e->installEventFilter(this);
    }
    // The filter on the editor itself covers combo boxes and plain line edits.
    w->installEventFilter(this);
    tablo_->setCellWidget(r, 1, w);
    editor_ = w;
    {
        // A shown table gives the focus to the widget of its current cell;
        // the rows are rebuilt after every click and nudge on the stage,
        // and the keyboard stays where the user has it (the stage's
        // arrow keys). A click on a row gives the editor the focus itself.
        const QSignalBlocker b(tablo_);
        const Qt::FocusPolicy odak = w->focusPolicy();
        w->setFocusPolicy(Qt::NoFocus);
        tablo_->setCurrentCell(r, 1);
        w->setFocusPolicy(odak);
    }
}

bool TDizaynPropF::eventFilter(QObject* nesne, QEvent* olay) {
    if (olay->type() == QEvent::KeyPress && editor_ &&
        (nesne == editor_ || static_cast<QWidget*>(nesne)->parentWidget() == editor_)) {
        const int tus = static_cast<QKeyEvent*>(olay)->key();
        if (tus == Qt::Key_Up || tus == Qt::Key_Down) {
            // The target may lie outside the rows; satirSec clamps it.
            const int hedef = secili_ + (tus == Qt::Key_Up ? -1 : 1);
            // Queued because satirSec replaces the editor that is still delivering this key event.
            QMetaObject::invokeMethod(
                this, [this, hedef] { satirSec(hedef), editor_ ? editor_->setFocus() : void(); },
                Qt::QueuedConnection);
            // The arrow key is used up here, so a combo box does not also change its choice.
            return true;
        }
    }
    return QWidget::eventFilter(nesne, olay);
}

void TDizaynPropF::yenileSonra() {
    // the editor that wrote is still in its signal: rebuild once it returns
    QMetaObject::invokeMethod(this, [this] { yenile(); }, Qt::QueuedConnection);
}

// Tells the designer the layout changed, then rebuilds the rows once the editor's signal has
// returned.
void TDizaynPropF::bitti() {
    emit degisti();
    yenileSonra();
}

bool TDizaynPropF::yaz(const Tanim& t, const QString& deger) {
    if (secim_.empty())
        return false;
    const QByteArray yol(t.yol);
    auto bilgi = [this](const QString& metin) {
        ui::Messages::ask(cevir(QStringLiteral("Bilgi")), cevir(metin), ui::Messages::Buttons::Ok,
                          ui::Messages::Icon::Information, ui::Messages::Answer::Ok);
    };
    // Maps the translated word chosen in a combo back to its stored value; empty when no choice
    // matches.
    auto listeDegeri = [&](const Secenekler& l) -> QByteArray {
        for (const Secenek& s : l)
            if (deger == cevir(QString::fromUtf8(s.gorunen)))
                return s.deger;
        return {};
    };
    // True only for the translated "Var"; any other text counts as off for switches.
    const bool mantik = deger == cevir(QStringLiteral("Var"));
    const std::optional<double> sayiDegeri = text::parseNumber(deger);
    // Parsed as a whole 64-bit number; empty on any other text, e.g. "12,5".
    const std::optional<qint64> tamDegeri = [&]() -> std::optional<qint64> {
        bool ok = false;
        const qint64 v = deger.toLongLong(&ok);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    }();
    // a value that is not a number, or one no layout can hold, is refused
    // with a word before anything changes
    auto uyar = [this](const QString& metin) {
        ui::Messages::ask(cevir(QStringLiteral("Uyarı")), metin, ui::Messages::Buttons::Ok,
                          ui::Messages::Icon::Warning, ui::Messages::Answer::Ok);
        yenileSonra();
        return false;
    };
    // Number rows refuse text that does not parse before anything is touched; uyar also rebuilds
    // the rows, so the editor shows the stored value again.
    if (t.ed == Ed::Ondalik && !sayiDegeri)
        return uyar(QStringLiteral("\"%1\" geçerli bir sayı değil. Ondalık kısmı virgülle yazınız (örneğin 12,5).")
                        .arg(deger));
    if (t.ed == Ed::Tamsayi && !tamDegeri)
        return uyar(QStringLiteral("\"%1\" geçerli bir tam sayı değil.").arg(deger));
    if (t.ed == Ed::Ondalik || t.ed == Ed::Tamsayi) {
        const double v = t.ed == Ed::Ondalik ? *sayiDegeri : double(*tamDegeri);
        // Each selected object is checked against its own range; the first one out of range stops
        // the write, so nothing changes.
        for (const Oge& o : secim_) {
            const std::optional<DegerAraligi> a = degerAraligi(o, yol);
            // Infinity and NaN are refused as well, for rows with a range.
            if (a && (!std::isfinite(v) || v < a->en || v > a->enFazla))
                return uyar(QStringLiteral("%1 için %2 ile %3 arasında bir değer giriniz%4.")
                                .arg(cevir(QString::fromUtf8(t.baslik)), sayi(a->en), sayi(a->enFazla),
                                     a->birim.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(a->birim)));
        }
    }

    // The Name row is single-object, so only the first object is renamed.
    if (yol == "Name") {
        Oge& o = secim_.front();
        const QString yeni = deger.trimmed();
        // A blank name, or the same name, changes nothing.
        if (yeni == o.o->name || yeni.isEmpty()) {
            yenileSonra();
            return false;
        }
        // A name another object of the layout already has is refused with a message.
        if (layout_ && layout_->hasName(yeni)) {
            bilgi(QStringLiteral("Bu komponent ismi daha once verilmis"));
            yenileSonra();
            return false;
        }
        o.o->name = yeni;
        bitti();
        return true;
    }

    // The page settings the value gives: the error when the page cannot be
    // printed, else (when `yazilsin`) written.
    const bool sayfaYolu = yol.startsWith("Page.") || yol == "Width" || yol == "Height";
    // Works on a copy of the page settings, puts the new value in, and asks pageSizeError whether
    // that page still prints; the copy is written back only when there is no error and yazilsin is
    // set.
    auto sayfaAyari = [&](const Oge& o, bool yazilsin) -> QString {
        LayoutPage p = o.sayfa();
        if (o.metin) {
            TextPageSettings s = p.textSettings();
            if (int* v = metinAlan(s, yol))
                *v = int(std::lround(*sayiDegeri));
            QString hata = pageSizeError(s);
            if (hata.isEmpty() && yazilsin)
                p.setTextSettings(s);
            return hata;
        }
        GraphicPageSettings s = p.graphicSettings();
        if (double* v = grafikAlan(s, yol))
            *v = *sayiDegeri;
        else if (yol == "Page.Columns")
            s.columns = int(*tamDegeri);
        else if (yol == "Page.Orientation")
            s.orientation = listeDegeri(kYon);
        else if (yol == "Page.PaperSize")
            s.paperSize = listeDegeri(kKagit);
        QString hata = pageSizeError(s);
        if (hata.isEmpty() && yazilsin)
            p.setGraphicSettings(s);
        return hata;
    };
    // a page the printer cannot print is refused before anything changes
    for (const Oge& o : secim_)
        if (const QString hata = o.sayfaMi() && sayfaYolu ? sayfaAyari(o, false) : QString(); !hata.isEmpty()) {
            bilgi(hata);
            yenileSonra();
            return false;
        }

    for (Oge& o : secim_) {
        LayoutElement e = o.eleman();
        // Switching a band on adds it only when the page lacks it, 1 high on text pages and 10 on
        // graphic ones; switching off removes every band of that kind.
        if (const auto b = bantSalteri(yol)) {
            LayoutPage p = o.sayfa();
            if (mantik && !p.hasBand(*b))
                p.addBand(*b, o.metin ? 1.0 : 10.0);
            else if (!mantik)
                p.removeBands(*b);
        } else if (o.sayfaMi() && sayfaYolu) {
            sayfaAyari(o, true);
        } else if (yol == "Data") {
            if (o.metin)
                e.setIdent("SystemItem", listeDegeri(kMetinSistem));
            else
                e.setIdent("Data", listeDegeri(kSistem));
        } else if (yol == "Alignment") {
            // The stored list value is the alignment's digit, as kHiza keeps it.
            e.setAlignment(TextAlignment(listeDegeri(kHiza).toInt()));
        } else if (yol.startsWith("Frame.Draw") || yol == "Frame.Width") {
            LayoutFrame f = e.frame();
            if (bool* p = cerceveAlan(f, yol))
                *p = mantik;
            else
                f.width = int(*tamDegeri);
            e.setFrame(f);
        } else if (t.ed == Ed::Renk) {
            // A colour text that does not read as a colour is written as 0.
            const qint64 c = vclColorFromText(deger).value_or(0);
            if (yol == "Color")
                e.setColor(c);
            else if (const StreamValue* v = o.o->find(yol); !v || vclColor(*v) != c)
                o.o->set(yol, vclColorValue(c));
        } else if (yol.startsWith("Size.")) {
            // A band has only a height, so each of the four Size.* rows sets it.
            if (o.bantMi()) {
                o.bant().setHeight(*sayiDegeri);
            } else {
                QRectF r = e.geometryMm();
                if (yol == "Size.Left") r.moveLeft(*sayiDegeri);
                else if (yol == "Size.Top") r.moveTop(*sayiDegeri);
                else if (yol == "Size.Width") r.setWidth(*sayiDegeri);
                else r.setHeight(*sayiDegeri);
                e.setGeometryMm(r);
            }
        } else if (yol == "Left" || yol == "Top" || yol == "Width" || yol == "Height") {
            // Barcode positions are decimal rows and are rounded to whole pixels; text positions
            // are integer rows.
            const int v = t.ed == Ed::Ondalik ? int(std::lround(*sayiDegeri)) : int(*tamDegeri);
            if (o.bantMi())
                o.bant().setHeight(v);
            else
                e.setBounds(kenarYaz(e.bounds(), yol, v));
        } else if (yol == "Tag") {
            e.setTag(*tamDegeri);
        } else if (yol == "AutoSize") {
            e.setAutoSize(mantik);
        } else if (t.liste == &kBant) {
            // The empty band choice removes the reference instead of storing an empty name.
            if (deger.isEmpty())
                o.o->remove(yol);
            else
                e.setIdent(yol, deger.toLatin1());
        } else if (t.liste == &kMantik) {
            e.setBoolean(yol, mantik);
        } else if (t.liste) {
            e.setIdent(yol, listeDegeri(*t.liste));
        } else if (t.ed == Ed::Tamsayi) {
            e.setInteger(yol, *tamDegeri);
        } else if (t.ed == Ed::Ondalik) {
            // Other decimal rows are stored as extended values.
            e.setExtended(yol, *sayiDegeri);
        } else {
            e.setText(yol, deger);
        }
    }
    bitti();
    return true;
}

void TDizaynPropF::dugmeTiklandi(const Tanim& t) {
    if (secim_.empty())
        return;
    Oge& ilk = secim_.front();
    // Hint keys chosen in a dialog are written to every selected object, not only the first.
    auto anahtarYaz = [this](const char* ad, const QString& deger) {
        for (Oge& o : secim_)
            o.eleman().setHintKey(QString::fromLatin1(ad), deger);
    };
    switch (t.ed) {
    case Ed::Renk: {
        QColorDialog d(this);
        d.setOption(QColorDialog::DontUseNativeDialog);
        // The stored colour keeps red in the low byte and blue in bits 16 to 23: 255 opens the
        // dialog on pure red.
        const qint64 c = vclColorFromText(deger(secili_)).value_or(0);
        d.setCurrentColor(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        if (d.exec() != QDialog::Accepted)
            return;
        const QColor r = d.currentColor();
        // Packed back the same way and written through yaz, which writes it and calls bitti
        // itself, so this case returns instead of reaching the bitti below.
        yaz(t, QString::number(qint64(r.red()) | qint64(r.green()) << 8 | qint64(r.blue()) << 16));
        return;
    }
    case Ed::Font: {
        // The dialog starts from the first object's font; the chosen one goes to every selected
        // object.
        const LayoutFont f = ilk.eleman().font();
        QFont q(f.name, f.size);
        q.setBold(f.bold), q.setItalic(f.italic), q.setUnderline(f.underline), q.setStrikeOut(f.strikeOut);
        QFontDialog d(q, this);
        d.setOption(QFontDialog::DontUseNativeDialog);
        if (d.exec() != QDialog::Accepted)
            return;
        const QFont s = d.selectedFont();
        for (Oge& o : secim_) {
            LayoutElement e = o.eleman();
            LayoutFont n = e.font();
            // Text-page fonts keep their name and size; only the styles change.
            if (!o.metin) {
                n.name = s.family();
                // A font given in pixels has no point size (0 or less), so the old size is kept.
                n.size = s.pointSize() > 0 ? s.pointSize() : n.size;
            }
            n.bold = s.bold(), n.italic = s.italic(), n.underline = s.underline(), n.strikeOut = s.strikeOut();
            e.setFont(n);
        }
        break;
    }
    case Ed::Resim: {
        QFileDialog d(this, cevir(QStringLiteral("Resim")));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setNameFilter(cevir(QStringLiteral("Resimler")) + QStringLiteral(" (*.bmp *.jpg *.jpeg *.ico *.wmf *.emf)"));
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return;
        const QString dosya = d.selectedFiles().front();
        QFile f(dosya);
        if (!f.open(QIODevice::ReadOnly)) {
            ui::Messages::ask(cevir(QStringLiteral("Bilgi")), f.errorString(), ui::Messages::Buttons::Ok,
                              ui::Messages::Icon::Warning, ui::Messages::Answer::Ok);
            return;
        }
        // The Picture row is single-object, so only the first object gets the picture.
        ilk.o->set("Picture.Data", StreamValue::fromBinary(resimVerisi(dosya, f.readAll())));
        break;
    }
    case Ed::Yazi: {
        TStringListEditorF d(rapor_, ilk.eleman().lines(), this);
        if (d.exec() != QDialog::Accepted)
            return;
        ilk.eleman().setLines(d.satirlar());
        break;
    }
    case Ed::Tablo:
    case Ed::Alan: {
        const LayoutElement e = ilk.eleman();
        const bool alanModu = t.ed == Ed::Alan;
        // A field can only be chosen once the element has a table.
        if (alanModu && e.dataSetKey().isEmpty()) {
            ui::Messages::ask(cevir(QStringLiteral("Bilgi")), cevir(QStringLiteral("Once veri tablosunu seciniz.")),
                              ui::Messages::Buttons::Ok, ui::Messages::Icon::Information, ui::Messages::Answer::Ok);
            return;
        }
        TDatabaseEditorF d(rapor_, katalog_, alanModu ? TDatabaseEditorF::Mod::Alan : TDatabaseEditorF::Mod::Tablo,
                           e.groupKey(), e.dataSetKey(), e.dataFieldKey(), this);
        d.exec();
        if (!d.secildi())
            return;
        for (Oge& o : secim_) {
            LayoutElement x = o.eleman();
            // Choosing another table clears the field, unless the field was chosen here as well.
            const bool tabloDegisti = x.dataSetKey() != d.tablo();
            x.setHintKey(QString::fromLatin1(kKeyDataSet), d.tablo());
            x.setHintKey(QString::fromLatin1(kKeyGroup), d.grup());
            if (alanModu)
                x.setHintKey(QString::fromLatin1(kKeyDataField), d.alan());
            else if (tabloDegisti)
                x.setHintKey(QString::fromLatin1(kKeyDataField), {});
            // the design shows what the element is bound to
            if (x.dataSetKey().isEmpty() || x.dataFieldKey().isEmpty())
                continue;
            // E.g. table "STOK" and field "ADI" give "STOK.ADI", shown as the caption of a text
            // label or stored as the data field of data elements and barcode pictures.
            const QString bag = x.dataSetKey() + QLatin1Char('.') + x.dataFieldKey();
            if (o.kind == EK::TextLabel)
                x.setCaption(bag);
            else if (o.barkodResmi())
                setBarcodeImageDataField(x, bag);
            else if (o.turu({EK::DBText, EK::RotatedDBText, EK::DBImage, EK::DBBarCode}))
                x.setDataField(bag);
        }
        break;
    }
    case Ed::Parametre: {
        // Starts on the first object's parameter; the choice goes to every selected object.
        TParametreEditorF d(rapor_, rapor_ ? rapor_->ParametreList : QStringList(), ilk.eleman().parameterKey(), this);
        d.exec();
        if (!d.secildi())
            return;
        anahtarYaz(kKeyParameter, d.parametre());
        break;
    }
    case Ed::Yazdirma: {
        // Starts on the first object's print option; the chosen number goes to every selected
        // object.
        TPrintOptF d(rapor_, int(ilk.eleman().printOption()), this);
        if (d.exec() != QDialog::Accepted)
            return;
        anahtarYaz(kKeyPrintOption, QString::number(d.secim()));
        break;
    }
    case Ed::Fatura: {
        // The invoice dialog edits the first selected page; faturaAnahtarlariniYaz writes its keys
        // into that page.
        LayoutPage p = ilk.sayfa();
        TFaturaAyarF d(rapor_, p, this);
        if (d.exec() != QDialog::Accepted)
            return;
        faturaAnahtarlariniYaz(p, d.anahtarlar());
        break;
    }
    // Other editors have no dialog, so nothing changes and no rebuild follows.
    default:
        return;
    }
    // Reached only after a dialog was accepted and its result written.
    bitti();
}

} // namespace rapor
