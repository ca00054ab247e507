// Tickets and receipts, the Scroll Lock customer entry (a request to the
// entry and exit engine), the re-entry lock-out countdown, the occupancy
// display, and the barrier relays of the parallel port.
#include "mainwindow/AnaFormU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "components/MVRXDBGrid.h"
#include "data/GenelForm.h"
#include "mainwindow/F_MusteriBilgiU.h"
#include "platform/db/DataSet.h"
#include "platform/devices/HamYazici.h"
#include "mainwindow/BariyerRoleU.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/IoError.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/SilentAbort.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace {

int ayarSayi(const char* alan) { return TAnaF::ParkAyariSayi(alan); }

// Replaces "[FIELD]" by each field's plain text, in field order.
void alanlariYerlestir(QString& Metin, db::DataSetBase& DataSet) {
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        db::Field& f = DataSet.field(i);
        Metin.replace('[' + f.name() + ']', TurkceKarakterSil(f.asString()), Qt::CaseSensitive);
    }
}

// Colour identifiers of the settings ("clRed", "clBtnFace") and numeric
// values ("$0000FF", "255") as the colours they name; anything else gives
// the default.
QColor renk(const QString& Ad, TColor Varsayilan, const QPalette& Palet) {
    return toQColor(StringToColor(Ad.trimmed()).value_or(Varsayilan), Palet);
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

    alanlariYerlestir(metin, DataSet);
    TD_Genel& v = *D_Genel;
    if (!v.Ayar_Ds.active())
        v.Ayar_Ds.open();
    alanlariYerlestir(metin, v.Ayar_Ds);

    QDir().mkpath(TempDizini());
    const QString dosya = QDir(TempDizini()).filePath(QStringLiteral("print.prn"));
    if (QString hata; !sys::writeWholeFile(dosya, text::toCp1254(metin), &hata))
        throw sys::IoError(QStringLiteral("Yazdırma dosyası yazılamadı: ") + dosya + QStringLiteral(" (") + hata +
                           ')');
    // The movement is recorded either way; a refused job is only logged.
    if (const int sonuc = DosyaYazdir(dosya, yazici); sonuc != 0)
        qWarning().noquote() << "Raw print to" << (yazici.isEmpty() ? QStringLiteral("(default)") : yazici)
                             << "failed with code" << sonuc;
}

bool TAnaF::TasarimYazdir(const QString& AyarDosyasi, const QString& VarsayilanDizayn, db::DataSetBase& DataSet) {
    const QString dizayn = RaporDosyasiAl ? RaporDosyasiAl(IniDizini() + AyarDosyasi, DefDizaynDizini() + VarsayilanDizayn)
                                          : QString();
    if (dizayn.isEmpty())
        return false;
    RaporAyarDosyasi = IniDizini() + AyarDosyasi;
    FisVeriSeti = &DataSet;
    auto temizle = qScopeGuard([] {
        RaporAyarDosyasi.clear();
        FisVeriSeti = nullptr;
    });
    if (RaporYazdir)
        RaporYazdir(dizayn);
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

void TAnaF::DolulukGuncelle() {
    if (!D_Genel || !D_Genel->Vandrel_DB.connected())
        return;
    // A read-only count of its own: nothing to commit, no write lock.
    int icerde = -1;
    try {
        db::TransactionParams salt;
        salt.readOnly = true;
        db::Transaction tr(D_Genel->Vandrel_DB, salt);
        tr.start();
        db::Statement q(D_Genel->Vandrel_DB, &tr);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE ARACDURUM='I'"));
        q.execute();
        if (q.fetch())
            icerde = q.value(0).toInt();
        q.close();
        tr.commit();
    } catch (const db::DbError& e) {
        qWarning().noquote() << "Doluluk sayılamadı:" << e.message();
    }
    const int kapasite = ayarSayi("KAPASITE");
    // Without a capacity the bar stays empty (a range of 0..0 would make it
    // an endless busy indicator).
    ProgressBar1->setMaximum(std::max(kapasite, 1));
    ProgressBar1->setValue(kapasite > 0 ? std::clamp(icerde, 0, kapasite) : 0);
    sLabelFX1->setText(QString::number(icerde) + QStringLiteral(" / ") + QString::number(kapasite));
    if (KapasiteEkraniGuncelle)
        KapasiteEkraniGuncelle(kapasite, icerde, std::max(kapasite - icerde, 0));
    if (KapasiteLedAcik && KapasiteLedAcik() && KapasiteLedKomutu)
        KapasiteLedKomutu(QByteArray("XD") + text::formatFloat(QStringLiteral("000"), icerde).toLatin1());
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
    QPalette lp = sLabelFX1->palette();
    lp.setColor(QPalette::WindowText, yazi);
    sLabelFX1->setPalette(lp);
}

// ---------------------------------------------------------------------------
// Barrier relays on the parallel port

void TAnaF::BariyerSinyali(int Tur) { Bariyer->Sinyal(Tur); }

void TAnaF::TimerBariyerTimer() { Bariyer->Birak(); }

void TAnaF::GirisBariyeriAc(int Serit) {
    if (Serit == -1)
        Serit = BariyerSec ? BariyerSec() : 1;
    if (Serit == 1 || Serit == 2) {
        if (GirisBariyerKomutu)
            GirisBariyerKomutu(Serit);
    }
}

void TAnaF::CikisBariyeriAc() {
    if (CikisBariyerKomutu)
        CikisBariyerKomutu();
}

void TAnaF::PtsCikisTemizle() { EditPlakaPtsCikis->clear(); }

void TAnaF::MusteriLedYaz(const QString& Metin) {
    if (MusteriLedKomutu)
        MusteriLedKomutu(Metin);
}

void TAnaF::MusteriLedVarsayilan() {
    QStringList satirlar;
    for (int i = 1; i <= 4; ++i)
        satirlar << FsAyar.ReadValue(QStringLiteral("MUSTERILEDDISPLAY%1").arg(i));
    MusteriLedYaz(satirlar.join(QStringLiteral("\r\n")));
}

// ---------------------------------------------------------------------------
// Screens on further monitors

void TAnaF::EkranlariAc() {
    delete F_MusteriBilgiF;
    F_MusteriBilgiF = nullptr;
    if (!AyarAcik(QStringLiteral("MUSTERIEKRANKULLAN")))
        return;
    const int monitor = AyarSayi(QStringLiteral("MUSTERIEKRANMONITOR"), 2) - 1;
    if (monitor < 0 || monitor >= QGuiApplication::screens().size())
        return;
    F_MusteriBilgiF = new TF_MusteriBilgiF();
    F_MusteriBilgiF->show();
    MonitordeGoster(F_MusteriBilgiF, monitor);
}

void TAnaF::PesinCalismaAyarla() { PesinCalisma = ayarSayi("PESINCALISMA") == 1; }
