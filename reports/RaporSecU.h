#pragma once
// TRaporSecF: the report chooser and the editor of a document settings
// file (reports/BelgeAyarDosyasi.h).
//
// Settings mode (the default, "Rapor Ayarlari"): the layouts added for the
// document with the ticked one being the document's layout, the question
// whether to ask before each print, the printer and the copies; "Kaydet"
// writes the file. Choose mode (SecimModu, "Rapor Seciniz"): the settings
// panel is hidden and "Tamam" takes the selected layout into
// SelectedLayout.
//
// Row 0 is always the document's built-in default layout ("Varsayilan"); it
// is never written to the file. Exactly one row stays ticked once the user
// has clicked one.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TMVFormHeader;
class TMvRapor;

class TRaporSecF : public QDialog {
    Q_OBJECT
public:
    explicit TRaporSecF(QWidget* parent = nullptr);
    ~TRaporSecF() override;

    QString SettingsFile;        // the document settings file
    QString DefaultLayout;       // the document's built-in default layout
    TMvRapor* Rapor = nullptr;   // designer buttons and translation hooks
    QString SelectedLayout;      // choose mode: the chosen layout; emptied when the form shows

    // Switches into choose mode; call before showing.
    void SecimModu();
    bool secimModunda() const { return secimModu_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    void satirEkle(const QString& aciklama, const QString& yol, bool isaretli);
    void isaretDegisti(QTreeWidgetItem* item, int column);
    QTreeWidgetItem* seciliSatir() const;
    QString cevir(const QString& metin) const;
    void EkleClick();
    void KaldirClick();
    void TasarlaClick();
    void YeniTasarimClick();
    void AciklamaClick();
    void KaydetClick();
    void TamamClick();

    bool secimModu_ = false;
    bool yukleniyor_ = false;   // while rows are filled or re-ticked: the tick rule stays out

    TMVFormHeader* baslik_;
    QLabel* eklenmis_;
    QTreeWidget* liste_;
    QWidget* ayarPaneli_;
    QPushButton* ekle_;
    QPushButton* kaldir_;
    QPushButton* tasarla_;
    QPushButton* aciklama_;
    QPushButton* yeniTasarim_;
    QCheckBox* sor_;
    QLabel* yaziciEtiket_;
    QComboBox* yazici_;
    QLabel* kopyaEtiket_;
    QSpinBox* kopya_;
    QPushButton* kapat_;
    QPushButton* kaydet_;
    QPushButton* tamam_;
};
