// The agent's window: hiding without a tray, the exit question, the monitor,
// reader commands from the pages, the polling and the service mode.
#include "kartovel/F_YetkiliGiris.h"
#include "kartovel/KartovelNotify.h"
#include "kartovel/MdvReader.h"
#include "components/NotifyU.h"
#include "tests/kartovel/KartovelOrtam.h"
#include "tests/kartovel/OkuyucuEsi.h"
#include "tests/support/Bekle.h"
#include "tests/support/BosPort.h"

#include "platform/sys/Clock.h"
#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTest>

using testkartovel::Komut;
using testkartovel::KartovelOrtam;
using testkartovel::SeriOkuyucu;
using testkartovel::TcpOkuyucu;
using testsupport::bekle;
using ui::Messages;

// SurumMetni keeps the first three dot parts and adds the suffix, turning a fourth part into a
// "(Beta-NN)" tail; without a fourth part only the suffix is added.
TEST(KartovelYardimcilari, VersionTextClockParameterAndReadingShapes) {
    EXPECT_EQ(kartovel::SurumMetni(QStringLiteral("s1.02.02.05"), QStringLiteral("f")),
              QStringLiteral("s1.02.02f (Beta-05)"));
    EXPECT_EQ(kartovel::SurumMetni(QStringLiteral("s1.02.02"), QStringLiteral("f")), QStringLiteral("s1.02.02f"));
    // Monday 5 March 2012, 09:07:03.
    EXPECT_EQ(kartovel::TarihSaatParametresi(QDateTime(QDate(2012, 3, 5), QTime(9, 7, 3))),
              QStringLiteral("09070301050312"));
    // The parameter is hours, minutes and seconds, then a two-digit weekday with Monday 01 and
    // Sunday 07, then day, month and two-digit year: 28 December 2031 is a Sunday, giving 235900,
    // 07, 281231.
    EXPECT_EQ(kartovel::TarihSaatParametresi(QDateTime(QDate(2031, 12, 28), QTime(23, 59, 0))),
              QStringLiteral("23590007281231"));
    using kartovel::TOkumaTuru;
    // A reading of exactly eleven characters is a card; any other length, empty included, is
    // BoyFarkli, and a tab or a → makes an eleven-character reading Bozuk while a € does not.
    EXPECT_EQ(kartovel::OkumaTuru(QStringLiteral("K0112345678")), TOkumaTuru::Kart);
    EXPECT_EQ(kartovel::OkumaTuru(QStringLiteral("K011234567")), TOkumaTuru::BoyFarkli);
    EXPECT_EQ(kartovel::OkumaTuru(QString()), TOkumaTuru::BoyFarkli);
    EXPECT_EQ(kartovel::OkumaTuru(QStringLiteral("K01123456\t8")), TOkumaTuru::Bozuk);
    EXPECT_EQ(kartovel::OkumaTuru(QStringLiteral("K011234567€")), TOkumaTuru::Kart);
    EXPECT_EQ(kartovel::OkumaTuru(QStringLiteral("K011234567→")), TOkumaTuru::Bozuk);
    // The datagram holds the reader address and the card number as two KEY=value pairs joined by a
    // semicolon.
    EXPECT_EQ(kartovel::KartDatagrami(QStringLiteral("10.0.0.5"), QStringLiteral("12345678")),
              QStringLiteral("CIHAZID=10.0.0.5;KARTID=12345678"));
}

// Each test queues answers into kutular before any action that shows a message box, and kutular
// records every box it answered, read back through count and last.
class KartovelPencere : public ::testing::Test {
protected:
    KartovelOrtam ortam;
    ui::ScriptedResponder kutular;
};

TEST_F(KartovelPencere, WithoutATrayGizleAndTheCloseBoxLeaveTheWindowReachable) {
    // The hide check means something only where no tray exists, so on a machine with a tray the
    // test fails at once.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "this test runs without a system tray";
    TForm1 f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // With no tray to bring it back from, Gizle keeps the window shown and says so on the monitor.
    f.btnGizle->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(QStringLiteral("!!! Sistem tepsisi yok, pencere gizlenmedi.")));

    // The close box asks for the exit; No keeps the window.
    kutular.enqueue(Messages::Answer::No);
    // The close box asks the same Çıkış question as the button, with No as the default, and the
    // queued No keeps the window open.
    f.close();
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, QStringLiteral("Çıkış"));
    EXPECT_EQ(kutular.last().text, QStringLiteral("Lectavo Programından çıkmak istiyor musunuz ?"));
    EXPECT_EQ(kutular.last().defaultAnswer, Messages::Answer::No);

    // "Çıkış" with No stays too; with Yes the window closes and the readers stop.
    kutular.enqueue(Messages::Answer::No);
    f.btnKapat->click();
    EXPECT_TRUE(f.isVisible());
    // Listening starts just before the Yes so the test can see that leaving also stops the TCP
    // manager.
    ASSERT_TRUE(f.TCPManager()->Listen(testsupport::bosPort()));
    kutular.enqueue(Messages::Answer::Yes);
    f.btnKapat->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.TCPManager()->Active());
    // Three boxes in all: one from the close box and one for each Çıkış click.
    EXPECT_EQ(kutular.count(), 3);
}

TEST_F(KartovelPencere, TheMonitorDropsItsFiftyOldestLinesWhenItHoldsMoreThanTwoHundred) {
    TForm1 f;
    f.btnClearClick();
    for (int i = 1; i <= 200; ++i)
        f.MonitoreYaz(QStringLiteral("satir %1").arg(i));
    // Up to 201 lines are kept as they are; the 202nd one triggers the trim.
    EXPECT_EQ(f.Memo1->document()->blockCount(), 200);
    f.MonitoreYaz(QStringLiteral("satir 201"));
    EXPECT_EQ(f.Memo1->document()->blockCount(), 201);
    f.MonitoreYaz(QStringLiteral("satir 202"));
    EXPECT_EQ(f.Memo1->document()->blockCount(), 152);
    EXPECT_TRUE(f.Memo1->toPlainText().startsWith(QStringLiteral("satir 51\n")));
    // What it drops is gone for good: however many lines go through it, the
    // monitor keeps no history of them (it used to keep five steps a line).
    for (int i = 203; i <= 3000; ++i)
        f.MonitoreYaz(QStringLiteral("satir %1").arg(i));
    // After thousands more lines the count still stays at or below 201, and no undo steps build
    // up.
    EXPECT_LE(f.Memo1->document()->blockCount(), 201);
    EXPECT_EQ(f.Memo1->document()->availableUndoSteps(), 0);

    // The copy button logs the card ID in quotes.
    f.edtKartID->setText(QStringLiteral("12345678"));
    f.btnKopyala->click();
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(QStringLiteral("\"12345678\" Kopyalandı.")));
}

TEST_F(KartovelPencere, AFloodingReaderIsSaidWithTheCountOfItsDroppedReadingsAfterTheLastOneKept) {
    TForm1 f;
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(f.TCPManager()->Listen(port));
    TcpOkuyucu sel;
    ASSERT_TRUE(sel.baglan(port));
    ASSERT_TRUE(bekle([&] { return f.TCPManager()->Readers().Count() == 1; }, 5000));
    // The reader's name as the manager knows it is needed to build the expected drop message.
    const QString ad = f.TCPManager()->Readers().Item(0)->Name();
    int islenen = 0;
    // Counts readings the manager passes on; together with AtilanMetin this must account for every
    // line sent.
    QObject::connect(f.TCPManager(), &kartovel::TReaderManager::OnReceviceText, [&] { ++islenen; });

    // Many more readings than the queue holds, at once: each one kept is a
    // line on the monitor, far more than it holds.
    constexpr int kSayi = 10000;
    QByteArray parti;
    for (int i = 0; i < kSayi; ++i)
        parti += "T1:K01" + QByteArray::number(10000000 + i) + '\n';
    // All 10000 lines go out in one write, so they arrive much faster than the queue drains.
    sel.gonder(parti);
    const QString son = ad + QStringLiteral(" --> !!! TCP/IP okuma kuyruğu dolu iken bu okuyucunun %1 okuması atıldı; "
                                            "kuyruk boşaldı.");
    // Each line is either passed on or dropped, so their sum reaching kSayi means the whole flood
    // has been processed; 30 seconds leaves room for the slow path.
    ASSERT_TRUE(bekle([&] { return islenen + f.TCPManager()->AtilanMetin() == kSayi; }, 30000));
    ASSERT_GT(f.TCPManager()->AtilanMetin(), 0);
    ASSERT_GT(islenen, 200);
    // The count is the monitor's last line, after the last reading kept.
    ASSERT_TRUE(bekle([&] { return f.Memo1->toPlainText().endsWith(son.arg(f.TCPManager()->AtilanMetin())); }, 5000))
        << f.Memo1->toPlainText().right(300).toStdString();
    EXPECT_LE(f.Memo1->document()->blockCount(), 201);
}

TEST_F(KartovelPencere, TheServiceModeNeedsTheConfiguredUserAndPasswordAndAWrongOneHidesItAgain) {
    // The ini gives the authorised user and password that the service login is checked against.
    ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("kartovel.ini"),
                               "[Kartovel]\r\nDagiticiAdres=127.0.0.1\r\nYetkiliKullanici=servis\r\nYetkiliSifre=Gizli.123\r\n"));
    TForm1 f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Before any login the raw-send controls are hidden and disabled.
    EXPECT_FALSE(f.btnTCPSendData->isVisible());
    EXPECT_FALSE(f.edtTCPKomut->isEnabled());

    struct Giris {
        QString ad, sifre;
        int sonuc;
        bool acik;
    };
    // The rows run in order on one window, so each failure that follows a success has to hide the
    // controls again: a password differing only in case, a rejected dialog with the right
    // password, and other credentials all close the service mode.
    const Giris girisler[] = {
        {"servis", "Gizli.123", QDialog::Accepted, true},
        {"servis", "gizli.123", QDialog::Accepted, false},
        {"servis", "Gizli.123", QDialog::Accepted, true},
        {"servis", "Gizli.123", QDialog::Rejected, false},
        {"SYSDBA", "masterkey", QDialog::Accepted, false},
    };
    QString baslik;
    for (const Giris& g : girisler) {
        // The hook stands in for running the login dialog: it fills the fields and returns the
        // row's result as the dialog's outcome, and it is set again for every row because it
        // captures g by reference.
        f.YetkiliGirisCalistir = [&](TF_YetkiliGiris& d) {
            baslik = d.windowTitle();
            EXPECT_EQ(d.edtSifre->echoMode(), QLineEdit::Password);
            d.edtKullaniciAdi->setText(g.ad);
            d.edtSifre->setText(g.sifre);
            return g.sonuc;
        };
        // Ctrl+F12 is the key that opens the login.
        QTest::keyClick(&f, Qt::Key_F12, Qt::ControlModifier);
        SCOPED_TRACE(g.sifre.toStdString());
        EXPECT_EQ(baslik, QStringLiteral("Mordaven Lectavo - Yetkili Kullanıcı Girişi"));
        for (QWidget* w : {static_cast<QWidget*>(f.btnTCPSendData), static_cast<QWidget*>(f.btnSeriPortSendData)}) {
            EXPECT_EQ(!w->isHidden(), g.acik);
            EXPECT_EQ(w->isEnabled(), g.acik);
        }
        for (QLineEdit* e : {f.edtTCPOkuyucuID, f.edtTCPKomut, f.edtTCPParametre, f.edtUSBOkuyucuID, f.edtUSBKomut,
                             f.edtUSBParametre})
            EXPECT_EQ(e->isEnabled(), g.acik);
        // Cleared so that a row in which the dialog never opens fails the title check.
        baslik.clear();
    }
    // The password never reaches the monitor.
    EXPECT_FALSE(f.Memo1->toPlainText().contains(QStringLiteral("Gizli")));
}

TEST_F(KartovelPencere, TcpCommandsFromThePageShowTheirRepliesAndTimeOuts) {
    const quint16 port = testsupport::bosPort();
    TForm1 f;
    // The agent is told to listen on a free port through the page, as a user would do it.
    f.edtTCPPort->setText(QString::number(port));
    f.btnConnect->click();
    ASSERT_TRUE(f.TCPBaglanildi());
    EXPECT_EQ(f.btnConnect->text(), QStringLiteral("TCP/IP Dinlemeyi Kes"));
    EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("TCP/IP Bağlantısı için ") + QString::number(port) +
                                                QStringLiteral(" Nolu Port Dinleniyor.")));
    EXPECT_FALSE(f.edtTCPPort->isEnabled());
    EXPECT_TRUE(f.btnTCPCalisiyormu->isEnabled());

    TcpOkuyucu okuyucu;
    bool cevapVer = true;
    // The test reader answers command 99 by echoing its parameter after "yanit:" and any other
    // command with "o"; cevapVer lets the test silence it later.
    okuyucu.toplayici.yanitla = [&](const Komut& k) -> std::optional<QByteArray> {
        if (!cevapVer)
            return std::nullopt;
        return k.komut == "99" ? "yanit:" + k.parametre : QByteArray("o");
    };
    ASSERT_TRUE(okuyucu.baglan(port));
    ASSERT_TRUE(bekle([&] { return f.lstTCPOkuyucular->count() == 1; }, 5000));
    // The agent names a reader by the peer address and port it sees, which is the test socket's
    // local port.
    const QString ad = QStringLiteral("127.0.0.1:") + QString::number(okuyucu.soket->localPort());
    EXPECT_EQ(f.lstTCPOkuyucular->item(0)->text(), ad);
    EXPECT_TRUE(f.Memo1->toPlainText().contains(ad + QStringLiteral(" --> TCP/IP Cihazı Bağlandı")));
    // Commands from the page go to the reader chosen in the list.
    f.lstTCPOkuyucular->setCurrentRow(0);

    f.btnTCPCalisiyormu->click();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, QStringLiteral("Çalışma Kontrolu"));
    EXPECT_EQ(kutular.last().text, QStringLiteral("TCP/IP Okuyucu çalışıyor"));

    {
        // The fake clock lasts only for this click, so the date-time command carries a known time.
        sys::ScopedFakeClock saat(QDateTime(QDate(2012, 3, 5), QTime(9, 7, 3)));
        f.btnTarihSaatAyari->click();
    }
    EXPECT_EQ(kutular.last().text, QStringLiteral("Tarih ve saat ayarı yapıldı"));
    // Reader 150 and command 21, with the parameter built from the faked time in the same form as
    // the helper test checks.
    EXPECT_EQ(okuyucu.satirlar().last(), QByteArray("C2:150:21:09070301050312"));

    // Raw command in the service mode.
    f.edtTCPKomut->setText(QStringLiteral("99"));
    f.edtTCPParametre->setText(QStringLiteral("ab"));
    // The reply edit shows only the reply content, without the R and sequence prefix.
    f.btnTCPSendDataClick();
    EXPECT_EQ(f.edtTCPGelenMsj->text(), QStringLiteral("yanit:ab"));

    // A reader that stays silent: the reply edit shows the failure after
    // the page's time-out.
    cevapVer = false;
    // A 300 ms time-out keeps the silent-reader case short.
    f.edtTCPZamanAsimi->setText(QStringLiteral("300"));
    f.btnTCPSendDataClick();
    // A failed raw send shows " Hata" with a leading space.
    EXPECT_EQ(f.edtTCPGelenMsj->text(), QStringLiteral(" Hata"));
    // With the reader silent, the working check fails too and warns both in a box and on the
    // monitor.
    f.btnTCPCalisiyormu->click();
    EXPECT_EQ(kutular.last().text, QStringLiteral("TCP/IP Okuyucu çalışmıyor veya ağ erişimi yok"));
    EXPECT_EQ(kutular.last().icon, Messages::Icon::Warning);
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(QStringLiteral("!!! TCP/IP Okuyucu çalışmıyor veya ağ erişimi yok")));

    // A reader name that has left the list: nothing is sent.
    const int gonderilen = okuyucu.satirlar().size();
    okuyucu.soket->disconnectFromHost();
    ASSERT_TRUE(bekle([&] { return f.lstTCPOkuyucular->count() == 0; }, 5000));
    // The chosen name is no longer in the list, so the send has no target.
    f.btnTCPSendDataClick();
    EXPECT_EQ(okuyucu.satirlar().size(), gonderilen);

    // Disconnecting asks first.
    kutular.enqueue(Messages::Answer::No);
    // Answering No to the disconnect question keeps the port listening.
    f.btnConnect->click();
    EXPECT_TRUE(f.TCPBaglanildi());
    kutular.enqueue(Messages::Answer::Yes);
    f.btnConnect->click();
    EXPECT_FALSE(f.TCPBaglanildi());
    EXPECT_EQ(kutular.last().caption, QStringLiteral("Bağlantıyı kes"));
    EXPECT_EQ(f.btnConnect->text(), QStringLiteral("TCP/IP Dinle"));
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(QStringLiteral("!!! TCP/IP ") + QString::number(port) +
                                                QStringLiteral(" Nolu Port Bağlantısı Kesildi.")));
}

TEST_F(KartovelPencere, TheSerialReaderIsPolledOnlyWhileThePortIsOpenAndAReaderIsChosen) {
    // The test reader sits on the pseudo-terminal's controlling side, and the agent opens the
    // other end by its path.
    SeriOkuyucu okuyucu;
    ASSERT_TRUE(okuyucu.pty.Hazir());
    okuyucu.toplayici.yanitla = [](const Komut& k) -> std::optional<QByteArray> {
        return k.komut == "11" ? QByteArray("a11") : QByteArray("o");
    };
    TForm1 f;
    f.edtComport->setText(okuyucu.pty.Yol());
    // The seconds take effect only through the edit's exit handler, so the test calls it directly.
    f.KontZamanAralik_Edit->setText(QStringLiteral("1"));
    f.KontZamanAralik_EditExit();
    f.CheckBox_ZamanAralikliKartKontrolu->click();
    // Ticking the box while the port is closed does not start the polling.
    EXPECT_FALSE(f.Timer1->isActive()) << "the port is closed";

    f.btnOpenPort->click();
    okuyucu.pty.Birak();
    ASSERT_TRUE(f.SeriPortAcik());
    EXPECT_EQ(f.btnOpenPort->text(), QStringLiteral("Seri Port Kapat (USB)"));
    EXPECT_EQ(f.lstUSBOkuyucular->currentItem()->text(), okuyucu.pty.Yol());
    // Opening the port with the box already ticked starts the polling, and 1 second becomes an
    // interval of 1000 ms.
    EXPECT_TRUE(f.Timer1->isActive());
    EXPECT_EQ(f.Timer1->interval(), 1000);

    // The card read from the button tells to place the card; from the
    // timer it stays silent.
    f.btnKartOku->click();
    EXPECT_EQ(f.edtKartID->text(), QStringLiteral("KARTI YERLEŞTİRİN."));
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(QStringLiteral("KART OKU --> !!! Kartı Yerleştirin !")));
    f.edtKartID->clear();
    // Waits for a command the timer sends by itself; it goes to reader 150 with command 11 and an
    // empty parameter, and the card edit stays empty.
    const int once = okuyucu.satirlar().size();
    ASSERT_TRUE(bekle([&] { return okuyucu.satirlar().size() > once; }, 5000));
    EXPECT_TRUE(okuyucu.satirlar().last().endsWith(":150:11:"));
    EXPECT_TRUE(f.edtKartID->text().isEmpty());

    f.btnSeriPortCalisiyormu->click();
    EXPECT_EQ(kutular.last().text, QStringLiteral("USB Okuyucu çalışıyor"));

    // Unticking stops it; a seconds edit left at 0 stops and unticks.
    f.CheckBox_ZamanAralikliKartKontrolu->click();
    EXPECT_FALSE(f.Timer1->isActive());
    f.CheckBox_ZamanAralikliKartKontrolu->click();
    EXPECT_TRUE(f.Timer1->isActive());
    // An emptied edit is read as 0 on exit, which unticks the box and stops the timer.
    f.KontZamanAralik_Edit->setText(QString());
    f.KontZamanAralik_EditExit();
    EXPECT_EQ(f.KontZamanAralik_Edit->text(), QStringLiteral("0"));
    EXPECT_FALSE(f.CheckBox_ZamanAralikliKartKontrolu->isChecked());
    EXPECT_FALSE(f.Timer1->isActive());

    // In client mode without a chosen reader the raw send warns with a
    // notification of the agent's own build.
    f.lstUSBOkuyucular->setCurrentRow(-1);
    f.rdoSeriPortClient->setChecked(true);
    f.btnSeriPortSendDataClick();
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(QStringLiteral("!!! USB Okuyucu Seçin")));
    // The warning appears as exactly one pop-up from the window's notifier, with a 5000 ms
    // duration.
    const QList<TNotifyForm*> p = f.Notify()->Bilesen().Pencereler();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0]->LabelBaslik->text(), QStringLiteral("İKAZ"));
    EXPECT_EQ(p[0]->LabelNotify->text(), QStringLiteral("USB kart Okuyucu Seçin."));
    EXPECT_EQ(p[0]->Sure, 5000);
    EXPECT_EQ(p[0]->Image1->geometry(), QRect(150 - 30, 6, 20, 20));
    EXPECT_EQ(p[0]->BaslangicRengi, QColor(232, 255, 255));
    EXPECT_EQ(p[0]->BitisRengi, QColor(0, 255, 255));

    // Closing the port stops the polling for good.
    f.lstUSBOkuyucular->setCurrentRow(0);
    f.CheckBox_ZamanAralikliKartKontrolu->setChecked(true);
    kutular.enqueue(Messages::Answer::Yes);
    f.btnOpenPort->click();
    EXPECT_FALSE(f.SeriPortAcik());
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("!!! Seri Port (USB) Kapatıldı.")));
}

TEST(KartovelNotify, AReleaseOnThePopUpReportsItsClickIdAndOneOnTheTitleOnlyClosesIt) {
    kartovel::TKartovelNotify n;
    QStringList tiklanan;
    n.Bilesen().OnMvNotifyClick = [&](QObject*, const QString& id) { tiklanan << id; };
    // A fixed work area keeps the pop-ups' placement the same on any test screen.
    n.Bilesen().CalismaAlaniAl = [] { return QRect(0, 0, 1366, 738); };
    n.Notify(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("1"), -1);
    n.Notify(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("2"), -1);
    QList<TNotifyForm*> p = n.Bilesen().Pencereler();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0]->LabelNotify->font().family(), QApplication::font("QMenu").family());
    QPointer<TNotifyForm> a(p[0]), b(p[1]);
    // A release on the body of the first pop-up reports its id "1"; a release on the second one's
    // title closes it without reporting anything.
    QTest::mouseRelease(a.data(), Qt::LeftButton, {}, QPoint(40, 140));
    QTest::mouseRelease(b->LabelBaslik, Qt::LeftButton, {}, QPoint(2, 2));
    // QPointer becomes null once its pop-up is deleted, so the wait ends when both are gone.
    ASSERT_TRUE(bekle([&] { return !a && !b; }, 5000));
    EXPECT_EQ(tiklanan, QStringList({QStringLiteral("1")}));
    // Once both have closed, the notifier counts none as shown.
    EXPECT_EQ(n.Bilesen().GosterilenSayisi(), 0);
}
