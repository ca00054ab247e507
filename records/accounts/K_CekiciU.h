#pragma once
// The tow card "Firma ve Çekici Kayıt" (firms and their trucks) and the
// police team card "Trafik Ekibi Kayıt" (teams and their officers).
#include "records/accounts/AnaDetayKartU.h"

class TK_CekiciF : public TAnaDetayKartF {
    Q_OBJECT
public:
    explicit TK_CekiciF(QWidget* parent = nullptr);
};

class TK_PolisF : public TAnaDetayKartF {
    Q_OBJECT
public:
    explicit TK_PolisF(QWidget* parent = nullptr);
};

extern TK_CekiciF* K_CekiciF;
extern TK_PolisF* K_PolisF;
