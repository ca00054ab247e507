// The customer information screen: a borderless black window on the
// second monitor that shows the plate, the amount, the entry time and the
// duration of the vehicle being processed, and clears itself after the
// station's display time.
#include "lanes/F_MusteriBilgiU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/OturumU.h"
#include "lanes/EkranPenceresiU.h"
#include "platform/sys/Clock.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Turkish.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

// Set at the end of the constructor; cleared on close and on destruction.
TF_MusteriBilgiF* F_MusteriBilgiF = nullptr;

void MusteriEkranBilgisiSifirla(TMusteriEkranBilgisiRec& Bilgi) {
    // The dates and the entry time are set to today's midnight, and the exit time to now. Amount
    // and duration become "0". Both "included" flags are set to true, and the other flags, amounts
    // and texts are reset to false, zero or empty.
    const QDateTime simdi = sys::Clock::currentDateTime();
    const QDateTime bugun(simdi.date(), QTime(0, 0));
    Bilgi.Plaka.clear();
    Bilgi.Tutar = QStringLiteral("0");
    Bilgi.GirisTarihi = bugun;
    Bilgi.GirisSaati = bugun;
    Bilgi.CikisTarihi = bugun;
    Bilgi.CikisSaati = simdi;
    Bilgi.Sure = QStringLiteral("0");
    Bilgi.EskiBorc = 0;
    Bilgi.BorcDahil = true;
    Bilgi.EkUcret = 0;
    Bilgi.Aciklama.clear();
    Bilgi.Diger = 0;
    Bilgi.ParkUcretiDahil = true;
    Bilgi.OdemeSekli.clear();
    Bilgi.Abone = false;
    Bilgi.Ucretsiz = false;
    Bilgi.YikamaTuru = 0;
}

// ---------------------------------------------------------------------------

TLcdGosterge::TLcdGosterge(int Basamak, QWidget* parent) : QLCDNumber(Basamak, parent) {
    setSegmentStyle(QLCDNumber::Filled);
    setSmallDecimalPoint(true);
}

// metin_ keeps the formatted text for paintEvent. The base display gets it with the thousands dots
// removed and the comma turned into a decimal point, so "1.234,50" becomes "1234.50".
void TLcdGosterge::MetinYaz(const QString& Metin) {
    metin_ = Metin;
    QString segment = Metin;
    segment.remove('.');
    segment.replace(',', '.');
    display(segment);
    // paintEvent draws from metin_ rather than from the base class's value, so a repaint is
    // requested here.
    update();
}

void TLcdGosterge::paintEvent(QPaintEvent*) {
    // One sign per place: a digit, a minus or a blank, and whether the
    // decimal comma follows it.
    struct Hane {
        QChar isaret;
        bool virgul = false;
    };
    std::vector<Hane> haneler;
    // For example, "1.234,50" gives the places 1, 2, 3, 4 (with the comma after it), 5 and 0.
    for (const QChar c : metin_) {
        if (c == u'.')
            continue;   // thousands
        if (c == u',') {
            // A leading comma gets a 0 to follow, so ",5" shows as 0,5.
            if (haneler.empty())
                haneler.push_back({u'0'});
            haneler.back().virgul = true;
            continue;
        }
        haneler.push_back({c});
    }
    const int n = std::max(1, digitCount());
    // Keeps the rightmost digitCount places; with 7 places, "12345678" shows 2345678.
    if (static_cast<int>(haneler.size()) > n)
        haneler.erase(haneler.begin(), haneler.end() - n);

    QPainter p(this);
    drawFrame(&p);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(foregroundRole()));
    const QRectF r = contentsRect();
    const double hucre = r.width() / n;
    // A place is 70% of the height but at most 1.5 cells tall, and half as wide as it is tall; the
    // stroke is at least 1.5 pixels. On a 700-pixel-wide, tall enough LCD with 7 places, the cells
    // are 100 pixels, so a place is 150 high and 75 wide with a 12-pixel stroke.
    const double h = std::min(r.height() * 0.7, hucre * 1.5);
    const double w = h * 0.5;
    const double t = std::max(1.5, w * 0.16);
    const double y0 = r.top() + (r.height() - h) / 2;
    // Segments a to g: top, top right, bottom right, bottom, bottom left,
    // top left, middle.
    auto ciz = [&](double x0, int bitler) {
        const double yarim = h / 2;
        const QRectF s[7] = {{x0 + t, y0, w - 2 * t, t},
                             {x0 + w - t, y0 + t, t, yarim - 1.5 * t},
                             {x0 + w - t, y0 + yarim + t / 2, t, yarim - 1.5 * t},
                             {x0 + t, y0 + h - t, w - 2 * t, t},
                             {x0, y0 + yarim + t / 2, t, yarim - 1.5 * t},
                             {x0, y0 + t, t, yarim - 1.5 * t},
                             {x0 + t, y0 + yarim - t / 2, w - 2 * t, t}};
        // Bit i of bitler lights segment s[i].
        for (int i = 0; i < 7; ++i)
            if (bitler & (1 << i))
                p.drawRect(s[i]);
    };
    // Indexed by digit value; the bits of each entry pick the segments lit for that digit.
    static const int rakam[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // Places are right-aligned: with 6 places and 7 cells, the first cell stays empty.
    const int bos = n - static_cast<int>(haneler.size());
    for (int i = 0; i < static_cast<int>(haneler.size()); ++i) {
        const double x0 = r.left() + hucre * (bos + i) + (hucre - w) / 2 - hucre * 0.12;
        const QChar c = haneler[i].isaret;
        if (c.isDigit())
            ciz(x0, rakam[c.digitValue()]);
        else if (c == u'-')
            ciz(x0, 0x40);
        if (haneler[i].virgul) {
            // A dot on the line and its tail below it, between this place
            // and the next.
            const double x = x0 + w + (hucre - w) / 2 - t / 2;
            p.drawRect(QRectF(x, y0 + h - t, t, t));
            const QPointF kuyruk[4] = {{x, y0 + h}, {x + t, y0 + h}, {x + t * 0.4, y0 + h + t * 1.6},
                                       {x - t * 0.4, y0 + h + t * 1.6}};
            p.drawPolygon(kuyruk, 4);
        }
    }
}

// ---------------------------------------------------------------------------

namespace {

QLabel* etiket(QWidget* ust, const char* ad, const QString& metin, int punto, const QColor& renk) {
    return EkranYazisi(ust, QString::fromLatin1(ad), metin, punto, renk);
}

} // namespace

TF_MusteriBilgiF::TF_MusteriBilgiF(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    EkranPenceresiHazirla(this, QStringLiteral("F_MusteriBilgiF"), QSize(1024, 700));

    auto* dikey = new QVBoxLayout(this);
    // A sample plate, shown until Temizle clears it at the end of the constructor.
    LabelPlaka = etiket(this, "LabelPlaka", QStringLiteral("42AA000"), 72, Qt::white);
    LabelPlaka->setAlignment(Qt::AlignCenter);
    dikey->addWidget(LabelPlaka);

    auto* tutarSatiri = new QHBoxLayout;
    // Seven places, which is the digit count paintEvent lays out.
    LCDTutar = new TLcdGosterge(7, this);
    LCDTutar->setObjectName(QStringLiteral("LCDTutar"));
    LCDTutar->setMinimumHeight(180);
    QPalette lp = LCDTutar->palette();
    lp.setColor(QPalette::WindowText, Qt::red);
    LCDTutar->setPalette(lp);
    tutarSatiri->addWidget(LCDTutar, 1);
    LabelParaSimge = etiket(this, "LabelParaSimge", QString(), 60, Qt::red);
    tutarSatiri->addWidget(LabelParaSimge);
    dikey->addLayout(tutarSatiri);

    auto* bilgiSatiri = new QHBoxLayout;
    bilgiSatiri->addWidget(etiket(this, "LabelGirisZamaniBaslik", QStringLiteral("Giriş Zamanı"), 24, Qt::yellow));
    LabelGirisZamani = etiket(this, "LabelGirisZamani", QString(), 24, Qt::white);
    bilgiSatiri->addWidget(LabelGirisZamani, 1);
    dikey->addLayout(bilgiSatiri);
    auto* sureSatiri = new QHBoxLayout;
    sureSatiri->addWidget(etiket(this, "LabelSureBaslik", QStringLiteral("Süre "), 24, Qt::yellow));
    LabelSure = etiket(this, "LabelSure", QString(), 24, Qt::white);
    sureSatiri->addWidget(LabelSure, 1);
    dikey->addLayout(sureSatiri);

    auto* isaretler = new QHBoxLayout;
    LabelAbone = etiket(this, "LabelAbone", QStringLiteral("ABONE"), 36, Qt::green);
    LabelUcretsiz = etiket(this, "LabelUcretsiz", QStringLiteral("ÜCRETSİZ"), 36, Qt::green);
    isaretler->addWidget(LabelAbone);
    isaretler->addStretch(1);
    isaretler->addWidget(LabelUcretsiz);
    dikey->addLayout(isaretler);
    LabelAbone->hide();
    LabelUcretsiz->hide();

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumHeight(80);
    dikey->addWidget(Image1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // ParaSimgesiYaz and Temizle run last because they write to the labels and the LCD built
    // above.
    F_MusteriBilgiF = this;
    ParaSimgesiYaz();
    Temizle();
}

TF_MusteriBilgiF::~TF_MusteriBilgiF() {
    if (F_MusteriBilgiF == this)
        F_MusteriBilgiF = nullptr;
}

void TF_MusteriBilgiF::ParaSimgesiYaz() {
    // The symbol of the settings row; left as it is without a connection.
    if (!D_Genel || !D_Genel->Vandrel_DB.connected())
        return;
    try {
        // Opens the settings data set if needed and reads PARASIMGE from its current row. An empty
        // set leaves the label unchanged.
        db::DataSet& a = D_Genel->Ayar_Ds;
        if (!a.active())
            a.open();
        if (!a.isEmpty())
            if (db::Field* f = a.findField(QStringLiteral("PARASIMGE")))
                LabelParaSimge->setText(f->asString());
    } catch (const std::exception& e) {
        // A database error is only logged; the screen is still shown.
        qWarning("Customer screen: currency symbol not read: %s", e.what());
    }
}

void TF_MusteriBilgiF::BilgiGoster(const TMusteriEkranBilgisiRec& Bilgi) {
    // Stopped first so a pending clear from the previous vehicle cannot wipe these figures.
    Timer1->stop();
    SonBilgi = Bilgi;
    // Read again on each update, so a changed symbol appears without reopening the screen.
    ParaSimgesiYaz();
    LabelPlaka->setText(Bilgi.Plaka);
    LCDTutar->MetinYaz(Bilgi.Tutar);
    LabelGirisZamani->setText(text::formatDate(Bilgi.GirisTarihi.date()) + QStringLiteral(" - ") +
                              text::formatTime(Bilgi.GirisSaati.time()));
    LabelSure->setText(Bilgi.Sure);
    LabelAbone->setVisible(Bilgi.Abone);
    LabelUcretsiz->setVisible(Bilgi.Ucretsiz);
    const int saniye = ProgramOturumu().AyarSayi(QStringLiteral("MUSTERIMONGOSTERSURE"), 0);
    // An interval of 0 stops the timer: the last figures stay until the next update.
    Timer1->setInterval(std::max(saniye, 0) * 1000);
    if (saniye > 0)
        Timer1->start();
}

void TF_MusteriBilgiF::Timer1Timer() {
    Temizle();
    // The timer repeats, so stopping it here makes each display clear only once.
    Timer1->stop();
}

void TF_MusteriBilgiF::Temizle() {
    LabelPlaka->clear();
    LabelGirisZamani->clear();
    LabelSure->clear();
    LabelAbone->hide();
    LabelUcretsiz->hide();
    // The amount resets to zero in the money format rather than to an empty display.
    LCDTutar->MetinYaz(text::formatFloat(ParaFormati, 0));
}

void TF_MusteriBilgiF::closeEvent(QCloseEvent* e) {
    // The window deletes itself after closing, so the global is cleared already at close, before
    // the deferred deletion.
    if (F_MusteriBilgiF == this)
        F_MusteriBilgiF = nullptr;
    QWidget::closeEvent(e);
}
