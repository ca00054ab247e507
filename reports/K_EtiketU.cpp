/*
 * A dialog for label sheets: it edits a graphic page's margins, size, horizontal gap between
 * labels, label columns and the label height, which is the detail band's height. uygula copies
 * every field into a copy of the page settings and checks them with pageSizeError. Only then does
 * it store the settings and size the detail band, adding that band if the page lacks one.
 */
#include "reports/K_EtiketU.h"

#include "platform/ui/MessageService.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rapor {

namespace {
// Height a detail band switched on by the dialog starts with, before the
// label height is set.
constexpr double kYeniBantMm = 10.0;
}

// Makes one millimetre row with four decimals, range 0..kMaxPageMm and Turkish locale. The range
// is set first so a value above the default maximum, such as a 297 mm length, is not clamped.
QDoubleSpinBox* TK_EtiketF::mmAlani(const char* ad, const char* baslik, QFormLayout* form, double deger) {
    auto* s = new QDoubleSpinBox(this);
    s->setObjectName(QString::fromLatin1(ad));
    s->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    s->setDecimals(4);
    s->setRange(0, kMaxPageMm);
    s->setValue(deger);
    s->setSuffix(QStringLiteral(" mm"));
    form->addRow(cevir(QString::fromLatin1(baslik)), s);
    return s;
}

TK_EtiketF::TK_EtiketF(TMvRapor* rapor, LayoutPage sayfa, QWidget* parent)
    : TasarimDiyalogu(rapor, true, "Etiket ayarlari", parent), sayfa_(sayfa) {
    setObjectName(QStringLiteral("K_EtiketF"));
    const GraphicPageSettings g = sayfa_.graphicSettings();
    const std::optional<LayoutBand> detay = sayfa_.band(BandKind::Detail);
    auto* form = new QFormLayout;
    sol_ = mmAlani("SolBosluk", "Sol Bosluk", form, g.leftMarginMm);
    ust_ = mmAlani("UstBosluk", "Ust Bosluk", form, g.topMarginMm);
    sag_ = mmAlani("SagBosluk", "Sag Bosluk", form, g.rightMarginMm);
    alt_ = mmAlani("AltBosluk", "Alt Bosluk", form, g.bottomMarginMm);
    genislik_ = mmAlani("SayfaGenisligi", "Sayfa Genisligi", form, g.widthMm);
    uzunluk_ = mmAlani("SayfaYuksekligi", "Sayfa Yuksekligi", form, g.lengthMm);
    aralik_ = mmAlani("EtiketYatayAralik", "Etiket Yatay Aralik", form, g.columnSpaceMm);
    sutun_ = new QSpinBox(this);
    sutun_->setObjectName(QStringLiteral("SutunSayisi"));
    sutun_->setRange(1, kMaxPageColumns);
    // A stored column count below 1 shows as 1, the spin box's minimum.
    sutun_->setValue(std::max(1, g.columns));
    sutun_->setSuffix(QStringLiteral(" ") + cevir(QStringLiteral("adet")));
    form->addRow(cevir(QStringLiteral("Sutun Sayisi")), sutun_);
    // A page without a detail band shows a label height of 0.
    etiketYuksekligi_ = mmAlani("EtiketYuksekligi", "Etiket Yuksekligi", form, detay ? detay->height() : 0.0);

    QDialogButtonBox* dugmeler = tamamVazgec([this] { return uygula(); });
    auto* kutu = new QVBoxLayout(this);
    kutu->addLayout(form);
    kutu->addWidget(dugmeler);
}

bool TK_EtiketF::uygula() {
    GraphicPageSettings g = sayfa_.graphicSettings();
    g.leftMarginMm = sol_->value();
    g.topMarginMm = ust_->value();
    g.rightMarginMm = sag_->value();
    g.bottomMarginMm = alt_->value();
    g.widthMm = genislik_->value();
    g.lengthMm = uzunluk_->value();
    g.columnSpaceMm = aralik_->value();
    g.columns = sutun_->value();
    // On error the message is shown and nothing on the page changes, since only the local copy was
    // edited.
    if (const QString hata = pageSizeError(g); !hata.isEmpty()) {
        ui::Messages::ask(windowTitle(), cevir(hata), ui::Messages::Buttons::Ok, ui::Messages::Icon::Warning,
                          ui::Messages::Answer::Ok);
        return false;
    }
    sayfa_.setGraphicSettings(g);
    std::optional<LayoutBand> detay = sayfa_.band(BandKind::Detail);
    if (!detay)
        detay = sayfa_.addBand(BandKind::Detail, kYeniBantMm);
    detay->setHeight(etiketYuksekligi_->value());
    return true;
}

} // namespace rapor
