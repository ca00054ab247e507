#include "data/ParaKurallari.h"

#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/text/Turkish.h"

#include <algorithm>
#include <cmath>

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
    if (!tur || !odenen || odenen->isNull() || !(odenen->asFloat() > 0))
        return;
    if (kasa && kasa->asString().trimmed() == QLatin1String("1"))
        return;
    if (!tur->asString().trimmed().isEmpty())
        return;
    tur->setValue(QStringLiteral("2"));
    if (kasa && kasa->asString().trimmed().isEmpty())
        kasa->setValue(QStringLiteral("0"));
}

