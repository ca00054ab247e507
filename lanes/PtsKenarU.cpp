/*
 * Keeps set-aside plate readings as pairs of files in one folder under the TEMP folder: a binary
 * journal file (.pts), written and read by GunlukYaz and GunlukOku, and a UTF-8 description
 * (.txt), written by aciklamaYaz and parsed by oku. A reading enters either by moving an existing
 * journal file in (GunluguAyir) or by writing a new one (Ekle). Both paths pick a free name
 * through yeniAd when needed, then write the description. Kayitlar, Sayi and Bul go by the .txt
 * files, so a record is listed only once its description exists. Sil removes both files and,
 * unless told to keep it, a picture that lies under the TEMP folder.
 */
#include "lanes/PtsKenarU.h"

#include "platform/sys/Clock.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// The journal file of one reading: what is needed to carry it out again.
constexpr quint32 kGunlukImza = 0x50545331;  // "PTS1"

// Used both to write ZAMAN and to parse it back in oku, so the time keeps its milliseconds across
// the round trip.
const QString kZamanBicimi = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// One line of the description: line breaks would end the value early.
QString tekSatir(QString s) {
    // CRLF is replaced first so that it becomes one " / " and not two; a lone CR left over after
    // that becomes a space.
    s.replace(QLatin1String("\r\n"), QLatin1String(" / "));
    s.replace(QLatin1Char('\n'), QLatin1String(" / "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

// A record's name names files in the store only.
bool adGecerli(const QString& Ad) {
    // Rejecting both kinds of separator and a leading dot keeps names such as "../x", "..\x" or
    // ".." from reaching a file outside the store.
    return !Ad.isEmpty() && !Ad.contains(QLatin1Char('/')) && !Ad.contains(QLatin1Char('\\')) &&
           !Ad.startsWith(QLatin1Char('.'));
}

}  // namespace

// An empty TEMP folder leaves FKlasor empty, and every public method then returns empty, zero or
// false without touching the disk.
TPtsKenar::TPtsKenar(const QString& TempKlasoru) : FTemp(TempKlasoru), FKlasor(KlasorAdi(TempKlasoru)) {}

QString TPtsKenar::KlasorAdi(const QString& TempKlasoru) {
    return TempKlasoru.isEmpty() ? QString() : QDir(TempKlasoru).filePath(QStringLiteral("PtsKenarda"));
}

QString TPtsKenar::yol(const QString& Ad, const char* Uzanti) const {
    return QDir(FKlasor).filePath(Ad + QLatin1String(Uzanti));
}

// QSaveFile writes to a temporary file and commit() renames it over the target, so a failed write
// never leaves a half-written journal under the final name. The field order here must stay the
// same as in GunlukOku.
bool TPtsKenar::GunlukYaz(const QString& Yol, const TClientPacket& p) {
    QSaveFile f(Yol);
    // It holds the photograph: the user's alone.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    QDataStream d(&f);
    // The stream version is pinned so that files written by one Qt build still read in another.
    d.setVersion(QDataStream::Qt_6_0);
    d << kGunlukImza << quint8(p.Kind) << quint8(p.CameraId) << quint8(p.Extra) << p.Plate;
    // Raw goes out as its 16 single bytes, with no length in front; GunlukOku reads back exactly
    // as many.
    for (quint8 r : p.Raw)
        d << r;
    // Elden comes last so that files which end before it still read; GunlukOku treats its absence
    // as 0.
    d << p.Jpeg << p.ResimDosyasi << p.Zaman << quint8(p.Elden ? 1 : 0);
    // When the stream reports an error, commit() is never reached and QSaveFile drops the
    // temporary file.
    return d.status() == QDataStream::Ok && f.commit();
}

// On a false return p may already be partly filled; callers use it only when the result is true.
bool TPtsKenar::GunlukOku(const QString& Yol, TClientPacket& p) {
    QFile f(Yol);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QDataStream d(&f);
    d.setVersion(QDataStream::Qt_6_0);
    quint32 Imza = 0;
    d >> Imza;
    // A file that does not start with the journal mark is refused before any field is read into p.
    if (Imza != kGunlukImza)
        return false;
    d >> p.Kind >> p.CameraId >> p.Extra >> p.Plate;
    for (quint8& r : p.Raw)
        d >> r;
    d >> p.Jpeg >> p.ResimDosyasi >> p.Zaman;
    if (d.status() != QDataStream::Ok)
        return false;
    // Files written before the hand-back mark existed end here.
    quint8 Elden = 0;
    if (!d.atEnd())
        d >> Elden;
    p.Elden = Elden != 0;
    return d.status() == QDataStream::Ok;
}

// The name is 17 time digits followed by "_K" and a counter padded to four digits. When
// "<time>_K0001" already has a .pts or a .txt, "_K0002" is tried next, and so on, so two readings
// of the same millisecond get different names. An invalid time takes the program clock instead.
QString TPtsKenar::yeniAd(const QDateTime& Zaman) const {
    // Names begin with the time of the reading: the folder lists oldest first.
    const QString bas = (Zaman.isValid() ? Zaman : sys::Clock::currentDateTime())
                            .toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    for (int i = 1;; ++i) {
        const QString ad = bas + QStringLiteral("_K%1").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::exists(yol(ad, ".pts")) && !QFile::exists(yol(ad, ".txt")))
            return ad;
    }
}

bool TPtsKenar::aciklamaYaz(const QString& Ad, const TPtsKenarKaydi& k) const {
    // A reading whose plate was not read says so on the line a person reads.
    const QString plaka = k.Plaka.trimmed().isEmpty() ? QStringLiteral("OKUNAMADI") : k.Plaka;
    // The first line is only for a person reading the folder; oku skips it whenever any KEY=VALUE
    // line follows.
    QString m = tekSatir(plaka) + QStringLiteral(" : ") + tekSatir(k.Neden) + QLatin1Char('\n');
    auto satir = [&m](const char* anahtar, const QString& deger) {
        m += QLatin1String(anahtar) + QLatin1Char('=') + tekSatir(deger) + QLatin1Char('\n');
    };
    satir("PLAKA", k.Plaka);
    satir("SERIT", QString::number(k.Serit));
    // An invalid time is written as an empty value, and parsing that back yields an invalid
    // QDateTime again.
    satir("ZAMAN", k.Zaman.isValid() ? k.Zaman.toString(kZamanBicimi) : QString());
    satir("KOD", QString::number(k.Kod));
    satir("NEDEN", k.Neden);
    satir("RESIM", k.Resim);
    // Hareket is written only when it is positive, so a missing HAREKET line reads back as 0
    // through the default.
    satir("HAREKET", k.Hareket > 0 ? QString::number(k.Hareket, 'f', 0) : QString());
    if (!k.Ayrinti.isEmpty())
        satir("AYRINTI", k.Ayrinti);
    QSaveFile f(yol(Ad, ".txt"));
    // It names a car and where and when it was seen: the user's alone.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    return f.write(m.toUtf8()) >= 0 && f.commit();
}

// Kayit is taken by value so that missing fields can be filled in here without touching the
// caller's copy.
QString TPtsKenar::GunluguAyir(const QString& Gunluk, TPtsKenarKaydi Kayit) {
    if (FKlasor.isEmpty() || !QDir().mkpath(FKlasor))
        return {};
    // What the record does not say, the journal file does (a reading
    // handed over before it was dated has its time of arrival there).
    if (!Kayit.Zaman.isValid() || Kayit.Resim.isEmpty()) {
        TClientPacket p;
        if (GunlukOku(Gunluk, p)) {
            if (!Kayit.Zaman.isValid())
                Kayit.Zaman = p.Zaman;
            if (Kayit.Resim.isEmpty())
                Kayit.Resim = p.ResimDosyasi;
        }
        // A reading whose journal file also carries no valid time is dated now, so yeniAd and the
        // description always get a time.
        if (!Kayit.Zaman.isValid())
            Kayit.Zaman = sys::Clock::currentDateTime();
    }
    // The journal file keeps its own name: the reading's time and number.
    QString ad = QFileInfo(Gunluk).completeBaseName();
    // The journal's own base name is kept unless the store already holds a record of that name;
    // only then is a fresh one made.
    if (QFile::exists(yol(ad, ".pts")) || QFile::exists(yol(ad, ".txt")))
        ad = yeniAd(Kayit.Zaman);
    // When the move fails, nothing has been written to the store yet and the journal file stays
    // where it was.
    if (!QFile::rename(Gunluk, yol(ad, ".pts"))) {
        qWarning().noquote() << "Plate reading set aside but its journal file" << Gunluk << "could not be moved to"
                             << FKlasor << "; it stays in the journal";
        return {};
    }
    Kayit.Ad = ad;
    // A failed description is only logged: the journal file is already in the store, so the name
    // is still returned.
    if (!aciklamaYaz(ad, Kayit))
        qWarning().noquote() << "The reason of the set-aside reading" << ad << "could not be written";
    return ad;
}

// The packet and the record are reconciled so that both carry the same time: the packet takes the
// record's time (or now), and the record then takes the packet's.
QString TPtsKenar::Ekle(const TClientPacket& Okuma, TPtsKenarKaydi Kayit) {
    if (FKlasor.isEmpty() || !QDir().mkpath(FKlasor))
        return {};
    TClientPacket p = Okuma;
    if (!p.Zaman.isValid())
        p.Zaman = Kayit.Zaman.isValid() ? Kayit.Zaman : sys::Clock::currentDateTime();
    if (!Kayit.Zaman.isValid())
        Kayit.Zaman = p.Zaman;
    if (Kayit.Resim.isEmpty())
        Kayit.Resim = p.ResimDosyasi;
    const QString ad = yeniAd(Kayit.Zaman);
    if (!GunlukYaz(yol(ad, ".pts"), p)) {
        qWarning().noquote() << "Set-aside reading of" << Kayit.Plaka << "could not be written to" << FKlasor;
        // The journal file is removed on failure so that no .pts is left behind without a
        // description.
        QFile::remove(yol(ad, ".pts"));
        return {};
    }
    Kayit.Ad = ad;
    if (!aciklamaYaz(ad, Kayit)) {
        qWarning().noquote() << "The reason of the set-aside reading" << ad << "could not be written";
        // Removing the .pts here undoes the record as a whole, since only a record with both files
        // counts as complete.
        QFile::remove(yol(ad, ".pts"));
        return {};
    }
    return ad;
}

bool TPtsKenar::oku(const QString& Ad, TPtsKenarKaydi& k) const {
    QFile f(yol(Ad, ".txt"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The record is cleared first so that fields missing from the file keep their defaults, such
    // as Serit -1 and Kod PtsKenarHata.
    k = TPtsKenarKaydi{};
    k.Ad = Ad;
    const QStringList satirlar = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    bool anahtarli = false;
    // Reading starts at the second line. Each later line splits at its first '=': "AYRINTI=a=b"
    // gives "a=b". Lines with no key before '=' are skipped, and unknown keys are ignored.
    for (int i = 1; i < satirlar.size(); ++i) {
        const QString& s = satirlar[i];
        const int esit = s.indexOf(QLatin1Char('='));
        if (esit <= 0)
            continue;
        const QString anahtar = s.left(esit);
        const QString deger = s.mid(esit + 1).trimmed();
        anahtarli = true;
        if (anahtar == QLatin1String("PLAKA"))
            k.Plaka = deger;
        else if (anahtar == QLatin1String("SERIT"))
            k.Serit = deger.isEmpty() ? -1 : deger.toInt();
        else if (anahtar == QLatin1String("ZAMAN"))
            k.Zaman = QDateTime::fromString(deger, kZamanBicimi);
        else if (anahtar == QLatin1String("KOD"))
            k.Kod = deger.toInt();
        else if (anahtar == QLatin1String("NEDEN"))
            k.Neden = deger;
        else if (anahtar == QLatin1String("RESIM"))
            k.Resim = deger;
        else if (anahtar == QLatin1String("HAREKET"))
            k.Hareket = deger.toDouble();
        else if (anahtar == QLatin1String("AYRINTI"))
            k.Ayrinti = deger;
    }
    // One KEY=VALUE line is enough to treat the file as the newer kind; otherwise the first line
    // and the journal file are used.
    if (anahtarli)
        return true;
    // An old record: "PLATE : REASON", the rest from its journal file.
    const QString ilk = satirlar.value(0).trimmed();
    const int ayrac = ilk.indexOf(QStringLiteral(" : "));
    // "34 ABC 12 : reason" gives the plate "34 ABC 12" and the reason "reason"; a first line
    // without " : " is taken whole as the plate.
    k.Plaka = ayrac < 0 ? ilk : ilk.left(ayrac);
    k.Neden = ayrac < 0 ? QString() : ilk.mid(ayrac + 3);
    TClientPacket p;
    if (GunlukOku(yol(Ad, ".pts"), p)) {
        if (k.Plaka.isEmpty())
            k.Plaka = p.Plate;
        k.Zaman = p.Zaman;
        k.Resim = p.ResimDosyasi;
        // The lane is derived only when KameraSeridi is set; otherwise it stays -1.
        if (KameraSeridi)
            k.Serit = KameraSeridi(p.CameraId);
    }
    if (!k.Zaman.isValid())
        k.Zaman = QFileInfo(f).lastModified();
    return true;
}

QList<TPtsKenarKaydi> TPtsKenar::Kayitlar() const {
    QList<TPtsKenarKaydi> l;
    if (FKlasor.isEmpty())
        return l;
    const QStringList dosyalar = QDir(FKlasor).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString& d : dosyalar) {
        TPtsKenarKaydi k;
        // chopped(4) removes ".txt"; records that cannot be read are left out of the list.
        if (oku(d.chopped(4), k))
            l << k;
    }
    // By the time of the reading; names of the same time keep their order.
    std::stable_sort(l.begin(), l.end(), [](const TPtsKenarKaydi& a, const TPtsKenarKaydi& b) { return a.Zaman < b.Zaman; });
    return l;
}

int TPtsKenar::Sayi() const {
    // Only the .txt files are counted, none is read, so this can exceed the size of Kayitlar when
    // some cannot be read.
    return FKlasor.isEmpty() ? 0 : int(QDir(FKlasor).entryList({QStringLiteral("*.txt")}, QDir::Files).size());
}

bool TPtsKenar::Bul(const QString& Ad, TPtsKenarKaydi& Kayit) const {
    // The name is checked before any path is built from it.
    return adGecerli(Ad) && !FKlasor.isEmpty() && oku(Ad, Kayit);
}

bool TPtsKenar::Okuma(const QString& Ad, TClientPacket& Paket) const {
    return adGecerli(Ad) && !FKlasor.isEmpty() && GunlukOku(yol(Ad, ".pts"), Paket);
}

bool TPtsKenar::Sil(const QString& Ad, bool ResmiBirak) {
    TPtsKenarKaydi k;
    if (!Bul(Ad, k))
        return false;
    if (!ResmiBirak && !k.Resim.isEmpty() && !FTemp.isEmpty()) {
        // Only a picture the program saved in its TEMP folder goes with it.
        const QString temp = QFileInfo(FTemp).canonicalFilePath();
        const QFileInfo resim(k.Resim);
        if (!temp.isEmpty() && resim.exists() &&
            (resim.canonicalPath() + QLatin1Char('/')).startsWith(temp + QLatin1Char('/')))
            QFile::remove(resim.canonicalFilePath());
    }
    // The result of removing the journal file is not checked; the return value reports only the
    // description's removal.
    QFile::remove(yol(Ad, ".pts"));
    return QFile::remove(yol(Ad, ".txt"));
}
