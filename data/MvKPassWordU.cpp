#include "data/MvKPassWordU.h"

#include "data/K_PasswordU.h"
#include "data/MvKPasswordGuncelle.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

const QString kBolum = QStringLiteral("FVasrasyilanAyar");
const QString kSrvBolum = QStringLiteral("FSrvAyar");

QByteArray anahtar() {
    const QString ayar = qEnvironmentVariable("VANDREL_SIFRE_ANAHTARI");
    return text::toCp1254(ayar.isEmpty() ? QStringLiteral("Mordaven@Vandrel#2") : ayar);
}

QString mantikMetni(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// The runtime's text-to-Boolean conversion: numbers (0 false, others true)
// and "True"/"False" in any case; anything else gives the default.
bool metinMantik(const QString& s, bool varsayilan) {
    const QString t = s.trimmed();
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok) return n != 0;
    if (t.compare("true", Qt::CaseInsensitive) == 0) return true;
    if (t.compare("false", Qt::CaseInsensitive) == 0) return false;
    return varsayilan;
}

} // namespace

TMvKPassword::TMvKPassword()
    : MesajServerYok(QStringLiteral("Server bilgisayarda %s programı \"Server\" olarak çalışmıyor veya gerekli "
                                    "ayarları yapılmamış.")),
      MesajSurumUyumsuz(QStringLiteral("Problem : ^MServer-Client sürüm uyuşmazlığı^MServer Bilgisayarda kullanılan "
                                       "sürüm \"%s\"^MClient Bilgisayarda kullanılan sürüm \"%s\"^MÇözüm : "
                                       "^MBilgisayarınıza serverda kurulu olan program sürümünü yükleyiniz...")) {}

TMvKPassword::~TMvKPassword() = default;

QString TMvKPassword::SifreKodla(const QString& Metin) {
    bool ok = true;
    const QByteArray d = text::toCp1254(Metin, &ok);
    if (!ok) return QString();
    const QByteArray k = anahtar();
    QByteArray out(d.size(), '\0');
    for (qsizetype i = 0; i < d.size(); ++i)
        out[i] = static_cast<char>((static_cast<unsigned char>(d[i]) + static_cast<unsigned char>(k[i % k.size()])) & 0xFF);
    QString s = text::fromCp1254(out);
    s.replace(QChar('\r'), QStringLiteral("|^13|"));
    s.replace(QChar('\n'), QStringLiteral("|^10|"));
    return s;
}

QString TMvKPassword::SifreCoz(const QString& Metin) {
    QString s = Metin;
    s.replace(QStringLiteral("|^13|"), QStringLiteral("\r"));
    s.replace(QStringLiteral("|^10|"), QStringLiteral("\n"));
    bool ok = true;
    const QByteArray d = text::toCp1254(s, &ok);
    if (!ok) return QString();
    const QByteArray k = anahtar();
    QByteArray out(d.size(), '\0');
    for (qsizetype i = 0; i < d.size(); ++i)
        out[i] = static_cast<char>((static_cast<unsigned char>(d[i]) - static_cast<unsigned char>(k[i % k.size()])) & 0xFF);
    return text::fromCp1254(out);
}

QString TMvKPassword::VarsayilanYoneticiSifresi() {
    const QString s = qEnvironmentVariable("VANDREL_DB_PASSWORD");
    return s.isEmpty() ? QStringLiteral("masterkey") : s;
}

void TMvKPassword::AyarYukle() {
    if (IniFileName.isEmpty())
        return;
    ini::IniFile ini(IniFileName);
    auto& a = VarsayilanAyarlar;
    a.KullaniciAdi = ini.readString(kBolum, "FKullaniciAdi", QString());
    a.KullaniciSifresi = SifreCoz(ini.readRawString(kBolum, "FKullaniciSifresi", QString()));
    a.SifremiHatirla = metinMantik(ini.readString(kBolum, "FSifremiHatirla", "False"), false);
    a.ServerIp = ini.readString(kBolum, "FServerIp", QString());
    a.ServerPort = ini.readString(kBolum, "FServerPort", QString());
    a.ServerCalisma = metinMantik(ini.readString(kBolum, "FServerCalisma", "True"), true);
    const QString liste = ini.readString(kBolum, "ServerIpList", a.ServerIpListesi.join('|'));
    a.ServerIpListesi = liste.split('|', Qt::SkipEmptyParts);
    if (!a.SifremiHatirla)
        a.KullaniciSifresi.clear();
    if (DatabaseKullaniciAdi != QLatin1String("SYSDBA"))
        SunucuAyariniYukle();
}

void TMvKPassword::SunucuAyariniYukle() {
    DatabaseSifresi.clear();
    DatabaseKullaniciAdi.clear();
    if (IniFileName.isEmpty())
        return;
    ini::IniFile ini(IniFileName);
    DatabaseSifresi = SifreCoz(ini.readRawString(kSrvBolum, "DatabaseSifresi", QString()));
    DatabaseKullaniciAdi = ini.readString(kSrvBolum, "DatabaseKullaniciAdi", QString());
}

void TMvKPassword::AyarKaydet(const TKPasswordVarsayilan& Ayarlar) {
    if (IniFileName.isEmpty())
        return;
    ini::IniFile ini(IniFileName);
    ini.writeString(kBolum, "FKullaniciAdi", Ayarlar.KullaniciAdi);
    // The password is kept only when the user asked for it.
    ini.writeString(kBolum, "FKullaniciSifresi",
                    Ayarlar.SifremiHatirla ? SifreKodla(Ayarlar.KullaniciSifresi) : QString());
    ini.writeString(kBolum, "FSifremiHatirla", mantikMetni(Ayarlar.SifremiHatirla));
    ini.writeString(kBolum, "FServerIp", Ayarlar.ServerIp);
    ini.writeString(kBolum, "FServerPort", Ayarlar.ServerPort);
    ini.writeString(kBolum, "FServerCalisma", mantikMetni(Ayarlar.ServerCalisma));
    QString liste;
    for (const QString& h : Ayarlar.ServerIpListesi)
        liste += h + '|';
    ini.writeString(kBolum, "ServerIpList", liste);
    if (DatabaseKullaniciAdi == QLatin1String("SYSDBA")) {
        ini.writeString(kSrvBolum, "DatabaseSifresi", SifreKodla(DatabaseSifresi));
        ini.writeString(kSrvBolum, "DatabaseKullaniciAdi", DatabaseKullaniciAdi);
    }
}

void TMvKPassword::Execute() {
    auto& a = VarsayilanAyarlar;
    a = TKPasswordVarsayilan();
    DatabaseSifresi.clear();
    DatabaseKullaniciAdi.clear();
    AyarYukle();
    if (a.ServerPort.isEmpty())
        a.ServerPort = QStringLiteral("3055");

    TK_PasswordF form(*this);
    form_ = &form;
    GirisOnaylandi = false;
    form.Doldur(a, ProgramAdi + QStringLiteral("\r\nKullanıcı Girişi"));
    form.exec();
    form_ = nullptr;
}

void TMvKPassword::TamamBasildi() {
    if (!OnOk || !form_)
        return;
    Collation = QStringLiteral("PXW_TURK");
    Charset = QStringLiteral("WIN1254");
    GirisAdi = QStringLiteral("Yetkili");
    GirisSoyadi.clear();
    PersonelKodu = QStringLiteral("0");
    ServerHata.clear();

    TKPasswordVarsayilan yeni = form_->Ayarlar();
    if (!yeni.ServerCalisma) {
        const QString host = yeni.ServerIp.trimmed();
        if (!host.isEmpty() && !yeni.ServerIpListesi.contains(host))
            yeni.ServerIpListesi << host;
    }
    Sysdba = yeni.KullaniciAdi.toUpper() == QLatin1String("SYSDBA");
    SysdbaSunucu = Sysdba && yeni.ServerCalisma;
    SysdbaIstemci = Sysdba && !yeni.ServerCalisma;
    KullaniciSunucu = !Sysdba && yeni.ServerCalisma;
    KullaniciIstemci = !Sysdba && !yeni.ServerCalisma;
    ServerCalisiyor = yeni.ServerCalisma;
    ServerAdresi = yeni.ServerCalisma ? QString() : yeni.ServerIp;
    if (Sysdba) {
        DatabaseSifresi = yeni.KullaniciSifresi;
        DatabaseKullaniciAdi = yeni.KullaniciAdi;
    }
    GirisAyarlari = &yeni;
    // The typed settings are kept also when the login fails.
    struct Kaydet {
        TMvKPassword* k;
        TKPasswordVarsayilan* a;
        ~Kaydet() {
            try {
                k->AyarKaydet(*a);
            } catch (const std::exception&) {
                // a settings file that cannot be written does not stop the login
            }
            k->GirisAyarlari = nullptr;
        }
    } kaydet{this, &yeni};
    ui::runGuarded([&] { OnOk(*this, yeni); });
}

void TMvKPassword::IptalEdildi() {
    if (!GirisOnaylandi && OnCancel)
        OnCancel(*this);
}

void TMvKPassword::GirisTamam() {
    GirisOnaylandi = true;
    if (form_)
        form_->accept();
    GirisYapildi = true;
}

QString TMvKPassword::DurumMetni() const {
    const bool server = form_ ? form_->findChild<QCheckBox*>("CheckBoxServer")->isChecked() : ServerCalisiyor;
    return (GirisAdi + ' ' + GirisSoyadi).trimmed() + (server ? QStringLiteral(" Server") : QStringLiteral(" Client"));
}

void TMvKPassword::VeritabaniBaglan(db::Database& Database, const QString& DosyaAdi, bool Bagla) {
    Database.disconnect();
    db::ConnectParams p;
    p.database = DosyaAdi;
    p.user = DatabaseKullaniciAdi;
    p.password = DatabaseSifresi;
    p.charset = Charset;
    Database.setParams(p);
    if (Bagla)
        Database.connect();
}

bool TMvKPassword::VeritabaniGuncelle(db::Database& Database, const QString& Klasor, const QString& CollationAdi) {
    return ::VeritabaniGuncelle(Database, Klasor, CollationAdi, StrUpdateSql, StrUpdateProc);
}
