/*
 * Builds the shared data module for the vehicle entry and exit database. The constructor binds
 * three connections to their default transactions and gives each dataset its SQL, key generator
 * and commit hooks. It then hands dataset events to the record rules and opens the in-memory
 * tables. Single-value queries go through KisaSorgu and SakliSorgu, which cache prepared
 * statements in kisaSorgular_ keyed by SQL text. A car's exit is written in a transaction of its
 * own. The flags yenileniyor_ and baglaniyor_ stop SessizAndaIslemleriBitir from committing while
 * DataSetYenile reopens a dataset or the connect-time upgrade runs.
 */
#include "data/D_GenelU.h"
#include "data/AnahtarUretecU.h"
#include "data/D_YediEminKurallar.h"

#include "data/D_CekiciKurallar.h"
#include "data/Genel.h"
#include "data/MvKPasswordGuncelle.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/ui/SilentAbort.h"

#include <algorithm>
#include <QDebug>

#include <exception>

#include <ibase.h>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

TD_Genel* D_Genel = nullptr;

namespace {

// Keeps names that are spliced into SQL text to plain identifiers: a letter or underscore, then
// letters, digits, underscores or $. For example "HAREKET_GEN" passes and "A B" fails.
bool gecerliAd(const QString& ad) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(ad).hasMatch();
}

// Builds onek+i for each i from ilk to son inclusive, so ("UCRET", 1, 3) gives UCRET1, UCRET2,
// UCRET3; it gives an empty list when ilk > son.
QStringList numarali(const QString& onek, int ilk, int son) {
    QStringList out;
    for (int i = ilk; i <= son; ++i)
        out << onek + QString::number(i);
    return out;
}

// A null goruntu or duzen leaves that format of each field as it was, so one call can set only the
// display format.
void bicimVer(db::DataSetBase& ds, const QStringList& alanlar, const QString* goruntu, const QString* duzen) {
    for (const QString& a : alanlar) {
        db::FieldProps& p = ds.props(a);
        if (goruntu) p.displayFormat = *goruntu;
        if (duzen) p.editFormat = *duzen;
    }
}

} // namespace

// The afterConnect hook is set before anything connects, so the upgrade runs on every connect.
// DataModuleCreate must follow VeriKumeleriniKur, because it opens and formats fields that
// VeriKumeleriniKur adds.
TD_Genel::TD_Genel() {
    Vandrel_DB.setDefaultTransaction(&Vandrel_Tr);
    PlakaDosya_DB.setDefaultTransaction(&PlakaDosya_Tr);
    PlakaView_DB.setDefaultTransaction(&PlakaView_Tr);
    Vandrel_DB.afterConnect = [this] { Vandrel_DBAfterConnect(); };
    VeriKumeleriniKur();
    DataModuleCreate();
}

TD_Genel::~TD_Genel() {
    PlakaView_DB.forceClose();
    PlakaDosya_DB.forceClose();
    Vandrel_DB.forceClose();
}

void TD_Genel::VeriKumeleriniKur() {
    Personel_Ds.setSelectSql("SELECT * FROM PERSONEL");
    PersonelAra_Ds.setSelectSql("select * from PERSONEL");
    Ayar_Ds.setSelectSql("select * from AYAR");
    TarifeUcret_DS.setSelectSql("SELECT * FROM AYARUCRET\nWHERE BLUCRKODU > 0\nORDER BY TARIFE_TURU,BLUCRKODU");
    // Main tariffs are the rows with no BLMASKODU; QTarifeDT below lists the dated rows whose
    // BLMASKODU points at one of them.
    QTarife.setSelectSql("SELECT * FROM AYARUCRET\nWHERE COALESCE(BLMASKODU,0) = 0\nORDER BY TARIFE_TURU,BLUCRKODU");
    QTarifeDT.setSelectSql("SELECT * FROM AYARUCRET\nWHERE  BLMASKODU > 0\nORDER BY TARIFE_TARIHI");
    QTarifeBul.setSelectSql("SELECT * FROM AYARUCRET");
    FisAyarUcret_Q.setSelectSql("select BLUCRKODU,TANIMI from AYARUCRET");
    // ARACDURUM 'I' marks a car still inside; IcerdekiCikisiYaz turns it to 'O'.
    Hareket_Ds.setSelectSql("select * from HAREKET\nWHERE ARACDURUM='I'\nORDER BY GIRISTARIHI,GIRISSAATI");
    // A new movement's key is drawn by its own insert, in its transaction.
    Hareket_Ds.setGeneratorField("BLHRKKODU", "HAREKET_GEN", db::DataSet::GeneratorApply::InInsert);
    HareketAra_Ds.setSelectSql("select * from HAREKET");
    KasaHr_Ds.setSelectSql("select * from HAREKET");
    KasaHrAra_Ds.setSelectSql("select * from HAREKET where ODEMETURU=0 And ODENEN <> 0");
    ComData_Hrk_DS.setSelectSql("select * from HAREKET\nWHERE PLAKA =:P1");
    PlakaQ.setSelectSql("select * from HAREKET\nWHERE ARACDURUM='I'\nORDER BY GIRISTARIHI,GIRISSAATI");
    // Key -1 matches no row, so this opens empty and serves only to add records. With OnNewRecord
    // the key is drawn as soon as a row is appended, before it is posted.
    PtsHareket_Ds.setSelectSql("select * from HAREKET\nWHERE BLHRKKODU=-1");
    PtsHareket_Ds.setGeneratorField("BLHRKKODU", "HAREKET_GEN", db::DataSet::GeneratorApply::OnNewRecord);
    // Only this workstation's entries waiting to be confirmed: one set
    // aside (PTS_DURUM 4: its plate was already inside) waits for nothing
    // and is not listed. Readings that arrived together carry the same
    // time: the key keeps them in the order they were read, so the barrier
    // opens for the car at the front.
    // The rows are found through the index of the pending entries per
    // workstation and sorted after: ordered by the entry-time index, the
    // engine would walk the entries of every year to find today's few, at
    // each refresh (GIRISTARIHI+0 keeps it off that index).
    PtsGiris_Q.setSelectSql(QStringLiteral("select * from HAREKET\nWHERE %1 = :ISTASYON\n"
                                           "AND COALESCE(PTS_DURUM, 0) <> 4\n"
                                           "ORDER BY GIRISTARIHI+0,GIRISSAATI,BLHRKKODU\nROWS %2")
                                .arg(QLatin1String(PtsBekleyenIfadesi))
                                .arg(PtsGirisListesiEnCok));
    PtsCikis_Ds.setSelectSql("select * from HAREKET\nWHERE BLHRKKODU=:P1");
    // Opens empty like PtsHareket_Ds, but OnPost draws the key only when the row is posted, so a
    // cancelled entry uses no generator value.
    AboneGiris_Ds.setSelectSql("select * from HAREKET\nWHERE BLHRKKODU=-1");
    AboneGiris_Ds.setGeneratorField("BLHRKKODU", "HAREKET_GEN", db::DataSet::GeneratorApply::OnPost);
    Abone_Ds.setSelectSql("select * from ABONE");
    // The card goes to a subscriber by key (from the list, a search, a
    // plate): it reads from that subscriber on, not every one before it.
    Abone_Ds.setKeyWindow("BLABONEKODU");
    Arac_Ds.setSelectSql("select * from ARAC");
    AboneAra_Ds.setSelectSql("select BLABONEKODU, ADI, SOYADI, PLAKA from ABONE");
    // The left join keeps subscribers with no movements, and their totals come out 0. For fees 100
    // and 50 with 120 paid on the plate, TPL_BAKIYE is 30.
    AboneAra2_Ds.setSelectSql(
        "select A.*, COALESCE(H.TPL_UCRET,0) TPL_UCRET, COALESCE(H.TPL_ODENEN,0) TPL_ODENEN,\n"
        "COALESCE(H.TPL_UCRET,0) - COALESCE(H.TPL_ODENEN,0) TPL_BAKIYE\n"
        "from ABONE A left join (select PLAKA, SUM(COALESCE(TOPLAMUCRET,0)) TPL_UCRET,\n"
        "SUM(COALESCE(ODENEN,0)) TPL_ODENEN from HAREKET group by PLAKA) H on H.PLAKA = A.PLAKA");
    QAbone.setSelectSql("SELECT * FROM ABONE");
    BariyerLog_Ds.setSelectSql("select * from  BARIYERLOG");
    BariyerLog_Ds.setGeneratorField("BLKODU", "BARIYERLOG_GEN", db::DataSet::GeneratorApply::OnPost);
    Dosya_DS.setSelectSql("select * from DOSYA");
    TelAd_Ds.setSelectSql("select * from  TELEFON_ADRES");
    Firma_Ds.setSelectSql("select * from CEKICI_FIRMA");
    Cekici_Ds.setSelectSql("select * from CEKICI");
    Cekici_Q.setSelectSql("select A.*,B.* from CEKICI A, CEKICI_FIRMA B Where B.BLCFKODU=A.BLCFKODU");
    Polis_Ds.setSelectSql("select * from TRAFIKEKIP");
    EkipPolis_Ds.setSelectSql("select * from  POLIS");
    Ekip_Q.setSelectSql("select * from  TRAFIKEKIP");
    YediEmin_Ds.setSelectSql("select * from YEDIEMIN");
    Hesap_Ds.setSelectSql("select * from HESAP");

    // Queries: read only.
    for (db::DataSet* q : {&QTarife, &QTarifeDT, &QTarifeBul, &FisAyarUcret_Q, &PlakaQ, &PtsGiris_Q, &QAbone,
                           &Cekici_Q, &Ekip_Q, &GenelQ, &GenelQ1, &Personel_Q})
        q->setReadOnly(true);

    // Every editable dataset with handlers commits its post and delete at
    // once (the dataset stays open) and rolls back a cancel.
    for (db::DataSet* ds : {&Personel_Ds, &Ayar_Ds, &TarifeUcret_DS, &Hareket_Ds, &HareketAra_Ds, &KasaHr_Ds,
                            &KasaHrAra_Ds, &ComData_Hrk_DS, &PtsHareket_Ds, &PtsCikis_Ds, &AboneGiris_Ds,
                            &Abone_Ds, &Arac_Ds, &AboneAra2_Ds, &BariyerLog_Ds, &Dosya_DS, &TelAd_Ds, &Firma_Ds,
                            &Cekici_Ds, &Polis_Ds, &EkipPolis_Ds, &YediEmin_Ds, &Hesap_Ds}) {
        // The commit runs on the dataset's own transaction, so it also commits whatever other
        // datasets sharing that transaction have pending.
        auto commit = [ds](db::DataSetBase&) { ds->transaction().commitRetaining(); };
        ds->afterPost = commit;
        ds->afterDelete = commit;
        ds->afterCancel = [ds](db::DataSetBase&) { ds->transaction().rollbackRetaining(); };
    }
    // A refresh of these datasets goes through DataSetYenile, which reopens them and returns to
    // the row they were on.
    for (db::DataSet* ds : {&Ayar_Ds, &Hareket_Ds, &Abone_Ds, &KasaHr_Ds, &Firma_Ds, &Cekici_Ds, &Polis_Ds,
                            &EkipPolis_Ds, &YediEmin_Ds, &Hesap_Ds})
        ds->beforeRefresh = [this](db::DataSetBase& d) { DataSetYenile(d); };

    // Opening the settings also makes sure a default tariff exists.
    Ayar_Ds.afterOpen = [this](db::DataSetBase&) { VarsayilanTarife(); };

    // In-memory table fields; the totals are held as text.
    Rx_T.addField("HATA", db::FieldType::String, 20);
    Rx_T.addField("TOPLAMUCRET", db::FieldType::String, 40);
    Rx_T.addField("TOPLAMODENEN", db::FieldType::String, 40);
    Rx_T.addField("FARK", db::FieldType::String, 40);
    Rx_T.addField("RAPORBASLIK", db::FieldType::String, 100);

    GPtsCikis_Ds.addField("ZAMAN", db::FieldType::DateTime);
    GPtsCikis_Ds.addField("PLAKA", db::FieldType::String, 15);
    GPtsCikis_Ds.addField("RESIMDOSYA", db::FieldType::String, 50);

    MTarifeDT.addField("BLUCRKODU", db::FieldType::Float, 0, false, true);
    MTarifeDT.addField("BASLANGIC_TARIHI", db::FieldType::Date);
    MTarifeDT.addField("BITIS_TARIHI", db::FieldType::Date);
    MTarifeDT.addField("BASLANGIC_SAAT", db::FieldType::Time);
    MTarifeDT.addField("BITIS_SAAT", db::FieldType::Time);

    // The record rules take over the events of the datasets they govern.
    KurallariBagla();
    // These binders receive the whole module and reach its datasets from it.
    CekiciKurallariniBagla(*this);
    YediEminKurallariniBagla(*this);
}

// The exit list kept in the temp file is reloaded when that file exists; otherwise GPtsCikis_Ds
// starts empty.
void TD_Genel::DataModuleCreate() {
    Rx_T.open();
    for (const char* a : {"VANDRELTUCRET", "TOPLAMODENMESIGEREKEN", "TOPLAMUCRET"})
        YediEmin_Ds.props(a).displayFormat = ParaFormati;
    GPtsCikis_Ds.open();
    const QString dosya = TempDizini() + QStringLiteral("tempcikis.dat");
    if (QFile::exists(dosya))
        MemDataIniYukle(GPtsCikis_Ds, dosya);
}

// The previous flag is saved and restored by the scope guard, so a nested connect or an exception
// thrown by the upgrade still leaves baglaniyor_ as it was.
void TD_Genel::Vandrel_DBAfterConnect() {
    // The upgrade lets events run between its statements: its transaction
    // is not ended under it (SessizAndaIslemleriBitir).
    const bool onceki = baglaniyor_;
    baglaniyor_ = true;
    auto geriAl = qScopeGuard([this, onceki] { baglaniyor_ = onceki; });
    // The upgrade runs before the generators are advanced, so it can create the tables and
    // generators that step reads.
    VeritabaniGuncelle(Vandrel_DB, DataDizini(), Collation);
    // Keys are drawn past the rows already there, whatever put them there
    // (rows put in by hand, a database taken over or brought back).
    AnahtarUretecleriniIlerlet(Vandrel_DB);
    // YapiKontrolu is an optional callable and runs only when one is set.
    if (YapiKontrolu)
        YapiKontrolu();
}

// Takes the timestamp from the database server's clock, not the workstation's, in Vandrel_Tr.
QDateTime TD_Genel::SunucuZamani() {
    db::Statement q(Vandrel_DB, &Vandrel_Tr);
    q.execute("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE");
    q.fetch();
    const QDateTime t = q.value(0).toDateTime();
    q.close();
    return t;
}

// A name that fails gecerliAd returns -1 without a query. GEN_ID advances the generator by Artis
// and returns the new value, and an Artis of 0 reads the current value. Each name and step pair
// keeps its own cached statement, and KisaSorgu narrows the result to int.
int TD_Genel::NewKodu(int Artis, const QString& GeneratorAdi) {
    if (!gecerliAd(GeneratorAdi))
        return -1;
    return KisaSorgu(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(GeneratorAdi).arg(Artis), true);
}

// The parts are joined as given, so Kosul carries its own WHERE. For example ("HAREKET",
// "BLHRKKODU", "WHERE ARACDURUM='I'") counts the cars inside. It is prepared afresh on each call
// and gives -1 on error.
int TD_Genel::KayitSayisi(const QString& Tablo, const QString& Alan, const QString& Kosul) {
    return KisaSorgu(QStringLiteral("SELECT COUNT(") + Alan + QStringLiteral(") FROM ") + Tablo + ' ' + Kosul);
}

// When a known count is held it is returned and no query runs.
int TD_Genel::IcerdekiAracSayisi() {
    if (BilinenIcerdekiAracSayisi)
        return *BilinenIcerdekiAracSayisi;
    // Kept prepared: it runs at every entry and exit.
    return KisaSorgu(QStringLiteral("SELECT COUNT(BLHRKKODU) FROM HAREKET WHERE ARACDURUM='I'"), true);
}

// Returns true only for lock, update conflict, deadlock and duplicate-key errors, where another
// writer got to the row first; any other error returns false.
bool TD_Genel::CakismaHatasi(const db::DbError& Hata) {
    for (long kod : {isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_unique_key_violation, isc_no_dup})
        if (Hata.hasCode(kod))
            return true;
    return false;
}

// Only a car still inside is updated. The result is true just when one row changed, and false when
// the key is missing, the car has already left or a conflict occurred. Each extra field is added
// as name=:name, so {("ODENEN", 50)} adds ", ODENEN=:ODENEN" before the WHERE.
bool TD_Genel::IcerdekiCikisiYaz(double Anahtar, const QDate& Tarih, const QTime& Saat,
                                 const std::vector<std::pair<QString, QVariant>>& Alanlar) {
    QString sql = QStringLiteral("UPDATE HAREKET SET CIKISTARIHI=:CIKISTARIHI, CIKISSAATI=:CIKISSAATI, "
                                 "ARACDURUM='O', CIKAN=:CIKAN, KASA='0'");
    for (const auto& [ad, deger] : Alanlar) {
        // A bad name throws before any transaction is started.
        if (!gecerliAd(ad))
            throw db::DbError(QStringLiteral("Geçersiz alan adı: ") + ad);
        sql += QStringLiteral(", ") + ad + QStringLiteral("=:") + ad;
    }
    sql += QStringLiteral(" WHERE BLHRKKODU=:ANAHTAR AND ARACDURUM='I'");

    // No wait: a row another workstation is writing right now is theirs.
    db::Transaction tr(Vandrel_DB);
    tr.start();
    db::Statement q(Vandrel_DB, &tr);
    q.prepare(sql);
    q.setParam(QStringLiteral("CIKISTARIHI"), Tarih);
    q.setParam(QStringLiteral("CIKISSAATI"), Saat);
    q.setParam(QStringLiteral("CIKAN"), KullaniciAdi);
    q.setParam(QStringLiteral("ANAHTAR"), Anahtar);
    for (const auto& [ad, deger] : Alanlar)
        q.setParam(ad, deger);
    try {
        q.execute();
    } catch (const db::DbError& e) {
        if (!CakismaHatasi(e))
            throw;
        return false;
    }
    // Zero rows means another workstation recorded the exit first, because the WHERE no longer
    // matches once ARACDURUM is 'O'.
    const bool yazildi = q.rowsAffected() == 1;
    q.close();
    tr.commit();
    return yazildi;
}

// The cache key gets a \x01 prefix so it never collides with KisaSorgu's entry for the same text,
// which is prepared with parameter checking off. The statement is rebound to the chosen
// transaction and closed before it is returned. A later call with the same text closes and reuses
// this same object, so two callers must not hold it at once.
db::Statement& TD_Genel::SakliSorgu(const QString& Sql, db::Transaction* Tr) {
    db::Transaction& tr = Tr ? *Tr : KisaSorgu_Tr;
    tr.ensureStarted();
    auto& yer = kisaSorgular_[QStringLiteral("\x01") + Sql];
    if (!yer || !yer->prepared()) {
        yer = std::make_unique<db::Statement>(Vandrel_DB, &tr);
        yer->prepare(Sql);
    } else if (yer->transaction() != &tr) {
        yer->setTransaction(&tr);
    }
    yer->close();
    return *yer;
}

// Uses NewKodu_Tr while a caller has it active, otherwise KisaSorgu_Tr. It returns the first
// column of the first row, or -1 when there is no row or an error occurs; COUNT always returns a
// row, so an empty table gives 0.
int TD_Genel::KisaSorgu(const QString& Sql, bool Sakla) {
    db::Transaction& tr = NewKodu_Tr.active() ? NewKodu_Tr : KisaSorgu_Tr;
    qint64 sonuc = -1;
    try {
        tr.ensureStarted();
        std::unique_ptr<db::Statement> gecici;
        db::Statement* st = nullptr;
        if (Sakla) {
            auto& yer = kisaSorgular_[Sql];
            if (!yer || !yer->prepared()) {
                yer = std::make_unique<db::Statement>(Vandrel_DB, &tr);
                yer->setParamCheck(false);
                yer->prepare(Sql);
            } else if (yer->transaction() != &tr) {
                yer->setTransaction(&tr);
            }
            st = yer.get();
        } else {
            gecici = std::make_unique<db::Statement>(Vandrel_DB, &tr);
            gecici->setParamCheck(false);
            gecici->prepare(Sql);
            st = gecici.get();
        }
        st->execute();
        if (st->fetch())
            sonuc = st->value(0).toLongLong();
        st->close();
    } catch (const db::DbError& e) {
        // On error the query is logged. A cached statement is dropped, so the next call prepares
        // it again instead of reusing a broken one.
        qWarning().noquote() << "Sorgu yapılamadı:" << Sql << "-" << e.message();
        if (Sakla)
            kisaSorgular_.erase(Sql);
        sonuc = -1;
    }
    return static_cast<int>(sonuc);
}

bool TD_Genel::DataSetDuzenlemede(db::DataSetBase& DataSet) { return DataSet.editing(); }

// A closed dataset is opened first so there is a first-field value to return to. For example, when
// the cursor is on the row whose first field is 42, the reopen locates 42 again.
void TD_Genel::DataSetYenile(db::DataSetBase& DataSet) {
    if (!DataSet.active())
        DataSet.open();
    const QVariant anahtar = DataSet.fieldCount() > 0 ? DataSet.field(0).value() : QVariant();
    // The outermost refresh raises the flag for the whole reopen, so that
    // scroll handlers leave their details alone until the one call at the end.
    const bool enDis = !yenileniyor_;
    yenileniyor_ = true;
    bool kapali = false;
    try {
        DataSet.close();
        DataSet.open();
        DataSet.disableControls();
        // kapali records that disableControls ran, so the error path re-enables controls only when
        // they were disabled.
        kapali = true;
        if (DataSet.fieldCount() > 0)
            DataSet.locate(DataSet.field(0).name(), anahtar);
    } catch (...) {
        if (kapali) DataSet.enableControls();
        if (enDis) yenileniyor_ = false;
        throw;
    }
    DataSet.enableControls();
    // Only the outermost call clears the flag and fires afterScroll, once, because scroll events
    // were held off during the reopen.
    if (enDis) {
        yenileniyor_ = false;
        if (DataSet.afterScroll)
            DataSet.afterScroll(DataSet);
    }
}

// Commits the listed transactions at an idle moment so they do not stay open. It returns false and
// touches nothing while a refresh or the connect upgrade runs, or while any of their datasets is
// being edited or has its controls disabled. All these checks finish before the first commit.
bool TD_Genel::SessizAndaIslemleriBitir() {
    // NewKodu_Tr belongs to whoever started it; KisaSorgu_Tr is read only
    // and holds nothing back.
    db::Transaction* const islemler[] = {&Vandrel_Tr,    &PtsHareket_Tr,      &PtsCikis_Tr,
                                         &AboneGiris_Tr, &PlakaDosya_Tr,      &PlakaResimGiris_Tr,
                                         &PlakaResimCikis_Tr, &PlakaView_Tr};
    if (yenileniyor_ || baglaniyor_)
        return false;
    // A dataset with its controls disabled is being walked or refreshed by
    // a routine that lets events run meanwhile.
    for (db::Transaction* tr : islemler)
        for (db::DataSet* ds : tr->dataSets())
            if (ds->editing() || ds->controlsDisabled())
                return false;

    std::exception_ptr ilkHata;
    auto hataTut = [&ilkHata](const QString& ne, const std::exception& e) {
        const auto* vt = dynamic_cast<const db::DbError*>(&e);
        qWarning().noquote() << ne << "-" << (vt ? vt->message() : QString::fromLocal8Bit(e.what()));
        if (!ilkHata)
            ilkHata = std::current_exception();
    };
    // Inactive transactions and those on a disconnected database are skipped.
    for (db::Transaction* tr : islemler) {
        if (!tr->active() || !tr->database().connected())
            continue;
        std::vector<db::DataSet*> acik;
        for (db::DataSet* ds : tr->dataSets())
            if (ds->active()) {
                // A commit ends the transaction and closes its cursors, so open datasets are
                // suspended first and resumed in the new one afterwards.
                ds->suspendCursor();
                acik.push_back(ds);
            }
        try {
            tr->commit();
        } catch (const db::DbError& e) {
            // The transaction stays as it was; its datasets go on in it.
            hataTut(QStringLiteral("İşlem sonlandırılamadı:"), e);
        }
        for (db::DataSet* ds : acik) {
            try {
                ds->resumeCursor();
            } catch (const std::exception& e) {
                hataTut(ds->name() + QStringLiteral(" yeniden açılamadı, kapatıldı:"), e);
                // A dataset left closed on Vandrel_DB is recorded once in kapaliKalanlar_.
                if (!ds->active() && &tr->database() == &Vandrel_DB && std::find(kapaliKalanlar_.begin(), kapaliKalanlar_.end(), ds) == kapaliKalanlar_.end())
                    kapaliKalanlar_.push_back(ds);
            }
        }
    }
    // Every transaction gets its turn before the first error is rethrown; the later errors are
    // only logged.
    if (ilkHata)
        std::rethrow_exception(ilkHata);
    return true;
}

// Tip 1 is add, 2 delete, 3 edit and 4 any other action. An unknown Tip is refused without a
// message.
bool TD_Genel::DataSetYetkiKontrol(int Tip, const QString& YetkiAdi) {
    if (YetkiliGiris || YetkiVarMi(YetkiAdi))
        return true;
    QString metin;
    switch (Tip) {
    case 1: metin = QStringLiteral("Kayıt eklemek için yetkiniz yok."); break;
    case 2: metin = QStringLiteral("Kayıt silmek için yetkiniz yok."); break;
    case 3: metin = QStringLiteral("Kayıt düzenlemek için yetkiniz yok."); break;
    case 4: metin = QStringLiteral("Bu işlemi yapmak için yetkiniz yok."); break;
    default: return false;
    }
    BilgiMesaji(QStringLiteral("Kullanıcı : ") + PersonelAdi + ' ' + PersonelSoyadi + QStringLiteral("\r\n") + metin);
    return false;
}

// Only a null field is filled, so a key already set is kept. A failed draw shows a message and
// calls ui::Abort before the field would be set.
void TD_Genel::AnahtarDoldur(db::Field& Alan, const QString& GeneratorAdi) {
    if (!Alan.isNull())
        return;
    const int kod = NewKodu(1, GeneratorAdi);
    if (kod < 0) {
        BilgiMesaji(QStringLiteral("Yeni kayıt numarası alınamadı (") + GeneratorAdi +
                    QStringLiteral("). Kayıt yapılmadı; veritabanı bağlantısını denetleyip yeniden deneyiniz."));
        ui::Abort();
    }
    Alan.setValue(kod);
}

// Posting the new row triggers the afterPost commit. SayiFormatlariAyarla runs last, so it reads
// HASSASIYET from a row that is sure to exist.
void TD_Genel::AyarKontrol() {
    if (!Ayar_Ds.active())
        Ayar_Ds.open();
    if (Ayar_Ds.isEmpty()) {
        Ayar_Ds.append();
        auto set = [this](const char* alan, const QVariant& v) { Ayar_Ds.fieldByName(alan).setValue(v); };
        set("BLAYARKODU", 1);
        set("PARABIRIMI", QStringLiteral("Türk Lirası"));
        set("PARASIMGE", "TL");
        set("PARAKUCUKBIRIM", QStringLiteral("Kuruş"));
        set("PARAKUCUKSIMGE", "Kr");
        set("PARAORAN", 1);
        set("HASSASIYET", 0);
        set("OTOFISNOVER", "1");
        set("FISBASEK", "FS");
        set("FISSONEK", QVariant());
        set("FISBASAMAKSAYI", QStringLiteral("8 Basamağa tamamla"));
        set("PLAKAKONTROL", "1");
        set("FISYAZ", "1");
        set("SAATDAKIKA", "0");
        set("SIFIRSIL", "0");
        set("ABONEBITUYAR", 0);
        set("ABONEBITGUNONCE", 0);
        set("ABONEBITTEKRAR", 0);
        set("PESINCALISMA", 0);
        Ayar_Ds.post();
    }
    // When opening Ayar_Ds above has already made the tariff, this call finds it and returns at
    // once.
    VarsayilanTarife();
    SayiFormatlariAyarla();
}

// Acts only when no tariff row with BLUCRKODU > 0 exists. It adds the "Standart" main tariff and a
// detail row dated one year before ProgramTarihi that points at it. If the generator gives 7 for
// the main row, the detail draws 8 and then 9 and is stored as 9 with BLMASKODU 7.
void TD_Genel::VarsayilanTarife() {
    if (!TarifeUcret_DS.active())
        YenidenAc(TarifeUcret_DS);
    if (!TarifeUcret_DS.isEmpty())
        return;
    auto& t = TarifeUcret_DS;
    auto set = [&t](const char* alan, const QVariant& v) { t.fieldByName(alan).setValue(v); };

    t.append();
    set("TANIMI", "Standart");
    set("BLMASKODU", 0);
    AnahtarDoldur(t.fieldByName("BLUCRKODU"), "AYARUCRET_GEN");
    set("GUNLUK", 1);
    set("SAATDAKIKA", "0");
    set("TARIFE_TURU", 1);
    set("HESAPLAMA_TURU", 1);
    set("DETAY_KULLAN", 1);
    t.post();
    // The main row's code is read after its post and before the next append moves the record.
    const double anaKod = t.fieldByName("BLUCRKODU").asFloat();

    t.append();
    AnahtarDoldur(t.fieldByName("BLUCRKODU"), "AYARUCRET_GEN");
    set("BLMASKODU", anaKod);
    // A second value is drawn and stored over the first one, so one
    // generator value stays unused, as the program has always done.
    t.fieldByName("BLUCRKODU").clear();
    AnahtarDoldur(t.fieldByName("BLUCRKODU"), "AYARUCRET_GEN");
    set("GUNLUK", 1);
    set("TARIFE_TARIHI", ProgramTarihi.addYears(-1));
    set("SAATDAKIKA", "0");
    set("TARIFE_TURU", 1);
    set("HESAPLAMA_TURU", 1);
    set("DETAY_KULLAN", 1);
    t.post();

    // QTarife is reopened so it lists the main tariff just added.
    YenidenAc(QTarife);
}

void TD_Genel::SayiFormatlariAyarla() {
    // Precision is 0 when the settings are closed or empty.
    const int n = Ayar_Ds.active() && !Ayar_Ds.isEmpty() ? Ayar_Ds.fieldByName("HASSASIYET").asInteger() : 0;
    HassasiyetAyarla(n);
    // These pointers are dereferenced only in bicimVer, so they pick up any change
    // HassasiyetAyarla made to the two formats.
    const QString* para = &ParaFormati;
    const QString* sayi = &SayiFormati;

    const QStringList ucretler = numarali("UCRET", 1, 24);
    const QStringList yuzdeler = numarali("GUN_YUZDE", 1, 4);
    const QStringList yikama = {"ICYIKAMA", "DISYIKAMA", "ICDISYIKAMA"};

    bicimVer(Ayar_Ds, QStringList{"GUNLUK"} + ucretler + yikama + yuzdeler + QStringList{"PESINUCRET"}, para, sayi);
    bicimVer(TarifeUcret_DS, ucretler + yikama + yuzdeler + QStringList{"PESINUCRET"}, para, sayi);
    bicimVer(Hareket_Ds, {"TOPLAMUCRET", "ODENEN", "EKUCRET", "PARKUCRETI"}, para, sayi);
    // ABONELIKUCRETI takes the money format for editing too, while the search datasets below set
    // only the display format.
    bicimVer(Ayar_Ds, {"ABONELIKUCRETI"}, para, para);
    bicimVer(HareketAra_Ds, {"TOPLAMUCRET", "ODENEN", "EKUCRET"}, para, nullptr);
    bicimVer(AboneAra2_Ds, {"TPL_UCRET", "TPL_ODENEN", "TPL_BAKIYE"}, para, nullptr);
}

// The dataset is closed first so the reopen uses the current workstation value.
void TD_Genel::PtsGirisYenile() {
    PtsGiris_Q.close();
    PtsGiris_Q.setParam(QStringLiteral("ISTASYON"), PtsIstasyonu);
    PtsGiris_Q.open();
}

// Uses the same filter as PtsGiris_Q but no row limit and no order, so it returns every pending
// key, sorted ascending in the set.
std::set<int> TD_Genel::PtsGirisBekleyenKodlar() {
    std::set<int> kodlar;
    db::Statement q(Vandrel_DB, &Vandrel_Tr);
    q.prepare(QStringLiteral("SELECT BLHRKKODU FROM HAREKET WHERE %1 = :ISTASYON AND COALESCE(PTS_DURUM, 0) <> 4")
                  .arg(QLatin1String(PtsBekleyenIfadesi)));
    q.setParam(QStringLiteral("ISTASYON"), PtsIstasyonu);
    q.execute();
    while (q.fetch())
        kodlar.insert(q.value(0).toInt());
    q.close();
    return kodlar;
}

// Deletes every movement marked 'O'. commitRetaining keeps the cursors of the datasets on
// Vandrel_Tr open.
void TD_Genel::CikanHareketleriSil() {
    db::Statement silme(Vandrel_DB, &Vandrel_Tr);
    silme.prepare(QStringLiteral("DELETE FROM HAREKET WHERE ARACDURUM = ?"));
    silme.setParam(0, QStringLiteral("O"));
    silme.execute();
    Vandrel_Tr.commitRetaining();
}
