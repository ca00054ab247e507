#pragma once
// The layout designer: TDizaynAnaF edits one layout file on the design
// stage (reports/DizaynSahnesi.h) with its file commands, templates, pages,
// palette, alignment tool bar, clipboard and the property inspector docked
// beside the stage. TDizaynTasarimcisi is the designer installed on the
// report component: TMvRapor::Design opens the form on a layout, maximised
// and modal.
//
// The form keeps the layout being edited and a changed flag; saving writes
// the file through a new file that replaces the old one only when it is
// complete, and a file that cannot be read leaves the layout that was open
// as it was.
#include "reports/DizaynAnaU.h"
#include "reports/DizaynSahnesi.h"
#include "reports/LayoutModel.h"

#include <QDialog>

#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabBar;
class QToolBar;

namespace rapor {

class TDizaynAnaF : public QDialog {
    Q_OBJECT
public:
    explicit TDizaynAnaF(TMvRapor* rapor, QWidget* parent = nullptr);
    ~TDizaynAnaF() override;

    // The component that opened the designer (translations, field
    // catalogue, parameters, preview).
    TMvRapor* Rapor = nullptr;
    // The layout being edited; empty: not saved yet.
    QString LayoutFile;

    // The file dialogs; tests put their answers here (empty: cancelled).
    std::function<QString()> AcilacakDosyaSor;
    std::function<QString()> KaydedilecekDosyaSor;

    // Loads LayoutFile (when it is set and exists) and shows its first
    // page; run once before the form shows.
    void baslat();

    // The commands of the menus and tool bars.
    void yeniRapor();
    void yeniTextRapor();
    void yeniFaturaFis();
    void yeniTextFaturaFis();
    void dosyaAc();
    bool kaydet();
    bool farkliKaydet();
    void onizleme();
    void yeniSayfa();
    void sayfaSil();
    void etiketAyarla();
    // The save question; false when the command that asked has to stop.
    bool kaydetmeSorusu();

    Layout& yerlesim() { return layout_; }
    TDizaynSahnesi* sahne() const { return sahne_; }
    bool degisti() const { return degisti_; }
    int sayfaSekmesi() const;
    void sayfaSekmesiSec(int i);
    QTabBar* sekmeler() const { return sekmeler_; }
    // A command by its caption (menus, tool bars, pop-up menu, palette).
    QAction* komut(const QString& baslik) const;
    QWidget* denetci() const { return denetci_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void arayuzKur();
    QAction* eylem(const QString& baslik, std::function<void()> is, const QKeySequence& kisayol = {});
    void yeniYerlesim(bool metin);
    void sekmeleriDoldur();
    void sayfaGoster(int i);
    void turKurallari();
    void degistir();
    void secimGuncelle();
    bool dosyayaYaz(const QString& yol);
    void durumYaz();
    QString cevir(const QString& metin) const;
    void hataGoster(const QString& metin);
    void faturaSablonuBitir(LayoutPage p);

    Layout layout_;
    bool degisti_ = false;
    bool baslatildi_ = false;
    TDizaynSahnesi* sahne_ = nullptr;
    QScrollArea* kaydirma_ = nullptr;
    QTabBar* sekmeler_ = nullptr;
    QToolBar* paletCubugu_ = nullptr;
    QToolBar* hizaCubugu_ = nullptr;
    QActionGroup* palet_ = nullptr;
    QAction* secmeModu_ = nullptr;
    QAction* cetvel_ = nullptr;
    QAction* kilavuz_ = nullptr;
    QPushButton* yeniSayfaDugmesi_ = nullptr;
    QPushButton* sayfaSilDugmesi_ = nullptr;
    QPushButton* etiketDugmesi_ = nullptr;
    QLabel* secimSeridi_ = nullptr;
    QWidget* denetci_ = nullptr;
    QStatusBar* durum_ = nullptr;
    QLabel* durumYazisi_ = nullptr;
};

// The designer installed on the report component.
class TDizaynTasarimcisi : public RaporTasarimcisi {
public:
    void tasarla(TMvRapor& Rapor, const QString& LayoutFile) override;
};

} // namespace rapor
