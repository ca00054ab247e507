#pragma once
// The data module: the one place where the program talks to its databases.
// It owns the connections, their transactions and the shared datasets that
// the main window and the record forms bind to, and the routines around
// them: keys from generators, record counts, the refresh that keeps the
// current record, the rights check on datasets, the server time, the first
// settings row, the default tariff and the money formats.
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QWidget;
namespace db {
class DbError;
}

// A subscriber's car-wash entitlement for the current month. The data module
// fills the key and the counters (AboneYikamaHakki); the main window keeps
// the current subscriber's copy and fills the rest, the tariff too.
struct TAboneInfoRec {
    double AboneKodu = -1;      // BLABONEKODU; -1 or less: no current subscriber
    QString AdiSoyadi;
    QString Plaka;              // the plate or card text that was tested
    QString Aciklama;
    int TarifeKodu = 0;         // UCR_TURU
    int IcYikama = 0;           // washes per month: inside, outside, both
    int DisYikama = 0;
    int IcDisYikama = 0;
    int IcKalan = 0;            // washes left this month
    int DisKalan = 0;
    int IcDisKalan = 0;
    int Uyar = 0;               // UYAR; 0 none
    QDateTime AbonelikBitis;    // invalid: none
};

// A card form as the record rules see it. A card registers itself with
// TD_Genel::KartAc while it exists (under its class name, "TK_AboneF") and
// removes itself with KartKapat; the rules that concern a card run only
// while it is registered. Each card fills the parts it has.
struct TAcikKart {
    QWidget* Form = nullptr;
    // The control that edits a field: where a refused post puts the focus.
    std::function<QWidget*(const QString& AlanAdi)> AlanKontrolu;
    // Brings the first page to the front and focuses the first edit.
    std::function<void()> IlkSayfayaGec;
    // Shows what belongs to the current row (TK_AboneF: the month's washes).
    std::function<void()> KayitGoster;
    // TK_PersonelYetkiF: checks the tree nodes of a YETKILER text; and
    // clears the tree and the agenda rights.
    std::function<void(const QString& Yetkiler)> YetkiTreeAktar;
    std::function<void()> YetkiTemizle;
    // TK_YediEminF: shows the current attachment in the picture (true) or
    // clears the picture (false).
    std::function<void(bool Goster)> ResimGoster;

    QWidget* Kontrol(const QString& AlanAdi) const { return AlanKontrolu ? AlanKontrolu(AlanAdi) : nullptr; }
};

// The main window's panel of plate entries waiting for confirmation, as the
// after-open rule of PtsGiris_Q drives it; set by the main window.
struct TPtsGirisPaneli {
    std::function<int()> Kodu;                 // remembered pending key; 0 or less: none
    std::function<void(int)> KoduYaz;
    // false: the pending-plate edit is cleared, disabled and in the window
    // colours, its picture cleared; true: the edit is enabled.
    std::function<void(bool Etkin)> EditEtkin;
    std::function<void()> Goster;              // shows the current pending entry
    std::function<void()> OtomatikGirisTimerAyar;
    // Whether this workstation set the pending entry aside while its row
    // could not be written (another connection held it): the panel goes on
    // to the next entry as for a row marked PtsKenarda.
    std::function<bool(int)> Kenarda;
};

class TD_Genel {
public:
    TD_Genel();
    ~TD_Genel();
    TD_Genel(const TD_Genel&) = delete;
    TD_Genel& operator=(const TD_Genel&) = delete;

    // Connections and transactions
    db::Database Vandrel_DB;
    db::Database PlakaDosya_DB;
    db::Database PlakaView_DB;
    db::Transaction Vandrel_Tr{Vandrel_DB};
    db::Transaction NewKodu_Tr{Vandrel_DB};
    db::Transaction PtsHareket_Tr{Vandrel_DB};
    // The exit row of a plate reading waits a moment for a row another
    // connection holds, instead of failing at once.
    db::Transaction PtsCikis_Tr{Vandrel_DB, KilitBekleyen()};
    db::Transaction AboneGiris_Tr{Vandrel_DB};
    db::Transaction PlakaDosya_Tr{PlakaDosya_DB};
    db::Transaction PlakaResimGiris_Tr{PlakaDosya_DB};
    db::Transaction PlakaResimCikis_Tr{PlakaDosya_DB};
    db::Transaction PlakaView_Tr{PlakaView_DB};

    // Shared datasets of the main database
    db::DataSet Personel_Ds{Vandrel_DB, Vandrel_Tr, "Personel_Ds"};
    db::DataSet PersonelAra_Ds{Vandrel_DB, Vandrel_Tr, "PersonelAra_Ds"};
    db::DataSet Ayar_Ds{Vandrel_DB, Vandrel_Tr, "Ayar_Ds"};
    db::DataSet TarifeUcret_DS{Vandrel_DB, Vandrel_Tr, "TarifeUcret_DS"};
    db::DataSet QTarife{Vandrel_DB, Vandrel_Tr, "QTarife"};
    db::DataSet QTarifeDT{Vandrel_DB, Vandrel_Tr, "QTarifeDT"};
    db::DataSet QTarifeBul{Vandrel_DB, Vandrel_Tr, "QTarifeBul"};
    db::DataSet FisAyarUcret_Q{Vandrel_DB, Vandrel_Tr, "FisAyarUcret_Q"};
    db::DataSet Hareket_Ds{Vandrel_DB, Vandrel_Tr, "Hareket_Ds"};
    db::DataSet HareketAra_Ds{Vandrel_DB, Vandrel_Tr, "HareketAra_Ds"};
    db::DataSet KasaHr_Ds{Vandrel_DB, Vandrel_Tr, "KasaHr_Ds"};
    db::DataSet KasaHrAra_Ds{Vandrel_DB, Vandrel_Tr, "KasaHrAra_Ds"};
    db::DataSet ComData_Hrk_DS{Vandrel_DB, Vandrel_Tr, "ComData_Hrk_DS"};
    db::DataSet PlakaQ{Vandrel_DB, Vandrel_Tr, "PlakaQ"};
    db::DataSet PtsHareket_Ds{Vandrel_DB, PtsHareket_Tr, "PtsHareket_Ds"};
    db::DataSet PtsGiris_Q{Vandrel_DB, Vandrel_Tr, "PtsGiris_Q"};
    db::DataSet PtsCikis_Ds{Vandrel_DB, PtsCikis_Tr, "PtsCikis_Ds"};
    db::DataSet AboneGiris_Ds{Vandrel_DB, AboneGiris_Tr, "AboneGiris_Ds"};
    db::DataSet Abone_Ds{Vandrel_DB, Vandrel_Tr, "Abone_Ds"};
    db::DataSet Arac_Ds{Vandrel_DB, Vandrel_Tr, "Arac_Ds"};
    db::DataSet AboneAra_Ds{Vandrel_DB, Vandrel_Tr, "AboneAra_Ds"};
    db::DataSet AboneAra2_Ds{Vandrel_DB, Vandrel_Tr, "AboneAra2_Ds"};
    db::DataSet QAbone{Vandrel_DB, Vandrel_Tr, "QAbone"};
    db::DataSet BariyerLog_Ds{Vandrel_DB, Vandrel_Tr, "BariyerLog_Ds"};
    db::DataSet Dosya_DS{Vandrel_DB, Vandrel_Tr, "Dosya_DS"};
    db::DataSet TelAd_Ds{Vandrel_DB, Vandrel_Tr, "TelAd_Ds"};
    db::DataSet Firma_Ds{Vandrel_DB, Vandrel_Tr, "Firma_Ds"};
    db::DataSet Cekici_Ds{Vandrel_DB, Vandrel_Tr, "Cekici_Ds"};
    db::DataSet Cekici_Q{Vandrel_DB, Vandrel_Tr, "Cekici_Q"};
    db::DataSet Polis_Ds{Vandrel_DB, Vandrel_Tr, "Polis_Ds"};
    db::DataSet EkipPolis_Ds{Vandrel_DB, Vandrel_Tr, "EkipPolis_Ds"};
    db::DataSet Ekip_Q{Vandrel_DB, Vandrel_Tr, "Ekip_Q"};
    db::DataSet YediEmin_Ds{Vandrel_DB, Vandrel_Tr, "YediEmin_Ds"};
    db::DataSet Hesap_Ds{Vandrel_DB, Vandrel_Tr, "Hesap_Ds"};
    db::DataSet GenelQ{Vandrel_DB, Vandrel_Tr, "GenelQ"};
    db::DataSet GenelQ1{Vandrel_DB, Vandrel_Tr, "GenelQ1"};
    db::DataSet Personel_Q{Vandrel_DB, Vandrel_Tr, "Personel_Q"};
    // The movement row of the payment screen, kept here so that its
    // statements stay prepared from one exit to the next; the screen sets
    // it up and leaves it closed.
    db::DataSet HareketIslem_Ds{Vandrel_DB, Vandrel_Tr, "HareketIslemDS"};

    // Memory tables
    db::MemTable Rx_T{"Rx_T"};
    db::MemTable GPtsCikis_Ds{"GPtsCikis_Ds"};
    db::MemTable MTarifeDT{"MTarifeDT"};

    // Collation put in place of "PXW_TURK" by the schema upgrade.
    QString Collation = QStringLiteral("PXW_TURK");
    // Run after the schema upgrade on every connect when set (the
    // on-disk-structure check of the maintenance component).
    std::function<void()> YapiKontrolu;

    // The database server's current timestamp; database errors propagate.
    QDateTime SunucuZamani();
    // Next (Artis 1), current (0) or advanced value of a generator drawn in
    // its own short transaction; -1 on any failure.
    int NewKodu(int Artis, const QString& GeneratorAdi);
    // Number of non-null `Alan` values of `Tablo` under the WHERE clause
    // `Kosul` (built from constants and keys only); -1 on any failure.
    int KayitSayisi(const QString& Tablo, const QString& Alan, const QString& Kosul);
    // The vehicles inside (a movement with ARACDURUM 'I'); -1 on failure.
    // BilinenIcerdekiAracSayisi while it is set.
    int IcerdekiAracSayisi();
    // The vehicles inside as the running entry knows them: its own count
    // before its insert, with its own row. Set by the vehicle engine for the
    // rest of that request, so that the occupancy display does not count
    // again; unset, IcerdekiAracSayisi counts.
    std::optional<int> BilinenIcerdekiAracSayisi;
    // Deletes every movement that has left (ARACDURUM 'O'), whatever its
    // date, and commits retaining on the shared transaction.
    void CikanHareketleriSil();
    bool DataSetDuzenlemede(db::DataSetBase& DataSet);
    // Records the exit of movement Anahtar only while it is still inside:
    // CIKISTARIHI and CIKISSAATI := Tarih and Saat, ARACDURUM := 'O', CIKAN
    // := the user, KASA := "0" (as a post of Hareket_Ds gives them) and the
    // further columns of Alanlar, by one UPDATE of the row still inside, in
    // a transaction of its own that is committed at once. False when the row
    // has already left, or another workstation is writing its exit at this
    // moment: the exit is then not written twice.
    bool IcerdekiCikisiYaz(double Anahtar, const QDate& Tarih, const QTime& Saat,
                           const std::vector<std::pair<QString, QVariant>>& Alanlar = {});
    // A write refused because another transaction holds or has just written
    // the same row or key (lock conflict, update conflict, duplicate key).
    static bool CakismaHatasi(const db::DbError& Hata);
    // Reopens the dataset and returns to the record it was on; its
    // AfterScroll handler then runs once. While it works, Yenileniyor() is
    // true: scroll handlers that reload details skip their work then.
    void DataSetYenile(db::DataSetBase& DataSet);
    bool Yenileniyor() const { return yenileniyor_; }
    // The shared transactions only ever get retaining commits, which keep
    // old record versions alive for as long as the program runs. At a quiet
    // moment they get a hard commit: every open dataset of them is reopened
    // on the record it stood on, with its rows, and no dataset event runs.
    // False, with nothing done, while a dataset of them is being edited or
    // walked with its controls disabled, or a refresh or the upgrade after
    // a connect is under way. A failure (a commit, a dataset that cannot be
    // reopened: it stays closed) is logged and the first one is thrown once
    // every transaction was dealt with.
    bool SessizAndaIslemleriBitir();
    // The datasets SessizAndaIslemleriBitir had to leave closed since the
    // last call (taken from the list): a reconnect opens them again.
    std::vector<db::DataSet*> KapaliKalanlariAl() { return std::exchange(kapaliKalanlar_, {}); }
    // A look-up statement of this text, prepared once and kept, in the
    // read-only read-committed transaction of the short queries (it sees
    // what others committed and needs no commit). Closed, ready for its
    // parameters; the caller closes it after reading. With Tr (one of the
    // data module's own transactions of Vandrel_DB) it runs there instead:
    // a statement that writes, kept prepared as well.
    db::Statement& SakliSorgu(const QString& Sql, db::Transaction* Tr = nullptr);
    // Whether the user may do the operation (1 add, 2 delete, 3 edit,
    // 4 other); shows the refusal when not.
    bool DataSetYetkiKontrol(int Tip, const QString& YetkiAdi);
    // Fills a NULL key field from its generator before a post. A key that
    // cannot be drawn is never stored: the user is told and the post stops.
    void AnahtarDoldur(db::Field& Alan, const QString& GeneratorAdi);
    void AyarKontrol();
    void VarsayilanTarife();
    void SayiFormatlariAyarla();
    // Reopens the pending plate entries of this workstation (PtsIstasyonu):
    // the PtsGirisListesiEnCok read first. The lane confirms the one at the
    // front, so a backlog (a stall, a burst faster than the confirmations)
    // costs each refresh no more than that many rows, and the list drains
    // instead of slowing down with every car that waits behind it.
    void PtsGirisYenile();
    static constexpr int PtsGirisListesiEnCok = 100;
    // A pending entry's workstation, NULL for every other movement: the
    // expression of the index I_HAREKET_PTSBEKLEYEN, written the same way
    // wherever the pending entries of a workstation are read, so that they
    // are found through it and not among the movements of every year.
    static constexpr const char* PtsBekleyenIfadesi = "IIF(ARACDURUM = 'B', PTS_ISTASYON, NULL)";
    // The keys of every pending plate entry of this workstation, however
    // many (one column each): what a full list above does not show still
    // waits.
    std::set<int> PtsGirisBekleyenKodlar();
    // PTS_DURUM of a pending entry set aside: its plate was already inside
    // when it came to be confirmed (the reason stands in ACIKLA).
    static constexpr int PtsKenarda = 4;
    // How long a write of the unattended flow waits for a row another
    // connection holds (an operator editing it, a write of another
    // workstation in flight) before it gives up: a lock is over in moments;
    // one that lasts is a fault of its own.
    static constexpr int KilitBeklemeSaniye = 3;
    static db::TransactionParams KilitBekleyen() {
        db::TransactionParams p;
        p.wait = true;
        p.lockTimeout = KilitBeklemeSaniye;
        return p;
    }

    // Events
    void DataModuleCreate();
    void Vandrel_DBAfterConnect();

    // --- Record rules of the parking records (D_GenelKurallar.cpp) ---

    // Open card forms.
    void KartAc(const QString& KartAdi, TAcikKart Kart);
    void KartKapat(const QString& KartAdi);
    TAcikKart* AcikKart(const QString& KartAdi);

    // The main window's side of the rules, set by the main window while it
    // exists. The balloon message at a control (TAnaF.MesajBilgiVandrel);
    // without a main window the information box.
    std::function<void(const QString& Mesaj, QWidget* Kontrol)> MesajBilgiVandrel;
    // State of the last subscriber check; unset: -1 (no subscriber).
    std::function<int()> SonAboneDurumu;
    // The current subscriber record; unset: no current subscriber.
    std::function<TAboneInfoRec()> AboneBilgisi;
    // Refills the tariff combo (after the settings row is saved).
    std::function<void()> TarifeListesiDoldur;
    // The entry of the tariff combo whose key is the given one; empty when
    // the key is not listed.
    std::function<QString(double TarifeKodu)> TarifeComboMetni;
    TPtsGirisPaneli PtsGirisPaneli;
    // A receipt number already drawn from FIS_GEN for the movement being
    // inserted (its plate is that number); -1: the insert draws its own.
    int HazirFisNo = -1;

    // Raised while the rights form's tree is loaded from a staff row, so
    // that the tree's change events do not write back.
    bool YetkiAktariliyor = false;

    // Wash entitlement. Tur: 1 inside, 2 outside, 3 both.
    bool YikamaHakkiVarMi(int Tur, const TAboneInfoRec& Bilgi) const;
    // Fills the subscriber's allowances and this month's remaining washes;
    // SonHareketHaric leaves today's newest movement out. False when the
    // subscriber has no wash allowance.
    bool AboneYikamaHakki(bool SonHareketHaric, TAboneInfoRec& Bilgi, double AboneKodu);
    double YikamaUcreti(double TarifeKodu, int Tur);
    int YikamaTuru(db::DataSetBase& DataSet);
    void AboneYikamaUcretiEkle(db::DataSetBase& DataSet, bool Kaydet);

    // Dataset event handlers
    void Personel_DsBeforePost(db::DataSetBase& DataSet);
    void Personel_DsAfterInsert(db::DataSetBase& DataSet);
    void Personel_SStateChange(db::DataSetBase& DataSet);
    void Personel_DsBeforeDelete(db::DataSetBase& DataSet);
    void Personel_DsAfterScroll(db::DataSetBase& DataSet);
    void Personel_DsAfterDelete(db::DataSetBase& DataSet);
    void Personel_DsAfterCancel(db::DataSetBase& DataSet);
    void Personel_DsCalcFields(db::DataSetBase& DataSet);

    void Ayar_DsAfterInsert(db::DataSetBase& DataSet);
    void Ayar_DsBeforePost(db::DataSetBase& DataSet);
    void Ayar_DsAfterPost(db::DataSetBase& DataSet);
    void Ayar_DsAfterCancel(db::DataSetBase& DataSet);
    void Ayar_DsAfterOpen(db::DataSetBase& DataSet);
    void Ayar_DsBeforeRefresh(db::DataSetBase& DataSet);

    void TarifeUcret_DSBeforePost(db::DataSetBase& DataSet);
    void TarifeUcret_DSAfterPost(db::DataSetBase& DataSet);
    void TarifeUcret_DSAfterDelete(db::DataSetBase& DataSet);
    void TarifeUcret_DSAfterOpen(db::DataSetBase& DataSet);
    void QTarifeAfterOpen(db::DataSetBase& DataSet);
    void QTarifeAfterScroll(db::DataSetBase& DataSet);

    void Hareket_DsAfterInsert(db::DataSetBase& DataSet);
    void Hareket_DsBeforePost(db::DataSetBase& DataSet);
    void Hareket_DsAfterPost(db::DataSetBase& DataSet);
    void Hareket_DsAfterCancel(db::DataSetBase& DataSet);
    void Hareket_DsBeforeRefresh(db::DataSetBase& DataSet);
    void Hareket_DsCalcFields(db::DataSetBase& DataSet);
    void HareketAra_DsCalcFields(db::DataSetBase& DataSet);
    void HareketAra_DsAfterScroll(db::DataSetBase& DataSet);
    void PtsHareket_DsAfterInsert(db::DataSetBase& DataSet);
    void PtsHareket_DsBeforePost(db::DataSetBase& DataSet);
    void PtsHareket_DsAfterPost(db::DataSetBase& DataSet);
    void PtsCikis_DsBeforePost(db::DataSetBase& DataSet);
    void PtsCikis_DsAfterPost(db::DataSetBase& DataSet);
    void AboneGiris_DsAfterInsert(db::DataSetBase& DataSet);
    void AboneGiris_DsAfterPost(db::DataSetBase& DataSet);
    void PtsGiris_QAfterOpen(db::DataSetBase& DataSet);
    void PtsGiris_QCalcFields(db::DataSetBase& DataSet);

    void KasaHr_DsBeforeInsert(db::DataSetBase& DataSet);
    void KasaHr_DsBeforeEdit(db::DataSetBase& DataSet);
    void KasaHr_DsBeforeDelete(db::DataSetBase& DataSet);
    void KasaHr_DsAfterInsert(db::DataSetBase& DataSet);
    void KasaHr_DsBeforePost(db::DataSetBase& DataSet);
    void KasaHr_DsAfterPost(db::DataSetBase& DataSet);
    void KasaHr_DsAfterCancel(db::DataSetBase& DataSet);
    void KasaHr_DsBeforeRefresh(db::DataSetBase& DataSet);
    void KasaHrAra_DsCalcFields(db::DataSetBase& DataSet);

    void Abone_DsBeforeInsert(db::DataSetBase& DataSet);
    void Abone_DsAfterInsert(db::DataSetBase& DataSet);
    void Abone_DsBeforeEdit(db::DataSetBase& DataSet);
    void Abone_DsBeforePost(db::DataSetBase& DataSet);
    void Abone_DsAfterPost(db::DataSetBase& DataSet);
    void Abone_DsAfterCancel(db::DataSetBase& DataSet);
    void Abone_DsAfterScroll(db::DataSetBase& DataSet);
    void Abone_DsBeforeDelete(db::DataSetBase& DataSet);
    void Abone_DsBeforeRefresh(db::DataSetBase& DataSet);
    void Arac_DsBeforeInsert(db::DataSetBase& DataSet);
    void Arac_DsAfterInsert(db::DataSetBase& DataSet);
    void Arac_DsAfterEdit(db::DataSetBase& DataSet);
    void Arac_DsAfterDelete(db::DataSetBase& DataSet);
    void Arac_DsBeforeEdit(db::DataSetBase& DataSet);
    void Arac_DsBeforeDelete(db::DataSetBase& DataSet);
    void Arac_DsBeforePost(db::DataSetBase& DataSet);
    void AboneAra2_DsCalcFields(db::DataSetBase& DataSet);

    void BariyerLog_DsAfterInsert(db::DataSetBase& DataSet);
    void BariyerLog_DsBeforePost(db::DataSetBase& DataSet);
    void BariyerLog_DsBeforeDelete(db::DataSetBase& DataSet);
    void BariyerLog_DsAfterPost(db::DataSetBase& DataSet);
    void BariyerLog_DsCalcFields(db::DataSetBase& DataSet);

    void Dosya_DSBeforeInsert(db::DataSetBase& DataSet);
    void Dosya_DSBeforeEdit(db::DataSetBase& DataSet);
    void Dosya_DSBeforeDelete(db::DataSetBase& DataSet);
    void Dosya_DSBeforePost(db::DataSetBase& DataSet);
    void Dosya_DSAfterPost(db::DataSetBase& DataSet);
    void Dosya_DSAfterScroll(db::DataSetBase& DataSet);

    void TelAd_DsBeforeInsert(db::DataSetBase& DataSet);
    void TelAd_DsBeforeEdit(db::DataSetBase& DataSet);
    void TelAd_DsBeforeDelete(db::DataSetBase& DataSet);
    void TelAd_DsBeforePost(db::DataSetBase& DataSet);
    void TelAd_DsAfterPost(db::DataSetBase& DataSet);

private:
    void VeriKumeleriniKur();
    // One value of a query; -1 on any failure (logged). It runs in
    // NewKodu_Tr when the caller has started that one (left open), otherwise
    // in KisaSorgu_Tr. `Sakla` keeps the statement prepared for the next
    // call with the same text (key draws).
    int KisaSorgu(const QString& Sql, bool Sakla = false);
    // Read-only and read committed: it sees what others committed, draws
    // generator values (they are outside transactions) and holds no record
    // version back, so it stays open between calls and needs no commit.
    db::Transaction KisaSorgu_Tr{Vandrel_DB, db::TransactionParams{true, true, false, true}};
    std::map<QString, std::unique_ptr<db::Statement>> kisaSorgular_;
    // The subscriber rules' vehicle plate check, kept prepared in
    // Vandrel_Tr (an import posts thousands of subscribers).
    std::unique_ptr<db::Statement> aracPlakaSayimi_;
    void KurallariBagla();
    // The value of a settings column: from Ayar_Ds when it holds the row,
    // otherwise read from AYAR.
    QVariant AyarDegeri(const QString& Alan);
    // The next value of a generator; a value that cannot be drawn stops the
    // post with the same message as AnahtarDoldur.
    int SayacDegeri(const QString& GeneratorAdi);
    std::map<QString, TAcikKart> acikKartlar_;
    bool yenileniyor_ = false;
    std::vector<db::DataSet*> kapaliKalanlar_;
    bool baglaniyor_ = false;   // Vandrel_DBAfterConnect is running

public:
    // The workstation whose pending plate entries PtsGiris_Q lists: the
    // main window sets it when plate recognition starts.
    QString PtsIstasyonu;
};

extern TD_Genel* D_Genel;
