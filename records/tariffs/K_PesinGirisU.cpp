/*
 * Builds the tariff list for a prepaid entry and records which row the operator picks.
 * ListeyiDoldur reads the data module's shared tariff query and keeps only the tariffs whose
 * prepaid price is above zero. It adds two rows for each one: the prepaid price, and a "(Günlük)"
 * row priced by PesinGunlukFiyat. Each row stores its tariff key in Qt::UserRole, with a leading
 * "G" on the daily row. TarifeSec decodes that value into SecilenTarife and GunlukSecildi and
 * accepts. The button, a double click and Enter all reach TarifeSec through ui::runGuarded.
 */
#include "records/tariffs/K_PesinGirisU.h"

#include "components/TamamVazgecSatiri.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "records/KayitPenceresiU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/SilentAbort.h"
#include "vehicleflow/AracIslemU.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

double PesinGunlukFiyat(double TarifeKodu, int DetayKullan, double AnaGunluk) {
    // Versions are looked up only for DetayKullan 2. Any other value, 0 and 1 included, returns
    // AnaGunluk as it is.
    if (DetayKullan != 2)
        return AnaGunluk;
    return TAracIslem::IlkDeger(
               QStringLiteral("SELECT FIRST 1 GUNLUK FROM AYARUCRET WHERE BLMASKODU > 0 AND BLMASKODU=:M "
                              "ORDER BY TARIFE_TARIHI DESC"),
               {{QStringLiteral("M"), TarifeKodu}})
        .toDouble();
}

TK_PesinGirisF::TK_PesinGirisF(TKayitPenceresi* AnaPencere, QWidget* Ust) : QDialog(Ust) {
    setObjectName(QStringLiteral("K_PesinGirisF"));
    auto* kok = new QVBoxLayout(this);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("Tarife"), QStringLiteral("Ücret")});
    ListView1->setRootIsDecorated(false);
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->setColumnWidth(1, 110);
    kok->addWidget(ListView1, 1);
    const TTamamVazgec alt = TamamVazgecSatiri(this);
    ButtonTamam = alt.Tamam;
    ButtonVazgec = alt.Vazgec;
    kok->addLayout(alt.Satir);
    resize(420, 320);

    connect(ButtonTamam, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { TarifeSec(); }); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            [this] { ui::runGuarded([this] { TarifeSec(); }); });

    if (AnaPencere)
        AnaPencere->FormAyar(this, nullptr, AnaPencere->MenuResmi(QStringLiteral("PesinGiris1")));
    setWindowTitle(QStringLiteral("Peşin Giriş"));
    ListeyiDoldur();
}

void TK_PesinGirisF::ListeyiDoldur() {
    // The choice is cleared before the refill, so an old selection cannot outlive the rows it
    // pointed to.
    SecilenTarife = 0;
    GunlukSecildi = false;
    ListView1->clear();
    TD_Genel& v = *D_Genel;
    YenidenAc(v.QTarife);
    v.QTarife.fetchAll();
    struct Satir {
        double kod;
        QString ad;
        double pesin, gunluk;
        int detay;
    };
    // The rows are collected first. The shared query's cursor is restored before PesinGunlukFiyat
    // runs its own queries and before any item is built.
    std::vector<Satir> satirlar;
    // QTarife belongs to the data module, so its position is saved here and restored after the
    // scan.
    const auto yer = v.QTarife.bookmark();
    for (v.QTarife.first(); !v.QTarife.eof(); v.QTarife.next()) {
        const double pesin = v.QTarife.fieldByName(QStringLiteral("PESINUCRET")).asFloat();
        // A tariff with no prepaid price (zero or negative) gets neither row.
        if (pesin <= 0)
            continue;
        satirlar.push_back({v.QTarife.fieldByName(QStringLiteral("BLUCRKODU")).asFloat(),
                            v.QTarife.fieldByName(QStringLiteral("TANIMI")).asString(), pesin,
                            v.QTarife.fieldByName(QStringLiteral("GUNLUK")).asFloat(),
                            v.QTarife.fieldByName(QStringLiteral("DETAY_KULLAN")).asInteger()});
    }
    v.QTarife.gotoBookmark(yer);
    for (const Satir& s : satirlar) {
        // The key is stored as whole-number text. For example, 7.0 becomes "7", and the daily row
        // stores "G7"; TarifeSec strips the "G" and reads 7.
        const QString kod = QString::number(static_cast<qint64>(s.kod));
        auto* a = new QTreeWidgetItem(ListView1, {s.ad, text::formatFloat(ParaFormati, s.pesin)});
        a->setData(0, Qt::UserRole, kod);
        auto* g = new QTreeWidgetItem(
            ListView1, {s.ad + QStringLiteral(" (Günlük)"),
                        text::formatFloat(ParaFormati, PesinGunlukFiyat(s.kod, s.detay, s.gunluk))});
        g->setData(0, Qt::UserRole, QStringLiteral("G") + kod);
    }
    ListView1->setFocus();
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

void TK_PesinGirisF::TarifeSec() {
    QTreeWidgetItem* secili = ListView1->selectedItems().isEmpty() ? nullptr : ListView1->selectedItems().front();
    if (!secili) {
        BilgiMesaji(QStringLiteral("Listeden tarife seçiniz"));
        return;
    }
    const QString deger = secili->data(0, Qt::UserRole).toString();
    if (deger.startsWith(QLatin1Char('G'))) {
        // The key goes back through toInt, so SecilenTarife holds the integer part only.
        SecilenTarife = deger.mid(1).toInt();
        GunlukSecildi = true;
    } else {
        SecilenTarife = deger.toInt();
        GunlukSecildi = false;
    }
    accept();
}

void TK_PesinGirisF::keyPressEvent(QKeyEvent* e) {
    // Return and Enter are handled here and never reach QDialog's own Enter handling. Every other
    // key goes on to the base class.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        ui::runGuarded([this] { TarifeSec(); });
        return;
    }
    QDialog::keyPressEvent(e);
}
