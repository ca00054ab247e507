/*
 * Lists the component's parameters in a read-only two-column grid and closes with one choice. Each
 * non-blank line is split at its first '|' into a name and a description. The row whose name
 * equals mevcut starts selected; otherwise the first row does. Tamam, a double-click and Temizle
 * all end in sec(), which stores a name (empty for Temizle), marks that a choice was made and
 * accepts. Vazgeç rejects and leaves secildi() false.
 */
#include "reports/ParametreEditorU.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rapor {

TParametreEditorF::TParametreEditorF(TMvRapor* rapor, const QStringList& parametreler, const QString& mevcut,
                                     QWidget* parent)
    : TasarimDiyalogu(rapor, true, "Parametre Editoru", parent) {
    setObjectName(QStringLiteral("ParametreEditorF"));
    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("ParametreGrid"));
    grid_->setHorizontalHeaderLabels({cevir(QStringLiteral("Parametre")), cevir(QStringLiteral("Aciklama"))});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const QString& satir : parametreler) {
        if (satir.trimmed().isEmpty())
            continue;
        // With no '|', indexOf gives -1. left(-1) then returns the whole line, which becomes the
        // name with an empty description.
        const qsizetype ayrac = satir.indexOf('|');
        const int r = grid_->rowCount();
        grid_->insertRow(r);
        grid_->setItem(r, 0, new QTableWidgetItem(satir.left(ayrac).trimmed()));
        grid_->setItem(r, 1, new QTableWidgetItem(ayrac < 0 ? QString() : satir.mid(ayrac + 1).trimmed()));
        // If several rows share mevcut's name, the last one stays selected.
        if (grid_->item(r, 0)->text() == mevcut)
            grid_->setCurrentCell(r, 0);
    }
    // The first row is the fallback, so Tamam has a row to pick whenever the list is not empty.
    if (grid_->currentRow() < 0 && grid_->rowCount() > 0)
        grid_->setCurrentCell(0, 0);
    grid_->resizeColumnToContents(0);

    QPushButton* tamam = dugme("Tamam", "Tamam");
    QPushButton* temizle = dugme("Parametre Bilgilerini Temizle", "Temizle");
    QPushButton* vazgec = dugme("Vazgec", "Vazgec");
    // Reads the selection when a button fires, not when the lambda is made.
    auto secilen = [this] { return grid_->currentRow() >= 0 ? grid_->item(grid_->currentRow(), 0)->text() : QString(); };
    connect(tamam, &QPushButton::clicked, this, [this, secilen] {
        // With no rows, Tamam does nothing and the dialog stays open.
        if (grid_->currentRow() >= 0)
            sec(secilen());
    });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this, secilen] { sec(secilen()); });
    connect(temizle, &QPushButton::clicked, this, [this] { sec({}); });
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
    auto* dugmeler = new QHBoxLayout;
    dugmeler->addWidget(tamam);
    dugmeler->addWidget(temizle);
    dugmeler->addStretch();
    dugmeler->addWidget(vazgec);
    auto* ana = new QVBoxLayout(this);
    ana->addWidget(grid_);
    ana->addLayout(dugmeler);
    resize(480, 360);
}

void TParametreEditorF::sec(const QString& ad) {
    parametre_ = ad;
    secildi_ = true;
    accept();
}

} // namespace rapor
