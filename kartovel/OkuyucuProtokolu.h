#pragma once
// The bytes between the agent and its card readers, kept in this one unit so
// that another reader protocol can take its place.
//
// Both directions are lines of code page 1254 text, each ending with LF (a
// CR before the LF is ignored); the first character tells the kind:
//
//   reader -> agent  "T" <reader no> ":" <text>          a text of the reader
//                                                        (a card reading is
//                                                        three characters and
//                                                        the card id: "K0112345678")
//   reader -> agent  "R" <sequence> ":" <reply>          the reply to a command
//   agent -> reader  "C" <sequence> ":" <reader no> ":" <command> ":" <parameter>
//
// <reader no> and <command> are decimal numbers 0..255, <sequence> a decimal
// number the agent counts up per reader so that a late reply never answers
// the next command. A line longer than EnUzunSatir bytes is dropped whole,
// and so is a line of an unknown kind.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace kartovel {

struct TOkuyucuSatiri {
    enum TTur { Metin, Yanit };
    TTur Tur = Metin;
    quint32 Sira = 0;      // Yanit
    quint8 OkuyucuNo = 0;  // Metin
    QString Icerik;
};

class TOkuyucuProtokolu {
public:
    static constexpr int EnUzunSatir = 256;

    // The command line; empty when the parameter holds a line break or a
    // character code page 1254 cannot carry.
    static QByteArray KomutSatiri(quint32 Sira, quint8 OkuyucuNo, quint8 Komut, const QString& Parametre);
    // One received line without its line end; nothing when it is no line of
    // the protocol.
    static std::optional<TOkuyucuSatiri> SatirCoz(const QByteArray& Satir);

    // Lines written by the reader side, for test peers and benchmarks.
    static QByteArray MetinSatiri(quint8 OkuyucuNo, const QByteArray& Metin);
    static QByteArray YanitSatiri(quint32 Sira, const QByteArray& Yanit);
};

// What a reader's text is: a card reading ("three characters and an
// 8-character card id"), a reading of another length (the card was taken
// away), or no reading at all (a control character, a character that code
// page 1254 has no place for, or a ";" or "=" that would split the datagram).
enum class TOkumaTuru { Kart, BoyFarkli, Bozuk };
TOkumaTuru OkumaTuru(const QString& Metin);

// Cuts a byte stream into lines; a line that grows beyond
// TOkuyucuProtokolu::EnUzunSatir without its LF is dropped up to the next
// LF, so a reader that never ends a line cannot grow the buffer.
class TSatirBolucu {
public:
    // The whole lines the bytes complete (without line ends).
    std::vector<QByteArray> Ekle(const QByteArray& Veri);
    // Lines dropped for their length so far.
    int AtilanUzunSatir() const { return atilan_; }

private:
    QByteArray tampon_;
    bool atliyor_ = false;
    int atilan_ = 0;
};

} // namespace kartovel
