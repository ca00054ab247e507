/*
 * Builds and parses the byte frames of the controller and the LED display, and picks where a
 * barrier command goes. The functions depend only on their arguments and keep no state.
 */
#include "lanes/CihazProtokolU.h"

#include "platform/text/Cp1254.h"

namespace cihaz {

QByteArray KontrolcuPaketBaslangici() { return QByteArray(1, STX); }

QByteArray KontrolcuPaketBitisi() { return QByteArray(1, ETX); }

QByteArray BariyerCercevesi(int Id) {
    // Id 12 gives STX '1' '2' framed as STX 'B' '1' '2' ETX.
    return QByteArray(1, STX) + 'B' + QByteArray::number(Id) + QByteArray(1, ETX);
}

int DonguNumarasi(const QString& Paket) {
    // Only exactly two characters are accepted: "L7" gives 7, while "L12" and "Lx" give -1.
    if (Paket.size() != 2 || Paket[0] != QLatin1Char('L'))
        return -1;
    const QChar c = Paket[1];
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : -1;
}

TDonguSeritleri DonguSeritleri(int Dongu, int GirisLoopId, int Giris2LoopId, int CikisLoopId) {
    TDonguSeritleri s;
    // A packet that was not a loop report (-1) marks no lane, even when a lane's loop id is also
    // -1.
    if (Dongu < 0)
        return s;
    s.Giris1 = Dongu == GirisLoopId;
    s.Giris2 = Dongu == Giris2LoopId;
    s.Cikis = Dongu == CikisLoopId;
    return s;
}

QStringList MusteriLedSatirlari(const QString& Metin) {
    QString metin = Metin;
    // CR LF is folded first so it counts as one line end rather than two.
    metin.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList satirlar = metin.split(QLatin1Char('\n'));
    QStringList sonuc;
    for (int i = 0; i < kLedSatirSayisi; ++i)
        sonuc << (i < satirlar.size() ? satirlar[i] : QString())
                     .left(kLedSatirBoyu)
                     .leftJustified(kLedSatirBoyu, QLatin1Char(' '));
    return sonuc;
}

QByteArray MusteriLedCercevesi(int Indeks, const QString& Satir) {
    return QByteArray(1, STX) + char(0x0F + Indeks) + text::toCp1254(Satir);
}

TBariyerKomutu GirisBariyerKomutu(bool KutuVar, int KameraId, int BariyerId, bool KontrolcuAcik) {
    if (KutuVar)
        return KameraId > 0 ? TBariyerKomutu{TBariyerKomutu::Kutu, KameraId} : TBariyerKomutu{};
    return BariyerId > 0 && KontrolcuAcik ? TBariyerKomutu{TBariyerKomutu::Kontrolcu, BariyerId} : TBariyerKomutu{};
}

TBariyerKomutu CikisBariyerKomutu(bool KutuVar, int KameraId, int BariyerId, bool KontrolcuAcik) {
    // The box branch does not test KameraId, so an id of 0 still goes to the box.
    if (KutuVar)
        return {TBariyerKomutu::Kutu, KameraId};
    return GirisBariyerKomutu(false, 0, BariyerId, KontrolcuAcik);
}

} // namespace cihaz
