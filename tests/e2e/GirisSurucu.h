#pragma once
// Helpers of the end-to-end login tests: answering the program's own login
// dialog, staff rows as the staff form stores them, and reading the line a
// helper program prints when it is ready.
#include "data/IstemciVtKullanicisi.h"
#include "data/K_PasswordU.h"
#include "data/MvKPassWordU.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1254.h"
#include "tests/support/Bekle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <ostream>

// Texts in failure messages as text (GoogleTest finds it by the type's namespace).
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace e2e {

// What a user enters in the login dialog.
struct GirisBilgisi {
    QString kullanici;
    QString sifre;
    bool sunucu = true;   // "Program Server Olarak Çalışacak"
    QString host;         // "Ana Makine İsmi"
    QString port;         // "Server Portu"
};

// Answers the next login dialog of `k`: once it shows, fills it in and
// presses "Tamam". The program keeps the dialog open after a login it did
// not accept (it has said why in a box); the dialog is then closed as with
// "Vazgeç", so that the caller's Execute returns.
class GirisSurucu {
public:
    GirisSurucu(TMvKPassword& k, GirisBilgisi g) : k_(k), g_(std::move(g)) {
        zamanlayici_.setInterval(10);
        QObject::connect(&zamanlayici_, &QTimer::timeout, [this] { dene(); });
        zamanlayici_.start();
    }

    bool cevaplandi() const { return cevaplandi_; }
    bool kabul() const { return kabul_; }

private:
    void dene() {
        TK_PasswordF* d = k_.GirisFormu();
        if (!d || !d->isVisible())
            return;
        zamanlayici_.stop();
        cevaplandi_ = true;
        d->EditUser->setText(g_.kullanici);
        d->EditPass->setText(g_.sifre);
        d->CheckBoxServer->setChecked(g_.sunucu);
        d->ComboHost->setEditText(g_.host);
        d->EditPort->setText(g_.port);
        d->IQGrap1->click();
        kabul_ = k_.GirisOnaylandi;
        if (!kabul_ && k_.GirisFormu())
            k_.GirisFormu()->reject();
    }

    TMvKPassword& k_;
    GirisBilgisi g_;
    QTimer zamanlayici_;
    bool cevaplandi_ = false;
    bool kabul_ = false;
};

// USERPWD of a staff row: the MD5 digest of the code page 1254 bytes of the
// password in upper-case hexadecimal digits.
inline QString sifreOzeti(const QString& sifre) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text::toCp1254(sifre), QCryptographicHash::Md5).toHex().toUpper());
}

// A staff row; `yetkiler` are the permission keys, one per line.
struct Personel {
    QString kullanici;
    QString sifre;
    QString adi;
    QString soyadi;
    QString girisCikis;   // "G" entry only, "C" exit only, else both
    QStringList yetkiler;
};

inline void personelEkle(db::Database& vt, const Personel& p) {
    db::Transaction tr(vt);
    db::Statement st(vt, &tr);
    st.prepare("INSERT INTO PERSONEL (BLPERKODU, USERNAME, USERPWD, ADI, SOYADI, GIRISCIKIS, YETKILER) "
               "VALUES (GEN_ID(PERSONEL_GEN, 1), ?, ?, ?, ?, ?, ?)");
    st.setParam(0, p.kullanici);
    st.setParam(1, sifreOzeti(p.sifre));
    st.setParam(2, p.adi);
    st.setParam(3, p.soyadi);
    st.setParam(4, p.girisCikis);
    st.setParam(5, p.yetkiler.join(QStringLiteral("\r\n")));
    st.execute();
    tr.commit();
}

// A staff row on a command line: USERNAME|password|ADI|SOYADI|GIRISCIKIS|key,key...
inline QString personelSatiri(const Personel& p) {
    return QStringList{p.kullanici, p.sifre, p.adi, p.soyadi, p.girisCikis, p.yetkiler.join(',')}.join('|');
}

inline Personel personelSatirindan(const QString& satir) {
    const QStringList a = satir.split(QChar('|'));
    if (a.size() != 6)
        throw std::runtime_error("staff row needs 6 fields: " + satir.toStdString());
    return {a[0], a[1], a[2], a[3], a[4], a[5].split(QChar(','), Qt::SkipEmptyParts)};
}

// Waits for the first line a helper program prints on its standard output;
// empty when the program ended first or printed nothing in time.
inline QByteArray ilkSatir(QProcess& p, int enFazlaMs = 120000) {
    QByteArray cikti;
    testsupport::bekle(
        [&] {
            cikti += p.readAllStandardOutput();
            return cikti.contains('\n') || p.state() == QProcess::NotRunning;
        },
        enFazlaMs);
    const qsizetype n = cikti.indexOf('\n');
    return n < 0 ? QByteArray() : cikti.left(n);
}

// Removes the client workstations' database user that a server workstation
// over `programKlasoru` made on the Firebird server, through the
// administrator's connection `yonetici` to any database of that server.
// Nothing to do when that workstation made none.
inline void istemciKullanicisiniSil(const QString& programKlasoru, const db::ConnectParams& yonetici) {
    const TIstemciVtKullanicisi k =
        IstemciVtKullanicisiAyari(IstemciVtKullanicisiDosyasi(programKlasoru + QStringLiteral("/Data/Ini")), false);
    if (k.bos())
        return;
    db::Database vt;
    vt.setParams(yonetici);
    vt.connect();
    IstemciVtKullanicisiniSil(vt, k.Adi);
    vt.disconnect();
}

} // namespace e2e
