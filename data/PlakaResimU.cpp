#include "data/PlakaResimU.h"

#include "data/BosVeritabani.h"
#include "data/Genel.h"
#include "data/IstemciVtKullanicisi.h"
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
#include <QThread>

#include <ibase.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// The month file holds its photograph table (made by another workstation,
// whose creation may still be on its way).
bool tablosuVar(db::Database& Vt) {
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    st.execute(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='DOSYA'"));
    const bool var = st.fetch();
    tr.commit();
    return var;
}

// A client attaches the month file on the server; when the server has no
// such file yet (no picture stored there this month) the client makes it
// there itself. Two clients may do so at once: the second one's create
// fails on the file the first one made, and it opens that one as soon as
// its table is there.
void istemciAyiniBagla(db::Database& Vt) {
    try {
        Vt.connect();
    } catch (const db::DbError& e) {
        if (!e.hasCode(isc_io_error))
            throw;
        try {
            PlakaBosOlustur(Vt.params());
        } catch (const db::DbError&) {
            // Made meanwhile by another workstation, or the server is away:
            // the attach below tells which.
        }
        Vt.connect();
    }
    for (int deneme = 0; !tablosuVar(Vt); ++deneme) {
        Vt.disconnect();
        if (deneme == 100)
            throw db::DbError(QStringLiteral("Resim veritabanı hazır değil: ") + Vt.params().database);
        QThread::msleep(50);
        Vt.connect();
    }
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

QString TPlakaResim::PlakaVeritabaniAdi(const QString& DosyaAdi) const {
    const TPlakaDosyaAyari& a = Ayar;
    const QString klasor = a.Klasor.isEmpty() && a.Sunucu ? DataDizini() : a.Klasor;
    const QString yol = klasorIle(klasor, DosyaAdi);
    if (a.Sunucu && a.Gomulu)
        return yol;
    return (a.Sunucu ? QStringLiteral("127.0.0.1") : a.SunucuAdresi) + QLatin1Char(':') + yol;
}

db::ConnectParams TPlakaResim::PlakaDosyasiHazirla(const QString& DosyaAdi, QString* Olusturulan) {
    const TPlakaDosyaAyari& a = Ayar;
    db::ConnectParams p;
    p.database = PlakaVeritabaniAdi(DosyaAdi);
    p.user = a.Kullanici;
    p.password = a.Sifre;
    p.charset = QStringLiteral("WIN1254");
    if (!a.Sunucu)
        return p;   // a client cannot reach the folder: see istemciAyiniBagla

    const QString klasor = a.Klasor.isEmpty() ? DataDizini() : a.Klasor;
    const QString hedef = klasorIle(klasor, DosyaAdi);
    if (QFileInfo::exists(hedef))
        return p;

    const QString sablon = klasorIle(klasor, kSablonAdi);
    if (!QFileInfo::exists(sablon)) {
        // The template is made by code, under a name of its own first so
        // that a failed or concurrent creation leaves no broken template.
        const QString gecici = geciciAd(sablon);
        db::ConnectParams sp = p;
        sp.database = PlakaVeritabaniAdi(QFileInfo(gecici).fileName());
        PlakaBosOlustur(sp);
        yerineKoy(gecici, sablon);
    }

    const QString gecici = geciciAd(hedef);
    QFile::remove(gecici);
    QFile kaynak(sablon);
    if (!kaynak.copy(gecici)) {
        const QString neden = kaynak.errorString();
        QFile::remove(gecici);
        throw db::DbError(QStringLiteral("Resim veritabanı oluşturulamadı: %1\n%2").arg(hedef, neden));
    }
    if (yerineKoy(gecici, hedef) && Olusturulan)
        *Olusturulan = hedef;
    return p;
}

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
    QString yeni;
    veri_.PlakaDosya_DB.setParams(PlakaDosyasiHazirla(dosya, &yeni));
    try {
        if (Ayar.Sunucu) {
            veri_.PlakaDosya_DB.connect();
            istemciYetkileri(veri_.PlakaDosya_DB, Ayar);
        } else
            istemciAyiniBagla(veri_.PlakaDosya_DB);
    } catch (const db::DbError&) {
        // A month file just copied from a template that cannot be opened
        // holds nothing: it goes again, so that the next attempt starts
        // afresh instead of failing on it for the rest of the month.
        if (!yeni.isEmpty())
            QFile::remove(yeni);
        throw;
    }
}

int PlakaDosyalarinaIstemciYetkisiVer(const db::ConnectParams& Ana, const QString& Klasor, const QString& Kullanici) {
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
            vt.connect();
            IstemciYetkileriniVer(vt, Kullanici);
            vt.disconnect();
            ++sayi;
        } catch (const std::exception& e) {
            qWarning().noquote() << "The client workstations' rights in" << p.database
                                 << "could not be given:" << e.what();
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
                    veri_.PlakaView_DB.setParams(PlakaDosyasiHazirla(ay));
                    veri_.PlakaView_DB.connect();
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
