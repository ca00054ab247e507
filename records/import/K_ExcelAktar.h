#pragma once
// "Excel Veri Transferi": subscribers imported from a spreadsheet. The
// mapping table ties 14 ABONE fields to column letters (kept in
// "ExcelTransfer.Ini"); "Bilgileri Aktar" makes one subscriber of each
// sheet row and lists what it refused on the "Hatalar" page.
#include "platform/db/DataSet.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class TFormStorage;
class TMVFormHeader;
class TMVProgress;
class TMVRXDBGrid;
class TMvWinButton;

class TK_ExcelAktarF : public QDialog {
    Q_OBJECT
public:
    explicit TK_ExcelAktarF(QWidget* parent = nullptr);
    ~TK_ExcelAktarF() override;

    db::MemTable RxTransfer{QStringLiteral("RxTransfer")};

    TMVFormHeader* MVFormHeader1;
    QTabWidget* PageControl1;
    QWidget* TabExcel;
    QWidget* TabHatalar;
    QLineEdit* FilenameEdit1;
    QCheckBox* CheckBASLIK;
    QCheckBox* CheckEXCEL;
    QSpinBox* SpinCLSY;
    TMVRXDBGrid* DBGrid1;
    TMVProgress* MVProgress1;
    TMvWinButton* MvWinButton1;
    QPlainTextEdit* MemoHata;
    QAction* Kapat;
    TFormStorage* FS_Alan;

    // The first ticked mapping row without a letter: its description in a
    // message, that row current, false. True when there is none.
    bool AlanKontrol();
    void AktarimAyarYukle(const QString& Dosya, const QString& AnahtarAlan);
    // "Bilgileri Aktar"
    void MvWinButton1Click();
    // Ticks or unticks the current mapping row.
    void AktarDegistir();

    static QString AyarDosyasi();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void olustur();
    void FormCreate();
    void FormShow();
    void FormClose();
    int gridSutunu(const QString& Alan) const;
    bool yukleniyor_ = false;
    bool gosterildi_ = false;
    bool kapandi_ = false;
};

extern TK_ExcelAktarF* K_ExcelAktarF;
