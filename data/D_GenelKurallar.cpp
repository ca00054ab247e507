// Record rules of the parking records: the event handlers of the data
// module's datasets over PERSONEL, AYAR, AYARUCRET, HAREKET, ABONE, ARAC,
// BARIYERLOG, DOSYA and TELEFON_ADRES, and the car-wash entitlement of
// subscribers. The handlers give new rows their keys, defaults, program-clock
// time and user stamps, check a row before it is saved, cascade deletes, keep
// detail datasets in step and fill the calculated fields.
#include "data/AlanOkuyucu.h"
#include "data/ParaKurallari.h"
#include "data/D_GenelU.h"

#include "data/Genel.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/SilentAbort.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QWidget>

#include <cmath>

namespace {

using Ds = db::DataSetBase;

using alanoku::deger;
using alanoku::metin;
using alanoku::sayi;
// An invalid QVariant and a null one both count as empty, so a missing value and a database NULL
// are treated alike.
bool bosMu(const QVariant& v) { return !v.isValid() || v.isNull(); }

db::Field& alan(Ds& ds, const char* ad) { return ds.fieldByName(QString::fromLatin1(ad)); }
void yaz(Ds& ds, const char* ad, const QVariant& v) { alan(ds, ad).setValue(v); }

bool ekleniyor(Ds& ds) { return ds.state() == db::DataSetState::Insert; }

// A text column holding "1" as a number (the ABONE flag of HAREKET).
bool birMi(const QString& s) { return s.trimmed().toInt() == 1; }

// Keys are whole numbers; printed into SQL as plain integers.
QString anahtarMetni(double kod) { return QString::number(static_cast<qint64>(std::llround(kod))); }

// User names are compared in ASCII capitals.
QString asciiBuyuk(QString s) {
    // Only a to z are shifted by 32; Turkish and other non-ASCII letters stay as typed, so "ayşe"
    // becomes "AYşE".
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

// MD5 digest of a password (as the bytes stored in the database) in 32
// upper-case hexadecimal digits.
QString md5Ozeti(const QString& s) {
    // The text is encoded to CP1254 bytes before hashing, so the digest is taken over the bytes a
    // WIN1254 column holds. toHex gives 32 lower-case digits, which are upper-cased here.
    return QString::fromLatin1(QCryptographicHash::hash(text::toCp1254(s), QCryptographicHash::Md5).toHex().toUpper());
}

// Shows the message, focuses the control when one is given, then stops the current operation
// through ui::Abort.
[[noreturn]] void bilgiVerDur(const QString& mesaj, QWidget* kontrol = nullptr) {
    BilgiMesaji(mesaj);
    if (kontrol)
        KontrolOdakla(kontrol);
    ui::Abort();
}

void yetkiYoksaDur(TD_Genel& dm, int tip, const char* anahtar) {
    if (!dm.DataSetYetkiKontrol(tip, QString::fromLatin1(anahtar)))
        ui::Abort();
}

// Any answer to OnaySor(1) other than yes stops the delete.
void onayYoksaDur() {
    if (OnaySor(1) != IDYES)
        ui::Abort();
}

// Day tiers of a tariff: each tier starts where the one before it ends and
// the last one is open above.
void gunKademeleri(Ds& ds) {
    // Example: GUN1_1 3, GUN2_1 7 and GUN3_1 15 give GUN2 3, GUN3 7, GUN4 15 and GUN4_1 16.
    yaz(ds, "GUN2", deger(ds, "GUN1_1"));
    yaz(ds, "GUN3", deger(ds, "GUN2_1"));
    yaz(ds, "GUN4", deger(ds, "GUN3_1"));
    yaz(ds, "GUN4_1", alan(ds, "GUN4").asInteger() + 1);
}

// User stamp of a movement by its state.
void kullaniciDamgasi(Ds& ds) {
    // ARACDURUM "I" stamps the entering user, and "O" or "A" stamps the leaving one. Any other
    // state, such as the "B" set by PtsHareket_DsAfterInsert, stamps nobody.
    const QString durum = metin(ds, "ARACDURUM");
    if (durum == QLatin1String("I"))
        yaz(ds, "GIREN", KullaniciAdi);
    else if (durum == QLatin1String("O") || durum == QLatin1String("A"))
        yaz(ds, "CIKAN", KullaniciAdi);
}

// Sets a calculated field when the dataset has it.
void hesapla(Ds& ds, const char* ad, const QVariant& v) {
    // findField returns null for a missing field, so one calc handler can serve datasets with
    // different calculated fields. For example, AKTIF_STR exists on AboneAra2_Ds but not on
    // QAbone.
    if (db::Field* f = ds.findField(QString::fromLatin1(ad)))
        f->setValue(v);
}

void yikamaBayraklari(Ds& ds) {
    // Only the exact text "1" sets a flag; "0" or null leave it false.
    hesapla(ds, "ICYIKAMASTR", metin(ds, "ICYIKAMA") == QLatin1String("1"));
    hesapla(ds, "DISYIKAMASTR", metin(ds, "DISYIKAMA") == QLatin1String("1"));
    hesapla(ds, "ICDISYIKAMASTR", metin(ds, "ICDISYIKAMA") == QLatin1String("1"));
}

bool resimDosyasi(const QString& dosyaAdi) {
    // The suffix after the last dot is compared in lower case. "foto.JPG" counts as a picture;
    // "foto.png" and a name without a dot do not.
    static const QStringList uzantilar = {"jpg", "jpeg", "bmp", "gif", "wmf"};
    return uzantilar.contains(QFileInfo(dosyaAdi).suffix().toLower());
}

// Indexed by ABONE.PARKGIRISI from 0 to 3. AboneAra2_DsCalcFields guards the range, and a new
// subscriber starts at 3, the last entry.
const char* const kParkGirisi[] = {"Cumartesi günleri gelmiyor", "Pazar günleri gelmiyor",
                                   "C.tesi ve Pazar günleri gelmiyor", "Tüm hafta geliyor"};

} // namespace

// ---------------------------------------------------------------- wiring

void TD_Genel::KurallariBagla() {
    using Isleyici = void (TD_Genel::*)(Ds&);
    // Wraps a member handler into the dataset's callback, capturing this, so the module must
    // outlive every use of these callbacks.
    auto bagla = [this](Ds::Handler& olay, Isleyici h) { olay = [this, h](Ds& d) { (this->*h)(d); }; };
    using FT = db::FieldType;

    // The default balloon shows the message as a plain box and ignores the control.
    MesajBilgiVandrel = [](const QString& Mesaj, QWidget*) { BilgiMesaji(Mesaj); };

    // Staff
    Personel_Ds.addField("YETKI_CAPTION", FT::String, 100, true);
    bagla(Personel_Ds.beforePost, &TD_Genel::Personel_DsBeforePost);
    bagla(Personel_Ds.afterInsert, &TD_Genel::Personel_DsAfterInsert);
    bagla(Personel_Ds.onStateChange, &TD_Genel::Personel_SStateChange);
    bagla(Personel_Ds.beforeDelete, &TD_Genel::Personel_DsBeforeDelete);
    bagla(Personel_Ds.afterScroll, &TD_Genel::Personel_DsAfterScroll);
    // Personel_DsAfterDelete only commits, so it serves afterPost as well.
    bagla(Personel_Ds.afterPost, &TD_Genel::Personel_DsAfterDelete);
    bagla(Personel_Ds.afterDelete, &TD_Genel::Personel_DsAfterDelete);
    bagla(Personel_Ds.afterCancel, &TD_Genel::Personel_DsAfterCancel);
    bagla(Personel_Ds.onCalcFields, &TD_Genel::Personel_DsCalcFields);

    // Settings row and tariffs
    bagla(Ayar_Ds.afterInsert, &TD_Genel::Ayar_DsAfterInsert);
    bagla(Ayar_Ds.beforePost, &TD_Genel::Ayar_DsBeforePost);
    bagla(Ayar_Ds.afterPost, &TD_Genel::Ayar_DsAfterPost);
    bagla(Ayar_Ds.afterCancel, &TD_Genel::Ayar_DsAfterCancel);
    bagla(Ayar_Ds.afterOpen, &TD_Genel::Ayar_DsAfterOpen);
    bagla(Ayar_Ds.beforeRefresh, &TD_Genel::Ayar_DsBeforeRefresh);
    bagla(TarifeUcret_DS.beforePost, &TD_Genel::TarifeUcret_DSBeforePost);
    bagla(TarifeUcret_DS.afterPost, &TD_Genel::TarifeUcret_DSAfterPost);
    bagla(TarifeUcret_DS.afterDelete, &TD_Genel::TarifeUcret_DSAfterDelete);
    bagla(TarifeUcret_DS.afterOpen, &TD_Genel::TarifeUcret_DSAfterOpen);
    bagla(QTarife.afterOpen, &TD_Genel::QTarifeAfterOpen);
    bagla(QTarife.afterScroll, &TD_Genel::QTarifeAfterScroll);

    // Movements
    auto hareketAlanlari = [](Ds& ds) {
        ds.addField("PLAKABARKOD", FT::String, 17, true);
        ds.addField("ICYIKAMASTR", FT::Boolean, 0, true);
        ds.addField("DISYIKAMASTR", FT::Boolean, 0, true);
        ds.addField("ICDISYIKAMASTR", FT::Boolean, 0, true);
        ds.addField("AboneSTR", FT::String, 10, true);
    };
    // Both movement datasets get the same calculated fields and the same calc handler.
    for (Ds* ds : {static_cast<Ds*>(&Hareket_Ds), static_cast<Ds*>(&ComData_Hrk_DS)}) {
        hareketAlanlari(*ds);
        // A tariff name of 50 characters keeps its " (Günlük)" mark.
        ds->addField("UCR_TURU_STR", FT::String, 59, true);
        ds->addField("PARKUCRETI", FT::Float, 0, true);
        bagla(ds->onCalcFields, &TD_Genel::Hareket_DsCalcFields);
    }
    bagla(Hareket_Ds.afterInsert, &TD_Genel::Hareket_DsAfterInsert);
    bagla(Hareket_Ds.beforePost, &TD_Genel::Hareket_DsBeforePost);
    bagla(Hareket_Ds.afterPost, &TD_Genel::Hareket_DsAfterPost);
    // Hareket_DsAfterPost only commits, so it also commits deletes.
    bagla(Hareket_Ds.afterDelete, &TD_Genel::Hareket_DsAfterPost);
    bagla(Hareket_Ds.afterCancel, &TD_Genel::Hareket_DsAfterCancel);
    bagla(Hareket_Ds.beforeRefresh, &TD_Genel::Hareket_DsBeforeRefresh);

    hareketAlanlari(HareketAra_Ds);
    HareketAra_Ds.addField("ACIKLAMA", FT::String, 10, true);
    // "Abone Çıkışı" has 12 characters.
    HareketAra_Ds.addField("ODEMESEKLI", FT::String, 12, true);
    HareketAra_Ds.addField("YIKAMA", FT::String, 10, true);
    HareketAra_Ds.addField("UCR_TURU_C", FT::String, 50, true);
    bagla(HareketAra_Ds.onCalcFields, &TD_Genel::HareketAra_DsCalcFields);
    bagla(HareketAra_Ds.afterScroll, &TD_Genel::HareketAra_DsAfterScroll);

    bagla(PtsHareket_Ds.afterInsert, &TD_Genel::PtsHareket_DsAfterInsert);
    bagla(PtsHareket_Ds.beforePost, &TD_Genel::PtsHareket_DsBeforePost);
    bagla(PtsHareket_Ds.afterPost, &TD_Genel::PtsHareket_DsAfterPost);
    bagla(PtsCikis_Ds.beforePost, &TD_Genel::PtsCikis_DsBeforePost);
    bagla(PtsCikis_Ds.afterPost, &TD_Genel::PtsCikis_DsAfterPost);
    bagla(AboneGiris_Ds.afterInsert, &TD_Genel::AboneGiris_DsAfterInsert);
    bagla(AboneGiris_Ds.afterPost, &TD_Genel::AboneGiris_DsAfterPost);
    PtsGiris_Q.addField("ABONESTR", FT::Boolean, 0, true);
    bagla(PtsGiris_Q.afterOpen, &TD_Genel::PtsGiris_QAfterOpen);
    bagla(PtsGiris_Q.onCalcFields, &TD_Genel::PtsGiris_QCalcFields);

    // Cash book
    bagla(KasaHr_Ds.beforeInsert, &TD_Genel::KasaHr_DsBeforeInsert);
    bagla(KasaHr_Ds.beforeEdit, &TD_Genel::KasaHr_DsBeforeEdit);
    bagla(KasaHr_Ds.beforeDelete, &TD_Genel::KasaHr_DsBeforeDelete);
    bagla(KasaHr_Ds.afterInsert, &TD_Genel::KasaHr_DsAfterInsert);
    bagla(KasaHr_Ds.beforePost, &TD_Genel::KasaHr_DsBeforePost);
    bagla(KasaHr_Ds.afterPost, &TD_Genel::KasaHr_DsAfterPost);
    // Deletes share the post's commit handler.
    bagla(KasaHr_Ds.afterDelete, &TD_Genel::KasaHr_DsAfterPost);
    bagla(KasaHr_Ds.afterCancel, &TD_Genel::KasaHr_DsAfterCancel);
    bagla(KasaHr_Ds.beforeRefresh, &TD_Genel::KasaHr_DsBeforeRefresh);
    KasaHrAra_Ds.addField("TUTARTURU2", FT::Boolean, 0, true);
    KasaHrAra_Ds.props(QStringLiteral("TUTARTURU2")).displayFormat = QStringLiteral("Gelir;Gider");
    KasaHrAra_Ds.addField("TUTAR_GELIR", FT::Float, 0, true);
    KasaHrAra_Ds.addField("TUTAR_GIDER", FT::Float, 0, true);
    KasaHrAra_Ds.addField("ISLEMTARIHI", FT::Date, 0, true);
    KasaHrAra_Ds.addField("YIKAMA_STR", FT::String, 15, true);
    bagla(KasaHrAra_Ds.onCalcFields, &TD_Genel::KasaHrAra_DsCalcFields);

    // Subscribers and their vehicles. A vehicle is saved with its
    // subscriber: the subscriber's post commits it, the subscriber's cancel
    // rolls it back, so the vehicle dataset neither commits nor rolls back.
    bagla(Abone_Ds.beforeInsert, &TD_Genel::Abone_DsBeforeInsert);
    bagla(Abone_Ds.afterInsert, &TD_Genel::Abone_DsAfterInsert);
    bagla(Abone_Ds.beforeEdit, &TD_Genel::Abone_DsBeforeEdit);
    bagla(Abone_Ds.beforePost, &TD_Genel::Abone_DsBeforePost);
    bagla(Abone_Ds.afterPost, &TD_Genel::Abone_DsAfterPost);
    bagla(Abone_Ds.afterDelete, &TD_Genel::Abone_DsAfterPost);
    bagla(Abone_Ds.afterCancel, &TD_Genel::Abone_DsAfterCancel);
    bagla(Abone_Ds.afterScroll, &TD_Genel::Abone_DsAfterScroll);
    bagla(Abone_Ds.beforeDelete, &TD_Genel::Abone_DsBeforeDelete);
    bagla(Abone_Ds.beforeRefresh, &TD_Genel::Abone_DsBeforeRefresh);
    bagla(Arac_Ds.beforeInsert, &TD_Genel::Arac_DsBeforeInsert);
    bagla(Arac_Ds.afterInsert, &TD_Genel::Arac_DsAfterInsert);
    bagla(Arac_Ds.afterEdit, &TD_Genel::Arac_DsAfterEdit);
    bagla(Arac_Ds.afterDelete, &TD_Genel::Arac_DsAfterDelete);
    bagla(Arac_Ds.beforeEdit, &TD_Genel::Arac_DsBeforeEdit);
    bagla(Arac_Ds.beforeDelete, &TD_Genel::Arac_DsBeforeDelete);
    bagla(Arac_Ds.beforePost, &TD_Genel::Arac_DsBeforePost);
    Arac_Ds.afterPost = nullptr;
    Arac_Ds.afterCancel = nullptr;
    // QAbone gets the same name and entry-day texts as the search list. AKTIF_STR is added to
    // AboneAra2_Ds only; the shared calc handler skips it where it is missing.
    for (Ds* ds : {static_cast<Ds*>(&AboneAra2_Ds), static_cast<Ds*>(&QAbone)}) {
        ds->addField("AdiSoyadi", FT::String, 41, true);
        ds->addField("PARKGIRISI_STR", FT::String, 32, true);
        bagla(ds->onCalcFields, &TD_Genel::AboneAra2_DsCalcFields);
    }
    AboneAra2_Ds.addField("AKTIF_STR", FT::Boolean, 0, true);

    // Barrier log, attachments, phone book
    BariyerLog_Ds.addField("IslemTuruSTR", FT::String, 25, true);
    bagla(BariyerLog_Ds.afterInsert, &TD_Genel::BariyerLog_DsAfterInsert);
    bagla(BariyerLog_Ds.beforePost, &TD_Genel::BariyerLog_DsBeforePost);
    bagla(BariyerLog_Ds.beforeDelete, &TD_Genel::BariyerLog_DsBeforeDelete);
    bagla(BariyerLog_Ds.afterPost, &TD_Genel::BariyerLog_DsAfterPost);
    bagla(BariyerLog_Ds.onCalcFields, &TD_Genel::BariyerLog_DsCalcFields);
    bagla(Dosya_DS.beforeInsert, &TD_Genel::Dosya_DSBeforeInsert);
    bagla(Dosya_DS.beforeEdit, &TD_Genel::Dosya_DSBeforeEdit);
    bagla(Dosya_DS.beforeDelete, &TD_Genel::Dosya_DSBeforeDelete);
    bagla(Dosya_DS.beforePost, &TD_Genel::Dosya_DSBeforePost);
    bagla(Dosya_DS.afterPost, &TD_Genel::Dosya_DSAfterPost);
    bagla(Dosya_DS.afterScroll, &TD_Genel::Dosya_DSAfterScroll);
    bagla(TelAd_Ds.beforeInsert, &TD_Genel::TelAd_DsBeforeInsert);
    bagla(TelAd_Ds.beforeEdit, &TD_Genel::TelAd_DsBeforeEdit);
    bagla(TelAd_Ds.beforeDelete, &TD_Genel::TelAd_DsBeforeDelete);
    bagla(TelAd_Ds.beforePost, &TD_Genel::TelAd_DsBeforePost);
    bagla(TelAd_Ds.afterPost, &TD_Genel::TelAd_DsAfterPost);
}

// ---------------------------------------------------------------- cards and settings

void TD_Genel::KartAc(const QString& KartAdi, TAcikKart Kart) { acikKartlar_[KartAdi] = std::move(Kart); }

// Once a name is removed, AcikKart returns null for it, and the pointers it handed out for that
// card no longer refer to a live entry. KartAc with a name already present replaces the earlier
// card.
void TD_Genel::KartKapat(const QString& KartAdi) { acikKartlar_.erase(KartAdi); }

// The pointer refers into acikKartlar_. Callers test it for null to learn whether the card is
// open.
TAcikKart* TD_Genel::AcikKart(const QString& KartAdi) {
    auto it = acikKartlar_.find(KartAdi);
    return it == acikKartlar_.end() ? nullptr : &it->second;
}

// The open settings row is used first, unsaved edits included. Otherwise the first AYAR row is
// read from the database. With no row at all, the result is an invalid QVariant, whose toString is
// empty.
QVariant TD_Genel::AyarDegeri(const QString& Alan) {
    if (Ayar_Ds.active() && !Ayar_Ds.isEmpty())
        if (db::Field* f = Ayar_Ds.findField(Alan))
            return f->value();
    db::Statement q(Vandrel_DB, &Vandrel_Tr);
    q.execute(QStringLiteral("SELECT FIRST 1 ") + Alan + QStringLiteral(" FROM AYAR"));
    return q.fetch() ? q.value(0) : QVariant();
}

// NewKodu below 0 marks a failed draw. The user is told and ui::Abort stops the operation, so the
// negative value is not returned.
int TD_Genel::SayacDegeri(const QString& GeneratorAdi) {
    const int kod = NewKodu(1, GeneratorAdi);
    if (kod < 0) {
        BilgiMesaji(QStringLiteral("Yeni kayıt numarası alınamadı (") + GeneratorAdi +
                    QStringLiteral("). Kayıt yapılmadı; veritabanı bağlantısını denetleyip yeniden deneyiniz."));
        ui::Abort();
    }
    return kod;
}

// ---------------------------------------------------------------- staff

void TD_Genel::Personel_DsBeforePost(Ds& ds) {
    // The required fields and the user-name rules are checked only while the staff card is open.
    // The password hashing and the key below apply to every post.
    if (TAcikKart* kart = AcikKart(QStringLiteral("TK_PersonelF"))) {
        if (metin(ds, "ADI").isEmpty())
            bilgiVerDur(QStringLiteral("Personel adını girmelisiniz."));
        if (metin(ds, "SOYADI").isEmpty())
            bilgiVerDur(QStringLiteral("Personel soyadını girmelisiniz."));
        if (metin(ds, "USERNAME").isEmpty())
            bilgiVerDur(QStringLiteral("Personel kullanıcı adını girmelisiniz."));
        if (metin(ds, "USERPWD").isEmpty())
            bilgiVerDur(QStringLiteral("Personel kullanıcı şifresini girmelisiniz."));
        const QString ad = metin(ds, "USERNAME");
        // Example: a name of 2 characters is refused, one of 3 is accepted.
        if (ad.size() <= 2)
            bilgiVerDur(QStringLiteral("Kullanıcı adı en az 3 karakterden oluşmalıdır"));

        const db::Field& kod = alan(ds, "BLPERKODU");
        db::Statement q(Vandrel_DB, &Vandrel_Tr);
        // The stored names are upper-cased by SQL and the typed one by asciiBuyuk. P2 is -1 for a
        // row with no key yet, so the name is compared with every staff row.
        q.prepare(QStringLiteral("SELECT USERNAME FROM PERSONEL WHERE UPPER(USERNAME) = :P1 AND BLPERKODU <> :P2"));
        q.setParam(QStringLiteral("P1"), asciiBuyuk(ad));
        q.setParam(QStringLiteral("P2"), kod.isNull() ? -1.0 : kod.asFloat());
        q.execute();
        // The statement is closed before KosulluHata, which is given true so that it reports the
        // taken name at the user-name control.
        if (q.fetch()) {
            const QString mevcut = q.value(0).toString();
            q.close();
            KosulluHata(true, mevcut + QStringLiteral(" bu kullanıcı adı daha önceden eklenmiş."), MesajTipi,
                        kart->Kontrol(QStringLiteral("USERNAME")));
        }
    }
    // The password column is rewritten as an MD5 digest when the row is new or the text differs
    // from the loaded one. An edit that leaves the password alone keeps the stored digest.
    // Example: if the user types "abc" over the loaded digest, the post stores the MD5 of "abc".
    db::Field& sifre = alan(ds, "USERPWD");
    const QVariant eski = sifre.oldValue(), yeni = sifre.value();
    // A change from null to empty text, or back, also counts as a change.
    const bool degisti = bosMu(eski) != bosMu(yeni) || eski.toString() != yeni.toString();
    if (ekleniyor(ds) || degisti)
        sifre.setValue(md5Ozeti(sifre.asString()));
    // The key from PERSONEL_GEN is filled after the checks and the hashing.
    AnahtarDoldur(alan(ds, "BLPERKODU"), QStringLiteral("PERSONEL_GEN"));
}

// With the card open, a new staff member starts on the card's first page with GIRISCIKIS "H".
// Without the card nothing is set.
void TD_Genel::Personel_DsAfterInsert(Ds& ds) {
    if (TAcikKart* kart = AcikKart(QStringLiteral("TK_PersonelF"))) {
        if (kart->IlkSayfayaGec)
            kart->IlkSayfayaGec();
        yaz(ds, "GIRISCIKIS", QStringLiteral("H"));
    }
}

void TD_Genel::Personel_SStateChange(Ds& ds) {
    // A user name is given once, with the new staff member.
    if (TAcikKart* kart = AcikKart(QStringLiteral("TK_PersonelF")))
        if (QWidget* k = kart->Kontrol(QStringLiteral("USERNAME")))
            k->setEnabled(ekleniyor(ds));
}

void TD_Genel::Personel_DsBeforeDelete(Ds&) {
    // The answer is kept in SonCevap so other code can read it.
    SonCevap = EvetHayirSor(QStringLiteral("Personel kaydı silinsin mi?"));
    if (SonCevap != IDYES)
        ui::Abort();
}

void TD_Genel::Personel_DsAfterScroll(Ds& ds) {
    TAcikKart* kart = AcikKart(QStringLiteral("TK_PersonelYetkiF"));
    if (!kart)
        return;
    // YetkiAktariliyor is true only while the permission tree is filled or cleared. The catch
    // resets it before rethrowing, so a failed transfer does not leave it set.
    YetkiAktariliyor = true;
    try {
        // An empty list, or a row being inserted, has no permissions to show, so the tree is
        // cleared. Otherwise the YETKILER text of the current row is loaded into it.
        if (ds.isEmpty() || ekleniyor(ds)) {
            if (kart->YetkiTemizle)
                kart->YetkiTemizle();
        } else if (kart->YetkiTreeAktar) {
            kart->YetkiTreeAktar(metin(ds, "YETKILER"));
        }
    } catch (...) {
        YetkiAktariliyor = false;
        throw;
    }
    YetkiAktariliyor = false;
}

void TD_Genel::Personel_DsAfterDelete(Ds&) { Personel_Ds.transaction().commitRetaining(); }

void TD_Genel::Personel_DsAfterCancel(Ds&) { Personel_Ds.transaction().rollbackRetaining(); }

// Example: ADI "A" and SOYADI "B" give " <A B> adlı kullanıcının yetkileri".
void TD_Genel::Personel_DsCalcFields(Ds& ds) {
    hesapla(ds, "YETKI_CAPTION",
            QStringLiteral(" <") + metin(ds, "ADI") + ' ' + metin(ds, "SOYADI") + QStringLiteral("> ") +
                QStringLiteral("adlı kullanıcının yetkileri"));
}

// ---------------------------------------------------------------- settings row

void TD_Genel::Ayar_DsAfterInsert(Ds& ds) {
    // Defaults of the settings row, with key 1.
    yaz(ds, "BLAYARKODU", 1);
    yaz(ds, "PARABIRIMI", QStringLiteral("Türk Lirası"));
    yaz(ds, "PARASIMGE", QStringLiteral("TL"));
    yaz(ds, "PARAKUCUKBIRIM", QStringLiteral("Kuruş"));
    yaz(ds, "PARAKUCUKSIMGE", QStringLiteral("Kr"));
    yaz(ds, "PARAORAN", 1);
    yaz(ds, "HASSASIYET", 2);
    yaz(ds, "OTOFISNOVER", QStringLiteral("1"));
    yaz(ds, "FISBASEK", QStringLiteral("FS"));
    yaz(ds, "FISSONEK", QVariant());
    yaz(ds, "FISBASAMAKSAYI", QStringLiteral("8 Basamağa tamamla"));
    yaz(ds, "PLAKAKONTROL", QStringLiteral("1"));
    yaz(ds, "FISYAZ", QStringLiteral("1"));
    yaz(ds, "OTOFISYAZ", QStringLiteral("0"));
    yaz(ds, "SAATDAKIKA", QStringLiteral("0"));
    yaz(ds, "SIFIRSIL", QStringLiteral("0"));
    yaz(ds, "ABONE_FIS", QStringLiteral("0"));
    yaz(ds, "ABONE_MAKBUZ", QStringLiteral("0"));
    yaz(ds, "MAKBUZYAZ", QStringLiteral("0"));
    yaz(ds, "GIRISBEKLEMESURESI", 2);
    yaz(ds, "OTOGIRISUCR_TURU", 0);
    yaz(ds, "TARIFE_DEGISTIR", 0);
    // Called after the defaults are written, so the number formats are set up with the new row's
    // values in place.
    SayiFormatlariAyarla();
}

void TD_Genel::Ayar_DsBeforePost(Ds& ds) {
    // A row posted without a key gets 1, as a new row does in Ayar_DsAfterInsert. Example for the
    // rule below: OTOFISNOVER "1" with OTOFISYAZ "0" sets the wait to 0; only when both are "1"
    // does the entered value stay.
    if (alan(ds, "BLAYARKODU").isNull())
        yaz(ds, "BLAYARKODU", 1);
    // The wait before an automatic entry only applies to printed automatic tickets.
    if (metin(ds, "OTOFISNOVER") != QLatin1String("1") || metin(ds, "OTOFISYAZ") != QLatin1String("1"))
        yaz(ds, "GIRISBEKLEMESURESI", 0);

    if (TAcikKart* kart = AcikKart(QStringLiteral("TK_PrgAyarF"))) {
        auto k = [kart](const char* a) { return kart->Kontrol(QString::fromLatin1(a)); };
        auto bosMetin = [&ds](const char* a) { return metin(ds, a).trimmed().isEmpty(); };
        // A null time and midnight both count as not entered.
        auto sifirSaat = [&ds](const char* a) {
            const db::Field& f = alan(ds, a);
            return f.isNull() || f.asTime() == QTime(0, 0);
        };
        KosulluHata(bosMetin("PARKADI"), QStringLiteral("İşletmenin adını giriniz."), MesajTipi, k("PARKADI"));
        KosulluHata(bosMetin("YETKILI"), QStringLiteral("İşletmenin yetkilisini giriniz."), MesajTipi, k("YETKILI"));
        KosulluHata(bosMetin("TEL"), QStringLiteral("İşletmenin telefon numarasını giriniz."), MesajTipi, k("TEL"));
        KosulluHata(bosMetin("ADRES"), QStringLiteral("İşletmenin adresini giriniz."), MesajTipi, k("ADRES"));
        // With TARIFE_DEGISTIR 1, both times must be set and YENI_TARIFE must not be negative. The
        // focused control is the start time when that one is missing, otherwise the end time.
        const bool degistir = alan(ds, "TARIFE_DEGISTIR").asInteger() == 1;
        KosulluHata(degistir && (sifirSaat("BASLAMA_SAATI") || sifirSaat("BITIS_SAATI")),
                    QStringLiteral("Başlangıç ve Bitiş saatlerini giriniz !"), MesajTipi,
                    k(sifirSaat("BASLAMA_SAATI") ? "BASLAMA_SAATI" : "BITIS_SAATI"));
        KosulluHata(degistir && alan(ds, "YENI_TARIFE").asFloat() < 0,
                    QStringLiteral("Değiştirilecek ücretlendirmeyi giriniz !"), MesajTipi, k("YENI_TARIFE"));
        // With ABONEBITUYAR 1, the number of warning days must be at least 1.
        KosulluHata(alan(ds, "ABONEBITUYAR").asInteger() == 1 && alan(ds, "ABONEBITGUNONCE").asInteger() < 1,
                    QStringLiteral(" Abone bitiş tarihi uyarı gününü giriniz."), MesajTipi, k("ABONEBITGUNONCE"));
    }
    // The day tiers are recomputed on every post, whether or not the card is open.
    gunKademeleri(ds);
}

void TD_Genel::Ayar_DsAfterPost(Ds&) {
    // Saved settings are committed at once: left in the shared transaction
    // they would be lost with it when nothing else commits before the end.
    Ayar_Ds.transaction().commitRetaining();
    // The main window's tariff list and QTarife are refreshed after the commit.
    if (TarifeListesiDoldur)
        TarifeListesiDoldur();
    YenidenAc(QTarife);
}

// Rolls back the shared transaction and reopens TarifeUcret_DS, so its rows are read again after
// the rollback.
void TD_Genel::Ayar_DsAfterCancel(Ds&) {
    Ayar_Ds.transaction().rollbackRetaining();
    YenidenAc(TarifeUcret_DS);
}

// The tariffs are reloaded before VarsayilanTarife runs.
void TD_Genel::Ayar_DsAfterOpen(Ds&) {
    YenidenAc(QTarife);
    VarsayilanTarife();
}

void TD_Genel::Ayar_DsBeforeRefresh(Ds& ds) { DataSetYenile(ds); }

// ---------------------------------------------------------------- tariffs

void TD_Genel::TarifeUcret_DSBeforePost(Ds& ds) {
    // A tariff row's first tier starts at day 0; the later tiers follow from its GUNn_1 ends, as
    // computed in gunKademeleri.
    yaz(ds, "GUN1", 0);
    gunKademeleri(ds);
}

// FisAyarUcret_Q is reopened after each tariff change, so Hareket_DsCalcFields finds the new
// tariff names.
void TD_Genel::TarifeUcret_DSAfterPost(Ds&) {
    TarifeUcret_DS.transaction().commitRetaining();
    YenidenAc(FisAyarUcret_Q);
}

void TD_Genel::TarifeUcret_DSAfterDelete(Ds&) {
    // Committed at once like every other delete, so that a deleted tariff
    // cannot come back with a later rollback of the shared transaction.
    TarifeUcret_DS.transaction().commitRetaining();
    YenidenAc(FisAyarUcret_Q);
}

void TD_Genel::TarifeUcret_DSAfterOpen(Ds&) { YenidenAc(FisAyarUcret_Q); }

// The dated versions of the current main tariff.
void TD_Genel::QTarifeAfterOpen(Ds& ds) {
    // The condition BLMASKODU > 0 keeps out rows without a main tariff. With QTarife empty, P1 is
    // null; "= NULL" matches no row, so the dated list is empty.
    QTarifeDT.setSelectSql(
        QStringLiteral("SELECT * FROM AYARUCRET\nWHERE BLMASKODU > 0 AND BLMASKODU = :P1\nORDER BY TARIFE_TARIHI"));
    QTarifeDT.setParam(QStringLiteral("P1"), ds.isEmpty() ? QVariant() : deger(ds, "BLUCRKODU"));
    YenidenAc(QTarifeDT);
}

// Scrolling the main tariffs reloads their dated versions the same way.
void TD_Genel::QTarifeAfterScroll(Ds& ds) { QTarifeAfterOpen(ds); }

// ---------------------------------------------------------------- movements

void TD_Genel::Hareket_DsAfterInsert(Ds& ds) {
    // The entry date and time come from the program clock.
    yaz(ds, "GIRISTARIHI", ProgramTarihi);
    yaz(ds, "GIRISSAATI", ProgramSaati);
    yaz(ds, "ARACDURUM", QStringLiteral("I"));
    yaz(ds, "DISYIKAMA", QStringLiteral("0"));
    yaz(ds, "ICYIKAMA", QStringLiteral("0"));
    yaz(ds, "PESIN", 0);
}

// KASA "0" marks the row as part of the vehicle flow; KasaHr_DsBeforePost refuses rows whose KASA
// is not "1".
void TD_Genel::Hareket_DsBeforePost(Ds& ds) {
    // The key of a new movement is drawn by its insert (HAREKET_GEN).
    yaz(ds, "KASA", QStringLiteral("0"));
    HareketTutarlariniYuvarla(ds);
    HareketTutarTurunuVer(ds);
    // Receipt number, given once: to a new entry that is not a subscriber's.
    const int aboneDurumu = SonAboneDurumu ? SonAboneDurumu() : -1;
    // If SonAboneDurumu is absent, it counts as -1, which is the value that allows a receipt
    // number.
    if (ekleniyor(ds) && AyarDegeri(QStringLiteral("OTOFISNOVER")).toString() == QLatin1String("1") &&
        aboneDurumu == -1 && !AcikKart(QStringLiteral("TK_AboneF"))) {
        // A number reserved in HazirFisNo is used once and then reset to -1. Otherwise one is
        // drawn from FIS_GEN, and a failed draw stops the post.
        const int no = HazirFisNo >= 0 ? HazirFisNo : SayacDegeri(QStringLiteral("FIS_GEN"));
        HazirFisNo = -1;
        // The receipt code is FISBASEK, then the number padded by SifirDoldur according to
        // FISBASAMAKSAYI, then FISSONEK. A null suffix reads as empty, so with the defaults the
        // code is "FS" followed by the padded number.
        yaz(ds, "HAREKETKODU",
            AyarDegeri(QStringLiteral("FISBASEK")).toString() +
                SifirDoldur(QString::number(no), AyarDegeri(QStringLiteral("FISBASAMAKSAYI")).toString()) +
                AyarDegeri(QStringLiteral("FISSONEK")).toString());
    }
    kullaniciDamgasi(ds);
}

void TD_Genel::Hareket_DsAfterPost(Ds&) { Hareket_Ds.transaction().commitRetaining(); }

void TD_Genel::Hareket_DsAfterCancel(Ds&) { Hareket_Ds.transaction().rollbackRetaining(); }

void TD_Genel::Hareket_DsBeforeRefresh(Ds& ds) { DataSetYenile(ds); }

void TD_Genel::Hareket_DsCalcFields(Ds& ds) {
    // Example: plate "34ABC" gives "*34ABC*".
    hesapla(ds, "PLAKABARKOD", QStringLiteral("*") + metin(ds, "PLAKA") + QStringLiteral("*"));
    yikamaBayraklari(ds);
    // A BLYEKODU above 0 wins over the ABONE flag. When neither applies, AboneSTR is left unset.
    if (sayi(ds, "BLYEKODU") > 0)
        hesapla(ds, "AboneSTR", QStringLiteral("Y.Emin"));
    else if (birMi(metin(ds, "ABONE")))
        hesapla(ds, "AboneSTR", QStringLiteral("Abone"));

    const double tarife = sayi(ds, "UCR_TURU");
    const bool gunluk = static_cast<int>(sayi(ds, "UCR_TURU_GUNLUK")) == 1;
    // Tariff 0 is the standard one. The daily mark is appended when UCR_TURU_GUNLUK is 1.
    if (tarife == 0) {
        hesapla(ds, "UCR_TURU_STR", gunluk ? QStringLiteral("Standart (Günlük)") : QStringLiteral("Standart"));
    } else if (FisAyarUcret_Q.active()) {
        // All rows are fetched so that recordCount covers the whole list. The scan compares keys
        // within 1e-9 and stops at the first match. No match, a closed query or a missing column
        // leaves UCR_TURU_STR unset.
        FisAyarUcret_Q.fetchAll();
        db::Field* kod = FisAyarUcret_Q.findField(QStringLiteral("BLUCRKODU"));
        db::Field* tanim = FisAyarUcret_Q.findField(QStringLiteral("TANIMI"));
        if (!kod || !tanim)
            return;
        for (int r = 0; r < FisAyarUcret_Q.recordCount(); ++r) {
            const QVariant k = FisAyarUcret_Q.fieldValue(r, kod->index());
            if (!bosMu(k) && std::fabs(k.toDouble() - tarife) < 1e-9) {
                hesapla(ds, "UCR_TURU_STR",
                        FisAyarUcret_Q.fieldValue(r, tanim->index()).toString() +
                            (gunluk ? QStringLiteral(" (Günlük)") : QString()));
                break;
            }
        }
    }
}

// States other than I, O and A leave ACIKLAMA unset.
void TD_Genel::HareketAra_DsCalcFields(Ds& ds) {
    const QString durum = metin(ds, "ARACDURUM");
    if (durum == QLatin1String("I"))
        hesapla(ds, "ACIKLAMA", QStringLiteral("Parkta"));
    else if (durum == QLatin1String("O"))
        hesapla(ds, "ACIKLAMA", QStringLiteral("Çıktı"));
    else if (durum == QLatin1String("A"))
        hesapla(ds, "ACIKLAMA", QStringLiteral("Abonelik"));

    const QVariant odeme = deger(ds, "ODEMETURU");
    if (!bosMu(odeme)) {
        // Payment codes: 0 is cash, 1 card, -1 subscriber exit and -2 cancelled. Any other code
        // leaves ODEMESEKLI unset.
        switch (odeme.toInt()) {
        case 0: hesapla(ds, "ODEMESEKLI", QStringLiteral("Nakit")); break;
        case 1: hesapla(ds, "ODEMESEKLI", QStringLiteral("Kredi Kartı")); break;
        case -1: hesapla(ds, "ODEMESEKLI", QStringLiteral("Abone Çıkışı")); break;
        case -2: hesapla(ds, "ODEMESEKLI", QStringLiteral("İptal")); break;
        default: break;
        }
    }

    // Later flags overwrite earlier ones. ICYIKAMA and DISYIKAMA both "1" give "Dış", and
    // ICDISYIKAMA "1" gives "İç ve Dış" whatever the others hold.
    QString yikama;
    if (metin(ds, "ICYIKAMA") == QLatin1String("1")) yikama = QStringLiteral("İç");
    if (metin(ds, "DISYIKAMA") == QLatin1String("1")) yikama = QStringLiteral("Dış");
    if (metin(ds, "ICDISYIKAMA") == QLatin1String("1")) yikama = QStringLiteral("İç ve Dış");
    if (!yikama.isEmpty())
        hesapla(ds, "YIKAMA", yikama);

    // Without TarifeComboMetni, UCR_TURU_C is not set. A null UCR_TURU shows as the standard
    // tariff.
    if (TarifeComboMetni) {
        const QVariant tarife = deger(ds, "UCR_TURU");
        hesapla(ds, "UCR_TURU_C", bosMu(tarife) ? QStringLiteral("Standart") : TarifeComboMetni(tarife.toDouble()));
    }

    hesapla(ds, "PLAKABARKOD", QStringLiteral("*") + metin(ds, "PLAKA") + QStringLiteral("*"));
    yikamaBayraklari(ds);
    // Unlike Hareket_DsCalcFields, here the ABONE flag wins over BLYEKODU, and a row with neither
    // reads "Diger".
    QString abone = sayi(ds, "BLYEKODU") > 0 ? QStringLiteral("Üye") : QStringLiteral("Diger");
    if (birMi(metin(ds, "ABONE")))
        abone = QStringLiteral("Abone");
    hesapla(ds, "AboneSTR", abone);
}

// The list's buttons are found by object name, and a missing one is skipped. The reprint button
// needs the permission, a subscription-extension row and a payment code other than -2. The
// open-card button is disabled for extension rows.
void TD_Genel::HareketAra_DsAfterScroll(Ds& ds) {
    TAcikKart* liste = AcikKart(QStringLiteral("TF_HareketF"));
    if (!liste || !liste->Form)
        return;
    const bool uzatma = metin(ds, "OZEL_TANIM1") == QLatin1String("Abonelik Uzatma");
    const QVariant odeme = deger(ds, "ODEMETURU");
    const bool iptal = !bosMu(odeme) && odeme.toInt() == -2;
    if (QWidget* b = liste->Form->findChild<QWidget*>(QStringLiteral("ToolButtonMakbuzYazdir")))
        b->setVisible(YetkiVarMi(QStringLiteral("ABUZTMAKBUZYENIDENCIKART")) && uzatma && !iptal);
    if (QWidget* b = liste->Form->findChild<QWidget*>(QStringLiteral("ToolButtonKartiniAc")))
        b->setEnabled(!uzatma);
}

// Set up like a normal entry, but in state "B" with PTS_DURUM 1 and without PESIN.
void TD_Genel::PtsHareket_DsAfterInsert(Ds& ds) {
    yaz(ds, "GIRISTARIHI", ProgramTarihi);
    yaz(ds, "GIRISSAATI", ProgramSaati);
    yaz(ds, "ARACDURUM", QStringLiteral("B"));
    yaz(ds, "DISYIKAMA", QStringLiteral("0"));
    yaz(ds, "ICYIKAMA", QStringLiteral("0"));
    yaz(ds, "PTS_DURUM", 1);
}

// The same steps as Hareket_DsBeforePost, without the receipt number.
void TD_Genel::PtsHareket_DsBeforePost(Ds& ds) {
    yaz(ds, "KASA", QStringLiteral("0"));
    HareketTutarlariniYuvarla(ds);
    HareketTutarTurunuVer(ds);
    kullaniciDamgasi(ds);
}

// Commits PtsHareket_Tr, this dataset's own transaction, not Vandrel_Tr.
void TD_Genel::PtsHareket_DsAfterPost(Ds&) { PtsHareket_Tr.commitRetaining(); }

// Only an exit (state "O") stamps the leaving user and checks the wash allowance.
void TD_Genel::PtsCikis_DsBeforePost(Ds& ds) {
    if (metin(ds, "ARACDURUM") == QLatin1String("O")) {
        yaz(ds, "CIKAN", KullaniciAdi);
        // A subscriber's wash beyond the month's allowance is paid for.
        const TAboneInfoRec bilgi = AboneBilgisi ? AboneBilgisi() : TAboneInfoRec{};
        // When AboneBilgisi reports a subscriber (AboneKodu above -1) whose allowance for this
        // kind of wash is used up, the wash price is added. Kaydet is false because the row is
        // already being posted.
        if (bilgi.AboneKodu > -1 && !YikamaHakkiVarMi(YikamaTuru(ds), bilgi))
            AboneYikamaUcretiEkle(ds, false);
    }
    HareketTutarlariniYuvarla(ds);
    HareketTutarTurunuVer(ds);
}

void TD_Genel::PtsCikis_DsAfterPost(Ds&) { PtsCikis_Tr.commitRetaining(); }

// The same defaults as Hareket_DsAfterInsert.
void TD_Genel::AboneGiris_DsAfterInsert(Ds& ds) {
    yaz(ds, "GIRISTARIHI", ProgramTarihi);
    yaz(ds, "GIRISSAATI", ProgramSaati);
    yaz(ds, "ARACDURUM", QStringLiteral("I"));
    yaz(ds, "DISYIKAMA", QStringLiteral("0"));
    yaz(ds, "ICYIKAMA", QStringLiteral("0"));
    yaz(ds, "PESIN", 0);
}

void TD_Genel::AboneGiris_DsAfterPost(Ds&) { AboneGiris_Tr.commitRetaining(); }

void TD_Genel::PtsGiris_QAfterOpen(Ds& ds) {
    TPtsGirisPaneli& p = PtsGirisPaneli;
    if (!p.Kodu && !p.KoduYaz && !p.EditEtkin && !p.Goster && !p.OtomatikGirisTimerAyar)
        return;   // no main window
    // An empty list disables the entry field and clears the held code.
    if (ds.isEmpty()) {
        if (p.EditEtkin) p.EditEtkin(false);
        if (p.KoduYaz) p.KoduYaz(0);
        return;
    }
    if (p.EditEtkin) p.EditEtkin(true);
    // kod is the entry the panel currently holds, or 0 when it holds none.
    int kod = p.Kodu ? p.Kodu() : 0;
    // A row counts as set aside when its PTS_DURUM equals PtsKenarda, or when the panel's Kenarda
    // callback says so for its key.
    auto kenarda = [&ds, &p] {
        return ds.fieldByName(QStringLiteral("PTS_DURUM")).asInteger() == TD_Genel::PtsKenarda ||
               (p.Kenarda && p.Kenarda(ds.fieldByName(QStringLiteral("BLHRKKODU")).asInteger()));
    };
    // A pending entry that was set aside (its plate is already inside, its
    // row was held) makes way for the next one still to confirm.
    if (kod > 0 && (!ds.locate(QStringLiteral("BLHRKKODU"), kod) || kenarda())) {
        kod = 0;
        if (p.KoduYaz) p.KoduYaz(0);
    }
    // With no held entry, the cursor moves to the first row that is not set aside, or back to the
    // first row when all of them are; the panel is then shown. A held entry that is found and not
    // set aside keeps the cursor where locate put it, and the panel is not shown again here.
    if (kod <= 0) {
        ds.first();
        if (p.Kenarda) {
            while (!ds.eof() && kenarda())
                ds.next();
            if (ds.eof())
                ds.first();
        }
        if (p.Goster) p.Goster();
    }
    // After fetchAll, recordCount is the full count, and exactly one waiting entry starts the
    // automatic-entry timer.
    ds.fetchAll();
    if (ds.recordCount() == 1 && p.OtomatikGirisTimerAyar)
        p.OtomatikGirisTimerAyar();
}

void TD_Genel::PtsGiris_QCalcFields(Ds& ds) {
    hesapla(ds, "ABONESTR", metin(ds, "ABONE") == QLatin1String("1"));
}

// ---------------------------------------------------------------- cash book

void TD_Genel::KasaHr_DsBeforeInsert(Ds&) { yetkiYoksaDur(*this, 1, "KASAEKLE"); }

void TD_Genel::KasaHr_DsBeforeEdit(Ds&) { yetkiYoksaDur(*this, 3, "KASADUZENLE"); }

// The permission and the confirmation come first. Only then are rows whose KASA is not "1"
// refused.
void TD_Genel::KasaHr_DsBeforeDelete(Ds& ds) {
    yetkiYoksaDur(*this, 2, "KASASILME");
    if (EvetHayirSor(QStringLiteral("Bu kaydı silmek istiyor musunuz?")) != IDYES)
        ui::Abort();
    if (metin(ds, "KASA") != QLatin1String("1"))
        bilgiVerDur(QStringLiteral("Entegrasyon hareketlerini silme işlemi yapamazsınız !"));
}

// The cash-book defaults apply only with the cash card open: KASA "1", type "1", and today's date
// from the program clock.
void TD_Genel::KasaHr_DsAfterInsert(Ds& ds) {
    if (!AcikKart(QStringLiteral("TK_KasaHrF")))
        return;
    yaz(ds, "KASA", QStringLiteral("1"));
    yaz(ds, "TUTARTURU", QStringLiteral("1"));
    yaz(ds, "CIKISTARIHI", ProgramTarihi);
}

void TD_Genel::KasaHr_DsBeforePost(Ds& ds) {
    // Rows of the vehicle flow belong to it, not to the cash book.
    if (metin(ds, "KASA") != QLatin1String("1")) {
        BilgiMesaji(QStringLiteral("Entegrasyon hareketlerinin üzerinde değişiklik yapamazsınız !"));
        // The edit is cancelled before the stop, so the row goes back to its loaded values.
        ds.cancel();
        ui::Abort();
    }
    // Cash rows draw their key from HAREKET_GEN, the same generator the vehicle flow uses.
    AnahtarDoldur(alan(ds, "BLHRKKODU"), QStringLiteral("HAREKET_GEN"));
    // The amount is booked as the card shows it, at the car park's precision.
    if (!alan(ds, "ODENEN").isNull())
        yaz(ds, "ODENEN", ParaYuvarla(alan(ds, "ODENEN").asFloat()));
    // With the card open, every cash row is booked with payment type 0. It must have a valid date
    // and an amount above 0 and no greater than kEnBuyukTutar.
    if (TAcikKart* kart = AcikKart(QStringLiteral("TK_KasaHrF"))) {
        yaz(ds, "ODEMETURU", 0);
        // The same balloon-then-stop as balon in the tow rules.
        auto balon = [this](const QString& mesaj, QWidget* kontrol) {
            if (MesajBilgiVandrel)
                MesajBilgiVandrel(mesaj, kontrol);
            else
                BilgiMesaji(mesaj);
            if (kontrol)
                KontrolOdakla(kontrol);
            ui::Abort();
        };
        const db::Field& tarih = alan(ds, "CIKISTARIHI");
        if (tarih.isNull() || !tarih.asDate().isValid())
            balon(QStringLiteral("Lütfen işlem tarihi giriniz !"), kart->Kontrol(QStringLiteral("CIKISTARIHI")));
        if (!(alan(ds, "ODENEN").asFloat() > 0))
            balon(QStringLiteral("Lütfen tutar giriniz !"), kart->Kontrol(QStringLiteral("ODENEN")));
        if (alan(ds, "ODENEN").asFloat() > kEnBuyukTutar)
            balon(EnBuyukTutarMesaji(), kart->Kontrol(QStringLiteral("ODENEN")));
    }
    // Both user columns are cleared first. TUTARTURU "1" then stamps CIKAN and "2" stamps GIREN,
    // both with PersonelAdi; any other type leaves both null.
    yaz(ds, "CIKAN", QVariant());
    yaz(ds, "GIREN", QVariant());
    const QString tur = metin(ds, "TUTARTURU");
    if (tur == QLatin1String("1"))
        yaz(ds, "CIKAN", PersonelAdi);
    else if (tur == QLatin1String("2"))
        yaz(ds, "GIREN", PersonelAdi);
}

void TD_Genel::KasaHr_DsAfterPost(Ds&) { KasaHr_Ds.transaction().commitRetaining(); }

void TD_Genel::KasaHr_DsAfterCancel(Ds&) { KasaHr_Ds.transaction().rollbackRetaining(); }

void TD_Genel::KasaHr_DsBeforeRefresh(Ds& ds) { DataSetYenile(ds); }

void TD_Genel::KasaHrAra_DsCalcFields(Ds& ds) {
    const QString tur = metin(ds, "TUTARTURU");
    // Type "2" fills the income amount and "1" the expense amount; any other type fills neither.
    hesapla(ds, "TUTARTURU2", tur == QLatin1String("2"));
    if (tur == QLatin1String("2"))
        hesapla(ds, "TUTAR_GELIR", deger(ds, "ODENEN"));
    if (tur == QLatin1String("1"))
        hesapla(ds, "TUTAR_GIDER", deger(ds, "ODENEN"));

    // Cash rows take CIKISTARIHI as their date. A paid vehicle row with no exit date takes its
    // entry date. Every other row takes its exit date.
    const QVariant cikis = deger(ds, "CIKISTARIHI");
    if (metin(ds, "KASA") == QLatin1String("1"))
        hesapla(ds, "ISLEMTARIHI", cikis);
    else if (sayi(ds, "ODENEN") > 0 && bosMu(cikis))
        hesapla(ds, "ISLEMTARIHI", deger(ds, "GIRISTARIHI"));   // paid at entry
    else
        hesapla(ds, "ISLEMTARIHI", cikis);

    // Example: ICYIKAMA and DISYIKAMA both "1" give "İç " + "Dış". ICDISYIKAMA "1" replaces the
    // text with "İç Dış".
    QString yikama;
    if (metin(ds, "ICYIKAMA") == QLatin1String("1")) yikama = QStringLiteral("İç ");
    if (metin(ds, "DISYIKAMA") == QLatin1String("1")) yikama += QStringLiteral("Dış");
    if (metin(ds, "ICDISYIKAMA") == QLatin1String("1")) yikama = QStringLiteral("İç Dış");
    if (!yikama.isEmpty())
        hesapla(ds, "YIKAMA_STR", yikama);
}

// ---------------------------------------------------------------- subscribers

void TD_Genel::Abone_DsBeforeInsert(Ds&) {
    // The card returns to its first page for the new subscriber.
    yetkiYoksaDur(*this, 1, "ABONEEKLE");
    if (TAcikKart* kart = AcikKart(QStringLiteral("TK_AboneF")))
        if (kart->IlkSayfayaGec)
            kart->IlkSayfayaGec();
}

void TD_Genel::Abone_DsAfterInsert(Ds& ds) {
    yaz(ds, "AKTIF", QStringLiteral("1"));
    // A new subscription counts from today: a subscription ends on its end
    // date, so the end date is tomorrow at the earliest.
    yaz(ds, "ABONELIKBITIS", ProgramTarihi.addDays(1));
    // PARKGIRISI 3 selects the last entry of kParkGirisi. UCR_TURU 0 is the standard tariff, and
    // the wash allowances start at 0.
    yaz(ds, "PARKGIRISI", 3);
    yaz(ds, "UCR_TURU", 0);
    yaz(ds, "ICYIKAMA", 0);
    yaz(ds, "DISYIKAMA", 0);
    yaz(ds, "ICDISYIKAMA", 0);
    yaz(ds, "UYAR", 0);
}

void TD_Genel::Abone_DsBeforeEdit(Ds&) { yetkiYoksaDur(*this, 3, "ABONEDUZENLE"); }

// The subscriber other than `aboneKodu` whose card (on the subscriber or on
// one of its vehicles) is `kartNo`, as "Adı Soyadı" (its plate, or its
// code, when a row of older days has no name); empty when there is none.
// Card numbers are compared upper-cased, as the card readers look them up.
static QString kartSahibi(db::Database& vt, db::Transaction& tr, const QString& kartNo, const QVariant& aboneKodu) {
    if (kartNo.trimmed().isEmpty())
        return QString();
    db::Statement q(vt, &tr);
    q.prepare(QStringLiteral(
        "SELECT FIRST 1 A.ADI, A.SOYADI, A.PLAKA, A.BLABONEKODU FROM ABONE A WHERE A.BLABONEKODU <> :KOD AND "
        "(UPPER(A.KARTNO) = UPPER(CAST(:K1 AS VARCHAR(50))) OR EXISTS (SELECT 1 FROM ARAC R WHERE "
        "R.BLABONEKODU = A.BLABONEKODU AND UPPER(R.KARTNO) = UPPER(CAST(:K2 AS VARCHAR(50)))))"));
    // A subscriber with no key is compared with every row through -1. The same card text is bound
    // twice because K1 and K2 are separate parameters; the CAST gives them a text type inside
    // UPPER.
    q.setParam(QStringLiteral("KOD"), bosMu(aboneKodu) ? QVariant(-1.0) : aboneKodu);
    q.setParam(QStringLiteral("K1"), kartNo);
    q.setParam(QStringLiteral("K2"), kartNo);
    q.execute();
    QString ad;
    if (q.fetch()) {
        // Order of fallbacks: the trimmed name, then the plate, then the key printed with no
        // decimals.
        ad = (q.value(0).toString().trimmed() + QLatin1Char(' ') + q.value(1).toString().trimmed()).trimmed();
        if (ad.isEmpty())
            ad = q.value(2).toString().trimmed();
        if (ad.isEmpty())
            ad = QString::number(q.value(3).toDouble(), 'f', 0);
    }
    q.close();
    return ad;
}

static QString kartVerilmisMesaji(const QString& sahibi) {
    return QStringLiteral("Bu kart numarası daha önce \"%1\" abonesine verilmiş.").arg(sahibi);
}

void TD_Genel::Abone_DsBeforePost(Ds& ds) {
    TAcikKart* kart = AcikKart(QStringLiteral("TK_AboneF"));
    // Each failing check shows its message and, while the subscriber card is open, focuses that
    // field's control.
    auto dur = [kart](const QString& mesaj, const char* alanAdi) {
        bilgiVerDur(mesaj, kart ? kart->Kontrol(QString::fromLatin1(alanAdi)) : nullptr);
    };
    if (metin(ds, "ADI").isEmpty())
        dur(QStringLiteral("Abonenin adını girmediniz."), "ADI");
    if (metin(ds, "SOYADI").isEmpty())
        dur(QStringLiteral("Abonenin soyadını girmediniz."), "SOYADI");
    if (metin(ds, "PLAKA").isEmpty())
        dur(QStringLiteral("Aracın plakasını girmediniz."), "PLAKA");
    {
        // Prepared once; a statement the connection lost is prepared again.
        auto say = [&] {
            // The subscriber's plate is looked up among the ARAC vehicle rows.
            if (!aracPlakaSayimi_ || !aracPlakaSayimi_->prepared()) {
                aracPlakaSayimi_ = std::make_unique<db::Statement>(Vandrel_DB, &Vandrel_Tr);
                aracPlakaSayimi_->prepare(QStringLiteral("SELECT COUNT(*) FROM ARAC WHERE PLAKA = :P1"));
            }
            db::Statement& q = *aracPlakaSayimi_;
            q.setParam(QStringLiteral("P1"), metin(ds, "PLAKA"));
            q.execute();
            const bool sonuc = q.fetch() && q.value(0).toInt() > 0;
            q.close();
            return sonuc;
        };
        bool var = false;
        // On a DbError the kept statement is discarded and the count runs once more on a fresh
        // one. A second failure propagates to the caller.
        try {
            var = say();
        } catch (const db::DbError&) {
            aracPlakaSayimi_.reset();
            var = say();
        }
        if (var)
            dur(QStringLiteral("Bu plaka no daha önce girilmiş"), "PLAKA");
    }
    // An active subscription needs an end date.
    if (metin(ds, "AKTIF") == QLatin1String("1") && alan(ds, "ABONELIKBITIS").isNull())
        dur(QStringLiteral("Abonelik bitiş tarihini belirlemelisiniz"), "ABONELIKBITIS");
    {
        // One card answers for one subscriber only.
        const QString sahibi = kartSahibi(Vandrel_DB, Vandrel_Tr, metin(ds, "KARTNO"), deger(ds, "BLABONEKODU"));
        if (!sahibi.isEmpty())
            dur(kartVerilmisMesaji(sahibi), "KARTNO");
    }
    // A pending vehicle row is posted before the subscriber's key is filled. Its checks can also
    // stop this post.
    if (Arac_Ds.editing())
        Arac_Ds.post();
    // The key from ABONE_GEN is filled after all checks.
    AnahtarDoldur(alan(ds, "BLABONEKODU"), QStringLiteral("ABONE_GEN"));
}

// The commit saves the subscriber together with any vehicle changes posted alongside it. The
// vehicle list and the card are then reloaded.
void TD_Genel::Abone_DsAfterPost(Ds& ds) {
    Abone_Ds.transaction().commitRetaining();
    Abone_DsAfterScroll(ds);
}

// The rollback also discards vehicle rows posted since the last commit. An open vehicle edit is
// then cancelled and the list reloads.
void TD_Genel::Abone_DsAfterCancel(Ds& ds) {
    Abone_Ds.transaction().rollbackRetaining();
    if (Arac_Ds.editing())
        Arac_Ds.cancel();
    Abone_DsAfterScroll(ds);
}

void TD_Genel::Abone_DsAfterScroll(Ds& ds) {
    // A refresh in progress reloads the vehicles once, at its end.
    if (Yenileniyor())
        return;
    // A key above 0 reloads the subscriber's vehicles; a new or empty row closes the vehicle list.
    const double kod = sayi(ds, "BLABONEKODU");
    if (kod > 0) {
        Arac_Ds.setSelectSql(QStringLiteral("SELECT * FROM ARAC\nWHERE BLABONEKODU=") + anahtarMetni(kod));
        YenidenAc(Arac_Ds);
    } else {
        Arac_Ds.close();
    }
    if (TAcikKart* kart = AcikKart(QStringLiteral("TK_AboneF")))
        if (kart->KayitGoster)
            kart->KayitGoster();
}

// Vehicles are deleted with executeImmediate before the subscriber row. afterDelete is bound to
// Abone_DsAfterPost, whose commit saves both deletions.
void TD_Genel::Abone_DsBeforeDelete(Ds& ds) {
    yetkiYoksaDur(*this, 2, "ABONESILME");
    if (EvetHayirSor(QStringLiteral("Bu abone kaydını silmek istiyor musunuz?")) != IDYES)
        ui::Abort();
    // The subscriber's vehicles go in the same transaction as the subscriber.
    const QVariant kod = deger(ds, "BLABONEKODU");
    // A row without a key has no vehicles to delete.
    if (!bosMu(kod))
        db::Statement::executeImmediate(Vandrel_DB, Vandrel_Tr,
                                        QStringLiteral("DELETE FROM ARAC\nWHERE BLABONEKODU=") +
                                            anahtarMetni(kod.toDouble()));
}

void TD_Genel::Abone_DsBeforeRefresh(Ds& ds) { DataSetYenile(ds); }

void TD_Genel::Arac_DsBeforeInsert(Ds&) {
    yetkiYoksaDur(*this, 1, "ABONEEKLE");
    // A new vehicle needs a saved subscriber. A closed list or a key below 1 stops the insert.
    const double abone = Abone_Ds.active() ? sayi(Abone_Ds, "BLABONEKODU") : 0.0;
    if (abone < 1)
        bilgiVerDur(QStringLiteral("Öncelikle Abone Kaydını tamamlayınız !"));
}

void TD_Genel::Arac_DsAfterInsert(Ds& ds) {
    // Putting the subscriber in edit ties the new vehicle to the subscriber's post or cancel.
    Abone_Ds.edit();
    yaz(ds, "UCR_TURU", 0);
}

void TD_Genel::Arac_DsAfterEdit(Ds&) { Abone_Ds.edit(); }

void TD_Genel::Arac_DsAfterDelete(Ds&) { Abone_Ds.edit(); }

void TD_Genel::Arac_DsBeforeEdit(Ds&) { yetkiYoksaDur(*this, 3, "ABONEDUZENLE"); }

void TD_Genel::Arac_DsBeforeDelete(Ds&) { yetkiYoksaDur(*this, 2, "ABONESILME"); }

void TD_Genel::Arac_DsBeforePost(Ds& ds) {
    // A vehicle plate must not be empty and must not be any subscriber's main plate.
    const QString plaka = metin(ds, "PLAKA");
    if (plaka.isEmpty())
        bilgiVerDur(QStringLiteral("Araç Plakasını boş geçemezsiniz !"));
    {
        db::Statement q(Vandrel_DB, &Vandrel_Tr);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM ABONE WHERE PLAKA = :P1"));
        q.setParam(QStringLiteral("P1"), plaka);
        q.execute();
        const bool var = q.fetch() && q.value(0).toInt() > 0;
        q.close();
        if (var)
            bilgiVerDur(QStringLiteral("Bu plaka no daha önce girilmiş"));
    }
    {
        // The card number must not belong to another subscriber; the current subscriber's own
        // cards are left out.
        const QString sahibi = kartSahibi(Vandrel_DB, Vandrel_Tr, metin(ds, "KARTNO"),
                                          Abone_Ds.active() ? deger(Abone_Ds, "BLABONEKODU") : QVariant());
        if (!sahibi.isEmpty())
            bilgiVerDur(kartVerilmisMesaji(sahibi));
    }
    // The vehicle takes the current subscriber's key.
    yaz(ds, "BLABONEKODU", Abone_Ds.active() ? deger(Abone_Ds, "BLABONEKODU") : QVariant());
    AnahtarDoldur(alan(ds, "BLARACKODU"), QStringLiteral("ARAC_GEN"));
}

void TD_Genel::AboneAra2_DsCalcFields(Ds& ds) {
    hesapla(ds, "AdiSoyadi", metin(ds, "ADI") + ' ' + metin(ds, "SOYADI"));
    const QVariant giris = deger(ds, "PARKGIRISI");
    // Null, or a value outside 0 to 3, leaves PARKGIRISI_STR unset instead of indexing past
    // kParkGirisi.
    if (!bosMu(giris) && giris.toInt() >= 0 && giris.toInt() <= 3)
        hesapla(ds, "PARKGIRISI_STR", QString::fromUtf8(kParkGirisi[giris.toInt()]));
    hesapla(ds, "AKTIF_STR", metin(ds, "AKTIF") == QLatin1String("1"));
}

// ---------------------------------------------------------------- wash entitlement

bool TD_Genel::YikamaHakkiVarMi(int Tur, const TAboneInfoRec& Bilgi) const {
    // Kinds follow YikamaTuru: 1 is ICYIKAMA, 2 is DISYIKAMA, 3 is ICDISYIKAMA. Kinds 1 and 2 may
    // use their own remainder or the combined one; kind 3 only the combined one. Example: IcKalan
    // 0 with IcDisKalan 2 still allows kind 1.
    switch (Tur) {
    case 1: return Bilgi.IcKalan > 0 || Bilgi.IcDisKalan > 0;
    case 2: return Bilgi.DisKalan > 0 || Bilgi.IcDisKalan > 0;
    case 3: return Bilgi.IcDisKalan > 0;
    default: return false;
    }
}

// Fills Bilgi with the monthly allowances and what remains of them, counting from the first of the
// month to the program date. It returns false, with every remainder 0, when the subscriber has no
// allowance.
bool TD_Genel::AboneYikamaHakki(bool SonHareketHaric, TAboneInfoRec& Bilgi, double AboneKodu) {
    Bilgi.AboneKodu = AboneKodu;
    Bilgi.IcYikama = Bilgi.DisYikama = Bilgi.IcDisYikama = 0;
    Bilgi.IcKalan = Bilgi.DisKalan = Bilgi.IcDisKalan = 0;
    const QDate bugun = ProgramTarihi;
    const QDate ayBasi(bugun.year(), bugun.month(), 1);

    // Every plate of the subscriber: the main one and the further vehicles.
    QStringList plakalar;
    {
        db::Statement q(Vandrel_DB, &Vandrel_Tr);
        // ABONE supplies the plate and the allowances; ARAC supplies further plates with zero
        // allowances. A positive value overwrites any earlier one.
        q.prepare(QStringLiteral("SELECT PLAKA,ICYIKAMA, DISYIKAMA,ICDISYIKAMA FROM ABONE WHERE BLABONEKODU =:P1\n"
                                 "UNION\n"
                                 "SELECT PLAKA,0,0,0 FROM ARAC  WHERE BLABONEKODU =:P1"));
        q.setParam(QStringLiteral("P1"), AboneKodu);
        q.execute();
        while (q.fetch()) {
            // Null, empty and repeated plates are skipped.
            if (!q.isNull(0) && !q.value(0).toString().isEmpty() && !plakalar.contains(q.value(0).toString()))
                plakalar << q.value(0).toString();
            if (q.value(1).toInt() > 0) Bilgi.IcYikama = q.value(1).toInt();
            if (q.value(2).toInt() > 0) Bilgi.DisYikama = q.value(2).toInt();
            if (q.value(3).toInt() > 0) Bilgi.IcDisYikama = q.value(3).toInt();
        }
    }
    if (Bilgi.IcYikama <= 0 && Bilgi.DisYikama <= 0 && Bilgi.IcDisYikama <= 0)
        return false;

    int icKul = 0, disKul = 0, ikisiKul = 0;
    // Without any plate no wash is counted, so the remainders equal the allowances.
    if (!plakalar.isEmpty()) {
        QStringList isaretler;
        for (int i = 0; i < plakalar.size(); ++i)
            isaretler << QStringLiteral("?");
        // One placeholder per plate, e.g. two plates give PLAKA IN (?,?). Parameters are bound by
        // position: the plates first, then the dates.
        const QString plakaKosulu = QStringLiteral("PLAKA IN (") + isaretler.join(QLatin1Char(',')) + ')';

        QVariant haric;
        // With SonHareketHaric, today's latest movement of any of the plates (the highest
        // BLHRKKODU with today's entry date) is left out of the counts.
        if (SonHareketHaric) {
            db::Statement q(Vandrel_DB, &Vandrel_Tr);
            q.prepare(QStringLiteral("SELECT FIRST 1 BLHRKKODU FROM HAREKET WHERE ") + plakaKosulu +
                      QStringLiteral(" AND GIRISTARIHI = ? ORDER BY BLHRKKODU DESC"));
            int i = 0;
            for (const QString& p : plakalar)
                q.setParam(i++, p);
            q.setParam(i, bugun);
            q.execute();
            if (q.fetch())
                haric = q.value(0);
        }

        db::Statement q(Vandrel_DB, &Vandrel_Tr);
        // Counts this month's movements flagged '1' for each kind of wash. COALESCE gives 0 when
        // no row matches.
        q.prepare(QStringLiteral("SELECT COALESCE(SUM(IIF(ICYIKAMA = '1', 1, 0)), 0),\n"
                                 "COALESCE(SUM(IIF(DISYIKAMA = '1', 1, 0)), 0),\n"
                                 "COALESCE(SUM(IIF(ICDISYIKAMA = '1', 1, 0)), 0)\n"
                                 "FROM HAREKET WHERE ") +
                  plakaKosulu + QStringLiteral(" AND GIRISTARIHI >= ? AND GIRISTARIHI <= ?") +
                  (bosMu(haric) ? QString() : QStringLiteral(" AND BLHRKKODU <> ?")));
        int i = 0;
        for (const QString& p : plakalar)
            q.setParam(i++, p);
        q.setParam(i++, ayBasi);
        q.setParam(i++, bugun);
        if (!bosMu(haric))
            q.setParam(i, haric);
        q.execute();
        if (q.fetch()) {
            icKul = q.value(0).toInt();
            disKul = q.value(1).toInt();
            ikisiKul = q.value(2).toInt();
        }
    }

    // A kind of wash without an allowance of its own is charged to the
    // inside-and-outside allowance.
    Bilgi.IcKalan = Bilgi.IcYikama - icKul;
    Bilgi.DisKalan = Bilgi.DisYikama - disKul;
    // Example: inside allowance 2, outside 0 and combined 3, with 1 inside, 2 outside and 0
    // combined washes used, gives IcKalan 1, DisKalan -2 and IcDisKalan 3 - 2 - 0 = 1. Remainders
    // can fall below 0.
    const bool ic = Bilgi.IcYikama > 0, dis = Bilgi.DisYikama > 0;
    if (!ic && !dis)
        Bilgi.IcDisKalan = Bilgi.IcDisYikama - icKul - disKul - ikisiKul;
    else if (!ic)
        Bilgi.IcDisKalan = Bilgi.IcDisYikama - icKul - ikisiKul;
    else if (!dis)
        Bilgi.IcDisKalan = Bilgi.IcDisYikama - disKul - ikisiKul;
    else
        Bilgi.IcDisKalan = Bilgi.IcDisYikama - ikisiKul;
    return true;
}

double TD_Genel::YikamaUcreti(double TarifeKodu, int Tur) {
    // QTarife is opened if needed, and its cursor is moved to the tariff. An unknown tariff costs
    // 0.
    if (!QTarife.active())
        QTarife.open();
    if (!QTarife.locate(QStringLiteral("BLUCRKODU"), TarifeKodu))
        return 0;
    switch (Tur) {
    case 1: return sayi(QTarife, "ICYIKAMA");
    case 2: return sayi(QTarife, "DISYIKAMA");
    case 3: return sayi(QTarife, "ICDISYIKAMA");
    default: return 0;
    }
}

int TD_Genel::YikamaTuru(Ds& DataSet) {
    // The flags are tested in this order, so a row with ICYIKAMA and ICDISYIKAMA both "1" counts
    // as kind 1.
    if (metin(DataSet, "ICYIKAMA") == QLatin1String("1")) return 1;
    if (metin(DataSet, "DISYIKAMA") == QLatin1String("1")) return 2;
    if (metin(DataSet, "ICDISYIKAMA") == QLatin1String("1")) return 3;
    return 0;
}

void TD_Genel::AboneYikamaUcretiEkle(Ds& DataSet, bool Kaydet) {
    // Only subscriber rows that have a kind of wash and a non-zero price are charged.
    if (metin(DataSet, "ABONE") != QLatin1String("1"))
        return;
    const int tur = YikamaTuru(DataSet);
    if (tur == 0)
        return;
    const TAboneInfoRec bilgi = AboneBilgisi ? AboneBilgisi() : TAboneInfoRec{};
    const double ucret = ParaYuvarla(YikamaUcreti(bilgi.TarifeKodu, tur));
    if (ucret == 0)
        return;
    // Edit is started only when needed, so the call also works from inside a post.
    if (!DataSet.editing())
        DataSet.edit();
    // The price is added to the extra fee and to the total; an extra fee the
    // row already carried is in the total already.
    yaz(DataSet, "EKUCRET", ParaYuvarla(alan(DataSet, "EKUCRET").asFloat() + ucret));
    // Example: EKUCRET 5 and TOPLAMUCRET 20 with a price of 10 give 15 and 30.
    yaz(DataSet, "TOPLAMUCRET", ParaYuvarla(alan(DataSet, "TOPLAMUCRET").asFloat() + ucret));
    // With Kaydet false, the post is left to the caller.
    if (Kaydet)
        DataSet.post();
}

// ---------------------------------------------------------------- barrier log

void TD_Genel::BariyerLog_DsAfterInsert(Ds& ds) { yaz(ds, "ISLEMTURU", 0); }

void TD_Genel::BariyerLog_DsBeforePost(Ds& ds) {
    // The 64-bit key is drawn from BARIYERLOG_GEN by the dataset's generator
    // field when a row without one is posted. Date, time and user are
    // stamped on every post.
    yaz(ds, "TARIHI", ProgramTarihi);
    yaz(ds, "SAATI", ProgramSaati);
    yaz(ds, "KAYDEDEN", KullaniciAdi);
}

// Barrier-log deletes use the attachment delete permission and the common confirmation.
void TD_Genel::BariyerLog_DsBeforeDelete(Ds&) {
    yetkiYoksaDur(*this, 2, "DOSYASILME");
    onayYoksaDur();
}

void TD_Genel::BariyerLog_DsAfterPost(Ds&) { BariyerLog_Ds.transaction().commitRetaining(); }

// The ISLEMTURU 0 given to new rows, null, or any type other than 1 and 2 leaves IslemTuruSTR
// unset.
void TD_Genel::BariyerLog_DsCalcFields(Ds& ds) {
    const QVariant tur = deger(ds, "ISLEMTURU");
    if (bosMu(tur))
        return;
    if (tur.toInt() == 1)
        hesapla(ds, "IslemTuruSTR", QStringLiteral("Giriş İşlemi"));
    else if (tur.toInt() == 2)
        hesapla(ds, "IslemTuruSTR", QStringLiteral("Çıkış İşlemi"));
}

// ---------------------------------------------------------------- attachments

void TD_Genel::Dosya_DSBeforeInsert(Ds&) {
    // Attachment permissions are checked only while that card is open; the delete confirmation is
    // asked in every case.
    if (AcikKart(QStringLiteral("TK_YediEminF")))
        yetkiYoksaDur(*this, 1, "DOSYAEKLEME");
}

void TD_Genel::Dosya_DSBeforeEdit(Ds&) {
    if (AcikKart(QStringLiteral("TK_YediEminF")))
        yetkiYoksaDur(*this, 3, "DOSYADUZENLE");
}

void TD_Genel::Dosya_DSBeforeDelete(Ds&) {
    if (AcikKart(QStringLiteral("TK_YediEminF")))
        yetkiYoksaDur(*this, 2, "DOSYASILME");
    onayYoksaDur();
}

void TD_Genel::Dosya_DSBeforePost(Ds& ds) {
    // A null ZIPLI_DOSYA is stored as 0.
    if (alan(ds, "ZIPLI_DOSYA").isNull())
        yaz(ds, "ZIPLI_DOSYA", 0);
    AnahtarDoldur(alan(ds, "BLKODU"), QStringLiteral("DOSYA_GEN"));
}

void TD_Genel::Dosya_DSAfterPost(Ds& ds) {
    Dosya_DS.transaction().commitRetaining();
    // After the commit, the picture view follows the saved row.
    Dosya_DSAfterScroll(ds);
}

void TD_Genel::Dosya_DSAfterScroll(Ds& ds) {
    TAcikKart* kart = AcikKart(QStringLiteral("TK_YediEminF"));
    if (!kart || ds.isEmpty() || !kart->ResimGoster)
        return;
    // Tells the card whether the current file name has a picture suffix.
    kart->ResimGoster(resimDosyasi(metin(ds, "DOSYAADI")));
}

// ---------------------------------------------------------------- phone book

void TD_Genel::TelAd_DsBeforeInsert(Ds&) { yetkiYoksaDur(*this, 1, "DOSYAEKLEME"); }

// The phone book uses the attachment permission keys.
void TD_Genel::TelAd_DsBeforeEdit(Ds&) { yetkiYoksaDur(*this, 3, "DOSYADUZENLE"); }

void TD_Genel::TelAd_DsBeforeDelete(Ds&) {
    yetkiYoksaDur(*this, 2, "DOSYASILME");
    onayYoksaDur();
}

void TD_Genel::TelAd_DsBeforePost(Ds& ds) { AnahtarDoldur(alan(ds, "BLKODU"), QStringLiteral("TELEFON_ADRES_GEN")); }

void TD_Genel::TelAd_DsAfterPost(Ds&) { TelAd_Ds.transaction().commitRetaining(); }
