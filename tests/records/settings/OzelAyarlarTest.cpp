// The station settings form over "vandrelayar.Ini": the file it writes
// against the key table, a file made by hand read back unchanged, the
// visibility rules, and the devices set up again at once after "Kaydet".
#include "records/settings/K_OzelAyarlarU.h"

#include "data/Genel.h"
#include "platform/devices/SeriPort.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp1254.h"
#include "tests/records/KayitFormFixture.h"
#include "tests/support/BosPort.h"
#include "tests/support/PtyCifti.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

// The key table of the station settings: key, how this form writes it
// (none for the keys it does not edit), and the value a new workstation
// starts with. The order is the order of the file.
enum class Yazim { Yok, Mantiksal, BirSifir, Deger };
struct Anahtar {
    const char* Ad;
    Yazim Form;
    const char* Varsayilan;
};
constexpr Yazim Y = Yazim::Yok, M = Yazim::Mantiksal, B = Yazim::BirSifir, D = Yazim::Deger;
const Anahtar kTablo[] = {
    {"OTOYEDEK", Y, "True"},
    {"YEDEKDIZIN", Y, nullptr},   // the program folder's "Yedek/"
    {"APWD", Y, ""},
    {"YEDEKTURU", Y, "0"},
    {"PTSKULLAN", M, "False"},
    {"PTSGIRISKAMERAID", D, "1"},
    {"PTSGIRISKAMERA2ID", D, "3"},
    {"PTSCIKISKAMERAID", D, "2"},
    {"PTSPORT", D, "1000"},
    {"PTSGIRISMOD", D, "0"},
    {"PTSGIRIS2MOD", D, "0"},
    {"PTSCIKISMOD", D, "0"},
    {"PTSOKUNMAYANPLAKASERINOVER", M, "False"},
    {"PTSGIRISLOOPID", D, "0"},
    {"PTSGIRIS2LOOPID", D, "0"},
    {"PTSCIKISLOOPID", D, "0"},
    {"PTSGIRISBARIYERID", D, "0"},
    {"PTSGIRIS2BARIYERID", D, "0"},
    {"PTSCIKISBARIYERID", D, "0"},
    {"MUSTERIEKRANKULLAN", B, "False"},
    {"KAPASITEEKRANKULLAN", B, "False"},
    {"MUSTERIEKRANMONITOR", D, "2"},
    {"KAPASITEEKRANMONITOR", D, "2"},
    {"GORUNUM_UCRETTURUBOLUMUNUGIZLE", M, "False"},
    {"GORUNUM_GIRISNEDENIBOLUMUNUGIZLE", M, "False"},
    {"GORUNUM_EKBILGILERBOLUMUNUGIZLE", M, "False"},
    {"LEDDISPLAYKULLAN", M, "False"},
    {"PTSCIKISSONPLAKA", Y, ""},
    {"PTSCIKISSONZAMAN", Y, ""},
    {"FISYAZ", M, "False"},
    {"FISYAZABONE", M, "False"},
    {"MAKBUZYAZ", M, "False"},
    {"MAKBUZYAZABONE", M, "False"},
    {"FISYAZTIP", D, "0"},
    {"FISTASARIM", D, ""},
    {"FISYAZICI", D, ""},
    {"MAKBUZYAZTIP", D, "0"},
    {"MAKBUZTASARIM", D, ""},
    {"MAKBUZYAZICI", D, ""},
    {"LEDMUSTERIEKRANKULLAN", B, "False"},
    {"MUSTERILEDDISPLAY1", D, ""},
    {"MUSTERILEDDISPLAY2", D, ""},
    {"MUSTERILEDDISPLAY3", D, ""},
    {"MUSTERILEDDISPLAY4", D, ""},
    {"GIRISLOOPFISYAZDIR", B, "False"},
    {"OZELOKUYUCUKULLAN", M, "False"},
    {"OZELOKUYUCUPORT", D, "2013"},
    {"OZELOKUYUGIRISID", D, ""},
    {"OZELOKUYUCIKISID", D, ""},
    // The card reader's listening address and allowed hosts (this
    // system's own network settings).
    {"OZELOKUYUCUDINLEMEADRESI", Y, ""},
    {"OZELOKUYUCUIZINLIADRESLER", Y, ""},
    {"PTSGIRISOTOMATIKONAY", M, "False"},
    {"PTSGIRISOTOMATIKONAYSURE", D, "5"},
    {"PARKIMDAKIARACLAR_ISLEMSONUNDAKAPAT", Y, "TRUE"},
    {"MUSTERIMONGOSTERSURE", D, "10"},
    {"DOLULUKRENKARKA", Y, "clWhite"},
    {"DOLULUKRENKON", Y, "clRed"},
    {"DOLULUKYAZI", Y, "clWhite"},
    {"AUTORUN", Y, "False"},
    {"RESETPC", Y, "False"},
    {"PTSTIP", D, "0"},
    // The plate link's listening address, allowed hosts, the box's port,
    // the days a reading's picture is kept and how long a car waits for a
    // held row (this system's own).
    {"PTSDINLEMEADRESI", Y, ""},
    {"PTSIZINLIADRESLER", Y, ""},
    {"PTSKUTUPORT", Y, "8888"},
    {"PTSRESIMSAKLAMAGUN", Y, "7"},
    {"PTSTUTULMASANIYE", Y, "120"},
};

QByteArray dosyaMetni(const std::vector<std::pair<QString, QString>>& Satirlar) {
    QByteArray b("[MvStored]\r\n");
    for (const auto& [a, d] : Satirlar)
        b += text::toCp1254(a + QLatin1Char('=') + d) + "\r\n";
    return b;
}

QByteArray oku(const QString& Yol) {
    QFile f(Yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void yaz(const QString& Yol, const QByteArray& Icerik) {
    QFile f(Yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Icerik);
}

bool tcpAcik(quint16 Port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, Port);
    const bool acik = s.waitForConnected(2000);
    s.abort();
    return acik;
}

class OzelAyarlar : public KayitFormFixture {
protected:
    QString ayarDosyasi() const { return IniDizini() + QStringLiteral("vandrelayar.Ini"); }

    // Brings the store to the file as it is on disk now.
    void dosyadanOku() { f->FsAyar.RestoreValues(); }

    std::unique_ptr<TK_OzelAyarlarF> form() {
        auto k = std::make_unique<TK_OzelAyarlarF>(*f);
        k->SeriPortDiyalogu = [](const QString&) { return false; };
        k->FormShow();
        return k;
    }

    template <class T>
    T* kontrol(TK_OzelAyarlarF& k, const char* Ad) {
        T* w = k.findChild<T*>(QString::fromLatin1(Ad));
        EXPECT_NE(w, nullptr) << Ad;
        return w;
    }

    ui::ScriptedResponder kutular;
};

TEST_F(OzelAyarlar, AFreshWorkstationWritesEveryKeyOfTheTableInItsOrderAndSpelling) {
    QFile::remove(ayarDosyasi());
    std::vector<std::pair<QString, QString>> beklenen;
    for (const Anahtar& a : kTablo) {
        QString d = a.Varsayilan ? QString::fromUtf8(a.Varsayilan) : ProgramKlasoru() + QStringLiteral("Yedek/");
        // The four keys the form writes as 1/0.
        if (a.Form == Yazim::BirSifir)
            d = d == QLatin1String("True") ? QStringLiteral("1") : QStringLiteral("0");
        beklenen.emplace_back(QString::fromLatin1(a.Ad), d);
    }
    auto k = form();
    k->KaydetClick();
    EXPECT_EQ(oku(ayarDosyasi()), dosyaMetni(beklenen));
    // The form edits exactly the keys of the table marked as its own.
    std::vector<QString> kendi, tablodaki;
    for (const auto& b : k->Baglantilar())
        kendi.push_back(b.Anahtar);
    for (const Anahtar& a : kTablo)
        if (a.Form != Yazim::Yok)
            tablodaki.push_back(QString::fromLatin1(a.Ad));
    EXPECT_EQ(kendi, tablodaki);
}

TEST_F(OzelAyarlar, AFileMadeByHandIsReadIntoTheFormAndWrittenBackUnchanged) {
    const quint16 pts = testsupport::bosPort();
    const quint16 kart = testsupport::bosPort();
    ASSERT_NE(pts, 0);
    ASSERT_NE(kart, 0);
    // Every value other than a new workstation's; the legacy password
    // holds a secret.
    const std::vector<std::pair<QString, QString>> elle = {
        {"OTOYEDEK", "False"},
        {"YEDEKDIZIN", "/srv/yedek/"},
        {"APWD", "gizli-Parola"},
        {"YEDEKTURU", "2"},
        {"PTSKULLAN", "True"},
        {"PTSGIRISKAMERAID", "4"},
        {"PTSGIRISKAMERA2ID", "0"},
        {"PTSCIKISKAMERAID", "5"},
        {"PTSPORT", QString::number(pts)},
        {"PTSGIRISMOD", "1"},
        {"PTSGIRIS2MOD", "2"},
        {"PTSCIKISMOD", "1"},
        {"PTSOKUNMAYANPLAKASERINOVER", "True"},
        {"PTSGIRISLOOPID", "0"},
        {"PTSGIRIS2LOOPID", "0"},
        {"PTSCIKISLOOPID", "0"},
        {"PTSGIRISBARIYERID", "1"},
        {"PTSGIRIS2BARIYERID", "2"},
        {"PTSCIKISBARIYERID", "4"},
        {"MUSTERIEKRANKULLAN", "1"},
        {"KAPASITEEKRANKULLAN", "1"},
        {"MUSTERIEKRANMONITOR", "7"},
        {"KAPASITEEKRANMONITOR", "10"},
        {"GORUNUM_UCRETTURUBOLUMUNUGIZLE", "True"},
        {"GORUNUM_GIRISNEDENIBOLUMUNUGIZLE", "True"},
        {"GORUNUM_EKBILGILERBOLUMUNUGIZLE", "True"},
        {"LEDDISPLAYKULLAN", "False"},
        {"PTSCIKISSONPLAKA", "34 ÇĞŞ 12"},
        {"PTSCIKISSONZAMAN", "2024-05-17T10:00:00.000"},
        {"FISYAZ", "True"},
        {"FISYAZABONE", "True"},
        {"MAKBUZYAZ", "True"},
        {"MAKBUZYAZABONE", "True"},
        {"FISYAZTIP", "1"},
        {"FISTASARIM", "/srv/şablon/fiş.prn"},
        {"FISYAZICI", "FIS_YAZICI"},
        {"MAKBUZYAZTIP", "1"},
        {"MAKBUZTASARIM", "/srv/makbuz.prn"},
        {"MAKBUZYAZICI", "MAKBUZ"},
        {"LEDMUSTERIEKRANKULLAN", "0"},
        {"MUSTERILEDDISPLAY1", "HOŞGELDİN"},
        {"MUSTERILEDDISPLAY2", "1234567890"},
        {"MUSTERILEDDISPLAY3", ""},
        {"MUSTERILEDDISPLAY4", "İYİ GÜNLER"},
        {"GIRISLOOPFISYAZDIR", "1"},
        {"OZELOKUYUCUKULLAN", "True"},
        {"OZELOKUYUCUPORT", QString::number(kart)},
        {"OZELOKUYUGIRISID", "GIRIS-01"},
        {"OZELOKUYUCIKISID", "CIKIS-02"},
        {"OZELOKUYUCUDINLEMEADRESI", "127.0.0.1"},
        {"OZELOKUYUCUIZINLIADRESLER", "127.0.0.1"},
        {"PTSGIRISOTOMATIKONAY", "True"},
        {"PTSGIRISOTOMATIKONAYSURE", "12"},
        {"PARKIMDAKIARACLAR_ISLEMSONUNDAKAPAT", "False"},
        {"MUSTERIMONGOSTERSURE", "0"},
        {"DOLULUKRENKARKA", "clYellow"},
        {"DOLULUKRENKON", "$00112233"},
        {"DOLULUKYAZI", "clBlack"},
        {"AUTORUN", "False"},
        {"RESETPC", "True"},
        {"PTSTIP", "0"},
        {"PTSDINLEMEADRESI", "127.0.0.1"},
        {"PTSIZINLIADRESLER", ""},
        {"PTSKUTUPORT", "9999"},
        {"PTSRESIMSAKLAMAGUN", "3"},
        {"PTSTUTULMASANIYE", "90"},
    };
    // The exit on screen at the last close is kept only while its car is
    // inside (a completed exit is not brought back when the devices are
    // set up again).
    iceridekiArac(QStringLiteral("34 ÇĞŞ 12"), sys::Clock::currentDateTime().addSecs(-3600));
    const QByteArray dosya = dosyaMetni(elle);
    yaz(ayarDosyasi(), dosya);
    dosyadanOku();
    auto k = form();

    // What the controls show.
    EXPECT_TRUE(kontrol<QCheckBox>(*k, "CheckBoxPtsKullan")->isChecked());
    EXPECT_EQ(kontrol<QComboBox>(*k, "ComboGirisKamera1")->currentText(), "4");
    EXPECT_EQ(kontrol<QComboBox>(*k, "ComboGirisKamera2")->currentText(), "YOK");
    EXPECT_EQ(kontrol<QComboBox>(*k, "ComboGiris2Mod")->currentText(), QStringLiteral("KAMERA TANIMAYI DURDUR"));
    EXPECT_EQ(kontrol<QSpinBox>(*k, "EditPtsPort")->value(), pts);
    EXPECT_TRUE(kontrol<QCheckBox>(*k, "CheckBoxMusteriEkran")->isChecked());
    EXPECT_EQ(kontrol<QSpinBox>(*k, "EditKapasiteMonitor")->value(), 10);
    EXPECT_EQ(kontrol<QLineEdit>(*k, "EditLedSatir1")->text(), QStringLiteral("HOŞGELDİN"));
    EXPECT_EQ(kontrol<QLineEdit>(*k, "EditFisTasarim")->text(), QStringLiteral("/srv/şablon/fiş.prn"));
    EXPECT_EQ(kontrol<QComboBox>(*k, "ComboFisYazici")->currentText(), "FIS_YAZICI");
    EXPECT_EQ(kontrol<QSpinBox>(*k, "EditMusteriSure")->value(), 0);
    EXPECT_TRUE(kontrol<QCheckBox>(*k, "CheckBoxGirisLoopFis")->isChecked());
    // The legacy password is shown nowhere on the form.
    for (QLineEdit* e : k->findChildren<QLineEdit*>())
        EXPECT_FALSE(e->text().contains(QStringLiteral("gizli"))) << e->objectName().toStdString();
    for (QComboBox* c : k->findChildren<QComboBox*>())
        EXPECT_FALSE(c->currentText().contains(QStringLiteral("gizli"))) << c->objectName().toStdString();

    k->KaydetClick();
    EXPECT_EQ(oku(ayarDosyasi()).toStdString(), dosya.toStdString());
    // ... nor in a box the devices' set-up showed.
    for (const auto& r : kutular.records())
        EXPECT_FALSE(r.text.contains(QStringLiteral("gizli"))) << r.text.toStdString();
}

TEST_F(OzelAyarlar, VazgecLeavesTheFileAsItWas) {
    auto k = form();
    k->KaydetClick();
    const QByteArray once = oku(ayarDosyasi());
    auto k2 = form();
    kontrol<QCheckBox>(*k2, "CheckBoxFisYaz")->setChecked(true);
    kontrol<QSpinBox>(*k2, "EditPtsPort")->setValue(4321);
    kontrol<QPushButton>(*k2, "ButtonVazgec")->click();
    EXPECT_EQ(oku(ayarDosyasi()), once);
    EXPECT_EQ(f->FsAyar.ReadValue(QStringLiteral("FISYAZ")), QStringLiteral("False"));
}

// Every page's tab shows whole on the smallest screen the program is made
// for, with the barrier page too; nothing has to be scrolled to.
TEST_F(OzelAyarlar, EveryTabShowsWholeWithinA1366PixelScreen) {
    istasyon(QStringLiteral("PTSKULLAN"), QStringLiteral("True"));
    istasyon(QStringLiteral("PTSPORT"), QString::number(testsupport::bosPort()));
    auto k = form();
    k->show();
    QApplication::processEvents();
    QTabBar* cubuk = k->PageControl1->tabBar();
    EXPECT_LE(k->frameGeometry().width(), 1366);
    for (int i = 0; i < cubuk->count(); ++i) {
        if (!cubuk->isTabVisible(i))
            continue;
        SCOPED_TRACE(cubuk->tabText(i).toStdString());
        EXPECT_TRUE(cubuk->rect().contains(cubuk->tabRect(i))) << "tab cut or scrolled away";
    }
}

TEST_F(OzelAyarlar, VisibilityFollowsTheBoxesAndMetcomKeepsTheBarrierKeys) {
    istasyon(QStringLiteral("PTSKULLAN"), QStringLiteral("True"));
    istasyon(QStringLiteral("PTSGIRISBARIYERID"), QStringLiteral("3"));
    istasyon(QStringLiteral("PTSPORT"), QString::number(testsupport::bosPort()));
    auto k = form();
    k->show();
    EXPECT_TRUE(k->PanelKamera->isVisible());
    EXPECT_TRUE(k->PageControl1->isTabVisible(k->PageControl1->indexOf(k->TabBariyer)));
    EXPECT_FALSE(k->PanelOnaySure->isVisible());
    k->CheckBoxOtomatikOnay->setChecked(true);
    EXPECT_TRUE(k->PanelOnaySure->isVisible());
    // "Metcom": the barrier page and the camera modes go.
    k->RadioGroupCihazTuruDugmeleri->button(1)->setChecked(true);
    EXPECT_FALSE(k->PageControl1->isTabVisible(k->PageControl1->indexOf(k->TabBariyer)));
    EXPECT_FALSE(k->ComboGirisMod->isVisible());
    // "Barkod Yazıcısı": the template panel instead of "Ayarla".
    EXPECT_TRUE(k->PanelFisTasarim->isHidden());
    k->RadioGroupFisTipiDugmeleri->button(1)->setChecked(true);
    EXPECT_FALSE(k->PanelFisTasarim->isHidden());
    EXPECT_TRUE(k->ButtonFisAyarla->isHidden());
    // A customer LED line takes ten characters.
    k->EditLedSatir1->setText(QStringLiteral("12345678901"));
    EXPECT_EQ(k->EditLedSatir1->text(), QStringLiteral("1234567890"));
    k->KaydetClick();
    EXPECT_EQ(f->FsAyar.ReadValue(QStringLiteral("PTSTIP")), QStringLiteral("1"));
    EXPECT_EQ(f->FsAyar.ReadValue(QStringLiteral("PTSGIRISBARIYERID")), QStringLiteral("3"));
    EXPECT_EQ(f->FsAyar.ReadValue(QStringLiteral("PTSGIRISOTOMATIKONAY")), QStringLiteral("True"));
}

TEST_F(OzelAyarlar, PortsOutsideTheRangeAreNeitherTypedNorCutDown) {
    auto k = form();
    EXPECT_EQ(k->EditPtsPort->minimum(), 1);
    EXPECT_EQ(k->EditPtsPort->maximum(), 65535);
    EXPECT_EQ(k->EditOzelOkuyucuPort->minimum(), 1);
    EXPECT_EQ(k->EditOzelOkuyucuPort->maximum(), 65535);
    // A file that names port 70000 (4464 once cut to 16 bits) leaves the
    // link off, with its message, instead of listening somewhere else.
    const quint16 kesik = static_cast<quint16>(70000);
    istasyon(QStringLiteral("PTSKULLAN"), QStringLiteral("True"));
    istasyon(QStringLiteral("PTSTIP"), QStringLiteral("0"));
    istasyon(QStringLiteral("PTSPORT"), QStringLiteral("70000"));
    kutular.clear();
    f->PtsAyarla();
    EXPECT_FALSE(tcpAcik(kesik));
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QStringLiteral("Plaka tanıma için gerekli port açılamadı."));
}

TEST_F(OzelAyarlar, SavingMovesThePlatePortAndOpensTheCapacityLedAtOnce) {
    const quint16 eski = testsupport::bosPort();
    istasyon(QStringLiteral("PTSKULLAN"), QStringLiteral("True"));
    istasyon(QStringLiteral("PTSTIP"), QStringLiteral("0"));
    istasyon(QStringLiteral("PTSPORT"), QString::number(eski));
    f->PtsAyarla();
    ASSERT_TRUE(tcpAcik(eski));

    // The capacity LED hangs on a serial port (a pseudo-terminal here).
    testsupport::PtyCifti led;
    ASSERT_FALSE(led.Yol().isEmpty());
    TSeriPortAyarlari p;
    p.Port = led.Yol();
    p.BaudHizi = 9600;
    ASSERT_TRUE(p.Yaz(ProgramKlasoru() + QStringLiteral("leddisplaycomport.ini")));
    ASSERT_FALSE(f->ComPortLedDisplay->Acik());

    const quint16 yeni = testsupport::bosPort();
    ASSERT_NE(yeni, eski);
    auto k = form();
    k->EditPtsPort->setValue(yeni);
    k->CheckBoxLedDisplay->setChecked(true);
    k->KaydetClick();

    EXPECT_FALSE(tcpAcik(eski)) << "the old listener is still open";
    EXPECT_TRUE(tcpAcik(yeni)) << "the new listener does not answer";
    EXPECT_TRUE(f->ComPortLedDisplay->Acik());
    EXPECT_TRUE(led.Yol().endsWith(f->ComPortLedDisplay->AygitYolu())) << f->ComPortLedDisplay->AygitYolu().toStdString();
    EXPECT_EQ(f->FsAyar.ReadValue(QStringLiteral("LEDDISPLAYKULLAN")), QStringLiteral("True"));

    // Unticked again: the port closes.
    auto k2 = form();
    k2->CheckBoxLedDisplay->setChecked(false);
    k2->KaydetClick();
    EXPECT_FALSE(f->ComPortLedDisplay->Acik());
}

TEST_F(OzelAyarlar, TheLinkRunsOnTheCopyItWasGivenUntilTheNextSave) {
    // The form writes the store; the link keeps listening on what it was
    // handed until the settings are applied again.
    const quint16 port = testsupport::bosPort();
    istasyon(QStringLiteral("PTSKULLAN"), QStringLiteral("True"));
    istasyon(QStringLiteral("PTSTIP"), QStringLiteral("0"));
    istasyon(QStringLiteral("PTSPORT"), QString::number(port));
    f->PtsAyarla();
    ASSERT_TRUE(tcpAcik(port));
    auto k = form();
    k->EditPtsPort->setValue(testsupport::bosPort());
    f->FsAyar.WriteValue(QStringLiteral("PTSPORT"), QStringLiteral("1"));
    EXPECT_TRUE(tcpAcik(port));
}

TEST_F(OzelAyarlar, TheCardReaderPortFollowsTheSave) {
    const quint16 eski = testsupport::bosPort();
    istasyon(QStringLiteral("OZELOKUYUCUKULLAN"), QStringLiteral("True"));
    istasyon(QStringLiteral("OZELOKUYUCUPORT"), QString::number(eski));
    istasyon(QStringLiteral("OZELOKUYUCUDINLEMEADRESI"), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(f->OzelOkuyucuAc());
    auto tutuluyor = [](quint16 Port) {
        QUdpSocket s;
        return !s.bind(QHostAddress::LocalHost, Port, QUdpSocket::DontShareAddress);
    };
    ASSERT_TRUE(tutuluyor(eski));
    QUdpSocket bos;
    ASSERT_TRUE(bos.bind(QHostAddress::LocalHost, 0));
    const quint16 yeni = bos.localPort();
    bos.close();
    auto k = form();
    k->EditOzelOkuyucuPort->setValue(yeni);
    k->KaydetClick();
    EXPECT_FALSE(tutuluyor(eski));
    EXPECT_TRUE(tutuluyor(yeni));
}

} // namespace
