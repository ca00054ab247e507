/*
 * Reads and writes the per-document settings file. Bytes are decoded from code page 1254 and split
 * into lines, then belgeAyarDegeri and tamSayiOku pull out the printer and copy count, and every
 * line not starting with "[*]" becomes a layout entry. metin rebuilds the text in a fixed order
 * and re-encodes it, and yaz creates the folder before handing those bytes to writeWholeFile.
 */
#include "reports/BelgeAyarDosyasi.h"

#include "platform/sys/IoError.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace rapor {

QStringList belgeAyarSatirlari(const QByteArray& baytlar) {
    const QString t = text::fromCp1254(baytlar);
    QStringList satirlar;
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n) {
        qsizetype j = i;
        while (j < n && t[j] != u'\r' && t[j] != u'\n')
            ++j;
        satirlar << t.mid(i, j - i);
        // A CR followed by LF is taken as one break, and a lone CR or LF also ends a line, so
        // "a\r\n\r\nb" gives "a", "" and "b".
        if (j < n && t[j] == u'\r')
            ++j;
        if (j < n && t[j] == u'\n')
            ++j;
        i = j;
    }
    return satirlar;
}

QStringList belgeAyarSatirlari(const QString& dosya) {
    QFile f(dosya);
    // A file that cannot be opened gives the same empty list as a file with no lines.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return belgeAyarSatirlari(f.readAll());
}

QString belgeAyarDegeri(const QStringList& satirlar, QStringView ad) {
    for (const QString& s : satirlar) {
        const qsizetype e = s.indexOf(u'=');
        // The first "=" splits the line, so "[*]PRINTER=a=b" yields "a=b"; the first matching line
        // wins and later duplicates are ignored.
        if (e >= 0 && QStringView(s).left(e).compare(ad, Qt::CaseInsensitive) == 0)
            return s.mid(e + 1);
    }
    return {};
}

int tamSayiOku(const QString& metin, int varsayilan) {
    qsizetype i = 0;
    const qsizetype n = metin.size();
    while (i < n && metin[i] == u' ')
        ++i;
    bool eksi = false;
    if (i < n && (metin[i] == u'+' || metin[i] == u'-')) {
        eksi = metin[i] == u'-';
        ++i;
    }
    bool onaltilik = false;
    if (i < n && metin[i] == u'$') {
        onaltilik = true;
        ++i;
    } else if (i + 1 < n && metin[i] == u'0' && (metin[i + 1] == u'x' || metin[i + 1] == u'X')) {
        onaltilik = true;
        i += 2;
    }
    // Nothing after the blanks, sign or prefix gives the default, as for "", " -" or "$"; trailing
    // blanks also give it, because a blank is not a digit.
    if (i >= n)
        return varsayilan;
    // The decimal limit is 2^31 so that "-2147483648" fits, while the hex limit is the full 32
    // bits; checking after each digit keeps v from overflowing.
    const unsigned long long sinir = onaltilik ? 0xFFFFFFFFull : 0x80000000ull;
    unsigned long long v = 0;
    for (; i < n; ++i) {
        const char16_t u = metin[i].unicode();
        unsigned d = 0;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (onaltilik && u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        else if (onaltilik && u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else
            return varsayilan;
        v = v * (onaltilik ? 16 : 10) + d;
        if (v > sinir)
            return varsayilan;
    }
    if (onaltilik) {
        // Hex is taken as a 32-bit pattern, so "$FFFFFFFF" gives -1 and "-$1" gives the pattern
        // 0xFFFFFFFF, also -1.
        const auto bitler = static_cast<unsigned int>(v);
        return static_cast<int>(eksi ? 0u - bitler : bitler);
    }
    // Only the positive side is capped here: "2147483648" gives the default, "-2147483648" gives
    // INT_MIN.
    if (!eksi && v > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        return varsayilan;
    return eksi ? static_cast<int>(-static_cast<long long>(v)) : static_cast<int>(v);
}

BelgeAyarlari BelgeAyarlari::oku(const QStringList& satirlar) {
    BelgeAyarlari a;
    const QString metin = satirlar.join(QStringLiteral("\r\n"));
    // The marker is searched in the joined text, so it counts even when it is not a whole line.
    a.sor = metin.contains(kSecenekleriGoster);
    a.yazici = belgeAyarDegeri(satirlar, kYaziciAdi);
    a.kopya = tamSayiOku(belgeAyarDegeri(satirlar, kKopyaAdi), 1);
    for (const QString& s : satirlar) {
        // Every "[*]" line, known or not, is skipped as a layout; the prefix test is
        // case-sensitive, and an empty line becomes a layout with an empty path.
        if (s.startsWith(kAyarOn))
            continue;
        BelgeRaporu r;
        QStringView kalan(s);
        if (kalan.startsWith(kVarsayilanOn)) {
            r.varsayilan = true;
            kalan = kalan.mid(kVarsayilanOn.size());
        }
        const qsizetype ayrac = kalan.indexOf(u'|');
        // Only the first "|" splits, so the description may itself contain "|".
        r.yol = (ayrac < 0 ? kalan : kalan.left(ayrac)).toString();
        if (ayrac >= 0)
            r.aciklama = kalan.mid(ayrac + 1).toString();
        a.raporlar.push_back(std::move(r));
    }
    return a;
}

BelgeAyarlari BelgeAyarlari::oku(const QString& dosya) {
    if (!QFileInfo::exists(dosya))
        return {};
    return oku(belgeAyarSatirlari(dosya));
}

QByteArray BelgeAyarlari::metin() const {
    QString t;
    const QString son = QStringLiteral("\r\n");
    for (const BelgeRaporu& r : raporlar) {
        if (r.varsayilan)
            t += kVarsayilanOn;
        // The "|" is written even for an empty description, so "p|" reads back as path p with an
        // empty description.
        t += r.yol + u'|' + r.aciklama + son;
    }
    if (sor) {
        t += kSecenekleriGoster;
        t += son;
    }
    t += kYaziciAdi;
    t += u'=' + yazici + son;
    t += kKopyaAdi;
    t += u'=' + QString::number(kopya) + son;
    return text::toCp1254(t);
}

void BelgeAyarlari::yaz(const QString& dosya) const {
    const QString klasor = QFileInfo(dosya).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(klasor))
        throw sys::IoError(QStringLiteral("Klasör oluşturulamadı: ") + klasor);
    if (QString hata; !sys::writeWholeFile(dosya, metin(), &hata))
        throw sys::IoError(dosya + QStringLiteral(" dosyası yazılamadı: ") + hata);
}

} // namespace rapor
