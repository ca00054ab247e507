/*
 * Builds the program's default report layouts in code and writes whichever of them a folder lacks:
 * roll-paper receipts, A4 lists and an A4 record card. Small helpers each add one element to a
 * band and set it up at once, because a view of an element lasts only until the next element is
 * added to that band. Bands are fetched again through bant after any band is added.
 * varsayilanDizaynlar pairs each file name with its builder, and VarsayilanDizaynlariYaz runs the
 * builders for the missing files.
 */
#include "reports/VarsayilanDizaynlar.h"

#include "platform/sys/IoError.h"
#include "reports/DizaynPreviewU.h"

#include <QDir>
#include <QFileInfo>

namespace rapor {

namespace {

// Captions in this file hold Turkish letters, so they are read as UTF-8.
QString u(const char* s) { return QString::fromUtf8(s); }

// Roll paper of ticket printers: 80 mm wide, 4 mm margins all round, so
// the printable width is 72 mm.
constexpr double kRuloGenislik = 80;
constexpr double kRuloKenar = 4;
// 80 - 2 * 4 = 72 mm; every x and width on the roll layouts stays within 0..72.
constexpr double kRuloIc = kRuloGenislik - 2 * kRuloKenar;

// A4 lists: 10 mm margins, 190 mm of printable width.
constexpr double kListeIc = kDefaultPageWidthMm - 2 * kDefaultPageMarginMm;

// Only size and bold are set; every other font property keeps LayoutFont's defaults.
LayoutFont yazi(int boyut, bool kalin = false) {
    LayoutFont f;
    f.size = boyut;
    f.bold = kalin;
    return f;
}

// Elements are added to a band and set up at once: a view of an element
// is valid only until the next element is added to the same band.
void ortak(LayoutElement e, const QRectF& alanMm, const LayoutFont& f, TextAlignment hiza) {
    e.setGeometryMm(alanMm);
    e.setFont(f);
    e.setAlignment(hiza);
    // fixed areas, so that the designer shows what prints where
    e.setAutoSize(false);
    e.setWordWrap(false);
    e.setTransparent(true);
}

void metin(LayoutBand b, const QString& ad, const QString& yazisi, const QRectF& alanMm, const LayoutFont& f,
           TextAlignment hiza = TextAlignment::Left) {
    // A label prints the fixed caption given here, not data.
    LayoutElement e = b.addElement(ElementKind::Label, ad);
    ortak(e, alanMm, f, hiza);
    e.setCaption(yazisi);
}

// A data field: the field `alan` of the data name `veri`, bound through the
// Hint keys as the designer's field picker binds it.
void veri(LayoutBand b, const QString& ad, const QString& veriAdi, const QString& alan, const QRectF& alanMm,
          const LayoutFont& f, TextAlignment hiza = TextAlignment::Left, bool kaydir = false) {
    LayoutElement e = b.addElement(ElementKind::DBText, ad);
    ortak(e, alanMm, f, hiza);
    // This runs after ortak, which turns wrapping off, so only callers that pass kaydir (the
    // address and description boxes) get a wrapping field.
    e.setWordWrap(kaydir);
    // The data name goes only into the Hint; the field name goes into the Hint and into DataField.
    e.setHintKey(QString::fromLatin1(kKeyDataSet), veriAdi);
    e.setHintKey(QString::fromLatin1(kKeyDataField), alan);
    e.setDataField(alan);
}

// System data ("qrsDate", "qrsDateTime", "qrsPageNumber", ...) after `onu`.
void sistem(LayoutBand b, const QString& ad, QByteArrayView tur, const QString& onu, const QRectF& alanMm,
            const LayoutFont& f, TextAlignment hiza) {
    LayoutElement e = b.addElement(ElementKind::SysData, ad);
    ortak(e, alanMm, f, hiza);
    // tur names which system value prints. Text is set only for a non-empty prefix, so an empty
    // onu leaves that property unset rather than empty.
    e.setIdent("Data", tur);
    if (!onu.isEmpty())
        e.setText("Text", onu);
}

// A horizontal line across `alanMm`, drawn at its middle.
void cizgi(LayoutBand b, const QString& ad, const QRectF& alanMm) {
    // Shapes take no font, alignment or text, so ortak is not applied; only the area and the line
    // shape are set.
    LayoutElement e = b.addElement(ElementKind::Shape, ad);
    e.setGeometryMm(alanMm);
    e.setIdent("Shape", "qrsHorLine");
}

// The band of that kind on the page's first page, fetched again: adding a
// band to a page invalidates the views of the page's other bands.
LayoutBand bant(Layout& l, BandKind tur) { return *l.pages().front().band(tur); }

// A layout of one page on roll paper `boyMm` long with one detail band
// that fills it; the page has no dataset, so the band prints once, with the
// current rows of the data names its fields name.
Layout ruloSayfa(double boyMm, const QString& baslik) {
    Layout l = Layout::newGraphic();
    LayoutPage p = l.pages().front();
    GraphicPageSettings s;
    s.paperSize = "Custom";
    s.widthMm = kRuloGenislik;
    s.lengthMm = boyMm;
    s.topMarginMm = s.bottomMarginMm = s.leftMarginMm = s.rightMarginMm = kRuloKenar;
    p.setGraphicSettings(s);
    p.setText("ReportTitle", baslik);
    // the band is made anew for the roll's width
    p.removeBands(BandKind::Detail);
    // The band is the paper less the top and bottom margins: 112 mm gives a 104 mm band and 120 mm
    // a 112 mm one.
    p.addBand(BandKind::Detail, boyMm - 2 * kRuloKenar);
    return l;
}

// The car park's name, address and telephone at the top of a roll
// document, then a line; returns where the next row starts.
double ruloBasligi(LayoutBand b) {
    // Rows stack with 0.5 mm gaps: the name at 0-6 mm, the wrapping address at 6.5-14.5, the
    // telephone at 15-19 and the line at 19.5.
    veri(b, "OzelParkAdi", "OZEL", "PARKADI", QRectF(0, 0, kRuloIc, 6), yazi(11, true), TextAlignment::Center);
    veri(b, "OzelAdres", "OZEL", "ADRES", QRectF(0, 6.5, kRuloIc, 8), yazi(7), TextAlignment::Center, true);
    veri(b, "OzelTel", "OZEL", "TEL", QRectF(0, 15, kRuloIc, 4), yazi(7), TextAlignment::Center);
    cizgi(b, "UstCizgi", QRectF(0, 19.5, kRuloIc, 1));
    // 21 leaves 0.5 mm below the line's 1 mm area.
    return 21;
}

// A row "caption : value" of a roll document at `y`, 5.5 mm high: the
// caption in the left 26 mm, the value in the rest.
constexpr double kSatir = 5.5;
// Caption width; the value takes the remaining 72 - 28 = 44 mm.
constexpr double kEtiketGen = 28;

void ruloSatiri(LayoutBand b, const QString& ad, const QString& etiket, const QString& veriAdi,
                const QString& alan, double y, const LayoutFont& f = yazi(9), double yukseklik = kSatir) {
    // The caption is always 9 point: f changes only the value, while yukseklik sets the height of
    // both parts.
    metin(b, "Etiket" + ad, etiket, QRectF(0, y, kEtiketGen, yukseklik), yazi(9));
    veri(b, ad, veriAdi, alan, QRectF(kEtiketGen, y, kRuloIc - kEtiketGen, yukseklik), f);
}

// The plate, large: a row 7 mm high.
constexpr double kPlakaSatir = 7;

// The same with two fields side by side (a date and a time).
void ruloCiftSatir(LayoutBand b, const QString& ad, const QString& etiket, const QString& veriAdi,
                   const QString& alan1, const QString& alan2, double y) {
    metin(b, "Etiket" + ad, etiket, QRectF(0, y, kEtiketGen, kSatir), yazi(9));
    // (72 - 28) / 2 = 22 mm for each field, so the second field starts at 50 mm.
    const double gen = (kRuloIc - kEtiketGen) / 2;
    veri(b, ad + "Tarih", veriAdi, alan1, QRectF(kEtiketGen, y, gen, kSatir), yazi(9));
    veri(b, ad + "Saat", veriAdi, alan2, QRectF(kEtiketGen + gen, y, gen, kSatir), yazi(9));
}

// ---------------------------------------------------------------------------
// Lists on A4

struct Sutun {
    // Header caption, read as UTF-8.
    const char* baslik;
    // The field's name in the list's data name; it also forms the header's and the value's element
    // names.
    const char* alan;
    double genislik;   // mm
    bool sag;          // right-aligned (amounts), kept 2 mm off the next column
};

// Band heights in mm: title 24, column header 7, one detail row 5, page footer 8.
constexpr double kListeBaslik = 24;
constexpr double kKolonBasi = 7;
constexpr double kListeSatir = 5;
constexpr double kSayfaSonu = 8;

// A list of the data name `veriAdi`: a title with the car park's name and
// the print date, a column header on every page, one line per row, a page
// footer with the page number, and a summary with the row count.
Layout liste(const QString& baslik, const QString& veriAdi, const std::vector<Sutun>& sutunlar) {
    Layout l = Layout::newGraphic();
    {
        LayoutPage p = l.pages().front();
        // Default page settings; the widths below assume the 190 mm that kListeIc takes from the
        // default page width and margins.
        p.setGraphicSettings(GraphicPageSettings{});
        p.setText("ReportTitle", baslik);
        // The page's Hint names veriAdi as its dataset in one CR LF-ended key line, so the detail
        // band repeats for each row of that data.
        p.setHint(HintList(QString::fromLatin1(kKeyDataSet) + u'=' + veriAdi + QStringLiteral("\r\n")));
        p.addBand(BandKind::Title, kListeBaslik);
        p.addBand(BandKind::ColumnHeader, kKolonBasi);
        p.addBand(BandKind::PageFooter, kSayfaSonu);
        p.addBand(BandKind::Summary, 8);
        // The page's existing detail band is kept and only shrunk to one 5 mm row. bant fetches it
        // after the four addBand calls, so the view is current.
        bant(l, BandKind::Detail).setHeight(kListeSatir);
    }
    {
        LayoutBand b = bant(l, BandKind::Title);
        veri(b, "OzelParkAdi", "OZEL", "PARKADI", QRectF(0, 0, 120, 6), yazi(10, true));
        // The print date fills the line to the right of the 120 mm name, from 120 to 190 mm.
        sistem(b, "BaskiTarihi", "qrsDateTime", QString(), QRectF(120, 0, kListeIc - 120, 6), yazi(8),
               TextAlignment::Right);
        metin(b, "Baslik", baslik, QRectF(0, 8, kListeIc, 8), yazi(14, true), TextAlignment::Center);
        // The line sits at 21-23 mm, at the bottom of the 24 mm title band.
        cizgi(b, "BaslikCizgi", QRectF(0, kListeBaslik - 3, kListeIc, 2));
    }
    {
        LayoutBand b = bant(l, BandKind::ColumnHeader);
        double x = 0;
        for (const Sutun& s : sutunlar) {
            // Each header box is inset 0.5 mm and is 1 mm narrower than its column, or 3 mm when
            // right-aligned: a 23 mm amount column gets a box from 0.5 to 20.5, 2.5 mm short of
            // the next column's edge.
            metin(b, QStringLiteral("Kolon") + QString::fromLatin1(s.alan), u(s.baslik),
                  QRectF(x + 0.5, 0.5, s.genislik - (s.sag ? 3 : 1), kKolonBasi - 2), yazi(8, true),
                  s.sag ? TextAlignment::Right : TextAlignment::Left);
            // Columns sit edge to edge from 0. liste does not check their total against kListeIc;
            // each list below passes columns that add up to 190 mm.
            x += s.genislik;
        }
        // The line sits under the header text, at 5.5-6.5 mm of the 7 mm band.
        cizgi(b, "KolonCizgi", QRectF(0, kKolonBasi - 1.5, kListeIc, 1));
    }
    {
        LayoutBand b = bant(l, BandKind::Detail);
        double x = 0;
        for (const Sutun& s : sutunlar) {
            // Same x, width and alignment as the column's header box, so values line up under
            // their captions; value names take "Alan" where header names take "Kolon".
            veri(b, QStringLiteral("Alan") + QString::fromLatin1(s.alan), veriAdi, QString::fromLatin1(s.alan),
                 QRectF(x + 0.5, 0.5, s.genislik - (s.sag ? 3 : 1), kListeSatir - 1), yazi(8),
                 s.sag ? TextAlignment::Right : TextAlignment::Left);
            x += s.genislik;
        }
    }
    {
        LayoutBand b = bant(l, BandKind::PageFooter);
        cizgi(b, "AltCizgi", QRectF(0, 0, kListeIc, 1));
        // The page number runs from 140 to 190 mm, right-aligned, after the "Sayfa : " prefix.
        sistem(b, "SayfaNo", "qrsPageNumber", u("Sayfa : "), QRectF(140, 2, kListeIc - 140, 5), yazi(8),
               TextAlignment::Right);
    }
    {
        LayoutBand b = bant(l, BandKind::Summary);
        cizgi(b, "OzetCizgi", QRectF(0, 0, kListeIc, 1));
        metin(b, "EtiketKayitSayisi", u("Kayıt Sayısı :"), QRectF(0, 2, 40, 5), yazi(9, true));
        // The count sits right after the 40 mm caption, in the same bold type.
        sistem(b, "KayitSayisi", "qrsDetailCount", QString(), QRectF(40, 2, 30, 5), yazi(9, true),
               TextAlignment::Left);
    }
    return l;
}

} // namespace

// ---------------------------------------------------------------------------
// Roll documents

Layout fisDizayni() {
    // Trace: the header ends at 21, the title takes 21-29, the plate 30-37, the rows start at
    // 37.5, 43 and 48.5, the tariff at 54, the barcode 61.5-81.5, the line at 83.5, and the notes
    // run from 85 to 94, inside the 104 mm band.
    Layout l = ruloSayfa(112, u("Giriş Fişi"));
    LayoutBand b = bant(l, BandKind::Detail);
    double y = ruloBasligi(b);
    metin(b, "Baslik", u("GİRİŞ FİŞİ"), QRectF(0, y, kRuloIc, 8), yazi(14, true), TextAlignment::Center);
    y += 9;
    // The plate row is 7 mm tall in 12-point bold; the extra 0.5 mm keeps it off the next row.
    ruloSatiri(b, "Plaka", u("Plaka"), "FIS", "PLAKA", y, yazi(12, true), kPlakaSatir);
    y += kPlakaSatir + 0.5;
    ruloSatiri(b, "FisNo", u("Fiş No"), "FIS", "HAREKETKODU", y);
    y += kSatir;
    ruloSatiri(b, "GirisTarihi", u("Giriş Tarihi"), "FIS", "GIRISTARIHI", y);
    y += kSatir;
    ruloSatiri(b, "GirisSaati", u("Giriş Saati"), "FIS", "GIRISSAATI", y);
    y += kSatir;
    // the tariff's name: the main window's movement calls it UCR_TURU_STR,
    // the payment window's UCR_TURU_C; a row has one of them
    metin(b, "EtiketTarife", u("Tarife"), QRectF(0, y, kEtiketGen, kSatir), yazi(9));
    veri(b, "Tarife", "FIS", "UCR_TURU_STR", QRectF(kEtiketGen, y, kRuloIc - kEtiketGen, kSatir), yazi(9));
    // Both tariff fields share one rectangle, so whichever of them the row has fills the same
    // place.
    veri(b, "TarifeOdeme", "FIS", "UCR_TURU_C", QRectF(kEtiketGen, y, kRuloIc - kEtiketGen, kSatir), yazi(9));
    y += kSatir + 2;
    {
        // the receipt number as Code 128, read back at the exit
        LayoutElement e = b.addElement(ElementKind::DBBarCode, "Barkod");
        // Inset 2 mm from each side: 68 mm wide and 20 mm high, with the printed code included.
        e.setGeometryMm(QRectF(2, y, kRuloIc - 4, 20));
        e.setIdent("BarcodeType", "bcCode128");
        // Narrow bars of 14 mils, with bars and spaces of the same module count equally wide.
        e.setExtended("BarWidth", 14);
        e.setExtended("BarToSpaceRatio", 1);
        e.setBoolean("ShowCode", true);
        e.setFont(yazi(8));
        e.setHintKey(QString::fromLatin1(kKeyDataSet), "FIS");
        e.setHintKey(QString::fromLatin1(kKeyDataField), "HAREKETKODU");
        // Bound to HAREKETKODU like the FisNo row, so the bars and the printed number match the
        // receipt number above.
        e.setDataField("HAREKETKODU");
    }
    // The 20 mm barcode plus a 2 mm gap.
    y += 22;
    cizgi(b, "AltCizgi", QRectF(0, y, kRuloIc, 1));
    y += 1.5;
    metin(b, "Dipnot", u("Lütfen fişinizi çıkışta görevliye veriniz."), QRectF(0, y, kRuloIc, 4.5), yazi(7),
          TextAlignment::Center);
    y += 4.5;
    metin(b, "Dipnot2", u("İyi günler dileriz."), QRectF(0, y, kRuloIc, 4.5), yazi(7), TextAlignment::Center);
    return l;
}

Layout makbuzDizayni() {
    // A 120 mm roll with a 112 mm band; rows run from 21 down to the closing note at 93-97.5 mm.
    Layout l = ruloSayfa(120, u("Ödeme Makbuzu"));
    LayoutBand b = bant(l, BandKind::Detail);
    double y = ruloBasligi(b);
    metin(b, "Baslik", u("ÖDEME MAKBUZU"), QRectF(0, y, kRuloIc, 8), yazi(14, true), TextAlignment::Center);
    y += 9;
    ruloSatiri(b, "Plaka", u("Plaka"), "FIS", "PLAKA", y, yazi(12, true), kPlakaSatir);
    y += kPlakaSatir + 0.5;
    ruloSatiri(b, "FisNo", u("Fiş No"), "FIS", "HAREKETKODU", y);
    y += kSatir;
    ruloCiftSatir(b, "Giris", u("Giriş"), "FIS", "GIRISTARIHI", "GIRISSAATI", y);
    y += kSatir;
    ruloCiftSatir(b, "Cikis", u("Çıkış"), "FIS", "CIKISTARIHI", "CIKISSAATI", y);
    y += kSatir;
    metin(b, "EtiketTarife", u("Tarife"), QRectF(0, y, kEtiketGen, kSatir), yazi(9));
    veri(b, "Tarife", "FIS", "UCR_TURU_STR", QRectF(kEtiketGen, y, kRuloIc - kEtiketGen, kSatir), yazi(9));
    veri(b, "TarifeOdeme", "FIS", "UCR_TURU_C", QRectF(kEtiketGen, y, kRuloIc - kEtiketGen, kSatir), yazi(9));
    y += kSatir;
    // the payment window's row tells how it was paid and which wash it had
    ruloSatiri(b, "Yikama", u("Yıkama"), "FIS", "YIKAMA", y);
    // The extra 1 mm sets the amounts apart from the rows above the line.
    y += kSatir + 1;
    cizgi(b, "TutarCizgi", QRectF(0, y, kRuloIc, 1));
    y += 1.5;
    // The charged and paid amounts are in 11-point bold, each row followed by a 1 mm gap.
    ruloSatiri(b, "Ucret", u("Ücret"), "FIS", "TOPLAMUCRET", y, yazi(11, true));
    y += kSatir + 1;
    ruloSatiri(b, "Odenen", u("Ödenen"), "FIS", "ODENEN", y, yazi(11, true));
    y += kSatir + 1;
    ruloSatiri(b, "OdemeSekli", u("Ödeme Şekli"), "FIS", "ODEMESEKLI", y);
    y += kSatir + 1;
    cizgi(b, "AltCizgi", QRectF(0, y, kRuloIc, 1));
    y += 1.5;
    sistem(b, "BaskiTarihi", "qrsDateTime", u("Basım : "), QRectF(0, y, kRuloIc, 4.5), yazi(7),
           TextAlignment::Center);
    y += 4.5;
    metin(b, "Dipnot", u("Bizi tercih ettiğiniz için teşekkür ederiz."), QRectF(0, y, kRuloIc, 4.5), yazi(7),
          TextAlignment::Center);
    return l;
}

Layout aboneMakbuzDizayni() {
    // Movement fields come from HAREKET, the subscriber's name and end date from ABONE; the last
    // note ends at 103.5 mm of the 112 mm band.
    Layout l = ruloSayfa(120, u("Abonelik Makbuzu"));
    LayoutBand b = bant(l, BandKind::Detail);
    double y = ruloBasligi(b);
    metin(b, "Baslik", u("ABONELİK MAKBUZU"), QRectF(0, y, kRuloIc, 8), yazi(14, true), TextAlignment::Center);
    y += 9;
    metin(b, "EtiketAbone", u("Abone"), QRectF(0, y, kEtiketGen, kSatir), yazi(9));
    const double gen = (kRuloIc - kEtiketGen) / 2;
    // Name and surname split the 44 mm value area, 22 mm each, as in ruloCiftSatir.
    veri(b, "AboneAdi", "ABONE", "ADI", QRectF(kEtiketGen, y, gen, kSatir), yazi(9, true));
    veri(b, "AboneSoyadi", "ABONE", "SOYADI", QRectF(kEtiketGen + gen, y, gen, kSatir), yazi(9, true));
    y += kSatir;
    ruloSatiri(b, "Plaka", u("Plaka"), "HAREKET", "PLAKA", y, yazi(12, true), kPlakaSatir);
    y += kPlakaSatir + 0.5;
    ruloCiftSatir(b, "Islem", u("İşlem Tarihi"), "HAREKET", "GIRISTARIHI", "GIRISSAATI", y);
    y += kSatir;
    ruloSatiri(b, "IslemTuru", u("İşlem"), "HAREKET", "OZEL_TANIM1", y);
    y += kSatir;
    ruloSatiri(b, "AbonelikBitis", u("Abonelik Bitiş"), "ABONE", "ABONELIKBITIS", y);
    y += kSatir;
    metin(b, "EtiketAciklama", u("Açıklama"), QRectF(0, y, kEtiketGen, kSatir), yazi(9));
    // The description box is 18 mm high in 7-point type and wraps; y then moves 19 mm, leaving 1
    // mm below it.
    veri(b, "Aciklama", "HAREKET", "ACIKLA", QRectF(kEtiketGen, y, kRuloIc - kEtiketGen, 18), yazi(7),
         TextAlignment::Left, true);
    y += 19;
    cizgi(b, "TutarCizgi", QRectF(0, y, kRuloIc, 1));
    y += 1.5;
    ruloSatiri(b, "Ucret", u("Tutar"), "HAREKET", "TOPLAMUCRET", y, yazi(11, true));
    y += kSatir + 1;
    ruloSatiri(b, "Odenen", u("Ödenen"), "HAREKET", "ODENEN", y, yazi(11, true));
    y += kSatir + 1;
    cizgi(b, "AltCizgi", QRectF(0, y, kRuloIc, 1));
    y += 1.5;
    sistem(b, "BaskiTarihi", "qrsDateTime", u("Basım : "), QRectF(0, y, kRuloIc, 4.5), yazi(7),
           TextAlignment::Center);
    y += 4.5;
    metin(b, "Dipnot", u("Bizi tercih ettiğiniz için teşekkür ederiz."), QRectF(0, y, kRuloIc, 4.5), yazi(7),
          TextAlignment::Center);
    return l;
}

// ---------------------------------------------------------------------------
// Lists

Layout hareketListesiDizayni() {
    // The nine widths add up to 190 mm: 24+24+21+17+21+17+23+23+20.
    Layout l = liste(u("GİRİŞ ÇIKIŞ RAPORU"), QStringLiteral("HAREKET"),
                     {{"Fiş No", "HAREKETKODU", 24, false},
                      {"Plaka", "PLAKA", 24, false},
                      {"Giriş", "GIRISTARIHI", 21, false},
                      {"Saat", "GIRISSAATI", 17, false},
                      {"Çıkış", "CIKISTARIHI", 21, false},
                      {"Saat", "CIKISSAATI", 17, false},
                      {"Ücret", "TOPLAMUCRET", 23, true},
                      {"Ödenen", "ODENEN", 23, true},
                      {"Durum", "ACIKLAMA", 20, false}});
    // the list's filter text under the title
    veri(bant(l, BandKind::Title), "RaporBasligi", "ALTTOPLAM", "RAPORBASLIK", QRectF(0, 16.5, kListeIc, 4.5),
         yazi(8), TextAlignment::Center);
    // the totals that the list computed for the rows it shows
    LayoutBand o = bant(l, BandKind::Summary);
    // The summary grows from 8 to 26 mm to hold the three totals under the row count.
    o.setHeight(26);
    const struct {
        const char* ad;
        const char* etiket;
        const char* alan;
    } toplamlar[] = {{"ToplamUcret", "Ücret Toplamı :", "TOPLAMUCRET"},
                     {"ToplamOdenen", "Tahsil Edilen Tutar :", "TOPLAMODENEN"},
                     {"ToplamFark", "Tahsil Edilmeyen :", "FARK"}};
    // Totals sit at 8, 14 and 20 mm, each 5 mm high, the last ending at 25 of the 26 mm band;
    // captions are right-aligned in 100-150 and values in 150-190.
    double y = 8;
    for (const auto& t : toplamlar) {
        metin(o, QStringLiteral("Etiket") + QString::fromLatin1(t.ad), u(t.etiket), QRectF(100, y, 50, 5),
              yazi(9, true), TextAlignment::Right);
        // Totals come from ALTTOPLAM, not from HAREKET's rows.
        veri(o, QString::fromLatin1(t.ad), "ALTTOPLAM", QString::fromLatin1(t.alan), QRectF(150, y, 40, 5),
             yazi(9, true), TextAlignment::Right);
        y += 6;
    }
    return l;
}

Layout altToplamDizayni() {
    // The page gets no dataset Hint, so as on the roll pages its single 60 mm detail band prints
    // once.
    Layout l = Layout::newGraphic();
    {
        LayoutPage p = l.pages().front();
        p.setGraphicSettings(GraphicPageSettings{});
        p.setText("ReportTitle", u("Alt Toplamlar"));
        p.removeBands(BandKind::Detail);
        p.addBand(BandKind::Detail, 60);
    }
    LayoutBand b = bant(l, BandKind::Detail);
    veri(b, "OzelParkAdi", "OZEL", "PARKADI", QRectF(0, 0, 120, 6), yazi(10, true));
    sistem(b, "BaskiTarihi", "qrsDateTime", QString(), QRectF(120, 0, kListeIc - 120, 6), yazi(8),
           TextAlignment::Right);
    metin(b, "Baslik", u("GİRİŞ ÇIKIŞ ALT TOPLAMLARI"), QRectF(0, 8, kListeIc, 8), yazi(14, true),
          TextAlignment::Center);
    veri(b, "RaporBasligi", "ALTTOPLAM", "RAPORBASLIK", QRectF(0, 16.5, kListeIc, 4.5), yazi(8),
         TextAlignment::Center);
    // The line sits at 21.5-23.5 mm: the same title block as liste's, but inside one band.
    cizgi(b, "BaslikCizgi", QRectF(0, 21.5, kListeIc, 2));
    const struct {
        const char* ad;
        const char* etiket;
        const char* alan;
    } satirlar[] = {{"ToplamUcret", "Ücret Toplamı", "TOPLAMUCRET"},
                    {"ToplamOdenen", "Tahsil Edilen Tutar", "TOPLAMODENEN"},
                    {"ToplamFark", "Tahsil Edilmeyen", "FARK"}};
    // Rows sit at 27, 36 and 45 mm, each 7 mm high with 2 mm between, the last ending at 52 of the
    // 60 mm band.
    double y = 27;
    for (const auto& s : satirlar) {
        metin(b, QStringLiteral("Etiket") + QString::fromLatin1(s.ad), u(s.etiket), QRectF(20, y, 70, 7),
              yazi(11, true));
        veri(b, QString::fromLatin1(s.ad), "ALTTOPLAM", QString::fromLatin1(s.alan), QRectF(100, y, 60, 7),
             yazi(11, true), TextAlignment::Right);
        y += 9;
    }
    return l;
}

Layout aboneListesiDizayni() {
    // 28+28+24+26+38+22+24 = 190 mm.
    return liste(u("ABONE LİSTESİ"), QStringLiteral("ABONE"),
                 {{"Adı", "ADI", 28, false},
                  {"Soyadı", "SOYADI", 28, false},
                  {"Plaka", "PLAKA", 24, false},
                  {"Cep Tel", "CEPTEL", 26, false},
                  {"İş Yeri", "ISYERIADI", 38, false},
                  {"Bitiş", "ABONELIKBITIS", 22, false},
                  {"Bakiye", "TPL_BAKIYE", 24, true}});
}

Layout kasaRaporuDizayni() {
    // The columns total 190 mm, and the 50 mm description column gets the most room.
    return liste(u("KASA RAPORU"), QStringLiteral("KASA"),
                 {{"Tarih", "ISLEMTARIHI", 24, false},
                  {"Fiş No", "HAREKETKODU", 24, false},
                  {"Plaka", "PLAKA", 24, false},
                  {"Yıkama", "YIKAMA_STR", 20, false},
                  {"Açıklama", "ACIKLA", 50, false},
                  {"Gelir", "TUTAR_GELIR", 24, true},
                  {"Gider", "TUTAR_GIDER", 24, true}});
}

Layout bariyerLogDizayni() {
    // The columns total 190 mm. The action column is right-aligned, so its boxes are 3 mm narrower
    // than its 16 mm.
    return liste(u("BARİYER LOGLARI"), QStringLiteral("BARIYERLOG"),
                 {{"Tarih", "TARIHI", 24, false},
                  {"Saat", "SAATI", 20, false},
                  {"İşlem", "ISLEMTURU", 16, true},
                  {"Açıklama", "ACIKLAMA", 100, false},
                  {"Kaydeden", "KAYDEDEN", 30, false}});
}

Layout yediEminListesiDizayni() {
    // Nine columns total 190 mm, so the dates get 19 mm and the times 16 mm.
    return liste(u("YEDİ EMİN KAYITLARI"), QStringLiteral("YEDIEMINRAPOR"),
                 {{"Evrak No", "EVRAKNO", 26, false},
                  {"Plaka", "RPLAKA", 22, false},
                  {"Giriş", "ARACGELISTARIHI", 19, false},
                  {"Saat", "ARACGELISZAMANI", 16, false},
                  {"Çıkış", "CIKISTARIHI", 19, false},
                  {"Saat", "CIKISZAMANI", 16, false},
                  {"Çekici", "ARACTANIM", 26, false},
                  {"Men Eden Ekip", "EKIPTANIM", 26, false},
                  {"Ücret", "TOPLAMODENMESIGEREKEN", 20, true}});
}

// The impound record on A4: the car park at the top, then the record's
// papers, vehicle, arrival, tow and exit as "caption : value" rows in two
// columns. The page has no dataset: the band prints once, with the record
// the card stands on.
Layout yediEminKartDizayni() {
    Layout l = Layout::newGraphic();
    {
        LayoutPage p = l.pages().front();
        p.setGraphicSettings(GraphicPageSettings{});
        p.setText("ReportTitle", u("Yedi Emin Kayıt"));
        p.removeBands(BandKind::Detail);
        // One 150 mm detail band holds the whole card.
        p.addBand(BandKind::Detail, 150);
    }
    LayoutBand b = bant(l, BandKind::Detail);
    veri(b, "OzelParkAdi", "OZEL", "PARKADI", QRectF(0, 0, 120, 6), yazi(10, true));
    sistem(b, "BaskiTarihi", "qrsDateTime", QString(), QRectF(120, 0, kListeIc - 120, 6), yazi(8),
           TextAlignment::Right);
    metin(b, "Baslik", u("YEDİ EMİN KAYIT BİLGİLERİ"), QRectF(0, 8, kListeIc, 8), yazi(14, true),
          TextAlignment::Center);
    cizgi(b, "BaslikCizgi", QRectF(0, 18, kListeIc, 2));
    struct Satir {
        const char* ad;
        const char* etiket;
        const char* alan;
    };
    // left column, then right column
    const Satir sol[] = {{"EvrakNo", "Evrak No", "EVRAKNO"},
                         {"EvrakTarihi", "Evrak Tarihi", "EVRAKTARIHI"},
                         {"Plaka", "Araç Plakası", "RPLAKA"},
                         {"AracTipi", "Araç Tipi", "RARACTIPI"},
                         {"Marka", "Marka", "RMARKA"},
                         {"GirisTarihi", "Giriş Tarihi", "ARACGELISTARIHI"},
                         {"GirisSaati", "Giriş Zamanı", "ARACGELISZAMANI"},
                         {"Trafikten", "Araç Trafikten", "ARACTRAFIKTEN"},
                         {"MenNedeni", "Men Nedeni", "MENNEDENI"},
                         {"TeslimAlanGorevli", "T. Alan Görevli", "TESLIMALANVANDREL"}};
    const Satir sag[] = {{"Mesafe", "Mesafe", "MESAFEMIKTAR"},
                         {"CekiciUcreti", "Çekici Ücreti", "TOPLAMODENMESIGEREKEN"},
                         {"CikisBelgeNo", "Çıkış Belge No", "CIKISBELGENO"},
                         {"CikisTarihi", "Çıkış Tarihi", "CIKISTARIHI"},
                         {"CikisSaati", "Çıkış Zamanı", "CIKISZAMANI"},
                         {"TeslimEden", "Teslim Eden", "TESLIMEDENVANDREL"},
                         {"TeslimAlan", "Teslim Alan", "TESLIMALAN"},
                         {"FaturaNo", "Fatura No", "FATURANO"},
                         {"VandrelUcreti", "Park Ücreti", "VANDRELTUCRET"}};
    constexpr double kEtiket = 34, kSutun = 95, kYukseklik = 6;
    // The generic parameter lets one lambda walk the 10-row left array and the 9-row right array,
    // whose types differ in length.
    auto sutun = [&](const auto& satirlar, double x) {
        // Both columns start at 22 mm and step 6 mm: the left column's tenth row spans 76-81 and
        // the right column's ninth spans 70-75.
        double y = 22;
        for (const Satir& s : satirlar) {
            metin(b, QStringLiteral("Etiket") + QString::fromLatin1(s.ad), u(s.etiket), QRectF(x, y, kEtiket, 5),
                  yazi(9, true));
            // Value boxes are 95 - 34 - 2 = 59 mm wide and end 2 mm before the right column at 95
            // mm; the right column's values run from 129 to 188.
            veri(b, QString::fromLatin1(s.ad), "YEDIEMIN", QString::fromLatin1(s.alan),
                 QRectF(x + kEtiket, y, kSutun - kEtiket - 2, 5), yazi(9));
            y += kYukseklik;
        }
    };
    sutun(sol, 0);
    sutun(sag, kSutun);
    // Below the left column's last row at 81: the description takes 84-99 and the found items
    // 101-116, and both wrap.
    metin(b, "EtiketAciklama", u("Açıklama"), QRectF(0, 84, kEtiket, 5), yazi(9, true));
    veri(b, "Aciklama", "YEDIEMIN", "YEACIKLAMA", QRectF(kEtiket, 84, kListeIc - kEtiket, 15), yazi(9),
         TextAlignment::Left, true);
    metin(b, "EtiketBulunan", u("Araçta Bulunan"), QRectF(0, 101, kEtiket, 5), yazi(9, true));
    veri(b, "Bulunan", "YEDIEMIN", "ARACTABULUNAN", QRectF(kEtiket, 101, kListeIc - kEtiket, 15), yazi(9),
         TextAlignment::Left, true);
    // The signature line sits at 122, with the two captions beneath it at 10-70 and 120-180 mm.
    cizgi(b, "ImzaCizgi", QRectF(0, 122, kListeIc, 1));
    metin(b, "ImzaTeslimEden", u("Teslim Eden"), QRectF(10, 125, 60, 5), yazi(9, true), TextAlignment::Center);
    metin(b, "ImzaTeslimAlan", u("Teslim Alan"), QRectF(kListeIc - 70, 125, 60, 5), yazi(9, true),
          TextAlignment::Center);
    return l;
}

// ---------------------------------------------------------------------------

const std::vector<VarsayilanDizayn>& varsayilanDizaynlar() {
    // The table is built once, on the first call. Each entry pairs a file name with the builder of
    // its layout, so every write makes a fresh layout.
    static const std::vector<VarsayilanDizayn> l = {
        {"fis.mlf", &fisDizayni},
        {"makbuz.mlf", &makbuzDizayni},
        {"abonemakbuz.mlf", &aboneMakbuzDizayni},
        {"Hareket.mlf", &hareketListesiDizayni},
        {"AltToplam.mlf", &altToplamDizayni},
        {"Abone.mlf", &aboneListesiDizayni},
        {"KasaRaporu.mlf", &kasaRaporuDizayni},
        {"BariyerLog.mlf", &bariyerLogDizayni},
        {"yedieminraporbilgileri.mlf", &yediEminListesiDizayni},
        {"yedieminrapor.mlf", &yediEminKartDizayni},
    };
    return l;
}

int VarsayilanDizaynlariYaz(const QString& klasor) {
    QDir d(klasor);
    // mkpath also creates missing parent folders; only a failure to create the folder throws.
    if (!d.exists() && !QDir().mkpath(klasor))
        throw sys::IoError(klasor + QStringLiteral(": the folder can not be created"));
    int yazilan = 0;
    for (const VarsayilanDizayn& v : varsayilanDizaynlar()) {
        // The name keeps the letter case given in the table.
        const QString yol = d.filePath(QString::fromLatin1(v.dosyaAdi));
        // a file of that name in any letter case is the user's layout
        if (QFileInfo::exists(yerlesimDosyasiBul(yol)))
            continue;
        // Written only when no matching file was found; kur builds a new layout for this write.
        v.kur().write(yol);
        ++yazilan;
    }
    // Counts only the files written here: 0 when every default already exists.
    return yazilan;
}

} // namespace rapor
