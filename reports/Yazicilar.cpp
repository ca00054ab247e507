/*
 * Keeps the printer-list source and the chosen printer's name in function-local statics, and
 * resolves the current printer afresh on every call. The chosen name is looked up in the list
 * again each time, so a queue that has gone away falls back to the default printer's name.
 * YaziciDegisimi copies that name and writes it back in its destructor.
 */
#include "reports/Yazicilar.h"

#include <QPrinterInfo>

#include <stdexcept>

namespace rapor {

namespace {

Yazicilar::Kaynak& kaynak() {
    static Yazicilar::Kaynak k;
    return k;
}

QString varsayilanAd() {
    const Yazicilar::Kaynak& k = kaynak();
    // A replaced source also answers for the default printer. If it has no varsayilan function
    // there is no default, so gecerliIndeks gives -1 unless a printer was chosen.
    if (k.liste)
        return k.varsayilan ? k.varsayilan() : QString();
    return QPrinterInfo::defaultPrinterName();
}

} // namespace

std::optional<QString>& Yazicilar::secilen() {
    static std::optional<QString> s;
    return s;
}

QStringList Yazicilar::liste() {
    const Kaynak& k = kaynak();
    return k.liste ? k.liste() : QPrinterInfo::availablePrinterNames();
}

int Yazicilar::indeksi(const QString& ad) {
    const QStringList l = liste();
    for (qsizetype i = 0; i < l.size(); ++i)
        if (l[i].compare(ad, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int Yazicilar::gecerliIndeks() {
    if (const auto& s = secilen(); s) {
        if (const int i = indeksi(*s); i >= 0)
            return i;
    }
    const QString v = varsayilanAd();
    return v.isEmpty() ? -1 : indeksi(v);
}

QString Yazicilar::gecerliAd() {
    const int i = gecerliIndeks();
    return i < 0 ? QString() : liste().value(i);
}

void Yazicilar::gecerliYap(int indeks) {
    if (indeks == -1) {
        secilen().reset();
        return;
    }
    const QStringList l = liste();
    if (indeks < 0 || indeks >= l.size())
        throw std::out_of_range("Printer index out of range");
    secilen() = l[indeks];
}

Yazicilar::Kaynak Yazicilar::kaynakDegistir(Kaynak yeni) {
    // The old functions are moved into onceki before the static takes yeni. An empty liste in yeni
    // makes liste() ask QPrinterInfo again.
    Kaynak onceki = std::move(kaynak());
    kaynak() = std::move(yeni);
    return onceki;
}

// onceki_ is copied before gecerliYap runs. If gecerliYap throws, the destructor never runs and
// secilen() has not been touched.
YaziciDegisimi::YaziciDegisimi(int indeks) : onceki_(Yazicilar::secilen()) { Yazicilar::gecerliYap(indeks); }

YaziciDegisimi::~YaziciDegisimi() { Yazicilar::secilen() = onceki_; }

} // namespace rapor
