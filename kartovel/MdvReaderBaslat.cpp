// TForm1: start-up, the reader library checks, the two settings files, the
// start-with-login entry, the tray and the monitor.
#include "kartovel/MdvReader.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/WholeFile.h"
#include "platform/sys/XdgAutostart.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/DosyaSor.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHostAddress>
#include <QSaveFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTextCursor>
#include <QUdpSocket>

using ui::Messages;

namespace kartovel {

QString SurumMetni(const QString& Surum, const QString& Ek) {
    if (Surum.count(QLatin1Char('.')) == 3)
        return Surum.left(Surum.size() - 3) + Ek + QStringLiteral(" ") + QStringLiteral("(Beta-") + Surum.right(2) +
               QStringLiteral(")");
    return Surum + Ek;
}

} // namespace kartovel

namespace {

// Both settings files are opened through kartovel::ProgramDosyasi, so they live beside the
// program. Each file keeps its keys under one section, TCPReader or ComReader.
const QString kTcpDosyasi = QStringLiteral("tcpreader.ini");
const QString kUsbDosyasi = QStringLiteral("usbreader.ini");
const QString kTcpBolum = QStringLiteral("TCPReader");
const QString kUsbBolum = QStringLiteral("ComReader");
const QString kKutuphane = QStringLiteral("MdvReader Library 3.0.dll");
// The reader address a fresh installation shows.
const QString kVarsayilanSunucu = QStringLiteral("192.168.1.100");

// Shows an information box with a single Ok button. The answer is not used.
void bilgi(const QString& Baslik, const QString& Metin) {
    Messages::ask(Baslik, Metin, Messages::Buttons::Ok, Messages::Icon::Information, Messages::Answer::Ok);
}

// Shows the same single-button box with an error icon, for failures the user must see.
void hata(const QString& Baslik, const QString& Metin) {
    Messages::ask(Baslik, Metin, Messages::Buttons::Ok, Messages::Icon::Error, Messages::Answer::Ok);
}

} // namespace

// ---------------------------------------------------------------------------
// The reader library

void TForm1::OkuyucuHazirla() {
    using kartovel::TReaderManager;
    // The checks run in order, and the first one that fails ends the start-up. FCalisabilir is
    // then false, and neither manager is created, so FTCPManager and FUSBManager stay null.
    if (!TReaderManager::KutuphaneMevcut()) {
        MonitoreYaz(QStringLiteral("!!! Okuyucu dinamik kütüphanesi eksik."));
        hata(QStringLiteral("Eksik DLL Dosyası"),
             QStringLiteral("\"") + kKutuphane + QStringLiteral("\" dosyası eksik. Dosyayı ") +
                 kartovel::ProgramKlasoru() + QStringLiteral(" klasörüne kopyalayıp ") +
                 QStringLiteral("Windows DLL servisine kaydetmelisiniz. Program kapatılacak."));
        FCalisabilir = false;
        return;
    }
    // This check is reached only when the library is present. The installed runtimes are listed on
    // the monitor before the verdict.
    if (!NetFrameworkKontrol()) {
        MonitoreYaz(QStringLiteral(".Net FrameWork 2.0 veya üzeri Microsoft .NET Framework eksik."));
        hata(QStringLiteral(".Net FrameWork yüklü değil"),
             QStringLiteral("Programın çalışması için .Net FrameWork 2.0 veya üzeri kurulmalıdır. Kurulum için "
                            "aşağıdaki adresleri ziyaret edin.\n32 Bit : \n64 Bit : "));
        FCalisabilir = false;
        return;
    }
    // An unregistered reader does not stop the start-up. DllKaydet only writes the batch file, and
    // its result is ignored here.
    if (OkuyucuKayitliMi()) {
        MonitoreYaz(QStringLiteral("TCP/IP Kart okuyucu sisteme tanıtılmış..."));
    } else {
        MonitoreYaz(QStringLiteral("!!! Hata : TCP/IP Kart okuyucu sisteme tanıtılmamış..."));
        DllKaydet();
    }

    // The manager is a child of the window, so Qt deletes it with the window. Each connection
    // names this window as context, so the lambdas are disconnected when the window is destroyed.
    // The reader events run inside ui::runGuarded.
    FTCPManager = new TReaderManager(this);
    FTCPManager->setObjectName(QStringLiteral("FTCPManager"));
    connect(FTCPManager, &TReaderManager::OnConnected, this,
            [this](kartovel::IReader* r) { ui::runGuarded([&] { TCP_OnConnected(r); }); });
    connect(FTCPManager, &TReaderManager::OnDisconnected, this,
            [this](kartovel::IReader* r) { ui::runGuarded([&] { TCP_OnDisconnected(r); }); });
    connect(FTCPManager, &TReaderManager::OnReceviceText, this,
            [this](kartovel::IReader* r, quint8 id, const QString& t) {
                ui::runGuarded([&] { TCP_OnReceiveText(r, id, t); });
            });
    // The queue warnings are hooked up the same way for both paths, with "TCP/IP" or "USB" as the
    // label.
    kuyrukUyarilari(FTCPManager, QStringLiteral("TCP/IP"));
    connect(FTCPManager, &TReaderManager::BaglantiReddedildi, this, [this](const QString& Adres, const QString& Neden) {
        MonitoreYaz(QStringLiteral("!!! ") + Adres + QStringLiteral(" adresinden gelen okuyucu bağlantısı reddedildi (") +
                    Neden + QStringLiteral(")."));
    });
    connect(FTCPManager, &TReaderManager::BostaKapatildi, this, [this](kartovel::IReader* r) {
        MonitoreYaz(r->Name() + QStringLiteral(" --> !!! Yanıt vermeyen boştaki bağlantı kapatıldı"));
    });
    connect(FTCPManager, &TReaderManager::YerAcmakIcinKapatildi, this, [this](kartovel::IReader* r) {
        MonitoreYaz(r->Name() + QStringLiteral(" --> !!! Kart okumamış bağlantı, yeni gelen bağlantıya yer açmak için kapatıldı"));
    });
    connect(FTCPManager, &TReaderManager::YerVerdi, this, [this](kartovel::IReader* r) {
        MonitoreYaz(r->Name() + QStringLiteral(" --> !!! Aynı adresten gelen yeni bağlantıya yer açmak için kapatıldı"));
    });
    // The delay is rounded up to whole seconds: 1500 ms shows as 2 sn, 1000 ms as 1 and 1 ms as 1.
    connect(FTCPManager, &TReaderManager::YenidenDenenecek, this,
            [this](const QString& Hedef, int Ms, const QString& Neden) {
                MonitoreYaz(QStringLiteral("!!! TCP/IP Kart okuyucuya bağlanılamadı (") + Hedef + QStringLiteral(": ") +
                            Neden + QStringLiteral("), ") + QString::number((Ms + 999) / 1000) +
                            QStringLiteral(" sn sonra yeniden denenecek."));
            });
    // This must run after FTCPManager exists, because it writes the listen address, the allowed
    // networks and the idle timeout into the manager.
    tcpSunucuAyarlari();
    MonitoreYaz(QStringLiteral("TCP/IP Kart Okuyucu bağlantı için hazır..."));

    // The serial manager gets the same three handlers, but routed to the USB_ methods. It has no
    // server signals; instead it reports a port that dropped away.
    FUSBManager = new TReaderManager(this);
    FUSBManager->setObjectName(QStringLiteral("FUSBManager"));
    connect(FUSBManager, &TReaderManager::OnConnected, this,
            [this](kartovel::IReader* r) { ui::runGuarded([&] { USB_OnConnected(r); }); });
    connect(FUSBManager, &TReaderManager::OnDisconnected, this,
            [this](kartovel::IReader* r) { ui::runGuarded([&] { USB_OnDisconnected(r); }); });
    connect(FUSBManager, &TReaderManager::OnReceviceText, this,
            [this](kartovel::IReader* r, quint8 id, const QString& t) {
                ui::runGuarded([&] { USB_OnReceiveText(r, id, t); });
            });
    kuyrukUyarilari(FUSBManager, QStringLiteral("USB"));
    connect(FUSBManager, &TReaderManager::SeriPortKoptu, this, [this](const QString&, const QString& Neden) {
        MonitoreYaz(QStringLiteral("!!! Seri port (USB) kapandı (") + Neden +
                    QStringLiteral("), cihaz geri geldiğinde yeniden açılacak."));
    });
    MonitoreYaz(QStringLiteral("USB (Seri Port) Kart Okuyucu bağlantı için hazır..."));
}

// A reader that floods more than its queue holds: said when its readings
// begin to be dropped, with the count so far every second while that goes
// on, and with the whole count once its queue has emptied, after the last
// reading kept, so that the count stays on the monitor.
void TForm1::kuyrukUyarilari(kartovel::TReaderManager* Manager, const QString& Yol) {
    // Yol is captured by value, so each lambda keeps its own path label after this call returns.
    connect(Manager, &kartovel::TReaderManager::KuyrukDoldu, this, [this, Yol](kartovel::IReader* r) {
        MonitoreYaz(r->Name() + QStringLiteral(" --> !!! ") + Yol +
                    QStringLiteral(" okuma kuyruğu dolu, bu okuyucunun yeni okumaları atılıyor."));
    });
    connect(Manager, &kartovel::TReaderManager::OkumalarAtiliyor, this, [this, Yol](kartovel::IReader* r, int n) {
        MonitoreYaz(r->Name() + QStringLiteral(" --> !!! ") + Yol +
                    QStringLiteral(" okuma kuyruğu dolu, bu okuyucunun şimdiye dek %1 okuması atıldı.").arg(n));
    });
    connect(Manager, &kartovel::TReaderManager::KuyrukBosaldi, this, [this, Yol](kartovel::IReader* r, int n) {
        MonitoreYaz(r->Name() + QStringLiteral(" --> !!! ") + Yol +
                    QStringLiteral(" okuma kuyruğu dolu iken bu okuyucunun %1 okuması atıldı; kuyruk boşaldı.").arg(n));
    });
}

// The reader server's settings from "kartovel.ini": where it listens, whom
// it takes readers from, how long a reader may stay silent.
void TForm1::tcpSunucuAyarlari() {
    // An empty listen address means every IPv4 interface.
    const QString dinleme = FAyar.DinlemeAdresi.isEmpty() ? QStringLiteral("0.0.0.0") : FAyar.DinlemeAdresi;
    const QHostAddress adres(dinleme);
    if (adres.isNull())
        MonitoreYaz(QStringLiteral("!!! kartovel.ini: DinlemeAdresi geçerli bir adres değil (") + dinleme +
                    QStringLiteral("), TCP/IP okuyucular dinlenemeyecek."));
    // An invalid address is still stored (as a null QHostAddress) after the warning. Only the
    // monitor line tells the user about it.
    FTCPManager->DinlemeAdresi = adres;
    // With no allowed readers listed, the manager's allowed networks are reset. Otherwise the
    // valid entries are applied, and each invalid one is reported and skipped.
    if (FAyar.IzinliOkuyucular.isEmpty()) {
        FTCPManager->IzinliAglariSifirla();
    } else {
        QStringList gecersiz;
        FTCPManager->IzinliAglariAyarla(kartovel::AgListesi(FAyar.IzinliOkuyucular, &gecersiz));
        for (const QString& g : gecersiz)
            MonitoreYaz(QStringLiteral("!!! kartovel.ini: IzinliOkuyucular içinde geçersiz adres atlandı: ") + g);
    }
    // The setting is in seconds and the manager takes milliseconds: 60 becomes 60000.
    FTCPManager->BostaZamanAsimiMs = FAyar.BostaZamanAsimi * 1000;
    // Warnings gathered while kartovel.ini was read are shown here, one line each.
    for (const QString& u : FAyar.Uyarilar)
        MonitoreYaz(QStringLiteral("!!! ") + u);
}

// The result comes only from CalismaOrtamiYeterli; the list printed before it is for the user's
// information.
bool TForm1::NetFrameworkKontrol() {
    MonitoreYaz(QStringLiteral("Microsoft Net Framework sürümleri kontrol ediliyor..."));
    for (const QString& ad : kartovel::TReaderManager::CalismaOrtamlari())
        MonitoreYaz(QStringLiteral(".Net Framework ") + ad + QStringLiteral(" yüklü..."));
    return kartovel::TReaderManager::CalismaOrtamiYeterli();
}

bool TForm1::OkuyucuKayitliMi() { return kartovel::TReaderManager::KayitliMi(); }

// The registration batch is written beside the program for a reader library
// that needs one; the library of this program needs none, so it is not run.
bool TForm1::DllKaydet() {
    // The batch text uses CRLF line ends and is encoded in code page 1254. It is written to
    // dllyukle.bat in the program folder, and nothing here runs it.
    const QString crlf = QStringLiteral("\r\n");
    const QString toplu = QString() + crlf + QStringLiteral("Set CURRENTDIR=%CD%\\") + kKutuphane + crlf +
                          QStringLiteral("C:") + crlf +
                          QStringLiteral("cd %windir%\\Microsoft.NET\\Framework\\v2.0.50727\\") + crlf +
                          QStringLiteral("cls") + crlf +
                          QStringLiteral("regasm \"%CURRENTDIR%\" /tlb:\"MdvReader Library 3.0.tlb\" /Registered") +
                          crlf + crlf + QStringLiteral("PAUSE") + crlf;
    QString neden;
    // On failure the reason given by writeWholeFile is appended directly to the error text. True
    // only means that the file was written.
    if (!sys::writeWholeFile(kartovel::ProgramDosyasi(QStringLiteral("dllyukle.bat")), text::toCp1254(toplu),
                             &neden)) {
        MonitoreYaz(QStringLiteral("!!! TCP/IP Kart okuyucu sisteme tanıtılamadı..."));
        hata(QStringLiteral("Kart Okuyucuyu Sisteme Tanıt"),
             QStringLiteral("TCP/IP Kart okuyucu sisteme tanıtılırken beklenmedik hata !!!") + neden);
        return false;
    }
    MonitoreYaz(QStringLiteral("TCP/IP Kart okuyucu sisteme tanıtıldı..."));
    return true;
}

// The information box appears only on success. A failure was already reported by DllKaydet itself.
void TForm1::btnMdvReaderRegisterClick() {
    if (DllKaydet())
        bilgi(QStringLiteral("Kart Okuyucuyu Sisteme Tanıt"), QStringLiteral("Kart okuyucuyu Windows kayıt veritabanına eklendi"));
}

// ---------------------------------------------------------------------------
// Settings

void TForm1::TCPAyarlariOku() {
    // Keys missing from the file fall back to the defaults shown, so a fresh install shows reader
    // port 1989 and UDP port 2013.
    ini::IniFile ini(kartovel::ProgramDosyasi(kTcpDosyasi));
    const QString& b = kTcpBolum;
    edtTCPIP->setText(ini.readString(b, QStringLiteral("Sunucu"), kVarsayilanSunucu));
    edtTCPPort->setText(ini.readString(b, QStringLiteral("Port"), QStringLiteral("1989")));
    edtUDPPort->setText(ini.readString(b, QStringLiteral("UDPPort"), QStringLiteral("2013")));
    edtKontParam->setText(ini.readString(b, QStringLiteral("KontParam"), QString()));
    chkTCPOtoBaglanti->setChecked(ini.readBool(b, QStringLiteral("OtoBaglanti"), false));
    chkTCPBaslangictaCalistir->setChecked(ini.readBool(b, QStringLiteral("BaslangictaCalistir"), false));
    rdoTCPClient->setChecked(ini.readBool(b, QStringLiteral("appclient"), false));
    rdoTCPServer->setChecked(ini.readBool(b, QStringLiteral("appserver"), true));
    chkTCPLogKaydet->setChecked(ini.readBool(b, QStringLiteral("tcplogkaydet"), false));
    // This is called after both radio buttons have been set, so the page follows the mode read
    // from the file.
    rdoTCPClientClick();
    if (chkTCPOtoBaglanti->isChecked()) {
        // At start a failure goes to the monitor only.
        FAyarOkunuyor = true;
        btnConnectClick();
        FAyarOkunuyor = false;
    }
    // This comes last: it enables the datagram relay and resolves the distributor address from
    // kartovel.ini.
    UdpAyarla();
}

bool TForm1::TCPAyarlariKaydet() {
    try {
        ini::IniFile ini(kartovel::ProgramDosyasi(kTcpDosyasi));
        // With auto-save off, nothing reaches the disk until save(). A failed write therefore
        // returns false before the start-with-login entry is touched.
        ini.setAutoSave(false);
        const QString& b = kTcpBolum;
        ini.writeString(b, QStringLiteral("Sunucu"), edtTCPIP->text());
        ini.writeString(b, QStringLiteral("Port"), edtTCPPort->text());
        ini.writeString(b, QStringLiteral("UDPPort"), edtUDPPort->text());
        ini.writeString(b, QStringLiteral("KontParam"), edtKontParam->text());
        ini.writeBool(b, QStringLiteral("OtoBaglanti"), chkTCPOtoBaglanti->isChecked());
        ini.writeBool(b, QStringLiteral("BaslangictaCalistir"), chkTCPBaslangictaCalistir->isChecked());
        ini.writeBool(b, QStringLiteral("appclient"), rdoTCPClient->isChecked());
        ini.writeBool(b, QStringLiteral("appserver"), rdoTCPServer->isChecked());
        ini.writeBool(b, QStringLiteral("tcplogkaydet"), chkTCPLogKaydet->isChecked());
        if (!ini.save())
            return false;
        // The login entry is named after the window title. It is written or removed to match the
        // checkbox, and that outcome becomes the result.
        const QString ad = QString::fromLatin1(UygulamaBasligi);
        return chkTCPBaslangictaCalistir->isChecked() ? sys::XdgAutostart::write(ad, baslangicKomutu())
                                                      : sys::XdgAutostart::remove(ad);
    } catch (const std::exception&) {
        return false;
    }
}

// The command the session starts at login: the program, with its own
// folder when it runs on one.
QStringList TForm1::baslangicKomutu() {
    // Without KARTOVEL_HOME the login entry runs the program alone. With it, the entry runs the
    // program through env, with that folder.
    const QString program = QCoreApplication::applicationFilePath();
    if (qEnvironmentVariable("KARTOVEL_HOME").isEmpty())
        return {program};
    QString klasor = kartovel::ProgramKlasoru();
    // A trailing slash is trimmed unless the folder is the root: "/opt/kartovel/" becomes
    // "/opt/kartovel", while "/" stays as it is.
    if (klasor.size() > 1 && klasor.endsWith(QLatin1Char('/')))
        klasor.chop(1);
    return {QStringLiteral("env"), QStringLiteral("KARTOVEL_HOME=") + klasor, program};
}

// A failed save shows nothing; only success gets the box and the monitor line.
void TForm1::btnTCPAyarlariKaydetClick() {
    if (!TCPAyarlariKaydet())
        return;
    const QString m = QStringLiteral("TCP/IP Cihaz Ayarları kaydedildi");
    bilgi(QStringLiteral("Ayarları Kaydet"), m);
    MonitoreYaz(m);
}

void TForm1::SeriPortAyarlariOku() {
    ini::IniFile ini(kartovel::ProgramDosyasi(kUsbDosyasi));
    const QString& b = kUsbBolum;
    // The defaults are port COM4, 115200 baud and a 30-second check interval.
    edtComport->setText(ini.readString(b, QStringLiteral("Comport"), QStringLiteral("COM4")));
    edtBaudrate->setText(ini.readString(b, QStringLiteral("Baudrate"), QStringLiteral("115200")));
    KontZamanAralik_Edit->setText(ini.readString(b, QStringLiteral("KontZamanAra"), QStringLiteral("30")));
    CheckBox_ZamanAralikliKartKontrolu->setChecked(ini.readBool(b, QStringLiteral("OtoKartIDKont"), false));
    chkUSBOtoBaglanti->setChecked(ini.readBool(b, QStringLiteral("OtoBaglanti"), false));
    chkUSBBaslangictaCalistir->setChecked(ini.readBool(b, QStringLiteral("BaslangictaCalistir"), false));
    rdoSeriPortClient->setChecked(ini.readBool(b, QStringLiteral("appclient"), false));
    rdoSeriPortServer->setChecked(ini.readBool(b, QStringLiteral("appserver"), true));
    chkBroadCast->setChecked(ini.readBool(b, QStringLiteral("BroadCast"), false));
    chkUSBLogKaydet->setChecked(ini.readBool(b, QStringLiteral("usblogkaydet"), false));
    rdoSeriPortClientClick();
    bool sayi = false;
    // The interval is applied only for a positive whole number: "30" sets 30000 ms. Values such as
    // "0" or "abc" leave the timer's interval as it was.
    const int sn = KontZamanAralik_Edit->text().toInt(&sayi);
    if (sayi && sn > 0)
        Timer1->setInterval(sn * 1000);
    // The port is opened without FAyarOkunuyor being raised, unlike the TCP/IP auto-connect.
    if (chkUSBOtoBaglanti->isChecked())
        btnOpenPortClick();
    // This runs after the port has been opened and the interval set, so that it sees both.
    pollingDegerlendir();
}

bool TForm1::SeriPortAyarlariKaydet() {
    try {
        ini::IniFile ini(kartovel::ProgramDosyasi(kUsbDosyasi));
        ini.setAutoSave(false);
        const QString& b = kUsbBolum;
        ini.writeString(b, QStringLiteral("Comport"), edtComport->text());
        ini.writeString(b, QStringLiteral("Baudrate"), edtBaudrate->text());
        ini.writeString(b, QStringLiteral("KontZamanAra"), KontZamanAralik_Edit->text());
        ini.writeBool(b, QStringLiteral("OtoKartIDKont"), CheckBox_ZamanAralikliKartKontrolu->isChecked());
        ini.writeBool(b, QStringLiteral("OtoBaglanti"), chkUSBOtoBaglanti->isChecked());
        ini.writeBool(b, QStringLiteral("BaslangictaCalistir"), chkUSBBaslangictaCalistir->isChecked());
        ini.writeBool(b, QStringLiteral("appclient"), rdoSeriPortClient->isChecked());
        ini.writeBool(b, QStringLiteral("appserver"), rdoSeriPortServer->isChecked());
        ini.writeBool(b, QStringLiteral("BroadCast"), chkBroadCast->isChecked());
        ini.writeBool(b, QStringLiteral("usblogkaydet"), chkUSBLogKaydet->isChecked());
        // Everything below runs only after the file has been written.
        if (!ini.save())
            return false;
        const QString ad = QString::fromLatin1(UygulamaBasligi);
        // The login entry is handled before the interval is checked. A bad interval therefore
        // returns false after the file and the entry have already been updated.
        const bool giris = chkUSBBaslangictaCalistir->isChecked() ? sys::XdgAutostart::write(ad, baslangicKomutu())
                                                                  : sys::XdgAutostart::remove(ad);
        const QString sn = KontZamanAralik_Edit->text();
        // An empty field or "0" leaves the timer as it is. A number replaces the interval, so "45"
        // gives 45000 ms, and text that is not a number makes the save report false.
        if (!sn.isEmpty() && sn != QStringLiteral("0")) {
            bool sayi = false;
            const int n = sn.toInt(&sayi);
            if (!sayi)
                return false;
            Timer1->setInterval(n * 1000);
        }
        pollingDegerlendir();
        // When the interval is fine, the result is that of the login-entry step.
        return giris;
    } catch (const std::exception&) {
        return false;
    }
}

void TForm1::btnSeriPortAyarlariKaydetClick() {
    if (!SeriPortAyarlariKaydet())
        return;
    const QString m = QStringLiteral("USB (Seri Port) Cihaz Ayarları kaydedildi");
    bilgi(QStringLiteral("Ayarları Kaydet"), m);
    MonitoreYaz(m);
}

// ---------------------------------------------------------------------------
// Tray and closing

bool TForm1::TepsiVar() const { return QSystemTrayIcon::isSystemTrayAvailable() && JvTrayIcon1->isVisible(); }

// Without a system tray a hidden window could not be brought back: it stays.
void TForm1::btnGizleClick() {
    // TepsiVar also requires the tray icon to be visible, not only a system tray.
    if (TepsiVar())
        hide();
    else
        MonitoreYaz(QStringLiteral("!!! Sistem tepsisi yok, pencere gizlenmedi."));
}

// showNormal restores a hidden or minimized window, and raise with activateWindow brings it to the
// front.
void TForm1::GosterClick() {
    showNormal();
    raise();
    activateWindow();
}

void TForm1::JvTrayIcon1DblClick() { GosterClick(); }

void TForm1::btnKapatClick() { CikisClick(); }

// The question defaults to No. Only Yes sets FCikisOnaylandi, so the close() below passes through
// closeEvent instead of hiding the window.
void TForm1::CikisClick() {
    if (Messages::ask(QStringLiteral("Çıkış"), QStringLiteral("Lectavo Programından çıkmak istiyor musunuz ?"),
                      Messages::Buttons::YesNo, Messages::Icon::Question, Messages::Answer::No) != Messages::Answer::Yes)
        return;
    FCikisOnaylandi = true;
    close();
}

void TForm1::closeEvent(QCloseEvent* Olay) {
    // An unconfirmed close, such as from the close box, is ignored. The window goes to the tray
    // when there is one; otherwise the user is asked, as in CikisClick.
    if (!FCikisOnaylandi) {
        Olay->ignore();
        if (TepsiVar()) {
            hide();
            return;
        }
        // No tray to hide to: the close box asks for the exit.
        if (Messages::ask(QStringLiteral("Çıkış"), QStringLiteral("Lectavo Programından çıkmak istiyor musunuz ?"),
                          Messages::Buttons::YesNo, Messages::Icon::Question,
                          Messages::Answer::No) != Messages::Answer::Yes)
            return;
        FCikisOnaylandi = true;
    }
    Olay->accept();
    // Clean-up runs before quit, so the timer, the relay and both managers are stopped while the
    // window still exists.
    cikisTemizligi();
    if (JvTrayIcon1)
        JvTrayIcon1->hide();
    QCoreApplication::quit();
}

void TForm1::cikisTemizligi() {
    // FTemizlendi makes a second call do nothing.
    if (FTemizlendi)
        return;
    FTemizlendi = true;
    // Every member is null-checked, because OkuyucuHazirla may have returned before creating the
    // managers.
    if (Timer1)
        Timer1->stop();
    // Clearing the flag makes datagramGonder return at once, before the socket is closed.
    FUdpEtkin = false;
    if (IdUDPClient1)
        IdUDPClient1->close();
    if (FTCPManager)
        FTCPManager->Stop();
    if (FUSBManager)
        FUSBManager->Stop();
}

// ---------------------------------------------------------------------------
// Monitor and bottom row

void TForm1::MonitoreYaz(const QString& Satir) {
    QTextDocument* d = Memo1->document();
    // An empty document still has one block. The trim only starts beyond 200 blocks.
    const bool bos = d->isEmpty() && d->blockCount() == 1;
    if (!bos && d->blockCount() > 200) {
        QTextCursor c(d);
        c.beginEditBlock();
        c.movePosition(QTextCursor::Start);
        // The anchor moves 50 blocks from the start, and the first 50 lines are removed in one
        // edit block. For example, 201 lines become 151, then 152 after the append.
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 50);
        c.removeSelectedText();
        c.endEditBlock();
    }
    Memo1->appendPlainText(Satir);
    // This keeps the newest line in view after the trim and the append.
    Memo1->ensureCursorVisible();
}

void TForm1::btnClearClick() { Memo1->clear(); }

// An empty card field copies nothing and writes no monitor line.
void TForm1::btnKopyalaClick() {
    const QString kart = edtKartID->text();
    if (kart.isEmpty())
        return;
    QApplication::clipboard()->setText(kart);
    MonitoreYaz(QStringLiteral("\"") + kart + QStringLiteral("\" Kopyalandı."));
}

void TForm1::btnKaydetClick() {
    const QString dosya = ui::KaydetmeDosyasiSor(this, QStringLiteral("Kaydet"), QStringLiteral("txt"),
                                                 QStringLiteral("Metin Dosyaları (*.txt)"));
    // An empty name means the dialog was cancelled.
    if (dosya.isEmpty())
        return;
    QString metin = Memo1->toPlainText();
    // Lines get CRLF ends, and a CRLF is added after the last line only when there is text.
    metin.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!metin.isEmpty())
        metin += QStringLiteral("\r\n");
    // The monitor names readers and cards: the file is its owner's only,
    // from its first byte on.
    QSaveFile f(dosya);
    // QSaveFile writes to a temporary file and replaces the target only on commit. The permissions
    // are set before any byte is written; a failure here leaves the target untouched.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    const QByteArray bayt = text::toCp1254(metin);
    // A short write or a failed commit returns silently, with no monitor line, and the target file
    // is not replaced.
    if (f.write(bayt) != bayt.size() || !f.commit())
        return;
    // The stamp uses the day without a leading zero, a two-digit month and the 24-hour time.
    MonitoreYaz(sys::Clock::currentDateTime().toString(QStringLiteral("d.MM.yyyy  hh:mm")) +
                QStringLiteral(" Monitör Kaydedildi."));
}
