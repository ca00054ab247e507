#pragma once
// The subscriber search "Abone Ara": plate, name or surname, anywhere in
// the column. The chosen subscriber's key and plate are left in
// AboneAraSecilenKod and AboneAraSecilenPlaka for the caller.
#include "components/AramaTabanU.h"

#include <QString>

// Key (BLABONEKODU) of the chosen subscriber; -1 when the dialog was closed
// without a choice.
extern double AboneAraSecilenKod;
// Plate of the chosen subscriber; empty when none.
extern QString AboneAraSecilenPlaka;

class TA_AboneAraF : public TAramaTabanF {
    Q_OBJECT

public:
    explicit TA_AboneAraF(QWidget* parent = nullptr);

protected:
    void SonucYaz() override;
    void SonucTemizle() override;
};

extern TA_AboneAraF* A_AboneAraF;
