/*
 * Turns agent commands into protocol lines and received lines back into typed records, sorts a
 * reader's text into card reading or not, and cuts a raw byte stream into bounded lines. Received
 * bytes go first through TSatirBolucu::Ekle, whose whole lines SatirCoz then decodes one by one;
 * KomutSatiri builds what is written back. The static functions keep no state. A TSatirBolucu
 * carries the unfinished line, whether it is skipping an overlong one, and its count of dropped
 * lines.
 */
#include "kartovel/OkuyucuProtokolu.h"

#include "platform/text/Cp1254.h"

namespace kartovel {

namespace {

// A decimal number without sign or blanks, at most `enFazla`.
std::optional<quint32> sayi(const QByteArray& s, quint32 enFazla) {
    // Ten digits at most, enough for 4294967295, and digits only, so signs, blanks and "+" fail
    // and toULongLong cannot overflow. "4294967296" passes these checks but exceeds every bound.
    if (s.isEmpty() || s.size() > 10)
        return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9')
            return std::nullopt;
    bool ok = false;
    const qulonglong n = s.toULongLong(&ok);
    if (!ok || n > enFazla)
        return std::nullopt;
    return static_cast<quint32>(n);
}

} // namespace

QByteArray TOkuyucuProtokolu::KomutSatiri(quint32 Sira, quint8 OkuyucuNo, quint8 Komut, const QString& Parametre) {
    // Sequence 7, reader 3, command 21 and parameter "ab" give "C7:3:21:ab\n". A line break in the
    // parameter would end the line early, so it empties the result, which SendCommand and SendData
    // treat as not sent.
    if (Parametre.contains(QLatin1Char('\n')) || Parametre.contains(QLatin1Char('\r')))
        return {};
    bool ok = true;
    const QByteArray p = text::toCp1254(Parametre, &ok);
    if (!ok)
        return {};
    return "C" + QByteArray::number(Sira) + ':' + QByteArray::number(OkuyucuNo) + ':' + QByteArray::number(Komut) +
           ':' + p + '\n';
}

std::optional<TOkuyucuSatiri> TOkuyucuProtokolu::SatirCoz(const QByteArray& Satir) {
    if (Satir.isEmpty())
        return std::nullopt;
    // Only the first ':' splits: the number lies between the kind letter and it, and the content
    // is everything after, further colons included. "R42:o" is reply 42 with "o"; "T:x" fails on
    // its empty number.
    const qsizetype iki = Satir.indexOf(':');
    if (iki < 0)
        return std::nullopt;
    const QByteArray no = Satir.mid(1, iki - 1);
    TOkuyucuSatiri s;
    s.Icerik = text::fromCp1254(Satir.mid(iki + 1));
    switch (Satir.at(0)) {
    case 'T': {
        const auto n = sayi(no, 255);
        if (!n)
            return std::nullopt;
        s.Tur = TOkuyucuSatiri::Metin;
        s.OkuyucuNo = static_cast<quint8>(*n);
        return s;
    }
    case 'R': {
        const auto n = sayi(no, 0xffffffffu);
        if (!n)
            return std::nullopt;
        s.Tur = TOkuyucuSatiri::Yanit;
        s.Sira = *n;
        return s;
    }
    default:
        return std::nullopt;
    }
}

QByteArray TOkuyucuProtokolu::MetinSatiri(quint8 OkuyucuNo, const QByteArray& Metin) {
    return "T" + QByteArray::number(OkuyucuNo) + ':' + Metin + '\n';
}

QByteArray TOkuyucuProtokolu::YanitSatiri(quint32 Sira, const QByteArray& Yanit) {
    return "R" + QByteArray::number(Sira) + ':' + Yanit + '\n';
}

TOkumaTuru OkumaTuru(const QString& Metin) {
    for (const QChar c : Metin) {
        const char16_t u = c.unicode();
        // C0 and C1 controls (the five bytes code page 1254 leaves free read
        // as C1 controls), and the datagram's own separators.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == u';' || u == u'=' || !text::fitsCp1254(QString(c)))
            return TOkumaTuru::Bozuk;
    }
    // Length counts UTF-16 units: "K0112345678" has 11 and is a card reading, while "K01" is
    // BoyFarkli.
    return Metin.size() == 3 + 8 ? TOkumaTuru::Kart : TOkumaTuru::BoyFarkli;
}

std::vector<QByteArray> TSatirBolucu::Ekle(const QByteArray& Veri) {
    std::vector<QByteArray> satirlar;
    qsizetype bas = 0;
    while (bas < Veri.size()) {
        const qsizetype lf = Veri.indexOf('\n', bas);
        const qsizetype son = lf < 0 ? Veri.size() : lf;
        if (!atliyor_) {
            tampon_.append(Veri.constData() + bas, son - bas);
            // The bound is EnUzunSatir + 1 so a full-length line followed by CR survives until the
            // CR is chopped. Past it the buffer is emptied and the rest up to LF is skipped,
            // counted once; 300 bytes and an LF in one call yield nothing and one drop.
            if (tampon_.size() > TOkuyucuProtokolu::EnUzunSatir + 1) {
                tampon_.clear();
                atliyor_ = true;
                ++atilan_;
            }
        }
        // Bytes after the last LF stay in tampon_ for the next call.
        if (lf < 0)
            break;
        if (!atliyor_) {
            if (tampon_.endsWith('\r'))
                tampon_.chop(1);
            // A 257-byte line without CR is dropped here. An empty line is returned, and SatirCoz
            // rejects it later.
            if (tampon_.size() <= TOkuyucuProtokolu::EnUzunSatir)
                satirlar.push_back(tampon_);
            else
                ++atilan_;
        }
        tampon_.clear();
        atliyor_ = false;
        bas = lf + 1;
    }
    return satirlar;
}

} // namespace kartovel
