#pragma once
// The layout runner: TDizaynPreviewF runs one layout file for the report
// component. A run loads the layout, binds its elements to data through the
// keys of their Hint (DATASET, DATAFIELD, PARAMETRE) and the component's
// events, applies the print-time rules, and produces the output of the
// mode: graphic pages are prepared into a page list that the preview window
// shows and that prints through QPrinter on the chosen printer; text pages
// become the raw bytes of a dot-matrix job (code page 1254, Turkish letters
// folded to plain Latin ones, the page-length and condensed commands) for
// the raw print queue.
//
// Every run keeps its state in objects of its own (bindings, counters, the
// invoice line height, the printer switch), so two runs can be under way at
// once (a ticket printed while a list waits in its preview), and a run that
// fails leaves the current printer as it found it.
//
// Units of prepared graphic pages: millimetres from the paper's top-left
// corner. Text sizes of graphic elements are points.
//
// What elements print:
// - system data (TQRSysData): "Data" qrsTime (default), qrsDate,
//   qrsDateTime, qrsPageNumber, qrsDetailNo, qrsDetailCount or
//   qrsReportTitle, after the text of "Text"; date and time from the
//   program clock, taken once when the run starts;
// - text-page system labels (TZRSystemLabel): "SystemItem" zsiDate
//   (default), zsiTime, zsiDateTime or zsiPageNumber;
// - expressions (TQRExpr): 'quoted' texts and field names of the page's
//   dataset joined by "+", formatted by the mask when the result is a number;
// - group bands: a group header prints when the value of its "Expression"
//   changes, the band named by its "FooterBand" after the group's last line.
// Print-time rules as the runner applies them:
// - invoice pages: the page break after every HAREKETSAYISI lines waits for
//   the next line, so a page never ends on a break with nothing after it;
// - a label sheet is a detail band whose stored BeforePrint is
//   MQrEtiketDetayBeforePrint; the detail-line rules (QR_EK, QR_KOMUT,
//   QR_SATIRIPTAL) apply to it as to every detail band;
// - labels with PRINTOPTION 1 and 3 decide on the last page of the whole
//   output, graphic and text pages alike.
#include "reports/DizaynAnaU.h"
#include "reports/LayoutModel.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QPainter;
class QPagedPaintDevice;

namespace db {
class DataSetBase;
}

namespace rapor {

class TStBarCode;

// One thing printed on a prepared page.
struct SayfaOgesi {
    enum class Tur { Metin, Dikdortgen, Cizgi, Elips, YuvarlakDikdortgen, Resim, Barkod, DonukMetin };
    Tur tur = Tur::Metin;
    QRectF alanMm;                 // where it prints; lines: from top-left to bottom-right
    QString metin;
    LayoutFont font;
    int hiza = 0;                  // Qt::Alignment flags of the text
    bool kelimeKaydir = false;     // word wrap
    QColor zemin;                  // invalid: no background
    QColor kalem = Qt::black;      // lines and frames
    double kalemMm = 0.25;
    int aci = 0;                   // rotated text: tenths of a degree
    // On which pages it prints; decided when the page count is known.
    PrintOption sayfaSecimi = PrintOption::EveryPage;
    std::shared_ptr<const QImage> resim;
    bool resimUzat = false;        // picture stretched to the area
    std::shared_ptr<const TStBarCode> barkod;
};

struct HazirSayfa {
    std::vector<SayfaOgesi> ogeler;
};

// Paints one prepared item with the painter in tenths of a millimetre
// (the units GrafikRapor::ciz paints in); `metinBasilir` says whether its
// text prints on the page being painted.
void ogeCiz(QPainter& p, const SayfaOgesi& o, bool metinBasilir);
inline constexpr double kOgeBirimiMm = 10.0; // painter units of ogeCiz per millimetre

// What an element shows besides its stored properties: the text of a text
// element, a picture read from data, and a barcode's code when data gives
// it (none: the stored Code).
struct ElemanIcerigi {
    QString metin;
    std::shared_ptr<const QImage> veriResmi;
    std::optional<QString> barkodKodu;
};
// The items a graphic element prints, in millimetres from its band's
// top-left corner, appended to `ogeler`; `bantFontu` is the font of its
// band. Returns how far down an auto-stretching text reached (0 when the
// element does not stretch its band).
double elemanOgeleri(const LayoutElement& e, const LayoutFont& bantFontu, const ElemanIcerigi& icerik,
                     std::vector<SayfaOgesi>& ogeler);

// Prepared graphic pages.
class GrafikRapor {
public:
    QSizeF kagitMm{kDefaultPageWidthMm, kDefaultPageLengthMm};
    bool yatay = false;
    std::vector<HazirSayfa> sayfalar;

    int sayfaSayisi() const { return int(sayfalar.size()); }
    // Paints page `sayfa` (0-based) with the painter's origin at the
    // paper's top-left corner and `dpi` painter units to the inch.
    void ciz(QPainter& painter, int sayfa, double dpi) const;
    // The page as a picture at `dpi`, white paper.
    QImage resim(int sayfa, double dpi) const;
    // Every page, `kopya` times over, on a paged device (a printer or a PDF
    // writer) whose page layout has been set from kagitMm and yatay.
    void yazdir(QPagedPaintDevice& cihaz, int kopya) const;
};

// The bytes of a text-page job, ready for the raw queue.
struct MetinRapor {
    QByteArray bayt;
    int sayfaSayisi = 0;
};

// Control codes of text output.
inline constexpr char kEscReset[] = "\x1b@";
inline constexpr char kFormFeed = '\x0c';
inline constexpr char kCondensedOn = '\x0f';
inline constexpr char kCondensedOff = '\x12';
// Styles of text labels (bold, italic, underline), switched on and off
// around the styled characters of a line.
inline constexpr std::string_view kEscBoldOn{"\x1b" "E", 2};
inline constexpr std::string_view kEscBoldOff{"\x1b" "F", 2};
inline constexpr std::string_view kEscItalicOn{"\x1b" "4", 2};
inline constexpr std::string_view kEscItalicOff{"\x1b" "5", 2};
inline constexpr std::string_view kEscUnderlineOn{"\x1b-\x01", 3};
inline constexpr std::string_view kEscUnderlineOff{"\x1b-\x00", 3};
// A text page wider than this prints condensed.
inline constexpr int kCondensedColumns = 150;

// One run of a layout over data: binding, the print-time rules, and
// preparing pages. Also used on its own by tests and benchmarks.
class RaporCalismasi {
public:
    // `rapor` answers datasets, parameters and label texts (may be null: no
    // data, every parameter prints "ERROR").
    RaporCalismasi(TMvRapor* rapor, Layout layout);
    ~RaporCalismasi();
    RaporCalismasi(const RaporCalismasi&) = delete;
    RaporCalismasi& operator=(const RaporCalismasi&) = delete;

    // Binds every element through its Hint. False when some DATASET name
    // did not resolve to a dataset (the run then produces nothing).
    bool bagla();
    bool metinMi() const;
    bool grafikSayfaVar() const;
    // The first graphic and text page of the layout (after bagla); null when none.
    StreamObject* ilkGrafikSayfa() const;
    StreamObject* ilkMetinSayfa() const;

    // Prepares the graphic pages of the layout, one after the other on the
    // first page's paper. `ilkSayfa` is called once the first page is
    // complete.
    GrafikRapor grafikHazirla(const std::function<void()>& ilkSayfa = {});
    // The same, calling `hazir` with the pages prepared so far once the
    // first page is complete and again each time a further page starts (a
    // preview shows them while the rest is prepared).
    GrafikRapor grafikHazirlaGoster(const std::function<void(const GrafikRapor&)>& hazir);
    // Prepares the text pages into the bytes of one job.
    MetinRapor metinHazirla();

    // Invoice line height of this run in millimetres (0 when the first
    // graphic page is no invoice page).
    double faturaSatirYuksekligi() const;

    Layout& layout();

    struct Ic; // the run's state, private to the engines

private:
    std::unique_ptr<Ic> d;
};

// Parsed layouts by path, modification time and size; a changed file is
// read again. Returns a copy the caller may change. A path that does not
// exist is looked up by yerlesimDosyasiBul first.
Layout yerlesimYukle(const QString& path);
// The layout file at `path`, or, when there is none, the file in the same
// folder whose name differs from it only in letter case ("Fis.mlf" finds
// "fis.mlf"), so that layouts named either way by settings and menus load;
// `path` itself when neither exists. Several such files: the first by name.
QString yerlesimDosyasiBul(const QString& path);
void yerlesimOnbelleginiBosalt();

// The preview window: one page at a time with page navigation and a print
// button.
class TRaporOnizlemeF : public QDialog {
public:
    TRaporOnizlemeF(const GrafikRapor& rapor, std::function<void()> yazdir, QWidget* parent = nullptr);
    // Pages from elsewhere (page metafiles): `sayfaResmi` gives page n
    // (0-based) as a picture at a resolution, white paper of `kagitMm`.
    TRaporOnizlemeF(int sayfaSayisi, QSizeF kagitMm, std::function<QImage(int sayfa, double dpi)> sayfaResmi,
                    std::function<void()> yazdir, QWidget* parent = nullptr);
    int gecerliSayfa() const { return sayfa_; }
    void sayfaGoster(int sayfa);
    // Pages still being prepared: the count so far (and, when given, where
    // the pictures now come from); `bitti` once the last page is there,
    // which lets printing start.
    void sayfalarDegisti(int sayfaSayisi, std::function<QImage(int, double)> sayfaResmi, bool bitti);
    void kagitAyarla(QSizeF kagitMm) { kagitMm_ = kagitMm; }
    bool hazirlaniyor() const { return hazirlaniyor_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    double ekranDpi() const;
    void durumYaz();

    int sayfaSayisi_ = 0;
    bool hazirlaniyor_ = false;
    QPushButton* yazdirDugmesi_ = nullptr;
    QSizeF kagitMm_;
    std::function<QImage(int, double)> sayfaResmi_;
    QScrollArea* kaydir_ = nullptr;
    QLabel* resim_ = nullptr;
    QLabel* durum_ = nullptr;
    int sayfa_ = 0;
};

// The runner installed on the report component.
class TDizaynPreviewF : public RaporCalistirici {
public:
    void calistir(const RaporIstegi& Istek) override;
    // The preview of a graphic run, shown from its first page on.
    static void onizle(TMvRapor* rapor, RaporCalismasi& calisma, const QString& kuyruk, int kopya);

    // Where graphic output goes when VANDREL_YAZICI_KLASORU names a spool
    // folder: the pages as a PDF job of the queue, through the raw spool.
    static bool klasoreYaz();
};

} // namespace rapor
