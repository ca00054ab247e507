#pragma once
// The error log: every exception that reaches the application's exception
// handler is written, with the call stack of the place where it was
// thrown, to a text file ("err.txt" of the program folder) before the
// program's own handler shows it. Above 20,000,000 bytes the file is copied
// to its name + "_old.err" (replacing an older copy) and started again.
//
// File: code page 1254, CR LF line ends, appended. One block per error:
//
//   <dd.MM.yyyy hh:mm:ss> - Version <version text> : 
//   <message, one or more lines>
//   .
//   <one line per stack frame>
//   <empty line>
//   ><-<->-<->- ... -<-><          (the end marker, 71 characters)
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

struct TErrRec {
    QString LogDosyasi;     // blank: the program folder + "err.txt"
    QString ResimKlasoru;   // folder of the screenshot "resim.jpg"
    bool HemenYaz = false;  // write each block at once
    qint64 AzamiBoyut = 0;  // kept with the options; the roll-over size is fixed (kDevirBoyutu)
    bool EkranResmi = false;  // save a screenshot with every error
    QString Surum;          // version text of the block headers
    bool Ayrinti = false;   // kept with the options, not consulted
    bool Yedek = false;     // kept with the options, not consulted
};

class EssExceptionClass {
public:
    // Above this size the log rolls over to its "_old.err" copy.
    static constexpr qint64 kDevirBoyutu = 20000000;
    // The line that ends every block.
    static const QString BitisIsareti;

    // Remembers the application's current exception handler, installs
    // HataYakala in its place and becomes active.
    explicit EssExceptionClass(TErrRec Secenekler);
    // Writes what is pending (errors ignored). The application's handler is
    // left as it is: whoever owns the logger switches it off first
    // (SetActive(false)).
    ~EssExceptionClass();
    EssExceptionClass(const EssExceptionClass&) = delete;
    EssExceptionClass& operator=(const EssExceptionClass&) = delete;

    // The installed handler: logs the error, then hands it to the handler
    // that was there before.
    void HataYakala(const std::exception& Hata);
    // Builds one block (only while active) and, with HemenYaz, writes it.
    // Never throws.
    void HataYaz(const std::exception& Hata);
    // Appends the pending lines to Dosya, rolling it over first when it is
    // larger than kDevirBoyutu. The pending lines are cleared also when
    // writing fails. Throws sys::IoError when the file cannot be written.
    void DosyayaYaz(const QString& Dosya);
    // Stores the flag, writes pending lines (file errors reach the caller)
    // and installs HataYakala (true) or puts the remembered handler back
    // (false).
    void SetActive(bool Aktif);
    bool Active() const { return aktif_; }

    // Saves the whole screen as "resim.jpg" in ResimKlasoru (replacing an
    // earlier one); false when there is no screen or it cannot be saved.
    bool EkranGoruntusu();

    // The size of the file in bytes; for a name with wildcards ("*", "?")
    // the sum over every matching file of its folder and of the folders
    // below (hidden folders, those beginning with ".", are skipped). 0 when
    // nothing matches.
    static qint64 DosyaBoyutu(const QString& Dosya);
    // Copies a file, replacing Hedef (a folder as Hedef means the same name
    // in it). False when Kaynak is not an existing file or the copy fails.
    static bool DosyaKopyala(const QString& Kaynak, const QString& Hedef);

    // Called with the pending lines before each block is added.
    std::function<void(QStringList&)> LogOlayi;
    // Whether an error that reached the handler is written (empty: every
    // one). An error the program turns into a state of its own (the lost
    // database) is told once by SatirYaz instead of once per occurrence.
    std::function<bool(const std::exception&)> YazilsinMi;
    // Writes one line "<time> - Version <version> : <text>" (only while
    // active), without a stack and without the end marker. Never throws.
    void SatirYaz(const QString& Metin);

    const TErrRec& Secenekler() const { return secenekler_; }
    const QStringList& BekleyenSatirlar() const { return bekleyen_; }

private:
    void kur();

    std::function<void(const std::exception&)> oncekiIsleyici_;
    QStringList bekleyen_;
    bool aktif_ = false;
    TErrRec secenekler_;
};

// The call stack recorded when `Hata` was thrown (on this thread, among the
// last few exceptions thrown), one line per frame: the offset of the
// address in its module in parentheses, the address in brackets, and the
// function's name when the module exports it. When the throw is not known
// any more, the stack of the caller. Never empty.
QStringList HataYiginSatirlari(const std::exception& Hata);
