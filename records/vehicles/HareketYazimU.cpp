#include "records/vehicles/HareketYazimU.h"
#include "data/ParaKurallari.h"

#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/text/Turkish.h"

#include <QLineEdit>
#include <QScopeGuard>

double TutarAl(QLineEdit* Kutu) {
    const QString t = Kutu->text().trimmed();
    const double tutar = t.isEmpty() ? 0.0 : text::parseNumber(t).value_or(-1);
    KosulluHata(tutar < 0, QStringLiteral("Geçerli bir tutar giriniz."), 1, Kutu);
    // Taken as the car park's money shows it ("12,5" is 13 on a whole-lira
    // site), so that what is stored is what the lists and the cash book add.
    const double yuvarlak = ParaYuvarla(tutar);
    KosulluHata(yuvarlak > kEnBuyukTutar, EnBuyukTutarMesaji(), 1, Kutu);
    return yuvarlak;
}

void KapaliHareketYaz(db::DataSet& h, const std::vector<std::pair<const char*, QVariant>>& Alanlar) {
    if (!h.active())
        h.open();
    h.append();
    auto iptal = qScopeGuard([&h] {
        if (h.state() == db::DataSetState::Insert)
            h.cancel();
    });
    auto yaz = [&h](const char* alan, const QVariant& d) { h.fieldByName(QString::fromLatin1(alan)).setValue(d); };
    yaz("GIRISTARIHI", ProgramTarihi);
    yaz("GIRISSAATI", ProgramSaati);
    yaz("CIKISTARIHI", ProgramTarihi);
    yaz("CIKISSAATI", ProgramSaati);
    yaz("ARACDURUM", QStringLiteral("O"));
    for (const auto& [alan, deger] : Alanlar)
        yaz(alan, deger);
    h.post();
    iptal.dismiss();
}
