#pragma once
// The bulk SMS window "Toplu Sms Gönderimi": a recipient list filled from
// the subscribers (with the subscriber list's filters and orders) or typed
// by hand, a message with the placeholders "#1" (first name), "#2"
// (surname) and "#3" (the recipient's own text), its preview, and "Gönder",
// which writes the batch file and starts the outside sender.
#include "platform/db/DataSet.h"
#include "records/subscribers/F_AboneU.h"

#include <QDialog>
#include <QString>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TMVFormHeader;
class TMVRXDBGrid;
class TMvFiltreCalcEdit;
class TMvFiltreDateEdit;

class TK_TopluSMSF : public QDialog {
    Q_OBJECT

public:
    explicit TK_TopluSMSF(QWidget* parent = nullptr);
    ~TK_TopluSMSF() override;

    // The recipients (fields in SmsAliciTablosuKur).
    db::MemTable RxSms_Ds{QStringLiteral("RxSms_Ds")};

    TMVFormHeader* MVFormHeader1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* EditKOD1 = nullptr;
    QLineEdit* EditKOD2 = nullptr;
    QLineEdit* EditADI = nullptr;
    QLineEdit* EditSOYADI = nullptr;
    QLineEdit* EditISYERI = nullptr;
    QLineEdit* EditPLAKA = nullptr;
    QLineEdit* EditMARKA = nullptr;
    TMvFiltreDateEdit* DateEditTARIH1 = nullptr;
    TMvFiltreDateEdit* DateEditTARIH2 = nullptr;
    TMvFiltreCalcEdit* CalcEditBAKIYE1 = nullptr;
    TMvFiltreCalcEdit* CalcEditBAKIYE2 = nullptr;
    QButtonGroup* RadioGroupSIRA = nullptr;
    QCheckBox* CheckBoxTERS = nullptr;
    QToolButton* ToolButtonGonder = nullptr;
    QToolButton* IQGrapFiltrele = nullptr;
    QToolButton* IQGrapHepsi = nullptr;
    QToolButton* IQGrapTemizle = nullptr;
    TMVRXDBGrid* MVRXDBGrid1 = nullptr;
    QCheckBox* CheckBoxTumu = nullptr;   // "Tüm Kayıtları İşaretle"
    QPlainTextEdit* MemoMesaj = nullptr;
    QLabel* LabelMesajSayac = nullptr;
    QPlainTextEdit* MemoOrnek = nullptr;
    QLabel* LabelOrnekSayac = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 2> StatusBar1Paneller{};

    TAboneListeFiltresi Filtre() const;
    void Temizle();
    void IQGrapTemizleClick() { Temizle(); }
    void IQGrapFiltreleClick();
    void IQGrapHepsiClick();
    // Fills the list from a dataset with the columns of ABONE.
    void AboneleriListeyeAktar(db::DataSetBase& Kaynak);

    void YeniNumaraClick();
    void DuzenleClick();
    void SilClick();
    void TumunuIsaretleClick();
    void GonderIsaretDegistir();
    void KartiniAcClick();
    // The list to and from "*.sms" files.
    void ListeyiKaydet(const QString& Dosya);
    void ListeYukle(const QString& Dosya);
    void ListeyiKaydetClick();
    void ListeYukleClick();
    void ListeyiTemizleClick();
    void SablonlarClick();
    // Writes the batch file and starts the sender; returns the file's name.
    QString GonderClick();
    // "Gönder" pressed: one batch per click. The button takes no click
    // until the sender was started and the double-click time has passed,
    // so a double click sends once.
    void GonderTiklandi();

    // The memo's text with CR LF line breaks.
    QString MesajMetni() const;
    void SetMesajMetni(const QString& Metin);
    // The preview of the current row.
    void OzelMesajOlustur();
    void SayacYenile();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void olustur();
    QWidget* filtreSayfasi();
    QWidget* siralamaSayfasi();
    QWidget* mesajBolumu();
    void kayitSayisiGoster();
    bool gosterildi_ = false;
};

extern TK_TopluSMSF* K_TopluSMSF;
