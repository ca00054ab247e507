/*
 * Holds a field catalogue parsed from "|"-separated lines and a dialog for picking a group, a
 * table and, in field mode, a field from it. The catalogue keeps a flat list of entries, and
 * gruplar, tablolar and alanlar filter it by the chosen parents, drop repeated names and sort by
 * caption. The dialog fills grids in a cascade: a new current group refills tables and fields, and
 * a new table refills fields. sec and "Temizle" store the result in grup_, tablo_ and alan_ and
 * set secildi_ before accept; "Vazgec" rejects with them untouched.
 */
#include "reports/DatabaseEditorU.h"

#include "reports/DizaynAnaU.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace rapor {

// ---------------------------------------------------------------------------
// Catalogue

void AlanKatalogu::oku(const QStringList& satirlar, const std::function<QString(const QString&)>& cevir) {
    // Clearing first makes a second read replace the entries rather than add to them.
    alanlar_.clear();
    for (const QString& satir : satirlar) {
        if (satir.trimmed().isEmpty() || satir.startsWith(QStringLiteral("//")))
            continue;
        // Fields are group names, group captions, table names, table captions, field name and
        // field caption, with the comma lists matched by position: "G1,G2|A,B|T1,T2|X,Y|F|Fc"
        // gives one entry for G1/T1 and one for G2/T2, both with field F. A missing position gives
        // an empty text.
        const QStringList f = satir.split('|');
        const QStringList gruplar = f.value(0).split(',');
        const QStringList grupMetinleri = f.value(1).split(',');
        const QStringList tablolar = f.value(2).split(',');
        const QStringList tabloMetinleri = f.value(3).split(',');
        for (qsizetype i = 0; i < gruplar.size(); ++i)
            alanlar_.push_back({gruplar[i].trimmed(), cevir(grupMetinleri.value(i).trimmed()), tablolar.value(i).trimmed(),
                                cevir(tabloMetinleri.value(i).trimmed()), f.value(4).trimmed(),
                                cevir(f.value(5).trimmed())});
    }
}

namespace {
void sirala(std::vector<AlanKatalogu::Ikili>& v) {
    // The sort is stable, so entries with equal captions (letter case ignored) keep their
    // first-seen order.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.second, b.second, Qt::CaseInsensitive) < 0;
    });
}

void ekle(std::vector<AlanKatalogu::Ikili>& v, const QString& ad, const QString& metin) {
    // The first entry with a given name keeps its caption; later ones with the same name are
    // dropped, so the names in each list are unique.
    if (std::none_of(v.begin(), v.end(), [&](const auto& x) { return x.first == ad; }))
        v.emplace_back(ad, metin);
}
} // namespace

std::vector<AlanKatalogu::Ikili> AlanKatalogu::gruplar() const {
    std::vector<Ikili> v;
    for (const KatalogAlani& a : alanlar_)
        ekle(v, a.grupAdi, a.grupMetni);
    sirala(v);
    return v;
}

std::vector<AlanKatalogu::Ikili> AlanKatalogu::tablolar(const QString& grup) const {
    std::vector<Ikili> v;
    for (const KatalogAlani& a : alanlar_)
        if (a.grupAdi == grup)
            ekle(v, a.tabloAdi, a.tabloMetni);
    sirala(v);
    return v;
}

std::vector<AlanKatalogu::Ikili> AlanKatalogu::alanlar(const QString& grup, const QString& tablo) const {
    std::vector<Ikili> v;
    for (const KatalogAlani& a : alanlar_)
        if (a.grupAdi == grup && a.tabloAdi == tablo)
            ekle(v, a.alanAdi, a.alanMetni);
    sirala(v);
    return v;
}

// ---------------------------------------------------------------------------
// Dialog

namespace {
constexpr int kTabloModuGenislik = 537;
constexpr int kAlanModuGenislik = 440;
constexpr int kAlanGridGenislik = 420;
constexpr int kYukseklik = 420;

// Each grid is read-only, selects one whole row at a time, has no row header and stretches its
// last column.
QTableWidget* grid(QWidget* ust, const char* ad, const QStringList& basliklar) {
    auto* g = new QTableWidget(0, int(basliklar.size()), ust);
    g->setObjectName(QString::fromLatin1(ad));
    g->setHorizontalHeaderLabels(basliklar);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Fills a grid with (name, caption) rows, the name kept in the first
// cell's data; moves to `secilecek` (the first row when not found).
void doldur(QTableWidget* g, const std::vector<AlanKatalogu::Ikili>& v, const QString& secilecek, bool ikiSutun) {
    // Signals are blocked while refilling, including setCurrentCell, so the cascade does not fire
    // mid-fill; callers refill the dependent grids themselves.
    const QSignalBlocker b(g);
    g->setRowCount(int(v.size()));
    int hedef = 0;
    for (int i = 0; i < int(v.size()); ++i) {
        // In two-column mode the first cell shows the name and the second the caption; in
        // one-column mode only the caption shows. The name is always kept in UserRole.
        auto* ilk = new QTableWidgetItem(ikiSutun ? v[size_t(i)].first : v[size_t(i)].second);
        ilk->setData(Qt::UserRole, v[size_t(i)].first);
        g->setItem(i, 0, ilk);
        if (ikiSutun)
            g->setItem(i, 1, new QTableWidgetItem(v[size_t(i)].second));
        if (v[size_t(i)].first == secilecek)
            hedef = i;
    }
    // An empty list leaves no current row, so secili returns an empty name for this grid.
    g->setCurrentCell(v.empty() ? -1 : hedef, 0);
}

QString secili(const QTableWidget* g) {
    // This returns the stored name, not the shown text, and is empty when there is no current row.
    const QTableWidgetItem* i = g->currentRow() >= 0 ? g->item(g->currentRow(), 0) : nullptr;
    return i ? i->data(Qt::UserRole).toString() : QString();
}
} // namespace

TDatabaseEditorF::TDatabaseEditorF(TMvRapor* rapor, AlanKatalogu& katalog, Mod mod, const QString& grup,
                                   const QString& tablo, const QString& alan, QWidget* parent)
    : TasarimDiyalogu(rapor, true, "Database Editoru", parent), katalog_(katalog), mod_(mod) {
    setObjectName(QStringLiteral("DatabaseEditorF"));
    // The catalogue is passed by reference and read only while empty, so later dialogs reuse it;
    // without a report it stays empty.
    if (katalog_.bos() && rapor)
        katalog_.oku(rapor->FieldList, [rapor](const QString& s) { return rapor->Cevir(s); });

    grupGrid_ = grid(this, "GrupGrid", {cevir(QStringLiteral("Grup"))});
    tabloGrid_ = grid(this, "TabloGrid", {cevir(QStringLiteral("Tablo"))});
    alanGrid_ = grid(this, "AlanGrid", {cevir(QStringLiteral("Alan")), cevir(QStringLiteral("Aciklama"))});
    arama_ = new QLineEdit(this);
    arama_->setObjectName(QStringLiteral("Arama"));
    QPushButton* tamam = dugme("&Tamam", "Tamam");
    QPushButton* temizle = dugme("Database Bilgilerini &Temizle", "Temizle");
    QPushButton* vazgec = dugme("&Vazgec", "Vazgec");

    auto* gridler = new QHBoxLayout;
    gridler->addWidget(grupGrid_);
    gridler->addWidget(tabloGrid_);
    gridler->addWidget(alanGrid_);
    auto* aramaSatiri = new QHBoxLayout;
    aramaSatiri->addWidget(new QLabel(cevir(QStringLiteral("Arama")), this));
    aramaSatiri->addWidget(arama_);
    auto* dugmeler = new QHBoxLayout;
    dugmeler->addWidget(tamam);
    dugmeler->addWidget(temizle);
    dugmeler->addStretch();
    dugmeler->addWidget(vazgec);
    auto* ana = new QVBoxLayout(this);
    ana->setContentsMargins(10, 10, 10, 10);
    ana->addLayout(gridler);
    ana->addLayout(aramaSatiri);
    ana->addLayout(dugmeler);

    // In field mode the group and table grids are hidden but still filled, and secili reads the
    // group and table from them.
    const bool alanModu = mod_ == Mod::Alan;
    grupGrid_->setVisible(!alanModu);
    tabloGrid_->setVisible(!alanModu);
    alanGrid_->setVisible(alanModu);
    arama_->setEnabled(alanModu);
    if (alanModu)
        alanGrid_->setFixedWidth(kAlanGridGenislik);
    resize(alanModu ? kAlanModuGenislik : kTabloModuGenislik, kYukseklik);

    // A layout without the group key (the default layouts carry none) opens
    // on the first group that holds its data name, so that choosing a field
    // does not move the element to another data name unasked.
    const std::vector<AlanKatalogu::Ikili> gruplar = katalog_.gruplar();
    QString acilacakGrup = grup;
    auto grupta = [](const std::vector<AlanKatalogu::Ikili>& v, const QString& ad) {
        return std::any_of(v.begin(), v.end(), [&](const auto& x) { return x.first == ad; });
    };
    // The fallback runs only when the given group is not listed and a table is given; it picks the
    // first group, in caption order, whose tables include that table.
    if (!grupta(gruplar, grup) && !tablo.isEmpty())
        for (const auto& g : gruplar)
            if (grupta(katalog_.tablolar(g.first), tablo)) {
                acilacakGrup = g.first;
                break;
            }
    // The order matters: tables read the current group and fields read the group and the table,
    // all with signals blocked.
    doldur(grupGrid_, gruplar, acilacakGrup, false);
    tablolariDoldur(tablo);
    alanlariDoldur(alan);

    // The comma operator runs both refills in turn; with no name to select, each refilled grid
    // moves to its first row.
    connect(grupGrid_, &QTableWidget::currentCellChanged, this, [this] { tablolariDoldur({}), alanlariDoldur({}); });
    connect(tabloGrid_, &QTableWidget::currentCellChanged, this, [this] { alanlariDoldur({}); });
    connect(tabloGrid_, &QTableWidget::cellDoubleClicked, this, &TDatabaseEditorF::sec);
    connect(alanGrid_, &QTableWidget::cellDoubleClicked, this, &TDatabaseEditorF::sec);
    connect(arama_, &QLineEdit::textChanged, this, &TDatabaseEditorF::ara);
    connect(arama_, &QLineEdit::returnPressed, this, &TDatabaseEditorF::sec);
    connect(tamam, &QPushButton::clicked, this, &TDatabaseEditorF::sec);
    connect(temizle, &QPushButton::clicked, this, [this] {
        grup_.clear(), tablo_.clear(), alan_.clear();
        secildi_ = true;
        accept();
    });
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
}

void TDatabaseEditorF::showEvent(QShowEvent* e) {
    TasarimDiyalogu::showEvent(e);
    (mod_ == Mod::Alan ? alanGrid_ : tabloGrid_)->setFocus();
}

void TDatabaseEditorF::tablolariDoldur(const QString& secilecek) {
    doldur(tabloGrid_, katalog_.tablolar(secili(grupGrid_)), secilecek, false);
}

void TDatabaseEditorF::alanlariDoldur(const QString& secilecek) {
    // In table mode the field grid is never filled and stays empty.
    if (mod_ == Mod::Alan)
        doldur(alanGrid_, katalog_.alanlar(secili(grupGrid_), secili(tabloGrid_)), secilecek, true);
}

void TDatabaseEditorF::ara(const QString& metin) {
    // The search matches a caption prefix (column 1), letter case ignored, and moves to the first
    // such row in caption order; an empty text matches row 0, and no match leaves the current row
    // as it is.
    for (int i = 0; i < alanGrid_->rowCount(); ++i)
        if (alanGrid_->item(i, 1)->text().startsWith(metin, Qt::CaseInsensitive)) {
            alanGrid_->setCurrentCell(i, 0);
            return;
        }
}

void TDatabaseEditorF::sec() {
    // nothing to choose (an empty catalogue, a table without fields): the
    // element keeps its binding; only "Temizle" empties it
    const QString tablo = secili(tabloGrid_);
    // In table mode the field stays empty, so alan_ is cleared on choosing.
    const QString alan = mod_ == Mod::Alan ? secili(alanGrid_) : QString();
    if (tablo.isEmpty() || (mod_ == Mod::Alan && alan.isEmpty()))
        return;
    // The group is read at the moment of choosing, from the grid even when it is hidden.
    grup_ = secili(grupGrid_);
    tablo_ = tablo;
    alan_ = alan;
    secildi_ = true;
    accept();
}

} // namespace rapor
