#pragma once
// "Excel Veri Transferi": subscribers imported from a spreadsheet. The
// mapping table ties 14 ABONE fields to column letters (kept in
// "ExcelTransfer.Ini"); "Bilgileri Aktar" makes one subscriber of each
// sheet row and lists what it refused on the "Hatalar" page.
//
// The workstation's events are served all through an import: the file is
// read apart by a reader program while the progress bar follows it, then
// the rows are stored one by one with the events served every few
// milliseconds, so the lanes and the window never wait for the import.
// "Durdur" stops it at any time: while the file is read nothing is
// imported, while the rows are stored the rows already stored stay and the
// closing message says it was stopped and how many rows were stored.
// Fields ticked on a sheet without rows to take them from are told so.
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
    TMvWinButton* MvWinButtonDurdur;   // shown while an import runs
    QPlainTextEdit* MemoHata;
    QAction* Kapat;
    TFormStorage* FS_Alan;

    // The first ticked mapping row without a letter: its description in a
    // message, that row current, false. True when there is none.
    bool AlanKontrol();
    void AktarimAyarYukle(const QString& Dosya, const QString& AnahtarAlan);
    // "Bilgileri Aktar"
    void MvWinButton1Click();
    // "Durdur": the running import stops after the row (or the piece of
    // the file) at hand.
    void Durdur() { durdurulsun_ = true; }
    bool AktarimSuruyor() const { return suruyor_; }
    // Escape and the like: not while an import runs ("Durdur" stops it).
    void reject() override;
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
    bool suruyor_ = false;
    bool durdurulsun_ = false;
};

extern TK_ExcelAktarF* K_ExcelAktarF;
