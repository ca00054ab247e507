#pragma once
// The tow-truck search "Çekiçi Arama" and the police team search "Ekip
// Arama". The chosen truck's key is left in AramaSecilenKod (-1 while none
// was chosen, 0 from an empty list); an open tow card or police team card is
// moved to the chosen row.
#include "components/AramaTabanU.h"

class TA_CekiciF : public TAramaTabanF {
    Q_OBJECT
public:
    explicit TA_CekiciF(QWidget* parent = nullptr);

protected:
    void SonucYaz() override;
    void SonucTemizle() override;
    AramaKosulu KosulOlustur(const QString& Alan, const QString& Metin) const override;
    void showEvent(QShowEvent* e) override;
};

class TA_EkipF : public TAramaTabanF {
    Q_OBJECT
public:
    explicit TA_EkipF(QWidget* parent = nullptr);

protected:
    void SonucYaz() override;
    void SonucTemizle() override {}
    AramaKosulu KosulOlustur(const QString& Alan, const QString& Metin) const override;
};

extern TA_CekiciF* A_CekiciF;
extern TA_EkipF* A_EkipF;
