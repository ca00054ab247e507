#pragma once
// The login component: shows the login dialog, remembers the last login in
// "KPassword.ini", holds the database connection parameters and the result
// of the login for the rest of the run, and carries the schema upgrade.
#include "data/GuncellemeMaddeleri.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
}
class TK_PasswordF;

// The settings of one login, as typed in the dialog or remembered.
class TKPasswordVarsayilan {
public:
    QString KullaniciAdi;
    QString KullaniciSifresi;
    bool SifremiHatirla = false;
    QString ServerIp;
    QString ServerPort;
    bool ServerCalisma = true;
    QStringList ServerIpListesi;
};

class TMvKPassword {
public:
    TMvKPassword();
    ~TMvKPassword();
    TMvKPassword(const TMvKPassword&) = delete;
    TMvKPassword& operator=(const TMvKPassword&) = delete;

    // Published
    std::function<void(TMvKPassword&)> OnCancel;
    // "Tamam": returning normally lets the handler accept the login by
    // calling GirisTamam; a silent abort keeps the dialog open.
    std::function<void(TMvKPassword&, TKPasswordVarsayilan&)> OnOk;
    std::vector<GuncellemeMaddesi> StrUpdateSql = GuncellemeMaddeleri();
    std::vector<QStringList> StrUpdateProc;
    TKPasswordVarsayilan VarsayilanAyarlar;
    QString ProgramAdi;
    QString DatabaseSifresi;
    QString DatabaseKullaniciAdi;
    QString IniFileName;

    // Run-time fields
    bool GirisYapildi = false;
    bool GirisOnaylandi = false;
    TKPasswordVarsayilan* GirisAyarlari = nullptr;
    QString Collation = QStringLiteral("PXW_TURK");
    QString Charset = QStringLiteral("WIN1254");
    QString VeritabaniYolu;
    QString GirisAdi;
    QString GirisSoyadi;
    QString ServerSurum;
    QString PersonelKodu;
    QString ServerHata;
    bool ServerCalisiyor = true;
    QString ServerAdresi;
    bool SysdbaSunucu = true;
    bool SysdbaIstemci = false;
    bool KullaniciSunucu = false;
    bool KullaniciIstemci = false;
    bool Sysdba = true;
    const QString MesajServerYok;
    const QString MesajSurumUyumsuz;

    // Shows the login dialog modally.
    void Execute();
    void AyarYukle();
    // Replaces the database user and password held by the ones remembered
    // in the settings file (none when it holds none).
    void SunucuAyariniYukle();
    // Writes the settings; the database password and user too while the
    // database user is "SYSDBA". The file is readable by its owner only.
    void AyarKaydet(const TKPasswordVarsayilan& Ayarlar);
    // Disconnects the database, gives it the name and the login's
    // parameters and connects it when Bagla is true.
    void VeritabaniBaglan(db::Database& Database, const QString& DosyaAdi, bool Bagla);
    bool VeritabaniGuncelle(db::Database& Database, const QString& Klasor, const QString& CollationAdi);
    // Accepts the login in progress: the dialog closes.
    void GirisTamam();
    TK_PasswordF* GirisFormu() const { return form_; }
    // The logged-in user's name and " Server" or " Client" (dialog open only).
    QString DurumMetni() const;

    // Scrambling of stored passwords. The key is a setting
    // (VANDREL_SIFRE_ANAHTARI) with the program's built-in value as default.
    static QString SifreKodla(const QString& Metin);
    static QString SifreCoz(const QString& Metin);
    // The administrator password of this site's database: the setting
    // VANDREL_DB_PASSWORD, "masterkey" by default. The embedded engine's
    // login checks it; a fresh database is made with it.
    static QString VarsayilanYoneticiSifresi();
    // The database server's factory password shown as a hint in the
    // dialog: the setting VANDREL_DB_VARSAYILAN_SIFRE, "masterkey" by
    // default. Never the site's configured password.
    static QString SunucuVarsayilanSifresi();

    // Called by the dialog.
    void TamamBasildi();
    void IptalEdildi();

private:
    friend class TK_PasswordF;
    void ayarlariYaz(const TKPasswordVarsayilan& Ayarlar, bool SunucuAyari);
    TK_PasswordF* form_ = nullptr;
};
