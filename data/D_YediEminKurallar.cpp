/*
 * Rules of the impound records edited through YediEmin_Ds: rights checks, defaults, validation,
 * the derived receivable and movement rows, and the calculated fields. YediEminKurallariniBagla
 * makes one shared rules object, and Bagla adds the calculated fields and hooks its handlers to
 * the dataset. On a save, BeforePost checks and rounds the row. While the TK_YediEminF card is
 * registered, it then writes the HESAP and HAREKET rows under a savepoint in the shared
 * Vandrel_Tr. AfterPost (after a delete as well) commits retaining, and AfterCancel rolls back
 * retaining. kayitBekliyor_ ties the savepoint to the post in progress.
 */
#include "data/D_YediEminKurallar.h"

#include "data/AlanOkuyucu.h"
#include "data/D_CekiciKurallar.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "data/ParaKurallari.h"
#include "platform/db/Statement.h"
#include "platform/ui/SilentAbort.h"

#include <QScopeGuard>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

double AcilacakYediEminKodu = -1;
// When set, a save also requires the team that gave the exit order.
bool YediEminCikisModu = false;
// Prices the stay from the tariff key, entry date and time, and exit date and time, in that order.
// When unset, CalcFields counts the stay at 0.
std::function<double(double, const QDate&, const QTime&, const QDate&, const QTime&)> YediEminParkUcreti;
// Called at the end of the derived rows with the impound key, the rounded TOPLAMUCRET and a
// description cut to 30 characters; nothing happens when it is unset.
std::function<void(double, double, const QString&)> YediEminOdemeHareketi;

namespace {

using Ds = db::DataSetBase;
using Degerler = std::vector<std::pair<QString, QVariant>>;

// The card's registration name: validation, the derived rows, the balloon's control and the
// attachment reload depend on it being open.
const QString kKart = QStringLiteral("TK_YediEminF");
// ISLEMTURU of the tow receivable; TuretilmisKayitlar finds the existing row again by this value
// together with the key.
const QString kHesapTuru = QStringLiteral("Yedi Emin");
const QString kHareketAciklama = QStringLiteral("Yedi Emin+Vandrel");
// Savepoint of a save in progress: its derived rows go back with it when
// the save fails.
const QString kKayitNoktasi = QStringLiteral("YEDIEMIN_KAYDI");

using alanoku::deger;
using alanoku::metin;
using alanoku::sayi;
// A column the dataset lacks counts as empty, so the checks do not fail on it.
bool bos(Ds& ds, const char* ad) {
    db::Field* f = ds.findField(QString::fromLatin1(ad));
    return !f || f->isNull();
}
void yaz(Ds& ds, const char* ad, const QVariant& v) { ds.fieldByName(QString::fromLatin1(ad)).setValue(v); }
// Sets the field only when it exists, for the calculated fields added in Bagla.
void hesapla(Ds& ds, const char* ad, const QVariant& v) {
    if (db::Field* f = ds.findField(QString::fromLatin1(ad)))
        f->setValue(v);
}
// Flags are stored as text, and only "1" counts as set.
bool birMi(Ds& ds, const char* ad) { return metin(ds, ad) == QLatin1String("1"); }
// Rounds the key to a whole number before turning it into text, e.g. 41.6 gives "42", for the
// DOSYA filter on BAGKODU.
QString anahtarMetni(double kod) { return QString::number(static_cast<qint64>(std::llround(kod))); }

// The derived rows copy texts into narrower columns; they keep what fits.
QString kes(const QString& s, int n) { return s.left(n); }

// Held through a shared_ptr captured by every handler lambda, so the object lives as long as the
// dataset's handlers do.
class YediEminKurallari {
public:
    explicit YediEminKurallari(TD_Genel& dm) : dm_(dm) {}

    // The handlers hold the rules: they live as long as the dataset's events.
    static void Bagla(const std::shared_ptr<YediEminKurallari>& Kurallar);

private:
    TD_Genel& dm_;
    // A save whose derived rows are written but whose impound row is not.
    bool kayitBekliyor_ = false;

    TAcikKart* kart() { return dm_.AcikKart(kKart); }

    void calistir(const QString& sql, const Degerler& d = {});
    QVariant tekDeger(const QString& sql, const Degerler& d = {});
    [[noreturn]] void balon(const QString& mesaj, const char* alanAdi);
    void kayitNoktasinaDon();

    void BeforeInsert(Ds&);
    void AfterInsert(Ds&);
    void BeforeEdit(Ds&);
    void BeforeDelete(Ds&);
    void BeforePost(Ds&);
    void AfterPost(Ds&);
    void AfterCancel(Ds&);
    void AfterScroll(Ds&);
    void CalcFields(Ds&);

    void Denetle(Ds&);
    void TuretilmisKayitlar(Ds&);
    QString FisNumarasi();
    // The next value of a generator; one that cannot be drawn stops the save.
    int anahtarAl(const QString& Generator);
};

// NewKodu reports failure as a negative value. The save is then stopped here, so -1 never reaches
// a key column.
int YediEminKurallari::anahtarAl(const QString& Generator) {
    const int kod = dm_.NewKodu(1, Generator);
    if (kod < 0) {
        BilgiMesaji(QStringLiteral("Yeni kayıt numarası alınamadı (") + Generator +
                    QStringLiteral("). Kayıt yapılmadı; veritabanı bağlantısını denetleyip yeniden deneyiniz."));
        ui::Abort();
    }
    return kod;
}

// Runs in the shared Vandrel_Tr, starting it if needed, and does not commit. The handlers that end
// the post or cancel decide the fate of the work.
void YediEminKurallari::calistir(const QString& sql, const Degerler& d) {
    dm_.Vandrel_Tr.ensureStarted();
    db::Statement st(dm_.Vandrel_DB, &dm_.Vandrel_Tr);
    st.prepare(sql);
    for (const auto& [ad, v] : d)
        st.setParam(ad, v);
    st.execute();
}

// Returns the first column of the first row, or a null QVariant when there is no row.
QVariant YediEminKurallari::tekDeger(const QString& sql, const Degerler& d) {
    dm_.Vandrel_Tr.ensureStarted();
    db::Statement st(dm_.Vandrel_DB, &dm_.Vandrel_Tr);
    st.prepare(sql);
    for (const auto& [ad, v] : d)
        st.setParam(ad, v);
    st.execute();
    QVariant sonuc = st.fetch() ? st.value(0) : QVariant();
    st.close();
    return sonuc;
}

// Shows the message at the field's control, through the main window's balloon or else the
// information box. It focuses that control and aborts the running operation, so it never returns.
void YediEminKurallari::balon(const QString& mesaj, const char* alanAdi) {
    TAcikKart* k = kart();
    QWidget* kontrol = k ? k->Kontrol(QString::fromLatin1(alanAdi)) : nullptr;
    if (dm_.MesajBilgiVandrel)
        dm_.MesajBilgiVandrel(mesaj, kontrol);
    else
        BilgiMesaji(mesaj);
    if (kontrol)
        KontrolOdakla(kontrol);
    ui::Abort();
}

// Does nothing unless a savepoint of this save is pending. The flag is cleared before the rollback
// so a failing rollback is not tried again. An inactive transaction has already lost its
// savepoints, so it is skipped.
void YediEminKurallari::kayitNoktasinaDon() {
    if (!kayitBekliyor_)
        return;
    kayitBekliyor_ = false;
    if (dm_.Vandrel_Tr.active())
        db::Statement::executeImmediate(dm_.Vandrel_DB, dm_.Vandrel_Tr,
                                        QStringLiteral("ROLLBACK TO SAVEPOINT ") + kKayitNoktasi);
}

// The seven boolean fields mirror the text flags for display. Each gets a true;false display text
// pair: for GUNDUZ_ and the others, "X" for true and nothing for false.
void YediEminKurallari::Bagla(const std::shared_ptr<YediEminKurallari>& Kurallar) {
    using FT = db::FieldType;
    db::DataSet& ds = Kurallar->dm_.YediEmin_Ds;
    ds.addField(QStringLiteral("GUNFARKI"), FT::String, 200, true);
    ds.addField(QStringLiteral("VANDRELUCRETCAL"), FT::Float, 0, true);
    ds.addField(QStringLiteral("TOPLAMUCRET"), FT::Float, 0, true);
    const std::pair<const char*, const char*> bayraklar[] = {
        {"KAZALI_", "Kazalı;Kazasız"}, {"OLUMULU_", "Ölümlü;Ölümsüz"}, {"ARACLI_", "Araçlı Kaza;Araçsız Kaza"},
        {"GUNDUZ_", "X;"},             {"GECE_", "X;"},                {"HACIZ_", "X;"},
        {"GUVENLI_", "X;"}};
    for (const auto& [ad, bicim] : bayraklar) {
        ds.addField(QString::fromLatin1(ad), FT::Boolean, 0, true);
        ds.props(QString::fromLatin1(ad)).displayFormat = QString::fromUtf8(bicim);
    }
    for (const char* ad : {"VANDRELUCRETCAL", "TOPLAMUCRET"})
        ds.props(QString::fromLatin1(ad)).displayFormat = ParaFormati;

    // Each handler keeps its own copy of the shared_ptr and calls the member through the
    // pointer-to-member.
    auto bagla = [&Kurallar](Ds::Handler& olay, void (YediEminKurallari::*h)(Ds&)) {
        olay = [k = Kurallar, h](Ds& d) { ((*k).*h)(d); };
    };
    bagla(ds.beforeInsert, &YediEminKurallari::BeforeInsert);
    bagla(ds.afterInsert, &YediEminKurallari::AfterInsert);
    bagla(ds.beforeEdit, &YediEminKurallari::BeforeEdit);
    bagla(ds.beforeDelete, &YediEminKurallari::BeforeDelete);
    bagla(ds.beforePost, &YediEminKurallari::BeforePost);
    bagla(ds.afterPost, &YediEminKurallari::AfterPost);
    // A delete ends like a post: its DELETEs are committed retaining and the lists are refreshed.
    bagla(ds.afterDelete, &YediEminKurallari::AfterPost);
    bagla(ds.afterCancel, &YediEminKurallari::AfterCancel);
    bagla(ds.afterScroll, &YediEminKurallari::AfterScroll);
    bagla(ds.onCalcFields, &YediEminKurallari::CalcFields);
}

// Operation 1 is add in DataSetYetkiKontrol. A refusal has already been shown there, so only the
// abort remains.
void YediEminKurallari::BeforeInsert(Ds&) {
    if (!dm_.DataSetYetkiKontrol(1, QStringLiteral("YEDIEMINEKLE")))
        ui::Abort();
    if (TAcikKart* k = kart(); k && k->IlkSayfayaGec)
        k->IlkSayfayaGec();
}

// A new record starts with every flag off, no tariff and no seizure.
void YediEminKurallari::AfterInsert(Ds& ds) {
    for (const char* ad : {"KAZALI", "ARACLAKAZA", "OLUMLU", "GECE", "GUNDUZ", "HACIZ", "GUVENLIK"})
        yaz(ds, ad, QStringLiteral("0"));
    // Stamped by the program clock, as every movement is.
    yaz(ds, "EVRAKTARIHI", ProgramTarihi);
    yaz(ds, "ARACGELISTARIHI", ProgramTarihi);
    // The entry time keeps hours and minutes only: 14:37:52 on the program clock is stored as
    // 14:37.
    yaz(ds, "ARACGELISZAMANI", QTime(ProgramSaati.hour(), ProgramSaati.minute()));
    yaz(ds, "VANDRELTARIFESI", 0);
    yaz(ds, "FIILIHACIZ", 0);
}

void YediEminKurallari::BeforeEdit(Ds&) {
    if (!dm_.DataSetYetkiKontrol(3, QStringLiteral("YEDIEMINDUZENLE")))
        ui::Abort();
}

// The rights check comes first, then the income check, then the confirmation, so nothing is asked
// of a user who may not delete.
void YediEminKurallari::BeforeDelete(Ds& ds) {
    if (!dm_.DataSetYetkiKontrol(2, QStringLiteral("YEDIEMINSILME")))
        ui::Abort();
    // A movement counts as income once it is no longer inside or has a non-zero ODENEN. A
    // receivable counts once its BORC is non-zero. Either one keeps the record.
    const Degerler k{{QStringLiteral("K"), sayi(ds, "BLYEKODU")}};
    // The vehicle's stay once it left or was paid for is income of the cash
    // book: it stays, and so does the record it belongs to.
    const int gelir =
        tekDeger(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE BLYEKODU = :K AND "
                                "(COALESCE(ARACDURUM, '') <> 'I' OR COALESCE(ODENEN, 0) <> 0)"),
                 k)
            .toInt() +
        tekDeger(QStringLiteral("SELECT COUNT(*) FROM HESAP WHERE BLYEKODU = :K AND COALESCE(BORC, 0) <> 0"), k)
            .toInt();
    if (gelir > 0) {
        BilgiMesaji(QStringLiteral("Bu aracın çıkışı ya da ödemesi yapılmıştır. Kayıt silinemez."));
        ui::Abort();
    }
    if (OnaySor(1) != IDYES)
        ui::Abort();
    // The derived rows are deleted before the record, in the same uncommitted transaction. The
    // afterDelete handler commits them together.
    calistir(QStringLiteral("DELETE FROM HESAP WHERE BLYEKODU = :K"), k);
    calistir(QStringLiteral("DELETE FROM HAREKET WHERE BLYEKODU = :K"), k);
}

} // namespace

// The display format of the distance, matching MesafeYuvarla's two decimals.
const char* const MesafeBicimi = "0.##";

// Rounds to two decimal places through the money rounding, e.g. 12.345 to two places.
double MesafeYuvarla(double Mesafe) { return ParaYuvarla(Mesafe, 2); }

// The columns a released impound may no longer change; BeforePost compares each with its stored
// value.
const char* const YediEminParaAlanlari[5] = {"VANDRELTARIFESI", "BLCKKODU", "MESAFEMIKTAR", "EKUCRET",
                                             "TOPLAMODENMESIGEREKEN"};

// Reads the stored value (oldValue): an exit date typed in the current edit does not count until
// it is saved. It is false for an inactive or empty dataset, or one without CIKISTARIHI.
bool YediEminTeslimEdildi(db::DataSetBase& ds) {
    const db::Field* f = ds.active() ? ds.findField(QStringLiteral("CIKISTARIHI")) : nullptr;
    if (!f || ds.isEmpty())
        return false;
    const QVariant v = f->oldValue();
    return v.isValid() && !v.isNull();
}

namespace {

// The checks run in order, and the first failure shows its balloon and stops the save.
void YediEminKurallari::Denetle(Ds& ds) {
    // Missing means null, invalid, or holding neither a valid date nor a valid time.
    auto tarihYok = [&ds](const char* ad) {
        const QVariant v = deger(ds, ad);
        return v.isNull() || !v.isValid() || (!v.toDate().isValid() && !v.toTime().isValid());
    };
    // A lone space counts as empty, like no text at all.
    auto metinYok = [&ds](const char* ad) {
        const QString s = metin(ds, ad);
        return s.isEmpty() || s == QLatin1String(" ");
    };
    if (tarihYok("EVRAKTARIHI"))
        balon(QStringLiteral("Evrak tarihini giriniz !"), "EVRAKTARIHI");
    if (tarihYok("ARACGELISTARIHI"))
        balon(QStringLiteral("Araç giriş tarihini giriniz !"), "ARACGELISTARIHI");
    if (bos(ds, "ARACGELISZAMANI"))
        balon(QStringLiteral("Araç giriş zamanını giriniz !"), "ARACGELISZAMANI");
    if (metin(ds, "EVRAKNO").isEmpty())
        balon(QStringLiteral("Evrak numarasını giriniz !"), "EVRAKNO");
    if (bos(ds, "BLCKKODU"))
        balon(QStringLiteral("Çekici belirleyiniz !"), "BLCKKODU");
    if (metinYok("RARACTIPI"))
        balon(QStringLiteral("Araçın Tipini giriniz !"), "RARACTIPI");
    if (metinYok("RPLAKA"))
        balon(QStringLiteral("Araçın plakasını giriniz !"), "RPLAKA");
    if (bos(ds, "BLEKKODU"))
        balon(QStringLiteral("Ekip belirleyiniz !"), "BLEKKODU");
    const QDate cikis = deger(ds, "CIKISTARIHI").toDate();
    // Applies only when an exit date is filled in; an entry date later than the exit date is
    // refused.
    if (cikis.isValid() && cikis < deger(ds, "ARACGELISTARIHI").toDate())
        balon(QStringLiteral("Giriş tarihi çıkış tarihinden büyük olamaz !"), "CIKISTARIHI");
    // The stay is priced by this tariff at the hand-over: one the car park
    // does not have would price it at nothing.
    if (bos(ds, "VANDRELTARIFESI") ||
        tekDeger(QStringLiteral("SELECT COUNT(*) FROM AYARUCRET WHERE BLUCRKODU = :T AND COALESCE(BLMASKODU, 0) = 0"),
                 {{QStringLiteral("T"), sayi(ds, "VANDRELTARIFESI")}})
                .toInt() == 0)
        balon(QStringLiteral("Araca uygulanacak Vandrel tarifesini seçiniz !"), "VANDRELTARIFESI");
}

// The key is filled before the checks, so the derived rows written later already carry it.
void YediEminKurallari::BeforePost(Ds& ds) {
    if (YediEminCikisModu && bos(ds, "CIKISTALIMATIVERENEKIPBLKODU"))
        balon(QStringLiteral("Çıkış Talimatı Veren Ekip Tanımını Giriniz !"), "CIKISTALIMATIVERENEKIPBLKODU");
    dm_.AnahtarDoldur(ds.fieldByName(QStringLiteral("BLYEKODU")), QStringLiteral("YEDIEMI_GEN"));
    // The money of a released vehicle was taken and booked (its exit
    // movement, the firm's receivable, the cash book): it stays as it was.
    if (YediEminTeslimEdildi(ds))
        for (const char* ad : YediEminParaAlanlari) {
            const db::Field& f = ds.fieldByName(QString::fromLatin1(ad));
            // Null equals only null, and non-null values compare as numbers, so 5 and 5.0 count as
            // unchanged.
            const QVariant once = f.oldValue(), simdi = f.value();
            const bool ayni = (once.isNull() && simdi.isNull()) ||
                              (!once.isNull() && !simdi.isNull() && once.toDouble() == simdi.toDouble());
            if (!ayni)
                balon(QStringLiteral("Çıkışı yapılmış aracın ücret bilgileri değiştirilemez !"), ad);
        }
    // The tow fee and the extra fee are added into the totals of the
    // lists and the cash book: no larger than those can hold.
    for (const char* ad : {"EKUCRET", "TOPLAMODENMESIGEREKEN"})
        if (sayi(ds, ad) > kEnBuyukTutar)
            balon(EnBuyukTutarMesaji(), ad);
    // Field validation runs only while the card is open, so saves without the card skip it.
    if (kart())
        Denetle(ds);

    // The distance is kept at its scale (a released one stays as it was).
    if (!bos(ds, "MESAFEMIKTAR") && !YediEminTeslimEdildi(ds))
        yaz(ds, "MESAFEMIKTAR", MesafeYuvarla(sayi(ds, "MESAFEMIKTAR")));
    // A positive distance gets the unit "km" when none is given. Zero or less clears the unit,
    // e.g. a distance of 0 leaves MESAFE null.
    if (sayi(ds, "MESAFEMIKTAR") > 0) {
        if (metin(ds, "MESAFE").trimmed().isEmpty())
            yaz(ds, "MESAFE", QStringLiteral("km"));
    } else {
        yaz(ds, "MESAFE", QVariant());
    }
    // The firm is the chosen truck's.
    if (!bos(ds, "BLCKKODU")) {
        // When the truck row is missing or has no firm, the record keeps its current BLCFKODU.
        const QVariant firma = tekDeger(QStringLiteral("SELECT BLCFKODU FROM CEKICI WHERE BLCKKODU = :K"),
                                        {{QStringLiteral("K"), sayi(ds, "BLCKKODU")}});
        if (!firma.isNull())
            yaz(ds, "BLCFKODU", firma);
    }
    // Money is stored at the car park's precision.
    for (const char* ad : {"TOPLAMODENMESIGEREKEN", "EKUCRET"})
        if (!bos(ds, ad))
            yaz(ds, ad, ParaYuvarla(sayi(ds, ad)));
    // The stored stay fee is the calculated VANDRELUCRETCAL, rounded to money precision.
    yaz(ds, "VANDRELTUCRET", ParaYuvarla(sayi(ds, "VANDRELUCRETCAL")));

    if (kart()) {
        // A save tried before and refused by the database left its derived
        // rows: they go, and are written afresh.
        kayitNoktasinaDon();
        dm_.Vandrel_Tr.ensureStarted();
        // A savepoint opens before the derived rows are written. A failure while writing them, an
        // abort included, returns to it through the scope guard.
        db::Statement::executeImmediate(dm_.Vandrel_DB, dm_.Vandrel_Tr, QStringLiteral("SAVEPOINT ") + kKayitNoktasi);
        kayitBekliyor_ = true;
        auto geriAl = qScopeGuard([this] { kayitNoktasinaDon(); });
        TuretilmisKayitlar(ds);
        // On success the savepoint stays pending. If the dataset's own post then fails, the next
        // attempt's kayitNoktasinaDon removes these rows before writing them again.
        geriAl.dismiss();
    }
}

// A receipt number is built only when OTOFISNOVER is "1": prefix, the FIS_GEN counter passed
// through SifirDoldur with FISBASAMAKSAYI, then suffix. Otherwise the result is empty, and NULLIF
// stores NULL.
QString YediEminKurallari::FisNumarasi() {
    dm_.Vandrel_Tr.ensureStarted();
    db::Statement st(dm_.Vandrel_DB, &dm_.Vandrel_Tr);
    st.prepare(QStringLiteral("SELECT FIRST 1 OTOFISNOVER, FISBASEK, FISBASAMAKSAYI, FISSONEK FROM AYAR"));
    st.execute();
    QString no;
    if (st.fetch() && st.value(0).toString() == QLatin1String("1")) {
        const int sayac = anahtarAl(QStringLiteral("FIS_GEN"));
        no = st.value(1).toString() + SifirDoldur(QString::number(sayac), st.value(2).toString()) +
             st.value(3).toString();
    }
    st.close();
    return no;
}

void YediEminKurallari::TuretilmisKayitlar(Ds& ds) {
    const double anahtar = sayi(ds, "BLYEKODU");
    const double cekmeUcreti = ParaYuvarla(sayi(ds, "TOPLAMODENMESIGEREKEN"));
    const QString evrakNo = metin(ds, "EVRAKNO");
    const Degerler k{{QStringLiteral("K"), anahtar}};

    // The receivable of the tow: one row, created when missing, rewritten
    // from the record while the record carries a towing fee.
    const Degerler hesap{{QStringLiteral("CK"), deger(ds, "BLCKKODU")},
                         {QStringLiteral("CF"), deger(ds, "BLCFKODU")},
                         {QStringLiteral("ALACAK"), cekmeUcreti},
                         {QStringLiteral("ACIKLAMA"), metin(ds, "YEACIKLAMA")},
                         {QStringLiteral("TARIH"), deger(ds, "ARACGELISTARIHI")},
                         {QStringLiteral("EVRAKNO"), kes(evrakNo, 30)},
                         {QStringLiteral("TUR"), kHesapTuru},
                         {QStringLiteral("K"), anahtar}};
    // MIN picks a single row even when several of this impound and type exist.
    const QVariant hesapKodu =
        tekDeger(QStringLiteral("SELECT MIN(BLHSKODU) FROM HESAP WHERE BLYEKODU = :K AND ISLEMTURU = :TUR"),
                 {{QStringLiteral("K"), anahtar}, {QStringLiteral("TUR"), kHesapTuru}});
    // Without a row, one is inserted whatever the fee, e.g. ALACAK 0 for a fee of 0, with BORC 0
    // and the program date as due date.
    if (hesapKodu.isNull()) {
        Degerler d = hesap;
        d.emplace_back(QStringLiteral("HK"), anahtarAl(QStringLiteral("HESAP_GEN")));
        d.emplace_back(QStringLiteral("VADE"), ProgramTarihi);
        calistir(QStringLiteral("INSERT INTO HESAP (BLHSKODU, BLYEKODU, BLCKKODU, BLCFKODU, ALACAK, BORC, ACIKLAMA, "
                                "ISLEMTARIHI, VADETARIHI, EVRAKNO, ISLEMTURU) VALUES (:HK, :K, :CK, :CF, :ALACAK, 0, "
                                ":ACIKLAMA, :TARIH, :VADE, :EVRAKNO, :TUR)"),
                 d);
    } else if (cekmeUcreti > 0) {
        Degerler d = hesap;
        d.emplace_back(QStringLiteral("HK"), hesapKodu);
        calistir(QStringLiteral("UPDATE HESAP SET BLYEKODU = :K, BLCKKODU = :CK, BLCFKODU = :CF, ALACAK = :ALACAK, "
                                "ACIKLAMA = :ACIKLAMA, ISLEMTARIHI = :TARIH, EVRAKNO = :EVRAKNO, ISLEMTURU = :TUR "
                                "WHERE BLHSKODU = :HK"),
                 d);
    }

    // The stay: one movement, created when the impound has none; rewritten
    // from the record while the vehicle is inside.
    const Degerler hareket{{QStringLiteral("PLAKA"), kes(metin(ds, "RPLAKA"), 15)},
                           {QStringLiteral("GT"), deger(ds, "ARACGELISTARIHI")},
                           {QStringLiteral("GS"), deger(ds, "ARACGELISZAMANI")},
                           {QStringLiteral("TOPLAM"), cekmeUcreti},
                           {QStringLiteral("KULLANICI"), KullaniciAdi.left(20)},
                           {QStringLiteral("ACIKLA"), kHareketAciklama},
                           {QStringLiteral("TARIFE"), sayi(ds, "VANDRELTARIFESI")},
                           {QStringLiteral("EVRAKNO"), kes(evrakNo, 30)},
                           {QStringLiteral("K"), anahtar}};
    // The movement is looked up by impound key only, whatever its state.
    const int hareketSayisi =
        tekDeger(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE BLYEKODU = :K"), k).toInt();
    // The first save inserts the stay as inside ('I') with a fresh key and receipt number. GIREN
    // and CIKAN are both the user.
    if (hareketSayisi == 0) {
        Degerler d = hareket;
        d.emplace_back(QStringLiteral("HK"), anahtarAl(QStringLiteral("HAREKET_GEN")));
        d.emplace_back(QStringLiteral("FIS"), FisNumarasi());
        calistir(QStringLiteral("INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, "
                                "TOPLAMUCRET, ARACDURUM, GIREN, CIKAN, ACIKLA, ICYIKAMA, DISYIKAMA, ICDISYIKAMA, "
                                "UCR_TURU, BLYEKODU, KASA, TUTARTURU, PESIN, EVRAKNO) VALUES (:HK, NULLIF(:FIS, ''), "
                                ":PLAKA, :GT, :GS, :TOPLAM, 'I', :KULLANICI, :KULLANICI, :ACIKLA, '0', '0', '0', "
                                ":TARIFE, :K, '0', '2', 0, :EVRAKNO)"),
                 d);
    } else {
        // Only rows still inside are rewritten, so a movement that has left keeps its exit values.
        calistir(QStringLiteral("UPDATE HAREKET SET PLAKA = :PLAKA, GIRISTARIHI = :GT, GIRISSAATI = :GS, "
                                "TOPLAMUCRET = :TOPLAM, GIREN = :KULLANICI, CIKAN = :KULLANICI, ACIKLA = :ACIKLA, "
                                "ICYIKAMA = '0', DISYIKAMA = '0', ICDISYIKAMA = '0', UCR_TURU = :TARIFE, KASA = '0', "
                                "TUTARTURU = '2', EVRAKNO = :EVRAKNO WHERE BLYEKODU = :K AND ARACDURUM = 'I'"),
                 hareket);
    }

    // The hand-over at the payment screen: its exit row takes the impound's
    // total.
    if (YediEminOdemeHareketi)
        YediEminOdemeHareketi(anahtar, ParaYuvarla(sayi(ds, "TOPLAMUCRET")),
                              kes(QStringLiteral("(") + evrakNo + QStringLiteral(") (") + metin(ds, "CIKISBELGENO") +
                                      QStringLiteral(")"),
                                  30));
}

// The commit retaining makes the derived rows and the record permanent together. Lists that are
// open and not being edited are refreshed so other forms show them.
void YediEminKurallari::AfterPost(Ds& ds) {
    kayitBekliyor_ = false;
    dm_.YediEmin_Ds.transaction().commitRetaining();
    // The lists of the other forms show the derived rows.
    for (db::DataSet* d : {&dm_.Hareket_Ds, &dm_.Hesap_Ds})
        if (d->active() && !d->editing())
            dm_.DataSetYenile(*d);
    AfterScroll(ds);
}

// Discards every uncommitted change of the shared transaction, including derived rows left by a
// save the database refused.
void YediEminKurallari::AfterCancel(Ds& ds) {
    kayitBekliyor_ = false;
    dm_.YediEmin_Ds.transaction().rollbackRetaining();
    AfterScroll(ds);
}

// Skipped without the card or during a refresh. Otherwise it clears the picture, reopens the
// attachments whose BAGKODU is this key, and lets the card show the rest.
void YediEminKurallari::AfterScroll(Ds& ds) {
    TAcikKart* k = kart();
    if (!k || dm_.Yenileniyor())
        return;
    if (k->ResimGoster)
        k->ResimGoster(false);
    TabloAc(dm_.Dosya_DS, QStringLiteral("DOSYA"),
            QStringLiteral("BAGKODU = ") + TirnakliMetin(anahtarMetni(sayi(ds, "BLYEKODU"))));
    if (k->KayitGoster)
        k->KayitGoster();
}

// The duration and stay fee need both dates and both times. Without them only the total is set,
// from the towing fee alone.
void YediEminKurallari::CalcFields(Ds& ds) {
    const QDate gt = deger(ds, "ARACGELISTARIHI").toDate();
    const QDate ct = deger(ds, "CIKISTARIHI").toDate();
    const bool zamanlar = gt.isValid() && ct.isValid() && !bos(ds, "ARACGELISZAMANI") && !bos(ds, "CIKISZAMANI");
    double parkUcreti = 0;
    if (zamanlar) {
        const QTime gs = deger(ds, "ARACGELISZAMANI").toTime();
        const QTime cs = deger(ds, "CIKISZAMANI").toTime();
        hesapla(ds, "GUNFARKI", SureMetni(static_cast<int>(std::llround(SureSaniye(gt, ct, gs, cs)))));
        if (!bos(ds, "VANDRELTARIFESI") && YediEminParkUcreti) {
            parkUcreti = ParaYuvarla(YediEminParkUcreti(sayi(ds, "VANDRELTARIFESI"), gt, gs, ct, cs));
            hesapla(ds, "VANDRELUCRETCAL", parkUcreti);
        }
    }
    // Total = stay fee + towing fee, e.g. 120.50 + 300 gives 420.50.
    hesapla(ds, "TOPLAMUCRET", ParaYuvarla(parkUcreti + sayi(ds, "TOPLAMODENMESIGEREKEN")));
    const bool kaza = birMi(ds, "KAZALI");
    hesapla(ds, "KAZALI_", kaza);
    // The accident details are set only for an accident record; otherwise they stay unset.
    if (kaza) {
        hesapla(ds, "OLUMULU_", birMi(ds, "OLUMLU"));
        hesapla(ds, "ARACLI_", birMi(ds, "ARACLAKAZA"));
    }
    hesapla(ds, "GUNDUZ_", birMi(ds, "GUNDUZ"));
    hesapla(ds, "GECE_", birMi(ds, "GECE"));
    hesapla(ds, "HACIZ_", birMi(ds, "HACIZ"));
    hesapla(ds, "GUVENLI_", birMi(ds, "GUVENLIK"));
}

} // namespace

// Binds the impound rules to this data module's YediEmin_Ds.
void YediEminKurallariniBagla(TD_Genel& VeriModulu) {
    YediEminKurallari::Bagla(std::make_shared<YediEminKurallari>(VeriModulu));
}
