// The customer information screen: a borderless black window on the
// second monitor that shows the plate, the amount, the entry time and the
// duration of the vehicle being processed, and clears itself after the
// station's display time.
#include "lanes/F_MusteriBilgiU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "lanes/EkranPenceresiU.h"
#include "platform/sys/Clock.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Turkish.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TF_MusteriBilgiF* F_MusteriBilgiF = nullptr;

void MusteriEkranBilgisiSifirla(TMusteriEkranBilgisiRec& Bilgi) {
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

void TLcdGosterge::MetinYaz(const QString& Metin) {
    metin_ = Metin;
    QString segment = Metin;
    segment.remove('.');
    segment.replace(',', '.');
    display(segment);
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
    LabelPlaka = etiket(this, "LabelPlaka", QStringLiteral("42AA000"), 72, Qt::white);
    LabelPlaka->setAlignment(Qt::AlignCenter);
    dikey->addWidget(LabelPlaka);

    auto* tutarSatiri = new QHBoxLayout;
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
        db::DataSet& a = D_Genel->Ayar_Ds;
        if (!a.active())
            a.open();
        if (!a.isEmpty())
            if (db::Field* f = a.findField(QStringLiteral("PARASIMGE")))
                LabelParaSimge->setText(f->asString());
    } catch (const std::exception& e) {
        qWarning("Customer screen: currency symbol not read: %s", e.what());
    }
}

void TF_MusteriBilgiF::BilgiGoster(const TMusteriEkranBilgisiRec& Bilgi) {
    Timer1->stop();
    SonBilgi = Bilgi;
    ParaSimgesiYaz();
    LabelPlaka->setText(Bilgi.Plaka);
    LCDTutar->MetinYaz(Bilgi.Tutar);
    LabelGirisZamani->setText(text::formatDate(Bilgi.GirisTarihi.date()) + QStringLiteral(" - ") +
                              text::formatTime(Bilgi.GirisSaati.time()));
    LabelSure->setText(Bilgi.Sure);
    LabelAbone->setVisible(Bilgi.Abone);
    LabelUcretsiz->setVisible(Bilgi.Ucretsiz);
    const int saniye = AnaF ? AnaF->AyarSayi(QStringLiteral("MUSTERIMONGOSTERSURE"), 0) : 0;
    // An interval of 0 stops the timer: the last figures stay until the next update.
    Timer1->setInterval(std::max(saniye, 0) * 1000);
    if (saniye > 0)
        Timer1->start();
}

void TF_MusteriBilgiF::Timer1Timer() {
    Temizle();
    Timer1->stop();
}

void TF_MusteriBilgiF::Temizle() {
    LabelPlaka->clear();
    LabelGirisZamani->clear();
    LabelSure->clear();
    LabelAbone->hide();
    LabelUcretsiz->hide();
    LCDTutar->MetinYaz(text::formatFloat(ParaFormati, 0));
}

void TF_MusteriBilgiF::closeEvent(QCloseEvent* e) {
    if (F_MusteriBilgiF == this)
        F_MusteriBilgiF = nullptr;
    QWidget::closeEvent(e);
}
