/*
 * Builds the card reader agent's main window in code: a banner, a tab control with the monitor,
 * TCP/IP and USB pages, a bottom row for the last card id, and a tray icon with a menu. The
 * constructor first builds every control and connects it. It then creates the pop-up helper, the
 * timer and the UDP socket, makes the log folder and sets the day's log file names, reads
 * kartovel.ini and prepares the readers; the page settings are read only when that preparation
 * allows it. Every handler runs inside ui::runGuarded. The numeric boxes are policed twice: by the
 * form's event filter and by a digits-only validator.
 */
#include "kartovel/MdvReader.h"

#include "kartovel/F_YetkiliGiris.h"
#include "kartovel/KartovelNotify.h"
#include "platform/sys/Clock.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QShortcut>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QUdpSocket>
#include <QVBoxLayout>

namespace {

// Names the object and hands the same pointer back, so a widget can be created, named and stored
// in one expression.
template <class T>
T* adli(T* w, const char* ad) {
    w->setObjectName(QString::fromLatin1(ad));
    return w;
}

// The banner across the top of the window.
QPixmap bannerResmi(int w, int h) {
    // The pixmap is not cleared first, because the gradient fill below covers every pixel. The
    // title sits left and vertically centred; the smaller subtitle sits bottom right, 6 pixels
    // above the edge.
    QPixmap p(w, h);
    QPainter c(&p);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, QColor(16, 52, 96));
    g.setColorAt(1, QColor(80, 137, 184));
    c.fillRect(p.rect(), g);
    c.setPen(Qt::white);
    QFont f = c.font();
    f.setBold(true);
    f.setPointSize(18);
    c.setFont(f);
    c.drawText(QRect(16, 0, w - 32, h), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("MORDAVEN Lectavo"));
    f.setPointSize(10);
    f.setBold(false);
    c.setFont(f);
    c.drawText(QRect(16, 0, w - 32, h - 6), Qt::AlignBottom | Qt::AlignRight, QStringLiteral("MDV Kart Okuyucu"));
    return p;
}

// The tray's picture: a card.
QIcon tepsiSimgesi() {
    // A 32 × 32 transparent square holding a blue rounded card 28 × 18 with a small gold chip; it
    // serves as both the tray icon and the window icon.
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter c(&p);
    c.setRenderHint(QPainter::Antialiasing);
    c.setBrush(QColor(80, 137, 184));
    c.setPen(QPen(QColor(16, 52, 96), 2));
    c.drawRoundedRect(QRectF(2, 7, 28, 18), 3, 3);
    c.fillRect(QRectF(6, 12, 8, 6), QColor(235, 200, 80));
    return QIcon(p);
}

} // namespace

TForm1::TForm1(QWidget* Ust) : QWidget(Ust) {
    setObjectName(QStringLiteral("Form1"));
    // Running the login dialog goes through this member rather than a direct exec call, so the way
    // it is shown can be swapped; by default it returns exec()'s result.
    YetkiliGirisCalistir = [](TF_YetkiliGiris& d) { return d.exec(); };
    // Every control must exist before the code below touches PageControl1 or the setting readers
    // fill the boxes.
    kontrolleriOlustur();
    FNotify = new kartovel::TKartovelNotify(this);
    Timer1 = adli(new QTimer(this), "Timer1");
    // The timer is only connected here, not started; each timeout runs Timer1Timer under
    // runGuarded.
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { Timer1Timer(); }); });
    IdUDPClient1 = adli(new QUdpSocket(this), "IdUDPClient1");

    // FormCreate
    setWindowTitle(QStringLiteral("MORDAVEN") + QStringLiteral(" ") + QStringLiteral("Lectavo") + QStringLiteral(" ") +
                   kartovel::SurumMetni(QStringLiteral("s1.02.02"), QStringLiteral("f")));
    const QString log = kartovel::ProgramDosyasi(QStringLiteral("Log"));
    QDir().mkpath(log);
    // Owner-only read, write and execute; on POSIX systems the execute bit is what lets the owner
    // open the folder. The result is not checked.
    QFile::setPermissions(log, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The TCP and USB logs get separate files per day, named like tcp_<day-month-year>.txt; the
    // names are set once here from the clock.
    const QString gun = sys::Clock::currentDateTime().date().toString(QStringLiteral("dd-MM-yyyy"));
    FTCPLogDosyasi = log + QStringLiteral("/tcp_") + gun + QStringLiteral(".txt");
    FUSBLogDosyasi = log + QStringLiteral("/usb_") + gun + QStringLiteral(".txt");
    // Settings are loaded before OkuyucuHazirla. When that call leaves FCalisabilir false, the
    // constructor stops at once: the flags below are not reset and the saved page settings are
    // never read.
    FAyar = kartovel::TKartovelAyar::Oku();
    OkuyucuHazirla();
    if (!FCalisabilir)
        return;
    FCikisOnaylandi = false;
    FTCPBaglanildi = false;
    FSeriPortAcik = false;
    // Whatever the page order, the window always opens on the monitor.
    PageControl1->setCurrentIndex(0);
    // These run last, so the values they load overwrite the starting texts given to the boxes in
    // kontrolleriOlustur.
    TCPAyarlariOku();
    SeriPortAyarlariOku();
}

// Exit clean-up also runs when the window is destroyed without going through the exit button.
TForm1::~TForm1() { cikisTemizligi(); }

void TForm1::kontrolleriOlustur() {
    // Wraps a button's clicked signal so that it calls a member handler under runGuarded; the
    // member pointer is captured by value, so one helper serves every button.
    auto tikla = [this](QAbstractButton* b, void (TForm1::*f)()) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { ui::runGuarded([this, f] { (this->*f)(); }); });
    };
    // Builds a digits-only box. The filter beeps on other typed characters, and the validator also
    // refuses pasted text that is not digits. The pattern allows an empty string, so a box can
    // still be left blank.
    auto sayiKutusu = [this](const char* ad, const QString& metin) {
        auto* e = adli(new QLineEdit(metin, this), ad);
        // NumaratikKeyPress: digits and backspace only.
        e->installEventFilter(this);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        return e;
    };
    auto etiket = [this](const QString& m) { return new QLabel(m, this); };

    auto* ana = new QVBoxLayout(this);
    // There is no margin at the top or sides, so the banner runs edge to edge; only the bottom
    // keeps 6 pixels.
    ana->setContentsMargins(0, 0, 0, 6);
    imgBanner = adli(new QLabel(this), "imgBanner");
    imgBanner->setPixmap(bannerResmi(720, 64));
    imgBanner->setFixedHeight(64);
    // The banner is drawn once at 720 × 64 and stretched by the label to the window's width.
    imgBanner->setScaledContents(true);
    ana->addWidget(imgBanner);

    PageControl1 = adli(new QTabWidget(this), "PageControl1");
    ana->addWidget(PageControl1, 1);

    // Monitor page
    auto* monitor = adli(new QWidget, "TabMonitor");
    auto* ml = new QVBoxLayout(monitor);
    Memo1 = adli(new QPlainTextEdit(monitor), "Memo1");
    Memo1->setReadOnly(true);
    // The monitor is only written to: a history of its changes would keep
    // every line ever written (and every trim) for good.
    Memo1->setUndoRedoEnabled(false);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    ml->addWidget(Memo1);
    PageControl1->addTab(monitor, QStringLiteral("Monitör"));

    // TCP/IP page
    auto* tcp = adli(new QWidget, "TabTCP");
    auto* tl = new QGridLayout(tcp);
    auto* tur = new QGroupBox(QStringLiteral("Bağlantı Türü"), tcp);
    auto* turl = new QHBoxLayout(tur);
    rdoTCPClient = adli(new QRadioButton(QStringLiteral("İstemci"), tur), "rdoTCPClient");
    rdoTCPServer = adli(new QRadioButton(QStringLiteral("Sunucu"), tur), "rdoTCPServer");
    turl->addWidget(rdoTCPClient);
    turl->addWidget(rdoTCPServer);
    // TCP starts in client mode and USB (below) in server mode; the setting readers may change
    // either.
    rdoTCPClient->setChecked(true);
    auto* okuyucu = new QGroupBox(QStringLiteral("TCP/IP Kart Okuyucu"), tcp);
    auto* ol = new QGridLayout(okuyucu);
    edtTCPIP = adli(new QLineEdit(QStringLiteral("192.168.1.100"), okuyucu), "edtTCPIP");
    edtTCPPort = sayiKutusu("edtTCPPort", QStringLiteral("1990"));
    ol->addWidget(etiket(QStringLiteral("IP Adresi")), 0, 0);
    ol->addWidget(edtTCPIP, 0, 1);
    ol->addWidget(etiket(QStringLiteral("Port")), 1, 0);
    ol->addWidget(edtTCPPort, 1, 1);
    auto* udp = new QGroupBox(QStringLiteral("Dağıtıcı (UDP)"), tcp);
    auto* ul = new QGridLayout(udp);
    edtUDPPort = sayiKutusu("edtUDPPort", QStringLiteral("2010"));
    ul->addWidget(etiket(QStringLiteral("Port")), 0, 0);
    ul->addWidget(edtUDPPort, 0, 1);
    edtKontParam = adli(new QLineEdit(QStringLiteral("MDV1"), tcp), "edtKontParam");
    ul->addWidget(etiket(QStringLiteral("Kontrol Parametresi")), 1, 0);
    ul->addWidget(edtKontParam, 1, 1);
    chkTCPOtoBaglanti = adli(new QCheckBox(QStringLiteral("TCP/IP Kart Okuyucuya Otomatik Bağlan"), tcp), "chkTCPOtoBaglanti");
    chkTCPBaslangictaCalistir =
        adli(new QCheckBox(QStringLiteral("Windows başlangıcında çalıştır"), tcp), "chkTCPBaslangictaCalistir");
    chkTCPLogKaydet = adli(new QCheckBox(QStringLiteral("Log Kaydet"), tcp), "chkTCPLogKaydet");
    btnConnect = adli(new QPushButton(QStringLiteral("TCP/IP Bağlan"), tcp), "btnConnect");
    btnTCPAyarlariKaydet = adli(new QPushButton(QStringLiteral("Ayarları Kaydet"), tcp), "btnTCPAyarlariKaydet");
    btnMdvReaderRegister = adli(
        new QPushButton(QStringLiteral("MDV TCP/IP Kart Okuyucuyu Windows Kayıt Veri Tabanına Ekle"), tcp),
        "btnMdvReaderRegister");
    auto* sol = new QVBoxLayout;
    sol->addWidget(tur);
    sol->addWidget(okuyucu);
    sol->addWidget(udp);
    sol->addWidget(chkTCPOtoBaglanti);
    sol->addWidget(chkTCPBaslangictaCalistir);
    sol->addWidget(chkTCPLogKaydet);
    sol->addStretch(1);
    sol->addWidget(btnConnect);
    sol->addWidget(btnTCPAyarlariKaydet);
    tl->addLayout(sol, 0, 0);

    auto* komutT = new QGroupBox(QStringLiteral("Okuyucular"), tcp);
    auto* kl = new QGridLayout(komutT);
    lstTCPOkuyucular = adli(new QListWidget(komutT), "lstTCPOkuyucular");
    kl->addWidget(lstTCPOkuyucular, 0, 0, 1, 4);
    edtTCPOkuyucuID = sayiKutusu("edtTCPOkuyucuID", QStringLiteral("150"));
    edtTCPZamanAsimi = sayiKutusu("edtTCPZamanAsimi", QStringLiteral("500"));
    edtTCPKomut = sayiKutusu("edtTCPKomut", QString());
    edtTCPParametre = adli(new QLineEdit(komutT), "edtTCPParametre");
    edtTCPGelenMsj = adli(new QLineEdit(komutT), "edtTCPGelenMsj");
    // Incoming replies are shown here; the user cannot edit them.
    edtTCPGelenMsj->setReadOnly(true);
    kl->addWidget(etiket(QStringLiteral("Okuyucu ID")), 1, 0);
    kl->addWidget(edtTCPOkuyucuID, 1, 1);
    kl->addWidget(etiket(QStringLiteral("Zaman Aşımı")), 1, 2);
    kl->addWidget(edtTCPZamanAsimi, 1, 3);
    kl->addWidget(etiket(QStringLiteral("Komut")), 2, 0);
    kl->addWidget(edtTCPKomut, 2, 1);
    kl->addWidget(etiket(QStringLiteral("Parametre")), 2, 2);
    kl->addWidget(edtTCPParametre, 2, 3);
    kl->addWidget(etiket(QStringLiteral("Gelen Msj")), 3, 0);
    kl->addWidget(edtTCPGelenMsj, 3, 1, 1, 3);
    btnTCPSendData = adli(new QPushButton(QStringLiteral("Veri Gönder"), komutT), "btnTCPSendData");
    kl->addWidget(btnTCPSendData, 4, 0, 1, 4);
    btnTCPCalisiyormu = adli(new QPushButton(QStringLiteral("TCP/IP Okuyucu Çalışıyormu"), komutT), "btnTCPCalisiyormu");
    btnTarihSaatAyari = adli(new QPushButton(QStringLiteral("Tarih Saat Ayarı Yap"), komutT), "btnTarihSaatAyari");
    btnTestMsg = adli(new QPushButton(QStringLiteral("Test Mesajı Gönder"), komutT), "btnTestMsg");
    kl->addWidget(btnTCPCalisiyormu, 5, 0, 1, 4);
    kl->addWidget(btnTarihSaatAyari, 6, 0, 1, 2);
    kl->addWidget(btnTestMsg, 6, 2, 1, 2);
    tl->addWidget(komutT, 0, 1);
    tl->addWidget(btnMdvReaderRegister, 1, 0, 1, 2);
    tl->setColumnStretch(1, 1);
    PageControl1->addTab(tcp, QStringLiteral("TCP/IP Kart Okuyucu"));

    // USB page
    auto* usb = adli(new QWidget, "TabUSB");
    auto* sl = new QGridLayout(usb);
    auto* sTur = new QGroupBox(QStringLiteral("Bağlantı Türü"), usb);
    auto* stl = new QHBoxLayout(sTur);
    rdoSeriPortClient = adli(new QRadioButton(QStringLiteral("İstemci"), sTur), "rdoSeriPortClient");
    rdoSeriPortServer = adli(new QRadioButton(QStringLiteral("Sunucu"), sTur), "rdoSeriPortServer");
    stl->addWidget(rdoSeriPortClient);
    stl->addWidget(rdoSeriPortServer);
    rdoSeriPortServer->setChecked(true);
    auto* port = new QGroupBox(QStringLiteral("USB (Seri Port) Kart Okuyucu"), usb);
    auto* pl = new QGridLayout(port);
    edtComport = adli(new QLineEdit(QStringLiteral("COM4"), port), "edtComport");
    edtBaudrate = sayiKutusu("edtBaudrate", QStringLiteral("115200"));
    KontZamanAralik_Edit = sayiKutusu("KontZamanAralik_Edit", QStringLiteral("3"));
    pl->addWidget(etiket(QStringLiteral("Bağlantı Noktası")), 0, 0);
    pl->addWidget(edtComport, 0, 1);
    pl->addWidget(etiket(QStringLiteral("Bağlantı Hızı")), 1, 0);
    pl->addWidget(edtBaudrate, 1, 1);
    auto* zl = etiket(QStringLiteral("Okuma Kontrolü İçin Zaman Aralığı"));
    zl->setWordWrap(true);
    pl->addWidget(zl, 2, 0);
    pl->addWidget(KontZamanAralik_Edit, 2, 1);
    CheckBox_ZamanAralikliKartKontrolu = adli(
        new QCheckBox(QStringLiteral("Belirlenen Zaman Aralığında Kart Okuma Kontrolü Yapmak İçin İşaretleyin"), usb),
        "CheckBox_ZamanAralikliKartKontrolu");
    chkUSBOtoBaglanti = adli(new QCheckBox(QStringLiteral("USB Kart Okuyucuya Otomatik Bağlan"), usb), "chkUSBOtoBaglanti");
    chkUSBBaslangictaCalistir =
        adli(new QCheckBox(QStringLiteral("Windows başlangıcında çalıştır"), usb), "chkUSBBaslangictaCalistir");
    chkBroadCast = adli(new QCheckBox(QStringLiteral("USB Okuyucudan Okunan Kartları Ağda Yayınla"), usb), "chkBroadCast");
    chkUSBLogKaydet = adli(new QCheckBox(QStringLiteral("USB Log Kaydet"), usb), "chkUSBLogKaydet");
    btnOpenPort = adli(new QPushButton(QStringLiteral("Seri Port Aç (USB)"), usb), "btnOpenPort");
    btnSeriPortAyarlariKaydet = adli(new QPushButton(QStringLiteral("Ayarları Kaydet"), usb), "btnSeriPortAyarlariKaydet");
    auto* ssol = new QVBoxLayout;
    ssol->addWidget(sTur);
    ssol->addWidget(port);
    ssol->addWidget(CheckBox_ZamanAralikliKartKontrolu);
    ssol->addWidget(chkUSBOtoBaglanti);
    ssol->addWidget(chkUSBBaslangictaCalistir);
    ssol->addWidget(chkBroadCast);
    ssol->addWidget(chkUSBLogKaydet);
    ssol->addStretch(1);
    ssol->addWidget(btnOpenPort);
    ssol->addWidget(btnSeriPortAyarlariKaydet);
    sl->addLayout(ssol, 0, 0);

    auto* komutU = new QGroupBox(QStringLiteral("Okuyucular"), usb);
    auto* ukl = new QGridLayout(komutU);
    lstUSBOkuyucular = adli(new QListWidget(komutU), "lstUSBOkuyucular");
    ukl->addWidget(lstUSBOkuyucular, 0, 0, 1, 4);
    edtUSBOkuyucuID = sayiKutusu("edtUSBOkuyucuID", QStringLiteral("150"));
    edtUSBZamanAsimi = sayiKutusu("edtUSBZamanAsimi", QStringLiteral("500"));
    edtUSBKomut = sayiKutusu("edtUSBKomut", QString());
    edtUSBParametre = adli(new QLineEdit(komutU), "edtUSBParametre");
    edtUSBGelenMsj = adli(new QLineEdit(komutU), "edtUSBGelenMsj");
    edtUSBGelenMsj->setReadOnly(true);
    ukl->addWidget(etiket(QStringLiteral("Okuyucu ID")), 1, 0);
    ukl->addWidget(edtUSBOkuyucuID, 1, 1);
    ukl->addWidget(etiket(QStringLiteral("Zaman Aşımı")), 1, 2);
    ukl->addWidget(edtUSBZamanAsimi, 1, 3);
    ukl->addWidget(etiket(QStringLiteral("Komut")), 2, 0);
    ukl->addWidget(edtUSBKomut, 2, 1);
    ukl->addWidget(etiket(QStringLiteral("Parametre")), 2, 2);
    ukl->addWidget(edtUSBParametre, 2, 3);
    ukl->addWidget(etiket(QStringLiteral("Gelen Msj")), 3, 0);
    ukl->addWidget(edtUSBGelenMsj, 3, 1, 1, 3);
    btnSeriPortSendData = adli(new QPushButton(QStringLiteral("Veri Gönder"), komutU), "btnSeriPortSendData");
    ukl->addWidget(btnSeriPortSendData, 4, 0, 1, 4);
    btnSeriPortCalisiyormu =
        adli(new QPushButton(QStringLiteral("USB Okuyucu Çalışıyormu"), komutU), "btnSeriPortCalisiyormu");
    btnKartOku = adli(new QPushButton(QStringLiteral("USB Cihazdan Kart Oku"), komutU), "btnKartOku");
    ukl->addWidget(btnSeriPortCalisiyormu, 5, 0, 1, 4);
    ukl->addWidget(btnKartOku, 6, 0, 1, 4);
    sl->addWidget(komutU, 0, 1);
    sl->setColumnStretch(1, 1);
    PageControl1->addTab(usb, QStringLiteral("USB Kart Okuyucu"));

    // Bottom row
    auto* alt = new QHBoxLayout;
    alt->setContentsMargins(9, 0, 9, 0);
    edtKartID = adli(new QLineEdit(this), "edtKartID");
    edtKartID->setReadOnly(true);
    edtKartID->setMinimumWidth(150);
    btnKopyala = adli(new QPushButton(QStringLiteral("Kopyala"), this), "btnKopyala");
    // The '&' makes Alt+O press this button.
    btnKartOku2 = adli(new QPushButton(QStringLiteral("USB'den Kart &Oku"), this), "btnKartOku2");
    btnClear = adli(new QPushButton(QStringLiteral("Temizle"), this), "btnClear");
    btnKaydet = adli(new QPushButton(QStringLiteral("Kaydet"), this), "btnKaydet");
    btnGizle = adli(new QPushButton(QStringLiteral("Gizle"), this), "btnGizle");
    btnKapat = adli(new QPushButton(QStringLiteral("Çıkış"), this), "btnKapat");
    alt->addWidget(edtKartID);
    alt->addWidget(btnKopyala);
    alt->addWidget(btnKartOku2);
    alt->addStretch(1);
    alt->addWidget(btnClear);
    alt->addWidget(btnKaydet);
    alt->addWidget(btnGizle);
    alt->addWidget(btnKapat);
    ana->addLayout(alt);

    // Tray
    JvTrayIcon1 = adli(new QSystemTrayIcon(tepsiSimgesi(), this), "JvTrayIcon1");
    JvTrayIcon1->setToolTip(QStringLiteral("MORDAVEN - MDV Kart Okuyucu"));
    TrayMenu = adli(new QMenu(this), "TrayMenu");
    QAction* goster = TrayMenu->addAction(QStringLiteral("Göster"));
    goster->setObjectName(QStringLiteral("Goster"));
    TrayMenu->addSeparator();
    QAction* cikis = TrayMenu->addAction(QStringLiteral("Çıkış"));
    cikis->setObjectName(QStringLiteral("Cikis"));
    JvTrayIcon1->setContextMenu(TrayMenu);
    connect(goster, &QAction::triggered, this, [this] { ui::runGuarded([this] { GosterClick(); }); });
    connect(cikis, &QAction::triggered, this, [this] { ui::runGuarded([this] { CikisClick(); }); });
    // Only a double-click on the tray icon acts; a single click or a context click leaves the menu
    // to Qt.
    connect(JvTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick)
            ui::runGuarded([this] { JvTrayIcon1DblClick(); });
    });
    setWindowIcon(tepsiSimgesi());
    if (QSystemTrayIcon::isSystemTrayAvailable())
        JvTrayIcon1->show();

    // Handlers
    tikla(rdoTCPClient, &TForm1::rdoTCPClientClick);
    // Both radio buttons of the pair call the same handler, so it runs whichever mode is chosen.
    tikla(rdoTCPServer, &TForm1::rdoTCPClientClick);
    tikla(btnConnect, &TForm1::btnConnectClick);
    tikla(btnTCPSendData, &TForm1::btnTCPSendDataClick);
    tikla(btnTCPCalisiyormu, &TForm1::btnTCPCalisiyormuClick);
    tikla(btnTarihSaatAyari, &TForm1::btnTarihSaatAyariClick);
    tikla(btnTestMsg, &TForm1::btnTestMsgClick);
    tikla(btnTCPAyarlariKaydet, &TForm1::btnTCPAyarlariKaydetClick);
    tikla(btnMdvReaderRegister, &TForm1::btnMdvReaderRegisterClick);
    tikla(rdoSeriPortClient, &TForm1::rdoSeriPortClientClick);
    tikla(rdoSeriPortServer, &TForm1::rdoSeriPortClientClick);
    tikla(btnOpenPort, &TForm1::btnOpenPortClick);
    tikla(btnSeriPortSendData, &TForm1::btnSeriPortSendDataClick);
    tikla(btnSeriPortCalisiyormu, &TForm1::btnSeriPortCalisiyormuClick);
    tikla(btnSeriPortAyarlariKaydet, &TForm1::btnSeriPortAyarlariKaydetClick);
    tikla(CheckBox_ZamanAralikliKartKontrolu, &TForm1::CheckBox_ZamanAralikliKartKontroluClick);
    // Both card-read buttons, on the USB page and in the bottom row, call the same handler with
    // false.
    connect(btnKartOku, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { btnKartOkuClick(false); }); });
    connect(btnKartOku2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { btnKartOkuClick(false); }); });
    // Runs when Enter is pressed or the box loses focus, not on every keystroke.
    connect(KontZamanAralik_Edit, &QLineEdit::editingFinished, this,
            [this] { ui::runGuarded([this] { KontZamanAralik_EditExit(); }); });
    tikla(btnKopyala, &TForm1::btnKopyalaClick);
    tikla(btnClear, &TForm1::btnClearClick);
    tikla(btnKaydet, &TForm1::btnKaydetClick);
    tikla(btnGizle, &TForm1::btnGizleClick);
    tikla(btnKapat, &TForm1::btnKapatClick);

    // FormKeyDown: Ctrl+F12 anywhere in the window asks for the service mode.
    auto* servis = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12), this);
    servis->setObjectName(QStringLiteral("ServisModuKisayolu"));
    connect(servis, &QShortcut::activated, this, [this] { ui::runGuarded([this] { YetkiliGiris(); }); });

    // Before connecting nothing can be sent; the raw commands wait for the
    // service mode.
    servisModu(false);
    tcpDugmeleri();
    usbDugmeleri();
    resize(900, 580);
}

// The filter is installed only on the boxes built by sayiKutusu, so the line-edit test here covers
// just those.
bool TForm1::eventFilter(QObject* Nesne, QEvent* Olay) {
    // NumaratikKeyPress: the numeric edits take digits and backspace; any
    // other character is dropped with a beep.
    if (Olay->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(Nesne)) {
        auto* k = static_cast<QKeyEvent*>(Olay);
        const QString t = k->text();
        // A key is refused when its text is printable, is not a single digit and comes without
        // Ctrl or Alt. For example, "a" beeps, "7" passes, Backspace passes (its text is not
        // printable), and Ctrl+V passes, leaving the paste to the validator. Text longer than one
        // character is refused even when it is all digits.
        if (!t.isEmpty() && t.at(0).isPrint() && !(t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9') &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QApplication::beep();
            return true;
        }
    }
    return QWidget::eventFilter(Nesne, Olay);
}

// Every key goes on to QWidget; Ctrl+F12 reaches the service login through the shortcut, not
// through here.
void TForm1::keyPressEvent(QKeyEvent* Olay) { QWidget::keyPressEvent(Olay); }
