#pragma once
// The subscriber account movement card "Abone Hareket Kayıt".
#include "records/accounts/K_HesapU.h"

class TK_AboneHrkGirisF : public THesapKartF {
    Q_OBJECT
public:
    explicit TK_AboneHrkGirisF(QWidget* parent = nullptr) : THesapKartF(THesapSahibi::Abone, parent) {}
};

extern TK_AboneHrkGirisF* K_AboneHrkGirisF;
