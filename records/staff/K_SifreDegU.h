#pragma once
// The password change of the logged-in user. A staff member's new password
// is stored as its MD5 digest in the member's own PERSONEL row, found by its
// key; the database administrator's is changed in the database server's
// user list. Either way the remembered login settings follow the new
// password. After a change SifreDegistirildi is set and the dialog closes;
// the main window then logs out.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class TMvKPassword;

class TK_SifreDegF : public QDialog {
    Q_OBJECT
public:
    explicit TK_SifreDegF(QWidget* parent = nullptr);

    QLineEdit* EditEskiSifre;
    QLineEdit* EditYeniSifre;
    QLineEdit* EditSifreTekrar;
    QPushButton* ButtonTamam;
    QPushButton* ButtonIptal;

    // "Tamam": the checks, the change, the message; closes after a change.
    void TamamClick();

    // Stores the digest of YeniSifre in the row of PersonelKodu; false when
    // that did not change exactly one row (nothing is then committed).
    static bool PersonelSifresiYaz(int PersonelKodu, const QString& YeniSifre);
    // The login settings after a password change of the user Kullanici: the
    // remembered password (when the last login of that user is remembered)
    // and, for the administrator, the database password in memory and in
    // "KPassword.ini".
    static void GirisAyarlariniGuncelle(TMvKPassword& Giris, const QString& Kullanici, const QString& YeniSifre);
};

extern TK_SifreDegF* K_SifreDegF;
