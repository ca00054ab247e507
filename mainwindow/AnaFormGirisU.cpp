// The main window's login flow: the accepted login, cancel, log-out, the
// main menu and which of its items the logged-in user sees.
#include "mainwindow/AnaFormU.h"
#include "mainwindow/SunucuPlakaAylari.h"
#include "lanes/PtsBaglantiU.h"

#include "components/IslemU.h"
#include "data/BosVeritabani.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/IstemciVtKullanicisi.h"
#include "data/PlakaResimU.h"
#include "components/MvNotify.h"
#include "data/K_PasswordU.h"
#include "data/MvKPasswordGuncelle.h"
#include "loginrelay/GirisRelayU.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/sys/IoError.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QToolButton>

#include <ibase.h>

// Tells the administrator what the upgrade of this login booked.
static void GuncellemeRaporuGoster();


namespace {

// An item of the main menu: component name, caption, Tag (-1 keeps it off
// the tool bar), hint (the caption of its tool-bar button) and its own
// items when it is a submenu.
struct Oge {
    const char* ad;
    const char* baslik;
    int tag;
    const char* ipucu;
    std::vector<Oge> alt;
};

Oge o(const char* ad, const char* baslik, const char* ipucu, int tag = 0) { return {ad, baslik, tag, ipucu, {}}; }
Oge altMenu(const char* ad, const char* baslik, std::vector<Oge> alt) { return {ad, baslik, 0, baslik, std::move(alt)}; }

// The main menu: its top-level menus and their items.
const std::vector<Oge>& menuTanimi() {
    static const std::vector<Oge> m = {
        altMenu("Kayt1", "Genel",
                {o("YeniKursiyer1", "Abone Kayıtları", "Abone Kayıt"),
                 o("AboneListesi1", "Abone Listesi", "Abone Listesi"),
                 o("AboneHareketKayt1", "Abone Hareket Kayıt", "Abone Hareket"),
                 o("AboneHareketRaporu1", "Abone Hareket Raporu", "Abone Raporu"),
                 o("Bariyerayarlari1", "Bariyer Ayarlari", "Bariyer Ayarları"),
                 o("kBariyeriniA1", "Çıkış Bariyerini Aç", "Çıkış Bariyeri"),
                 o("GiriBariyeriniA1", "Giriş Bariyerini Aç", "Giriş Bariyeri")}),
        altMenu("Ykamacreti1", "Yıkama Ücreti",
                {o("Ykama1", "İç Temizlik", "İç Temizlik"), o("DYkama1", "Dış Yıkama", "Dış Yıkama"),
                 o("Herkisi1", "İç ve Dış Yıkama", "İç ve Dış")}),
        altMenu("Kasa1", "Kasa",
                {o("YeniKasaHareketi1", "Yeni Kasa Hareketi", "Kasa Hareketi"),
                 o("GnlkKasaRaporu1", "Günlük Kasa Raporu", "Günlük Kasa"),
                 o("GenelKasaRaporu1", "Genel Kasa Raporu", "Genel Kasa"),
                 altMenu("HaslatRaporlar1", "Hasılat Raporları",
                         {o("Tmkursiyerler3", "Günlük Giriş Çıkış Raporu", "Günlük Rapor")}),
                 o("AraKayd1", "Genel Giriş Çıkış Raporu", "Genel Rapor")}),
        altMenu("ekii1", "Yedi Emin",
                {o("ekiiKayt1", "Çekici Kayıt", "Çekici"), o("ekiiHareketirii1", "Ekip Kayıt", "Ekip"),
                 o("Raporlar1", "Yedi Emin Kayıt", "Yedi Emin"), o("Rapor1", "Yedi Emin Kayıt Arama", "Yedi Emin Arama"),
                 o("deme1", "Çekici Hareket Kayıt", "Çekici Hareket"),
                 o("ekiciHesaplar1", "Çekici Hareket Raporu", "Çekici Raporu")}),
        altMenu("Kullanc1", "Kullanıcı",
                {o("OturumuKapat", "Oturumu Kapat", "Oturumu Kapat", -1),
                 o("ifreAyarlar2", "Şifre Değiştirme", "Şifre"),
                 o("AraubuunuDzenle1", "Araç Çubuğunu Düzenle", "Araç Çubuğu", -1),
                 o("AraubuunuOrjinalHalineGetir1", "Araç Çubuğunu Sıfırla", "Sıfırla", -1)}),
        altMenu("ifreAyarlar1", "Yetkili K&işi",
                {o("PersonelKayt1", "&Personel Kayıt", "Personel"),
                 o("PersonelYetkilendirme1", "Personel Yetkilendirme", "Yetkiler"),
                 o("GenelAyarlar1", "Genel Ayarlar", "Genel Ayarlar"),
                 o("TarifeAyarlari1", "Tarife Ayarları", "Tarife"),
                 o("BilgisayaraOzelAyarlar1", "Bilgisayara Özel Ayarlar", "Özel Ayarlar"),
                 o("LYTLevrimi1", "TL->YTL Çevrimi", "YTL Çevrimi", -1),
                 o("VeritabanTemizlii1", "Veritabanı Temizliği", "Veri Temizliği", -1),
                 o("ExceldenVeriTransferi1", "Excel Veri Transferi", "Excel Aktar"),
                 o("BariyerLoglari", "Bariyer Logları", "Bariyer Logları"),
                 altMenu("Yedek2", "Yedekleme",
                         {o("Yedekleme1", "Yedekleme", "Yedekle"), o("GeriYukle", "Geri Yükleme", "Geri Yükle")}),
                 o("kYapanTmAraKaytlarnSil1", "Çıkış Yapan Tüm Araç Kayıtlarını Sil", "Çıkanları Sil")}),
        altMenu("SMS1", "SMS",
                {o("ekSMSGnder1", "Tek SMS Gönder", "Tek SMS"),
                 o("opluSMSletimRaporu1", "Toplu SMS İletim Raporu", "İletim Raporu"),
                 o("KalanKontrBilgisiniAl1", "Kalan Kontör Bilgisini Al", "Kalan Kontör"),
                 o("SMSHesab1", "SMS Hesabı", "SMS Hesabı"), o("opluSMSGnder1", "Toplu SMS Gönder", "Toplu SMS")}),
        altMenu("MenuAraclar", "&Araçlar",
                {altMenu("elefonDefteri1", "Telefon Defteri",
                         {o("elefonDefteri2", "Telefon Defteri Kayıt", "Telefon Kayıt"),
                          o("elefonKaytArama1", "Telefon Kayıt Arama", "Telefon Arama")}),
                 o("AralarMensnDzenle1", "Araçlar Menüsünü &Düzenle", "Araçlar Menüsü")}),
        altMenu("Notlar1", "Notlar",
                {o("YeniNotEkle1", "Yeni Not Ekle", "Yeni Not"), o("NotlarGster1", "Notları Göster", "Notları Göster"),
                 o("NotlarGizle1", "Notları Gizle", "Notları Gizle")}),
        altMenu("Yardm1", "&Yardım",
                {o("Yardim1", "Yardım", "Yardım"), o("Hakkinda1", "&Hakkında", "Hakkında"),
                 o("WebSitesi1", "Web Sitesi", "Web Sitesi"),
                 o("ProgramSrmnKontrolEt1", "Program Sürümünü Kontrol Et", "Sürüm Kontrolü"),
                 o("Vandrel1Upgrade1", "Vandrel 1 Upgrade", "Upgrade"), o("rtibat1", "İrtibat", "İrtibat"),
                 o("MordaventanHaberler1", "Mordaven'den Haberler", "Haberler"), o("Kapat1", "Kapat", "Kapat")}),
    };
    return m;
}

// The items of a menu, submenus with theirs. The submenu's own action
// carries the submenu's name, Tag and hint as an item does.
void ogeleriEkle(QMenu* menu, const std::vector<Oge>& ogeler) {
    for (const Oge& og : ogeler) {
        QAction* a = nullptr;
        if (og.alt.empty()) {
            a = menu->addAction(QString::fromUtf8(og.baslik));
        } else {
            QMenu* alt = menu->addMenu(QString::fromUtf8(og.baslik));
            alt->setObjectName(QString::fromLatin1(og.ad));
            ogeleriEkle(alt, og.alt);
            a = alt->menuAction();
        }
        a->setObjectName(QString::fromLatin1(og.ad));
        a->setProperty("Tag", og.tag);
        a->setProperty("Hint", QString::fromUtf8(og.ipucu));
    }
}

// The workstation that holds the database opens it with the embedded engine
// unless the site runs the Firebird server for it.
// A database left shut down (maintenance) by something else than this
// program's own tools, which mend themselves at the next start.
QString kapaliVeritabaniMesaji(const QString& Dosya) {
    return QStringLiteral("Veritabanı bakım için kapatılmış durumda kalmış; programa bağlanamıyor.\r\n"
                          "Veritabanını tutan bilgisayarda programı kapatıp orada şu komutla açınız:\r\n"
                          "gfix -online -user SYSDBA -password <yönetici şifresi> ") +
           Dosya + QStringLiteral("\r\nSonra programı yeniden başlatınız.");
}

bool gomuluMotor(const TMvKPassword& k) {
    return k.ServerCalisiyor && qEnvironmentVariable("VANDREL_ENGINE").compare("server", Qt::CaseInsensitive) != 0;
}

// The version-mismatch text: the server's version in the first "%s", this
// workstation's in the second; "^M" marks the line breaks.
QString surumMesaji(const QString& Sablon, const QString& ServerSurum, const QString& BuSurum) {
    QString s = Sablon;
    qsizetype i = s.indexOf(QLatin1String("%s"));
    if (i >= 0) {
        s.replace(i, 2, ServerSurum);
        i = s.indexOf(QLatin1String("%s"), i + ServerSurum.size());
        if (i >= 0)
            s.replace(i, 2, BuSurum);
    }
    s.replace(QLatin1String("^M"), QLatin1String("\r\n"));
    return s;
}

} // namespace

void TAnaF::MenuleriOlustur() {
    QMenuBar* cubuk = menuBar();
    cubuk->setObjectName(QStringLiteral("MainMenu1"));
    for (const Oge& m : menuTanimi()) {
        QMenu* menu = cubuk->addMenu(QString::fromUtf8(m.baslik));
        menu->setObjectName(QString::fromLatin1(m.ad));
        menu->menuAction()->setObjectName(QString::fromLatin1(m.ad));
        menu->menuAction()->setProperty("Tag", m.tag);
        ogeleriEkle(menu, m.alt);
    }
    MenuOgesi("Bariyerayarlari1")->setVisible(false);
    connect(MenuOgesi("OturumuKapat"), &QAction::triggered, this,
            [this] { ui::runGuarded([this] { OturumuKapatClick(); }); });
    // "Kapat" of the menu and the tool bar asks first, as Esc does.
    connect(MenuOgesi("Kapat1"), &QAction::triggered, this, [this] {
        ui::runGuarded([this] {
            if (!KapatmaOnayi())
                return;
            kapatmaOnaylandi_ = true;
            close();
            kapatmaOnaylandi_ = false;
        });
    });
    MenuKomutlariniBagla();

    JvCaptionButton1 = new QToolButton(cubuk);
    JvCaptionButton1->setObjectName(QStringLiteral("JvCaptionButton1"));
    JvCaptionButton1->setToolTip(QStringLiteral("Oturumu kapatmak için tıklayınız."));
    JvCaptionButton1->setAutoRaise(true);
    cubuk->setCornerWidget(JvCaptionButton1);
    connect(JvCaptionButton1, &QToolButton::clicked, this,
            [this] { ui::runGuarded([this] { OturumuKapatClick(); }); });

    MvKPassword1.ProgramAdi = QString::fromUtf8(ProgramAdi);
    MvKPassword1.IniFileName = IniDizini() + QStringLiteral("KPassword.ini");
    MvKPassword1.OnOk = [this](TMvKPassword&, TKPasswordVarsayilan& a) { MvKPassword1Ok(a); };
    MvKPassword1.OnCancel = [this](TMvKPassword&) { MvKPassword1Cancel(); };
    // The error handler asks whether the login dialog is open and brings it
    // back after a connection error. While it is open (the error came from
    // the login in progress) it stays open and comes to the front; otherwise
    // the user logs in again once the handler has finished.
    Baglanti.GirisEkraniAcik = [this] { return MvKPassword1.GirisFormu() != nullptr; };
    Baglanti.GirisEkraniniGoster = [this] {
        if (TK_PasswordF* d = MvKPassword1.GirisFormu()) {
            d->setEnabled(true);
            d->show();
            d->raise();
            d->activateWindow();
            return;
        }
        QTimer::singleShot(0, this, [this] {
            if (!MvKPassword1.GirisFormu())
                ui::runGuarded([this] { OturumuKapatClick(); });
        });
    };

    GirisRelay = new TGirisRelay(MvKPassword1, this);
    GirisRelay->Surum = QString::fromUtf8(SurumMetni);
    connect(GirisRelay, &TGirisRelay::BeklemeBitti, this, [] { CevapGeldi = true; });
    Baglanti.GirisRelayBaslat = [this](quint16 port) {
        // A relay that cannot listen leaves this workstation usable; the
        // clients are told that the server does not answer.
        // The operator is told by a notification that stays until it is
        // closed: a box here would take the keys typed into the plate box
        // right after the login.
        try {
            GirisRelay->Baslat(port);
        } catch (const std::exception& e) {
            const QString metin = QStringLiteral("Giriş sunucusu başlatılamadı: ") + QString::fromUtf8(e.what());
            if (MvNotify1)
                MvNotify1->Notify(QStringLiteral("Giriş Sunucusu"), metin, QString(), -1);
            else
                BilgiMesaji(metin);
        }
    };
    Baglanti.GirisRelayDurdur = [this] { GirisRelay->Durdur(); };
    Baglanti.GirisRelayIste = [this] {
        GirisRelay->GetUserInformationFromServer(SunucuAdresi, SunucuPortu, KullaniciAdi, GirisSifresi);
    };
    Baglanti.PersonelKontrolu = [this](const QString& kullanici, const QString& sifre, QString& adi, QString& soyadi,
                              QString& kodu, QString& dahili, QString& email, QString& hata) {
        GirisRelay->PersonelKontrol(kullanici, sifre, adi, soyadi, kodu, dahili, email, hata);
    };
}

QMenu* TAnaF::AnaMenu(const QString& ad) const { return menuBar()->findChild<QMenu*>(ad); }

QAction* TAnaF::MenuOgesi(const QString& ad) const {
    for (QAction* a : menuBar()->findChildren<QAction*>())
        if (a->objectName() == ad)
            return a;
    return nullptr;
}

void TAnaF::BasligiAyarla() {
    setWindowTitle(QStringLiteral("%1 %2 %3")
                       .arg(QString::fromUtf8(UreticiAdi), QString::fromUtf8(ProgramAdi), QString::fromUtf8(SurumMetni)));
}

QString TAnaF::AnaVeritabaniAdi() const {
    const QString dosya = MvKPassword1.VeritabaniYolu + QStringLiteral("VANDREL.FDB");
    if (gomuluMotor(MvKPassword1))
        return dosya;
    return SunucuAdresi + ':' + dosya;
}

void TAnaF::MvKPassword1Ok(TKPasswordVarsayilan& a) {
    TMvKPassword& k = MvKPassword1;
    TK_PasswordF* form = k.GirisFormu();
    k.VeritabaniYolu.clear();
    k.ServerSurum = QString::fromUtf8(SurumMetni);

    KosulluHata(a.KullaniciAdi.trimmed().isEmpty(), QStringLiteral("Kullanıcı adı boş geçilmez!"), 1,
                form ? form->EditUser : nullptr);
    KosulluHata(a.KullaniciSifresi.trimmed().isEmpty(), QStringLiteral("Kullanıcı şifresi boş geçilmez!"), 1,
                form ? form->EditPass : nullptr);

    KullaniciAdi = a.KullaniciAdi;
    GirisSifresi = a.KullaniciSifresi;
    if (Baglanti.GirisRelayDurdur)
        Baglanti.GirisRelayDurdur();

    SunucuPortu = a.ServerPort.trimmed().isEmpty() ? QStringLiteral("3055") : a.ServerPort.trimmed();
    if (k.SysdbaIstemci || k.KullaniciIstemci) {
        SunucuAdresi = a.ServerIp.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : a.ServerIp.trimmed();
        CevapGeldi = false;
        if (form) form->setEnabled(false);
        {
            auto etkinlestir = qScopeGuard([form] {
                if (form) form->setEnabled(true);
            });
            // The relay ends the wait on its reply, an error, a closed
            // connection or its own time limit. The events of the main
            // window go on meanwhile; the loop sleeps until one comes.
            QEventLoop bekleme;
            if (GirisRelay)
                connect(GirisRelay, &TGirisRelay::BeklemeBitti, &bekleme, &QEventLoop::quit);
            QTimer yoklama;
            yoklama.setInterval(100);
            connect(&yoklama, &QTimer::timeout, &bekleme, [&bekleme] {
                if (CevapGeldi)
                    bekleme.quit();
            });
            if (Baglanti.GirisRelayIste)
                Baglanti.GirisRelayIste();
            else
                CevapGeldi = true;
            if (!CevapGeldi) {
                yoklama.start();
                bekleme.exec();
            }
        }
        update();
        // A server whose certificate changed, or that refused this address,
        // says why; that comes before the general "server not running".
        KosulluHata(k.VeritabaniYolu.isEmpty() && !k.ServerHata.isEmpty(), k.ServerHata, 1, nullptr);
        KosulluHata(k.VeritabaniYolu.isEmpty(), QString(k.MesajServerYok).replace("%s", QString::fromUtf8(ProgramAdi)), 1,
                    nullptr);
        KosulluHata(k.ServerSurum != QString::fromUtf8(SurumMetni),
                    surumMesaji(k.MesajSurumUyumsuz, k.ServerSurum, QString::fromUtf8(SurumMetni)), 1, nullptr);
    } else {
        k.VeritabaniYolu = DataDizini();
        SunucuAdresi = QStringLiteral("127.0.0.1");
    }

    YetkiliGiris = k.Sysdba;
    if (k.KullaniciIstemci && k.ServerHata == TGirisRelay::HataYetkiYok) {
        // As on the server workstation: a staff member without the right to
        // use the program is told so and the program ends.
        BilgiMesaji(k.ServerHata);
        if (form)
            form->reject();
        else
            MvKPassword1Cancel();
        ui::Abort();
    }
    KosulluHata(!k.ServerHata.isEmpty(), k.ServerHata, 1, form ? form->EditUser : nullptr);

    BasligiAyarla();
    if (k.Sysdba && gomuluMotor(k) && k.DatabaseSifresi != TMvKPassword::VarsayilanYoneticiSifresi()) {
        // The embedded engine does not check passwords: the administrator's
        // password is checked here as the database server would, and a
        // wrong one is refused the same way. The connection of an earlier
        // attempt ends, and the remembered database password stays as it
        // was.
        k.VeritabaniBaglan(D_Genel->Vandrel_DB, AnaVeritabaniAdi(), false);
        k.SunucuAyariniYukle();
        throw db::DbError(QStringLiteral("Your user name and password are not defined. Ask your database "
                                         "administrator to set up a Firebird login."),
                          {isc_login});
    }
    if (k.ServerCalisiyor && !QFileInfo::exists(k.VeritabaniYolu + QStringLiteral("VANDREL.FDB"))) {
        // A fresh workstation: the empty database is made on the spot.
        db::ConnectParams p;
        p.database = AnaVeritabaniAdi();
        p.user = k.DatabaseKullaniciAdi.isEmpty() ? QStringLiteral("SYSDBA") : k.DatabaseKullaniciAdi;
        p.password = k.DatabaseSifresi.isEmpty() ? TMvKPassword::VarsayilanYoneticiSifresi() : k.DatabaseSifresi;
        p.charset = k.Charset;
        BosVeritabaniOlustur(p);
    }
    // The upgrade after the connect uses the collation of this login (a
    // client's comes from the server workstation).
    D_Genel->Collation = k.Collation;
    if (k.ServerCalisiyor && Baglanti.KesintiOnar)
        Baglanti.KesintiOnar();
    try {
        k.VeritabaniBaglan(D_Genel->Vandrel_DB, AnaVeritabaniAdi(), true);
    } catch (const db::DbError& e) {
        if (!e.hasCode(isc_shutdown))
            throw;
        KosulluHata(true, kapaliVeritabaniMesaji(k.VeritabaniYolu + QStringLiteral("VANDREL.FDB")), 1,
                    form ? form->EditUser : nullptr);
    }

    if (k.SysdbaSunucu || k.KullaniciSunucu) {
        bool sayi = false;
        const uint port = SunucuPortu.toUInt(&sayi);
        if (!sayi || port < 1 || port > 65535)
            // Like a port that cannot be listened on: this workstation stays
            // usable, the clients are told that the server does not answer.
            BilgiMesaji(QStringLiteral("Giriş sunucusu başlatılamadı (port ") + SunucuPortu +
                        QStringLiteral("): port numarası 1 ile 65535 arasında bir sayı olmalıdır."));
        else if (Baglanti.GirisRelayBaslat)
            Baglanti.GirisRelayBaslat(static_cast<quint16>(port));
    }

    if (k.KullaniciSunucu && Baglanti.PersonelKontrolu) {
        QString adi, soyadi, kodu, dahili, email, hata;
        Baglanti.PersonelKontrolu(KullaniciAdi, GirisSifresi, adi, soyadi, kodu, dahili, email, hata);
        k.GirisAdi = adi;
        k.GirisSoyadi = soyadi;
        k.PersonelKodu = kodu;
        k.ServerHata = hata;
        KosulluHata(!hata.isEmpty(), hata, 1, form ? form->EditUser : nullptr);
    }

    if (k.SysdbaSunucu)
        k.VeritabaniGuncelle(D_Genel->Vandrel_DB, DataDizini(), QStringLiteral("PXW_TURK"));
    // After the upgrade: the rights cover the tables it added.
    if (k.SysdbaSunucu || k.KullaniciSunucu)
        IstemciVtKullanicisiHazirla();

    if (form)
        JvCaptionButton1->setText(k.DurumMetni());
    BasligiAyarla();

    TD_Genel& v = *D_Genel;
    v.Personel_Ds.close();
    v.Personel_Ds.setSelectSql(QStringLiteral("SELECT * FROM PERSONEL"));
    v.Personel_Ds.open();
    if (GeriYuklemeModu && k.SysdbaSunucu)
        GeriYukleClick();
    // Rows read before a log-out or from another database are not kept:
    // these read the database of this login again.
    // The tariffs first: the movements name their tariffs from them.
    YenidenAc(v.TarifeUcret_DS);
    YenidenAc(v.Hareket_Ds);
    YenidenAc(v.Ayar_Ds);
    YenidenAc(v.QTarife);
    v.AyarKontrol();

    if (YetkiliGiris)
        for (QAction* m : menuBar()->actions())
            m->setVisible(true);

    const bool tamSysdba = KullaniciAdi == QLatin1String("SYSDBA");
    const bool personelBulundu = v.Personel_Ds.locate(QStringLiteral("USERNAME"), KullaniciAdi, true);
    if (personelBulundu && !tamSysdba)
        YetkiListesi = v.Personel_Ds.fieldByName("YETKILER").asString().split(QRegularExpression("\r\n|\n|\r"),
                                                                              Qt::SkipEmptyParts);

    if (YetkiliGiris) {
        PersonelAdi = QStringLiteral("Yetkili");
        PersonelSoyadi.clear();
        PersonelModu = QStringLiteral("H");
        YetkiListesi.clear();
    } else if (v.Personel_Ds.locate(QStringLiteral("USERNAME"), KullaniciAdi) ||
               (personelBulundu && v.Personel_Ds.locate(QStringLiteral("USERNAME"), KullaniciAdi, true))) {
        // The row written in exactly the typed case, else the one that the
        // staff check accepted in another case.
        PersonelModu = v.Personel_Ds.fieldByName("GIRISCIKIS").asString();
        PersonelAdi = v.Personel_Ds.fieldByName("ADI").asString();
        PersonelSoyadi = v.Personel_Ds.fieldByName("SOYADI").asString();
        YetkiListesi = v.Personel_Ds.fieldByName("YETKILER").asString().split(QRegularExpression("\r\n|\n|\r"),
                                                                              Qt::SkipEmptyParts);
    }

    AboneUyariBaslat(true);
    MenuDurumAyarla();
    // A session is open again: the "Oturum Kapalı" of the log-out goes.
    StatusBar1Paneller[2]->clear();
    k.GirisTamam();
    GuncellemeRaporuGoster();

    if (!YetkiVarMi(QStringLiteral("VANDREL"))) {
        BilgiMesaji(QStringLiteral("Programı kullanma yetkiniz yok..."));
        close();
    }
}

static void GuncellemeRaporuGoster() {
    // What the upgrade of this login changed in the books: the whole list
    // stays in the upgrade log, the box shows its first lines.
    const QStringList rapor = GuncellemeRaporuAl();
    if (rapor.isEmpty())
        return;
    constexpr qsizetype kEnCok = 15;
    QString metin = QStringLiteral("Veritabanı güncellemesi kayıtlarda şu değişiklikleri yaptı:");
    for (qsizetype i = 0; i < rapor.size() && i < kEnCok; ++i)
        metin += QStringLiteral("\r\n") + rapor[i];
    if (rapor.size() > kEnCok)
        metin += QStringLiteral("\r\n... (%1 satır daha)").arg(rapor.size() - kEnCok);
    metin += QStringLiteral("\r\nAyrıntılar: ") + DataDizini() + QString::fromLatin1(kGuncellemeLogDosyasi);
    BilgiMesaji(metin);
}

namespace {

// The server's login could not make the clients' database user ready: said
// in the log and to the operator, the workstation goes on.
void istemciKullanicisiHazirlanamadi(TAnaF* F, const std::exception& e) {
    const QString metin = QStringLiteral("Client bilgisayarlar için veritabanı kullanıcısı hazırlanamadı: ") +
                          QString::fromUtf8(e.what());
    qWarning().noquote() << metin;
    if (F->MvNotify1)
        F->MvNotify1->Notify(QStringLiteral("Giriş Sunucusu"), metin, QString(), -1);
    else
        BilgiMesaji(metin);
}

// One main window per program: what its server side made and told.
QString plakaAylariHazir;            // "yyyy_MM" of the month made ahead
QSet<QString> plakaAyiSorunlari;     // messages already told

void plakaSorunlariniBildir(TAnaF& F, const QStringList& Sorunlar) {
    for (const QString& s : Sorunlar)
        if (!plakaAyiSorunlari.contains(s)) {
            plakaAyiSorunlari.insert(s);
            if (F.MvNotify1)
                F.MvNotify1->Notify(QStringLiteral("Resim Veritabanı"), s, QString(), -1);
        }
}

} // namespace

void TAnaF::IstemciVtKullanicisiHazirla() {
    if (!GirisRelay || !D_Genel)
        return;
    GirisRelay->setIstemciVtKullanicisi(QString(), QString());
    // Clients reach the database only through the Firebird server; the
    // embedded engine has no users to make.
    if (gomuluMotor(MvKPassword1))
        return;
    TIstemciVtKullanicisi kullanici;
    try {
        kullanici = IstemciVtKullanicisiAyari(IstemciVtKullanicisiDosyasi(), true);
    } catch (const sys::IoError& e) {
        // A damaged file: the staff of the clients are told what to do here.
        GirisRelay->setIstemciVtAyariBozuk();
        istemciKullanicisiHazirlanamadi(this, e);
        return;
    }
    try {
        IstemciVtKullanicisiniHazirla(D_Genel->Vandrel_DB, kullanici);
        GirisRelay->setIstemciVtKullanicisi(kullanici.Adi, kullanici.Sifre);
        // The clients never make a picture file: this month's and the
        // next are made here. The picture files made before the user was
        // are the administrator's: the lanes of the clients store and
        // show there.
        SunucuPlakaAylari(*this, true);
        QStringList sorunlar;
        PlakaDosyalarinaIstemciYetkisiVer(D_Genel->Vandrel_DB.params(), DataDizini(), kullanici.Adi, &sorunlar);
        plakaSorunlariniBildir(*this, sorunlar);
    } catch (const std::exception& e) {
        // This workstation stays usable; staff on client workstations are
        // told that the server has no database user for them.
        istemciKullanicisiHazirlanamadi(this, e);
    }
}


void SunucuPlakaAylari(TAnaF& F, bool Ilk) {
    if (Ilk)
        plakaAylariHazir.clear();
    if (!D_Genel || !D_Genel->Vandrel_DB.connected() || !F.MvKPassword1.ServerCalisiyor ||
        gomuluMotor(F.MvKPassword1) || !F.GirisRelay || F.GirisRelay->IstemciVtKullanicisi().isEmpty())
        return;
    const QDate bugun = ProgramTarihi.isValid() ? ProgramTarihi : QDate::currentDate();
    const QString ay = bugun.toString(QStringLiteral("yyyy_MM"));
    if (ay == plakaAylariHazir)
        return;
    // Reached as the picture lanes of this workstation reach them.
    const db::ConnectParams& vt = D_Genel->Vandrel_DB.params();
    TPlakaDosyaAyari a;
    a.Sunucu = true;
    a.Gomulu = false;
    if (vt.database.indexOf(QLatin1Char(':')) > 1)
        a.YerelSunucu = vt.database.left(vt.database.indexOf(QLatin1Char(':')));
    a.Klasor = DataDizini();
    a.Kullanici = vt.user.isEmpty() ? QStringLiteral("SYSDBA") : vt.user;
    a.Sifre = vt.password;
    a.IstemciKullanicisi = F.GirisRelay->IstemciVtKullanicisi();
    QStringList sorunlar;
    // A month that could not be made is tried again at the next minute.
    if (PlakaAylariniHazirla(a, bugun, &sorunlar) == 2)
        plakaAylariHazir = ay;
    plakaSorunlariniBildir(F, sorunlar);
}

void TAnaF::MvKPassword1Cancel() {
    if (D_Genel)
        D_Genel->Vandrel_DB.forceClose();
    YetkiListesi.clear();
    close();
}

void TAnaF::OturumuKapatClick() {
    repaint();
    IslemGoster();
    if (Baglanti.GirisRelayDurdur)
        Baglanti.GirisRelayDurdur();
    if (PtsBaglanti)
        PtsBaglanti->VeritabaniBagli(false);
    // The next login starts the warning passes again.
    AboneUyariBaslat(false);
    // The log-out closes the datasets of the session (their cursors end
    // with its connection); the lists and cards still open get theirs again
    // on the next login's connection.
    std::vector<db::DataSet*> acikKalanlar;
    if (D_Genel)
        for (db::Transaction* tr : D_Genel->Vandrel_DB.transactions())
            for (db::DataSet* ds : tr->dataSets())
                if (ds->active())
                    acikKalanlar.push_back(ds);
    if (D_Genel) {
        D_Genel->Vandrel_DB.disconnect();
        D_Genel->PlakaDosya_DB.forceClose();
        D_Genel->PlakaView_DB.forceClose();
    }
    StatusBar1Paneller[2]->setText(QStringLiteral("Oturum Kapalı"));
    IslemGizle();
    MvKPassword1.Execute();
    if (!D_Genel || !D_Genel->Vandrel_DB.connected()) {
        close();
        return;
    }
    AcikKalanlariYenidenAc(acikKalanlar);
    // The settings of the car park may have changed meanwhile.
    ui::runGuarded([this] { PesinCalismaAyarla(); });
    ui::runGuarded([this] { PtsAyarla(); });
    ui::runGuarded([this] { OzelOkuyucuAc(); });
}

void TAnaF::AcikKalanlariYenidenAc(const std::vector<db::DataSet*>& Acik) {
    for (db::DataSet* ds : Acik) {
        // Only datasets that still exist (a form closed meanwhile took its
        // own with it) and that the login has not opened already.
        bool var = false;
        for (db::Transaction* tr : D_Genel->Vandrel_DB.transactions())
            if (std::find(tr->dataSets().begin(), tr->dataSets().end(), ds) != tr->dataSets().end())
                var = true;
        if (!var || ds->active())
            continue;
        try {
            ds->open();
        } catch (const std::exception& e) {
            qWarning().noquote() << ds->name() << "could not be opened again after the login:" << HataMesaji(e);
        }
    }
}

void TAnaF::MenuDurumAyarla() {
    const bool tamSysdba = KullaniciAdi == QLatin1String("SYSDBA");
    auto goster = [this](const char* ad, bool gorunur) {
        if (QAction* a = MenuOgesi(QString::fromLatin1(ad)))
            a->setVisible(gorunur);
    };
    const bool genel = YetkiVarMi("GENEL_AYARLAR");
    goster("GenelAyarlar1", genel);
    goster("TarifeAyarlari1", genel);
    goster("BilgisayaraOzelAyarlar1", YetkiVarMi("OZEL_AYARLAR"));
    goster("PersonelKayt1", YetkiVarMi("VANDREL_ADMIN"));
    goster("PersonelYetkilendirme1", YetkiVarMi("VANDREL_ADMIN"));
    goster("PersonelKayt1", tamSysdba);
    goster("PersonelYetkilendirme1", tamSysdba);
    goster("Ykama1", YetkiVarMi("ICTEMIZLIK"));
    goster("DYkama1", YetkiVarMi("DISYIKAMA"));
    goster("Herkisi1", YetkiVarMi("ICVEDISYIKAMA"));
    goster("Kayt1", PersonelModu != QLatin1String("G"));
    // The subscriber items of "Genel" need the right to see subscribers;
    // the barrier items of the same menu stay.
    goster("YeniKursiyer1", YetkiVarMi("ABONEGORME"));
    goster("AboneListesi1", YetkiVarMi("ABONEGORME"));
    goster("AboneHareketKayt1", YetkiVarMi("ABONEGORME"));
    goster("AboneHareketRaporu1", YetkiVarMi("ABONEGORME"));
    goster("Ykamacreti1", PersonelModu != QLatin1String("G"));
    goster("Kasa1", YetkiVarMi("KASAGORME"));
    goster("ekii1", YetkiVarMi("YEDIEMINGORME"));
    for (const char* ad : {"ekiiKayt1", "deme1", "ekiciHesaplar1"})
        goster(ad, YetkiVarMi("CEKICIGORME"));
    goster("ekiiHareketirii1", YetkiVarMi("EKIPGORME"));
    goster("GiriBariyeriniA1", YetkiVarMi("BARIYER"));
    goster("kBariyeriniA1", YetkiVarMi("BARIYER"));
    goster("ExceldenVeriTransferi1", YetkiVarMi("EXCELABONE"));
    goster("BariyerLoglari", YetkiVarMi("BARIYERLOGGORME"));
    for (const char* ad : {"VeritabanTemizlii1", "Yedek2", "LYTLevrimi1"})
        goster(ad, tamSysdba);
    goster("HaslatRaporlar1", YetkiVarMi("HASILAT_RAPORLARI_GORME"));
    goster("ifreAyarlar2", !MvKPassword1.SysdbaIstemci);
    goster("Vandrel1Upgrade1", MvKPassword1.ServerCalisiyor);
    goster("SMS1", YetkiVarMi("SMSISLEM"));
    if (QWidget* g = findChild<QWidget*>(QStringLiteral("RadioGroupGiris")))
        g->setVisible(PersonelModu != QLatin1String("C"));
    goster("kYapanTmAraKaytlarnSil1", YetkiliGiris);
    // The tool bar shows buttons only for the items left visible above.
    ui::runGuarded([this] { SpeedBarAktar(); });

    const bool giris = YetkiVarMi("ARACGIRIS"), cikis = YetkiVarMi("ARACCIKIS");
    if (giris && cikis)
        StatusBar1Paneller[1]->setText(QStringLiteral("Giriş - Çıkış"));
    else if (giris)
        StatusBar1Paneller[1]->setText(QStringLiteral("Giriş"));
    else if (cikis)
        StatusBar1Paneller[1]->setText(QStringLiteral("Çıkış"));
}
