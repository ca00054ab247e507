#include "data/PlakaResimU.h"

#include "data/BosVeritabani.h"
#include "data/Genel.h"
#include "data/IstemciVtKullanicisi.h"
#include "platform/db/AttachOptions.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSaveFile>

#include <ibase.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSablonAdi = QStringLiteral("PLAKA_BOS.FDB");

QString klasorIle(const QString& Klasor, const QString& DosyaAdi) {
    if (Klasor.isEmpty() || Klasor.endsWith(QLatin1Char('/')) || Klasor.endsWith(QLatin1Char('\\')))
        return Klasor + DosyaAdi;
    return Klasor + QLatin1Char('/') + DosyaAdi;
}

// A name beside Hedef that no other process or call uses at the same time.
QString geciciAd(const QString& Hedef) {
    static int sayac = 0;
    return Hedef + QStringLiteral(".%1.%2.tmp").arg(QCoreApplication::applicationPid()).arg(++sayac);
}

// Puts the finished file Gecici in place as Hedef unless Hedef exists by
// now (made meanwhile by another workstation process): a hard link never
// replaces a file, so an existing database is never overwritten and no one
// ever sees a half-written one. Gecici is removed in every case. False when
// Hedef was there already.
bool yerineKoy(const QString& Gecici, const QString& Hedef) {
    const QByteArray g = QFile::encodeName(Gecici), h = QFile::encodeName(Hedef);
    const int sonuc = ::link(g.constData(), h.constData());
    const int hata = errno;
    QFile::remove(Gecici);
    if (sonuc != 0 && hata != EEXIST)
        throw db::DbError(QStringLiteral("Resim veritabanı oluşturulamadı: %1\n%2")
                              .arg(Hedef, QString::fromLocal8Bit(std::strerror(hata))));
    return sonuc == 0;
}

QString veritabaniAdi(const TPlakaDosyaAyari& a, const QString& DosyaAdi) {
    const QString klasor = a.Klasor.isEmpty() && a.Sunucu ? DataDizini() : a.Klasor;
    const QString yol = klasorIle(klasor, DosyaAdi);
    if (a.Sunucu && a.Gomulu)
        return yol;
    return (a.Sunucu ? (a.YerelSunucu.isEmpty() ? QStringLiteral("127.0.0.1") : a.YerelSunucu) : a.SunucuAdresi) +
           QLatin1Char(':') + yol;
}

// Only these own the picture files the server workstation opens: the
// administrator, or the user it logged in as (the files it made).
bool guvenilenSahip(const QString& Sahip, const QString& Kullanici) {
    const QString sahip = Sahip.trimmed();
    return sahip.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0 ||
           (!Kullanici.trimmed().isEmpty() && sahip.compare(Kullanici.trimmed(), Qt::CaseInsensitive) == 0);
}

// The server workstation attaches a picture file without its database
// triggers and keeps the attachment only when the file is its own; else it
// detaches at once and throws TYabanciPlakaDosyasi.
void sunucuBagla(db::Database& Vt) {
    db::setNoDbTriggers(Vt, true);
    Vt.connect();
    QString sahip;
    try {
        db::Transaction tr(Vt);
        db::Statement st(Vt, &tr);
        st.execute(QStringLiteral("SELECT TRIM(MON$OWNER) FROM MON$DATABASE"));
        if (st.fetch())
            sahip = st.value(0).toString();
        st.close();
        tr.commit();
    } catch (...) {
        Vt.forceClose();
        throw;
    }
    if (!guvenilenSahip(sahip, Vt.params().user)) {
        Vt.forceClose();
        throw TYabanciPlakaDosyasi(Vt.params().database, sahip);
    }
}

// A client attaches the month file on the server; the server makes it.
void istemciAyiniBagla(db::Database& Vt) {
    db::setNoDbTriggers(Vt, false);   // the administrator's and the owner's only
    try {
        Vt.connect();
    } catch (const db::DbError& e) {
        if (e.hasCode(isc_io_error))
            throw TPlakaDosyasiYok(Vt.params().database);
        throw;
    }
}

// The month file DosyaAdi ready to be attached: on the server created from
// the template when it does not exist. Returns the connection parameters
// and, in Olusturulan, the path of a file this call made. Throws
// db::DbError.
db::ConnectParams hazirla(const TPlakaDosyaAyari& a, const QString& DosyaAdi, QString* Olusturulan = nullptr) {
    db::ConnectParams p;
    p.database = veritabaniAdi(a, DosyaAdi);
    p.user = a.Kullanici;
    p.password = a.Sifre;
    p.charset = QStringLiteral("WIN1254");
    if (!a.Sunucu)
        return p;   // a client cannot reach the folder and makes nothing

    const QString klasor = a.Klasor.isEmpty() ? DataDizini() : a.Klasor;
    const QString hedef = klasorIle(klasor, DosyaAdi);
    if (QFileInfo::exists(hedef))
        return p;

    const QString sablon = klasorIle(klasor, kSablonAdi);
    db::ConnectParams sp = p;
    if (!QFileInfo::exists(sablon)) {
        // The template is made by code, under a name of its own first so
        // that a failed or concurrent creation leaves no broken template.
        const QString gecici = geciciAd(sablon);
        sp.database = veritabaniAdi(a, QFileInfo(gecici).fileName());
        PlakaBosOlustur(sp);
        yerineKoy(gecici, sablon);
    } else {
        // Every month is a copy of it: a template that is not the
        // administrator's would make every month a stranger's file.
        sp.database = veritabaniAdi(a, kSablonAdi);
        db::Database vt;
        vt.setParams(sp);
        sunucuBagla(vt);
        vt.disconnect();
    }

    const QString gecici = geciciAd(hedef);
    QFile::remove(gecici);
    QFile kaynak(sablon);
    if (!kaynak.copy(gecici)) {
        const QString neden = kaynak.errorString();
        QFile::remove(gecici);
        throw db::DbError(QStringLiteral("Resim veritabanı oluşturulamadı: %1\n%2").arg(hedef, neden));
    }
    if (!a.Gomulu) {
        // The database server opens the copy as the template's group does
        // (a data folder without the server's group as its own).
        struct stat sb {};
        if (::stat(QFile::encodeName(sablon).constData(), &sb) == 0 &&
            ::chown(QFile::encodeName(gecici).constData(), static_cast<uid_t>(-1), sb.st_gid) != 0)
            qWarning().noquote() << "The group of" << gecici << "could not be set:" << std::strerror(errno);
    }
    if (yerineKoy(gecici, hedef) && Olusturulan)
        *Olusturulan = hedef;
    return p;
}

// A photograph is found by its link code through an index: without it
// every showing of a picture reads all the month's rows. Month files made
// from a template older than the index get it when the server workstation
// first opens them; a failure (the file busy) is logged and tried again at
// the next opening.
void bagKoduIndeksi(db::Database& Vt) {
    try {
        db::Transaction tr(Vt);
        db::Statement st(Vt, &tr);
        st.execute(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'I_DOSYA_BAGKODU'"));
        const bool var = st.fetch();
        st.close();
        if (!var)
            st.execute(QStringLiteral("CREATE INDEX I_DOSYA_BAGKODU ON DOSYA (BAGKODU)"));
        tr.commit();
    } catch (const std::exception& e) {
        qWarning().noquote() << "The link-code index of" << Vt.params().database << "not made:" << e.what();
    }
}

// Attaches Vt to the month file: on the server the file is made when
// missing and checked; a file this call made and cannot open goes again.
void ayaBagla(db::Database& Vt, const TPlakaDosyaAyari& a, const QString& DosyaAdi) {
    QString yeni;
    Vt.setParams(hazirla(a, DosyaAdi, &yeni));
    try {
        if (a.Sunucu)
            sunucuBagla(Vt);
        else
            istemciAyiniBagla(Vt);
    } catch (const db::DbError&) {
        // A month file just copied from a template that cannot be opened
        // holds nothing: it goes again, so that the next attempt starts
        // afresh instead of failing on it for the rest of the month.
        if (!yeni.isEmpty())
            QFile::remove(yeni);
        throw;
    }
    if (a.Sunucu)
        bagKoduIndeksi(Vt);
}

// The server workstation gives the clients' database user its rights in a
// month file it opened (one made before the user was, or from a template).
void istemciYetkileri(db::Database& Vt, const TPlakaDosyaAyari& Ayar) {
    if (!Ayar.Sunucu || Ayar.IstemciKullanicisi.isEmpty())
        return;
    try {
        IstemciYetkileriniVer(Vt, Ayar.IstemciKullanicisi);
    } catch (const std::exception& e) {
        qWarning().noquote() << "The client workstations' rights in" << Vt.params().database
                             << "could not be given:" << e.what();
    }
}

} // namespace

TPlakaDosyasiYok::TPlakaDosyasiYok(const QString& Veritabani)
    : db::DbError(QStringLiteral("Bu ayın resim veritabanı sunucuda henüz yok: %1\n"
                                 "Sunucu bilgisayardaki program açıldığında oluşturulur; plaka resimleri o zamana "
                                 "kadar bu bilgisayarda bekletilir.")
                      .arg(Veritabani),
                  {isc_io_error}) {}

TYabanciPlakaDosyasi::TYabanciPlakaDosyasi(const QString& Veritabani, const QString& Sahibi)
    : db::DbError(QStringLiteral("\"%1\" resim veritabanı açılmadı: dosyanın sahibi %2, bu programın "
                                 "oluşturduğu bir dosya değil. Dosyayı sunucu bilgisayardaki veri klasöründen "
                                 "kaldırın; program yerine yenisini oluşturur.")
                      .arg(Veritabani, Sahibi.isEmpty() ? QStringLiteral("bilinmiyor") : Sahibi)) {}

TPlakaResim::TPlakaResim(TD_Genel& Veri)
    : PlakaResimGiris_Ds(Veri.PlakaDosya_DB, Veri.PlakaResimGiris_Tr, QStringLiteral("PlakaResimGiris_Ds")),
      PlakaResimCikis_Ds(Veri.PlakaDosya_DB, Veri.PlakaResimCikis_Tr, QStringLiteral("PlakaResimCikis_Ds")),
      PlakaView_Q(Veri.PlakaView_DB, Veri.PlakaView_Tr, QStringLiteral("PlakaView_Q")),
      veri_(Veri) {
    PlakaResimGiris_Ds.setSelectSql(QStringLiteral("select * from DOSYA\nWHERE BLKODU=-1"));
    PlakaResimGiris_Ds.setGeneratorField(QStringLiteral("BLKODU"), QStringLiteral("DOSYA_GEN"),
                                         db::DataSet::GeneratorApply::OnNewRecord);
    PlakaResimGiris_Ds.afterPost = [this](db::DataSetBase&) { veri_.PlakaResimGiris_Tr.commitRetaining(); };
    // Only written to, like the entry one: opened on the whole month's
    // table it held every photograph it had fetched or stored, and fetched
    // them all again each time the transactions were ended.
    PlakaResimCikis_Ds.setSelectSql(QStringLiteral("select * from DOSYA\nWHERE BLKODU=-1"));
    PlakaResimCikis_Ds.setGeneratorField(QStringLiteral("BLKODU"), QStringLiteral("DOSYA_GEN"),
                                         db::DataSet::GeneratorApply::OnPost);
    PlakaResimCikis_Ds.afterPost = [this](db::DataSetBase&) { veri_.PlakaResimCikis_Tr.commitRetaining(); };
    PlakaView_Q.setSelectSql(QStringLiteral("select * from DOSYA\nWHERE BAGKODU=:BAGKODU"));
    PlakaView_Q.setReadOnly(true);
}

QString TPlakaResim::PlakaDosyaAdi(const QDate& Tarih) {
    return QStringLiteral("PLAKA_") + Tarih.toString(QStringLiteral("yyyy_MM")) + QStringLiteral(".FDB");
}

QString TPlakaResim::PlakaBagKodu(double HareketKodu, const QString& Ek) {
    // Whole-number text: QString::number(double) would turn large keys
    // into exponent notation and the photograph would never be found again.
    return QString::number(static_cast<qint64>(HareketKodu)) + QLatin1Char('_') + Ek;
}

QString TPlakaResim::PlakaVeritabaniAdi(const QString& DosyaAdi) const { return veritabaniAdi(Ayar, DosyaAdi); }

void TPlakaResim::PlakaDosyaBaglan() { PlakaDosyaBaglan(QDate::currentDate()); }

void TPlakaResim::PlakaDosyaBaglan(const QDate& Bugun) {
    const QString dosya = PlakaDosyaAdi(Bugun);
    if (veri_.PlakaDosya_DB.connected()) {
        if (veri_.PlakaDosya_DB.params().database == PlakaVeritabaniAdi(dosya))
            return;
        // The datasets belong to the old month's attachment.
        for (db::DataSet* ds : {&PlakaResimGiris_Ds, &PlakaResimCikis_Ds})
            ds->close();
        veri_.PlakaDosya_DB.disconnect();
    }
    ayaBagla(veri_.PlakaDosya_DB, Ayar, dosya);
    istemciYetkileri(veri_.PlakaDosya_DB, Ayar);
}

void TPlakaResim::bildir(const QString& Anahtar, const QString& Metin) {
    if (bildirilen_.contains(Anahtar))
        return;
    bildirilen_.insert(Anahtar);
    qWarning().noquote() << Metin;
    if (Bildir)
        Bildir(Metin);
}

void TPlakaResim::bekleyenleriKaydet() {
    // Months found missing in this pass are not asked again in it.
    QSet<QString> eksikAylar;
    for (auto it = bekleyen_.begin(); it != bekleyen_.end();) {
        const QString ay = PlakaDosyaAdi(it->Tarih);
        if (eksikAylar.contains(ay)) {
            ++it;
            continue;
        }
        try {
            PlakaDosyaBaglan(it->Tarih);
            PlakaResmiEkle(it->Giris ? PlakaResimGiris_Ds : PlakaResimCikis_Ds, it->HareketKodu,
                           it->Giris ? QStringLiteral("G") : QStringLiteral("C"), it->DosyaAdi, it->Resim);
        } catch (const TPlakaDosyasiYok& e) {
            eksikAylar.insert(ay);
            bildir(QStringLiteral("yok|") + ay, e.message());
            ++it;
            continue;
        } catch (const TYabanciPlakaDosyasi& e) {
            bildir(QStringLiteral("yabanci|") + ay, e.message());
            throw;
        }
        it = bekleyen_.erase(it);
    }
    // A month that is there again may be told about anew when it goes.
    for (auto it = bildirilen_.begin(); it != bildirilen_.end();) {
        const QString ay = it->section(QLatin1Char('|'), 1);
        bool bekliyor = false;
        for (const Bekleyen& b : bekleyen_)
            bekliyor = bekliyor || PlakaDosyaAdi(b.Tarih) == ay;
        if (bekliyor)
            ++it;
        else
            it = bildirilen_.erase(it);
    }
}

bool TPlakaResim::PlakaResmiKaydet(bool Giris, double HareketKodu, const QString& DosyaAdi, const QByteArray& Resim,
                                   const QDate& Tarih) {
    if (!Resim.isEmpty()) {
        bekleyen_.push_back({Giris, HareketKodu, DosyaAdi, Resim, Tarih});
        while (static_cast<int>(bekleyen_.size()) > EnFazlaBekleyen) {
            qWarning().noquote() << "Plate picture" << PlakaBagKodu(bekleyen_.front().HareketKodu,
                                                                     bekleyen_.front().Giris ? "G" : "C")
                                 << "dropped: too many pictures wait for their picture database";
            bekleyen_.pop_front();
        }
    }
    bekleyenleriKaydet();
    return bekleyen_.empty();
}

bool TPlakaResim::BekleyenResimleriKaydet() {
    if (bekleyen_.empty())
        return true;
    try {
        bekleyenleriKaydet();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Waiting plate pictures not stored:" << e.what();
    }
    return bekleyen_.empty();
}

int PlakaAylariniHazirla(const TPlakaDosyaAyari& Ayar, const QDate& Bugun, QStringList* Sorunlar) {
    if (!Ayar.Sunucu || !Bugun.isValid())
        return 0;
    int sayi = 0;
    for (const QDate& ay : {Bugun, Bugun.addMonths(1)}) {
        db::Database vt;
        try {
            ayaBagla(vt, Ayar, TPlakaResim::PlakaDosyaAdi(ay));
            istemciYetkileri(vt, Ayar);
            vt.disconnect();
            ++sayi;
        } catch (const std::exception& e) {
            const QString metin = HataMesaji(e);
            qWarning().noquote() << "Picture database of" << ay.toString(QStringLiteral("yyyy-MM"))
                                 << "not ready:" << metin;
            if (Sorunlar)
                Sorunlar->append(metin);
        }
    }
    return sayi;
}

int PlakaDosyalarinaIstemciYetkisiVer(const db::ConnectParams& Ana, const QString& Klasor, const QString& Kullanici,
                                      QStringList* Sorunlar) {
    if (Kullanici.isEmpty())
        return 0;
    // The files lie beside the main database and are named as it is: the
    // host (and port) part of its name stays.
    const qsizetype ayrac =
        std::max(Ana.database.lastIndexOf(QLatin1Char('/')), Ana.database.lastIndexOf(QLatin1Char('\\')));
    const QString onEk = ayrac >= 0 ? Ana.database.left(ayrac + 1) : QString();
    static const QRegularExpression ad(QStringLiteral("^PLAKA_([0-9]{4}_[0-9]{2}|BOS)\\.FDB$"),
                                       QRegularExpression::CaseInsensitiveOption);
    int sayi = 0;
    for (const QString& dosya : QDir(Klasor).entryList(QDir::Files, QDir::Name)) {
        if (!ad.match(dosya).hasMatch())
            continue;
        db::ConnectParams p = Ana;
        p.database = onEk + dosya;
        try {
            db::Database vt;
            vt.setParams(p);
            sunucuBagla(vt);
            IstemciYetkileriniVer(vt, Kullanici);
            vt.disconnect();
            ++sayi;
        } catch (const std::exception& e) {
            const QString metin = HataMesaji(e);
            qWarning().noquote() << "The client workstations' rights in" << p.database
                                 << "could not be given:" << metin;
            if (Sorunlar)
                Sorunlar->append(metin);
        }
    }
    return sayi;
}

void TPlakaResim::PlakaResmiEkle(db::DataSet& DataSet, double HareketKodu, const QString& Ek, const QString& DosyaAdi,
                              const QByteArray& Resim) {
    if (!DataSet.active())
        DataSet.open();
    DataSet.append();
    try {
        DataSet.fieldByName(QStringLiteral("BAGKODU")).setValue(PlakaBagKodu(HareketKodu, Ek));
        DataSet.fieldByName(QStringLiteral("DOSYAADI")).setValue(DosyaAdi);
        DataSet.fieldByName(QStringLiteral("FILEDATA")).setValue(Resim);
        DataSet.post();
    } catch (...) {
        if (DataSet.editing())
            DataSet.cancel();
        throw;
    }
}

QByteArray TPlakaResim::HareketResmi(double HareketKodu, const QDate& GirisTarihi, const QString& Ek,
                                     const QDate& CikisTarihi) {
    QByteArray veri;
    try {
        if (HareketKodu > 0 && GirisTarihi.isValid()) {
            // An exit photograph is stored in the month of the exit: for a
            // stay across a month boundary that is a later month's file.
            QStringList aylar{PlakaDosyaAdi(GirisTarihi)};
            if (Ek == QLatin1String("C") && CikisTarihi.isValid() && PlakaDosyaAdi(CikisTarihi) != aylar.first())
                aylar << PlakaDosyaAdi(CikisTarihi);
            const QString bagKodu = PlakaBagKodu(HareketKodu, Ek);
            for (const QString& ay : aylar) {
                const QString ad = PlakaVeritabaniAdi(ay);
                if (veri_.PlakaView_DB.connected() && veri_.PlakaView_DB.params().database != ad) {
                    PlakaView_Q.close();
                    veri_.PlakaView_DB.disconnect();
                }
                if (!veri_.PlakaView_DB.connected()) {
                    ayaBagla(veri_.PlakaView_DB, Ayar, ay);
                    istemciYetkileri(veri_.PlakaView_DB, Ayar);
                }
                PlakaView_Q.close();
                PlakaView_Q.setParam(QStringLiteral("BAGKODU"), bagKodu);
                PlakaView_Q.open();
                if (!PlakaView_Q.isEmpty()) {
                    veri = PlakaView_Q.fieldByName(QStringLiteral("FILEDATA")).value().toByteArray();
                    break;
                }
            }
        }
    } catch (...) {
        // A missing month database or photograph simply has no picture.
        veri.clear();
    }
    return veri;
}

bool TPlakaResim::PlakaResmiGoster(db::DataSetBase& DataSet, QLabel* Resim, const QString& DosyaAdi, const QString& Ek) {
    QByteArray veri;
    try {
        const QVariant kod = DataSet.fieldByName(QStringLiteral("BLHRKKODU")).value();
        const QDate giris = DataSet.fieldByName(QStringLiteral("GIRISTARIHI")).value().toDate();
        const db::Field* cikisAlani = DataSet.findField(QStringLiteral("CIKISTARIHI"));
        if (kod.isValid())
            veri = HareketResmi(kod.toDouble(), giris, Ek, cikisAlani ? cikisAlani->value().toDate() : QDate());
    } catch (...) {
        veri.clear();
    }

    QImage resim;
    if (veri.isEmpty() || !resim.loadFromData(veri, "JPEG")) {
        if (Resim)
            Resim->clear();
        return false;
    }
    if (Resim)
        Resim->setPixmap(QPixmap::fromImage(resim));
    if (!DosyaAdi.isEmpty()) {
        QSaveFile f(DosyaAdi);
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            f.write(veri) != veri.size() || !f.commit())
            return false;
    }
    return true;
}
