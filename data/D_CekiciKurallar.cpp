// Record rules of the tow side. Firms own their trucks and police teams
// their officers: the detail dataset follows the master's current row, a
// master delete removes its details in the same transaction, and a detail
// change is saved with its master. Account movements get their key, their
// defaults from the program clock, amounts in cents, and, on the tow
// account card, the truck and firm chosen there and the checks of a
// complete movement.
#include "data/AlanOkuyucu.h"
#include "data/D_CekiciKurallar.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "platform/db/Statement.h"
#include "platform/ui/SilentAbort.h"

#include <cmath>

namespace {

using Ds = db::DataSetBase;

// The names under which the open cards are registered. Rules that need on-screen controls, or
// checks that apply only on a card, look them up through AcikKart and skip those steps when the
// card is closed.
const QString kCekiciKarti = QStringLiteral("TK_CekiciF");
const QString kPolisKarti = QStringLiteral("TK_PolisF");
const QString kHesapKarti = QStringLiteral("TK_HesapUF");

db::Field& alan(Ds& ds, const char* ad) { return ds.fieldByName(QString::fromLatin1(ad)); }
using alanoku::metin;
// Whitespace-only text counts as empty, so a value of two blanks fails a required-field check.
bool bosMetin(Ds& ds, const char* ad) { return metin(ds, ad).trimmed().isEmpty(); }
// A key of a dataset's current row; 0 when the row has none (or no row).
double anahtar(Ds& ds, const char* ad) {
    // Guards the field read: a closed or empty dataset yields 0 instead of reading a field of no
    // row.
    if (!ds.active() || ds.isEmpty())
        return 0;
    return alan(ds, ad).asFloat();
}
// Keys are held as doubles; llround prints them as integers for SQL text, e.g. 12.0 becomes "12".
QString kodMetni(double kod) { return QString::number(static_cast<qint64>(std::llround(kod))); }

void yetkiYoksaDur(TD_Genel& dm, int tip, const char* yetki) {
    if (!dm.DataSetYetkiKontrol(tip, QString::fromLatin1(yetki)))
        ui::Abort();
}

void silmeOnayi() {
    if (EvetHayirSor(QStringLiteral("Bu kaydı silmek istiyor musunuz?")) != IDYES)
        ui::Abort();
}

[[noreturn]] void durBilgi(const QString& mesaj) {
    BilgiMesaji(mesaj);
    ui::Abort();
}

// The main window's balloon at the card's control of the field, then the
// control focused (its page brought to the front) and a silent stop.
[[noreturn]] void balon(TD_Genel& dm, TAcikKart* kart, const QString& mesaj, const char* alanAdi) {
    QWidget* k = kart ? kart->Kontrol(QString::fromLatin1(alanAdi)) : nullptr;
    // Without a balloon handler the message falls back to a plain information box. A null control
    // (no card open, or no such field on it) skips the focusing.
    if (dm.MesajBilgiVandrel)
        dm.MesajBilgiVandrel(mesaj, k);
    else
        BilgiMesaji(mesaj);
    if (k)
        KontrolOdakla(k);
    ui::Abort();
}

// Whether another row of the table has the same text in the column, in
// Turkish capitals; the row's own key is left out when it has one.
bool aynisiVar(TD_Genel& dm, const QString& tablo, const QString& kolon, const QString& deger,
               const QString& anahtarKolon, double kendiKodu) {
    // The column is upper-cased in SQL and the value by TurkceBuyukYaz, so a difference in case
    // alone does not hide a duplicate. A row whose key is still empty or 0 (the firm and team keys
    // are filled only after these checks) is compared with every row; kendiKodu 0 adds no key
    // condition.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tablo + QStringLiteral(" WHERE UPPER(") + kolon +
                  QStringLiteral(") = :DEGER");
    if (kendiKodu > 0)
        sql += QStringLiteral(" AND ") + anahtarKolon + QStringLiteral(" <> :KOD");
    db::Statement q(dm.Vandrel_DB, &dm.Vandrel_Tr);
    q.prepare(sql);
    q.setParam(QStringLiteral("DEGER"), TurkceBuyukYaz(deger));
    if (kendiKodu > 0)
        q.setParam(QStringLiteral("KOD"), kendiKodu);
    q.execute();
    const bool var = q.fetch() && q.value(0).toInt() > 0;
    q.close();
    return var;
}

// Deletes the detail rows inside the shared Vandrel_Tr, so the master's afterDelete commit saves
// both deletions together.
void detaySil(TD_Genel& dm, const QString& tablo, const QString& kolon, double kod) {
    db::Statement q(dm.Vandrel_DB, &dm.Vandrel_Tr);
    q.prepare(QStringLiteral("DELETE FROM ") + tablo + QStringLiteral(" WHERE ") + kolon + QStringLiteral("=:KOD"));
    q.setParam(QStringLiteral("KOD"), kod);
    q.execute();
}

// --------------------------------------------------------------- firms and trucks

void firmaKaydir(TD_Genel& dm) {
    // Nothing is reloaded while Yenileniyor() reports true.
    if (dm.Yenileniyor())
        return;
    // A firm being inserted has no saved trucks, so the truck list is opened with key 0. anahtar
    // also gives 0 when the firm list is closed or empty.
    const double kod = dm.Firma_Ds.state() == db::DataSetState::Insert ? 0 : anahtar(dm.Firma_Ds, "BLCFKODU");
    TabloAc(dm.Cekici_Ds, QStringLiteral("CEKICI"), QStringLiteral("BLCFKODU=") + kodMetni(kod));
}

void firmaKurallari(TD_Genel& dm) {
    db::DataSet& f = dm.Firma_Ds;
    f.beforeInsert = [&dm](Ds&) {
        yetkiYoksaDur(dm, 1, "CEKICIEKLE");
        firmaKaydir(dm);
    };
    f.afterInsert = [&dm](Ds&) { firmaKaydir(dm); };
    f.beforeEdit = [&dm](Ds&) { yetkiYoksaDur(dm, 3, "CEKICIDUZENLE"); };
    // The name checks run only while the firm card is open. A pending truck row is posted before
    // the firm's key is filled, and a truck check that stops also aborts the firm's post.
    f.beforePost = [&dm](Ds& ds) {
        if (TAcikKart* kart = dm.AcikKart(kCekiciKarti)) {
            if (bosMetin(ds, "FIRMA"))
                balon(dm, kart, QStringLiteral("Lütfen Firma adını giriniz !"), "FIRMA");
            if (aynisiVar(dm, QStringLiteral("CEKICI_FIRMA"), QStringLiteral("FIRMA"), metin(ds, "FIRMA"),
                          QStringLiteral("BLCFKODU"), alan(ds, "BLCFKODU").asFloat()))
                durBilgi(QStringLiteral("Bu firma adı ile kayıt yapılmıştır"));
        }
        if (dm.Cekici_Ds.editing())
            dm.Cekici_Ds.post();
        dm.AnahtarDoldur(alan(ds, "BLCFKODU"), QStringLiteral("CEKICI_FIRMA_GEN"));
    };
    f.afterScroll = [&dm](Ds&) { firmaKaydir(dm); };
    // The permission check and the user's confirmation come first, so a refusal leaves both the
    // firm and its trucks untouched. Only then are the trucks deleted, ahead of the firm row.
    f.beforeDelete = [&dm](Ds& ds) {
        yetkiYoksaDur(dm, 2, "CEKICISILME");
        silmeOnayi();
        detaySil(dm, QStringLiteral("CEKICI"), QStringLiteral("BLCFKODU"), alan(ds, "BLCFKODU").asFloat());
    };
    // Commits with retain, so the open datasets stay on the same transaction, then reloads the
    // trucks of the firm that is now current.
    auto kaydet = [&dm](Ds&) {
        dm.Vandrel_Tr.commitRetaining();
        firmaKaydir(dm);
    };
    f.afterPost = kaydet;
    f.afterDelete = kaydet;
    // The rollback also undoes truck rows posted since the last commit. The truck dataset has no
    // commit of its own, and its afterInsert, afterEdit and afterDelete put the firm in edit, so
    // the firm's post or cancel settles them.
    f.afterCancel = [&dm](Ds&) {
        dm.Vandrel_Tr.rollbackRetaining();
        firmaKaydir(dm);
    };

    db::DataSet& c = dm.Cekici_Ds;
    auto firmaTamamMi = [&dm] {
        if (dm.Firma_Ds.editing())
            durBilgi(QStringLiteral("Lütfen firma kayıt işlemin tamamlayınız"));
    };
    c.beforeInsert = [&dm, firmaTamamMi](Ds&) {
        yetkiYoksaDur(dm, 1, "CEKICIEKLE");
        // A truck may be added only under a firm being inserted or under one with a key above 0,
        // and firmaTamamMi then stops the insert if the firm row is in edit.
        if (dm.Firma_Ds.state() != db::DataSetState::Insert && !(anahtar(dm.Firma_Ds, "BLCFKODU") > 0))
            durBilgi(QStringLiteral("Öncelik olarak firma tanımlamanız gerekiyor  !"));
        firmaTamamMi();
    };
    c.beforeEdit = [&dm, firmaTamamMi](Ds&) {
        yetkiYoksaDur(dm, 3, "CEKICIDUZENLE");
        firmaTamamMi();
    };
    // A truck change is saved with its firm.
    auto firmaDuzenle = [&dm](Ds&) {
        if (!dm.Firma_Ds.editing())
            dm.Firma_Ds.edit();
    };
    c.afterInsert = firmaDuzenle;
    c.afterEdit = firmaDuzenle;
    c.afterDelete = firmaDuzenle;
    // The firm key is read from the firm's current row and written into the truck. The plate
    // uniqueness check runs only for a non-empty plate and does not depend on the card; the
    // truck's own key is left out of the comparison once it has one.
    c.beforePost = [&dm](Ds& ds) {
        const double firma = anahtar(dm.Firma_Ds, "BLCFKODU");
        if (!(firma > 0))
            durBilgi(QStringLiteral("Lütfen firma kayıt işlemin tamamlayınız"));
        alan(ds, "BLCFKODU").setValue(firma);
        if (TAcikKart* kart = dm.AcikKart(kCekiciKarti))
            if (bosMetin(ds, "ARACTANIM"))
                balon(dm, kart, QStringLiteral("Lütfen çekici tanımı giriniz !"), "ARACTANIM");
        if (!bosMetin(ds, "PLAKA") &&
            aynisiVar(dm, QStringLiteral("CEKICI"), QStringLiteral("PLAKA"), metin(ds, "PLAKA"),
                      QStringLiteral("BLCKKODU"), alan(ds, "BLCKKODU").asFloat()))
            durBilgi(QStringLiteral("Bu arac kaydedilmiştir. Lütfen plakayı kontrol ediniz !"));
        // The truck key is drawn from CEKICI_GEN after all checks.
        dm.AnahtarDoldur(alan(ds, "BLCKKODU"), QStringLiteral("CEKICI_GEN"));
    };
    c.beforeDelete = [&dm](Ds&) {
        yetkiYoksaDur(dm, 2, "CEKICISILME");
        silmeOnayi();
    };
}

// --------------------------------------------------------------- teams and officers

void ekipKaydir(TD_Genel& dm) {
    if (dm.Yenileniyor())
        return;
    const double kod = dm.Polis_Ds.state() == db::DataSetState::Insert ? 0 : anahtar(dm.Polis_Ds, "BLEKKODU");
    TabloAc(dm.EkipPolis_Ds, QStringLiteral("POLIS"), QStringLiteral("BLEKKODU=") + kodMetni(kod));
}

void ekipKurallari(TD_Genel& dm) {
    db::DataSet& e = dm.Polis_Ds;
    e.beforeInsert = [&dm](Ds&) {
        yetkiYoksaDur(dm, 1, "EKIPEKLE");
        ekipKaydir(dm);
    };
    e.afterInsert = [&dm](Ds&) { ekipKaydir(dm); };
    e.beforeEdit = [&dm](Ds&) { yetkiYoksaDur(dm, 3, "EKIPDUZENLE"); };
    // As for firms, the team-name checks need the team card, and the key from TRAFIKEKIP_GEN is
    // filled after them.
    e.beforePost = [&dm](Ds& ds) {
        if (TAcikKart* kart = dm.AcikKart(kPolisKarti)) {
            if (bosMetin(ds, "EKIPTANIM"))
                balon(dm, kart, QStringLiteral("Lütfen ekip tanımını giriniz. !"), "EKIPTANIM");
            if (aynisiVar(dm, QStringLiteral("TRAFIKEKIP"), QStringLiteral("EKIPTANIM"), metin(ds, "EKIPTANIM"),
                          QStringLiteral("BLEKKODU"), alan(ds, "BLEKKODU").asFloat()))
                durBilgi(QStringLiteral("Bu ekip tanımı önceden kaydedilmiştir. Lütfen başka bir tanım giriniz !"));
        }
        dm.AnahtarDoldur(alan(ds, "BLEKKODU"), QStringLiteral("TRAFIKEKIP_GEN"));
    };
    e.afterScroll = [&dm](Ds&) { ekipKaydir(dm); };
    // Officers are removed in the shared transaction before the team, and the afterDelete commit
    // saves both together.
    e.beforeDelete = [&dm](Ds& ds) {
        yetkiYoksaDur(dm, 2, "EKIPSILME");
        silmeOnayi();
        detaySil(dm, QStringLiteral("POLIS"), QStringLiteral("BLEKKODU"), alan(ds, "BLEKKODU").asFloat());
    };
    auto kaydet = [&dm](Ds&) {
        dm.Vandrel_Tr.commitRetaining();
        ekipKaydir(dm);
    };
    e.afterPost = kaydet;
    e.afterDelete = kaydet;
    e.afterCancel = [&dm](Ds&) {
        dm.Vandrel_Tr.rollbackRetaining();
        ekipKaydir(dm);
    };

    db::DataSet& p = dm.EkipPolis_Ds;
    // The permission is checked in every case; the team checks below run only while the team card
    // is open.
    p.beforeInsert = [&dm](Ds&) {
        yetkiYoksaDur(dm, 1, "EKIPEKLE");
        if (!dm.AcikKart(kPolisKarti))
            return;
        if (dm.Polis_Ds.state() != db::DataSetState::Insert && !(anahtar(dm.Polis_Ds, "BLEKKODU") > 0))
            durBilgi(QStringLiteral("Öncelik olarak ekip tanımlamanız gerekiyor !"));
        if (dm.Polis_Ds.editing())
            durBilgi(QStringLiteral("Lütfen ekip kaydını tamamlayınız !"));
    };
    p.beforeEdit = [&dm](Ds&) { yetkiYoksaDur(dm, 3, "EKIPDUZENLE"); };
    p.beforeDelete = [&dm](Ds&) {
        yetkiYoksaDur(dm, 2, "EKIPSILME");
        silmeOnayi();
    };
    // Unlike the other posts, the officer's key is filled first, before the card checks, so
    // aynisiVar already leaves out the officer's own new key. Without the team card nothing more
    // is checked or copied, not even the team key.
    p.beforePost = [&dm](Ds& ds) {
        dm.AnahtarDoldur(alan(ds, "BLPLKODU"), QStringLiteral("POLIS_GEN"));
        TAcikKart* kart = dm.AcikKart(kPolisKarti);
        if (!kart)
            return;
        if (bosMetin(ds, "ADI"))
            balon(dm, kart, QStringLiteral("Lütfen Polisin adını giriniz !"), "ADI");
        if (bosMetin(ds, "SOYADI"))
            balon(dm, kart, QStringLiteral("Lütfen Polisin soyadını giriniz !"), "SOYADI");
        if (dm.Polis_Ds.editing())
            durBilgi(QStringLiteral("Lütfen ekip kaydını tamamlayınız"));
        // Copies the current team's key, which is 0 when the team list is closed or empty.
        alan(ds, "BLEKKODU").setValue(anahtar(dm.Polis_Ds, "BLEKKODU"));
        db::Field& sicil = alan(ds, "SICILNO");
        // The registry-number query runs only for a new officer or a changed number. An edit that
        // leaves SICILNO as it was loaded skips the query.
        const bool degisti = ds.state() == db::DataSetState::Insert || sicil.value() != sicil.oldValue();
        // An officer without a registry number shares it with nobody.
        if (degisti && !sicil.asString().trimmed().isEmpty())
            KosulluHata(aynisiVar(dm, QStringLiteral("POLIS"), QStringLiteral("SICILNO"), sicil.asString(),
                                  QStringLiteral("BLPLKODU"), alan(ds, "BLPLKODU").asFloat()),
                        QStringLiteral("Bu sicil numarası kaydedilmiştir. Lütfen sicil numarasını kontrol ediniz !"),
                        MesajTipi, kart->Kontrol(QStringLiteral("SICILNO")));
    };
}

// --------------------------------------------------------------- account movements

// Shows the truck and firm of the current movement on the tow account card.
void hesapKaydir(TD_Genel& dm) {
    if (dm.Yenileniyor())
        return;
    db::DataSet& h = dm.Hesap_Ds;
    // The subscriber account card shows the subscriber of the movement.
    if (dm.AcikKart(QStringLiteral("TK_AboneHrkGirisF"))) {
        // QAbone is reopened only when the movement has a subscriber and the loaded QAbone row is
        // a different one. For example, moving between two movements of subscriber 17 reads ABONE
        // once. The tow-truck query is not touched while this card is open.
        const double abone = h.active() && !h.isEmpty() ? alan(h, "BLABONEKODU").asFloat() : 0;
        if (abone > 0 && !(dm.QAbone.active() && !dm.QAbone.isEmpty() &&
                           alan(dm.QAbone, "BLABONEKODU").asFloat() == abone))
            TabloAc(dm.QAbone, QStringLiteral("ABONE"), QStringLiteral("BLABONEKODU=") + kodMetni(abone));
        return;
    }
    if (!dm.AcikKart(kHesapKarti))
        return;
    db::DataSet& q = dm.Cekici_Q;
    const double kamyon = h.active() && !h.isEmpty() ? alan(h, "BLCKKODU").asFloat() : 0;
    // There are three cases. A saved movement that is not being edited and has a truck reselects
    // that truck with its firm. A movement with no truck that is not being edited closes the
    // query. In every other case, such as an edit in progress, the query is only opened if it is
    // closed, keeping whatever SQL it had.
    const bool kayitli = h.active() && !h.isEmpty() && !h.editing() && !alan(h, "BLHSKODU").isNull();
    if (kayitli && kamyon > 0) {
        q.close();
        q.setSelectSql(QStringLiteral("Select A.*,B.* from CEKICI A, CEKICI_FIRMA B Where B.BLCFKODU=A.BLCFKODU") +
                       QStringLiteral(" AND A.BLCKKODU = ") + kodMetni(kamyon));
        q.open();
    } else if (!(kamyon > 0) && !h.editing()) {
        q.close();
    } else if (!q.active()) {
        q.open();
    }
}

// Runs for each row the dataset calculates. Examples: BORC 50 with ALACAK 0 gives HESAPDURUM true
// and TUTAR 50. BORC 50 with ALACAK 20 gives HESAPDURUM false and TUTAR 20. Both at 0 give false
// and 0.
void hesapHesapla(TD_Genel& dm, Ds& ds) {
    const double borc = alan(ds, "BORC").asFloat();
    const double alacak = alan(ds, "ALACAK").asFloat();
    // A receipt of a credit wins over a payment of a debit.
    alan(ds, "HESAPDURUM").setValue(!(alacak > 0) && borc > 0);
    alan(ds, "TUTAR").setValue(KurusaYuvarla(ParaYuvarla(alacak > 0 ? alacak : borc > 0 ? borc : 0.0)));
    QString sofor, firma, adiSoyadi;
    const double kamyon = alan(ds, "BLCKKODU").asFloat();
    if (kamyon > 0) {
        // Runs one query per calculated row that has a truck. The LEFT JOIN keeps the driver of a
        // truck whose firm row is missing; the name then becomes a single space. No truck, or no
        // matching row, leaves all three texts empty.
        db::Statement& q = dm.SakliSorgu(QStringLiteral(
            "SELECT CEKICI.SOFOR,CEKICI_FIRMA.FIRMA,CEKICI_FIRMA.ADI,CEKICI_FIRMA.SOYADI FROM CEKICI "
            "LEFT JOIN CEKICI_FIRMA ON CEKICI_FIRMA.BLCFKODU=CEKICI.BLCFKODU WHERE CEKICI.BLCKKODU=:KOD"));
        q.setParam(QStringLiteral("KOD"), kamyon);
        q.execute();
        if (q.fetch()) {
            sofor = q.value(0).toString();
            firma = q.value(1).toString();
            adiSoyadi = q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString();
        }
        q.close();
    }
    alan(ds, "SOFOR").setValue(sofor);
    alan(ds, "FIRMA").setValue(firma);
    alan(ds, "ADISOYADI").setValue(adiSoyadi);
}

void hesapKurallari(TD_Genel& dm) {
    db::DataSet& h = dm.Hesap_Ds;
    using FT = db::FieldType;
    h.addField(QStringLiteral("HESAPDURUM"), FT::Boolean, 0, true);
    h.addField(QStringLiteral("TUTAR"), FT::Float, 0, true);
    h.addField(QStringLiteral("SOFOR"), FT::String, 60, true);
    h.addField(QStringLiteral("FIRMA"), FT::String, 80, true);
    h.addField(QStringLiteral("ADISOYADI"), FT::String, 100, true);
    h.onCalcFields = [&dm](Ds& ds) { hesapHesapla(dm, ds); };
    h.beforeInsert = [&dm](Ds&) {
        if (dm.AcikKart(kHesapKarti))
            yetkiYoksaDur(dm, 1, "CEKICIEKLE");
    };
    // Defaults for every new movement, whichever card is open: both amounts 0, both dates the
    // program date, and "Nakit" as the kind.
    h.afterInsert = [](Ds& ds) {
        alan(ds, "BORC").setValue(0);
        alan(ds, "ALACAK").setValue(0);
        alan(ds, "ISLEMTARIHI").setValue(ProgramTarihi);
        alan(ds, "VADETARIHI").setValue(ProgramTarihi);
        alan(ds, "ISLEMTURU").setValue(QStringLiteral("Nakit"));
    };
    h.beforeEdit = [&dm](Ds&) {
        if (dm.AcikKart(kHesapKarti))
            yetkiYoksaDur(dm, 3, "CEKICIDUZENLE");
    };
    h.beforeDelete = [&dm](Ds&) {
        if (dm.AcikKart(kHesapKarti))
            yetkiYoksaDur(dm, 2, "CEKICISILME");
        silmeOnayi();
    };
    // The key and the cent rounding apply to every post; the truck copy and the checks need the
    // tow account card. Null amounts are left null.
    h.beforePost = [&dm](Ds& ds) {
        dm.AnahtarDoldur(alan(ds, "BLHSKODU"), QStringLiteral("HESAP_GEN"));
        for (const char* a : {"BORC", "ALACAK"}) {
            db::Field& f = alan(ds, a);
            if (!f.isNull())
                f.setValue(KurusaYuvarla(ParaYuvarla(f.asFloat())));
        }
        TAcikKart* kart = dm.AcikKart(kHesapKarti);
        if (!kart)
            return;
        // The truck and firm chosen in Cekici_Q overwrite the row's own keys. With that query
        // closed or empty, the row keeps what it had and must already name a truck.
        if (dm.Cekici_Q.active() && !dm.Cekici_Q.isEmpty()) {
            alan(ds, "BLCKKODU").setValue(alan(dm.Cekici_Q, "BLCKKODU").value());
            alan(ds, "BLCFKODU").setValue(alan(dm.Cekici_Q, "BLCFKODU").value());
        }
        if (!(alan(ds, "BLCKKODU").asFloat() > 0))
            balon(dm, kart, QStringLiteral("Lütfen İşlem Yapılacak Çekici Seçiniz !"), "BLCKKODU");
        const db::Field& tarih = alan(ds, "ISLEMTARIHI");
        if (tarih.isNull() || !tarih.asDate().isValid())
            balon(dm, kart, QStringLiteral("Lütfen işlem tarihini belirtiniz !"), "ISLEMTARIHI");
        if (bosMetin(ds, "ISLEMTURU"))
            balon(dm, kart, QStringLiteral("Lütfen işlem türünü belirtiniz !"), "ISLEMTURU");
        // One amount above 0 is enough; when both are 0 or negative, the post stops at the BORC
        // control.
        if (!(alan(ds, "BORC").asFloat() > 0) && !(alan(ds, "ALACAK").asFloat() > 0))
            balon(dm, kart, QStringLiteral("Lütfen tutar belirtiniz !"), "BORC");
    };
    h.afterScroll = [&dm](Ds&) { hesapKaydir(dm); };
    h.afterEdit = [&dm](Ds&) { hesapKaydir(dm); };
    // Saved movements are committed with retain, and the card's truck query is brought in line
    // with the new current row.
    auto kaydet = [&dm](Ds&) {
        dm.Vandrel_Tr.commitRetaining();
        hesapKaydir(dm);
    };
    h.afterPost = kaydet;
    h.afterDelete = kaydet;
    h.afterCancel = [&dm](Ds&) {
        dm.Vandrel_Tr.rollbackRetaining();
        hesapKaydir(dm);
    };
}

} // namespace

// Example: 10.006 gives round(1000.6) = 1001, so 10.01.
double KurusaYuvarla(double Tutar) { return std::round(Tutar * 100.0) / 100.0; }

// Example: ParaToplami("ODENEN") yields SUM(CAST(COALESCE(ODENEN,0) AS NUMERIC(18,2))); the caller
// names the result column.
QString ParaToplami(const QString& Alan) {
    return QStringLiteral("SUM(CAST(COALESCE(") + Alan + QStringLiteral(",0) AS NUMERIC(18,2)))");
}

// Binds all three rule sets. Each handler is assigned rather than added, so calling this again
// replaces the bindings instead of stacking them.
void CekiciKurallariniBagla(TD_Genel& Dm) {
    firmaKurallari(Dm);
    ekipKurallari(Dm);
    hesapKurallari(Dm);
}
