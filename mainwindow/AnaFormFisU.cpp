// Tickets and receipts, the Scroll Lock customer entry (a request to the
// entry and exit engine), the re-entry lock-out countdown, the occupancy
// display, and the barrier relays of the parallel port.
#include "mainwindow/AnaFormU.h"
#include "mainwindow/AnaFormHataU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "components/MVRXDBGrid.h"
#include "data/GenelForm.h"
#include "lanes/F_MusteriBilgiU.h"
#include "vehicleflow/FisSablonU.h"
#include "platform/db/DataSet.h"
#include "platform/devices/HamYazici.h"
#include "lanes/BariyerRoleU.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/IoError.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

int ayarSayi(const char* alan) { return TAnaF::ParkAyariSayi(alan); }

// Each field's plain text in ASCII letters, under its name; a name already
// given by an earlier dataset keeps that dataset's value.
void alanDegerleriniEkle(QHash<QString, QString>& Degerler, db::DataSetBase& DataSet) {
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        db::Field& f = DataSet.field(i);
        if (!Degerler.contains(f.name()))
            Degerler.insert(f.name(), TurkceKarakterSil(f.asString()));
    }
}

// Colour identifiers of the settings ("clRed", "clBtnFace") and numeric
// values ("$0000FF", "255") as the colours they name; anything else gives
// the default.
QColor renk(const QString& Ad, TColor Varsayilan, const QPalette& Palet) {
    return toQColor(StringToColor(Ad.trimmed()).value_or(Varsayilan), Palet);
}

// WCAG contrast ratio of two colours (1 to 21).
double karsitlik(const QColor& a, const QColor& b) {
    auto parlaklik = [](const QColor& c) {
        auto kanal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * kanal(c.redF()) + 0.7152 * kanal(c.greenF()) + 0.0722 * kanal(c.blueF());
    };
    const double x = parlaklik(a), y = parlaklik(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The background of the occupancy text: the bar's fill colour, the text
// being meant to be read on the filled bar; when the two are too alike, a
// dark or a white panel, whichever sets the text off better.
QColor dolulukYaziZemini(const QColor& Yazi, const QColor& Dolu) {
    if (karsitlik(Yazi, Dolu) >= 3.0)
        return Dolu;
    const QColor koyu(0x30, 0x30, 0x30), acik(Qt::white);
    return karsitlik(Yazi, koyu) >= karsitlik(Yazi, acik) ? koyu : acik;
}

// The template as the list of its lines, each ended by CR LF as the
// printers expect, whatever line ends the file was saved with.
QString satirlarCrLf(const QString& Metin) {
    QString s = Metin;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    if (s.isEmpty())
        return s;
    if (!s.endsWith('\n'))
        s += '\n';
    return s.replace('\n', QStringLiteral("\r\n"));
}

} // namespace

// ---------------------------------------------------------------------------
// Tickets and receipts

void TAnaF::FisYazdir(db::DataSetBase& DataSet, const QString& Tur) {
    QString sablon, yazici;
    if (Tur == QLatin1String("I")) {
        sablon = FsAyar.ReadValue(QStringLiteral("FISTASARIM"));
        yazici = FsAyar.ReadValue(QStringLiteral("FISYAZICI"));
    } else if (Tur == QLatin1String("O")) {
        sablon = FsAyar.ReadValue(QStringLiteral("MAKBUZTASARIM"));
        yazici = FsAyar.ReadValue(QStringLiteral("MAKBUZYAZICI"));
    } else {
        return;
    }
    QFile f(sablon);
    if (!f.open(QIODevice::ReadOnly))
        throw sys::IoError(QStringLiteral("Fiş şablonu okunamadı: ") + sablon + QStringLiteral(" (") + f.errorString() +
                           ')');
    QString metin = satirlarCrLf(text::fromCp1254(f.readAll()));
    f.close();

    // The movement's fields come first: its wash marks win over the
    // settings row's wash prices of the same names.
    QHash<QString, QString> degerler;
    alanDegerleriniEkle(degerler, DataSet);
    TD_Genel& v = *D_Genel;
    if (!v.Ayar_Ds.active())
        v.Ayar_Ds.open();
    alanDegerleriniEkle(degerler, v.Ayar_Ds);
    metin = FisSablonuDoldur(metin, [&degerler](const QString& ad) -> std::optional<QString> {
        const auto it = degerler.constFind(ad);
        return it == degerler.cend() ? std::nullopt : std::optional<QString>(*it);
    });

    QDir().mkpath(TempDizini());
    const QString dosya = QDir(TempDizini()).filePath(QStringLiteral("print.prn"));
    if (QString hata; !sys::writeWholeFile(dosya, text::toCp1254(metin), &hata))
        throw sys::IoError(QStringLiteral("Yazdırma dosyası yazılamadı: ") + dosya + QStringLiteral(" (") + hata +
                           ')');
    // The movement is recorded either way; the operator is told at the
    // plate box that the customer has no ticket (receipt), without
    // stopping the flow that waits behind this print.
    if (const int sonuc = DosyaYazdir(dosya, yazici); sonuc != 0) {
        const QString neden = YazdirmaHatasi(sonuc);
        const QString ad = yazici.isEmpty() ? QStringLiteral("varsayılan yazıcı") : yazici;
        qWarning().noquote() << "Raw print of" << dosya << "to" << ad << "failed:" << neden;
        MesajBilgiVandrel((Tur == QLatin1String("I") ? QStringLiteral("Fiş yazdırılamadı.")
                                                     : QStringLiteral("Makbuz yazdırılamadı.")) +
                              QStringLiteral("\r\nYazıcı: ") + ad + QStringLiteral("\r\nNeden: ") + neden,
                          EditPlaka);
    }
}

bool TAnaF::TasarimYazdir(const QString& AyarDosyasi, const QString& VarsayilanDizayn, db::DataSetBase& DataSet) {
    const QString dizayn = Raporlar.DosyasiAl ? Raporlar.DosyasiAl(IniDizini() + AyarDosyasi, DefDizaynDizini() + VarsayilanDizayn)
                                          : QString();
    if (dizayn.isEmpty())
        return false;
    RaporAyarDosyasi = IniDizini() + AyarDosyasi;
    FisVeriSeti = &DataSet;
    auto temizle = qScopeGuard([] {
        RaporAyarDosyasi.clear();
        FisVeriSeti = nullptr;
    });
    if (Raporlar.Yazdir)
        Raporlar.Yazdir(dizayn);
    return true;
}

// ---------------------------------------------------------------------------
// Scroll Lock entry and the lock-out

void TAnaF::GirisSCROLL() { AracIslem->Islem(AracIstegi(TAracIstekTuru::MusteriTusu)); }

void TAnaF::TimerOTOGIRISTimer() {
    if (GirisBeklemeSayaci < 1) {
        LabelUYARI->hide();
        return;
    }
    LabelUYARI->setText(QString::number(GirisBeklemeSayaci) +
                        QStringLiteral(" sn İçersinde yeni bir giriş yapamazsınız !") + QStringLiteral("\r\n") +
                        QStringLiteral("Lütfen bekleyiniz..."));
    LabelUYARI->show();
    --GirisBeklemeSayaci;
}

// ---------------------------------------------------------------------------
// Occupancy

void TAnaF::DolulukGuncelle() { dolulukYaz(false); }

void TAnaF::dolulukYaz(bool sadeceDegisince) {
    if (!D_Genel || !D_Genel->Vandrel_DB.connected())
        return;
    // A read-only count: nothing to commit, no write lock, and it sees what
    // every workstation has committed. -1 when it fails (logged).
    const int icerde = D_Genel->IcerdekiAracSayisi();
    if (icerde < 0 && sadeceDegisince && !vtKoptu_) {
        // The count of the idle moment failed (never in the middle of a
        // vehicle's work). When the server is gone this workstation goes
        // into the lost-database state (and reconnects) now, not at its
        // next vehicle.
        try {
            db::Transaction tr(D_Genel->Vandrel_DB);
            db::Statement st(D_Genel->Vandrel_DB, &tr);
            st.execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
            tr.commit();
        } catch (const std::exception& e) {
            if (BaglantiKoptuHatasi(e)) {
                veritabaniKoptu();
                return;
            }
        }
    }
    const int kapasite = ayarSayi("KAPASITE");
    const std::pair<int, int> doluluk{icerde, kapasite};
    if (sadeceDegisince && gosterilenDoluluk_ == doluluk)
        return;
    gosterilenDoluluk_ = doluluk;
    // Without a capacity the bar stays empty (a range of 0..0 would make it
    // an endless busy indicator).
    ProgressBar1->setMaximum(std::max(kapasite, 1));
    ProgressBar1->setValue(kapasite > 0 ? std::clamp(icerde, 0, kapasite) : 0);
    sLabelFX1->setText(QString::number(icerde) + QStringLiteral(" / ") + QString::number(kapasite));
    if (Cihazlar.KapasiteEkraniGuncelle)
        Cihazlar.KapasiteEkraniGuncelle(kapasite, icerde, std::max(kapasite - icerde, 0));
    if (Cihazlar.KapasiteLedAcik && Cihazlar.KapasiteLedAcik() && Cihazlar.KapasiteLedKomutu)
        Cihazlar.KapasiteLedKomutu(QByteArray("XD") + text::formatFloat(QStringLiteral("000"), icerde).toLatin1());
}

bool TAnaF::SessizAn() const {
    // A timer that fires in a nested event loop (a dialog, a wait for the
    // login relay) interrupts whoever started that loop.
    return !AracIslem->Suruyor() && !AracIslem->SoruBekliyor() && !QApplication::activeModalWidget() &&
           QThread::currentThread()->loopLevel() <= 1;
}

void TAnaF::TimerDolulukYenileTimer() {
    if (SessizAn())
        dolulukYaz(true);
}

void TAnaF::TimerSessizAnTimer() {
    if (!D_Genel || !D_Genel->Vandrel_DB.connected() || !SessizAn())
        return;
    const std::uint32_t simdi = sys::Clock::tickCount();
    const std::uint32_t onceki = sonIslemBitisTik_;
    if (std::uint32_t(simdi - onceki) < kIslemBitirmeAraligiMs)
        return;
    // A failure is reported once per interval, not every minute.
    sonIslemBitisTik_ = simdi;
    if (!D_Genel->SessizAndaIslemleriBitir())
        sonIslemBitisTik_ = onceki;   // a dataset is being edited: next minute
}

void TAnaF::DolulukRenkleriAyarla() {
    QPalette p = ProgressBar1->palette();
    const QColor arka = renk(FsAyar.ReadValue(QStringLiteral("DOLULUKRENKARKA")), clWhite, p);
    const QColor dolu = renk(FsAyar.ReadValue(QStringLiteral("DOLULUKRENKON")), clRed, p);
    const QColor yazi = renk(FsAyar.ReadValue(QStringLiteral("DOLULUKYAZI")), clWhite, p);
    p.setColor(QPalette::Base, arka);
    p.setColor(QPalette::Window, arka);
    p.setColor(QPalette::Highlight, dolu);
    ProgressBar1->setPalette(p);
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar { background-color: %1; border: 1px solid gray; }"
                                               "QProgressBar::chunk { background-color: %2; }")
                                    .arg(arka.name(), dolu.name()));
    // The text stands on a panel of its own beside the bar, in a colour it
    // can be read on (the window's light grey would swallow white text).
    QPalette lp = sLabelFX1->palette();
    lp.setColor(QPalette::WindowText, yazi);
    lp.setColor(QPalette::Window, dolulukYaziZemini(yazi, dolu));
    sLabelFX1->setPalette(lp);
    sLabelFX1->setAutoFillBackground(true);
    sLabelFX1->setContentsMargins(8, 0, 8, 0);
    sLabelFX1->setAlignment(Qt::AlignCenter);
    QFont yf = sLabelFX1->font();
    yf.setBold(true);
    sLabelFX1->setFont(yf);
}


void TAnaF::PesinCalismaAyarla() { PesinCalisma = ayarSayi("PESINCALISMA") == 1; }
