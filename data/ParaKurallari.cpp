#include "data/ParaKurallari.h"

#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/text/Turkish.h"

#include <algorithm>
#include <cmath>
#include <utility>

double PesinFarki(double GunlukFiyat, double Odenen) {
    return ParaYuvarla(ParaYuvarla(GunlukFiyat) - ParaYuvarla(Odenen));
}

QString EnBuyukTutarMesaji() {
    return QStringLiteral("Bir tutar en fazla ") + text::formatNumber(kEnBuyukTutar, 0) + QStringLiteral(" olabilir.");
}

QString TutarSiniriMesaji(double Tutar) {
    if (Tutar > kEnBuyukTutar)
        return EnBuyukTutarMesaji();
    if (Tutar < -kEnBuyukTutar)
        return QStringLiteral("Bir tutar en az ") + text::formatNumber(-kEnBuyukTutar, 0) + QStringLiteral(" olabilir.");
    return QString();
}

double BakiyeYuvarla(double Toplam) {
    const double y = ParaYuvarla(Toplam);
    if (!(Toplam < 0))
        return y;
    // Below zero a half goes up as well (-0,50 is 0, not -1): what is left
    // of a debt paid as it was shown never turns into a credit.
    const int b = std::clamp(OndalikBasamak, 0, 5);
    const double birim = std::pow(10.0, -b);
    if (std::fabs(Toplam - y - birim / 2) < birim * 1e-6)
        return ParaYuvarla(y + birim);
    return y;
}

void HareketTutarTurunuVer(db::DataSetBase& Hareket) {
    db::Field* tur = Hareket.findField(QStringLiteral("TUTARTURU"));
    db::Field* odenen = Hareket.findField(QStringLiteral("ODENEN"));
    db::Field* kasa = Hareket.findField(QStringLiteral("KASA"));
    if (!tur || !odenen || odenen->isNull() || odenen->asFloat() == 0)
        return;
    if (kasa && kasa->asString().trimmed() == QLatin1String("1"))
        return;
    if (!tur->asString().trimmed().isEmpty())
        return;
    tur->setValue(QStringLiteral("2"));
    if (kasa && kasa->asString().trimmed().isEmpty())
        kasa->setValue(QStringLiteral("0"));
}

namespace {

// Amounts below this, either way, are within the money boxes' bounds.
const char* const kSinirIci = "1000000000";

QString tutarIfadesi(const QString& Tutar) { return QStringLiteral("COALESCE(%1, 0)").arg(Tutar); }

double sayi(const std::vector<QVariant>& Satir, std::size_t i) {
    return i < Satir.size() && !Satir[i].isNull() ? Satir[i].toDouble() : 0.0;
}

// The two parts of a sum: the rows within the bounds, exactly as the money
// shows them, and the rows beyond them as stored.
std::pair<QString, QString> paraToplamParcalari(const QString& Tutar, const QString& Secim) {
    const int b = std::clamp(OndalikBasamak, 0, 5);
    const QString v = tutarIfadesi(Tutar);
    const QString secim = Secim.isEmpty() ? QString() : Secim + QStringLiteral(" AND ");
    // A row within the bounds as the money shows it (rounded on its decimal
    // value) adds less than 10^(9 + decimals) units of its last place:
    // 92 million such rows before the sum nears what it holds at two
    // decimals. The rows beyond the bounds add as stored.
    return {QStringLiteral("SUM(IIF(%1%2, CAST(ROUND(CAST(%3 AS NUMERIC(18,6)), %4) AS NUMERIC(18,%4)), 0))")
                .arg(secim, SinirIcindeSql(Tutar), v)
                .arg(b),
            QStringLiteral("SUM(IIF(%1NOT (%2), %3, 0))").arg(secim, SinirIcindeSql(Tutar), v)};
}

} // namespace

QString ParaToplamSql(const QString& Tutar, const QString& Secim) {
    const auto [tam, disi] = paraToplamParcalari(Tutar, Secim);
    return tam + u',' + disi;
}

QString ParaToplamTekSql(const QString& Tutar) {
    const auto [tam, disi] = paraToplamParcalari(Tutar, QString());
    return tam + QStringLiteral(" + ") + disi;
}

double ParaToplamiOku(const std::vector<QVariant>& Satir, std::size_t Ilk) {
    // (the exact part comes as the double nearest to it)
    return sayi(Satir, Ilk) + sayi(Satir, Ilk + 1);
}

QString SinirDisiSatirlarSql(const QStringList& Tutarlar, const QString& Anahtar) {
    QStringList mutlak;
    for (const QString& t : Tutarlar)
        mutlak << QStringLiteral("ABS(%1)").arg(tutarIfadesi(t));
    const QString enBuyuk =
        mutlak.size() == 1 ? mutlak.front() : QStringLiteral("MAXVALUE(%1)").arg(mutlak.join(QStringLiteral(", ")));
    return QStringLiteral("LIST(IIF(%1 < %2, NULL, CAST(CAST(%3 AS BIGINT) AS VARCHAR(20))), ',')")
        .arg(enBuyuk, QLatin1String(kSinirIci), Anahtar);
}

QString SinirIcindeSql(const QString& Tutar) {
    return QStringLiteral("ABS(%1) < %2").arg(tutarIfadesi(Tutar), QLatin1String(kSinirIci));
}

QString SinirDisiKosulu(const QStringList& Tutarlar) {
    QStringList k;
    for (const QString& t : Tutarlar)
        k << QStringLiteral("%1 >= %2 OR %1 <= -%2").arg(t, QLatin1String(kSinirIci));
    return u'(' + k.join(QStringLiteral(" OR ")) + u')';
}

TSinirDisiSatirlar SinirDisiSatirlariOku(const std::vector<QVariant>& Satir, std::size_t Ilk) {
    TSinirDisiSatirlar s;
    if (Ilk < Satir.size() && !Satir[Ilk].isNull()) {
        const QStringList kodlar = Satir[Ilk].toString().split(u',', Qt::SkipEmptyParts);
        s.Sayi = kodlar.size();
        for (const QString& k : kodlar.mid(0, 10))
            s.Kodlar << k.trimmed();
    }
    return s;
}

bool ParaToplamiTam(double Toplam) {
    const int b = std::clamp(OndalikBasamak, 0, 5);
    return std::isfinite(Toplam) && std::fabs(Toplam) < std::pow(10.0, 15 - b);
}

QString ParaToplamiUyarisi(const TSinirDisiSatirlar& Satirlar, std::initializer_list<double> Toplamlar) {
    if (Satirlar.Sayi > 0) {
        QString kodlar = Satirlar.Kodlar.join(QStringLiteral(", "));
        if (Satirlar.Sayi > Satirlar.Kodlar.size())
            kodlar += QStringLiteral(", ...");
        return QStringLiteral("Toplamlar tam değildir: %1 hareketin tutarı %2 sınırını aşıyor (Bl.Kodu: %3). "
                              "Bu hareketlerin tutarlarını hareket kartından düzeltiniz.")
            .arg(Satirlar.Sayi)
            .arg(text::formatNumber(kEnBuyukTutar, 0), kodlar);
    }
    for (double t : Toplamlar)
        if (!ParaToplamiTam(t))
            return QStringLiteral("Toplamlar tam değildir: bir toplam son basamağına kadar gösterilemeyecek kadar büyük.");
    return QString();
}
