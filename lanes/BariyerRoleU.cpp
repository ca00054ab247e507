/*
 * Drives the barrier relays through one parallel-port byte. Sinyal reads the lane's settings,
 * writes a byte with one bit set and starts the single-shot timer. The timer's timeout calls
 * Birak, which writes 0. The port is opened lazily inside yaz and dropped after a failed write.
 * Every outcome goes through durumAyarla, which emits DurumDegisti only when the state changes.
 */
#include "lanes/BariyerRoleU.h"

#include "data/MvStorage.h"

#include <QDebug>

namespace {

// "True" or "1" in any case.
bool acik(const TMvStorage& Ayar, const QString& Anahtar) {
    // The value is trimmed, so " True " counts as on. A missing or empty value is off.
    const QString d = Ayar.ReadValue(Anahtar).trimmed();
    return d.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || d == QLatin1String("1");
}

} // namespace

TBariyerRoleleri::TBariyerRoleleri(const TMvStorage& Ayar, QObject* Ust) : QObject(Ust), ayar_(Ayar), zamanlayici_(this) {
    zamanlayici_.setObjectName(QStringLiteral("TimerBariyer"));
    zamanlayici_.setSingleShot(true);
    connect(&zamanlayici_, &QTimer::timeout, this, [this] { Birak(); });
}

TBariyerRoleleri::~TBariyerRoleleri() = default;

// The message is stored even when the state stays the same, so a second failure updates Hata()
// without a new signal. Calling with no message clears it.
void TBariyerRoleleri::durumAyarla(TDurum Durum, const QString& Hata) {
    hata_ = Hata;
    if (durum_ == Durum)
        return;
    durum_ = Durum;
    emit DurumDegisti(Durum);
}

bool TBariyerRoleleri::yaz(quint8 Deger) {
    if (!port_) {
        QString hata;
        port_ = ParalelPort::Ac(qEnvironmentVariable("VANDREL_PARALEL_PORT"), &hata);
        if (!port_) {
            qWarning().noquote() << hata;
            durumAyarla(TDurum::Hata, hata);
            return false;
        }
    }
    if (!port_->Yaz(Deger)) {
        const QString hata = port_->Hata();
        qWarning().noquote() << hata;
        // The port is opened again at the next signal.
        port_.reset();
        durumAyarla(TDurum::Hata, hata);
        return false;
    }
    return true;
}

void TBariyerRoleleri::Birak() {
    zamanlayici_.stop();
    // Only a successful write of 0 returns to Bosta; after a failed write the state is already
    // Hata.
    if (yaz(0))
        durumAyarla(TDurum::Bosta);
}

void TBariyerRoleleri::Sinyal(int Tur) {
    if (Tur == 0) {
        Birak();
        return;
    }
    const QString onek = Tur == 1 ? QStringLiteral("GIRIS") : Tur == 2 ? QStringLiteral("CIKIS") : QString();
    if (onek.isEmpty() || !acik(ayar_, onek + QStringLiteral("BARIYER")))
        return;
    bool ok = false;
    int bit = ayar_.ReadValue(onek + QStringLiteral("BIT")).toInt(&ok);
    // An unset or out-of-range bit falls back to 0 for entry and 1 for exit. GIRISBIT 3 writes
    // 0x08, the byte with only that bit set.
    if (!ok || bit < 0 || bit > 7)
        bit = Tur == 1 ? 0 : 1;
    int sure = ayar_.ReadValue(onek + QStringLiteral("SURE")).toInt(&ok);
    if (!ok || sure < 0)
        sure = 3;
    // Stopping first lets a new pulse replace a running one. The timer starts only after the write
    // has succeeded.
    zamanlayici_.stop();
    zamanlayici_.setInterval(sure * 1000);
    if (!yaz(static_cast<quint8>(1u << bit)))
        return;
    durumAyarla(TDurum::Acik);
    zamanlayici_.start();
}
