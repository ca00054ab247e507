// TForm1: connecting the readers, the reader lists, reader commands with
// their replies, the polling of the serial reader and the service mode.
#include "kartovel/F_YetkiliGiris.h"
#include "kartovel/KartovelNotify.h"
#include "kartovel/MdvReader.h"

#include "platform/sys/Clock.h"
#include "platform/text/Turkish.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

using kartovel::IReader;
using ui::Messages;

namespace kartovel {

// Builds the reader's date-time parameter as seven two-digit fields: hour, minute, second, weekday
// (Qt counts Monday as 1 up to Sunday as 7), day, month and year. That makes 14 characters, and a
// Wednesday at 9:05:07 starts "09050703".
QString TarihSaatParametresi(const QDateTime& An) {
    const QDate g = An.date();
    const QTime s = An.time();
    // Only the last two digits of each number are kept, and one-digit numbers get a leading zero,
    // so the year 2031 becomes "31" and 7 becomes "07"; no other field reaches 100.
    auto iki = [](int n) { return QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0')); };
    return iki(s.hour()) + iki(s.minute()) + iki(s.second()) + iki(g.dayOfWeek()) + iki(g.day()) + iki(g.month()) +
           iki(g.year());
}

} // namespace kartovel

namespace {

// Reader commands.
enum TOkuyucuKomutu : quint8 { okCalisiyorMu = 10, okKartOku = 11, okTarihSaatAyarla = 21, okMesajGoster = 28 };

// The current item counts only while it is also selected; every caller reads the empty result as
// "no reader chosen".
QString seciliAd(const QListWidget* Liste) {
    const QListWidgetItem* i = Liste->currentItem();
    return i && i->isSelected() ? i->text() : QString();
}

// Parses a whole decimal number in 0..EnFazla. Empty text, non-numbers, negatives and values above
// the bound all give nothing, e.g. "70000" against 65535. Zero passes here, so a port or baud of
// zero is refused only later by the manager.
std::optional<int> sayi(const QLineEdit* Edit, int EnFazla) {
    bool ok = false;
    const int n = Edit->text().toInt(&ok);
    if (!ok || n < 0 || n > EnFazla)
        return std::nullopt;
    return n;
}

// Shows a one-button message, as a warning or as information; the answer is not used.
void kutu(const QString& Baslik, const QString& Metin, bool Uyari) {
    Messages::ask(Baslik, Metin, Messages::Buttons::Ok, Uyari ? Messages::Icon::Warning : Messages::Icon::Information,
                  Messages::Answer::Ok);
}

// True only when the operator answers Yes, so any other outcome keeps the connection.
bool kesilsinMi(const QString& Soru) {
    return Messages::ask(QStringLiteral("Bağlantıyı kes"), Soru, Messages::Buttons::YesNo, Messages::Icon::Question,
                         Messages::Answer::No) == Messages::Answer::Yes;
}

} // namespace

// ---------------------------------------------------------------------------
// TCP/IP page

void TForm1::rdoTCPClientClick() {
    // Server mode fills the address field with the loopback address; tcpDugmeleri disables that
    // field in this mode anyway.
    if (rdoTCPServer->isChecked())
        edtTCPIP->setText(QStringLiteral("127.0.0.1"));
    // While connected the button carries the disconnect text, so the mode name is written only
    // when idle.
    if (!FTCPBaglanildi)
        btnConnect->setText(rdoTCPClient->isChecked() ? QStringLiteral("TCP/IP Bağlan") : QStringLiteral("TCP/IP Dinle"));
    tcpDugmeleri();
}

void TForm1::tcpDugmeleri() {
    // While connected, the command buttons work and the mode, address, ports and control parameter
    // are locked; the address is editable only in client mode.
    const bool b = FTCPBaglanildi;
    btnTarihSaatAyari->setEnabled(b);
    btnTCPCalisiyormu->setEnabled(b);
    btnTestMsg->setEnabled(b);
    rdoTCPClient->setEnabled(!b);
    rdoTCPServer->setEnabled(!b);
    edtTCPIP->setEnabled(!b && rdoTCPClient->isChecked());
    edtTCPPort->setEnabled(!b);
    edtUDPPort->setEnabled(!b);
    edtKontParam->setEnabled(!b);
}

void TForm1::btnConnectClick() {
    if (FTCPBaglanildi &&
        !kesilsinMi(QStringLiteral("TCP/IP Kart okuyucusuyla olan bağlantıyı kesmek istiyor musunuz?")))
        return;
    const bool istemci = rdoTCPClient->isChecked();
    const QString port = edtTCPPort->text();
    // The manager can be active while the page is not marked connected, e.g. with a retry pending;
    // the button then stops it without asking.
    if (FTCPBaglanildi || FTCPManager->Active()) {
        // Only a successful Stop changes the page; TReaderManager::Stop always returns true.
        if (FTCPManager->Stop()) {
            FTCPBaglanildi = false;
            btnConnect->setText(istemci ? QStringLiteral("TCP/IP Bağlan") : QStringLiteral("TCP/IP Dinle"));
            if (!istemci)
                MonitoreYaz(QStringLiteral("!!! TCP/IP ") + port + QStringLiteral(" Nolu Port Bağlantısı Kesildi."));
            else
                // Whatever was said of a retry before is over now.
                MonitoreYaz(QStringLiteral("!!! TCP/IP Kart okuyucu bağlantısı kesildi (") + edtTCPIP->text().trimmed() +
                            QLatin1Char(':') + port + QStringLiteral("), yeniden denenmeyecek."));
        }
    } else {
        // An invalid port ends the click without any message.
        const auto p = sayi(edtTCPPort, 65535);
        if (!p)
            return;
        const auto no = sayi(edtTCPOkuyucuID, 255);
        // The polling reader number falls back to 150 when the field is not a number 0..255; the
        // manager puts it in the probe it sends to silent readers.
        FTCPManager->YoklamaOkuyucuNo = static_cast<quint8>(no ? *no : 150);
        if (istemci) {
            // A reader that is down now, or drops later, is tried again
            // until the connection is cut here.
            FTCPManager->OtomatikYenidenBaglan = true;
            const QString hedef = edtTCPIP->text().trimmed();
            // An empty address is refused before Connect, so no retry is scheduled and the page
            // stays disconnected.
            if (hedef.isEmpty()) {
                MonitoreYaz(QStringLiteral("!!! TCP/IP Kart okuyucunun IP adresi boş."));
            } else if (FTCPManager->Connect(hedef, *p) || FTCPManager->Active()) {
                // Also reached when Connect fails but has scheduled a retry (Active is then true),
                // so the page counts as connected and the button can later stop the retries.
                btnConnect->setText(QStringLiteral("TCP/IP Bağlantıyı Kes"));
                FTCPBaglanildi = true;
            }
        } else if (FTCPManager->Listen(*p)) {
            btnConnect->setText(QStringLiteral("TCP/IP Dinlemeyi Kes"));
            FTCPBaglanildi = true;
            MonitoreYaz(QStringLiteral("TCP/IP Bağlantısı için ") + port + QStringLiteral(" Nolu Port Dinleniyor."));
        } else {
            // Nothing listens: said on the monitor, and to the operator who
            // pressed the button.
            const QString m = QStringLiteral("TCP/IP ") + port + QStringLiteral(" Nolu Port Dinlenemedi (") +
                              FTCPManager->Hata() + QStringLiteral(").");
            MonitoreYaz(QStringLiteral("!!! ") + m);
            // With FAyarOkunuyor set, the failure goes to the monitor only, without a message box.
            if (!FAyarOkunuyor)
                kutu(QStringLiteral("TCP/IP Dinle"), m, true);
        }
    }
    // The first listed reader, if any, becomes the target of the page's commands.
    if (lstTCPOkuyucular->count() > 0)
        lstTCPOkuyucular->setCurrentRow(0);
    tcpDugmeleri();
}

void TForm1::okuyucuListesiniDoldur(QListWidget* Liste, kartovel::TReaderManager* Manager) {
    // Rebuilds the list in the collection's order and keeps the selection by name. If the selected
    // reader has gone, nothing stays selected, and callers pick row 0 themselves where they want a
    // target.
    const QString secili = seciliAd(Liste);
    Liste->clear();
    const kartovel::TReaderCollection& r = Manager->Readers();
    for (int i = 0; i < r.Count(); ++i)
        Liste->addItem(r.Item(i)->Name());
    // An empty name is not searched for, so an empty selection never matches an item.
    const QList<QListWidgetItem*> b = secili.isEmpty() ? QList<QListWidgetItem*>() : Liste->findItems(secili, Qt::MatchExactly);
    if (!b.isEmpty())
        Liste->setCurrentItem(b.first());
    else
        Liste->setCurrentRow(-1);
}

void TForm1::TCP_OnConnected(IReader* Reader) {
    okuyucuListesiniDoldur(lstTCPOkuyucular, FTCPManager);
    // The reader connected to again is the chosen one again.
    if (FTCPBaglanildi && rdoTCPClient->isChecked() && seciliAd(lstTCPOkuyucular).isEmpty() &&
        lstTCPOkuyucular->count() > 0)
        lstTCPOkuyucular->setCurrentRow(0);
    MonitoreYaz(Reader->Name() + QStringLiteral(" --> TCP/IP Cihazı Bağlandı"));
}

void TForm1::TCP_OnDisconnected(IReader* Reader) {
    // The list is rebuilt first, so a departed reader that was selected leaves no selection
    // behind.
    okuyucuListesiniDoldur(lstTCPOkuyucular, FTCPManager);
    MonitoreYaz(Reader->Name() + QStringLiteral(" --> !!! TCP/IP Cihaz Bağlantısı kesildi"));
    // The reader this agent connected to has gone: the connection is over.
    if (FTCPBaglanildi && rdoTCPClient->isChecked() && !FTCPManager->Active()) {
        // cikar schedules a retry before it signals the departure, so Active is still true while
        // retrying; this branch runs only when no retry follows. Stop then ends the manager's
        // client mode.
        FTCPManager->Stop();
        FTCPBaglanildi = false;
        btnConnect->setText(QStringLiteral("TCP/IP Bağlan"));
        tcpDugmeleri();
    }
}

// Sends a command to the reader chosen on the page and waits for its reply
// with the page's reader number and time-out.
bool TForm1::okuyucuKomutu(bool Tcp, quint8 Komut, const QString& Parametre, QString& Yanit) {
    // Nothing is sent when no reader is selected, or when the reader number or the time-out (up to
    // 600000 ms) is invalid. SendData waits in a nested event loop, so other events, timers
    // included, run during the wait.
    kartovel::TReaderManager* m = Tcp ? FTCPManager : FUSBManager;
    IReader* r = m->Readers().ItemByName(seciliAd(Tcp ? lstTCPOkuyucular : lstUSBOkuyucular));
    const auto no = sayi(Tcp ? edtTCPOkuyucuID : edtUSBOkuyucuID, 255);
    const auto sure = sayi(Tcp ? edtTCPZamanAsimi : edtUSBZamanAsimi, 600000);
    if (!r || !no || !sure)
        return false;
    return r->SendData(static_cast<quint8>(*no), Komut, Parametre, Yanit, *sure);
}

void TForm1::btnTCPSendDataClick() {
    const QString ad = seciliAd(lstTCPOkuyucular);
    // In client mode an empty selection is reported; in server mode it simply fails the Contains
    // check below.
    if (rdoTCPClient->isChecked() && ad.isEmpty()) {
        MonitoreYaz(QStringLiteral("!!! TCP/IP Kart Okuyucu Seçin"));
        return;
    }
    if (!FTCPManager->Readers().Contains(ad))
        return;
    const auto komut = sayi(edtTCPKomut, 255);
    // The fields are checked here too, so an invalid entry leaves the reply box as it was; only a
    // command actually tried paints it.
    if (!komut || !sayi(edtTCPOkuyucuID, 255) || !sayi(edtTCPZamanAsimi, 600000))
        return;
    QString yanit;
    const bool ok = okuyucuKomutu(true, static_cast<quint8>(*komut), edtTCPParametre->text(), yanit);
    // Aqua with the reply on success; red with " Hata" on any failure, a time-out included.
    edtTCPGelenMsj->setStyleSheet(ok ? QStringLiteral("background-color: aqua;") : QStringLiteral("background-color: red;"));
    edtTCPGelenMsj->setText(ok ? yanit : QStringLiteral(" Hata"));
}

void TForm1::btnTCPCalisiyormuClick() {
    QString yanit;
    const QString baslik = QStringLiteral("Çalışma Kontrolu");
    // Only the reply "o" counts as working. A failed send, a time-out or any other reply gives the
    // warning.
    if (okuyucuKomutu(true, okCalisiyorMu, QString(), yanit) && yanit == QStringLiteral("o")) {
        MonitoreYaz(QStringLiteral("--> TCP/IP Okuyucu çalışıyor"));
        kutu(baslik, QStringLiteral("TCP/IP Okuyucu çalışıyor"), false);
    } else {
        MonitoreYaz(QStringLiteral("!!! TCP/IP Okuyucu çalışmıyor veya ağ erişimi yok"));
        kutu(baslik, QStringLiteral("TCP/IP Okuyucu çalışmıyor veya ağ erişimi yok"), true);
    }
}

void TForm1::btnTarihSaatAyariClick() {
    QString yanit;
    const QString baslik = QStringLiteral("Tarih Saat Ayarla");
    // The reader's clock is set from this computer's current time in the TarihSaatParametresi
    // layout; again only the reply "o" counts as done.
    if (okuyucuKomutu(true, okTarihSaatAyarla, kartovel::TarihSaatParametresi(sys::Clock::currentDateTime()), yanit) &&
        yanit == QStringLiteral("o")) {
        MonitoreYaz(QStringLiteral("--> Tarih Saat Ayarı Yapıldı."));
        kutu(baslik, QStringLiteral("Tarih ve saat ayarı yapıldı"), false);
    } else {
        MonitoreYaz(QStringLiteral("!!! Tarih Saat Ayarı Yapılamadı."));
        kutu(baslik, QStringLiteral("Tarih ve saat ayarı yapılamadı"), true);
    }
}

void TForm1::btnTestMsgClick() {
    const QDateTime an = sys::Clock::currentDateTime();
    const QString metin = QStringLiteral("-##BU BİR TEST MESAJIDIR.#Bugün : ") + text::formatDate(an.date()) +
                          QStringLiteral("#Saat :") + an.time().toString(QStringLiteral("hh:mm:ss")) +
                          QStringLiteral("#Okuyucu IP :") + seciliAd(lstTCPOkuyucular);
    QString yanit;
    // Neither the result nor the reply is used, though the call still waits up to the page's
    // time-out.
    okuyucuKomutu(true, okMesajGoster, metin, yanit);
}

// ---------------------------------------------------------------------------
// USB page

void TForm1::rdoSeriPortClientClick() {
    // As on the TCP page, the button names the chosen mode only while the port is closed.
    if (!FSeriPortAcik)
        btnOpenPort->setText(rdoSeriPortClient->isChecked() ? QStringLiteral("Seri Portu Aç (USB)")
                                                            : QStringLiteral("Seri Portu Dinle (USB)"));
}

void TForm1::usbDugmeleri() {
    // An open port enables the check and card-read buttons and locks the mode, port name, baud
    // rate and polling interval.
    const bool a = FSeriPortAcik;
    btnSeriPortCalisiyormu->setEnabled(a);
    btnKartOku->setEnabled(a);
    btnKartOku2->setEnabled(a);
    rdoSeriPortClient->setEnabled(!a);
    rdoSeriPortServer->setEnabled(!a);
    edtComport->setEnabled(!a);
    edtBaudrate->setEnabled(!a);
    KontZamanAralik_Edit->setEnabled(!a);
}

void TForm1::btnOpenPortClick() {
    if (FSeriPortAcik && !kesilsinMi(QStringLiteral("USB okuyucusuyla olan bağlantıyı kesmek istiyor musunuz?")))
        return;
    if (FSeriPortAcik || FUSBManager->Active()) {
        if (FUSBManager->Stop()) {
            MonitoreYaz(QStringLiteral("!!! Seri Port (USB) Kapatıldı."));
            btnOpenPort->setText(QStringLiteral("Seri Port Aç (USB)"));
            FSeriPortAcik = false;
        }
    } else {
        // Baud rates up to 4000000 pass; zero passes here and is refused by OpenComPort.
        const auto baud = sayi(edtBaudrate, 4000000);
        if (!baud)
            return;
        if (FUSBManager->OpenComPort(edtComport->text().trimmed(), *baud)) {
            MonitoreYaz(QStringLiteral("Seri Port (USB) Açıldı."));
            btnOpenPort->setText(QStringLiteral("Seri Port Kapat (USB)"));
            FSeriPortAcik = true;
        }
    }
    if (lstUSBOkuyucular->count() > 0)
        lstUSBOkuyucular->setCurrentRow(0);
    usbDugmeleri();
    // Polling is re-evaluated after every change of the port state: closing stops Timer1, and
    // opening may start it.
    pollingDegerlendir();
}

void TForm1::USB_OnConnected(IReader* Reader) {
    MonitoreYaz(Reader->Name() + QStringLiteral(" --> USB Cihazı Bağlandı"));
    okuyucuListesiniDoldur(lstUSBOkuyucular, FUSBManager);
    // The device back on its port is the chosen reader again, and polled
    // again when polling is on.
    if (FSeriPortAcik && seciliAd(lstUSBOkuyucular).isEmpty() && lstUSBOkuyucular->count() > 0) {
        lstUSBOkuyucular->setCurrentRow(0);
        pollingDegerlendir();
    }
}

void TForm1::USB_OnDisconnected(IReader* Reader) {
    MonitoreYaz(Reader->Name() + QStringLiteral(" --> !!! USB Cihaz Bağlantısı kesildi"));
    okuyucuListesiniDoldur(lstUSBOkuyucular, FUSBManager);
    // If this reader was selected, the rebuilt list has lost the selection. pollingDegerlendir
    // then stops Timer1 until USB_OnConnected selects a reader again.
    pollingDegerlendir();
}

void TForm1::btnSeriPortSendDataClick() {
    const QString ad = seciliAd(lstUSBOkuyucular);
    if (rdoSeriPortClient->isChecked() && ad.isEmpty()) {
        // A missing selection in client mode also ends interval polling (box unticked, Timer1
        // stopped) before the warnings.
        CheckBox_ZamanAralikliKartKontrolu->setChecked(false);
        Timer1->stop();
        MonitoreYaz(QStringLiteral("!!! USB Okuyucu Seçin"));
        FNotify->Notify(QStringLiteral("İKAZ"), QStringLiteral("USB kart Okuyucu Seçin."), QString(), 5000);
        return;
    }
    if (!FUSBManager->Readers().Contains(ad))
        return;
    const auto komut = sayi(edtUSBKomut, 255);
    // Checked here as on the TCP page, so an invalid field leaves the reply box untouched.
    if (!komut || !sayi(edtUSBOkuyucuID, 255) || !sayi(edtUSBZamanAsimi, 600000))
        return;
    QString yanit;
    const bool ok = okuyucuKomutu(false, static_cast<quint8>(*komut), edtUSBParametre->text(), yanit);
    edtUSBGelenMsj->setStyleSheet(ok ? QStringLiteral("background-color: aqua;") : QStringLiteral("background-color: red;"));
    edtUSBGelenMsj->setText(ok ? yanit : QStringLiteral(" Hata"));
}

void TForm1::btnSeriPortCalisiyormuClick() {
    QString yanit;
    const QString baslik = QStringLiteral("Çalışma Kontrolu");
    // Only "o" counts as working; unlike the TCP check, nothing is written to the monitor.
    if (okuyucuKomutu(false, okCalisiyorMu, QString(), yanit) && yanit == QStringLiteral("o"))
        kutu(baslik, QStringLiteral("USB Okuyucu çalışıyor"), false);
    else
        kutu(baslik, QStringLiteral("USB Okuyucu çalışmıyor,ayarları doğru değil veya erişim yok"), true);
}

void TForm1::btnKartOkuClick(bool ZamanlayicidanMi) {
    QString yanit;
    // The prompt appears only for a press of the button that gets the reply "a11". Calls from
    // Timer1 only send the command, and no card id is taken from this reply.
    if (okuyucuKomutu(false, okKartOku, QString(), yanit) && yanit == QStringLiteral("a11") && !ZamanlayicidanMi) {
        MonitoreYaz(QStringLiteral("KART OKU --> !!! Kartı Yerleştirin !"));
        edtKartID->setText(QStringLiteral("KARTI YERLEŞTİRİN."));
    }
}

void TForm1::Timer1Timer() {
    // With no reader selected, the timer stops itself; only pollingDegerlendir starts it again.
    if (seciliAd(lstUSBOkuyucular).isEmpty()) {
        MonitoreYaz(QStringLiteral(
            "!!! USB Kart Okuyucu Seçilmedi, Zaman Aralığında Kart Okuma Kontrolu İptal Edildi."));
        Timer1->stop();
        return;
    }
    // A card read still waiting for its reply is not asked again.
    IReader* r = FUSBManager->Readers().ItemByName(seciliAd(lstUSBOkuyucular));
    // SendData refuses while its own wait runs, and that wait lets Timer1 fire again, so a reader
    // for which Bekliyor is true is skipped.
    if (r && r->Bekliyor())
        return;
    btnKartOkuClick(true);
}

// Polling runs only while the port is open, a reader is chosen and the box
// is ticked.
void TForm1::pollingDegerlendir() {
    // Timer1's interval must also be positive; KontZamanAralik_EditExit sets it.
    const bool calis = FSeriPortAcik && !seciliAd(lstUSBOkuyucular).isEmpty() &&
                       CheckBox_ZamanAralikliKartKontrolu->isChecked() && Timer1->interval() > 0;
    // Only an inactive timer is started, so each re-evaluation leaves a running countdown as it
    // is.
    if (!calis)
        Timer1->stop();
    else if (!Timer1->isActive())
        Timer1->start();
}

void TForm1::CheckBox_ZamanAralikliKartKontroluClick() { pollingDegerlendir(); }

void TForm1::KontZamanAralik_EditExit() {
    // The field holds seconds: "3" gives a 3000 ms interval. Empty, non-numeric, zero or negative
    // text resets it to "0" and turns polling off.
    const QString t = KontZamanAralik_Edit->text();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (t.isEmpty() || t == QStringLiteral("0") || !ok || n <= 0) {
        KontZamanAralik_Edit->setText(QStringLiteral("0"));
        CheckBox_ZamanAralikliKartKontrolu->setChecked(false);
        Timer1->stop();
        return;
    }
    Timer1->setInterval(n * 1000);
    pollingDegerlendir();
}

// ---------------------------------------------------------------------------
// Service mode

void TForm1::servisModu(bool Acik) {
    // Service mode shows and enables the raw send buttons and unlocks the reader number, command
    // and parameter fields of both pages; leaving it hides and locks them again.
    FServisModu = Acik;
    for (QPushButton* b : {btnTCPSendData, btnSeriPortSendData}) {
        b->setVisible(Acik);
        b->setEnabled(Acik);
    }
    for (QLineEdit* e : {edtTCPOkuyucuID, edtTCPKomut, edtTCPParametre, edtUSBOkuyucuID, edtUSBKomut, edtUSBParametre})
        e->setEnabled(Acik);
}

void TForm1::YetkiliGiris() {
    TF_YetkiliGiris d(this);
    const int sonuc = YetkiliGirisCalistir(d);
    // Service mode opens only for an accepted dialog whose user name and password both match the
    // settings. Any other outcome, a cancel included, turns it off.
    servisModu(sonuc == QDialog::Accepted && d.KullaniciAdi() == FAyar.YetkiliKullanici &&
               d.Sifre() == FAyar.YetkiliSifre);
}
