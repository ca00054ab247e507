#pragma once
// The print-option dialog: on which pages a label prints (PRINTOPTION).
#include "reports/TasarimDiyalogu.h"

class QButtonGroup;

namespace rapor {

class TPrintOptF : public TasarimDiyalogu {
    Q_OBJECT
public:
    // `secim`: the value to preselect, 0 to 4; anything else preselects 4.
    TPrintOptF(TMvRapor* rapor, int secim, QWidget* parent = nullptr);
    int secim() const;

private:
    QButtonGroup* grup_;
};

} // namespace rapor
