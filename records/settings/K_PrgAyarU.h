#pragma once
// The program settings ("Program Ayarları"): the car park's settings row of
// AYAR (the data module's Ayar_Ds), page by page from the tree on the left,
// and the few station settings that belong to the whole program (the
// vehicles-in-the-park window's closing, the start with the desktop, the
// occupancy colours and the automatic backup).
#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKayitPenceresi;
class TMVFormHeader;

class TK_PrgAyarF : public QDialog {
    Q_OBJECT

public:
    explicit TK_PrgAyarF(TKayitPenceresi& AnaPencere, QWidget* parent = nullptr);
    ~TK_PrgAyarF() override;

    TMVFormHeader* MVFormHeader1 = nullptr;
    QToolButton* ToolButtonKaydet = nullptr;
    QToolButton* ToolButtonVazgec = nullptr;
    QToolButton* ToolButtonTarife = nullptr;           // "Tarife Ayarları"
    QToolButton* ToolButtonDatabaseTemizle = nullptr;  // "Database Temizleme"
    QToolButton* ToolButtonKapat = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QStackedWidget* Sayfalar = nullptr;

    // "Genel Ayarlar"
    QCheckBox* CheckBoxParktakiKapat = nullptr;   // PARKIMDAKIARACLAR_ISLEMSONUNDAKAPAT
    QCheckBox* CheckBoxOtomatikBaslat = nullptr;  // AUTORUN
    QPushButton* ShapeBos = nullptr;              // DOLULUKRENKARKA
    QPushButton* ShapeDolu = nullptr;             // DOLULUKRENKON
    QPushButton* ShapeYazi = nullptr;             // DOLULUKYAZI
    // "Yedekleme"
    QCheckBox* CheckBoxOtoYedek = nullptr;
    QGroupBox* RadioGroupYedekTuru = nullptr;
    QButtonGroup* RadioGroupYedekTuruDugmeleri = nullptr;
    QLineEdit* EditYedekDizin = nullptr;
    QPushButton* ButtonYedekKaydet = nullptr;     // "Yedekleme Ayarlanı Kaydet"
    QPushButton* ButtonYedekIptal = nullptr;      // "Değişiklikleri İptal Et"
    // "Fiş Ayarları"
    QWidget* PanelFisNo = nullptr;
    QLineEdit* EditFisNo = nullptr;               // "Otomatik Verilecek Fiş No"
    QPushButton* ButtonFisNoDegistir = nullptr;   // "Değiştir"
    QWidget* PanelOtoFis = nullptr;
    QComboBox* ComboOTOGIRISUCR_TURU = nullptr;
    // "Ücretlendirme"
    QWidget* PanelTarifeDegistir = nullptr;
    QComboBox* ComboYENI_TARIFE = nullptr;
    QCheckBox* CheckDIREKTCIKIS = nullptr;
    // "Uyarılar"
    QLabel* LabelUyariAciklama = nullptr;

    // The control of a column of AYAR ("PARKADI"); none when the form has
    // none.
    QWidget* AlanKontrolu(const QString& Alan) const;
    // Brings the page of the caption to the front and puts it in the header.
    void SayfaSec(const QString& Baslik);

    void FormShow();
    // False when the user chose to keep the form open.
    bool FormClose();
    void KaydetClick();
    void VazgecClick();
    void FisNoDegistirClick();
    void DatabaseTemizleClick();
    void YedekKaydetClick();
    void YedekIptalClick();
    // A click on a colour box: the colour dialog, then the three colours
    // into the station settings and onto the occupancy display.
    void RenkSecClick(QPushButton* Kutu);
    void OTOGIRISUCR_TURUChange();
    // The expiry warning's summary.
    QString AboneUyariAciklamasi() const;
    void AboneUyariAciklamasiYaz();

    // The input box of "Değiştir" (caption, prompt, shown value); no value
    // when cancelled. The colour dialog; an invalid colour when cancelled.
    // The backup offered before "Database Temizleme". Tests put their own in
    // place.
    std::function<std::optional<QString>(const QString& Baslik, const QString& Soru, const QString& Deger)> GirdiSor;
    std::function<QColor(const QColor& Ilk)> RenkSor;
    std::function<void()> YedekAl;

    // The receipt generator: the current value shown and a restart at a
    // typed number. False (nothing changed) when the user drew back.
    bool FisNoAyarla(qint64 YeniNo);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void olustur();
    void istasyonDegeriYuklendi();
    void yedekDegerleriniYukle();
    void yedekDegisti();
    void kutuRengi(QPushButton* Kutu, const QString& Ad, const QColor& Varsayilan);
    void fisNoGoster();
    void tarifeleriDoldur();
    void durumlariAyarla();
    TKayitPenceresi& pencere_;
    // Follows the row's state: "Kaydet" and "Vazgeç" while it is edited.
    struct Gozlemci;
    std::unique_ptr<Gozlemci> gozlemci_;
    std::map<QString, QWidget*> alanlar_;
    std::map<QPushButton*, QColor> renkler_;
    QStringList tarifeKodlari_;
    bool yukleniyor_ = false;
    bool gosterildi_ = false;
    bool kapaniyor_ = false;
};

extern TK_PrgAyarF* K_PrgAyarF;
