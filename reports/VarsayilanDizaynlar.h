#pragma once
// The program's own default layouts: the entry ticket, the payment receipt,
// the subscriber receipt and the lists that the tool bars print. Each one
// is built through the layout model, so that it is an ordinary layout file
// that users can open and change in the designer. At start the program
// writes into its default-layout folder every one of them that is not there
// yet; a file that exists, however it was changed, is left alone.
//
// Data names the layouts bind to (answered by the report component's
// OnGetDataSet):
// - "FIS": the movement being printed (ticket and receipt), one row;
// - "OZEL": the car-park settings row (name, address, telephone);
// - "HAREKET": the movement list, or the subscriber's movement when the
//   subscriber receipt prints;
// - "ABONE": the subscriber list, or the subscriber of the receipt;
// - "ALTTOPLAM": the movement list's totals row (RAPORBASLIK, TOPLAMUCRET,
//   TOPLAMODENEN, FARK);
// - "KASA": the cash-book list; "BARIYERLOG": the barrier log list;
// - "YEDIEMINRAPOR": the impound list; "YEDIEMIN": the impound record of the
//   open impound card.
#include "reports/LayoutModel.h"

#include <QString>

#include <vector>

namespace rapor {

// One default layout: its file name in the default-layout folder and the
// function that builds it.
struct VarsayilanDizayn {
    const char* dosyaAdi;
    Layout (*kur)();
};

// Every default layout, ticket and receipts first.
const std::vector<VarsayilanDizayn>& varsayilanDizaynlar();

// The layouts one by one.
Layout fisDizayni();          // "fis.mlf": entry ticket, 80 mm roll paper
Layout makbuzDizayni();       // "makbuz.mlf": payment receipt, 80 mm roll paper
Layout aboneMakbuzDizayni();  // "abonemakbuz.mlf": subscription receipt, 80 mm roll paper
Layout hareketListesiDizayni();   // "Hareket.mlf": movement list, A4
Layout altToplamDizayni();        // "AltToplam.mlf": the movement list's totals, A4
Layout aboneListesiDizayni();     // "Abone.mlf": subscriber list, A4
Layout kasaRaporuDizayni();       // "KasaRaporu.mlf": cash-book list, A4
Layout bariyerLogDizayni();       // "BariyerLog.mlf": barrier log list, A4
Layout yediEminListesiDizayni();  // "yedieminraporbilgileri.mlf": impound list, A4
Layout yediEminKartDizayni();     // "yedieminrapor.mlf": one impound record, A4

// Creates `klasor` when missing and writes into it every default layout
// that has no file there yet (a file whose name differs only in letter
// case counts as there). An existing file is never overwritten. Returns how
// many files it wrote. Throws sys::IoError with the path when the folder
// cannot be created or a file cannot be written.
int VarsayilanDizaynlariYaz(const QString& klasor);

} // namespace rapor
