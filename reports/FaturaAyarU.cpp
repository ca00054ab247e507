/*
 * A dialog for the invoice line area of a layout page: it shows the paper height, where the item
 * lines start, how high their area is and, on graphic pages only, how many lines it holds. Fields
 * are seeded from the page settings and its Hint keys. Text pages count in lines and graphic pages
 * in millimetres. uygula validates the paper size, resizes the bands and builds the CR LF key
 * text. faturaAnahtarlariniYaz later copies that text into the Hint, so uygula must succeed before
 * anahtarlar() means anything.
 */
#include "reports/FaturaAyarU.h"

#include "platform/ui/MessageService.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace rapor {

namespace {
constexpr double kVarsayilanBaslangic = 50;
constexpr double kVarsayilanAlan = 150;
constexpr int kVarsayilanSayi = 20;

// Parses the Hint value of key `ad` as a number and falls back to `varsayilan` when hintNumber
// yields nothing.
double anahtarSayisi(const HintList& h, const char* ad, double varsayilan) {
    return hintNumber(h.value(QString::fromLatin1(ad))).value_or(varsayilan);
}
} // namespace

// Builds one grid row with caption, box and unit in columns 0 to 2. Text pages get whole numbers
// up to kMaxTextLines and graphic pages two decimals up to kMaxPageMm, so metin_ must already be
// set.
QDoubleSpinBox* TFaturaAyarF::alan(const char* ad, const char* baslik, const QString& birim, double deger,
                                   QGridLayout* g, int satir) {
    auto* s = new QDoubleSpinBox(this);
    s->setObjectName(QString::fromLatin1(ad));
    s->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    s->setDecimals(metin_ ? 0 : 2);
    // The range is set before the value, otherwise the spin box's default maximum would clamp a
    // 297 mm paper height.
    s->setRange(0, metin_ ? kMaxTextLines : kMaxPageMm);
    s->setValue(deger);
    g->addWidget(new QLabel(cevir(QString::fromLatin1(baslik)), this), satir, 0);
    g->addWidget(s, satir, 1);
    g->addWidget(new QLabel(birim, this), satir, 2);
    return s;
}

TFaturaAyarF::TFaturaAyarF(TMvRapor* rapor, LayoutPage sayfa, QWidget* parent)
    : TasarimDiyalogu(rapor, true, "Fatura - Fis Ayarlari", parent), sayfa_(sayfa), metin_(sayfa.isText()) {
    setObjectName(QStringLiteral("FaturaAyarF"));
    const HintList h = sayfa_.hint();
    const QString birim = metin_ ? cevir(QStringLiteral("st.")) : QStringLiteral("mm");
    auto* g = new QGridLayout;
    const double kagit = metin_ ? sayfa_.textSettings().lines : sayfa_.graphicSettings().lengthMm;
    kagit_ = alan("KagitYuksekligi", "Kagit Yuksekligi", birim, kagit, g, 0);
    baslangic_ = alan("HareketBaslangic", "Hareket Baslangic Yuksekligi", birim,
                      anahtarSayisi(h, kKeyLineAreaStart, kVarsayilanBaslangic), g, 1);
    alan_ = alan("HareketAlani", "Hareket alani Yuksekligi", birim,
                 anahtarSayisi(h, kKeyLineAreaHeight, kVarsayilanAlan), g, 2);
    sayi_ = new QSpinBox(this);
    sayi_->setObjectName(QStringLiteral("HareketSayisi"));
    sayi_->setRange(1, kMaxTextLines);
    // The count defaults to 20 when the key is missing or not an integer, and is clamped into
    // 1..kMaxTextLines.
    sayi_->setValue(hintInteger(h.value(QString::fromLatin1(kKeyLinesPerPage))).value_or(kVarsayilanSayi));
    auto* sayiBaslik = new QLabel(cevir(QStringLiteral("Hareket Sayisi")), this);
    auto* sayiBirim = new QLabel(cevir(QStringLiteral("ad.")), this);
    g->addWidget(sayiBaslik, 3, 0);
    g->addWidget(sayi_, 3, 1);
    g->addWidget(sayiBirim, 3, 2);
    // The count row is hidden on text pages because uygula replaces the count there with the
    // area's line count.
    for (QWidget* w : {static_cast<QWidget*>(sayiBaslik), static_cast<QWidget*>(sayi_), static_cast<QWidget*>(sayiBirim)})
        w->setVisible(!metin_);

    QDialogButtonBox* dugmeler = tamamVazgec([this] { return uygula(); });
    auto* kutu = new QVBoxLayout(this);
    kutu->addLayout(g);
    kutu->addWidget(dugmeler);
}

bool TFaturaAyarF::uygula() {
    const double kagit = kagit_->value();
    const double baslangic = baslangic_->value();
    const double alan = alan_->value();
    int satirSayisi = sayi_->value();
    // Returns the page's band of kind `k`, or adds one of height 0 that the caller then sizes.
    auto bant = [this](BandKind k) {
        const std::optional<LayoutBand> b = sayfa_.band(k);
        return b ? *b : sayfa_.addBand(k, 0);
    };
    QString hata;
    if (metin_) {
        TextPageSettings t = sayfa_.textSettings();
        t.lines = int(std::lround(kagit));
        hata = pageSizeError(t);
        if (hata.isEmpty()) {
            // The column header fills the distance from the top margin to the line start, for
            // example start 10 with top margin 2 gives 8, and start 1 gives 0.
            const int bas = std::max(0, int(std::lround(baslangic)) - t.topMargin);
            const int alanSatir = int(std::lround(alan));
            bant(BandKind::ColumnHeader).setHeight(bas);
            // Worked example: 66 lines, margins 2 and 2, start 10 and area 40 give a footer of 66
            // - 8 - 40 - 2 - 2 = 14.
            bant(BandKind::Detail).setHeight(alanSatir);
            // a line area longer than the paper leaves no footer, never a negative one
            bant(BandKind::PageFooter).setHeight(std::max(0, t.lines - bas - alanSatir - t.topMargin - t.bottomMargin));
            sayfa_.setTextSettings(t);
            // On text pages each item takes one line, so the stored count is the area height.
            satirSayisi = alanSatir;
        }
    } else {
        GraphicPageSettings g = sayfa_.graphicSettings();
        g.lengthMm = kagit;
        // pageSizeError is checked before anything is written, so a rejected size leaves page and
        // bands unchanged.
        hata = pageSizeError(g);
        if (hata.isEmpty()) {
            sayfa_.setGraphicSettings(g);
            // a line area starting inside the top margin starts right at it
            bant(BandKind::PageHeader).setHeight(std::max(0.0, baslangic - g.topMarginMm));
            bant(BandKind::Detail).setHeight(alan);
        }
    }
    if (!hata.isEmpty()) {
        ui::Messages::ask(windowTitle(), cevir(hata), ui::Messages::Buttons::Ok, ui::Messages::Icon::Warning,
                          ui::Messages::Answer::Ok);
        return false;
    }
    // The keys carry the values as entered, before the margin is subtracted, joined by CR LF,
    // which is the separator faturaAnahtarlariniYaz splits on.
    anahtarlar_ = QString::fromLatin1(kKeyLineAreaStart) + '=' + formatHintNumber(baslangic) + QStringLiteral("\r\n") +
                  QString::fromLatin1(kKeyLineAreaHeight) + '=' + formatHintNumber(alan) + QStringLiteral("\r\n") +
                  QString::fromLatin1(kKeyLinesPerPage) + '=' + QString::number(satirSayisi);
    return true;
}

void faturaAnahtarlariniYaz(LayoutPage& sayfa, const QString& anahtarlar) {
    HintList h = sayfa.hint();
    // Each line is split at its first '=', so a value may itself contain '='. Lines without '=' or
    // starting with it fail esit > 0 and are skipped.
    for (const QString& satir : anahtarlar.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype esit = satir.indexOf('=');
        const QString ad = satir.left(esit);
        if (esit > 0 && h.has(ad))
            h.set(ad, satir.mid(esit + 1));
    }
    sayfa.setHint(h);
}

} // namespace rapor
