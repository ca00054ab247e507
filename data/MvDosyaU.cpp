/*
 * Stores attachments into a record's blob field and reads them back. DosyaEkle checks that the
 * source is a regular file within kEkAcmaSiniri, turns a bitmap into a temporary JPEG, reads the
 * file through SinirliKaynak into ZlibSikistir (or as raw bytes), checks the limits again and
 * posts the record. DosyaAc reads the blob, expands it with ZlibAc when DosyaZipliMi says so,
 * hands a picture to the caller, and writes an owner-only TEMP copy for masaustuBaslat. An edited
 * copy goes back through DosyaEkle, compressed. adiyla puts the file's name in front of every
 * TDosyaHatasi raised on the way, but lets the limit's own message through unchanged.
 */
#include "data/MvDosyaU.h"

#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "platform/db/DataSet.h"
#include "platform/devices/ProgramBaslatici.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Empty by default; when set, masaustuBaslat calls it instead of the desktop opener or "lp".
std::function<bool(const QString&, TDosyaFiili)> DosyaProgramiBaslat;

namespace {

// The chunk size of every zlib pass and raw copy; the input and output buffers are stack arrays of
// this size.
constexpr int kParca = 1024;

// An error of an attachment's file, its name in front; the limit's own
// message goes as it is.
template <class F>
auto adiyla(const QString& Ad, const char* Ne, F&& Is) {
    // The limit's catch must stay above the base catch: TDosyaSiniriHatasi derives from
    // TDosyaHatasi, so swapping the two would wrap the limit's message with the name.
    try {
        return Is();
    } catch (const TDosyaSiniriHatasi&) {
        throw;
    } catch (const TDosyaHatasi& e) {
        throw TDosyaHatasi(QStringLiteral("\"%1\" %2: %3").arg(Ad, QString::fromUtf8(Ne), QString::fromUtf8(e.what()))
                               .toStdString());
    }
}

// At most Sinir bytes of Kaynak, then its end: a file that grows while it is
// read is not followed further.
class SinirliKaynak : public QIODevice {
public:
    // Opens itself in the constructor so that read() works at once; it is sequential because it
    // cannot seek.
    SinirliKaynak(QIODevice& Kaynak, qint64 Sinir) : kaynak_(Kaynak), kalan_(Sinir) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (kalan_ <= 0)
            return 0;   // the end, as far as the reader goes
        // Never asks Kaynak for more than is left. With Sinir = kEkAcmaSiniri + 1, one byte beyond
        // the limit is enough to show that the file is too large.
        const qint64 n = kaynak_.read(data, std::min(maxSize, kalan_));
        if (n > 0)
            kalan_ -= n;
        return n;
    }
    // Write-only use is refused: -1 means the write failed.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& kaynak_;
    qint64 kalan_;
};

// Opens the file to be attached, which must be a regular file: a pipe, a
// device or a folder would be read for ever or block the window (a pipe is
// opened without waiting for its writer, so the check itself never blocks).
void normalDosyaAc(QFile& Dosya, const QString& Ad) {
    const QByteArray yol = QFile::encodeName(Dosya.fileName());
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open, and O_CLOEXEC keeps the
    // descriptor out of started programs.
    const int fd = ::open(yol.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw TDosyaHatasi(QStringLiteral("\"%1\" eklenemedi: dosya açılamadı (%2).")
                               .arg(Ad, QString::fromLocal8Bit(std::strerror(errno)))
                               .toStdString());
    struct stat st {};
    // fstat is run on the opened descriptor rather than on the path, so the file that was checked
    // is the file that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw TDosyaHatasi(QStringLiteral("\"%1\" eklenemedi: normal bir dosya değil (klasör, aygıt ya da boru "
                                          "eklenemez).")
                               .arg(Ad)
                               .toStdString());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here on, AutoCloseHandle makes Dosya close the descriptor; until then it is closed by
    // hand on each failure.
    if (!Dosya.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw TDosyaHatasi(QStringLiteral("\"%1\" eklenemedi: dosya açılamadı (%2).")
                               .arg(Ad, Dosya.errorString())
                               .toStdString());
    }
}

// A short write throws; n of 0 writes nothing and succeeds.
void yazHepsi(QIODevice& Hedef, const char* veri, qint64 n) {
    if (n > 0 && Hedef.write(veri, n) != n)
        throw TDosyaHatasi((QStringLiteral("Dosya yazılamadı (%1).").arg(Hedef.errorString())).toStdString());
}

// An owner-only file (no execute bit) created afresh.
void sahibineAcikOlustur(QFile& f) {
    // Removing first lets NewOnly succeed, and NewOnly fails if a file reappears in between. The
    // new file gets mode 0600.
    if (f.exists() && !f.remove())
        throw TDosyaHatasi((QStringLiteral("Eski kopyası silinemedi (%1).").arg(f.fileName())).toStdString());
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw TDosyaHatasi((QStringLiteral("Geçici kopyası oluşturulamadı (%1).").arg(f.fileName())).toStdString());
}

// SHA-256 of the file; an unreadable file gives an empty array, so two failed reads compare equal.
QByteArray ozet(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// The "--" stops lp from reading a name that begins with "-" as an option; false when no lp is on
// the path.
bool masaustuBaslat(const QString& dosya, TDosyaFiili fiil) {
    if (DosyaProgramiBaslat)
        return DosyaProgramiBaslat(dosya, fiil);
    if (fiil == TDosyaFiili::Yazdir)
        return !dev::calistirilabilirYol(QStringLiteral("lp")).isEmpty() &&
               dev::programBaslat(QStringLiteral("lp"), {QStringLiteral("--"), dosya});
    return dev::masaustuAc(dosya);
}

} // namespace

// Each chunk is fed with Z_NO_FLUSH, and the inner loop drains the output while deflate fills the
// whole buffer. A read of 0 switches to Z_FINISH for a last pass. For 2,500 bytes the reads give
// 1024, 1024, 452 and 0.
qint64 ZlibSikistir(QIODevice& Kaynak, QIODevice& Hedef) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw TDosyaHatasi(QStringLiteral("Sıkıştırma başlatılamadı.").toStdString());
    // deflateEnd runs on every exit, thrown ones included.
    auto bitir = qScopeGuard([&z] { deflateEnd(&z); });
    char giris[kParca];
    char cikis[kParca];
    qint64 yazilan = 0;
    int bayrak = Z_NO_FLUSH;
    do {
        const qint64 n = Kaynak.read(giris, kParca);
        if (n < 0)
            throw TDosyaHatasi((QStringLiteral("Dosya okunamadı (%1).").arg(Kaynak.errorString())).toStdString());
        if (n == 0)
            bayrak = Z_FINISH;
        z.next_in = reinterpret_cast<Bytef*>(giris);
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(cikis);
            z.avail_out = kParca;
            if (deflate(&z, bayrak) == Z_STREAM_ERROR)
                throw TDosyaHatasi(QStringLiteral("Sıkıştırma başarısız oldu.").toStdString());
            // The bytes deflate produced in this pass.
            const qint64 cikan = kParca - z.avail_out;
            yazHepsi(Hedef, cikis, cikan);
            yazilan += cikan;
        } while (z.avail_out == 0);
    } while (bayrak != Z_FINISH);
    return yazilan;
}

// Loops until Z_STREAM_END. Input bytes after the stream's end are not read; Z_BUF_ERROR counts
// only as no progress.
qint64 ZlibAc(QIODevice& Kaynak, QIODevice& Hedef, qint64 Sinir) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw TDosyaHatasi(QStringLiteral("Sıkıştırma başlatılamadı.").toStdString());
    auto bitir = qScopeGuard([&z] { inflateEnd(&z); });
    char giris[kParca];
    char cikis[kParca];
    qint64 yazilan = 0;
    int durum = Z_OK;
    while (durum != Z_STREAM_END) {
        const qint64 n = Kaynak.read(giris, kParca);
        // Input that ends before Z_STREAM_END is a truncated stream.
        if (n <= 0)
            throw TDosyaHatasi(QStringLiteral("Saklanan içerik eksik.").toStdString());
        z.next_in = reinterpret_cast<Bytef*>(giris);
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(cikis);
            z.avail_out = kParca;
            durum = inflate(&z, Z_NO_FLUSH);
            if (durum == Z_NEED_DICT || durum == Z_DATA_ERROR || durum == Z_MEM_ERROR || durum == Z_STREAM_ERROR)
                throw TDosyaHatasi(QStringLiteral("Saklanan içerik bozuk.").toStdString());
            const qint64 cikan = kParca - z.avail_out;
            // Checked before writing, so Hedef never holds more than Sinir bytes. With Sinir
            // 268,435,456, yazilan 268,435,000 and cikan 1024, 1024 > 456 throws.
            if (cikan > Sinir - yazilan)
                throw TDosyaSiniriHatasi(QStringLiteral("Ek dosya açıldığında %1 MB sınırını aşıyor; dosya bozuk ya da "
                                                  "zararlı olabilir, açılmadı.")
                                       .arg(Sinir / (1024 * 1024))
                                       .toStdString());
            yazHepsi(Hedef, cikis, cikan);
            yazilan += cikan;
        } while (z.avail_out == 0 && durum != Z_STREAM_END);
    }
    return yazilan;
}

// A dataset without ZIPLI_DOSYA counts as compressed; a null value counts as uncompressed.
bool DosyaZipliMi(db::DataSetBase& DataSet) {
    db::Field* f = DataSet.findField(QStringLiteral("ZIPLI_DOSYA"));
    return !f || (!f->isNull() && f->asInteger() == 1);
}

// Compares the text after the last dot in lower case: "a.JPG" is a picture.
bool ResimDosyasiMi(const QString& DosyaAdi) {
    static const QStringList uzantilar = {"jpg", "jpeg", "bmp", "gif", "wmf"};
    return uzantilar.contains(QFileInfo(DosyaAdi).suffix().toLower());
}

bool BmpJpegCevir(const QString& Kaynak, const QString& Hedef) {
    // Returns false without reading anything when the name does not end in ".bmp".
    if (!QFileInfo::exists(Kaynak) || QFileInfo(Kaynak).suffix().toLower() != QLatin1String("bmp"))
        return false;
    QImageReader okuyucu(Kaynak, "BMP");
    const QImage resim = okuyucu.read();
    if (resim.isNull())
        return false;
    QImageWriter yazici(Hedef, "JPEG");
    return yazici.write(resim);
}

// The format is taken from the bytes, since no name comes with them.
QImage ResimYukle(const QByteArray& Veri) {
    QBuffer b;
    b.setData(Veri);
    b.open(QIODevice::ReadOnly);
    QImageReader okuyucu(&b);
    okuyucu.setDecideFormatFromContent(true);
    return okuyucu.read();
}

// Backslashes become slashes first, so Windows paths are reduced too. "C:\dir\a.txt " gives
// "a.txt"; "a/" and "../.." give "dosya".
QString YalinDosyaAdi(const QString& DosyaAdi) {
    QString ad = DosyaAdi;
    ad.replace(QLatin1Char('\\'), QLatin1Char('/'));
    ad = ad.section(QLatin1Char('/'), -1).trimmed();
    ad.remove(QChar(0));
    if (ad.isEmpty() || ad == QLatin1String(".") || ad == QLatin1String(".."))
        return QStringLiteral("dosya");
    return ad;
}

bool AcilabilirDosyaMi(const QString& DosyaAdi) {
    static const QStringList uzantilar = {
        "jpg", "jpeg", "bmp", "gif", "wmf", "png", "tif", "tiff", "pdf", "txt", "rtf", "doc",
        "docx", "xls", "xlsx", "odt", "ods", "csv", "ppt", "pptx", "odp"};
    // The name is reduced before its suffix is taken, so dots in a folder part never count.
    return uzantilar.contains(QFileInfo(YalinDosyaAdi(DosyaAdi)).suffix().toLower());
}

bool DosyaEkle(const QString& DosyaAdi, const QString& BagKodu, db::DataSet& DataSet, const QString& BlobAlan,
               bool YeniKayit, int LimitKB, bool Sikistir) {
    QString kaynak = DosyaAdi;
    QString saklananAd = QFileInfo(DosyaAdi).fileName();
    const QString ad = YalinDosyaAdi(saklananAd);
    // A file that could never be opened again is not stored (the size of
    // the file itself: opening expands the stored stream back to it).
    const auto sinirda = [&ad](qint64 Boyut) {
        if (Boyut <= kEkAcmaSiniri)
            return true;
        MesajBilgi(QStringLiteral("\"%1\" eklenmedi: dosya %2 MB sınırını aşıyor.").arg(ad).arg(kEkAcmaSiniri >> 20));
        return false;
    };
    {
        // what is not a regular file is refused before anything else reads it
        QFile kontrol(DosyaAdi);
        // The original path is checked before anything reads it; this QFile closes at the end of
        // the block.
        normalDosyaAc(kontrol, ad);
        if (!sinirda(kontrol.size()))
            return false;
    }
    QString geciciJpeg;
    // The temporary JPEG of a bitmap goes, also when storing fails.
    auto temizle = qScopeGuard([&geciciJpeg] {
        if (!geciciJpeg.isEmpty())
            QFile::remove(geciciJpeg);
    });
    if (QFileInfo(DosyaAdi).suffix().toLower() == QLatin1String("bmp")) {
        geciciJpeg = TempDizini() + ProgramZamani.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".jpg");
        // If the conversion fails, the bitmap is stored as it is under its own name.
        if (BmpJpegCevir(DosyaAdi, geciciJpeg)) {
            kaynak = geciciJpeg;
            saklananAd = QFileInfo(DosyaAdi).completeBaseName() + QStringLiteral(".jpg");
        }
    }

    QFile dosya(kaynak);
    // The file actually read, possibly the JPEG, is checked again.
    normalDosyaAc(dosya, ad);
    QByteArray veri;
    adiyla(ad, "eklenemedi", [&] {
        if (Sikistir) {
            QBuffer b(&veri);
            b.open(QIODevice::WriteOnly);
            // Sinir + 1 lets reading run one byte past the limit, so a file that outgrew it shows
            // as too large.
            SinirliKaynak sinirli(dosya, kEkAcmaSiniri + 1);
            ZlibSikistir(sinirli, b);
        } else {
            veri = dosya.read(kEkAcmaSiniri + 1);
        }
    });
    // (a file that grew while it was read)
    const qint64 okunan = dosya.pos();
    dosya.close();
    if (!sinirda(okunan))
        return false;

    // Whole kilobytes of the stored bytes: with LimitKB 100, up to 103,423 bytes pass, because
    // 103,423 / 1024 is 100.
    if (YeniKayit && LimitKB > 0 && veri.size() / 1024 > LimitKB) {
        MesajBilgi(QStringLiteral("Maksimum %1 KB boyutunda dosya ekleyebilirsiniz.").arg(LimitKB));
        return false;
    }

    // Opens the dataset if needed, then appends a new record or edits the current one.
    if (!DataSet.active())
        DataSet.open();
    if (YeniKayit)
        DataSet.append();
    else
        DataSet.edit();
    DataSet.fieldByName(BlobAlan).setValue(veri);
    DataSet.fieldByName(QStringLiteral("DOSYAADI")).setValue(YalinDosyaAdi(saklananAd));
    if (!BagKodu.isEmpty())
        DataSet.fieldByName(QStringLiteral("BAGKODU")).setValue(BagKodu);
    if (db::Field* f = DataSet.findField(QStringLiteral("DOSYA_KAPASITE")))
        f->setValue(veri.size());
    if (db::Field* f = DataSet.findField(QStringLiteral("ZIPLI_DOSYA")))
        f->setValue(Sikistir ? 1 : 0);
    DataSet.post();
    return true;
}

QString DosyaAc(const QString& DosyaAdi, const std::function<void(const QImage&)>& Resim, db::DataSet& DataSet,
                const QString& BlobAlan, bool GeriKaydet, bool DosyayaAc, TDosyaFiili Fiil,
                const std::function<void(bool)>& Mesgul) {
    const QByteArray blob = DataSet.fieldByName(BlobAlan).value().toByteArray();
    const QString ad = YalinDosyaAdi(DosyaAdi);
    // A refused type still goes on without the file, so a picture can be shown.
    if (DosyayaAc && !AcilabilirDosyaMi(ad)) {
        MesajBilgi(QStringLiteral("Bu dosya türü açılamaz: ") + ad);
        DosyayaAc = false;
    }
    const bool resim = Resim && ResimDosyasiMi(ad);

    QBuffer kaynak;
    kaynak.setData(blob);
    kaynak.open(QIODevice::ReadOnly);
    QByteArray acik;
    QBuffer acikAkim(&acik);
    QString hedefYol;
    QFile hedef;
    // A copy that could not be written whole (refused at the limit, a
    // damaged stream, a full disk) does not stay behind.
    bool tamam = false;
    // On any throw, the half-written TEMP copy is closed and deleted; tamam is set only after the
    // copy is closed whole.
    auto yarimKalan = qScopeGuard([&] {
        if (!tamam && !hedefYol.isEmpty()) {
            hedef.close();
            QFile::remove(hedefYol);
        }
    });
    adiyla(ad, "açılamadı", [&] {
        if (DosyayaAc) {
            hedefYol = TempDizini() + ad;
            hedef.setFileName(hedefYol);
            // Created before any expansion, so the copy is owner-only from its first byte.
            sahibineAcikOlustur(hedef);
        }
        if (DosyaZipliMi(DataSet)) {
            // A picture, or a read without a file, is expanded into memory for ResimYukle;
            // otherwise the stream goes straight to the file without being held in memory.
            if (resim || !DosyayaAc) {
                acikAkim.open(QIODevice::WriteOnly);
                ZlibAc(kaynak, acikAkim);
                acikAkim.close();
                if (DosyayaAc)
                    yazHepsi(hedef, acik.constData(), acik.size());
            } else {
                ZlibAc(kaynak, hedef);
            }
        } else {
            acik = blob;
            for (qint64 i = 0; DosyayaAc && i < acik.size(); i += kParca)
                yazHepsi(hedef, acik.constData() + i, std::min<qint64>(kParca, acik.size() - i));
        }
        // The flush runs inside adiyla, so a late write error still triggers the removal above.
        if (DosyayaAc && !hedef.flush())
            throw TDosyaHatasi(QStringLiteral("Dosya yazılamadı (%1).").arg(hedef.errorString()).toStdString());
    });
    if (DosyayaAc) {
        hedef.close();
        tamam = true;
    }
    // acik holds the expanded bytes, or the blob itself when it was stored uncompressed.
    if (resim)
        Resim(ResimYukle(acik));
    if (!DosyayaAc)
        return {};

    // The digest is taken before the opener starts, so edits can be detected.
    const QByteArray ilkOzet = GeriKaydet ? ozet(hedefYol) : QByteArray();
    // When no program starts, the copy stays and its path is returned; nothing is stored back.
    if (!masaustuBaslat(hedefYol, Fiil)) {
        MesajBilgi(QStringLiteral("Bu dosyayi acacak herhangi bir program sisteminizde yuklu degil"));
        return hedefYol;
    }
    // The desktop's program does not say when it ends: the operator does,
    // and a file that changed meanwhile is stored back.
    if (GeriKaydet && Mesgul)
        Mesgul(false);
    // The digest is compared only after "yes", so a file confirmed but unchanged is not stored
    // again.
    if (GeriKaydet &&
        EvetHayirSor(QStringLiteral("Dosyayı düzenlemeyi bitirdiğinizde değişiklikleri kaydetmek için Evet'i "
                                    "seçiniz.")) == IDYES &&
        ozet(hedefYol) != ilkOzet) {
        if (Mesgul)
            Mesgul(true);
        // Stored into the current record, compressed and without a LimitKB; DosyaEkle's size limit
        // and bitmap conversion still apply.
        DosyaEkle(hedefYol, QString(), DataSet, BlobAlan, false, 0, true);
        if (resim) {
            QFile f(hedefYol);
            // The picture is reloaded from the edited file; a file that cannot be opened gives a
            // null image.
            Resim(f.open(QIODevice::ReadOnly) ? ResimYukle(f.readAll()) : QImage());
        }
    }
    return hedefYol;
}
