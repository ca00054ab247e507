#pragma once
// TForm1: the agent's one window. A banner, three pages ("Monitör", the
// TCP/IP reader page, the USB reader page), the bottom button row and the
// tray icon. It owns the two reader managers (TCP/IP and serial), relays
// each new card as one datagram, and drives the readers.
//
// The window's units: MdvReader.cpp (controls), MdvReaderBaslat.cpp
// (start-up, settings, tray, monitor), MdvReaderAktar.cpp (the card relay),
// MdvReaderKomut.cpp (reader control and the service mode).
#include "kartovel/KartovelAyar.h"
#include "kartovel/ReaderManager.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSystemTrayIcon;
class QTabWidget;
class QUdpSocket;
class TF_YetkiliGiris;

namespace kartovel {
class TKartovelNotify;

// The datagram of one card (without the control parameter part when that is
// empty).
QString KartDatagrami(const QString& OkuyucuId, const QString& KartId, const QString& KontParam = QString());

// `SurumMetni`(version, suffix).
QString SurumMetni(const QString& Surum, const QString& Ek);

// The clock command's parameter for a moment: hour, minute, second, ISO
// weekday, day, month and year, two digits each.
QString TarihSaatParametresi(const QDateTime& An);
} // namespace kartovel

class TForm1 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool TCPBaglanildi READ TCPBaglanildi)

public:
    static constexpr const char* UygulamaBasligi = "MORDAVEN - Lectavo";

    // Runs the start-up; Calisabilir() tells whether the agent may run on.
    explicit TForm1(QWidget* Ust = nullptr);
    ~TForm1() override;

    bool Calisabilir() const { return FCalisabilir; }
    bool TCPBaglanildi() const { return FTCPBaglanildi; }
    bool SeriPortAcik() const { return FSeriPortAcik; }
    kartovel::TReaderManager* TCPManager() const { return FTCPManager; }
    kartovel::TReaderManager* USBManager() const { return FUSBManager; }
    QString SonKartID() const { return FSonKartID; }
    // Where the card datagrams go (null: nowhere).
    QHostAddress Dagitici() const { return FDagitici; }
    QString TCPLogDosyasi() const { return FTCPLogDosyasi; }
    QString USBLogDosyasi() const { return FUSBLogDosyasi; }
    kartovel::TKartovelNotify* Notify() const { return FNotify; }
    QTimer* Timer1 = nullptr;

    // The service-mode dialog runs through this (exec by default), so that
    // tests fill it in.
    std::function<int(TF_YetkiliGiris&)> YetkiliGirisCalistir;

    // Start-up, settings, tray, monitor.
    void OkuyucuHazirla();
    bool NetFrameworkKontrol();
    bool OkuyucuKayitliMi();
    bool DllKaydet();
    void btnMdvReaderRegisterClick();
    void TCPAyarlariOku();
    bool TCPAyarlariKaydet();
    void btnTCPAyarlariKaydetClick();
    void SeriPortAyarlariOku();
    bool SeriPortAyarlariKaydet();
    void btnSeriPortAyarlariKaydetClick();
    void btnGizleClick();
    void GosterClick();
    void JvTrayIcon1DblClick();
    void btnKapatClick();
    void CikisClick();
    void MonitoreYaz(const QString& Satir);
    void btnClearClick();
    void btnKopyalaClick();
    void btnKaydetClick();
    // True while there is a system tray to hide the window to.
    bool TepsiVar() const;

    // The card relay.
    void TCP_OnReceiveText(kartovel::IReader* Reader, quint8 ReaderId, const QString& Text);
    void USB_OnReceiveText(kartovel::IReader* Reader, quint8 ReaderId, const QString& Text);
    void KartOnayGonder(const QString& KartId);
    void UdpAyarla();
    void LogYaz(const QString& Dosya, const QString& OkuyucuId, const QString& KartId);

    // Reader control.
    void rdoTCPClientClick();
    void btnConnectClick();
    void TCP_OnConnected(kartovel::IReader* Reader);
    void TCP_OnDisconnected(kartovel::IReader* Reader);
    void btnTCPSendDataClick();
    void btnTCPCalisiyormuClick();
    void btnTarihSaatAyariClick();
    void btnTestMsgClick();
    void rdoSeriPortClientClick();
    void btnOpenPortClick();
    void USB_OnConnected(kartovel::IReader* Reader);
    void USB_OnDisconnected(kartovel::IReader* Reader);
    void btnSeriPortSendDataClick();
    void btnSeriPortCalisiyormuClick();
    void btnKartOkuClick(bool ZamanlayicidanMi = false);
    void Timer1Timer();
    void CheckBox_ZamanAralikliKartKontroluClick();
    void KontZamanAralik_EditExit();
    void YetkiliGiris();

    // Controls (objectName = member name).
    QLabel* imgBanner = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    // TCP/IP page
    QRadioButton* rdoTCPClient = nullptr;
    QRadioButton* rdoTCPServer = nullptr;
    QLineEdit* edtTCPIP = nullptr;
    QLineEdit* edtTCPPort = nullptr;
    QLineEdit* edtUDPPort = nullptr;
    QLineEdit* edtKontParam = nullptr;
    QCheckBox* chkTCPOtoBaglanti = nullptr;
    QCheckBox* chkTCPBaslangictaCalistir = nullptr;
    QCheckBox* chkTCPLogKaydet = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnTCPAyarlariKaydet = nullptr;
    QPushButton* btnMdvReaderRegister = nullptr;
    QListWidget* lstTCPOkuyucular = nullptr;
    QLineEdit* edtTCPOkuyucuID = nullptr;
    QLineEdit* edtTCPZamanAsimi = nullptr;
    QLineEdit* edtTCPKomut = nullptr;
    QLineEdit* edtTCPParametre = nullptr;
    QLineEdit* edtTCPGelenMsj = nullptr;
    QPushButton* btnTCPSendData = nullptr;
    QPushButton* btnTCPCalisiyormu = nullptr;
    QPushButton* btnTarihSaatAyari = nullptr;
    QPushButton* btnTestMsg = nullptr;
    // USB page
    QRadioButton* rdoSeriPortClient = nullptr;
    QRadioButton* rdoSeriPortServer = nullptr;
    QLineEdit* edtComport = nullptr;
    QLineEdit* edtBaudrate = nullptr;
    QLineEdit* KontZamanAralik_Edit = nullptr;
    QCheckBox* CheckBox_ZamanAralikliKartKontrolu = nullptr;
    QCheckBox* chkUSBOtoBaglanti = nullptr;
    QCheckBox* chkUSBBaslangictaCalistir = nullptr;
    QCheckBox* chkBroadCast = nullptr;
    QCheckBox* chkUSBLogKaydet = nullptr;
    QPushButton* btnOpenPort = nullptr;
    QPushButton* btnSeriPortAyarlariKaydet = nullptr;
    QListWidget* lstUSBOkuyucular = nullptr;
    QLineEdit* edtUSBOkuyucuID = nullptr;
    QLineEdit* edtUSBZamanAsimi = nullptr;
    QLineEdit* edtUSBKomut = nullptr;
    QLineEdit* edtUSBParametre = nullptr;
    QLineEdit* edtUSBGelenMsj = nullptr;
    QPushButton* btnSeriPortSendData = nullptr;
    QPushButton* btnSeriPortCalisiyormu = nullptr;
    QPushButton* btnKartOku = nullptr;
    // bottom row
    QLineEdit* edtKartID = nullptr;
    QPushButton* btnKopyala = nullptr;
    QPushButton* btnKartOku2 = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnKaydet = nullptr;
    QPushButton* btnGizle = nullptr;
    QPushButton* btnKapat = nullptr;
    // tray
    QSystemTrayIcon* JvTrayIcon1 = nullptr;
    QMenu* TrayMenu = nullptr;

protected:
    void closeEvent(QCloseEvent* Olay) override;
    void keyPressEvent(QKeyEvent* Olay) override;
    bool eventFilter(QObject* Nesne, QEvent* Olay) override;

private:
    void kontrolleriOlustur();
    void tcpDugmeleri();
    void usbDugmeleri();
    void pollingDegerlendir();
    void okuyucuListesiniDoldur(QListWidget* Liste, kartovel::TReaderManager* Manager);
    void servisModu(bool Acik);
    void datagramGonder(const QString& Metin);
    bool okuyucuKomutu(bool Tcp, quint8 Komut, const QString& Parametre, QString& Yanit);
    void gecersizOkuma(const QString& Yol, const QString& Metin);
    void cikisTemizligi();
    void tcpSunucuAyarlari();
    void kuyrukUyarilari(kartovel::TReaderManager* Manager, const QString& Yol);
    static QStringList baslangicKomutu();
    // The datagrams' destination from DagiticiAdres (a host name is looked
    // up); a line on the monitor when there is none.
    void dagiticiCoz();

    kartovel::TReaderManager* FTCPManager = nullptr;
    kartovel::TReaderManager* FUSBManager = nullptr;
    QUdpSocket* IdUDPClient1 = nullptr;
    bool FUdpEtkin = false;
    QHostAddress FDagitici;
    QElapsedTimer FDagiticiDenendi;
    kartovel::TKartovelNotify* FNotify = nullptr;
    kartovel::TKartovelAyar FAyar;
    QString FSonKartID;
    QPointer<kartovel::IReader> FSonOkuyucu;
    QString FTCPLogDosyasi;
    QString FUSBLogDosyasi;
    bool FCikisOnaylandi = false;
    bool FTCPBaglanildi = false;
    bool FSeriPortAcik = false;
    bool FCalisabilir = true;
    bool FServisModu = false;
    bool FTemizlendi = false;
    // The settings are being read at start (no boxes then).
    bool FAyarOkunuyor = false;
};
