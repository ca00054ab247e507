#pragma once
// The subscribers' account report "Abone Hareket Rapor".
#include "records/accounts/F_HesapU.h"

class TF_AboneHesapF : public THesapRaporF {
    Q_OBJECT
public:
    explicit TF_AboneHesapF(QWidget* parent = nullptr) : THesapRaporF(THesapSahibi::Abone, parent) {}
};

extern TF_AboneHesapF* F_AboneHesapF;
