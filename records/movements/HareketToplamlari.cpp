/*
 * Turns the one row of HareketToplamSql into a THareketToplami. The statement either runs at once
 * in a given transaction or on a db::BackgroundRow, whose callbacks pass the totals or the error
 * on to Hazir and Hata.
 */
#include "records/movements/HareketToplamlari.h"

#include "records/movements/ListePenceresi.h"

namespace {

THareketToplami satirdan(const std::vector<QVariant>& Satir) {
    THareketToplami t;
    // An empty row gives all zeros. Otherwise the row holds the count, then the charged and the
    // paid sums of kParaToplamKolonu columns each, then the out-of-bound rows.
    if (!Satir.empty()) {
        t.Sayi = Satir[0].isNull() ? 0 : Satir[0].toLongLong();
        t.Ucret = ParaToplamiOku(Satir, 1);
        t.Odenen = ParaToplamiOku(Satir, 1 + kParaToplamKolonu);
        t.SinirDisi = SinirDisiSatirlariOku(Satir, 1 + 2 * kParaToplamKolonu);
    }
    return t;
}

} // namespace

THareketToplami HareketToplami(db::Database& Vt, db::Transaction& Tr, const TListeSorgusu& S) {
    return satirdan(liste::TekSatir(Vt, Tr, HareketToplamSql(S), S.Parametreler));
}

THareketToplamIscisi::THareketToplamIscisi(QObject* parent) : QObject(parent) {
    satir_.ready = [this](const std::vector<QVariant>& Satir) {
        if (Hazir)
            Hazir(satirdan(Satir));
    };
    satir_.failed = [this](std::exception_ptr E) {
        if (Hata)
            Hata(E);
    };
}

void THareketToplamIscisi::Baslat(const db::ConnectParams& P, const TListeSorgusu& S) {
    satir_.start(P, HareketToplamSql(S), S.Parametreler);
}
