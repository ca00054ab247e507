/*
 * Two adapters let the entry and exit flow (TAracIslemArayuzu) and the payment screen
 * (TOdemeArayuzu) work through one TAnaF main window. Each adapter is built from a form reference
 * and keeps only that reference, so the form has to outlive both adapters. Only the vehicle
 * adapter keeps state of its own: the text and the count of the notice it shows for refused cards.
 * The payment adapter holds the form reference and nothing else.
 */
#pragma once
// What the entry and exit engine and the payment screen ask of the main
// window: its entry panel, its message boxes, its dialogs and its devices.
#include "records/payment/OdemeArayuzuU.h"
#include "vehicleflow/AracIslemU.h"

class TAnaF;

class TAnaFAracArayuzu final : public TAracIslemArayuzu {
public:
    // The constructor is explicit, so a TAnaF is never turned into an adapter by an implicit
    // conversion.
    explicit TAnaFAracArayuzu(TAnaF& Form) : f_(Form) {}

    bool Sor(const QString& Soru) override;
    void Bilgi(const QString& Metin) override;
    void Onayla(const QString& Metin) override;
    void Balon(const QString& Metin) override;
    void BalonGizle() override;
    void HataGoster(const QString& Metin) override;
    void Uyari(const QString& Metin) override;

    void PlakaGoster(const QString& Plaka) override;
    bool UcretTuruSec(double Kod) override;
    void GirisPaneliTemizle() override;
    void KapanisAdimlari() override;
    void AbonePaneliGoster(double KalanGun) override;
    void PesinCikisBilgisiGoster() override;
    QString PtsCikisPlakasi() override;
    void PtsCikisTemizle() override;

    void AboneHareketBildir(bool Giris) override;
    void AboneUyariGoster() override;
    bool PesinGirisSec(double& Tarife, bool& Gunluk) override;
    bool FarkUcretiAl(const QString& Plaka, const QString& Aciklama, double Tutar) override;
    int OdemeEkraniAc(bool BilgiDegistir, const QString& Baslik) override;

    void BariyerRolesi(int Tur) override;
    void GirisBariyeriAc(int Serit) override;
    void CikisBariyeriAc() override;
    bool PtsPortAcik() override;
    void FisYazdir(db::DataSetBase& DataSet, const QString& Tur) override;
    bool TasarimYazdir(const QString& AyarDosyasi, const QString& VarsayilanDizayn,
                       db::DataSetBase& DataSet) override;
    void MusteriEkraniGuncelle() override;
    void MusteriLedYaz(const QString& Metin) override;

    void KartBildirimi(const QString& Metin) override;
    bool CikisPanelineVer(const QString& Plaka) override;
    // Refused cards share one notice that counts them while it is shown.
    void KartKayitliDegil(const QString& Kart) override;

private:
    // The adapter holds this reference but does not own the form, and it cannot check whether the
    // form still exists.
    TAnaF& f_;
    QString kayitsizKartMetni_;  // the text of that notice now
    // Counts the refused cards behind the current notice. It starts at zero and belongs to this
    // adapter instance only.
    int kayitsizKartSayisi_ = 0;
};

class TAnaFOdemeArayuzu final : public TOdemeArayuzu {
public:
    // This adapter has no state beyond the form reference, so any number of them can be built on
    // the same form.
    explicit TAnaFOdemeArayuzu(TAnaF& Form) : f_(Form) {}

    QWidget* Pencere() override;
    TAboneInfoRec& AboneBilgi() override;
    QList<std::pair<QString, QString>> UcretTurleri() const override;
    void UcretTuruIndeksiSec(int Indeks) override;
    std::optional<QString> TanimBasligi(int No) const override;
    db::DataSetBase* HareketListesi() override;
    void BariyerSinyali(int Tur) override;
    void CikisBariyeriAc() override;
    bool PtsCikisEkranda(const QString& Plaka) const override;
    void PtsCikisTemizle() override;
    void MusteriLedYaz(const QString& Metin) override;
    void MusteriLedVarsayilan() override;
    void FisYazdir(db::DataSetBase& DataSet, const QString& Tur) override;
    bool TasarimYazdir(const QString& AyarDosyasi, const QString& VarsayilanDizayn,
                       db::DataSetBase& DataSet) override;

private:
    TAnaF& f_;
};
