#include "reports/RaporKanallari.h"

#include "data/Genel.h"
#include "reports/DizaynAnaU.h"
#include "reports/DizaynPreviewU.h"
#include "reports/EmfOynatici.h"
#include "reports/EmfYazici.h"
#include "reports/MailSorU.h"
#include "reports/PdfYazici.h"
#include "platform/devices/ProgramBaslatici.h"
#include "platform/ui/DosyaSor.h"
#include "platform/ui/MessageService.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <memory>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace rapor {

namespace {

const QString kEkDosyasi = QStringLiteral("ekdosya.pdf");
const QString kEpostaAcici = QStringLiteral("xdg-email");
// How long the run waits for the mail opener to report; one that is still
// busy then (a mail program that keeps it waiting) is left running.
constexpr int kEpostaBeklemeMs = 20000;
// The largest page picture made, per side.
constexpr int kEnBuyukPiksel = 20000;

[[noreturn]] void hata(const QString& metin) { throw std::runtime_error(metin.toStdString()); }

QString sistemHatasi(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Writes `bayt` as a new file at `yol`: whatever stands there (a file from
// the last run, or a link) is removed first, and the file is created with
// O_EXCL and O_NOFOLLOW, so it is never written through a link.
void yeniDosyaYaz(const QString& yol, const QByteArray& bayt) {
    const QByteArray ad = QFile::encodeName(yol);
    struct stat st {};
    if (::lstat(ad.constData(), &st) == 0 && ::unlink(ad.constData()) != 0)
        hata(QStringLiteral("Dosya silinemedi: %1 (%2)").arg(yol, sistemHatasi(errno)));
    const int fd = ::open(ad.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        hata(QStringLiteral("Dosya oluşturulamadı: %1 (%2)").arg(yol, sistemHatasi(errno)));
    qsizetype yazilan = 0;
    int hataNo = 0;
    while (yazilan < bayt.size()) {
        const ssize_t n = ::write(fd, bayt.constData() + yazilan, size_t(bayt.size() - yazilan));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            hataNo = errno;
            break;
        }
        yazilan += n;
    }
    if (::close(fd) != 0 && hataNo == 0)
        hataNo = errno;
    if (hataNo != 0)
        hata(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(yol, sistemHatasi(hataNo)));
}

// Little-endian 32-bit values of a metafile header.
qint32 i32(QByteArrayView b, qsizetype yer) {
    const auto* d = reinterpret_cast<const uchar*>(b.data()) + yer;
    return qint32(quint32(d[0]) | quint32(d[1]) << 8 | quint32(d[2]) << 16 | quint32(d[3]) << 24);
}

// The file name the user chooses for a PDF; empty when none.
QString pdfDosyasiSor() {
    return ui::KaydetmeDosyasiSor(nullptr, QStringLiteral("PDF Olarak Kaydet"), QStringLiteral("pdf"),
                                  QStringLiteral("PDF Dosyalari (*.pdf)"));
}

// A recipient as one mailto address: characters that would start the
// query part of the address are escaped, so data never adds copies,
// subjects or attachments, and never reads as an option of the opener.
QString mailtoAdresi(const QString& adres) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(adres, QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

// Starts the mail opener with `argumanlar` and waits for its answer.
void epostaAc(const QStringList& argumanlar) {
    const QString program = QStandardPaths::findExecutable(kEpostaAcici);
    if (program.isEmpty())
        hata(QStringLiteral("E-posta programı başlatılamadı: %1 bulunamadı.").arg(kEpostaAcici));
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->setStandardInputFile(QProcess::nullDevice());
    // The mail program gets no secret of this program.
    p->setProcessEnvironment(dev::cocukOrtami());
    p->start(program, argumanlar);
    if (!p->waitForStarted(10000))
        hata(QStringLiteral("E-posta programı başlatılamadı: %1 (%2)").arg(kEpostaAcici, p->errorString()));
    if (p->state() != QProcess::NotRunning) {
        QEventLoop dongu;
        QObject::connect(p.get(), &QProcess::finished, &dongu, &QEventLoop::quit);
        QTimer::singleShot(kEpostaBeklemeMs, &dongu, &QEventLoop::quit);
        dongu.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (p->state() != QProcess::NotRunning) {
        // Still busy (a mail program that keeps its opener waiting): it
        // goes on, and frees itself when it ends.
        QProcess* devam = p.release();
        QObject::connect(devam, &QProcess::finished, devam, &QObject::deleteLater);
        return;
    }
    const QString cikti = QString::fromLocal8Bit(p->readAllStandardError()).trimmed();
    if (p->exitStatus() != QProcess::NormalExit)
        hata(QStringLiteral("E-posta programı beklenmedik biçimde sonlandı: %1").arg(kEpostaAcici));
    if (p->exitCode() != 0)
        hata(QStringLiteral("E-posta programı hata bildirdi (%1, kod %2)%3")
                 .arg(kEpostaAcici)
                 .arg(p->exitCode())
                 .arg(cikti.isEmpty() ? QString() : QStringLiteral(": ") + cikti));
}

} // namespace

QString calismaKlasoru() {
    const QString klasor = TempDizini();
    const QByteArray ad = QFile::encodeName(QDir::cleanPath(klasor));
    struct stat st {};
    if (::stat(ad.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        hata(QStringLiteral("Geçici klasör açılamadı: %1").arg(klasor));
    struct stat lst {};
    const bool bagli = ::lstat(ad.constData(), &lst) == 0 && S_ISLNK(lst.st_mode);
    if (st.st_uid != ::geteuid() || (bagli && lst.st_uid != ::geteuid()))
        hata(QStringLiteral("Geçici klasör başka bir kullanıcıya ait, rapor dosyaları yazılmadı: %1").arg(klasor));
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && ::chmod(ad.constData(), st.st_mode & 07755 & ~mode_t(S_IWGRP | S_IWOTH)) != 0)
        hata(QStringLiteral("Geçici klasörün izinleri düzeltilemedi: %1 (%2)").arg(klasor, sistemHatasi(errno)));
    return klasor;
}

std::optional<QSize> emfPikselBoyutu(QByteArrayView emf) {
    constexpr qsizetype kTemelBaslik = 88;   // up to the reference device in millimetres
    constexpr qsizetype kMikronBaslik = 108; // with the reference device in micrometres
    if (emf.size() < kTemelBaslik || i32(emf, 0) != 1 || i32(emf, 40) != 0x464D4520)
        return std::nullopt;
    const qint32 baslikBoyu = i32(emf, 4);
    if (baslikBoyu < kTemelBaslik || baslikBoyu > emf.size())
        return std::nullopt;
    const double cerceveG = double(i32(emf, 32)) - i32(emf, 24); // 0.01 mm
    const double cerceveY = double(i32(emf, 36)) - i32(emf, 28);
    const double pikselG = i32(emf, 72), pikselY = i32(emf, 76);
    double olcuG = double(i32(emf, 80)) * 1000, olcuY = double(i32(emf, 84)) * 1000; // micrometres
    if (baslikBoyu >= kMikronBaslik && i32(emf, 100) > 0 && i32(emf, 104) > 0) {
        olcuG = i32(emf, 100);
        olcuY = i32(emf, 104);
    }
    if (cerceveG <= 0 || cerceveY <= 0 || pikselG <= 0 || pikselY <= 0 || olcuG <= 0 || olcuY <= 0)
        return std::nullopt;
    const double g = std::round(cerceveG * 10 * pikselG / olcuG);
    const double y = std::round(cerceveY * 10 * pikselY / olcuY);
    if (g < 1 || y < 1 || g > kEnBuyukPiksel || y > kEnBuyukPiksel)
        return std::nullopt;
    return QSize(int(g), int(y));
}

QByteArray emfJpeg(QByteArrayView emf, int kalite, QImage* tuval, double dpi) {
    std::optional<QSize> boyut = emfPikselBoyutu(emf);
    if (!boyut)
        hata(QStringLiteral("Sayfa resme çevrilemedi: sayfa dosyası geçersiz."));
    if (dpi > 0) {
        // the frame (0.01 mm) at the asked resolution
        const double g = (double(i32(emf, 32)) - i32(emf, 24)) / 2540.0 * dpi;
        const double y = (double(i32(emf, 36)) - i32(emf, 28)) / 2540.0 * dpi;
        boyut = QSize(std::max(1, int(std::lround(g))), std::max(1, int(std::lround(y))));
    }
    QImage kendi;
    QImage& resim = tuval ? *tuval : kendi;
    if (resim.size() != *boyut || resim.format() != QImage::Format_RGB32)
        resim = QImage(*boyut, QImage::Format_RGB32);
    if (resim.isNull())
        hata(QStringLiteral("Sayfa resme çevrilemedi: bellek yetersiz."));
    resim.fill(Qt::white);
    {
        QPainter p(&resim);
        emfOynat(p, emf, QRectF(QPointF(0, 0), QSizeF(*boyut)));
    }
    QByteArray jpeg;
    QBuffer tampon(&jpeg);
    tampon.open(QIODevice::WriteOnly);
    if (!resim.save(&tampon, "JPG", kalite))
        hata(QStringLiteral("Sayfa resme çevrilemedi: JPEG yazılamadı."));
    return jpeg;
}

namespace {

// The pages as a PDF at `hedef`, by way of the work folder's files.
void pdfDosyasiYaz(const QString& klasor, const GrafikRapor& Sayfalar, const QString& hedef) {
    // a new file that replaces an old one of the name only when complete;
    // each page goes into it as it is made, so that a list of any length
    // holds one page's picture at a time
    QSaveFile f(hedef);
    if (!f.open(QIODevice::WriteOnly))
        hata(QStringLiteral("PDF dosyası yazılamadı: %1 (%2)").arg(hedef, f.errorString()));
    PdfYazici pdf(&f);
    auto yazilamadi = [&] { hata(QStringLiteral("PDF dosyası yazılamadı: %1 (%2)").arg(hedef, f.errorString())); };
    // one picture for all pages of a size: taking a page's memory afresh
    // for every page costs more than playing and saving it
    QImage tuval;
    for (int s = 0; s < Sayfalar.sayfaSayisi(); ++s) {
        const QString ad = QStringLiteral("Temp%1").arg(s + 1);
        const QByteArray emf = sayfaEmf(Sayfalar, s);
        yeniDosyaYaz(klasor + ad + QStringLiteral(".wmf"), emf);
        const QByteArray jpeg = emfJpeg(emf, kJpegKalitesi, &tuval, kPdfResimDpi);
        yeniDosyaYaz(klasor + ad + QStringLiteral(".jpg"), jpeg);
        if (!pdf.sayfaEkle(jpeg)) {
            if (pdf.yazmaHatasi())
                yazilamadi();
            hata(QStringLiteral("PDF dosyası yazılamadı: sayfa %1 resme çevrilemedi.").arg(s + 1));
        }
    }
    if (!pdf.bitir() || !f.commit())
        yazilamadi();
}

} // namespace

QString SaveReportPdf(TMvRapor* Rapor, const GrafikRapor& Sayfalar) {
    const QString klasor = calismaKlasoru();
    QString hedef;
    if (Rapor && !Rapor->PdfFileName.isEmpty()) {
        hedef = Rapor->PdfFileName;
        Rapor->PdfFileName.clear(); // it names the next PDF only
    } else {
        hedef = pdfDosyasiSor();
    }
    if (hedef.trimmed().isEmpty())
        return {};
    pdfDosyasiYaz(klasor, Sayfalar, hedef);
    return hedef;
}

void SendReportMail(TMvRapor* Rapor, const GrafikRapor& Sayfalar, const QString& MailAddress) {
    const QString klasor = calismaKlasoru();
    QString oneri;
    if (Rapor)
        Rapor->DoGetMailAdress(oneri);
    oneri = oneri.trimmed();

    QString adres;
    const bool gizli = !MailAddress.trimmed().isEmpty();
    if (gizli) {
        adres = MailAddress.trimmed();
    } else {
        adres = oneri;
        TMailSorF f;
        f.EditEmail->setText(oneri);
        if (Rapor && Rapor->OnTranslateForm)
            Rapor->OnTranslateForm(&f);
        if (f.exec() == QDialog::Accepted && !f.EditEmail->text().trimmed().isEmpty())
            adres = (f.CheckOutlook->isChecked() ? QStringLiteral("smtp:") : QString()) + f.EditEmail->text().trimmed();
    }
    if (adres.isEmpty())
        return;

    // The attachment: written by this run or none, never the report of an
    // earlier one.
    const QString ek = klasor + kEkDosyasi;
    QString yazilan;
    QString ekHatasi;
    try {
        if (QFileInfo(ek).exists() || QFileInfo(ek).isSymLink()) {
            if (!QFile::remove(ek))
                hata(QStringLiteral("Önceki ek dosyası silinemedi: %1").arg(ek));
        }
        if (Rapor) {
            // The file is made owner-only first; the report is written into
            // it, and it stays owner-only whatever the writer did.
            yeniDosyaYaz(ek, QByteArray());
            Rapor->PdfFileName = ek;
            auto bosalt = qScopeGuard([Rapor] { Rapor->PdfFileName.clear(); });
            yazilan = SaveReportPdf(Rapor, Sayfalar);
            if (!yazilan.isEmpty())
                QFile::setPermissions(yazilan, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            else
                QFile::remove(ek);  // no report was written: no empty attachment stays
        } else {
            // Owner-only from the start, and after the writer replaced it.
            yeniDosyaYaz(ek, QByteArray());
            pdfDosyasiYaz(klasor, Sayfalar, ek);
            if (!QFile::setPermissions(ek, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                hata(QStringLiteral("Ek dosyasının izinleri ayarlanamadı: %1").arg(ek));
            yazilan = ek;
        }
    } catch (const std::exception& e) {
        ekHatasi = QString::fromUtf8(e.what());
        yazilan.clear();
        QFile::remove(ek);
    }
    if (!ekHatasi.isEmpty())
        ui::Messages::ask(Rapor ? Rapor->Cevir(QStringLiteral("Bilgi")) : QStringLiteral("Bilgi"),
                          QStringLiteral("Rapor e-postaya eklenemedi, e-posta eksiz açılıyor.\n") + ekHatasi,
                          ui::Messages::Buttons::Ok, ui::Messages::Icon::Warning, ui::Messages::Answer::Ok);

    QStringList argumanlar;
    if (!yazilan.isEmpty() && QFileInfo(yazilan).isFile())
        argumanlar << QStringLiteral("--attach") << yazilan;
    if (gizli)
        argumanlar << QStringLiteral("--bcc") << adres;
    else
        argumanlar << mailtoAdresi(adres);
    epostaAc(argumanlar);
}

} // namespace rapor
