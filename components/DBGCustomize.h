#pragma once
// TCustomizeForm: the column chooser of the data grid ("Tablo
// Özelleştirme"). A check list of the grid's columns ("caption-field");
// the checked ones are shown. "Yukarı" and "Aşağı" move the selected
// column, "Font" and "Renk" set its cell font and colour, "Arama" selects
// by the beginning of the text, "Hepsini Kaldır" checks or clears all, and
// the number edit sets the fixed columns. "Tamam" gives the grid the
// chosen columns; at least one must be checked.
#include "components/MVRXDBGrid.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class TCustomizeForm : public QDialog {
    Q_OBJECT
public:
    explicit TCustomizeForm(QWidget* parent = nullptr);

    void setGrid(TMVRXDBGrid* grid, TColor gridColor);
    // The working copy of the grid's columns.
    const QList<TColumn>& workingColumns() const { return work_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    void selectionChanged();
    void swapWith(int offset);
    void FontClick();
    void RenkClick();
    void AramaChange(const QString& text);
    void HepsiClick();
    void TamamClick();
    void setItemChecked(int row, bool on);

    TMVRXDBGrid* grid_ = nullptr;
    TColor gridColor_ = clWindow;
    QList<TColumn> work_;     // the working columns
    QStringList fields_;      // field name per list item
    bool shown_ = false;

    QListWidget* liste_;
    QPushButton* tamam_;
    QPushButton* vazgec_;
    QPushButton* yukari_;
    QPushButton* asagi_;
    QPushButton* font_;
    QPushButton* renk_;
    QSpinBox* sabit_;
    QLineEdit* arama_;
    QCheckBox* hepsi_;
    QLabel* toplam_;
};
