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
    db::Transaction PtsCikis_Tr{Vandrel_DB};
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
    bool DataSetDuzenlemede(db::DataSetBase& DataSet);
    // Reopens the dataset and returns to the record it was on; its
    // AfterScroll handler then runs once. While it works, Yenileniyor() is
    // true: scroll handlers that reload details skip their work then.
    void DataSetYenile(db::DataSetBase& DataSet);
    bool Yenileniyor() const { return yenileniyor_; }
    // Whether the user may do the operation (1 add, 2 delete, 3 edit,
    // 4 other); shows the refusal when not.
    bool DataSetYetkiKontrol(int Tip, const QString& YetkiAdi);
    // Fills a NULL key field from its generator before a post. A key that
    // cannot be drawn is never stored: the user is told and the post stops.
    void AnahtarDoldur(db::Field& Alan, const QString& GeneratorAdi);
    void AyarKontrol();
    void VarsayilanTarife();
    void SayiFormatlariAyarla();
    void PtsGirisYenile();

    // Events
    void DataModuleCreate();
    void Vandrel_DBAfterConnect();

private:
    void VeriKumeleriniKur();
    bool yenileniyor_ = false;
};

extern TD_Genel* D_Genel;
