// The largest amount a money box takes, and the totals that add such
// amounts: every box that writes money for the cash book refuses more than
// 999.999.999 with one message and stores nothing, and the cash book and the
// entry and exit report still add amounts stored larger before.
#include "components/MvDBCustomEdit.h"
#include "components/ParaKutusu.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/ParaKurallari.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "records/cashbook/F_KasaHrU.h"
#include "records/cashbook/K_KasaHrU.h"
#include "records/movements/HareketSorgusu.h"
#include "records/movements/HareketToplamlari.h"
#include "records/movements/K_HareketU.h"
#include "records/vehicles/K_UcretAlU.h"
#include "records/vehicles/K_YikamaU.h"
#include "tests/records/KayitFormFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace {

// Every test here starts on two decimals (HASSASIYET 2) with tariff 9 "Gündüz", charging 10 up to
// 24 hours; TearDown puts the precision back to two whatever a test set.
class TutarSiniri : public KayitFormFixture {
public:
    void SetUp() override {
        KayitFormFixture::SetUp();
        ayar(QStringLiteral("HASSASIYET"), 2);
        // Reapplies the number formats after the setting is stored, so boxes and totals read with
        // two decimals.
        dm->SayiFormatlariAyarla();
        tarife(9, QStringLiteral("Gündüz"), {{"BITIS1", 24.0}, {"UCRET1", 10.0}});
    }
    void TearDown() override {
        // MoneyBoxShowsTheStoredAmountOnceLeft ends on its whole-lira case, so without this the
        // next test would start with whatever precision was set last.
        HassasiyetAyarla(2);
        KayitFormFixture::TearDown();
    }
    using KayitFormFixture::dm;
    using KayitFormFixture::f;
    using KayitFormFixture::hareketler;
    using KayitFormFixture::iceridekiArac;
    // Counts every HAREKET row; the limit test compares it before and after a refused save.
    int kayitSayisi() { return deger(QStringLiteral("SELECT COUNT(*) FROM HAREKET")).toInt(); }
};

// One money box of a form: fills it with the amount and saves; true when
// the save went through.
struct Kutu {
    // Names the box in the failure trace.
    const char* ad;
    // Returns true only when the save went through; each helper uses its own plate.
    std::function<bool(TutarSiniri&, const QString& tutar)> kaydet;
};

bool yikama(TutarSiniri& t, const QString& tutar) {
    TK_YikamaF y(*t.f, QStringLiteral("İç Temizlik"));
    y.EditOdenecek->setText(tutar);
    y.CheckOdemeYapti->setChecked(true);
    y.EditPlaka->setText(QStringLiteral("34 SN 1"));
    // A save counts as done only when Kaydet raised no guarded abort and the dialog closed as
    // accepted.
    return ui::runGuarded([&] { y.Kaydet(); }) && y.result() == QDialog::Accepted;
}

bool masadaUcret(TutarSiniri& t, const QString& tutar) {
    TK_UcretAlF u(*t.f);
    u.HemenCikisHazirla(QStringLiteral("34 SN 2"), QStringLiteral("Masada"), 0);
    u.Ucret->setText(tutar);
    return ui::runGuarded([&] { u.TamamClick(); }) && u.result() == QDialog::Accepted;
}

// Inserts its own finished exit before opening the card, so each call adds one row even when the
// typed amount is refused; this is why the limit test allows a rise of one.
bool hareketKarti(TutarSiniri& t, const QString& tutar) {
    const double kod = t.iceridekiArac(QStringLiteral("34 SN 3"), QDateTime(QDate(2024, 5, 17), QTime(7, 0)),
                                       {{"ARACDURUM", QStringLiteral("O")},
                                        {"CIKISTARIHI", QDate(2024, 5, 17)},
                                        {"CIKISSAATI", QTime(9, 0)},
                                        {"ODEMETURU", 0}});
    TK_HareketF k;
    k.Ac(kod);
    k.Hareket_Ds.edit();
    k.EditTOPLAMUCRET->setText(tutar);
    k.EditODENEN->setText(tutar);
    // A post that leaves the dataset still editing counts as refused, the same as one that aborts.
    const bool yazildi = ui::runGuarded([&] { k.Hareket_Ds.post(); }) && !k.Hareket_Ds.editing();
    // A refused edit is cancelled so the card is not left in edit mode.
    if (k.Hareket_Ds.editing())
        k.Hareket_Ds.cancel();
    return yazildi;
}

// Fills the shared D_Genel->KasaHr_Ds that the cash card edits: the date straight on the dataset,
// the amount through the card's money box, then posts it.
bool kasaKarti(TutarSiniri&, const QString& tutar) {
    TK_KasaHrF k;
    k.FormShow();
    db::DataSet& ds = D_Genel->KasaHr_Ds;
    ds.fieldByName(QStringLiteral("CIKISTARIHI")).setValue(QDate(2024, 5, 17));
    k.EditODENEN->setText(tutar);
    const bool yazildi = ui::runGuarded([&] { ds.post(); }) && !ds.editing();
    if (ds.editing())
        ds.cancel();
    return yazildi;
}

// The loop tries each box in this order.
const Kutu kKutular[] = {
    {"car wash", yikama},
    {"fee paid at the desk", masadaUcret},
    {"movement card", hareketKarti},
    {"cash card", kasaKarti},
};

TEST_F(TutarSiniri, EveryMoneyBoxTakesUpToTheLargestAmountAndRefusesMore) {
    for (const Kutu& k : kKutular) {
        SCOPED_TRACE(k.ad);
        const int once = kayitSayisi();
        // Cleared before each save, so the message checked afterwards comes from this save alone.
        cevaplar.clear();
        EXPECT_FALSE(k.kaydet(*this, QStringLiteral("1.000.000.000")));
        ASSERT_FALSE(kutular().isEmpty());
        // The refusal is read as the last message shown.
        EXPECT_EQ(kutular().last(), QStringLiteral("Bir tutar en fazla 999.999.999 olabilir."));
        // nothing new stored (the movement card's row was there before)
        EXPECT_LE(kayitSayisi() - once, 1);
        // No stored amount is above the limit, counting what the earlier boxes stored too.
        const auto enBuyuk = satirlar(QStringLiteral("SELECT COUNT(*) AS N FROM HAREKET WHERE ODENEN > 999999999"));
        EXPECT_EQ(enBuyuk.at(0).at(QStringLiteral("N")).toInt(), 0);

        cevaplar.clear();
        // The bound itself is taken; on failure the messages shown are printed.
        EXPECT_TRUE(k.kaydet(*this, QStringLiteral("999.999.999"))) << kutular().join('|').toStdString();
    }
    // Each box stored "999.999.999" once, its dots read as thousands separators, so there are
    // exactly as many such rows as boxes.
    const auto enBuyuk = satirlar(QStringLiteral("SELECT COUNT(*) AS N FROM HAREKET WHERE ODENEN = 999999999"));
    EXPECT_EQ(enBuyuk.at(0).at(QStringLiteral("N")).toInt(), static_cast<int>(std::size(kKutular)));
}

// The movement card takes an amount below zero (a refund written by hand)
// down to -999.999.999 only: a larger one in any of its three money boxes is
// refused with its message and nothing is stored, so the plate's balance and
// the lists' totals still add.
TEST_F(TutarSiniri, MovementCardRefusesAmountsFarBelowZero) {
    const struct {
        const char* kutu;
        const char* yazilan;
        // Rows with a message must be refused and leave the column as it was.
        const char* mesaj; // empty: stored
    } durumlar[] = {
        {"ODENEN", "-5.000.000.000.000", "Bir tutar en az -999.999.999 olabilir."},
        {"ODENEN", "-1.000.000.000", "Bir tutar en az -999.999.999 olabilir."},
        {"EKUCRET", "-1.000.000.000", "Bir tutar en az -999.999.999 olabilir."},
        {"EKUCRET", "1.000.000.000", "Bir tutar en fazla 999.999.999 olabilir."},
        {"ODENEN", "-999.999.999", ""},
        {"EKUCRET", "-999.999.999", ""},
    };
    // One exit with 10 charged, 10 paid and 0 extra, reused by every case.
    const double kod = iceridekiArac(QStringLiteral("34 SN 9"), QDateTime(QDate(2024, 5, 17), QTime(7, 0)),
                                     {{"ARACDURUM", QStringLiteral("O")},
                                      {"CIKISTARIHI", QDate(2024, 5, 17)},
                                      {"CIKISSAATI", QTime(9, 0)},
                                      {"ODEMETURU", 0},
                                      {"TOPLAMUCRET", 10.0},
                                      {"ODENEN", 10.0},
                                      {"EKUCRET", 0.0}});
    for (const auto& d : durumlar) {
        SCOPED_TRACE(std::string(d.kutu) + " " + d.yazilan);
        // Resets every row before each case, so a refused case can be checked against 10 and 0,
        // and a stored -999.999.999 does not carry into the next case.
        calistir(QStringLiteral("UPDATE HAREKET SET ODENEN=10, EKUCRET=0"));
        TK_HareketF k;
        k.Ac(kod);
        k.Hareket_Ds.edit();
        // The case's column name picks which box is typed into.
        QLineEdit* kutu = QLatin1String(d.kutu) == QLatin1String("ODENEN") ? static_cast<QLineEdit*>(k.EditODENEN)
                                                                          : static_cast<QLineEdit*>(k.EditEKUCRET);
        kutu->setText(QString::fromUtf8(d.yazilan));
        cevaplar.clear();
        const bool yazildi = ui::runGuarded([&] { k.Hareket_Ds.post(); }) && !k.Hareket_Ds.editing();
        if (k.Hareket_Ds.editing())
            k.Hareket_Ds.cancel();
        // Reads back the column the case typed into, for this row only.
        const QVariant saklanan =
            deger(QStringLiteral("SELECT %1 FROM HAREKET WHERE BLHRKKODU=%2").arg(QLatin1String(d.kutu)).arg(kod));
        if (*d.mesaj) {
            EXPECT_FALSE(yazildi);
            ASSERT_FALSE(kutular().isEmpty());
            EXPECT_EQ(kutular().last(), QString::fromUtf8(d.mesaj));
            // Refused: ODENEN keeps its reset 10 and EKUCRET its 0.
            EXPECT_EQ(saklanan.toDouble(), QLatin1String(d.kutu) == QLatin1String("ODENEN") ? 10.0 : 0.0);
        } else {
            EXPECT_TRUE(yazildi) << kutular().join('|').toStdString();
            // The lower bound itself is stored exactly.
            EXPECT_EQ(saklanan.toDouble(), -999999999.0);
        }
    }
}

// A money box shows, once left, the amount it will store.
TEST_F(TutarSiniri, MoneyBoxShowsTheStoredAmountOnceLeft) {
    // Precision, text typed, text shown after leaving: with 0 decimals "12,5" becomes "13" and
    // "12,4" becomes "12"; with 2 "2,675" becomes "2,68"; "1.234,5" loses its thousands dot to
    // "1234,50"; "abc" is left as typed.
    const struct {
        int basamak;
        const char *yazilan, *gosterilen;
    } durumlar[] = {
        {0, "12,5", "13"}, {0, "12,4", "12"}, {2, "2,675", "2,68"}, {2, "1.234,5", "1234,50"}, {0, "abc", "abc"},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.yazilan);
        HassasiyetAyarla(d.basamak);
        QLineEdit kutu;
        // Makes a plain line edit a money box; the textEdited hook below records what the box
        // reports as edited.
        ParaKutusu(&kutu);
        QString izlenen;
        QObject::connect(&kutu, &QLineEdit::textEdited, [&](const QString& s) { izlenen = s; });
        kutu.setText(QString::fromUtf8(d.yazilan));
        // Emitted by hand in place of focus leaving the box.
        emit kutu.editingFinished();
        EXPECT_EQ(kutu.text(), QString::fromUtf8(d.gosterilen));
        // the form's own follow-ups (the remaining amount) see it too
        if (QLatin1String(d.yazilan) != QLatin1String(d.gosterilen))
            EXPECT_EQ(izlenen, QString::fromUtf8(d.gosterilen));
    }
}

// Amounts stored larger before the boxes had their limit: two rows of
// 5.000.000.000.000 still add up in the cash book and the entry and exit
// report, on a whole-lira and a two-decimal site.
TEST_F(TutarSiniri, TotalsAddAmountsStoredLargerBefore) {
    // Runs once per precision; the DELETE at the end empties HAREKET so the second pass adds only
    // its own two rows, not 2e13.
    for (int basamak : {0, 2}) {
        SCOPED_TRACE(basamak);
        ayar(QStringLiteral("HASSASIYET"), basamak);
        dm->SayiFormatlariAyarla();
        for (const char* p : {"34 BY 1", "34 BY 2"})
            iceridekiArac(QString::fromLatin1(p), QDateTime(QDate(2024, 5, 17), QTime(7, 0)),
                          {{"ARACDURUM", QStringLiteral("O")},
                           {"CIKISTARIHI", QDate(2024, 5, 17)},
                           {"CIKISSAATI", QTime(9, 0)},
                           {"ODEMETURU", 0},
                           {"KASA", QStringLiteral("0")},
                           {"TUTARTURU", QStringLiteral("2")},
                           {"TOPLAMUCRET", 5e12},
                           {"ODENEN", 5e12}});
        TF_KasaHrF kasa;
        kasa.FormShow();
        kasa.IQGrapFiltreleClick();
        kasa.ToplamlariBekle();
        // The totals come as a single row; the messages shown are printed if not.
        ASSERT_EQ(kasa.Alt_T.recordCount(), 1) << kutular().join('|').toStdString();
        EXPECT_EQ(kasa.Alt_T.fieldByName(QStringLiteral("GELIR")).asFloat(), 1e13);

        THareketFiltresi filtre;
        // Both rows exit on 17.05.2024, so this filter takes exactly them.
        filtre.CikisBas.Tarih = QDate(2024, 5, 17);
        // HareketToplami runs inside its own transaction, started before and committed after.
        db::Transaction tr(dm->Vandrel_DB);
        tr.start();
        const THareketToplami t = HareketToplami(dm->Vandrel_DB, tr, HareketListeSorgusu(filtre));
        tr.commit();
        EXPECT_EQ(t.Ucret, 1e13);
        calistir(QStringLiteral("DELETE FROM HAREKET"));
    }
}

} // namespace
