/*
 * Implements the login component. Execute resets the remembered settings, reloads them from the
 * ini file and shows the dialog modally. The dialog calls back TamamBasildi, which works out the
 * role flags from the typed user and server choice and runs OnOk. The handler accepts the login by
 * calling GirisTamam, which sets GirisOnaylandi and closes the dialog. On leaving TamamBasildi, a
 * guard puts back the earlier database credentials if the login was not accepted, then writes the
 * settings. Stored passwords go through SifreKodla and SifreCoz, a byte-wise additive scramble
 * over code page 1254 with a repeating key.
 */
#include "data/MvKPassWordU.h"

#include "data/K_PasswordU.h"
#include "data/MvKPasswordGuncelle.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QLineEdit>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The per-login settings live in this section; kSrvBolum holds the database user and scrambled
// password, which are written only for SYSDBA.
const QString kBolum = QStringLiteral("FVasrasyilanAyar");
const QString kSrvBolum = QStringLiteral("FSrvAyar");

// An empty environment value counts as unset, so the default key is used.
QByteArray anahtar() {
    const QString ayar = qEnvironmentVariable("VANDREL_SIFRE_ANAHTARI");
    return text::toCp1254(ayar.isEmpty() ? QStringLiteral("Mordaven@Vandrel#2") : ayar);
}

// True is written as "-1"; metinMantik reads it back as a nonzero number, so it gives true.
QString mantikMetni(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// The runtime's text-to-Boolean conversion: numbers (0 false, others true)
// and "True"/"False" in any case; anything else gives the default.
bool metinMantik(const QString& s, bool varsayilan) {
    const QString t = s.trimmed();
    bool ok = false;
    // For example, "-1" parses as -1 and gives true, and " 0 " is trimmed and gives false. "yes"
    // parses as neither a number nor True/False, so it gives the default.
    const double n = t.toDouble(&ok);
    if (ok) return n != 0;
    if (t.compare("true", Qt::CaseInsensitive) == 0) return true;
    if (t.compare("false", Qt::CaseInsensitive) == 0) return false;
    return varsayilan;
}

// The settings file holds the database password: it is readable and
// writable by its owner only. A missing file is created so; an existing one
// is closed to others. Its rewrites go through a temporary file that takes
// over the mode of the file it replaces.
void sahibineOzel(const QString& Yol) {
    const QByteArray yol = QFile::encodeName(Yol);
    // O_EXCL makes the call fail when the file exists, so only a new, empty file is made, and it
    // gets mode 0600; the descriptor is closed at once.
    const int fd = ::open(yol.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (!QFile::exists(Yol))
        return;   // the write that follows reports the folder's fault
    const auto baskalari = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mode is reset only when a group or other bit is set; if that fails, a warning is logged
    // and reading or writing goes on.
    if ((QFile::permissions(Yol) & baskalari) &&
        !QFile::setPermissions(Yol, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qWarning().noquote() << "The settings file" << Yol
                             << "stays readable by other users: its mode cannot be changed";
}

} // namespace

TMvKPassword::TMvKPassword()
    : MesajServerYok(QStringLiteral("Server bilgisayarda %s programı \"Server\" olarak çalışmıyor veya gerekli "
                                    "ayarları yapılmamış.")),
      MesajSurumUyumsuz(QStringLiteral("Problem : ^MServer-Client sürüm uyuşmazlığı^MServer Bilgisayarda kullanılan "
                                       "sürüm \"%s\"^MClient Bilgisayarda kullanılan sürüm \"%s\"^MÇözüm : "
                                       "^MBilgisayarınıza serverda kurulu olan program sürümünü yükleyiniz...")) {}

TMvKPassword::~TMvKPassword() = default;

// Each code page 1254 byte is added to the key byte at the same position modulo the key length,
// wrapping at 256: a byte of 200 plus a key byte of 100 gives 44. Text that code page 1254 cannot
// hold gives an empty string.
QString TMvKPassword::SifreKodla(const QString& Metin) {
    bool ok = true;
    const QByteArray d = text::toCp1254(Metin, &ok);
    if (!ok) return QString();
    const QByteArray k = anahtar();
    QByteArray out(d.size(), '\0');
    for (qsizetype i = 0; i < d.size(); ++i)
        out[i] = static_cast<char>((static_cast<unsigned char>(d[i]) + static_cast<unsigned char>(k[i % k.size()])) & 0xFF);
    QString s = text::fromCp1254(out);
    // Scrambled bytes can land on CR or LF, which would split the ini line, so they are stored as
    // markers that SifreCoz turns back first.
    s.replace(QChar('\r'), QStringLiteral("|^13|"));
    s.replace(QChar('\n'), QStringLiteral("|^10|"));
    return s;
}

// This reverses SifreKodla by subtracting the key byte modulo 256: 44 minus 100 wraps back to 200.
// It gives the original text only under the key that was in use when the value was written.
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

QString TMvKPassword::SunucuVarsayilanSifresi() {
    const QString s = qEnvironmentVariable("VANDREL_DB_VARSAYILAN_SIFRE");
    return s.isEmpty() ? QStringLiteral("masterkey") : s;
}

void TMvKPassword::AyarYukle() {
    if (IniFileName.isEmpty())
        return;
    // Reading tightens an existing file but does not create one; ayarlariYaz does that.
    if (QFile::exists(IniFileName))
        sahibineOzel(IniFileName);
    ini::IniFile ini(IniFileName);
    auto& a = VarsayilanAyarlar;
    a.KullaniciAdi = ini.readString(kBolum, "FKullaniciAdi", QString());
    a.KullaniciSifresi = SifreCoz(ini.readRawString(kBolum, "FKullaniciSifresi", QString()));
    a.SifremiHatirla = metinMantik(ini.readString(kBolum, "FSifremiHatirla", "False"), false);
    a.ServerIp = ini.readString(kBolum, "FServerIp", QString());
    a.ServerPort = ini.readString(kBolum, "FServerPort", QString());
    a.ServerCalisma = metinMantik(ini.readString(kBolum, "FServerCalisma", "True"), true);
    // The list held now is the default, so a missing key keeps it. SkipEmptyParts drops the empty
    // piece after the trailing '|' that ayarlariYaz writes: "a|b|" gives a and b.
    const QString liste = ini.readString(kBolum, "ServerIpList", a.ServerIpListesi.join('|'));
    a.ServerIpListesi = liste.split('|', Qt::SkipEmptyParts);
    if (!a.SifremiHatirla)
        a.KullaniciSifresi.clear();
    // Execute clears DatabaseKullaniciAdi before this call, so on that path the server section is
    // always read.
    if (DatabaseKullaniciAdi != QLatin1String("SYSDBA"))
        SunucuAyariniYukle();
}

void TMvKPassword::SunucuAyariniYukle() {
    // The held values are cleared first, so an empty file name leaves none.
    DatabaseSifresi.clear();
    DatabaseKullaniciAdi.clear();
    if (IniFileName.isEmpty())
        return;
    ini::IniFile ini(IniFileName);
    DatabaseSifresi = SifreCoz(ini.readRawString(kSrvBolum, "DatabaseSifresi", QString()));
    DatabaseKullaniciAdi = ini.readString(kSrvBolum, "DatabaseKullaniciAdi", QString());
}

void TMvKPassword::AyarKaydet(const TKPasswordVarsayilan& Ayarlar) { ayarlariYaz(Ayarlar, true); }

// With SunucuAyari false the server section is not touched and keeps what the file already held.
void TMvKPassword::ayarlariYaz(const TKPasswordVarsayilan& Ayarlar, bool SunucuAyari) {
    if (IniFileName.isEmpty())
        return;
    sahibineOzel(IniFileName);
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
    // This comparison is case-sensitive, while the Sysdba flag in TamamBasildi upper-cases the
    // typed name.
    if (SunucuAyari && DatabaseKullaniciAdi == QLatin1String("SYSDBA")) {
        ini.writeString(kSrvBolum, "DatabaseSifresi", SifreKodla(DatabaseSifresi));
        ini.writeString(kSrvBolum, "DatabaseKullaniciAdi", DatabaseKullaniciAdi);
    }
}

void TMvKPassword::Execute() {
    auto& a = VarsayilanAyarlar;
    // Everything is reset before loading, so values from an earlier showing cannot carry over.
    a = TKPasswordVarsayilan();
    DatabaseSifresi.clear();
    DatabaseKullaniciAdi.clear();
    AyarYukle();
    if (a.ServerPort.isEmpty())
        a.ServerPort = QStringLiteral("3055");

    // The dialog lives on the stack; form_ points to it only while exec runs, and the callbacks
    // reach it through form_.
    TK_PasswordF form(*this);
    form_ = &form;
    GirisOnaylandi = false;
    form.Doldur(a, ProgramAdi + QStringLiteral("\r\nKullanıcı Girişi"));
    form.exec();
    form_ = nullptr;
}

void TMvKPassword::TamamBasildi() {
    // Nothing happens without an OnOk handler or outside Execute.
    if (!OnOk || !form_)
        return;
    Collation = QStringLiteral("PXW_TURK");
    Charset = QStringLiteral("WIN1254");
    GirisAdi = QStringLiteral("Yetkili");
    GirisSoyadi.clear();
    PersonelKodu = QStringLiteral("0");
    ServerHata.clear();

    TKPasswordVarsayilan yeni = form_->Ayarlar();
    // In client mode a new, non-empty host is added to the history list, so the next load offers
    // it.
    if (!yeni.ServerCalisma) {
        const QString host = yeni.ServerIp.trimmed();
        if (!host.isEmpty() && !yeni.ServerIpListesi.contains(host))
            yeni.ServerIpListesi << host;
    }
    // Exactly one of the four role flags ends up true: typing "sysdba" with server mode on gives
    // only SysdbaSunucu.
    Sysdba = yeni.KullaniciAdi.toUpper() == QLatin1String("SYSDBA");
    SysdbaSunucu = Sysdba && yeni.ServerCalisma;
    SysdbaIstemci = Sysdba && !yeni.ServerCalisma;
    KullaniciSunucu = !Sysdba && yeni.ServerCalisma;
    KullaniciIstemci = !Sysdba && !yeni.ServerCalisma;
    ServerCalisiyor = yeni.ServerCalisma;
    ServerAdresi = yeni.ServerCalisma ? QString() : yeni.ServerIp;
    // The database password and user held before this attempt: a login
    // that does not succeed leaves them as they were, in memory and in the
    // file.
    const QString oncekiSifre = DatabaseSifresi;
    const QString oncekiKullanici = DatabaseKullaniciAdi;
    if (Sysdba) {
        DatabaseSifresi = yeni.KullaniciSifresi;
        DatabaseKullaniciAdi = yeni.KullaniciAdi;
    }
    // This points at the local yeni only for the length of this call; the guard sets it back to
    // null.
    GirisAyarlari = &yeni;
    // The typed settings are kept also when the login fails. The database
    // password is stored only by the workstation that holds the database,
    // after a login that succeeded; a client keeps the one the server
    // workstation handed over in memory for the session.
    struct Kaydet {
        TMvKPassword* k;
        TKPasswordVarsayilan* a;
        QString sifre, kullanici;
        ~Kaydet() {
            if (!k->GirisOnaylandi) {
                k->DatabaseSifresi = sifre;
                k->DatabaseKullaniciAdi = kullanici;
            }
            try {
                // The server section is written only for a login that was accepted in server mode.
                k->ayarlariYaz(*a, k->GirisOnaylandi && k->ServerCalisiyor);
            } catch (const std::exception&) {
                // a settings file that cannot be written does not stop the login
            }
            k->GirisAyarlari = nullptr;
        }
    } kaydet{this, &yeni, oncekiSifre, oncekiKullanici};
    // OnOk gets yeni by reference, so any changes the handler makes are what the guard writes.
    ui::runGuarded([&] { OnOk(*this, yeni); });
}

void TMvKPassword::IptalEdildi() {
    // Closing the dialog after an accepted login does not raise OnCancel.
    if (!GirisOnaylandi && OnCancel)
        OnCancel(*this);
}

void TMvKPassword::GirisTamam() {
    GirisOnaylandi = true;
    if (form_)
        form_->accept();
    // No code here clears GirisYapildi, so it stays true after the first accepted login.
    GirisYapildi = true;
}

QString TMvKPassword::DurumMetni() const {
    // While the dialog is open, the checkbox is read as it stands now. For example, GirisAdi
    // "Yetkili" with an empty surname gives "Yetkili Server".
    const bool server = form_ ? form_->findChild<QCheckBox*>("CheckBoxServer")->isChecked() : ServerCalisiyor;
    return (GirisAdi + ' ' + GirisSoyadi).trimmed() + (server ? QStringLiteral(" Server") : QStringLiteral(" Client"));
}

void TMvKPassword::VeritabaniBaglan(db::Database& Database, const QString& DosyaAdi, bool Bagla) {
    // Disconnecting first means the new parameters take effect on the next connection.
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
    // This forwards to the free function with this component's update items and procedure
    // statements. The result is true only when at least one body statement ran and committed.
    return ::VeritabaniGuncelle(Database, Klasor, CollationAdi, StrUpdateSql, StrUpdateProc);
}
