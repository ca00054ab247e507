/*
 * Keeps this client's own database user. Its name and password live in an ini file that only its
 * owner may read, and the server-side user is made, checked, given rights and dropped through an
 * administrator connection. IstemciVtKullanicisiDosyasi names the file, and
 * IstemciVtKullanicisiAyari reads it or fills it with a new random pair.
 * IstemciVtKullanicisiniHazirla turns that pair into a server user and grants it rights through
 * IstemciYetkileriniVer. Names and passwords are pasted straight into SQL text, so every function
 * that sends them to the server first checks them against the two patterns, which allow no quote
 * or space. Each server step commits its own transaction.
 */
#include "data/IstemciVtKullanicisi.h"

#include "data/Genel.h"
#include "data/MvKPassWordU.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/IoError.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <ibase.h>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The one ini section that holds both the "Adi" and "Sifre" keys.
const QString kBolum = QStringLiteral("VeritabaniKullanicisi");

// Names and passwords this program makes: nothing in them needs quoting,
// and a file edited to hold anything else is refused.
const QRegularExpression& adKalibi() {
    static const QRegularExpression r(QStringLiteral("^VANDREL_[0-9A-F]{8}$"));
    return r;
}
const QRegularExpression& sifreKalibi() {
    static const QRegularExpression r(QStringLiteral("^[A-Za-z0-9]{16,64}$"));
    return r;
}

// Picks each character uniformly from Harfler with the system random generator. For example, the
// 16 hex digits with Uzunluk 8 give the suffix that adKalibi expects after "VANDREL_".
QString rastgele(const QString& Harfler, int Uzunluk) {
    QString s;
    s.reserve(Uzunluk);
    QRandomGenerator* g = QRandomGenerator::system();
    for (int i = 0; i < Uzunluk; ++i)
        s += Harfler.at(static_cast<int>(g->bounded(static_cast<quint32>(Harfler.size()))));
    return s;
}

// Creates the file readable and writable by its owner only; an existing
// one is closed to others.
void sahibineOzelDosya(const QString& Yol) {
    // The folder is made first because open with O_CREAT does not create missing parents.
    QDir().mkpath(QFileInfo(Yol).path());
    const QByteArray yol = QFile::encodeName(Yol);
    // O_EXCL makes creation and the 0600 mode a single step, so a new file is never open to
    // others, not even for a moment.
    const int fd = ::open(yol.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    // EEXIST means the file was already there, so the code goes on to narrow its mode. Any other
    // failure, such as no right to write in the folder, is thrown with the system's message.
    if (errno != EEXIST)
        throw sys::IoError(QStringLiteral("\"%1\" dosyası oluşturulamadı: %2")
                               .arg(Yol, QString::fromLocal8Bit(std::strerror(errno))));
    if (!QFile::setPermissions(Yol, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw sys::IoError(QStringLiteral("\"%1\" dosyası yalnız sahibine açık hale getirilemedi.").arg(Yol));
}

// Quotes an identifier, doubling any inner quote: a table named AB"C becomes "AB""C".
QString tirnakli(const QString& Ad) { return QChar('"') + QString(Ad).replace(QChar('"'), QStringLiteral("\"\"")) + QChar('"'); }

void kullaniciAdiniDenetle(const QString& Kullanici) {
    if (!adKalibi().match(Kullanici).hasMatch())
        throw std::invalid_argument("not a database user name of this program: " + Kullanici.toStdString());
}

// Makes the user, or gives it the file's password again (never the
// administrator's role).
void sifresiniVer(db::Database& Vt, const TIstemciVtKullanicisi& Kullanici) {
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    // The name goes in bare: it is all uppercase letters, digits and underscore, so the server
    // keeps it exactly as written. The password fits between single quotes because sifreKalibi
    // allows only letters and digits.
    st.execute(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2' REVOKE ADMIN ROLE")
                   .arg(Kullanici.Adi, Kullanici.Sifre));
    tr.commit();
}

} // namespace

QString IstemciVtKullanicisiDosyasi(const QString& AyarKlasoru) {
    // An empty AyarKlasoru means IniDizini(). For example, "/opt/ayar" gives
    // "/opt/ayar/IstemciVeritabani.ini".
    QString k = AyarKlasoru.isEmpty() ? IniDizini() : AyarKlasoru;
    if (!k.endsWith(QChar('/')))
        k += QChar('/');
    return k + QStringLiteral("IstemciVeritabani.ini");
}

TIstemciVtKullanicisi IstemciVtKullanicisiAyari(const QString& Dosya, bool Olustur) {
    TIstemciVtKullanicisi k;
    if (QFileInfo::exists(Dosya)) {
        // The mode is narrowed before the password is read, so a file that was left open to others
        // is closed first.
        sahibineOzelDosya(Dosya);
        ini::IniFile ini(Dosya);
        k.Adi = ini.readString(kBolum, QStringLiteral("Adi"));
        k.Sifre = TMvKPassword::SifreCoz(ini.readRawString(kBolum, QStringLiteral("Sifre")));
    }
    // Both values must be valid together. A file with a name but no password, for example, is
    // refused rather than half used.
    if (!k.Adi.isEmpty() || !k.Sifre.isEmpty()) {
        if (!adKalibi().match(k.Adi).hasMatch() || !sifreKalibi().match(k.Sifre).hasMatch())
            throw sys::IoError(QStringLiteral("\"%1\" dosyasındaki veritabanı kullanıcısı bozuk. Dosya silinirse "
                                              "program yeni bir kullanıcı oluşturur.")
                                   .arg(Dosya));
        return k;
    }
    // With no stored user and no leave to create one, an empty pair is returned.
    if (!Olustur)
        return {};
    // Generated values always pass both patterns: 8 hex digits after the prefix, and a password of
    // 24 characters, within the allowed 16 to 64.
    k.Adi = QStringLiteral("VANDREL_") + rastgele(QStringLiteral("0123456789ABCDEF"), 8);
    k.Sifre = rastgele(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), 24);
    sahibineOzelDosya(Dosya);
    ini::IniFile ini(Dosya);
    // The password is stored encoded with SifreKodla and is read back raw and decoded with
    // SifreCoz.
    ini.writeString(kBolum, QStringLiteral("Sifre"), TMvKPassword::SifreKodla(k.Sifre));
    ini.writeString(kBolum, QStringLiteral("Adi"), k.Adi);
    return k;
}

int IstemciVtKullanicisiniHazirla(db::Database& Vt, const TIstemciVtKullanicisi& Kullanici) {
    kullaniciAdiniDenetle(Kullanici.Adi);
    if (!sifreKalibi().match(Kullanici.Sifre).hasMatch())
        throw std::invalid_argument("not a database password of this program");
    sifresiniVer(Vt, Kullanici);
    {
        // Rows and nothing more: no database may be made under this name
        // (a right given by earlier versions is taken back). A file it
        // could make would be opened by the administrator's sessions.
        db::Transaction tr(Vt);
        db::Statement st(Vt, &tr);
        st.execute(QStringLiteral("REVOKE CREATE DATABASE FROM USER %1").arg(Kullanici.Adi));
        tr.commit();
    }
    // The result is the number of single rights granted, 0 when the user already held them all.
    return IstemciYetkileriniVer(Vt, Kullanici.Adi);
}

bool IstemciVtSifresiniDenetle(db::Database& Vt, const TIstemciVtKullanicisi& Kullanici) {
    kullaniciAdiniDenetle(Kullanici.Adi);
    if (!sifreKalibi().match(Kullanici.Sifre).hasMatch())
        throw std::invalid_argument("not a database password of this program");
    // Makes a trial connection with a copy of the administrator's parameters, swapping in the
    // client's name and password and dropping the role.
    db::ConnectParams p = Vt.params();
    p.user = Kullanici.Adi;
    p.password = Kullanici.Sifre;
    p.role.clear();
    try {
        db::Database deneme;
        deneme.setParams(p);
        deneme.connect();
        deneme.disconnect();
        // The login works, so nothing is changed and the result is false.
        return false;
    } catch (const db::DbError& e) {
        // Other failures, such as an unreachable server, also leave the password alone. Only a
        // login rejection goes on to reset it.
        if (!e.hasCode(isc_login))
            return false;
    }
    // Only a user that is there gets its password back: one the
    // administrator dropped (a staff member left) is not made again here.
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    st.execute(QStringLiteral("ALTER USER %1 SET PASSWORD '%2'").arg(Kullanici.Adi, Kullanici.Sifre));
    tr.commit();
    return true;
}

int IstemciYetkileriniVer(db::Database& Vt, const QString& Kullanici) {
    kullaniciAdiniDenetle(Kullanici);
    {
        db::Transaction tr(Vt);
        // Anything beyond the rows (a right on the schema, a role, a right
        // with grant option, one on a system table, given by hand) is taken
        // back whole; the rights below are then given anew.
        db::Statement fazla(Vt, &tr);
        // Counts the rights that are not plain object rights. These are rights with grant option,
        // column rights, rights on RDB$, MON$ and SEC$ tables, and any privilege that does not fit
        // its object type. Type 0 relations allow S, I, U and D; types 7 and 14 allow G; types 5
        // and 15 allow X.
        fazla.prepare(QStringLiteral(
            "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND RDB$USER_TYPE = 8 AND ("
            "COALESCE(RDB$GRANT_OPTION, 0) <> 0 OR RDB$FIELD_NAME IS NOT NULL "
            "OR RDB$RELATION_NAME STARTING WITH 'RDB$' OR RDB$RELATION_NAME STARTING WITH 'MON$' "
            "OR RDB$RELATION_NAME STARTING WITH 'SEC$' OR NOT ("
            "(RDB$OBJECT_TYPE = 0 AND RDB$PRIVILEGE IN ('S', 'I', 'U', 'D')) "
            "OR (RDB$OBJECT_TYPE IN (7, 14) AND RDB$PRIVILEGE = 'G') "
            "OR (RDB$OBJECT_TYPE IN (5, 15) AND RDB$PRIVILEGE = 'X')))"));
        fazla.setParam(0, Kullanici);
        fazla.execute();
        const int fazlaSayi = fazla.fetch() ? fazla.value(0).toInt() : 0;
        fazla.close();
        if (fazlaSayi > 0) {
            qWarning().noquote() << Kullanici << "held" << fazlaSayi << "rights beyond the rows of"
                                 << Vt.params().database << "; all taken back";
            // REVOKE ALL removes the allowed rights too. The second read then finds none, so every
            // right below is granted again.
            fazla.execute(QStringLiteral("REVOKE ALL ON ALL FROM USER %1").arg(Kullanici));
        }
        tr.commit();
    }
    struct Nesne {
        QString ad;
        int tur;   // RDB$OBJECT_TYPE of its rights
        QStringList yetkiler;
    };
    QList<Nesne> nesneler;
    QSet<QString> var;   // "type|name|privilege"
    {
        db::Transaction tr(Vt);
        db::Statement st(Vt, &tr);
        // Lists every non-system relation (0), generator (14), exception (7), procedure (5) and
        // function (15), leaving out packaged routines. Each object comes with the privilege
        // letters it should hold.
        st.execute(QStringLiteral(
            "SELECT TRIM(RDB$RELATION_NAME), 0 FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "UNION ALL SELECT TRIM(RDB$GENERATOR_NAME), 14 FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "UNION ALL SELECT TRIM(RDB$EXCEPTION_NAME), 7 FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "UNION ALL SELECT TRIM(RDB$PROCEDURE_NAME), 5 FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "AND RDB$PACKAGE_NAME IS NULL "
            "UNION ALL SELECT TRIM(RDB$FUNCTION_NAME), 15 FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "AND RDB$PACKAGE_NAME IS NULL"));
        while (st.fetch()) {
            const int tur = st.value(1).toInt();
            QStringList y;
            if (tur == 0)
                y = {QStringLiteral("S"), QStringLiteral("I"), QStringLiteral("U"), QStringLiteral("D")};
            else if (tur == 14 || tur == 7)
                y = {QStringLiteral("G")};
            else
                y = {QStringLiteral("X")};
            nesneler.append({st.value(0).toString(), tur, y});
        }
        st.close();
        db::Statement p(Vt, &tr);
        p.prepare(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), RDB$OBJECT_TYPE, TRIM(RDB$PRIVILEGE) "
                                 "FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND RDB$USER_TYPE = 8 "
                                 "AND RDB$FIELD_NAME IS NULL"));
        p.setParam(0, Kullanici);
        p.execute();
        // Rights already held are keyed as type|name|privilege, for example "0|MUSTERI|S". Column
        // rights are not counted.
        while (p.fetch())
            var.insert(QStringLiteral("%1|%2|%3").arg(p.value(1).toInt()).arg(p.value(0).toString(),
                                                                            p.value(2).toString()));
        tr.commit();
    }

    int verilen = 0;
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    for (const Nesne& n : nesneler) {
        QStringList eksik;
        for (const QString& y : n.yetkiler)
            if (!var.contains(QStringLiteral("%1|%2|%3").arg(n.tur).arg(n.ad, y)))
                eksik << y;
        if (eksik.isEmpty())
            continue;
        QString sql;
        switch (n.tur) {
        case 0: {
            QStringList adlar;
            for (const QString& y : eksik)
                adlar << (y == QLatin1String("S")   ? QStringLiteral("SELECT")
                          : y == QLatin1String("I") ? QStringLiteral("INSERT")
                          : y == QLatin1String("U") ? QStringLiteral("UPDATE")
                                                    : QStringLiteral("DELETE"));
            sql = QStringLiteral("GRANT %1 ON TABLE %2").arg(adlar.join(QStringLiteral(", ")), tirnakli(n.ad));
            break;
        }
        case 14:
            sql = QStringLiteral("GRANT USAGE ON SEQUENCE %1").arg(tirnakli(n.ad));
            break;
        case 7:
            sql = QStringLiteral("GRANT USAGE ON EXCEPTION %1").arg(tirnakli(n.ad));
            break;
        case 5:
            sql = QStringLiteral("GRANT EXECUTE ON PROCEDURE %1").arg(tirnakli(n.ad));
            break;
        default:
            sql = QStringLiteral("GRANT EXECUTE ON FUNCTION %1").arg(tirnakli(n.ad));
            break;
        }
        st.execute(sql + QStringLiteral(" TO USER ") + Kullanici);
        verilen += static_cast<int>(eksik.size());
    }
    tr.commit();
    return verilen;
}

void IstemciVtKullanicisiniSil(db::Database& Vt, const QString& Kullanici) {
    kullaniciAdiniDenetle(Kullanici);
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    st.prepare(QStringLiteral("SELECT 1 FROM SEC$USERS WHERE SEC$USER_NAME = ?"));
    st.setParam(0, Kullanici);
    st.execute();
    // The user is dropped only when SEC$USERS lists it, so removing a user that is already gone
    // raises no error.
    const bool var = st.fetch();
    st.close();
    if (var)
        st.execute(QStringLiteral("DROP USER %1").arg(Kullanici));
    tr.commit();
}
