#pragma once
// The system printers and the process-wide current printer.
//
// The list is the print server's queues (CUPS, through QPrinterInfo) in the
// server's order; report settings and report events name a printer by its
// index in that list. The current printer is the server's default printer
// until something makes another one current. A report run switches it for
// its own output through YaziciDegisimi, which puts back the printer that was
// current before when the run ends, also when it ends with an exception, so
// a failed run never leaves the next print on the wrong printer. Switches
// nest: a ticket printed while a list waits in its preview restores the
// list's printer, and the list then restores the one before it.
//
// Used on the GUI thread only.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace rapor {

class Yazicilar {
public:
    // The printer queues, in the server's order.
    static QStringList liste();
    // Position of `ad` in liste(), letter case ignored (as queue names
    // are); -1 when no printer has that name.
    static int indeksi(const QString& ad);

    // Index of the current printer in liste(): the printer made current by
    // gecerliYap, or the default printer when none was (or the one made
    // current is no longer installed); -1 when there is no printer at all
    // or no default printer.
    static int gecerliIndeks();
    // Name of the current printer; empty when gecerliIndeks() is -1.
    static QString gecerliAd();
    // Makes the printer at `indeks` current; -1 makes the default printer
    // current again. Throws std::out_of_range for any other index outside
    // the list, leaving the current printer as it was.
    static void gecerliYap(int indeks);

    // Where the list and the default printer come from: the print server
    // unless replaced (tests; a machine without a print server). Returns
    // the source in use before; a source with an empty `liste` gives the
    // print server back.
    struct Kaynak {
        std::function<QStringList()> liste;
        std::function<QString()> varsayilan;
    };
    static Kaynak kaynakDegistir(Kaynak yeni);

private:
    friend class YaziciDegisimi;
    // The printer made current by name; none = the default printer.
    static std::optional<QString>& secilen();
};

// Makes a printer current for its lifetime and gives the one before back
// when it ends.
class YaziciDegisimi {
public:
    // Throws std::out_of_range as gecerliYap does; nothing changes then.
    explicit YaziciDegisimi(int indeks);
    ~YaziciDegisimi();
    YaziciDegisimi(const YaziciDegisimi&) = delete;
    YaziciDegisimi& operator=(const YaziciDegisimi&) = delete;

private:
    std::optional<QString> onceki_;
};

} // namespace rapor
