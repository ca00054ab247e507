#pragma once
// Helpers of the report tests: a folder with document settings files, a
// fixed printer list, a runner and a designer that record what they were
// handed, and answering the modal windows that a call opens.
#include "reports/DizaynAnaU.h"
#include "reports/LayoutModel.h"
#include "reports/Yazicilar.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <vector>

namespace raportest {

inline QByteArray okuBayt(const QString& dosya) {
    QFile f(dosya);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void yazBayt(const QString& dosya, const QByteArray& b) {
    QFile f(dosya);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size())
        throw std::runtime_error("test file not written");
}

// The printers of the machine as the tests see them, for the test's
// lifetime; the current printer starts as the default again.
class SabitYazicilar {
public:
    explicit SabitYazicilar(QStringList liste = {"Kasa", "Etiket", "Ofis PDF"}, QString varsayilan = "Kasa")
        : liste_(std::move(liste)), varsayilan_(std::move(varsayilan)) {
        onceki_ = rapor::Yazicilar::kaynakDegistir({[this] { return liste_; }, [this] { return varsayilan_; }});
        rapor::Yazicilar::gecerliYap(-1);
    }
    ~SabitYazicilar() {
        rapor::Yazicilar::gecerliYap(-1);
        rapor::Yazicilar::kaynakDegistir(std::move(onceki_));
    }
    SabitYazicilar(const SabitYazicilar&) = delete;
    SabitYazicilar& operator=(const SabitYazicilar&) = delete;

    QStringList liste_;
    QString varsayilan_;

private:
    rapor::Yazicilar::Kaynak onceki_;
};

// Keeps every request it is handed, with the printer that was current
// while it ran; `sonra` runs inside the run.
class KayitCalistirici : public RaporCalistirici {
public:
    void calistir(const RaporIstegi& istek) override {
        istekler.push_back(istek);
        if (sonra)
            sonra(istek);
    }
    std::vector<RaporIstegi> istekler;
    std::function<void(const RaporIstegi&)> sonra;
};

// Keeps the layouts it was opened on; `acikken` runs while it is open.
class KayitTasarimci : public RaporTasarimcisi {
public:
    void tasarla(TMvRapor& rapor, const QString& dosya) override {
        dosyalar << dosya;
        QWidget pencere;
        rapor.DesignForm = &pencere;
        if (acikken)
            acikken(rapor);
    }
    QStringList dosyalar;
    std::function<void(TMvRapor&)> acikken;
};

// Runs `f` on the modal window of type T once its loop runs; counts the
// windows it saw.
template <class T>
class ModalCevap {
public:
    explicit ModalCevap(std::function<void(T*)> f) : f_(std::move(f)) {
        QObject::connect(&zaman_, &QTimer::timeout, [this] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (w && !w->property("raportestCevaplandi").toBool()) {
                w->setProperty("raportestCevaplandi", true);
                ++sayi;
                f_(w);
            }
        });
        zaman_.start(5);
    }
    int sayi = 0;

private:
    std::function<void(T*)> f_;
    QTimer zaman_;
};


// The barcodes zbarimg reads on a rendered page ("TYPE:data"), sorted.
inline QStringList barkodlariOku(const QImage& img) {
    QTemporaryDir d;
    const QString yol = d.filePath("sayfa.png");
    img.save(yol, "PNG");
    QProcess p;
    p.start("zbarimg", {"-q", "--set", "*.enable=1", yol});
    if (!p.waitForStarted(10000))
        return {"zbarimg could not be started (package zbar-tools)"};
    p.waitForFinished(30000);
    QStringList l = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    l.sort();
    return l;
}

// A text layout of four-line pages: a header with Turkish letters, one line
// per record of LISTE (AD and SIRA), `kolon` columns wide.
inline rapor::Layout metinListesi(int kolon) {
    using namespace rapor;
    Layout l = Layout::newText();
    LayoutPage p = l.pages().front();
    TextPageSettings s;
    s.columns = kolon;
    s.lines = 4;
    p.setTextSettings(s);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand ust = p.addBand(BandKind::PageHeader, 1);
    LayoutElement baslik = ust.addElement(ElementKind::TextLabel, "Baslik");
    baslik.setCaption(QString::fromUtf8("LİSTE ŞÜ"));
    baslik.setBounds(QRect(2, 0, 10, 1));
    LayoutBand detay = *p.band(BandKind::Detail);
    detay.setHeight(1);
    LayoutElement ad = detay.addElement(ElementKind::TextLabel, "Ad");
    ad.setBounds(QRect(0, 0, 20, 1));
    ad.setHintKey(kKeyDataSet, "LISTE");
    ad.setHintKey(kKeyDataField, "AD");
    LayoutElement no = detay.addElement(ElementKind::TextLabel, "No");
    no.setBounds(QRect(20, 0, 4, 1));
    no.setAlignment(TextAlignment::Right);
    no.setHintKey(kKeyDataSet, "LISTE");
    no.setHintKey(kKeyDataField, "SIRA");
    return l;
}

// The job metinListesi(40) gives over the four names "Ağaç", "Işık İnce",
// "Öğün", "Çiçek Şükrü": reset, page length of 4 lines, the lines with the
// letters folded, form feeds.
inline const QByteArray kMetinIkiSayfa = QByteArray("\x1b@\x1b" "C\x04", 5) +
                                         "  LISTE SU\r\nAgac                   1\r\nIsik Ince              2\r\n"
                                         "Ogun                   3\r\n\x0c"
                                         "  LISTE SU\r\nCicek Sukru            4\r\n\x0c";
// The same wider than 150 columns: condensed on after the page length, off
// before the last form feed.
inline const QByteArray kMetinIkiSayfaSikisik = QByteArray("\x1b@\x1b" "C\x04\x0f", 6) +
                                                kMetinIkiSayfa.mid(5, kMetinIkiSayfa.size() - 6) + "\x12\x0c";

// What a program wrote, and whether it ran and succeeded.
struct Cikti {
    bool tamam = false;
    QString metin;
};

inline Cikti calistir(const QString& program, const QStringList& argumanlar) {
    QProcess p;
    p.start(program, argumanlar);
    if (!p.waitForStarted(10000))
        return {false, program + " could not be started (Debian package poppler-utils or zbar-tools)"};
    p.waitForFinished(60000);
    const bool tamam = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // the error output only tells why a run failed
    return {tamam, QString::fromUtf8(tamam ? p.readAllStandardOutput()
                                           : p.readAllStandardOutput() + p.readAllStandardError())};
}

// Page count and page size (points) that pdfinfo reads from a PDF.
struct PdfBilgi {
    int sayfa = -1;
    double genislik = 0, yukseklik = 0;
    QString ham;
};

inline PdfBilgi pdfinfo(const QString& dosya) {
    PdfBilgi b;
    const Cikti c = calistir("pdfinfo", {dosya});
    b.ham = c.metin;
    if (!c.tamam)
        return b;
    const QRegularExpressionMatch s = QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption)
                                          .match(c.metin);
    const QRegularExpressionMatch k =
        QRegularExpression("^Page size:\\s+([0-9.]+) x ([0-9.]+) pts", QRegularExpression::MultilineOption)
            .match(c.metin);
    if (s.hasMatch())
        b.sayfa = s.captured(1).toInt();
    if (k.hasMatch()) {
        b.genislik = k.captured(1).toDouble();
        b.yukseklik = k.captured(2).toDouble();
    }
    return b;
}

// Millimetres in PDF points.
inline double mmNokta(double mm) { return mm / 25.4 * 72; }

} // namespace raportest
