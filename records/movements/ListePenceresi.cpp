/*
 * Helpers shared by the list windows: filling a staff combo from PERSONEL, turning a date edit and
 * an optional time edit into a range bound, colouring the GIREN and CIKAN grid columns, reopening
 * a dataset on a query, and fetching a statement's first row. The functions hold no state of their
 * own.
 */
#include "records/movements/ListePenceresi.h"

#include "components/MVRXDBGrid.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvTimeEdit.h"
#include "data/D_GenelU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>

namespace liste {

void PersonelDoldur(QComboBox* Combo) {
    // The empty and "Yetkili" entries stay even when there is no connection, which makes the
    // function return early.
    Combo->clear();
    Combo->addItem(QString());
    Combo->addItem(QStringLiteral("Yetkili"));
    if (!D_Genel || !D_Genel->Vandrel_DB.connected())
        return;
    db::Transaction tr(D_Genel->Vandrel_DB, db::TransactionParams{true, true, false, true});
    db::Statement st(D_Genel->Vandrel_DB, &tr);
    st.prepare(QStringLiteral("SELECT USERNAME FROM PERSONEL WHERE USERNAME IS NOT NULL ORDER BY USERNAME"));
    st.execute();
    while (st.fetch())
        Combo->addItem(st.value(0).toString());
    st.close();
}

TZamanSiniri Sinir(const TMvFiltreDateEdit* Tarih, const TMvTimeEdit* Saat) {
    TZamanSiniri s;
    s.Tarih = Tarih->Date();
    if (Saat) {
        const double t = Saat->Time();
        if (t != TMvTimeEdit::BlankTime) {
            // The time is a fraction of a day: 0.5 gives 43,200,000 ms, which is 12:00. The clamp
            // stops a value rounded up near 1.0 from passing 23:59:59.999. A blank time leaves
            // Saat unset.
            const int ms = static_cast<int>(std::lround(t * 86400000.0));
            s.Saat = QTime::fromMSecsSinceStartOfDay(std::clamp(ms, 0, 86399999));
        }
    }
    return s;
}

void PersonelKolonlari(TMVRXDBGrid* Grid) {
    for (int i = 0; i < Grid->columnCount(); ++i) {
        // The column is a copy, so setColumn must write the change back.
        TColumn c = Grid->column(i);
        if (c.FieldName != QLatin1String("GIREN") && c.FieldName != QLatin1String("CIKAN"))
            continue;
        c.Title.Color = clRed;
        c.Title.Font.Color = clWhite;
        c.Title.Font.Bold = true;
        c.Color = fromQColor(QColor(254, 194, 223));
        Grid->setColumn(i, c);
    }
}

void Ac(db::DataSet& DataSet, const TListeSorgusu& Sorgu) {
    // The dataset is closed first, so the new statement and its parameters take effect when it
    // opens.
    DataSet.close();
    DataSet.setSelectSql(Sorgu.Sql);
    for (const auto& [ad, deger] : Sorgu.Parametreler)
        DataSet.setParam(ad, deger);
    DataSet.open();
}

std::vector<QVariant> TekSatir(db::DataSet& DataSet, const QString& Sql,
                               const std::vector<std::pair<QString, QVariant>>& Parametreler) {
    // Runs on the dataset's own connection and transaction.
    return TekSatir(DataSet.database(), DataSet.transaction(), Sql, Parametreler);
}

std::vector<QVariant> TekSatir(db::Database& Vt, db::Transaction& tr, const QString& Sql,
                               const std::vector<std::pair<QString, QVariant>>& Parametreler) {
    return db::firstRow(Vt, tr, Sql, Parametreler);
}

} // namespace liste
