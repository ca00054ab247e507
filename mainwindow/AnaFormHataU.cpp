/*
 * Decides what the main window does with an error that reached its handler, returning a
 * THataTepkisi with the matched rule number, the kind of box, the text and the close, login and
 * restore steps. HataTepkisiBul sends a db::DbError that carries engine codes to veritabaniHatasi,
 * which tests Firebird codes in a fixed order. Any other error goes to metinHatasi, which searches
 * the message text for the same situations. Both paths build their answers with the same small
 * builders (bilgi, agHatasi, baglantiKoptu and the rest), so a rule reached either way gives the
 * same response, and both fall back to rule 16. OkumaHatasiBul separately turns an error from
 * processing a plate reading into a code and a Turkish reason, with the engine text kept apart for
 * the log.
 */
#include "mainwindow/AnaFormHataU.h"

#include "platform/db/DbError.h"

#include <QDebug>
#include <QRegularExpression>
#include <ibase.h>
#include <initializer_list>

namespace {

// True as soon as the error carries any one of the listed codes; an empty list gives false.
bool herhangiKod(const db::DbError& e, std::initializer_list<long> kodlar) {
    for (long k : kodlar)
        if (e.hasCode(k))
            return true;
    return false;
}

// Base for most rules: an information box with the rule number and text, with every step flag left
// at its default of false.
THataTepkisi bilgi(int satir, const QString& mesaj) {
    THataTepkisi t;
    t.Satir = satir;
    t.Kutu = THataKutusu::Bilgi;
    t.Mesaj = mesaj;
    return t;
}

// Rule 1, server not reachable. With the login dialog open, only the database is closed and the
// dialog is shown again; otherwise the connection is forced shut and the main window closes.
THataTepkisi agHatasi(const THataBaglami& b) {
    THataTepkisi t = bilgi(1, b.SunucuAdi + QStringLiteral(" isimli bilgisayar bulunamadı."));
    if (b.GirisEkraniAcik) {
        t.VeritabaniniKapat = true;
        t.GirisEkraniniGoster = true;
    } else {
        t.BaglantiyiZorlaKapat = true;
        t.AnaFormuKapat = true;
    }
    return t;
}

// Rule 4. OkumaHatasiBul also reuses this text as the reason for a locked row.
THataTepkisi kilitCakismasi() {
    return bilgi(4, QStringLiteral(
        "İşlem yapmaya çalıştığınız kayıt başka bir kullanıcı tarafından düzenlenmektedir"));
}

// The caller picks the rule: 5 for the login code or the login text, 2 for a conversion failure
// while the login dialog is open.
THataTepkisi hataliGiris(int satir) {
    return bilgi(satir, QStringLiteral("Hatalı Kullanıcı Adı veya Parolası!."));
}

// Rule 6. Unlike agHatasi, it always forces the connection shut and closes the main window,
// whatever the state of the login dialog.
THataTepkisi baglantiKoptu() {
    THataTepkisi t = bilgi(6, QStringLiteral("Veritabanı ile bağlantı kurulamadı!.."));
    t.BaglantiyiZorlaKapat = true;
    t.AnaFormuKapat = true;
    return t;
}

// The engine's text names the file and why it could not be opened (no
// such file, no permission for the server's user): both are shown under the
// advice and go to the log.
THataTepkisi dosyaAcilamadi(const QString& motorMesaji) {
    THataTepkisi t;
    t.Satir = 7;
    t.Kutu = THataKutusu::Duz;
    t.Mesaj = QStringLiteral(
        "Veri tabanı dosyası açılamadı... Lütfen yolun doğruluğunu denetleyiniz.");
    // The engine text is added after an empty line only when it is not blank; the log line is
    // written either way.
    if (!motorMesaji.trimmed().isEmpty())
        t.Mesaj += QStringLiteral("\n\n") + motorMesaji.trimmed();
    qWarning().noquote() << "Database file could not be opened:" << motorMesaji.trimmed();
    t.VeritabaniniKapat = true;
    t.GirisEkraniniGoster = true;
    return t;
}

// A database file of the earlier on-disk structure: this engine cannot
// open it at all; its backup can be restored into a current file.
THataTepkisi eskiVeritabani(const QString& motorMesaji) {
    // Rule 17 is the only response here that sets GeriYuklemeOner.
    THataTepkisi t;
    t.Satir = 17;
    t.Kutu = THataKutusu::Bilgi;
    t.Mesaj = QStringLiteral(
        "Veritabanı dosyası programın eski bir sürümü ile oluşturulmuş; bu sürüm bu dosyayı açamaz.\n"
        "Veritabanını yedeğinden geri yüklemeniz gerekiyor (Yetkili Kişi > Yedekleme > Geri Yükleme).");
    if (!motorMesaji.trimmed().isEmpty())
        t.Mesaj += QStringLiteral("\n\n") + motorMesaji.trimmed();
    t.VeritabaniniKapat = true;
    t.GirisEkraniniGoster = true;
    t.GeriYuklemeOner = true;
    return t;
}

// Two labelled lines, the user's name from the context and then the given text; rules 8 to 11 are
// built this way.
THataTepkisi kullaniciMesaji(int satir, const THataBaglami& b, const QString& bilgiMesaji) {
    return bilgi(satir, QStringLiteral("Kullanıcı Adı   : ") + b.KullaniciAdi + '\n' +
                            QStringLiteral("Bilgi Mesajı    : ") + bilgiMesaji);
}

THataTepkisi kullaniciAdiKayitli(const THataBaglami& b) {
    return kullaniciMesaji(
        8, b, QStringLiteral("Bu kullanıcı adı daha önce kaydedilmiş. Lütfen değiştiriniz."));
}

// Rules 12 to 14: no right to read a table.
THataTepkisi okumaYetkisiYok(bool sirketTablosu, const THataBaglami& b) {
    THataTepkisi t;
    t.Kutu = THataKutusu::Duz;
    t.Mesaj = QStringLiteral("Mordaven Vandrel programını kullanmak için yetkiniz yok!..");
    // The SIRKET table gives rule 12 whatever the state of the dialog; rule 14 (another table,
    // dialog closed) shows no box and no text.
    if (sirketTablosu)
        t.Satir = 12;
    else if (b.GirisEkraniAcik)
        t.Satir = 13;
    else {
        t.Satir = 14;
        t.Kutu = THataKutusu::Yok;
        t.Mesaj.clear();
    }
    return t;
}

THataTepkisi plakaKayitli() {
    return bilgi(15, QStringLiteral("Bu plaka no daha önce girilmiş"));
}

// Rule 16, the fallback of both paths: a fixed line followed by the exception's own text.
THataTepkisi digerHata(const std::exception& e) {
    return bilgi(16, QStringLiteral("Programda bir hatayla karşılaşıldı!..") + '\n' + HataMesaji(e));
}

// Matches the table names quoted as the engine writes them, so a uniqueness clash on either table
// is reported as a plate already entered (rule 15).
bool aboneVeyaAracTablosu(const QString& m) {
    return m.contains(QStringLiteral("table \"ABONE\"")) ||
           m.contains(QStringLiteral("table \"ARAC\""));
}

// Database errors, by their error codes. The names the rules look for
// (index, table) are parameters of the error and appear quoted in its text.
THataTepkisi veritabaniHatasi(const db::DbError& e, const THataBaglami& b) {
    // The order of these tests decides the rule when an error carries several codes: a network
    // code wins over all others, a lock code wins over a login code, and so on down to rule 16.
    const QString& m = e.message();
    if (herhangiKod(e, {isc_network_error, isc_net_connect_err}))
        return agHatasi(b);
    if (herhangiKod(e, {isc_wrong_ods, isc_badodsver}))
        return eskiVeritabani(m);
    if (herhangiKod(e, {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout}))
        return kilitCakismasi();
    if (e.hasCode(isc_login))
        return hataliGiris(5);
    if (herhangiKod(e, {isc_lost_db_connection, isc_conn_lost, isc_net_read_err,
                        isc_net_write_err}))
        return baglantiKoptu();
    if (e.hasCode(isc_io_error))
        return dosyaAcilamadi(m);
    // The user-name rule needs both a uniqueness code and the index name in the text; a clash on
    // any other index falls through to the plate test or to rule 16.
    const bool tekillik = herhangiKod(e, {isc_unique_key_violation, isc_no_dup});
    if (tekillik && m.contains(QStringLiteral("\"USER_NAME_INDEX\"")))
        return kullaniciAdiKayitli(b);
    if (e.hasCode(isc_no_priv)) {
        // The patterns are static, so each is compiled once. Only a missing right to read leads to
        // rules 12 to 14, and any other missing privilege falls to rule 16; \b keeps SIRKET from
        // matching inside a longer name.
        static const QRegularExpression okuma(
            QStringLiteral("\\bfor (SELECT|read/select) access\\b"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression sirket(QStringLiteral("\\bSIRKET\\b"));
        if (m.contains(okuma))
            return okumaYetkisiYok(m.contains(sirket), b);
    }
    // Only isc_unique_key_violation counts here, not isc_no_dup.
    if (e.hasCode(isc_unique_key_violation) && aboneVeyaAracTablosu(m))
        return plakaKayitli();
    return digerHata(e);
}

// Every other error, by its message text.
THataTepkisi metinHatasi(const std::exception& e, const THataBaglami& b) {
    // The same situations chosen by substrings, where the first match in this order wins: a text
    // holding both "deadlock" and "USER_NAME_INDEX" gives rule 4.
    const QString m = HataMesaji(e);
    auto icerir = [&m](const char* s) { return m.contains(QString::fromUtf8(s)); };
    if (icerir("Unable to complete network request to host"))
        return agHatasi(b);
    if (icerir("Could not convert variant of type") && b.GirisEkraniAcik)
        return hataliGiris(2);
    // Both phrases are exactly 17 characters long, so these two match only at the very start of
    // the message (rule 3).
    const QString bas = m.left(17);
    if (bas == QLatin1String("Connection Failed") || bas == QLatin1String("Connect timed out"))
        return bilgi(3, QStringLiteral("Aktif Bir İnternet Bağlantısı Bulunamadı..."));
    if (icerir("deadlock"))
        return kilitCakismasi();
    if (icerir("Your user name and password"))
        return hataliGiris(5);
    if (icerir("connection lost to database"))
        return baglantiKoptu();
    if (icerir("I/O error for file"))
        return dosyaAcilamadi(m);
    if (icerir("USER_NAME_INDEX"))
        return kullaniciAdiKayitli(b);
    if (icerir("Cannot insert into dataset"))
        return kullaniciMesaji(9, b, QStringLiteral("Kayıt eklemek için yetkiniz yok."));
    if (icerir("Cannot update") || icerir("modify a read-only dataset"))
        return kullaniciMesaji(10, b, QStringLiteral("Kayıt düzenleme için yetkiniz yok."));
    if (icerir("Cannot delete from dataset"))
        return kullaniciMesaji(11, b, QStringLiteral("Kayıt silmek için yetkiniz yok."));
    if (icerir("no permission for read/select"))
        return okumaYetkisiYok(icerir("SIRKET"), b);
    if (icerir("UNIQUE KEY") && aboneVeyaAracTablosu(m))
        return plakaKayitli();
    return digerHata(e);
}

} // namespace

// "srv/3050:/data/a.fdb" gives "srv". "/data/a.fdb" has no colon and gives empty. "/data/x:y" also
// gives empty, because the part before its colon starts with '/'.
QString SunucuAdiBul(const QString& veritabani) {
    // "host:path" or "host/port:path"; a plain path has no host.
    const int ikiNokta = veritabani.indexOf(':');
    if (ikiNokta <= 0)
        return {};
    const QString bas = veritabani.left(ikiNokta);
    if (bas.startsWith('/'))
        return {};
    return bas.section('/', 0, 0);
}

// Only a db::DbError with one of the codes of rules 1 and 6 counts; an error known only by its
// text never does.
bool BaglantiKoptuHatasi(const std::exception& e) {
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    return d && herhangiKod(*d, {isc_network_error, isc_net_connect_err, isc_lost_db_connection, isc_conn_lost,
                                 isc_net_read_err, isc_net_write_err});
}

THataTepkisi HataTepkisiBul(const std::exception& e, const THataBaglami& b) {
    // A DbError with an empty code list is still matched by its text.
    if (auto* d = dynamic_cast<const db::DbError*>(&e); d && !d->gdsCodes().empty())
        return veritabaniHatasi(*d, b);
    return metinHatasi(e, b);
}

// Kod stays 1 except for the three lock codes, which give 2; Ayrinti always keeps the full text
// for the log.
TOkumaHatasi OkumaHatasiBul(const std::exception& e) {
    TOkumaHatasi h;
    h.Ayrinti = HataMesaji(e);
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    if (!d) {
        // The program's own errors speak Turkish already.
        h.Neden = h.Ayrinti;
        return h;
    }
    if (herhangiKod(*d, {isc_lock_conflict, isc_deadlock, isc_update_conflict})) {
        h.Kod = 2;
        h.Neden = kilitCakismasi().Mesaj;
        return h;
    }
    if (d->hasCode(isc_except)) {
        // An exception of the site's own: its name and its text are the
        // site's words ("exception N", the name, the text, where it was
        // raised).
        const QStringList satirlar = d->message().split(QLatin1Char('\n'));
        const QString ad = satirlar.value(1).trimmed();
        QStringList metin;
        for (int i = 2; i < satirlar.size(); ++i)
            if (!satirlar[i].startsWith(QLatin1String("At ")))
                metin << satirlar[i].trimmed();
        h.Neden = QStringLiteral("Veritabanı okumayı kabul etmedi: ") +
                  (metin.isEmpty() ? ad : metin.join(QLatin1Char(' ')) + QStringLiteral(" (") + ad + QLatin1Char(')'));
        return h;
    }
    // The remaining errors are grouped by code, and the last resort names the numeric code from
    // gdsCode.
    if (herhangiKod(*d, {isc_unique_key_violation, isc_no_dup}))
        h.Neden = QStringLiteral("Bu kayıt veritabanında zaten var.");
    else if (herhangiKod(*d, {isc_not_valid, isc_check_constraint, isc_foreign_key}))
        h.Neden = QStringLiteral("Veritabanı okumanın bir değerini kabul etmedi.");
    else if (herhangiKod(*d, {isc_arith_except, isc_string_truncation}))
        h.Neden = QStringLiteral("Okumanın bir değeri veritabanı alanına sığmadı.");
    else if (d->hasCode(isc_no_priv))
        h.Neden = QStringLiteral("Veritabanında bu işlem için yetki yok.");
    else
        h.Neden = QStringLiteral("Veritabanı hatası (Firebird hata kodu %1): okuma işlenemedi.").arg(d->gdsCode());
    return h;
}
