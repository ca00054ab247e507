// The engine's subscriber card flow: the card reader's datagram, the card's
// subscriber and plate, the entry on the card and the exit through the plate.
#include "vehicleflow/AracIslemU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "data/OturumU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp1254.h"
#include "platform/text/Turkish.h"
#include "platform/ui/SilentAbort.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace {

// The width of the card number columns (ABONE.KARTNO, ARAC.KARTNO).
constexpr int kKartNoUzunlugu = 50;

} // namespace

std::optional<TKartOkumasi> TAracIslem::KartDatagrami(const QByteArray& Veri) {
    QString metin = text::fromCp1254(Veri);
    metin.replace(QLatin1Char(';'), QStringLiteral("\r\n"));
    QStringList satirlar = metin.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!satirlar.isEmpty() && satirlar.last().isEmpty())
        satirlar.removeLast();
    if (satirlar.size() != 2)
        return std::nullopt;
    TKartOkumasi okuma;
    bool cihazVar = false, kartVar = false;
    for (const QString& s : satirlar) {
        const int esit = s.indexOf(QLatin1Char('='));
        if (esit < 0)
            return std::nullopt;
        const QString ad = s.left(esit);
        if (ad.compare(QLatin1String("CIHAZID"), Qt::CaseInsensitive) == 0 && !cihazVar) {
            okuma.CihazId = s.mid(esit + 1);
            cihazVar = true;
        } else if (ad.compare(QLatin1String("KARTID"), Qt::CaseInsensitive) == 0 && !kartVar) {
            okuma.KartId = s.mid(esit + 1);
            kartVar = true;
        } else {
            return std::nullopt;
        }
    }
    // A reading without a card names nobody.
    if (okuma.KartId.isEmpty())
        return std::nullopt;
    return okuma;
}

void TAracIslem::AboneBilgiDoldur(const QString& Anahtar, const db::Statement& Satir) {
    auto deger = [&](const char* ad) { return Satir.value(QString::fromLatin1(ad)); };
    const double kod = deger("BLABONEKODU").toDouble();
    D_Genel->AboneYikamaHakki(false, abone_, kod);
    abone_.AboneKodu = kod;
    abone_.AdiSoyadi = deger("ADI").toString() + ' ' + deger("SOYADI").toString();
    abone_.Aciklama = deger("ACIKLAMA").toString();
    abone_.Uyar = deger("UYAR").toInt();
    abone_.Plaka = Anahtar;
    abone_.TarifeKodu = deger("UCR_TURU").toInt();
    const QDate bitis = deger("ABONELIKBITIS").toDate();
    abone_.AbonelikBitis = bitis.isValid() ? QDateTime(bitis, QTime(0, 0)) : QDateTime();
}

bool TAracIslem::AboneKartBul(const QString& KartId, QString& Plaka, double SeciliUcret) {
    abone_ = TAboneInfoRec();
    abone_.TarifeKodu = static_cast<int>(SeciliUcret);
    Plaka.clear();
    // A card id longer than the card number columns names no card.
    if (KartId.isEmpty() || KartId.size() > kKartNoUzunlugu)
        return false;

    TOkumaSorgusu oku;
    db::Transaction& tr = oku.tr;
    db::Statement& q = oku.q;
    // The subscriber's own card first, then a card of one of its vehicles.
    if (!aboneSatiriBul(q, QStringLiteral("KARTNO"), KartId, true)) {
        q.close();
        tr.commit();
        return false;
    }
    AboneBilgiDoldur(KartId, q);
    const QString kendiKarti = q.value(QStringLiteral("KARTNO")).toString();
    const QString aracKarti = q.value(QStringLiteral("KARTNO1")).toString();
    if (kendiKarti == KartId)
        Plaka = q.value(QStringLiteral("PLAKA")).toString();
    else if (aracKarti == KartId)
        Plaka = q.value(QStringLiteral("PLAKA1")).toString();
    const bool tamEslesme = kendiKarti == KartId || aracKarti == KartId;
    const QDate bitis = q.value(QStringLiteral("ABONELIKBITIS")).toDate();
    q.close();
    tr.commit();
    abone_.Plaka = Plaka;
    if (!tamEslesme)
        return false;
    // With the direct exit of the prepaid mode the entry is the whole stay:
    // a subscription that has ended lets nobody in for free.
    if (PesinCalisma && TOturum::ParkAyariSayi("DIREKTCIKIS") == 1 &&
        (!bitis.isValid() || bitis < sys::Clock::currentDateTime().date())) {
        Plaka.clear();
        return false;
    }
    return true;
}

void TAracIslem::kartIslemiKorumali(const TAracIstegi& Istek) {
    try {
        kartIslemi(Istek);
    } catch (const ui::SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (!KartHatasi || !KartHatasi(Istek.KartNo, Istek.Tur == TAracIstekTuru::KartGiris, e))
            throw;
    }
}

void TAracIslem::kartIslemi(const TAracIstegi& Istek) {
    TD_Genel& v = *D_Genel;
    const QString kart = Istek.KartNo;
    const bool giris = Istek.Tur == TAracIstekTuru::KartGiris;
    QString plaka;
    if (!AboneKartBul(kart, plaka, Istek.UcretKodu)) {
        cihaz_.KartKayitliDegil(kart);
        return;
    }
    // A card whose vehicle has no plate can neither be let in nor out: a
    // movement needs a plate, and the exit finds the vehicle by it.
    if (plaka.trimmed().isEmpty()) {
        cihaz_.KartBildirimi(kart + QStringLiteral(" ") + QStringLiteral("Abone kartına bağlı plaka yok."));
        return;
    }

    if (!giris) {
        kartCikisi(Istek, plaka);
        return;
    }

    // The subscription is judged as the exit judges it: a car let in on a
    // subscription that has ended could not leave on it. It is told here,
    // where the car can still be turned back. (With the prepaid direct exit
    // the entry is the whole stay, judged by AboneKartBul.)
    const bool girisTumKalis = PesinCalisma && TOturum::ParkAyariSayi("DIREKTCIKIS") == 1;
    if (!girisTumKalis && AbonelikBitti(abone_.AbonelikBitis.date(), ProgramTarihi)) {
        cihaz_.KartBildirimi(plaka + QStringLiteral(" ") + QStringLiteral("Abone girişi onaylanmadı. ") +
                              QStringLiteral("Bu abonenin abonelik süresi dolmuş."));
        return;
    }
    if (abone_.Uyar == 1 || abone_.Uyar == 3)
        cihaz_.AboneHareketBildir(true);
    const QString iceride =
        plaka + QStringLiteral(" ") + QStringLiteral("Abone girişi onaylanmadı. Araç içeride görünüyor");
    if (AboneGirisSorgula(QStringLiteral("PLAKA"), TurkceBuyukYaz(plaka))) {
        cihaz_.KartBildirimi(iceride);
        return;
    }
    db::DataSet& g = v.AboneGiris_Ds;
    g.close();
    g.setSelectSql(QStringLiteral("SELECT * FROM HAREKET WHERE 1=-1"));
    g.open();
    TYeniSatir satir(g);
    satir.Yaz("PLAKA", plaka);
    satir.Yaz("ABONE", QStringLiteral("1"));
    if (g.fieldByName(QStringLiteral("GIREN")).asString().isEmpty())
        satir.Yaz("GIREN", KullaniciAdi);
    if (PesinCalisma && TOturum::ParkAyariSayi("DIREKTCIKIS") == 1) {
        satir.Yaz("CIKISTARIHI", ProgramTarihi);
        satir.Yaz("CIKISSAATI", ProgramSaati);
        satir.Yaz("ARACDURUM", QStringLiteral("O"));
        satir.Yaz("KASA", QStringLiteral("0"));
        satir.Yaz("ODEMETURU", -1);
    }
    // The database keeps one movement inside per plate: an entry of the
    // same plate written meanwhile by another workstation fails here.
    if (!satir.CakismadanKaydet()) {
        cihaz_.KartBildirimi(iceride);
        return;
    }
    cihaz_.GirisBariyeriAc(1);
}

QStringList TAracIslem::AbonelikUyarilari(const QDate& Bugun, int Gun) {
    TOkumaSorgusu oku;
    db::Statement& q = oku.q;
    q.prepare(QStringLiteral("SELECT BLABONEKODU,ADI,SOYADI,PLAKA,ABONELIKBITIS FROM ABONE"
                             " WHERE ABONELIKBITIS >= :BAS AND ABONELIKBITIS <= :BIT"));
    q.setParam(QStringLiteral("BAS"), Bugun.addDays(-Gun));
    q.setParam(QStringLiteral("BIT"), Bugun.addDays(Gun));
    q.execute();
    QStringList uyarilar;
    while (q.fetch()) {
        const QDate bitis = q.value(QStringLiteral("ABONELIKBITIS")).toDate();
        uyarilar.append(QStringLiteral("Plaka No : ") + q.value(QStringLiteral("PLAKA")).toString() +
                        QStringLiteral("\r\n") + q.value(QStringLiteral("ADI")).toString() + QStringLiteral(" ") +
                        q.value(QStringLiteral("SOYADI")).toString() + QStringLiteral("\r\n") +
                        text::formatDate(bitis) +
                        (Bugun > bitis ? QStringLiteral(" tarihinde aboneliği bitmiştir!")
                                       : QStringLiteral(" tarihinde aboneliği bitecek!")));
    }
    q.close();
    oku.tr.commit();
    return uyarilar;
}

namespace {
qint64 kartSaatiMs() {
    static QElapsedTimer saat = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return saat.elapsed();
}
} // namespace

void TAracIslem::KartBeklet(const QString& KartNo, bool Giris) {
    std::erase_if(bekleyenKartlar_, [&](const TBekleyenKart& k) { return k.Kart == KartNo && k.Giris == Giris; });
    bekleyenKartlar_.push_back({KartNo, Giris, kartSaatiMs()});
    if (bekleyenKartlar_.size() > KartBekleyenEnCok)
        bekleyenKartlar_.erase(bekleyenKartlar_.begin());
}

std::vector<TAracIslem::TBekleyenKart> TAracIslem::BekleyenKartlariAl() {
    std::vector<TBekleyenKart> l = std::exchange(bekleyenKartlar_, {});
    const qint64 simdi = kartSaatiMs();
    std::erase_if(l, [simdi](const TBekleyenKart& k) { return simdi - k.Zaman > KartBeklemeMs; });
    return l;
}
