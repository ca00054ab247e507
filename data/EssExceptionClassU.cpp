#include "data/EssExceptionClassU.h"
#include "platform/sys/WholeFile.h"

#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "platform/sys/IoError.h"
#include "platform/sys/ProgramFolders.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/SilentAbort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <array>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <filesystem>
#include <typeinfo>

// --- Where exceptions are thrown -------------------------------------------
//
// Every throw of the program goes through the C++ runtime's __cxa_throw.
// This definition stands in front of the runtime's: it records the call
// stack of the throw, with the thrown object's address, in a small ring per
// thread, then hands over to the runtime. The error log looks the stack up
// by the object it is given.

namespace {

constexpr int kCerceveSayisi = 48;
constexpr int kAtisSayisi = 8;

struct Atis {
    const void* nesne = nullptr;
    int adet = 0;
    void* cerceveler[kCerceveSayisi];
};

thread_local std::array<Atis, kAtisSayisi> tAtislar;
thread_local unsigned tSiradaki = 0;

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

CxaThrow gercekCxaThrow() {
    static const CxaThrow f = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    return f;
}

// The first backtrace loads the unwinder; done at start-up, not in the
// middle of a throw (when memory may be what ran out).
const bool kHazir = [] {
    void* c[2];
    backtrace(c, 2);
    return gercekCxaThrow() != nullptr;
}();

} // namespace

namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* nesne, std::type_info* tur, void(_GLIBCXX_CDTOR_CALLABI* yikici)(void*)) {
    Atis& a = tAtislar[tSiradaki++ % kAtisSayisi];
    a.nesne = nesne;
    // frame 0 is this function
    void* c[kCerceveSayisi + 1];
    const int n = backtrace(c, kCerceveSayisi + 1);
    a.adet = n > 1 ? n - 1 : 0;
    for (int i = 0; i < a.adet; ++i)
        a.cerceveler[i] = c[i + 1];
    const CxaThrow gercek = gercekCxaThrow();
    if (!gercek)
        std::abort();
    gercek(nesne, tur, yikici);
    __builtin_unreachable();
}
} // namespace __cxxabiv1

namespace {

QString hex(quintptr v, int genislik) {
    return QStringLiteral("%1").arg(v, genislik, 16, QLatin1Char('0')).toUpper();
}

QString cerceveSatiri(void* adres) {
    const auto a = reinterpret_cast<quintptr>(adres);
    Dl_info bilgi{};
    // A return address points after the call; the call itself is one byte
    // before, which keeps the lookup inside the calling function.
    const bool bulundu = dladdr(reinterpret_cast<void*>(a - 1), &bilgi) != 0;
    const quintptr taban = bulundu ? reinterpret_cast<quintptr>(bilgi.dli_fbase) : 0;
    QString satir = QLatin1Char('(') + hex(a - taban, 8) + QStringLiteral(") [") + hex(a, 16) + QLatin1Char(']');
    if (bulundu && bilgi.dli_sname) {
        int durum = 0;
        char* ad = abi::__cxa_demangle(bilgi.dli_sname, nullptr, nullptr, &durum);
        satir += QLatin1Char(' ') + QString::fromUtf8(durum == 0 && ad ? ad : bilgi.dli_sname) +
                 QStringLiteral(" + $") + hex(a - reinterpret_cast<quintptr>(bilgi.dli_saddr), 1);
        std::free(ad);
    }
    return satir;
}

QStringList satirlar(void* const* cerceveler, int adet) {
    QStringList out;
    for (int i = 0; i < adet; ++i)
        out << cerceveSatiri(cerceveler[i]);
    return out;
}

const QString kSatirSonu = QStringLiteral("\r\n");

// The message of an error, its lines ended by CR LF.
QString mesajMetni(const std::exception& e) {
    QString m;
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        m = d->message();
    else
        m = QString::fromUtf8(e.what());
    m.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m.replace(QLatin1Char('\n'), kSatirSonu);
    return m;
}

} // namespace

QStringList HataYiginSatirlari(const std::exception& Hata) {
    (void)kHazir;
    const void* nesne = dynamic_cast<const void*>(&Hata);
    for (unsigned i = 0; i < kAtisSayisi; ++i) {
        const Atis& a = tAtislar[(tSiradaki - 1 - i) % kAtisSayisi];
        if (a.nesne == nesne && a.adet > 0)
            return satirlar(a.cerceveler, a.adet);
    }
    // Not thrown (or thrown too long ago): where it is being handled.
    void* c[kCerceveSayisi + 1];
    const int n = backtrace(c, kCerceveSayisi + 1);
    QStringList out = satirlar(c + 1, n > 1 ? n - 1 : 0);
    if (out.isEmpty())
        out << QStringLiteral("(00000000) [0000000000000000]");
    return out;
}

// --- The logger ---------------------------------------------------------------

const QString EssExceptionClass::BitisIsareti =
    QStringLiteral("><-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<-><");

EssExceptionClass::EssExceptionClass(TErrRec Secenekler) : secenekler_(std::move(Secenekler)) {
    if (secenekler_.LogDosyasi.trimmed().isEmpty())
        secenekler_.LogDosyasi = sys::ProgramFolders::programDir() + QStringLiteral("err.txt");
    oncekiIsleyici_ = ui::setExceptionHandler([this](const std::exception& e) { HataYakala(e); });
    aktif_ = true;
}

EssExceptionClass::~EssExceptionClass() {
    if (bekleyen_.isEmpty())
        return;
    try {
        DosyayaYaz(secenekler_.LogDosyasi);
    } catch (...) {
        // the program is ending; what cannot be written is lost
    }
}

void EssExceptionClass::kur() {
    ui::setExceptionHandler([this](const std::exception& e) { HataYakala(e); });
}

void EssExceptionClass::HataYakala(const std::exception& Hata) {
    bool yaz = true;
    try {
        yaz = !YazilsinMi || YazilsinMi(Hata);
    } catch (...) {
    }
    if (yaz)
        HataYaz(Hata);
    if (oncekiIsleyici_)
        oncekiIsleyici_(Hata);
}

void EssExceptionClass::HataYaz(const std::exception& Hata) {
    if (!aktif_)
        return;
    // The log never stands between an error and its message.
    try {
        if (secenekler_.EkranResmi)
            EkranGoruntusu();
        if (LogOlayi)
            LogOlayi(bekleyen_);
        QStringList yigin = HataYiginSatirlari(Hata);
        yigin.prepend(QStringLiteral("."));
        QString govde = kSatirSonu + mesajMetni(Hata) + kSatirSonu;
        for (const QString& s : yigin)
            govde += s + kSatirSonu;
        const QString zaman = sys::Clock::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        bekleyen_ << QStringLiteral("%1 - Version %2 : %3").arg(zaman, secenekler_.Surum, govde);
        bekleyen_ << BitisIsareti;
        if (secenekler_.HemenYaz)
            DosyayaYaz(secenekler_.LogDosyasi);
    } catch (...) {
    }
}

void EssExceptionClass::SatirYaz(const QString& Metin) {
    if (!aktif_)
        return;
    try {
        const QString zaman = sys::Clock::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        bekleyen_ << QStringLiteral("%1 - Version %2 : %3").arg(zaman, secenekler_.Surum, Metin);
        if (secenekler_.HemenYaz)
            DosyayaYaz(secenekler_.LogDosyasi);
    } catch (...) {
    }
}

void EssExceptionClass::DosyayaYaz(const QString& Dosya) {
    const QStringList satirlar = std::exchange(bekleyen_, {});
    if (QFileInfo(Dosya).isFile() && DosyaBoyutu(Dosya) > kDevirBoyutu) {
        // The full log is removed only once its copy is there.
        if (DosyaKopyala(Dosya, Dosya + QStringLiteral("_old.err")))
            QFile::remove(Dosya);
    }
    QFile f(Dosya);
    if (!sys::openOwnerOnly(f, QIODevice::WriteOnly | QIODevice::Append))
        throw sys::IoError(QStringLiteral("I/O error: %1: %2").arg(Dosya, f.errorString()));
    QByteArray veri;
    for (const QString& s : satirlar)
        veri += text::toCp1254(s) + "\r\n";
    if (f.write(veri) != veri.size() || !f.flush())
        throw sys::IoError(QStringLiteral("I/O error: %1: %2").arg(Dosya, f.errorString()));
}

void EssExceptionClass::SetActive(bool Aktif) {
    aktif_ = Aktif;
    // The handler changes first: a pending block that cannot be written
    // (the error goes to the caller) does not keep the logger installed.
    if (Aktif)
        kur();
    else
        ui::setExceptionHandler(oncekiIsleyici_);
    if (!bekleyen_.isEmpty())
        DosyayaYaz(secenekler_.LogDosyasi);
}

bool EssExceptionClass::EkranGoruntusu() {
    QScreen* ekran = QGuiApplication::primaryScreen();
    if (!ekran)
        return false;
    const QPixmap resim = ekran->grabWindow(0);
    if (resim.isNull())
        return false;
    QString klasor = secenekler_.ResimKlasoru;
    if (!klasor.isEmpty() && !klasor.endsWith(QLatin1Char('/')))
        klasor += QLatin1Char('/');
    return resim.save(klasor + QStringLiteral("resim.jpg"), "JPG");
}

qint64 EssExceptionClass::DosyaBoyutu(const QString& Dosya) {
    const QFileInfo fi(Dosya);
    const QString ad = fi.fileName();
    if (!ad.contains(QLatin1Char('*')) && !ad.contains(QLatin1Char('?')))
        return fi.isFile() ? fi.size() : 0;
    qint64 toplam = 0;
    std::function<void(const QDir&)> topla = [&](const QDir& klasor) {
        for (const QFileInfo& f : klasor.entryInfoList({ad}, QDir::Files | QDir::Hidden | QDir::System))
            toplam += f.size();
        // Sub-folders themselves, not links to folders (no loops).
        for (const QString& alt :
             klasor.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            if (!alt.startsWith(QLatin1Char('.')))
                topla(QDir(klasor.filePath(alt)));
    };
    topla(fi.dir());
    return toplam;
}

bool EssExceptionClass::DosyaKopyala(const QString& Kaynak, const QString& Hedef) {
    const QFileInfo kaynak(Kaynak);
    if (!kaynak.isFile() || Hedef.isEmpty())
        return false;
    QString hedef = Hedef;
    if (QFileInfo(Hedef).isDir())
        hedef = QDir(Hedef).filePath(kaynak.fileName());
    if (QFileInfo(hedef) == kaynak)
        return true;
    std::error_code hata;
    return std::filesystem::copy_file(QFile::encodeName(Kaynak).toStdString(), QFile::encodeName(hedef).toStdString(),
                                      std::filesystem::copy_options::overwrite_existing, hata) &&
           !hata;
}
