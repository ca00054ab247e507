#pragma once
// The station settings of this workstation ("Bilgisayara Özel Ayarlar"):
// plate recognition, the barrier controller's lanes, the card reader, the
// customer and capacity screens and LED displays, the view options and the
// ticket and receipt printers. The form edits the session's store FsAyar
// ("vandrelayar.Ini"); "Kaydet" writes it and has the main window set the
// devices and displays up again at once.
#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TKayitPenceresi;
class TMvStorage;

class TK_OzelAyarlarF : public QDialog {
    Q_OBJECT

public:
    explicit TK_OzelAyarlarF(TKayitPenceresi& AnaPencere, QWidget* parent = nullptr);
    ~TK_OzelAyarlarF() override;

    // How a key is written: "True"/"False", "1"/"0", an item index or a
    // number as decimal digits, or the text as typed.
    enum class Bicim { Mantiksal, BirSifir, Indeks, Sayi, Metin };
    // One key of the store and the control that edits it.
    struct Baglanti {
        QString Anahtar;
        Bicim Tur;
        QWidget* Kontrol;            // check box, combo, spin box, line edit or radio group box
        QButtonGroup* Grup = nullptr; // the radio group's buttons
    };
    const std::vector<Baglanti>& Baglantilar() const { return baglantilar_; }

    QTabWidget* PageControl1 = nullptr;
    // "Plaka Tanıma Sistemi"
    QWidget* TabPts = nullptr;
    QCheckBox* CheckBoxPtsKullan = nullptr;
    QGroupBox* RadioGroupCihazTuru = nullptr;
    QButtonGroup* RadioGroupCihazTuruDugmeleri = nullptr;
    QWidget* PanelKamera = nullptr;
    QComboBox* ComboGirisKamera1 = nullptr;
    QComboBox* ComboGirisKamera2 = nullptr;
    QComboBox* ComboCikisKamera = nullptr;
    QSpinBox* EditPtsPort = nullptr;
    QComboBox* ComboGirisMod = nullptr;
    QComboBox* ComboGiris2Mod = nullptr;
    QComboBox* ComboCikisMod = nullptr;
    QCheckBox* CheckBoxOkunmayanPlaka = nullptr;
    QCheckBox* CheckBoxOtomatikOnay = nullptr;
    QWidget* PanelOnaySure = nullptr;
    QSpinBox* EditOnaySure = nullptr;
    // "Bariyer"
    QWidget* TabBariyer = nullptr;
    QComboBox* ComboGiris1Loop = nullptr;
    QComboBox* ComboGiris2Loop = nullptr;
    QComboBox* ComboCikisLoop = nullptr;
    QComboBox* ComboGiris1Bariyer = nullptr;
    QComboBox* ComboGiris2Bariyer = nullptr;
    QComboBox* ComboCikisBariyer = nullptr;
    QPushButton* ButtonKontrolKutusuRs232 = nullptr;
    QCheckBox* CheckBoxGirisLoopFis = nullptr;
    // "Özel Amaçlı Okuyucu"
    QWidget* TabOzelOkuyucu = nullptr;
    QCheckBox* CheckBoxOzelOkuyucu = nullptr;
    QWidget* PanelOzelOkuyucu = nullptr;
    QSpinBox* EditOzelOkuyucuPort = nullptr;
    QLineEdit* EditOzelGirisId = nullptr;
    QLineEdit* EditOzelCikisId = nullptr;
    // "Bilgi Ekranları"
    QWidget* TabEkranlar = nullptr;
    QCheckBox* CheckBoxMusteriEkran = nullptr;
    QWidget* PanelMusteriEkran = nullptr;
    QSpinBox* EditMusteriMonitor = nullptr;
    QSpinBox* EditMusteriSure = nullptr;
    QCheckBox* CheckBoxKapasiteEkran = nullptr;
    QWidget* PanelKapasiteEkran = nullptr;
    QSpinBox* EditKapasiteMonitor = nullptr;
    QCheckBox* CheckBoxLedDisplay = nullptr;
    QWidget* PanelLedDisplay = nullptr;
    QPushButton* ButtonLedDisplayRs232 = nullptr;
    QCheckBox* CheckBoxLedMusteri = nullptr;
    QWidget* PanelLedMusteri = nullptr;
    QLineEdit* EditLedSatir1 = nullptr;
    QLineEdit* EditLedSatir2 = nullptr;
    QLineEdit* EditLedSatir3 = nullptr;
    QLineEdit* EditLedSatir4 = nullptr;
    QPushButton* ButtonLedMusteriRs232 = nullptr;
    // "Görünüm Ayarları"
    QWidget* TabGorunum = nullptr;
    QCheckBox* CheckBoxGirisNedeniGizle = nullptr;
    QCheckBox* CheckBoxUcretTuruGizle = nullptr;
    QCheckBox* CheckBoxEkBilgilerGizle = nullptr;
    // "Fiş ve Makbuz"
    QWidget* TabFis = nullptr;
    QCheckBox* CheckBoxFisYaz = nullptr;
    QCheckBox* CheckBoxFisYazAbone = nullptr;
    QCheckBox* CheckBoxMakbuzYaz = nullptr;
    QCheckBox* CheckBoxMakbuzYazAbone = nullptr;
    QGroupBox* RadioGroupFisTipi = nullptr;
    QButtonGroup* RadioGroupFisTipiDugmeleri = nullptr;
    QPushButton* ButtonFisAyarla = nullptr;
    QWidget* PanelFisTasarim = nullptr;
    QLineEdit* EditFisTasarim = nullptr;
    QComboBox* ComboFisYazici = nullptr;
    QGroupBox* RadioGroupMakbuzTipi = nullptr;
    QButtonGroup* RadioGroupMakbuzTipiDugmeleri = nullptr;
    QPushButton* ButtonMakbuzAyarla = nullptr;
    QWidget* PanelMakbuzTasarim = nullptr;
    QLineEdit* EditMakbuzTasarim = nullptr;
    QComboBox* ComboMakbuzYazici = nullptr;
    QPushButton* ButtonAboneMakbuzAyarla = nullptr;

    QPushButton* ButtonKaydet = nullptr;
    QPushButton* ButtonVazgec = nullptr;

    // Every control takes its key's value from the store.
    void FormShow();
    // Writes the keys, saves the file, sets the devices up again, closes.
    void KaydetClick();
    // Shows and hides the panels as the check boxes and radio groups stand.
    void GorunurlukAyarla();
    // The serial port set-up of a device, kept in its file of the program
    // folder ("ptscomport.ini", "leddisplaycomport.ini",
    // "musterileddisplaycomport.ini").
    void SeriPortAyarla(const QString& DosyaAdi);
    // The document settings of a ticket, receipt or subscription receipt.
    void BelgeAyarla(const QString& AyarDosyasi, const QString& VarsayilanDizayn);

    // Reads a stored Boolean as every reader does: "True" or "1".
    static bool DogruMu(const QString& Deger);

    // The serial port dialog; a test puts its own in place (true: the
    // settings were changed and are to be stored).
    std::function<bool(const QString& DosyaAdi)> SeriPortDiyalogu;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void olustur();
    void bagla(const QString& Anahtar, Bicim Tur, QWidget* Kontrol, QButtonGroup* Grup = nullptr);
    void yaziciListesi(QComboBox* Combo);
    TKayitPenceresi& pencere_;
    TMvStorage& ayar_;
    std::vector<Baglanti> baglantilar_;
};

extern TK_OzelAyarlarF* K_OzelAyarlarF;
