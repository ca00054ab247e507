#pragma once
// The barrier relays on the parallel port. A pulse closes the entry or exit
// relay for the time the barrier settings ("bariyer.ini") give it, then every
// relay is released. The controller owns its port and its pulse timer; a
// port that cannot be opened or written is a state with its message, and
// the next pulse tries again.
#include "platform/devices/ParalelPort.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class TMvStorage;

class TBariyerRoleleri : public QObject {
    Q_OBJECT

public:
    enum class TDurum {
        Bosta,   // every relay released
        Acik,    // a relay is closed until the timer runs out
        Hata,    // the port could not be opened or written (see Hata())
    };

    // Ayar: the barrier settings of the workstation; it must outlive the
    // controller. The port is named by VANDREL_PARALEL_PORT (default
    // /dev/parport0) and opened at the first signal.
    explicit TBariyerRoleleri(const TMvStorage& Ayar, QObject* Ust = nullptr);
    ~TBariyerRoleleri() override;

    // 0 releases every relay, 1 pulses the entry relay, 2 the exit relay.
    // A relay that is not in use (GIRISBARIYER / CIKISBARIYER off) is left
    // alone.
    void Sinyal(int Tur);
    // Releases every relay and stops the pulse timer.
    void Birak();

    TDurum Durum() const { return durum_; }
    QString Hata() const { return hata_; }
    // The pulse timer: its interval is the running pulse's length.
    const QTimer& Zamanlayici() const { return zamanlayici_; }

signals:
    void DurumDegisti(TBariyerRoleleri::TDurum Durum);

private:
    bool yaz(quint8 Deger);
    void durumAyarla(TDurum Durum, const QString& Hata = QString());

    const TMvStorage& ayar_;
    std::unique_ptr<ParalelPort> port_;
    QTimer zamanlayici_;
    TDurum durum_ = TDurum::Bosta;
    QString hata_;
};
