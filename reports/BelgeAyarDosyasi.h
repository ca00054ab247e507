#pragma once
// The document settings file: one small text file per printable document
// (key + ".ini" in the settings folder), code page 1254, every line closed
// by CR LF. It lists the layouts added for the document and marks the one
// in use, and names the printer and the number of copies:
//
//   "[def]" + path + "|" + description     the document's layout (at most one as written)
//   path + "|" + description               further layouts, in list order
//   "[*]RAPORSECENEKLERINIGOSTER"          present: ask for the layout before each print
//   "[*]PRINTER=" + printer name           empty name: the current printer
//   "[*]COPY=" + number                    copies
//
// The document's built-in default layout is never written to the file.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace rapor {

inline constexpr QStringView kVarsayilanOn = u"[def]";
inline constexpr QStringView kAyarOn = u"[*]";
inline constexpr QStringView kSecenekleriGoster = u"[*]RAPORSECENEKLERINIGOSTER";
inline constexpr QStringView kYaziciAdi = u"[*]PRINTER";
inline constexpr QStringView kKopyaAdi = u"[*]COPY";

// The file's lines: bytes read as code page 1254 and split at CR LF, LF or
// CR; a line end at the very end makes no extra empty line. Empty when the
// file is missing or cannot be read.
QStringList belgeAyarSatirlari(const QString& dosya);
QStringList belgeAyarSatirlari(const QByteArray& baytlar);

// The value of a "name=value" line: the text after the first "=" of the
// first line whose text before that "=" is `ad` (letter case ignored);
// empty when there is none.
QString belgeAyarDegeri(const QStringList& satirlar, QStringView ad);

// A whole number as the settings have always been read: blanks before it,
// an optional sign, decimal digits or hexadecimal after "$" or "0x", within
// 32 bits; anything else gives `varsayilan`.
int tamSayiOku(const QString& metin, int varsayilan);

// One added layout.
struct BelgeRaporu {
    QString yol;          // layout path
    QString aciklama;     // description, may be empty
    bool varsayilan = false;   // "[def]": the document's layout
    bool operator==(const BelgeRaporu&) const = default;
};

// The whole file as the settings dialog shows and saves it.
struct BelgeAyarlari {
    std::vector<BelgeRaporu> raporlar;   // in file order
    bool sor = false;                    // "[*]RAPORSECENEKLERINIGOSTER"
    QString yazici;                      // "[*]PRINTER"
    int kopya = 1;                       // "[*]COPY"; 1 when missing or not a number

    // Reads the file: "[*]" lines are settings, every other line a layout
    // ("[def]" in front marks it; path before the first "|", description
    // after it; a line without "|" is all path). A missing file gives no
    // layouts, no asking, no printer and one copy.
    static BelgeAyarlari oku(const QString& dosya);
    static BelgeAyarlari oku(const QStringList& satirlar);

    // The file's bytes: the layouts in order as path + "|" + description
    // (with "[def]" in front of a marked one), then the asking line when
    // set, the printer line (also with no printer) and the copies line.
    QByteArray metin() const;

    // Writes the file, creating its folder when missing. The bytes go to a
    // new file that takes the old one's place only when complete: a failed
    // write throws sys::IoError and leaves the previous file as it was.
    void yaz(const QString& dosya) const;
};

} // namespace rapor
