// Checked by hand under UndefinedBehaviorSanitizer: the layout of the
// argument is prepared over three small tables and every page recorded as
// a metafile.
#include "platform/db/DataSet.h"
#include "reports/DizaynAnaU.h"
#include "reports/DizaynPreviewU.h"
#include "reports/EmfYazici.h"
#include "reports/LayoutModel.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // This is set before QApplication is built, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace rapor;
    db::MemTable hareket("HAREKET"), ozel("OZEL"), alt("ALTTOPLAM");
    const std::pair<db::MemTable*, QStringList> tablolar[] = {
        {&hareket, {"HAREKETKODU", "PLAKA", "GIRISTARIHI", "GIRISSAATI", "CIKISTARIHI", "CIKISSAATI", "TOPLAMUCRET", "ODENEN", "ACIKLAMA"}},
        {&ozel, {"PARKADI"}},
        {&alt, {"RAPORBASLIK", "FARK"}}};
    // Each table gets 40-character string fields and one posted row. Every field in that row holds
    // the first six characters of its own name, e.g. GIRISTARIHI holds GIRIST.
    for (const auto& [t, alanlar] : tablolar) {
        for (const QString& a : alanlar)
            t->addField(a, db::FieldType::String, 40);
        t->open();
        t->append();
        for (const QString& a : alanlar)
            t->fieldByName(a).setValue(a.left(6));
        t->post();
    }
    TMvRapor rapor;
    // A name other than the three tables leaves ds as it was.
    rapor.OnGetDataSet = [&](TMvRapor*, const QString& ad, db::DataSetBase*& ds) {
        for (const auto& [t, alanlar] : tablolar)
            if (t->name() == ad)
                ds = t;
    };
    RaporCalismasi c(&rapor, Layout::read(QString::fromLocal8Bit(argv[1])));
    // Exit status 2 when the layout cannot be bound to the data.
    if (!c.bagla())
        return 2;
    const GrafikRapor g = c.grafikHazirla();
    qint64 bayt = 0;
    // Sums the byte sizes of the metafiles recorded for every prepared page.
    for (int s = 0; s < g.sayfaSayisi(); ++s)
        bayt += sayfaEmf(g, s).size();
    std::printf("%d pages, %lld bytes of metafile\n", g.sayfaSayisi(), static_cast<long long>(bayt));
    return 0;
}
