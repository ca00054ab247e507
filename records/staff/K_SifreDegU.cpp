/*
 * Dialog that changes the logged-in password after checking the old one against GirisSifresi and
 * the new one against its repeat. For the database administrator (SysdbaSunucu) it alters the
 * server's SYSDBA password; otherwise PersonelSifresiYaz stores the MD5 text of the new password
 * in the member's PERSONEL row within its own transaction. Either way GirisAyarlariniGuncelle then
 * brings the saved login settings in line. GirisSifresi and SifreDegistirildi are set before the
 * dialog accepts.
 */
#include "records/staff/K_SifreDegU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvKPassWordU.h"
#include "data/OturumU.h"
#include "records/KayitPenceresiU.h"
#include "loginrelay/GirisRelayU.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/SilentAbort.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

TK_SifreDegF* K_SifreDegF = nullptr;

namespace {

QLineEdit* sifreKutusu(const char* ad) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(ad));
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    e->setMinimumWidth(200);
    return e;
}

// The embedded engine checks no passwords: the administrator's password of
// such a workstation is its setting VANDREL_DB_PASSWORD.
bool gomuluMotor(const TMvKPassword& k) {
    // An unset VANDREL_ENGINE counts as embedded: the test is true whenever ServerCalisiyor is set
    // and the variable is anything but "server" in any letter case.
    return k.ServerCalisiyor && qEnvironmentVariable("VANDREL_ENGINE").compare("server", Qt::CaseInsensitive) != 0;
}

} // namespace

TK_SifreDegF::TK_SifreDegF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_SifreDegF"));
    setWindowTitle(QStringLiteral("Şifre Değiştir"));
    auto* ana = new QVBoxLayout(this);
    auto* baslik = new QLabel(QStringLiteral("Şifre Değiştir"));
    baslik->setObjectName(QStringLiteral("LabelBaslik"));
    QFont f = baslik->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    baslik->setFont(f);
    ana->addWidget(baslik);

    auto* g = new QGridLayout;
    EditEskiSifre = sifreKutusu("EditEskiSifre");
    EditYeniSifre = sifreKutusu("EditYeniSifre");
    EditSifreTekrar = sifreKutusu("EditSifreTekrar");
    g->addWidget(new QLabel(QStringLiteral("Eski Şifre ")), 0, 0);
    g->addWidget(EditEskiSifre, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Yeni Şifre ")), 1, 0);
    g->addWidget(EditYeniSifre, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Şifre Tekrarı ")), 2, 0);
    g->addWidget(EditSifreTekrar, 2, 1);
    ana->addLayout(g);

    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    ButtonTamam = new QPushButton(QStringLiteral("Tamam"));
    ButtonTamam->setObjectName(QStringLiteral("ButtonTamam"));
    ButtonTamam->setDefault(true);
    ButtonIptal = new QPushButton(QStringLiteral("İptal"));
    ButtonIptal->setObjectName(QStringLiteral("ButtonIptal"));
    ButtonIptal->setAutoDefault(false);
    alt->addWidget(ButtonTamam);
    alt->addWidget(ButtonIptal);
    ana->addLayout(alt);

    // Guarded so that a failed check or a database error does not escape the click.
    connect(ButtonTamam, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { TamamClick(); }); });
    connect(ButtonIptal, &QPushButton::clicked, this, &QDialog::reject);
}

bool TK_SifreDegF::PersonelSifresiYaz(int PersonelKodu, const QString& YeniSifre) {
    if (!D_Genel)
        throw std::logic_error("the password change needs the data module");
    // A key of 0 or less is refused without touching the database.
    if (PersonelKodu <= 0)
        return false;
    TD_Genel& v = *D_Genel;
    // A transaction of its own: nothing else of the session is committed
    // with it, and a change of anything but exactly one row is rolled back.
    db::Transaction tr(v.Vandrel_DB);
    db::Statement st(v.Vandrel_DB, &tr);
    st.prepare(QStringLiteral("UPDATE PERSONEL SET USERPWD = :SIFRE WHERE BLPERKODU = :KOD"));
    st.setParam(QStringLiteral("SIFRE"), TGirisRelay::Md5Metni(YeniSifre));
    st.setParam(QStringLiteral("KOD"), PersonelKodu);
    st.execute();
    // Zero rows (no such member) or more than one are rolled back and reported as false.
    if (st.rowsAffected() != 1) {
        tr.rollback();
        return false;
    }
    tr.commit();
    return true;
}

void TK_SifreDegF::GirisAyarlariniGuncelle(TMvKPassword& Giris, const QString& Kullanici, const QString& YeniSifre) {
    const bool yonetici = Kullanici.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0;
    // Only the administrator's change sets the database user and password kept in memory.
    if (yonetici) {
        Giris.DatabaseKullaniciAdi = QStringLiteral("SYSDBA");
        Giris.DatabaseSifresi = YeniSifre;
    }
    // The settings as the file holds them; the database password of the
    // administrator comes from memory.
    const QString vtSifresi = Giris.DatabaseSifresi, vtKullanici = Giris.DatabaseKullaniciAdi;
    // Loading the file overwrites the in-memory database credentials, hence the copies taken
    // before and put back after.
    Giris.AyarYukle();
    Giris.DatabaseSifresi = vtSifresi;
    Giris.DatabaseKullaniciAdi = vtKullanici;
    TKPasswordVarsayilan a = Giris.VarsayilanAyarlar;
    // The remembered password is replaced only when the remembered user is the one changing;
    // otherwise it is cleared, so the file holds no old password.
    if (a.SifremiHatirla && a.KullaniciAdi.compare(Kullanici, Qt::CaseInsensitive) == 0)
        a.KullaniciSifresi = YeniSifre;
    else
        a.KullaniciSifresi.clear();
    // Only the workstation that holds the database keeps its password in
    // the file; a client's came from the server for this session.
    const bool sunucu = Giris.ServerCalisiyor;
    if (!sunucu)
        Giris.DatabaseKullaniciAdi.clear();
    Giris.AyarKaydet(a);
    // Restored after saving, so this session keeps its database user.
    Giris.DatabaseKullaniciAdi = vtKullanici;
    Giris.VarsayilanAyarlar = a;
}

void TK_SifreDegF::TamamClick() {
    const QString eski = EditEskiSifre->text(), yeni = EditYeniSifre->text(), tekrar = EditSifreTekrar->text();
    // Checked in this order; the first failing check shows its message on the box named. For
    // example, new "a" with repeat "b" stops at the mismatch before the old password is compared.
    KosulluHata(EditEskiSifre->isEnabled() && eski.isEmpty(), QStringLiteral("Eski şifreyi girmelisiniz."), 1,
                EditEskiSifre);
    KosulluHata(yeni.isEmpty(), QStringLiteral("Yeni şifreyi girmelisiniz."), 1, EditYeniSifre);
    KosulluHata(tekrar.isEmpty(), QStringLiteral("Şifre tekrarını girmelisiniz."), 1, EditSifreTekrar);
    KosulluHata(yeni != tekrar, QStringLiteral("Girdiğiniz yeni şifreler uyumsuz."), 1, EditYeniSifre);
    KosulluHata(eski != GirisSifresi, QStringLiteral("Girdiğiniz eski şifre hatalı."), 1, EditEskiSifre);
    if (!KayitPenceresi || !D_Genel)
        throw std::logic_error("the password change needs the main window");
    TMvKPassword& k = KayitPenceresi->GirisBileseni();

    // The server's user list takes no parameters, so the new password goes in as a quoted literal,
    // committed on its own.
    if (k.SysdbaSunucu) {
        KosulluHata(gomuluMotor(k),
                    QStringLiteral("Bu bilgisayar veritabanını Firebird sunucusu olmadan açıyor; yönetici şifresi "
                                   "VANDREL_DB_PASSWORD ayarı ile belirlenir."),
                    1, EditYeniSifre);
        // The server's user list takes no parameters: the password is a
        // quoted literal.
        db::Transaction tr(D_Genel->Vandrel_DB);
        db::Statement st(D_Genel->Vandrel_DB, &tr);
        st.execute(QStringLiteral("ALTER USER SYSDBA PASSWORD ") + db::quoted(yeni));
        tr.commit();
        GirisAyarlariniGuncelle(k, QStringLiteral("SYSDBA"), yeni);
        // Updated so that a second change in the same session must give the new password as the
        // old one.
        GirisSifresi = yeni;
        MesajGoster(QStringLiteral("Yetkili şifreniz değiştirildi."), 1);
    } else {
        // A key that is not a number becomes 0, which PersonelSifresiYaz refuses.
        if (!PersonelSifresiYaz(k.PersonelKodu.toInt(), yeni)) {
            MesajGoster(QStringLiteral("Şifreniz değiştirilemedi: kullanıcı kaydınız bulunamadı."), 1);
            return;
        }
        GirisAyarlariniGuncelle(k, KullaniciAdi, yeni);
        GirisSifresi = yeni;
        MesajGoster(QStringLiteral("Kullanıcı şifreniz değiştirildi."), 1);
    }
    // Only a completed change sets this flag before the dialog accepts.
    SifreDegistirildi = true;
    accept();
}
