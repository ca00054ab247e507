/*
 * A modal dialog that edits a working copy of a grid's column list and applies it to the grid only
 * on "Tamam". setGrid must be called before the dialog is first shown, because the first showEvent
 * copies the grid's columns into work_ and fills the list. From then on the list rows, fields_ and
 * work_ stay index-parallel. Every move, font or colour change edits only that copy. TamamClick
 * writes the check states back, hands the columns and the fixed column count to the grid, and
 * accepts; "Vazgeç" rejects and leaves the grid untouched.
 */
#include "components/DBGCustomize.h"

#include "platform/text/Turkish.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Turning off autoDefault keeps these buttons from becoming the dialog's default button, so Return
// pressed in the search edit or the list does not click one of them.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TCustomizeForm::TCustomizeForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CustomizeForm"));
    setWindowTitle(QStringLiteral("Tablo Özelleştirme"));

    liste_ = new QListWidget(this);
    liste_->setObjectName(QStringLiteral("ListeKolonlar"));
    tamam_ = button(QStringLiteral("ButtonTamam"), QStringLiteral("Tamam"), this);
    vazgec_ = button(QStringLiteral("ButtonVazgec"), QStringLiteral("Vazgeç"), this);
    yukari_ = button(QStringLiteral("ButtonYukari"), QStringLiteral("Yukarı"), this);
    asagi_ = button(QStringLiteral("ButtonAsagi"), QStringLiteral("Aşağı"), this);
    font_ = button(QStringLiteral("ButtonFont"), QStringLiteral("Font"), this);
    renk_ = button(QStringLiteral("ButtonRenk"), QStringLiteral("Renk"), this);
    sabit_ = new QSpinBox(this);
    sabit_->setObjectName(QStringLiteral("EditSabitSutun"));
    // The fixed column count the user can pick runs from 0 to 999.
    sabit_->setRange(0, 999);
    arama_ = new QLineEdit(this);
    arama_->setObjectName(QStringLiteral("EditArama"));
    hepsi_ = new QCheckBox(QStringLiteral("Hepsini Kaldır"), this);
    hepsi_->setObjectName(QStringLiteral("CheckHepsi"));
    // The box starts checked to match its first label "Hepsini Kaldır", so the first click
    // unchecks it and clears every row.
    hepsi_->setChecked(true);
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    toplam_ = new QLabel(status);
    toplam_->setObjectName(QStringLiteral("LabelToplam"));
    status->addWidget(toplam_);

    auto* sabitEtiket = new QLabel(QStringLiteral("Sabit Sutun Sayisi"), this);
    sabitEtiket->setBuddy(sabit_);
    auto* aramaEtiket = new QLabel(QStringLiteral("Arama"), this);
    aramaEtiket->setBuddy(arama_);

    auto* side = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(yukari_), static_cast<QWidget*>(asagi_),
                       static_cast<QWidget*>(font_), static_cast<QWidget*>(renk_)})
        side->addWidget(w);
    side->addSpacing(8);
    side->addWidget(sabitEtiket);
    side->addWidget(sabit_);
    side->addStretch();
    side->addWidget(tamam_);
    side->addWidget(vazgec_);

    auto* search = new QHBoxLayout;
    search->addWidget(aramaEtiket);
    search->addWidget(arama_);

    auto* grid = new QGridLayout;
    grid->addLayout(search, 0, 0);
    grid->addWidget(liste_, 1, 0);
    grid->addWidget(hepsi_, 2, 0);
    // The button column sits to the right and spans all three rows of the search line, list and
    // check box.
    grid->addLayout(side, 0, 1, 3, 1);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addWidget(status);

    // The four row buttons work on the current row, so they stay disabled until selectionChanged
    // sees a selection.
    for (QPushButton* b : {yukari_, asagi_, font_, renk_})
        b->setEnabled(false);

    connect(liste_, &QListWidget::itemSelectionChanged, this, &TCustomizeForm::selectionChanged);
    connect(yukari_, &QPushButton::clicked, this, [this] { swapWith(-1); });
    connect(asagi_, &QPushButton::clicked, this, [this] { swapWith(+1); });
    connect(font_, &QPushButton::clicked, this, &TCustomizeForm::FontClick);
    connect(renk_, &QPushButton::clicked, this, &TCustomizeForm::RenkClick);
    connect(arama_, &QLineEdit::textChanged, this, &TCustomizeForm::AramaChange);
    connect(hepsi_, &QCheckBox::clicked, this, &TCustomizeForm::HepsiClick);
    connect(tamam_, &QPushButton::clicked, this, &TCustomizeForm::TamamClick);
    connect(vazgec_, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog is given a size and then locked to it, so the user cannot resize it.
    resize(420, 360);
    setFixedSize(size());
}

// Only stores the grid; its columns are read at the first show, so a later call has no effect on a
// dialog already shown.
void TCustomizeForm::setGrid(TMVRXDBGrid* grid, TColor gridColor) {
    grid_ = grid;
    gridColor_ = gridColor;
}

// shown_ makes the load happen once, so hiding and showing the dialog again does not reload the
// columns and discard unsaved edits.
void TCustomizeForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Without a grid the list stays empty, and TamamClick then finds no checked row and only shows its
// message.
void TCustomizeForm::FormShow() {
    if (!grid_)
        return;
    work_ = grid_->columns();
    fields_.clear();
    liste_->clear();
    for (const TColumn& c : work_) {
        // Each row reads "caption-field", for example caption "Ad" with field "AD" gives "Ad-AD",
        // and is checkable with its column's visibility.
        auto* item = new QListWidgetItem(c.Title.Caption + u'-' + c.FieldName, liste_);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(c.Visible ? Qt::Checked : Qt::Unchecked);
        fields_ << c.FieldName;
    }
    sabit_->setValue(grid_->FixedCols());
    toplam_->setText(QStringLiteral("Toplam Sütun Sayısı : ") + QString::number(work_.size()));
}

void TCustomizeForm::selectionChanged() {
    const bool any = !liste_->selectedItems().isEmpty();
    for (QPushButton* b : {yukari_, asagi_, font_, renk_})
        b->setEnabled(any);
}

// Moves the current row one step: row 2 with offset -1 swaps with row 1, while row 0 going up or
// the last row going down returns at once.
void TCustomizeForm::swapWith(int offset) {
    const int i = liste_->currentRow();
    const int j = i + offset;
    if (i < 0 || j < 0 || j >= liste_->count())
        return;
    // The item (text, field name, check state) and the working column move
    // together.
    QListWidgetItem* item = liste_->takeItem(i);
    liste_->insertItem(j, item);
    fields_.swapItemsAt(i, j);
    work_.swapItemsAt(i, j);
    // Reselecting the moved row lets repeated clicks keep moving the same column, and focus goes
    // back from the button to the list.
    liste_->setCurrentRow(j);
    liste_->setFocus();
}

void TCustomizeForm::FontClick() {
    const int i = liste_->currentRow();
    if (i < 0)
        return;
    bool ok = false;
    // The chosen font goes only into the working column; the grid sees it after "Tamam", and
    // cancelling the font dialog leaves it unchanged.
    const QFont f = QFontDialog::getFont(&ok, work_[i].Font.toQFont(), this);
    if (ok)
        work_[i].Font.assign(f);
}

void TCustomizeForm::RenkClick() {
    const int i = liste_->currentRow();
    if (i < 0)
        return;
    const QColor c = QColorDialog::getColor(toQColor(work_[i].Color, palette()), this);
    // A cancelled colour dialog returns an invalid colour, which leaves the column's colour as it
    // was.
    if (c.isValid())
        work_[i].Color = fromQColor(c);
}

// Both the typed text and the same number of leading characters of each row are upper-cased by
// Turkish rules before comparing. The loop does not stop at a match, so the last matching row is
// selected. Empty text keeps the current row.
void TCustomizeForm::AramaChange(const QString& text) {
    if (text.isEmpty())
        return;
    const QString want = text::turkishUpper(text);
    int found = -1;
    for (int i = 0; i < liste_->count(); ++i)
        if (text::turkishUpper(liste_->item(i)->text().left(text.size())) == want)
            found = i;
    if (found >= 0)
        liste_->setCurrentRow(found);
}

void TCustomizeForm::setItemChecked(int row, bool on) {
    liste_->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Every row takes the box's new state, and the label then names what the next click will do.
void TCustomizeForm::HepsiClick() {
    const bool on = hepsi_->isChecked();
    for (int i = 0; i < liste_->count(); ++i)
        setItemChecked(i, on);
    hepsi_->setText(on ? QStringLiteral("Hepsini Kaldır") : QStringLiteral("Hepsini İşaretle"));
}

// Copies the field names and check states back into work_, bounded by both counts. With nothing
// checked it shows a message and stays open without changing the grid. The fixed column count is
// set only when it differs.
void TCustomizeForm::TamamClick() {
    bool any = false;
    for (int i = 0; i < liste_->count() && i < work_.size(); ++i) {
        work_[i].FieldName = fields_[i];
        work_[i].Visible = liste_->item(i)->checkState() == Qt::Checked;
        any = any || work_[i].Visible;
    }
    if (!any) {
        ui::Messages::ask(QStringLiteral("Bilgi"), QStringLiteral("En az bir tane alan seçmelisiniz"),
                          ui::Messages::Buttons::Ok, ui::Messages::Icon::Information, ui::Messages::Answer::Ok);
        return;
    }
    if (grid_) {
        grid_->setColumns(work_);
        if (sabit_->value() != grid_->FixedCols())
            grid_->setFixedCols(sabit_->value());
    }
    accept();
}
