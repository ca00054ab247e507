#include "vehicleflow/PtsIslemU.h"
#include "data/ParaKurallari.h"

#include "data/AnahtarUretecU.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvStorage.h"
#include "data/PlakaResimU.h"
#include "data/OturumU.h"
#include "vehicleflow/UcretHesaplaU.h"
#include "lanes/PtsBaglantiU.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/WholeFile.h"

#include <algorithm>
#include <ibase.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString kTekrarGiris = QStringLiteral("Bu araç daha önce giriş yapmış. Tekrar giriş yapılamaz.");
// Readings remembered to tell a copy sent again (several minutes of a busy
// car park).
constexpr std::size_t kIzSayisi = 512;
// From an entry reading to its barrier when nothing holds it (the
// automatic confirmation's second).
constexpr qint64 kOkumadanBariyereMs = 1000;
const QString kAbonelikDolmus =
    QStringLiteral("Bu kişinin abonelik süresi dolmuş. Peşin giriş işlemi yapmalısınız.");
const QString kHaftaSonuYok =
    QStringLiteral("Bu kişinin Cumartesi veya Pazar günü için park girişi yok.\r\nÜcretlendirme peşin yapılacak.");
const QString kHesaplanamadi = QStringLiteral("Ücret hesaplanamadı: aracın tarifesi bulunamadı.");
const QString kAbonelikBitti = QStringLiteral("Bu kişinin abonelik süresi dolmuş. Abonenize bilgi veriniz.");
const QString kOkunamayanIcerdeDegil = QStringLiteral("Plakası okunamayan giriş artık içeride değil.");

using Alanlar = std::vector<std::pair<QString, QVariant>>;

QString metin(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asString(); }
double sayi(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asFloat(); }
void yaz(db::DataSetBase& ds, const char* alan, const QVariant& d) {
    ds.fieldByName(QString::fromLatin1(alan)).setValue(d);
}

QString anahtarMetni(double anahtar) { return QString::number(anahtar, 'f', 0); }

// The row another connection held stayed held past the wait
// (TD_Genel::KilitBeklemeSaniye), or changed under the write.
bool kilitHatasi(const db::DbError& e) {
    return e.hasCode(isc_lock_timeout) || e.hasCode(isc_lock_conflict) || e.hasCode(isc_update_conflict) ||
           e.hasCode(isc_deadlock);
}

// The holder of the row committed while this write waited for it: the
// write is tried again on the row as it is now (its conditions decide).
bool yenidenDenenir(const db::DbError& e) { return e.hasCode(isc_update_conflict) && !e.hasCode(isc_lock_timeout); }

// Runs Yaz, again when the row it waited for was changed meanwhile by the
// connection that held it (a few times at most). The wait as a whole is
// the one wait for a held row: a write that waited it out is not tried
// again (the server tells a time-out as a conflict too), so the lane waits
// a few seconds at most, never a multiple of them.
template <typename F>
auto kilitBekleyerek(F&& Yaz) {
    // The server counts the wait in whole seconds: a time-out ends within
    // the last second of it.
    constexpr qint64 kBeklendi = qint64(TD_Genel::KilitBeklemeSaniye - 1) * 1000;
    QElapsedTimer sure;
    sure.start();
    for (int deneme = 1;; ++deneme) {
        try {
            return Yaz();
        } catch (const db::DbError& e) {
            if (deneme >= 3 || !yenidenDenenir(e) || sure.elapsed() >= kBeklendi)
                throw;
        }
    }
}

// Writes columns of one movement by its key, in a transaction of its own;
// SadeceBekleyen: only while it is still pending ('B'). Returns how many
// rows changed (0 or 1): a pending row that another workstation or the
// operator took meanwhile is left alone. A row another connection holds is
// waited for a moment (Bekle), else the write fails at once. Column names
// come from code only; every value is a parameter.
int satirYaz(double Kod, const Alanlar& Degerler, bool SadeceBekleyen = false, bool Bekle = true) {
    TD_Genel& v = *D_Genel;
    QString sql = QStringLiteral("UPDATE HAREKET SET ");
    for (std::size_t i = 0; i < Degerler.size(); ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + Degerler[i].first + QStringLiteral("=:") + Degerler[i].first;
    sql += QStringLiteral(" WHERE BLHRKKODU=:ANAHTAR");
    if (SadeceBekleyen)
        sql += QStringLiteral(" AND ARACDURUM='B'");
    return kilitBekleyerek([&] {
        db::Transaction tr(v.Vandrel_DB, Bekle ? TD_Genel::KilitBekleyen() : db::TransactionParams{});
        tr.start();
        db::Statement q(v.Vandrel_DB, &tr);
        q.prepare(sql);
        for (const auto& [ad, deger] : Degerler)
            q.setParam(ad, deger);
        q.setParam(QStringLiteral("ANAHTAR"), Kod);
        q.execute();
        const int n = q.rowsAffected();
        q.close();
        tr.commit();
        return n;
    });
}

// The database refused a second movement inside for the same plate.
bool plakaIcerde(const db::DbError& e) { return e.hasCode(isc_unique_key_violation) || e.hasCode(isc_no_dup); }

bool yikamaVar(db::DataSetBase& h) {
    for (const char* a : {"ICYIKAMA", "DISYIKAMA", "ICDISYIKAMA"})
        if (metin(h, a) == QLatin1String("1"))
            return true;
    return false;
}

// The exit row (PtsCikis_Ds) of movement Kod, in edit state.
db::DataSet& cikisSatiri(double Kod) {
    db::DataSet& c = D_Genel->PtsCikis_Ds;
    c.close();
    c.setParam(QStringLiteral("P1"), Kod);
    c.open();
    if (c.isEmpty())
        throw db::DbError(QStringLiteral("Hareket bulunamadı: ") + anahtarMetni(Kod));
    c.edit();
    return c;
}

} // namespace

TPtsIslem::TPtsIslem(TAracIslem& Motor, TAracIslemArayuzu& Arayuz, TPtsArayuzu& PtsArayuz,
                     const TMvStorage& IstasyonAyari, TAboneInfoRec& AboneBilgi)
    : motor_(Motor), arayuz_(Arayuz), pts_(PtsArayuz), ayar_(IstasyonAyari), abone_(AboneBilgi) {}

bool TPtsIslem::istasyonAcik(const char* Anahtar) const {
    return TOturum::DepoAcik(ayar_, QString::fromLatin1(Anahtar));
}

int TPtsIslem::istasyonSayi(const char* Anahtar, int Varsayilan) const {
    bool ok = false;
    const int n = ayar_.ReadValue(QString::fromLatin1(Anahtar)).trimmed().toInt(&ok);
    return ok ? n : Varsayilan;
}

// ---------------------------------------------------------------------------
// Tariffs

bool TPtsIslem::TarifeVar(double TarifeKodu) {
    if (TarifeKodu <= 0)
        return false;
    return TAracIslem::IlkDeger(QStringLiteral("SELECT COUNT(*) FROM AYARUCRET WHERE BLUCRKODU=:K"),
                                {{QStringLiteral("K"), TarifeKodu}})
               .toInt() > 0;
}

bool TPtsIslem::GunlukFiyat(double TarifeKodu, double& Fiyat) { return TAracIslem::GunlukFiyat(TarifeKodu, Fiyat); }

// ---------------------------------------------------------------------------
// Pictures

void TPtsIslem::resimKaydet(bool Giris, double Kod, const QString& Plaka, const QByteArray& Jpeg) {
    if (!PlakaResim || Jpeg.isEmpty())
        return;
    // A picture that cannot be stored never stops the movement: the vehicle
    // is recorded and let through, the picture waits for its month's file
    // and the failure is logged.
    try {
        PlakaResim->PlakaResmiKaydet(Giris, Kod, Plaka, Jpeg, ProgramTarihi);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Plate picture of movement" << anahtarMetni(Kod) << "not stored:" << e.what();
    }
}

void TPtsIslem::CikisResmiKaydet(double Kod, const QString& Plaka, const QByteArray& Jpeg) {
    if (Kod == cikisResmiKodu_ || Jpeg.isEmpty())
        return;
    cikisResmiKodu_ = Kod;
    resimKaydet(false, Kod, Plaka, Jpeg);
}

// ---------------------------------------------------------------------------
// Entry

void TPtsIslem::kenaraAyir(double Kod, const QString& Plaka, const QString& Neden) {
    // Only a row still pending: one that went in meanwhile stays as it is.
    satirYaz(Kod, {{QStringLiteral("PTS_DURUM"), TD_Genel::PtsKenarda}, {QStringLiteral("ACIKLA"), Neden}}, true);
    pts_.PtsGirisListesiYenile();
    pts_.PtsGirisKenaraAyrildi(Kod, Plaka, Neden);
}

bool TPtsIslem::KenaraAyirmayiDene(double Kod, const QString& Neden) {
    try {
        satirYaz(Kod, {{QStringLiteral("PTS_DURUM"), TD_Genel::PtsKenarda}, {QStringLiteral("ACIKLA"), Neden}}, true,
                 false);
    } catch (const db::DbError& e) {
        if (!kilitHatasi(e))
            throw;
        return false;
    }
    pts_.PtsGirisListesiYenile();
    return true;
}

bool TPtsIslem::KenardanGeriAl(double Kod) {
    TD_Genel& v = *D_Genel;
    const int n = kilitBekleyerek([&] {
        db::Transaction tr(v.Vandrel_DB, TD_Genel::KilitBekleyen());
        tr.start();
        db::Statement q(v.Vandrel_DB, &tr);
        // Unread (its plate "OKUNAMADI" or the receipt number given in its
        // place) or read, as it came.
        q.prepare(QStringLiteral("UPDATE HAREKET SET ACIKLA=NULL, PTS_DURUM=IIF(UPPER(PLAKA)='OKUNAMADI' OR "
                                 "PLAKA=HAREKETKODU, 3, 1) WHERE BLHRKKODU=:ANAHTAR AND ARACDURUM='B'"));
        q.setParam(QStringLiteral("ANAHTAR"), Kod);
        q.execute();
        const int n = q.rowsAffected();
        q.close();
        tr.commit();
        return n;
    });
    pts_.PtsGirisListesiYenile();
    return n == 1;
}

bool TPtsIslem::SatirTutuluyor(double Kod) {
    // Asked without waiting, in a transaction of its own that writes
    // nothing: the lane never waits here.
    TD_Genel& v = *D_Genel;
    db::Transaction tr(v.Vandrel_DB, db::TransactionParams{});
    tr.start();
    auto geriAl = qScopeGuard([&tr] {
        if (tr.active())
            tr.rollback();
    });
    db::Statement q(v.Vandrel_DB, &tr);
    q.prepare(QStringLiteral("SELECT BLHRKKODU FROM HAREKET WHERE BLHRKKODU=:ANAHTAR WITH LOCK"));
    q.setParam(QStringLiteral("ANAHTAR"), Kod);
    try {
        q.execute();
        q.fetch();
    } catch (const db::DbError& e) {
        if (!kilitHatasi(e))
            throw;
        return true;
    }
    q.close();
    return false;
}

double TPtsIslem::BekleyenGiris(const QString& Plaka) {
    const QString plaka = Plaka.trimmed();
    if (plaka.isEmpty() || plaka == QLatin1String(PtsOkunamadi))
        return 0;
    return TAracIslem::IlkDeger(QStringLiteral("SELECT FIRST 1 BLHRKKODU FROM HAREKET WHERE ARACDURUM='B' AND "
                                               "UPPER(PLAKA)=UPPER(CAST(:PLAKA AS VARCHAR(250))) "
                                               "ORDER BY GIRISTARIHI DESC, GIRISSAATI DESC, BLHRKKODU DESC"),
                                {{QStringLiteral("PLAKA"), plaka}})
        .toDouble();
}

bool TPtsIslem::okundugundaIcerdeydi(double Kod, const QString& Plaka) {
    // The reading of pending entry Kod came while another movement of the
    // plate was inside (it went in before, and out only after): the box's
    // resend or a double read of that car, confirmed late, never a second
    // car. A car that came back after leaving was read after its exit.
    // The plate's movements are found through the plate index alone: the
    // state index would add every movement that ever went out.
    db::Statement& q = D_Genel->SakliSorgu(
        QStringLiteral("SELECT FIRST 1 1 FROM HAREKET B JOIN HAREKET H ON "
                       "UPPER(H.PLAKA)=UPPER(CAST(:PLAKA AS VARCHAR(250))) AND H.BLHRKKODU<>B.BLHRKKODU "
                       "WHERE B.BLHRKKODU=:KOD AND COALESCE(H.ARACDURUM, '')='O' "
                       "AND H.GIRISTARIHI+H.GIRISSAATI<=B.GIRISTARIHI+B.GIRISSAATI "
                       "AND H.CIKISTARIHI+H.CIKISSAATI>=B.GIRISTARIHI+B.GIRISSAATI"));
    auto kapat = qScopeGuard([&q] { q.close(); });
    q.setParam(QStringLiteral("PLAKA"), Plaka.trimmed());
    q.setParam(QStringLiteral("KOD"), Kod);
    q.execute();
    return q.fetch();
}

bool TPtsIslem::KilitHatasi(const std::exception& E) {
    const auto* d = dynamic_cast<const db::DbError*>(&E);
    return d && kilitHatasi(*d);
}

TPtsIslem::TOkumaIzi TPtsIslem::izAl(int Serit, const QString& Plaka, const QByteArray& Jpeg, const QDateTime& Zaman) {
    // Carried out now by the program clock, the one that dates readings
    // (the system time may have been set since the program started).
    return TOkumaIzi{Serit, Plaka.trimmed(), ResimOzeti(Jpeg), Zaman, ProgramSimdi(), QDateTime()};
}

bool TPtsIslem::kopyaMi(const TOkumaIzi& Iz) const {
    // A picture is never taken twice the same to the byte: the same picture
    // at the same lane is the same reading, whatever came between.
    if (Iz.Ozet.isEmpty())
        return false;
    auto plaka = [](const QString& p) { return OkunmamisPlaka(p) ? QString() : p.trimmed(); };
    for (const TOkumaIzi& o : sonOkumalar_)
        if (o.Serit == Iz.Serit && o.Ozet == Iz.Ozet && plaka(o.Plaka).compare(plaka(Iz.Plaka), Qt::CaseInsensitive) == 0 &&
            (!o.Zaman.isValid() || !Iz.Zaman.isValid() || std::abs(o.Zaman.secsTo(Iz.Zaman)) <= PtsKopyaSaniye))
            return true;
    return false;
}

bool TPtsIslem::ciftOkumaMi(const TOkumaIzi& Iz) const {
    if (Iz.Serit <= 0 || !OkunmamisPlaka(Iz.Plaka) || !Iz.Zaman.isValid())
        return false;
    for (auto o = sonOkumalar_.rbegin(); o != sonOkumalar_.rend(); ++o) {
        if (o->Serit != Iz.Serit || o->CiftOkuma || !OkunmamisPlaka(o->Plaka) || !o->Zaman.isValid())
            continue;
        const qint64 ara = std::abs(o->Zaman.msecsTo(Iz.Zaman));
        if (ara < PtsEnKisaGecisMs && ara >= PtsBirlikteMs)
            return true;
        // A reading that waited (the database away, a held row, the lane
        // catching up) let its car through only when it was carried out:
        // timed as if it had been read then (less the second from a
        // reading to its barrier), a reading of that lane until it has
        // driven on is still that car. One read before the box got the
        // first through is another car: while the barrier could not open,
        // a guard let them through by hand; and a car read at that lane
        // while it waited shows its own car had gone before.
        // (A wait shorter than a passage, a busy workstation's, changes
        // nothing: the cars behind keep the pace they came at.)
        if (o->Islendi.isValid() && o->Zaman.msecsTo(o->Islendi) >= PtsEnKisaGecisMs) {
            const QDateTime gecti = o->Islendi.addMSecs(-kOkumadanBariyereMs);
            const QDateTime alindi = o->Kabul.isValid() ? o->Kabul : o->Zaman;
            if (alindi.msecsTo(Iz.Zaman) >= PtsBirlikteMs &&
                gecti.msecsTo(Iz.Zaman) < PtsEnKisaGecisMs && !arkasindanGeldi(*o, gecti))
                return true;
        }
    }
    return false;
}

bool TPtsIslem::arkasindanGeldi(const TOkumaIzi& O, const QDateTime& Kadar) const {
    for (const TOkumaIzi& o : sonOkumalar_)
        if (o.Serit == O.Serit && !o.CiftOkuma && o.Zaman.isValid() && o.Zaman < Kadar &&
            O.Zaman.msecsTo(o.Zaman) >= PtsEnKisaGecisMs)
            return true;
    return false;
}

namespace {

QString izSatiri(int Serit, const QString& Plaka, const QByteArray& Ozet, const QDateTime& Zaman,
                 const QDateTime& Islendi, double Kod, bool CiftOkuma) {
    QString plaka = Plaka;
    plaka.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    plaka.remove(QLatin1Char('\r'));
    auto zaman = [](const QDateTime& z) { return z.isValid() ? z.toString(Qt::ISODateWithMs) : QString(); };
    return QString::number(Serit) + QLatin1Char('\t') + QString::fromLatin1(Ozet.toHex()) + QLatin1Char('\t') +
           zaman(Zaman) + QLatin1Char('\t') + plaka + QLatin1Char('\t') + zaman(Islendi) + QLatin1Char('\t') +
           (Kod > 0 ? anahtarMetni(Kod) : QString()) + QLatin1Char('\t') + (CiftOkuma ? QStringLiteral("1") : QString()) +
           QLatin1Char('\n');
}

}  // namespace

void TPtsIslem::IzDosyasiKur(const QString& Dosya) {
    izDosyasi_ = Dosya;
    izDosyaSatiri_ = 0;
    sonOkumalar_.clear();
    if (Dosya.isEmpty())
        return;
    QFile f(Dosya);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // A line cut short by a crash is left out.
    const QList<QByteArray> satirlar = f.readAll().split('\n');
    for (const QByteArray& s : satirlar) {
        const QStringList a = QString::fromUtf8(s).split(QLatin1Char('\t'));
        // (lines of earlier builds have no time carried out, nor the entry
        // row written, nor the mark of a double read)
        if (a.size() < 4 || a.size() > 7)
            continue;
        bool ok = false;
        const int serit = a[0].toInt(&ok);
        if (!ok)
            continue;
        ++izDosyaSatiri_;
        TOkumaIzi iz{serit, a[3], QByteArray::fromHex(a[1].toLatin1()), QDateTime::fromString(a[2], Qt::ISODateWithMs),
                     a.size() >= 5 ? QDateTime::fromString(a[4], Qt::ISODateWithMs) : QDateTime(), QDateTime()};
        // The row a pending entry wrote: its barrier may open after a
        // restart (a confirmation that waited).
        if (a.size() >= 6) {
            const double kod = a[5].toDouble(&ok);
            iz.Kod = ok && kod > 0 ? kod : 0;
        }
        // A double read set aside: the car after it is timed from the car
        // let in, not from this.
        iz.CiftOkuma = a.size() == 7 && a[6] == QLatin1String("1");
        // A later line of the same entry row (its barrier opened late)
        // tells more of that reading.
        auto ayni = iz.Kod > 0 ? std::find_if(sonOkumalar_.rbegin(), sonOkumalar_.rend(),
                                              [&](const TOkumaIzi& o) { return o.Kod == iz.Kod; })
                               : sonOkumalar_.rend();
        if (ayni != sonOkumalar_.rend()) {
            *ayni = std::move(iz);
            continue;
        }
        sonOkumalar_.push_back(std::move(iz));
        if (sonOkumalar_.size() > kIzSayisi)
            sonOkumalar_.pop_front();
    }
    // The exit read last at this gate before the restart.
    for (auto o = sonOkumalar_.rbegin(); o != sonOkumalar_.rend(); ++o)
        if (o->Serit == 0) {
            sonCikisPlakasi_ = o->Plaka;
            sonCikisZamani_ = o->Zaman;
            break;
        }
}

bool TPtsIslem::izDosyasiniYaz() {
    QString hepsi;
    for (const TOkumaIzi& o : sonOkumalar_)
        hepsi += izSatiri(o.Serit, o.Plaka, o.Ozet, o.Zaman, o.Islendi, o.Kod, o.CiftOkuma);
    QDir().mkpath(QFileInfo(izDosyasi_).path());
    if (sys::writeWholeFile(izDosyasi_, hepsi.toUtf8())) {
        izDosyaSatiri_ = int(sonOkumalar_.size());
        return true;
    }
    qWarning().noquote() << "Readings handed in lately not written anew to" << izDosyasi_;
    return false;
}

void TPtsIslem::izEkle(TOkumaIzi Iz) {
    const TOkumaIzi& eklenen = sonOkumalar_.emplace_back(std::move(Iz));
    izSatiriYaz(eklenen);
    if (sonOkumalar_.size() > kIzSayisi)
        sonOkumalar_.pop_front();
}

void TPtsIslem::izSatiriYaz(const TOkumaIzi& Iz) {
    const QString satir = izSatiri(Iz.Serit, Iz.Plaka, Iz.Ozet, Iz.Zaman, Iz.Islendi, Iz.Kod, Iz.CiftOkuma);
    if (izDosyasi_.isEmpty())
        return;
    // One line appended per reading; the file is written anew from memory
    // once it holds twice what is remembered.
    if (izDosyaSatiri_ >= int(2 * kIzSayisi) && izDosyasiniYaz())
        return;
    QDir().mkpath(QFileInfo(izDosyasi_).path());
    QFile f(izDosyasi_);
    // It names cars and when they were seen: the user's alone.
    if (sys::openOwnerOnly(f, QIODevice::Append) && f.write(satir.toUtf8()) == satir.toUtf8().size()) {
        ++izDosyaSatiri_;
        return;
    }
    qWarning().noquote() << "Reading handed in not kept in" << izDosyasi_ << f.errorString();
}

double TPtsIslem::GirisOkumasi(int Serit, const TClientPacket& Paket, double SeciliUcret, bool Elden) {
    TD_Genel& v = *D_Genel;
    QString plaka = Paket.Plate.trimmed();
    // A reading handed over before it was dated counts from now.
    TOkumaIzi iz = izAl(Serit, plaka, Paket.Jpeg,
                        Paket.Zaman.isValid()       ? Paket.Zaman
                        : ProgramZamani.isValid() ? ProgramZamani
                                                  : sys::Clock::currentDateTime());
    iz.Kabul = Paket.Kabul;
    if (!Elden && kopyaMi(iz))
        return GirisKopyasi;
    if (!Elden && ciftOkumaMi(iz)) {
        // Remembered, so that its own copy is told as one.
        iz.CiftOkuma = true;
        izEkle(std::move(iz));
        return GirisCiftOkuma;
    }
    const bool okunamadi = plaka.isEmpty();
    int durum = -1;
    double kalan = 0;
    // The notification below speaks of this reading's subscriber only.
    abone_ = TAboneInfoRec();
    if (okunamadi)
        plaka = QString::fromLatin1(PtsOkunamadi);
    else
        durum = motor_.AboneKontrol(plaka, kalan, false, SeciliUcret);

    db::DataSet& p = v.PtsHareket_Ds;
    if (!p.active())
        p.open();
    const QString okunanPlaka = plaka;
    auto ekle = [&] {
        plaka = okunanPlaka;
        p.insert();
        try {
            if (okunamadi && istasyonAcik("PTSOKUNMAYANPLAKASERINOVER")) {
                const int no = v.NewKodu(1, QStringLiteral("FIS_GEN"));
                const QString kod = TOturum::ParkAyari("FISBASEK").toString() +
                                    SifirDoldur(QString::number(no), TOturum::ParkAyari("FISBASAMAKSAYI").toString()) +
                                    TOturum::ParkAyari("FISSONEK").toString();
                yaz(p, "HAREKETKODU", kod);
                plaka = kod;
            }
            // The entry is dated by the moment the camera read it, not by the
            // moment it is handled.
            if (Paket.Zaman.isValid()) {
                yaz(p, "GIRISTARIHI", Paket.Zaman.date());
                yaz(p, "GIRISSAATI", Paket.Zaman.time());
            }
            yaz(p, "PLAKA", plaka);
            yaz(p, "BARIYERNO", Serit);
            yaz(p, "PTS_ISTASYON", v.PtsIstasyonu);
            yaz(p, "ABONE", durum != -1 ? QStringLiteral("1") : QStringLiteral("0"));
            yaz(p, "UCR_TURU", SeciliUcret);
            if (okunamadi)
                yaz(p, "PTS_DURUM", 3);
            p.post();
        } catch (...) {
            if (p.editing())
                p.cancel();
            throw;
        }
    };
    try {
        ekle();
    } catch (const db::DbError& e) {
        // The key drawn stands among rows already there: the generator is
        // behind them (rows put in by hand, an old copy brought back). It
        // is moved past them and the reading is written once more.
        if (!e.hasCode(isc_unique_key_violation) || !AnahtarUreteciniIlerlet(v.Vandrel_DB, HareketUreteci))
            throw;
        ekle();
    }
    const double kod = sayi(p, "BLHRKKODU");
    iz.Kod = kod;
    izEkle(std::move(iz));
    // The picture waits for the barrier of a subscriber let in at once.
    auto resim = qScopeGuard([&] { resimKaydet(true, kod, plaka, Paket.Jpeg); });

    if (PesinCalisma && durum == 2) {
        Alanlar a = {{QStringLiteral("PTS_DURUM"), 2}, {QStringLiteral("GIREN"), KullaniciAdi}};
        if (TOturum::ParkAyariSayi("DIREKTCIKIS") == 1) {
            a.emplace_back(QStringLiteral("ARACDURUM"), QStringLiteral("O"));
            a.emplace_back(QStringLiteral("CIKISTARIHI"), ProgramTarihi);
            a.emplace_back(QStringLiteral("CIKISSAATI"), ProgramSaati);
        } else {
            a.emplace_back(QStringLiteral("ARACDURUM"), QStringLiteral("I"));
        }
        int alindi = 0;
        try {
            alindi = satirYaz(kod, a, true);
        } catch (const db::DbError& e) {
            if (!plakaIcerde(e))
                throw;
            kenaraAyir(kod, plaka, kTekrarGiris);
            return kod;
        }
        if (alindi == 1)
            arayuz_.GirisBariyeriAc(Serit);
    }
    pts_.PtsGirisListesiYenile();
    if (durum != -1 && (abone_.Uyar == 1 || abone_.Uyar == 3))
        arayuz_.AboneHareketBildir(true);
    // A subscription that has ended is judged at the exit as no
    // subscription: the operator hears of it now, while the car is still
    // at the entry.
    if (durum == 0)
        pts_.PtsBildirimi(okunanPlaka + QStringLiteral(" : ") + kAbonelikBitti);
    return kod;
}

void TPtsIslem::GirisPlakasiDuzelt(double Kod, const QString& Plaka) {
    double kalan = 0;
    const int durum = motor_.AboneKontrol(Plaka, kalan, false, 0);
    satirYaz(Kod, {{QStringLiteral("PLAKA"), Plaka.left(PtsPlakaUzunlugu)},
                   {QStringLiteral("ABONE"), durum != -1 ? QStringLiteral("1") : QStringLiteral("0")}});
}

bool TPtsIslem::fisYaz(bool Abone, bool Onizleme) {
    Q_UNUSED(Onizleme);
    const bool yaz = Abone ? istasyonAcik("FISYAZABONE") : istasyonAcik("FISYAZ");
    if (!yaz)
        return true;
    db::DataSet& h = D_Genel->Hareket_Ds;
    if (istasyonSayi("FISYAZTIP") != 0) {
        arayuz_.FisYazdir(h, QStringLiteral("I"));
        return true;
    }
    return arayuz_.TasarimYazdir(QStringLiteral("fisayar.ini"), QStringLiteral("fis.mlf"), h);
}

void TPtsIslem::girisTamamla(int Serit) {
    arayuz_.GirisBariyeriAc(Serit);
    pts_.PtsGirisListesiYenile();
    pts_.DolulukGuncelle();
}

bool TPtsIslem::OtomatikOnaylanir(double Kod) {
    db::DataSet& q = D_Genel->PtsGiris_Q;
    if (!q.active() || !q.locate(QStringLiteral("BLHRKKODU"), Kod))
        return false;
    // A row set aside waits for the operator.
    if (q.fieldByName(QStringLiteral("PTS_DURUM")).asInteger() == TD_Genel::PtsKenarda)
        return false;
    if (!PesinCalisma)
        return true;
    // Paying at the entry, only a subscriber whose subscription lets him in
    // today goes in unattended; one that ended, or a weekend he may not
    // park, is the operator's (the confirmation would refuse it every turn).
    if (q.fieldByName(QStringLiteral("ABONE")).asString() != QLatin1String("1"))
        return false;
    double kalan = 0;
    return motor_.AboneKontrol(q.fieldByName(QStringLiteral("PLAKA")).asString(), kalan, false, 0) == 2;
}

void TPtsIslem::girisBariyeriAcildi(double Kod) {
    // (by the clock that dated the reading)
    const QDateTime simdi = ProgramSimdi();
    for (auto o = sonOkumalar_.rbegin(); o != sonOkumalar_.rend(); ++o)
        if (o->Kod == Kod) {
            // Only a barrier that came a passage or more after its reading
            // tells anything (a confirmation that waited), and only of an
            // unread car (they alone are timed against each other); kept
            // across a restart by one more line of the reading, not the
            // file written anew.
            const qint64 bekledi = o->Zaman.isValid() ? o->Zaman.msecsTo(simdi) : 0;
            if (OkunmamisPlaka(o->Plaka) && bekledi >= PtsEnKisaGecisMs &&
                (!o->Islendi.isValid() || o->Islendi < simdi)) {
                o->Islendi = simdi;
                izSatiriYaz(*o);
            }
            return;
        }
}

bool TPtsIslem::GirisOnayla(double Kod, const QString& Plaka, double SeciliUcret, bool Otomatik) {
    return girisOnayla(Kod, Plaka, SeciliUcret, Otomatik, nullptr);
}

bool TPtsIslem::girisOnayla(double Kod, const QString& Plaka, double SeciliUcret, bool Otomatik,
                            const TPesinSecim* Secim) {
    if (Kod <= 0 || Plaka.trimmed().isEmpty())
        return false;
    TD_Genel& v = *D_Genel;
    // The operator may have confirmed or removed it meanwhile from the
    // vehicles window.
    if (TAracIslem::HareketAlani(Kod, QStringLiteral("ARACDURUM")).toString() != QLatin1String("B")) {
        pts_.PtsGirisListesiYenile();
        return false;
    }
    // Set aside (here or on another workstation) since the list was read:
    // it waits for the operator.
    if (Otomatik && TAracIslem::HareketAlani(Kod, QStringLiteral("PTS_DURUM")).toInt() == TD_Genel::PtsKenarda) {
        pts_.PtsGirisListesiYenile();
        return false;
    }
    const bool okunamadi = Plaka == QLatin1String(PtsOkunamadi);
    if (!okunamadi && (TAracIslem::HrkLocate(QStringLiteral("PLAKA"), Plaka) || okundugundaIcerdeydi(Kod, Plaka))) {
        // The timer sets it aside and goes on with the next car; the
        // operator who pressed F5 is told at once.
        if (Otomatik)
            kenaraAyir(Kod, Plaka, kTekrarGiris);
        else
            arayuz_.Bilgi(kTekrarGiris);
        return false;
    }
    int serit = 1;
    if (pts_.Giris2BariyerVar()) {
        const int b = TAracIslem::HareketAlani(Kod, QStringLiteral("BARIYERNO")).toInt();
        serit = b == 2 ? 2 : 1;
    }
    double kalan = 0;
    const int durum = okunamadi ? -1 : motor_.AboneKontrol(Plaka, kalan, false, SeciliUcret);
    const bool direktCikis = TOturum::ParkAyariSayi("DIREKTCIKIS") == 1;

    if (PesinCalisma) {
        if (durum == 2) {
            arayuz_.AbonePaneliGoster(kalan);
            int alindi = 0;
            if (direktCikis) {
                const QDateTime simdi = v.SunucuZamani();
                alindi = al(Kod, Plaka, {{QStringLiteral("PTS_DURUM"), 2},
                                         {QStringLiteral("ARACDURUM"), QStringLiteral("O")},
                                         {QStringLiteral("CIKISTARIHI"), simdi.date()},
                                         {QStringLiteral("CIKISSAATI"), simdi.time()},
                                         {QStringLiteral("ODEMETURU"), -1}});
            } else {
                alindi = al(Kod, Plaka,
                            {{QStringLiteral("PTS_DURUM"), 2}, {QStringLiteral("ARACDURUM"), QStringLiteral("I")}});
            }
            if (alindi != 1)
                return false;
            girisTamamla(serit);
            return true;
        }
        // Unattended, only a valid subscriber goes in: any other entry
        // pays at the operator's confirmation (boxes and the tariff dialog
        // are the operator's).
        if (Otomatik)
            return false;
        if (!Secim) {
            if (durum == 0)
                arayuz_.Bilgi(kAbonelikDolmus);
            else if (durum == 3)
                arayuz_.Bilgi(kHaftaSonuYok);
            // The tariff is chosen in a window shown after this turn: the
            // other lanes go on while the operator chooses. The choice
            // confirms the entry in a short turn of its own, which looks at
            // the row again (still pending, its plate not inside meanwhile).
            motor_.PencereSonra([this, Kod, Plaka, SeciliUcret] {
                TPesinSecim secim;
                if (!arayuz_.PesinGirisSec(secim.Tarife, secim.Gunluk))
                    return;
                motor_.Sira([this, Kod, Plaka, SeciliUcret, secim] {
                    girisOnayla(Kod, Plaka, SeciliUcret, false, &secim);
                });
            });
            return false;
        }
        const double tarife = Secim->Tarife;
        const bool gunluk = Secim->Gunluk;
        double fiyat = 0;
        if (gunluk) {
            if (!GunlukFiyat(tarife, fiyat))
                fiyat = 0;
        } else {
            YenidenAc(v.QTarife);
            fiyat = v.QTarife.locate(QStringLiteral("BLUCRKODU"), tarife)
                        ? ParaYuvarla(v.QTarife.fieldByName(QStringLiteral("PESINUCRET")).asFloat())
                        : 0;
        }
        Alanlar a = {{QStringLiteral("PTS_DURUM"), 2},
                     {QStringLiteral("UCR_TURU"), tarife},
                     {QStringLiteral("UCR_TURU_GUNLUK"), gunluk ? QStringLiteral("1") : QStringLiteral("0")},
                     {QStringLiteral("TOPLAMUCRET"), fiyat},
                     {QStringLiteral("ODENEN"), fiyat},
                     {QStringLiteral("ODEMETURU"), 0},
                     {QStringLiteral("TUTARTURU"), QStringLiteral("2")},
                     {QStringLiteral("PESIN"), 1},
                     {QStringLiteral("KASA"), QStringLiteral("0")}};
        if (direktCikis) {
            const QDateTime simdi = v.SunucuZamani();
            a.emplace_back(QStringLiteral("ARACDURUM"), QStringLiteral("O"));
            a.emplace_back(QStringLiteral("CIKAN"), KullaniciAdi);
            a.emplace_back(QStringLiteral("CIKISTARIHI"), simdi.date());
            a.emplace_back(QStringLiteral("CIKISSAATI"), simdi.time());
        } else {
            a.emplace_back(QStringLiteral("ARACDURUM"), QStringLiteral("I"));
        }
        if (al(Kod, Plaka, a) != 1)
            return false;
        // The barrier first: the ticket and the lists do not hold the car.
        arayuz_.GirisBariyeriAc(serit);
        girisBariyeriAcildi(Kod);
        if (TAracIslem::HareketSorgula(QStringLiteral("BLHRKKODU"), anahtarMetni(Kod)))
            fisYaz(metin(v.Hareket_Ds, "ABONE") == QLatin1String("1"), false);
        pts_.PtsGirisListesiYenile();
        pts_.DolulukGuncelle();
        return true;
    }

    if (al(Kod, Plaka, {{QStringLiteral("PTS_DURUM"), 2}, {QStringLiteral("ARACDURUM"), QStringLiteral("I")}}) != 1)
        return false;
    arayuz_.GirisBariyeriAc(serit);
    girisBariyeriAcildi(Kod);
    if (TAracIslem::HareketSorgula(QStringLiteral("BLHRKKODU"), anahtarMetni(Kod)))
        fisYaz(durum != -1, true);
    pts_.PtsGirisListesiYenile();
    pts_.DolulukGuncelle();
    return true;
}

int TPtsIslem::al(double Kod, const QString& Plaka, const std::vector<std::pair<QString, QVariant>>& Degerler) {
    // One conditional update takes the pending row: the workstation whose
    // update changes it opens the barrier, any other one finds it gone.
    // The user logged in here let the car in.
    Alanlar degerler = Degerler;
    if (std::none_of(degerler.begin(), degerler.end(),
                     [](const auto& d) { return d.first == QLatin1String("GIREN"); }))
        degerler.emplace_back(QStringLiteral("GIREN"), KullaniciAdi);
    int n = 0;
    try {
        n = satirYaz(Kod, degerler, true);
    } catch (const db::DbError& e) {
        // The same plate went in at another lane in between.
        if (!plakaIcerde(e))
            throw;
        kenaraAyir(Kod, Plaka, kTekrarGiris);
        return 0;
    }
    if (n != 1)
        pts_.PtsGirisListesiYenile();
    return n;
}

// ---------------------------------------------------------------------------
// Exit

TPtsCikisSonucu TPtsIslem::CikisIslem(const QString& Plaka, const QByteArray& Jpeg, double SeciliUcret,
                                      const QDateTime& Zaman) {
    TPtsCikisSonucu s;
    // The stay ends when the camera read it: the program clock's date and
    // time stand at that moment while it is priced and closed.
    const QDate simdiTarih = ProgramTarihi;
    const QTime simdiSaat = ProgramSaati;
    auto saatiGeriKoy = qScopeGuard([&] {
        ProgramTarihi = simdiTarih;
        ProgramSaati = simdiSaat;
    });
    if (Zaman.isValid() && Zaman < QDateTime(simdiTarih, simdiSaat)) {
        ProgramTarihi = Zaman.date();
        ProgramSaati = Zaman.time();
    }
    // The notification speaks of this reading's subscriber only.
    abone_ = TAboneInfoRec();
    if (Plaka.trimmed().isEmpty() || Plaka == QLatin1String(PtsOkunamadi)) {
        s.Durum = TPtsCikisSonucu::Okunamadi;
        return s;
    }
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    if (!TAracIslem::HrkLocate(QStringLiteral("PLAKA"), Plaka)) {
        const QDateTime okuma(ProgramTarihi, ProgramSaati);
        if (YeniCikti(Plaka, okuma)) {
            s.Durum = TPtsCikisSonucu::YeniCikti;
            return s;
        }
        s.Durum = TPtsCikisSonucu::KayitYok;
        okunamayanAday(Plaka, s);
        return s;
    }
    s.Kod = sayi(h, "BLHRKKODU");

    const QDate gt = h.fieldByName(QStringLiteral("GIRISTARIHI")).asDate();
    const QTime gs = h.fieldByName(QStringLiteral("GIRISSAATI")).asTime();
    const double saniye = SureSaniye(gt, ProgramTarihi, gs, ProgramSaati);
    s.Sure = SureMetni(static_cast<int>(std::lround(saniye)));
    const double ucretTuru = sayi(h, "UCR_TURU");
    const double odenen = sayi(h, "ODENEN");
    const bool gunlukOdendi = metin(h, "UCR_TURU_GUNLUK") == QLatin1String("1");
    const bool yikama = yikamaVar(h);
    const double ekUcret = sayi(h, "EKUCRET");

    double kalan = 0;
    s.AboneDurumu = motor_.AboneKontrol(Plaka, kalan, false, SeciliUcret);
    s.Abone = s.AboneDurumu != -1;

    // A stay is priced by a tariff that exists; without one it cannot be
    // priced and is never let out free of charge by itself.
    bool fiyatli = true;
    if (PesinCalisma) {
        const double dakika = std::floor(saniye / 60.0);
        if (!gunlukOdendi && dakika > 1440) {
            double fiyat = 0;
            if (GunlukFiyat(ucretTuru, fiyat))
                s.Ucret = PesinFarki(fiyat, odenen);
            else
                fiyatli = false;
        }
    } else {
        const double tarife = ucretTuru > 0 ? ucretTuru : SeciliUcret;
        if (TarifeVar(tarife))
            s.Ucret = static_cast<double>(TUcretHesapla(v).UcretHesapla(&h, tarife));
        else
            fiyatli = false;
    }

    if (s.AboneDurumu == 2 || (fiyatli && s.Ucret == 0 && !yikama && ekUcret == 0)) {
        // A row another connection holds is waited for; when its holder
        // let the car out meanwhile, this reading repeats that exit.
        const bool icerde = kilitBekleyerek([&] {
            db::DataSet& c = cikisSatiri(s.Kod);
            if (metin(c, "ARACDURUM") != QLatin1String("I")) {
                c.cancel();
                return false;
            }
            yaz(c, "CIKISTARIHI", ProgramTarihi);
            yaz(c, "CIKISSAATI", ProgramSaati);
            yaz(c, "CIKAN", KullaniciAdi);
            yaz(c, "ARACDURUM", QStringLiteral("O"));
            c.post();
            return true;
        });
        if (!icerde) {
            s.Durum = TPtsCikisSonucu::YeniCikti;
            return s;
        }
        cikanPlaka_ = Plaka.trimmed();
        cikanZaman_ = Zaman;
        s.Durum = TPtsCikisSonucu::OtomatikCikis;
        arayuz_.CikisBariyeriAc();
        if (PesinCalisma)
            arayuz_.PesinCikisBilgisiGoster();
        pts_.DolulukGuncelle();
    } else if (!fiyatli) {
        s.Durum = TPtsCikisSonucu::Hesaplanamadi;
    } else if (s.Ucret > 0 && !yikama && ekUcret == 0) {
        s.Durum = TPtsCikisSonucu::Ucretli;
    } else {
        s.Durum = TPtsCikisSonucu::NormalCikis;
    }
    // Stored once the barrier has its command: the vehicle does not wait
    // for the picture database.
    CikisResmiKaydet(s.Kod, Plaka, Jpeg);
    if (abone_.Uyar == 2 || abone_.Uyar == 3)
        arayuz_.AboneHareketBildir(false);
    return s;
}

bool TPtsIslem::DirektCikis(const QString& Plaka, const QByteArray& Jpeg, double SeciliUcret) {
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    if (!TAracIslem::HrkLocate(QStringLiteral("PLAKA"), Plaka))
        return false;
    const double kod = sayi(h, "BLHRKKODU");
    const double tarife = sayi(h, "UCR_TURU") > 0 ? sayi(h, "UCR_TURU") : SeciliUcret;
    if (!TarifeVar(tarife)) {
        arayuz_.Bilgi(kHesaplanamadi);
        return false;
    }
    const double ucret = ParaYuvarla(static_cast<double>(TUcretHesapla(v).UcretHesapla(&h, tarife)));
    db::DataSet& c = cikisSatiri(kod);
    yaz(c, "CIKISTARIHI", ProgramTarihi);
    yaz(c, "CIKISSAATI", ProgramSaati);
    yaz(c, "ARACDURUM", QStringLiteral("O"));
    yaz(c, "TOPLAMUCRET", ucret);
    yaz(c, "ODEMETURU", 0);
    yaz(c, "ODENEN", ucret);
    // Cash taken at the lane: income of the cash book, written by the
    // vehicle flow, as the payment screen books it.
    yaz(c, "TUTARTURU", QStringLiteral("2"));
    yaz(c, "KASA", QStringLiteral("0"));
    c.post();
    CikisResmiKaydet(kod, Plaka, Jpeg);
    arayuz_.CikisBariyeriAc();
    pts_.DolulukGuncelle();
    return true;
}

namespace {

// The movements that may be the entry of a car of plate :PLAKA: its own,
// or one whose plate was not read ("OKUNAMADI", the receipt number given
// in its place, or still marked unread). Subscription sales, entries set
// aside as a plate already inside and the movements "İptal Et" wrote are
// no entries.
const char kOlasiGiris[] =
    "COALESCE(ARACDURUM, '') <> 'A' AND COALESCE(PTS_DURUM, 0) <> 4 AND COALESCE(ODEMETURU, 0) <> -2 "
    "AND (UPPER(PLAKA) = UPPER(:PLAKA) OR UPPER(PLAKA) = 'OKUNAMADI' OR PLAKA = HAREKETKODU OR PTS_DURUM = 3)";

// The newest exit of the plate at or after Ilk (invalid: any); invalid
// when none. With Ilk, through the exit-date index: those days only.
QDateTime sonCikis(const QString& Plaka, const QDateTime& Ilk) {
    TOkumaSorgusu oku;
    db::Statement& q = oku.q;
    q.prepare(Ilk.isValid() ? QStringLiteral("SELECT CIKISTARIHI, CIKISSAATI FROM HAREKET WHERE CIKISTARIHI >= :ILK "
                                             "AND ARACDURUM = 'O' AND PLAKA = :PLAKA")
                            : QStringLiteral("SELECT CIKISTARIHI, CIKISSAATI FROM HAREKET WHERE ARACDURUM = 'O' "
                                             "AND PLAKA = :PLAKA"));
    if (Ilk.isValid())
        q.setParam(QStringLiteral("ILK"), Ilk.date());
    q.setParam(QStringLiteral("PLAKA"), Plaka);
    q.execute();
    QDateTime son;
    while (q.fetch()) {
        const QDateTime cikis(q.value(0).toDate(), q.value(1).toTime());
        if (cikis.isValid() && (!Ilk.isValid() || cikis >= Ilk) && (!son.isValid() || cikis > son))
            son = cikis;
    }
    q.close();
    oku.tr.commit();
    return son;
}

} // namespace

bool TPtsIslem::GirisVar(const QString& Plaka, const QDateTime& Zaman) {
    if (!Zaman.isValid())
        return false;
    // Through the entry-date index: the entries of those days only.
    TOkumaSorgusu oku;
    db::Statement& q = oku.q;
    q.prepare(QStringLiteral("SELECT GIRISTARIHI, GIRISSAATI, PLAKA FROM HAREKET WHERE GIRISTARIHI >= :ILK AND ") +
              QLatin1String(kOlasiGiris));
    q.setParam(QStringLiteral("ILK"), Zaman.date());
    q.setParam(QStringLiteral("PLAKA"), Plaka.trimmed());
    q.execute();
    // However soon after the exit: the operator tells a car that came back
    // from one that did not, not a rule of seconds.
    bool var = false;
    while (!var && q.fetch())
        var = QDateTime(q.value(0).toDate(), q.value(1).toTime()) >= Zaman;
    q.close();
    oku.tr.commit();
    return var;
}

namespace {

// Whether a movement of another plate went out after Ilk and at or before
// Son: something happened at the car park's exits between.
bool baskaCikisVar(const QString& Plaka, const QDateTime& Ilk, const QDateTime& Son) {
    TOkumaSorgusu oku;
    db::Statement& q = oku.q;
    q.prepare(QStringLiteral("SELECT CIKISTARIHI, CIKISSAATI, PLAKA FROM HAREKET WHERE CIKISTARIHI >= :ILK "
                             "AND CIKISTARIHI <= :SON AND ARACDURUM = 'O'"));
    q.setParam(QStringLiteral("ILK"), Ilk.date());
    q.setParam(QStringLiteral("SON"), Son.date());
    q.execute();
    bool var = false;
    while (!var && q.fetch()) {
        const QDateTime cikis(q.value(0).toDate(), q.value(1).toTime());
        var = cikis > Ilk && cikis <= Son &&
              q.value(2).toString().trimmed().compare(Plaka, Qt::CaseInsensitive) != 0;
    }
    q.close();
    oku.tr.commit();
    return var;
}

}  // namespace

bool TPtsIslem::YeniCikti(const QString& Plaka, const QDateTime& Zaman) {
    const QString plaka = Plaka.trimmed();
    if (OkunmamisPlaka(plaka))
        return false;
    if (TAracIslem::HrkLocate(QStringLiteral("PLAKA"), plaka))
        return false;
    const QDateTime an = Zaman.isValid() ? Zaman : QDateTime(ProgramTarihi, ProgramSaati);
    const QDateTime cikis = sonCikis(plaka, QDateTime());
    if (!cikis.isValid())
        return false;
    // An entry after that exit (a second after it at the earliest) may be
    // this car come back: then it is at the gate again.
    if (GirisVar(plaka, cikis.addSecs(1)))
        return false;
    // It went out before this reading: only when no other car went out
    // since is this the car that stood there, read once more.
    return cikis >= an || !baskaCikisVar(plaka, cikis, an);
}

bool TPtsIslem::TekrarCikisOkumasi(const QString& Plaka, const QDateTime& Zaman, const QByteArray& Jpeg) {
    const QString plaka = Plaka.trimmed();
    TOkumaIzi iz = izAl(0, plaka, Jpeg, Zaman);
    // The box sending a reading once more: the same picture, whatever came
    // between.
    if (kopyaMi(iz))
        return true;
    bool tekrar = false;
    // An unread plate says nothing of which car it is. The very reading
    // before (the same moment: it comes again after the database was
    // away) is no repeat of itself.
    if (!OkunmamisPlaka(plaka) && sonCikisPlakasi_.compare(plaka, Qt::CaseInsensitive) == 0 &&
        sonCikisZamani_.isValid() && Zaman.isValid() && sonCikisZamani_ < Zaman)
        tekrar = !GirisVar(plaka, sonCikisZamani_);
    // Only a reading told (the database answered) becomes the last one.
    oncekiCikisPlakasi_ = sonCikisPlakasi_;
    oncekiCikisZamani_ = sonCikisZamani_;
    sonCikisPlakasi_ = plaka;
    sonCikisZamani_ = Zaman;
    izEkle(std::move(iz));
    return tekrar;
}

void TPtsIslem::CikisOkumasiniUnut(const QString& Plaka, const QDateTime& Zaman, const QByteArray& Jpeg) {
    // Its car went out before the database went: the box's copy of it is
    // still a copy.
    if (Zaman == cikanZaman_ && Plaka.trimmed().compare(cikanPlaka_, Qt::CaseInsensitive) == 0)
        return;
    const TOkumaIzi iz = izAl(0, Plaka.trimmed(), Jpeg, Zaman);
    auto son = std::find_if(sonOkumalar_.rbegin(), sonOkumalar_.rend(), [](const TOkumaIzi& o) { return o.Serit == 0; });
    if (son == sonOkumalar_.rend() || son->Ozet != iz.Ozet || son->Zaman != iz.Zaman ||
        son->Plaka.compare(iz.Plaka, Qt::CaseInsensitive) != 0)
        return;
    sonOkumalar_.erase(std::next(son).base());
    sonCikisPlakasi_ = oncekiCikisPlakasi_;
    sonCikisZamani_ = oncekiCikisZamani_;
    oncekiCikisPlakasi_.clear();
    oncekiCikisZamani_ = QDateTime();
    // Kept from a restart too: the file holds what is remembered.
    if (!izDosyasi_.isEmpty())
        izDosyasiniYaz();
}

void TPtsIslem::okunamayanAday(const QString& Plaka, TPtsCikisSonucu& S) {
    // The unread cars inside that came after this plate last left, the
    // newest first.
    const QDateTime cikis = sonCikis(Plaka.trimmed(), QDateTime());
    TOkumaSorgusu oku;
    db::Statement& q = oku.q;
    q.prepare(QStringLiteral("SELECT BLHRKKODU, GIRISTARIHI, GIRISSAATI FROM HAREKET WHERE ARACDURUM = 'I' "
                             "AND (UPPER(PLAKA) = 'OKUNAMADI' OR PLAKA = HAREKETKODU)"));
    q.execute();
    while (q.fetch()) {
        const QDateTime giris(q.value(1).toDate(), q.value(2).toTime());
        if (cikis.isValid() && giris < cikis)
            continue;
        if (!S.OkunamayanGiris.isValid() || giris > S.OkunamayanGiris) {
            S.OkunamayanKod = q.value(0).toDouble();
            S.OkunamayanGiris = giris;
        }
    }
    q.close();
    oku.tr.commit();
}

bool TPtsIslem::IptalCikis(const QString& Plaka, const QByteArray& Jpeg, const QDateTime& Zaman) {
    // No movement and no barrier without a car: not for an empty plate,
    // not for a car now inside (it is priced instead), not for one known
    // gone.
    if (Plaka.trimmed().isEmpty())
        return false;
    if (!OkunmamisPlaka(Plaka) &&
        (TAracIslem::HrkLocate(QStringLiteral("PLAKA"), Plaka.trimmed()) || YeniCikti(Plaka, Zaman)))
        return false;
    TD_Genel& v = *D_Genel;
    // A car whose entry is still pending (its confirmation was held or set
    // aside) leaves on that movement: the entry is closed here, so that its
    // confirmation later finds it gone and opens no barrier for a car that
    // is not there, and no second movement is written.
    if (const double bekleyen = BekleyenGiris(Plaka); bekleyen > 0) {
        const QDateTime simdi(ProgramTarihi, ProgramSaati);
        const int n = satirYaz(bekleyen, {{QStringLiteral("ARACDURUM"), QStringLiteral("O")},
                                          {QStringLiteral("PTS_DURUM"), 2},
                                          {QStringLiteral("CIKISTARIHI"), simdi.date()},
                                          {QStringLiteral("CIKISSAATI"), simdi.time()},
                                          {QStringLiteral("TOPLAMUCRET"), 0},
                                          {QStringLiteral("ODEMETURU"), -2},
                                          {QStringLiteral("ODENEN"), 0},
                                          {QStringLiteral("CIKAN"), KullaniciAdi}},
                               true);
        if (n == 1) {
            CikisResmiKaydet(bekleyen, Plaka, Jpeg);
            arayuz_.CikisBariyeriAc();
            pts_.PtsGirisListesiYenile();
            pts_.DolulukGuncelle();
            return true;
        }
        // Confirmed meanwhile: the car is inside and leaves as any other.
        if (TAracIslem::HrkLocate(QStringLiteral("PLAKA"), Plaka))
            return false;
    }
    db::DataSet& p = v.PtsHareket_Ds;
    if (!p.active())
        p.open();
    p.insert();
    try {
        yaz(p, "GIRISTARIHI", ProgramTarihi);
        yaz(p, "GIRISSAATI", ProgramSaati);
        yaz(p, "CIKISTARIHI", ProgramTarihi);
        yaz(p, "CIKISSAATI", ProgramSaati);
        yaz(p, "ARACDURUM", QStringLiteral("O"));
        yaz(p, "PLAKA", Plaka.left(PtsPlakaUzunlugu));
        yaz(p, "ACIKLA", QStringLiteral("Plakanın giriş işlemi bulunamadı."));
        yaz(p, "TOPLAMUCRET", 0);
        yaz(p, "ODEMETURU", -2);
        yaz(p, "ODENEN", 0);
        yaz(p, "CIKAN", KullaniciAdi);
        p.post();
    } catch (...) {
        if (p.editing())
            p.cancel();
        throw;
    }
    CikisResmiKaydet(sayi(p, "BLHRKKODU"), Plaka, Jpeg);
    arayuz_.CikisBariyeriAc();
    pts_.DolulukGuncelle();
    return true;
}

TPtsIslem::TOkunamayanBaglama TPtsIslem::OkunamayaniBagla(double Kod, const QString& Plaka, bool Kapat,
                                                           const QByteArray& Jpeg) {
    const QString plaka = Plaka.trimmed().left(PtsPlakaUzunlugu);
    // Only a plate names a car to bind the row to.
    if (Kod <= 0 || OkunmamisPlaka(plaka))
        return OkunamayanYok;
    // Its own entry came meanwhile: that row is its visit.
    if (TAracIslem::HrkLocate(QStringLiteral("PLAKA"), plaka))
        return PlakaIcerde;
    const QDateTime simdi(ProgramTarihi, ProgramSaati);
    // Only while the row is still an unread car inside: a row another
    // workstation let out or named meanwhile is not this car's.
    const QString sql =
        Kapat ? QStringLiteral("UPDATE HAREKET SET PLAKA=:P, ARACDURUM='O', CIKISTARIHI=:T, CIKISSAATI=:S, "
                               "TOPLAMUCRET=0, ODEMETURU=-2, ODENEN=0, CIKAN=:U WHERE BLHRKKODU=:K "
                               "AND ARACDURUM='I' AND (UPPER(PLAKA)='OKUNAMADI' OR PLAKA=HAREKETKODU)")
              : QStringLiteral("UPDATE HAREKET SET PLAKA=:P WHERE BLHRKKODU=:K "
                               "AND ARACDURUM='I' AND (UPPER(PLAKA)='OKUNAMADI' OR PLAKA=HAREKETKODU)");
    int n = 0;
    try {
        n = kilitBekleyerek([&] {
            TD_Genel& v = *D_Genel;
            db::Transaction tr(v.Vandrel_DB, TD_Genel::KilitBekleyen());
            tr.start();
            db::Statement q(v.Vandrel_DB, &tr);
            q.prepare(sql);
            q.setParam(QStringLiteral("P"), plaka);
            q.setParam(QStringLiteral("K"), Kod);
            if (Kapat) {
                q.setParam(QStringLiteral("T"), simdi.date());
                q.setParam(QStringLiteral("S"), simdi.time());
                q.setParam(QStringLiteral("U"), KullaniciAdi);
            }
            q.execute();
            const int yazilan = q.rowsAffected();
            q.close();
            tr.commit();
            return yazilan;
        });
    } catch (const db::DbError& e) {
        // The plate went in at another workstation between the look and
        // the write.
        if (plakaIcerde(e))
            return PlakaIcerde;
        throw;
    }
    if (n != 1) {
        arayuz_.Bilgi(kOkunamayanIcerdeDegil);
        return OkunamayanYok;
    }
    if (Kapat) {
        CikisResmiKaydet(Kod, plaka, Jpeg);
        arayuz_.CikisBariyeriAc();
        pts_.DolulukGuncelle();
    }
    return Baglandi;
}

// ---------------------------------------------------------------------------
// The exit queue

QString TPtsIslem::KuyrukDosyasi() { return TempDizini() + QStringLiteral("tempcikis.dat"); }

bool TPtsIslem::KuyrukBos() const { return KuyrukSayisi() == 0; }

int TPtsIslem::KuyrukSayisi() const {
    db::MemTable& q = D_Genel->GPtsCikis_Ds;
    return q.active() ? q.recordCount() : 0;
}

void TPtsIslem::kuyruguKaydet() {
    QDir().mkpath(TempDizini());
    MemDataIniKaydet(D_Genel->GPtsCikis_Ds, KuyrukDosyasi());
}

QString TPtsIslem::KuyrugaEkle(const QString& Plaka, const QByteArray& Jpeg, const QDateTime& Zaman) {
    db::MemTable& q = D_Genel->GPtsCikis_Ds;
    if (!q.active())
        q.open();
    const QString klasor = TempDizini();
    QDir().mkpath(klasor);
    // The picture's name comes from the time of the exit, made unique: two
    // exits of the same moment never share a picture.
    const QString zaman = Zaman.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    QString ad;
    for (int i = 0;; ++i) {
        const QByteArray kaynak = (zaman + QLatin1Char('|') + Plaka + QLatin1Char('|') + QString::number(i)).toUtf8();
        ad = QString::fromLatin1(QCryptographicHash::hash(kaynak, QCryptographicHash::Md5).toHex().toUpper()) +
             QStringLiteral(".jpg");
        bool kullaniliyor = QFile::exists(klasor + ad);
        if (!kullaniliyor && !q.isEmpty()) {
            const db::Bookmark yer = q.bookmark();
            kullaniliyor = q.locate(QStringLiteral("RESIMDOSYA"), ad);
            q.gotoBookmark(yer);
        }
        if (!kullaniliyor)
            break;
    }
    if (!Jpeg.isEmpty()) {
        QFile f(klasor + ad);
        if (!f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            f.write(Jpeg) != Jpeg.size())
            qWarning().noquote() << "Queued exit picture not saved:" << f.fileName() << f.errorString();
    }
    q.last();
    q.append();
    yaz(q, "ZAMAN", Zaman);
    yaz(q, "PLAKA", Plaka.left(PtsPlakaUzunlugu));
    yaz(q, "RESIMDOSYA", ad);
    q.post();
    kuyruguKaydet();
    return ad;
}

bool TPtsIslem::KuyruktanAl(QString& Plaka, QByteArray& Jpeg, QDateTime* Zaman) {
    db::MemTable& q = D_Genel->GPtsCikis_Ds;
    if (!q.active() || q.isEmpty())
        return false;
    q.first();
    Plaka = metin(q, "PLAKA");
    if (Zaman)
        *Zaman = q.fieldByName(QStringLiteral("ZAMAN")).asDateTime();
    const QString dosya = TempDizini() + metin(q, "RESIMDOSYA");
    Jpeg.clear();
    QFile f(dosya);
    if (!metin(q, "RESIMDOSYA").isEmpty() && f.open(QIODevice::ReadOnly)) {
        Jpeg = f.readAll();
        f.close();
        f.remove();
    }
    q.remove();
    kuyruguKaydet();
    return true;
}

int TPtsIslem::EskiResimleriSil(const QString& Klasor, int Gun, const QDateTime& Simdi) {
    if (Gun <= 0)
        return 0;
    // Only the readings' own pictures, named by their time
    // ("yyyyMMddhhmmsszzz", maybe "_n"); the queue's and the exit on
    // screen's pictures are named otherwise.
    static const QRegularExpression okuma(QStringLiteral("^\\d{17}(_\\d+)?\\.jpg$"));
    const QDateTime sinir = Simdi.addDays(-Gun);
    int silinen = 0;
    const QFileInfoList dosyalar = QDir(Klasor).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files);
    for (const QFileInfo& f : dosyalar) {
        if (!okuma.match(f.fileName()).hasMatch() || f.lastModified() >= sinir)
            continue;
        if (QFile::remove(f.filePath()))
            ++silinen;
    }
    return silinen;
}
