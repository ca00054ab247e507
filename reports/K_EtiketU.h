#pragma once
// The label-sheet dialog: margins, paper, columns and label height of a
// graphic page whose detail band prints one label per record, the labels
// side by side in the page's columns.
#include "reports/LayoutModel.h"
#include "reports/TasarimDiyalogu.h"

class QDoubleSpinBox;
class QFormLayout;
class QSpinBox;

namespace rapor {

class TK_EtiketF : public TasarimDiyalogu {
    Q_OBJECT
public:
    // Shows the settings of `sayfa` (a graphic page); "&Tamam" writes them.
    TK_EtiketF(TMvRapor* rapor, LayoutPage sayfa, QWidget* parent = nullptr);

    // Writes the values into the page; false (and a message) when the page
    // they describe cannot be printed, the page then stays as it was.
    bool uygula();

private:
    QDoubleSpinBox* mmAlani(const char* ad, const char* baslik, QFormLayout* form, double deger);

    LayoutPage sayfa_;
    QDoubleSpinBox *sol_, *ust_, *sag_, *alt_, *genislik_, *uzunluk_, *aralik_, *etiketYuksekligi_;
    QSpinBox* sutun_;
};

} // namespace rapor
