#pragma once
// The invoice-area dialog: the paper height and the fixed line area of an
// invoice or receipt page (where the item lines start, how high their area
// is, how many lines it takes). "&Tamam" sizes the page and its bands and
// gives the three invoice keys that the page's Hint carries for the runner.
#include "reports/LayoutModel.h"
#include "reports/TasarimDiyalogu.h"

class QDoubleSpinBox;
class QSpinBox;
class QGridLayout;
class QLabel;

namespace rapor {

class TFaturaAyarF : public TasarimDiyalogu {
    Q_OBJECT
public:
    TFaturaAyarF(TMvRapor* rapor, LayoutPage sayfa, QWidget* parent = nullptr);

    // Sizes the page and its bands from the values (a band the area needs
    // that is switched off is switched on) and keeps the keys for
    // anahtarlar(); false (and a message) when the page they give cannot be
    // printed, the page then stays as it was.
    bool uygula();
    // After uygula: "HAREKETBASLANGIC=..", "HAREKETALANIYUKSEKLIK=.." and
    // "HAREKETSAYISI=.." separated by CR LF.
    const QString& anahtarlar() const { return anahtarlar_; }

private:
    QDoubleSpinBox* alan(const char* ad, const char* baslik, const QString& birim, double deger, QGridLayout* g,
                         int satir);

    LayoutPage sayfa_;
    bool metin_;
    QDoubleSpinBox *kagit_, *baslangic_, *alan_;
    QSpinBox* sayi_;
    QString anahtarlar_;
};

// The invoice keys of `anahtarlar` (lines "NAME=value") replace the lines
// of the same names in the page's Hint; names the Hint does not hold are
// not added.
void faturaAnahtarlariniYaz(LayoutPage& sayfa, const QString& anahtarlar);

} // namespace rapor
