/*
 * Asks whether to save a pending edit before a card closes, returning true when nothing is being
 * edited or the chosen post or cancel succeeds.
 */
#include "records/accounts/KartKapatma.h"

#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/ui/SilentAbort.h"

bool DegisiklikSorKapat(db::DataSetBase& DataSet) {
    if (!DataSet.editing())
        return true;
    switch (MesajSoruIptal(QStringLiteral("Yapılan değişiklikler kaydedilsin mi?"))) {
    case IDYES: return ui::runGuarded([&DataSet] { DataSet.post(); });
    case IDNO: return ui::runGuarded([&DataSet] { DataSet.cancel(); });
    default: return false;
    }
}
