#pragma once
// The plate-recognition box's side of the link: its HTTP server, which
// takes one reading per request (header "PTS-Plaka" the plate, header
// "PTS-Kamera" the camera number, the body the JPEG picture in Base64), and
// the UDP datagrams that open its barrier and write its exit LED panel.
#include "lanes/PtsBaglantiU.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QUdpSocket>

class TD_Metcom {
public:
    explicit TD_Metcom(TPtsBaglanti& Baglanti);
    TD_Metcom(const TD_Metcom&) = delete;
    TD_Metcom& operator=(const TD_Metcom&) = delete;

    // Starts the HTTP server on the settings' address and port; false when
    // the port cannot be opened.
    bool Baslat(const TPtsAyarlari& Ayarlar);
    void Durdur();
    // The settings the datagrams are sent with (kept whichever server runs).
    void AyarlariAl(const TPtsAyarlari& Ayarlar) { FAyarlar = Ayarlar; }
    bool Calisiyor() const { return HTTPServerMetCom.isListening(); }
    quint16 Port() const { return HTTPServerMetCom.serverPort(); }

    // Decodes Base64 text (line breaks allowed) into Akim; false when the
    // text is not Base64.
    static bool Base64Coz(const QByteArray& Metin, QByteArray& Akim);

    // "BARIYER|<plate>|<barrier id>|METCOM PTS" with the last plate received
    // over HTTP, which is cleared after each use.
    void BariyerAc(int BariyerId);
    // "LEDPANO|<exit camera id>|<line>", only while an exit camera is set.
    void LedPanoYaz(const QString& Satir);

    // A connection of the HTTP server (made on the link's worker thread).
    TPtsBaglantiIsi* yeniBaglanti(const TPtsAyarlari& Ayarlar);

    QString SonPlaka() const;
    void SonPlakaYaz(const QString& Plaka);

    TPtsDinleyici HTTPServerMetCom;
    QUdpSocket UDPClientMetcom;

private:
    void gonder(const QString& Metin);

    TPtsBaglanti& FBaglanti;
    TPtsAyarlari FAyarlar;
    mutable QMutex FSonPlakaKilit;
    QString FSonPlaka;
};
