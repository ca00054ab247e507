/*
 * Builds, in memory, a graphic report with the requested number of pages for the report
 * benchmarks. Every page gets the same frame, rule and 25 text rows, and only the first page also
 * gets a Code128 barcode.
 */
#pragma once
// The list the report benchmarks prepare: 25 text lines, a frame and a line
// a page, a barcode on the first page.
#include "reports/DizaynPreviewU.h"
#include "reports/StBarCode.h"

#include <memory>

namespace bench {

// A sayfaSayisi of zero or less returns a report with no pages.
inline rapor::GrafikRapor liste(int sayfaSayisi) {
    using namespace rapor;
    GrafikRapor r;
    for (int s = 0; s < sayfaSayisi; ++s) {
        HazirSayfa h;
        SayfaOgesi cerceve;
        cerceve.tur = SayfaOgesi::Tur::Dikdortgen;
        cerceve.alanMm = QRectF(10, 10, 190, 277);
        h.ogeler.push_back(cerceve);
        SayfaOgesi cizgi;
        cizgi.tur = SayfaOgesi::Tur::Cizgi;
        cizgi.alanMm = QRectF(10, 30, 190, 0);
        h.ogeler.push_back(cizgi);
        for (int i = 0; i < 25; ++i) {
            SayfaOgesi m;
            // Rows are 8 mm tall and 9 mm apart from 35 mm down: the last row (i = 24) spans
            // 251–259 mm, inside the frame's 287 mm bottom.
            m.alanMm = QRectF(15, 35 + i * 9, 180, 8);
            // The first number runs on across pages, right-aligned in 6 places: page index 1, row
            // 0 gives 26.
            m.metin = QStringLiteral(u"%1  34 ABC %2  Giriş 08:15  Çıkış 17:40  125,00")
                          .arg(s * 25 + i + 1, 6)
                          .arg(100 + i);
            h.ogeler.push_back(m);
        }
        if (s == 0) {
            SayfaOgesi b;
            b.tur = SayfaOgesi::Tur::Barkod;
            b.alanMm = QRectF(15, 12, 80, 15);
            auto bc = std::make_shared<TStBarCode>();
            bc->BarcodeType = TBarCodeType::bcCode128;
            bc->Code = QStringLiteral("LISTE-0001");
            b.barkod = bc;
            h.ogeler.push_back(b);
        }
        r.sayfalar.push_back(std::move(h));
    }
    return r;
}

} // namespace bench
