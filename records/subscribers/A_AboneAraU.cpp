/*
 * Builds the subscriber search on the shared search base. The constructor configures a search over
 * ABONE rows with a positive key, three searchable fields and four grid columns. The overrides
 * SonucYaz and SonucTemizle fill or reset the two globals that the caller reads after the dialog.
 */
#include "records/subscribers/A_AboneAraU.h"

#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "data/D_GenelU.h"
#include "platform/db/DataSet.h"

double AboneAraSecilenKod = -1;
QString AboneAraSecilenPlaka;
TA_AboneAraF* A_AboneAraF = nullptr;

TA_AboneAraF::TA_AboneAraF(QWidget* parent) : TAramaTabanF(parent) {
    setObjectName(QStringLiteral("A_AboneAraF"));
    setWindowTitle(QStringLiteral("Abone Ara"));
    MVFormHeader1->SetTitle(QStringLiteral("Abone Ara"));
    EnterSecer = true;
    // The statement's two parts limit the search to subscribers whose key is above 0.
    AramaAyarla(D_Genel->AboneAra_Ds, QStringLiteral("ABONE"), QStringLiteral("BLABONEKODU"),
                {QStringLiteral("SELECT * FROM ABONE"), QStringLiteral("WHERE BLABONEKODU>0")},
                {{QStringLiteral("Plaka"), QStringLiteral("PLAKA")},
                 {QStringLiteral("Adı"), QStringLiteral("ADI")},
                 {QStringLiteral("Soyadı"), QStringLiteral("SOYADI")}},
                1);
    DBGrid1->addColumn(QStringLiteral("BLABONEKODU"), QStringLiteral("Bil. Kodu"), 70);
    DBGrid1->addColumn(QStringLiteral("ADI"), QStringLiteral("Adı"), 130);
    DBGrid1->addColumn(QStringLiteral("SOYADI"), QStringLiteral("Soyadı"), 130);
    DBGrid1->addColumn(QStringLiteral("PLAKA"), QStringLiteral("Plaka"), 110);
}

void TA_AboneAraF::SonucYaz() {
    db::DataSet& q = *VeriSeti();
    // Both values come from the search dataset's current row, so that row must be the chosen one
    // when this runs.
    AboneAraSecilenKod = q.fieldByName(QStringLiteral("BLABONEKODU")).asFloat();
    AboneAraSecilenPlaka = q.fieldByName(QStringLiteral("PLAKA")).asString();
}

void TA_AboneAraF::SonucTemizle() {
    // The reset values (-1 and an empty plate) are what the caller tests for "no choice".
    AboneAraSecilenKod = -1;
    AboneAraSecilenPlaka.clear();
}
