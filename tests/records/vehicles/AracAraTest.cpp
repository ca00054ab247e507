// The vehicles in the park on a real database through the real main
// window: the search, and the exit, cancel, information change, extra fee
// and car wash actions.
#include "records/payment/K_OdemeU.h"
#include "records/vehicles/A_AracAraU.h"
#include "records/vehicles/K_EkUcretU.h"
#include "platform/text/Turkish.h"
#include "tests/records/KayitFormFixture.h"
#include "tests/support/Resim.h"
#include "data/PlakaResimU.h"

#include <QScopeGuard>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <functional>

using A = ui::Messages::Answer;

namespace {

// Each test builds the vehicles inside with iceridekiArac, then reads them through pencere with
// Hazirla. pencere is built on the fixture's main window *f, with tariff 31 as the hourly tariff.
class AracAraTest : public KayitFormFixture {
protected:
    void SetUp() override {
        KayitFormFixture::SetUp();
        ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("0"));
        // The window stays open after an action, its list read again.
        istasyon(QStringLiteral("PARKIMDAKIARACLAR_ISLEMSONUNDAKAPAT"), QStringLiteral("False"));
        // 10 an hour up to 24 hours, 50 a day.
        tarife(31, QStringLiteral("Saatlik"), {{"BITIS1", 1.0}, {"UCRET1", 10.0}, {"BITIS2", 24.0}, {"UCRET2", 30.0},
                                               {"GUNLUK", 50.0}, {"ICYIKAMA", 25.0}});
        pencere = std::make_unique<TA_AracAraF>(*f);
        pencere->IslemModu = true;
    }
    void TearDown() override {
        // The window was built on *f, so it is destroyed before the fixture's own teardown runs.
        pencere.reset();
        KayitFormFixture::TearDown();
    }

    // The plates the list shows, in its order.
    QStringList liste() {
        // fetchAll first, so the walk covers every row and not only those fetched so far. The walk
        // moves the dataset's current row, so callers select again afterwards.
        db::DataSet& d = pencere->HareketAra_Ds;
        d.fetchAll();
        QStringList s;
        for (d.first(); !d.eof(); d.next())
            s << d.fieldByName("PLAKA").asString();
        return s;
    }
    // The filter cases compare sets of plates, so the list is sorted here and the window's own
    // order does not matter.
    QStringList sirali() {
        QStringList s = liste();
        s.sort();
        return s;
    }
    void sec(const QString& plaka) {
        // locate makes the plate the current row that the actions work on. A missing plate fails
        // the test with the plate in the message.
        ASSERT_TRUE(pencere->HareketAra_Ds.locate("PLAKA", plaka)) << plaka.toStdString();
    }
    // Only fills the five boxes. Nothing is filtered until IQGrapFiltreleClick runs.
    void filtre(const QString& arama, const QString& t1, const QString& s1, const QString& t2, const QString& s2) {
        pencere->EditArama->setText(arama);
        pencere->EditTarih1->setText(t1);
        pencere->EditSaat1->setText(s1);
        pencere->EditTarih2->setText(t2);
        pencere->EditSaat2->setText(s2);
    }

    std::unique_ptr<TA_AracAraF> pencere;
};

TEST_F(AracAraTest, TheListFiltersByPlateAndEntryMoment) {
    iceridekiArac(QStringLiteral("34 AB 1"), an(2024, 5, 15, 8, 0));
    iceridekiArac(QStringLiteral("34 AB 2"), an(2024, 5, 16, 9, 30));
    // Entered at 10:00:30, so a filter "to 10:00" includes it only if the whole minute 10:00
    // counts, and "to 09:59" leaves it out.
    iceridekiArac(QStringLiteral("34 CD 3"), an(2024, 5, 16, 10, 0, 30));
    iceridekiArac(QStringLiteral("06 O'N 4"), an(2024, 5, 17, 7, 15));
    // ARACDURUM 'O' means already out, so 35 CIK 5 appears in no case below.
    iceridekiArac(QStringLiteral("35 CIK 5"), an(2024, 5, 16, 9, 0), {{"ARACDURUM", QStringLiteral("O")}});
    // A plate reading not yet confirmed is no vehicle of this list.
    iceridekiArac(QStringLiteral("35 PTS 6"), an(2024, 5, 16, 9, 0), {{"PTS_DURUM", 1}});
    iceridekiArac(QStringLiteral("35 PTS 7"), an(2024, 5, 16, 9, 0), {{"PTS_DURUM", 2}});
    pencere->Hazirla();

    struct Durum {
        const char* ad;
        QString arama, t1, s1, t2, s2;
        QStringList beklenen;
    };
    // How the time cases work out: "09:30" alone keeps 34 AB 2 (9:30) and 34 CD 3 (10:00:30) on
    // any day, and drops the 7:15, 8:00 and 9:00 entries. With 16.05.2024 added, 06 O'N 4 (17th,
    // 7:15) returns because its day is later. "To 16.05.2024 09:30" keeps the 15th, and the 16th
    // up to 9:30.
    const Durum durumlar[] = {
        {"everything inside", "", "", "", "", "", {"06 O'N 4", "34 AB 1", "34 AB 2", "34 CD 3", "35 PTS 7"}},
        {"part of the plate, any case", "ab", "", "", "", "", {"34 AB 1", "34 AB 2"}},
        {"a quote in the search text", "o'n", "", "", "", "", {"06 O'N 4"}},
        {"a time alone: every day at or after it", "", "", "09:30", "", "", {"34 AB 2", "34 CD 3"}},
        {"date and time: earlier days not listed", "", "16.05.2024", "09:30", "", "",
         {"06 O'N 4", "34 AB 2", "34 CD 3"}},
        {"a date alone", "", "17.05.2024", "", "", "", {"06 O'N 4"}},
        {"to a time: its whole last minute counts", "", "", "", "", "10:00",
         {"06 O'N 4", "34 AB 1", "34 AB 2", "34 CD 3", "35 PTS 7"}},
        {"to a time before it", "", "", "", "", "09:59", {"06 O'N 4", "34 AB 1", "34 AB 2", "35 PTS 7"}},
        {"to a date and time", "", "", "", "16.05.2024", "09:30", {"34 AB 1", "34 AB 2", "35 PTS 7"}},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        filtre(d.arama, d.t1, d.s1, d.t2, d.s2);
        // Returns true when the boxes were valid and the list was read again.
        ASSERT_TRUE(pencere->IQGrapFiltreleClick());
        EXPECT_EQ(sirali(), d.beklenen);
    }
    // "Hepsi" clears every box and lists all again.
    QTest::keyClick(pencere.get(), Qt::Key_F3);
    EXPECT_EQ(liste().size(), 5);
    // The box may keep its ':' separator when cleared, so it is removed before checking that no
    // digits are left.
    EXPECT_TRUE(pencere->EditSaat2->text().remove(':').trimmed().isEmpty());
}

TEST_F(AracAraTest, ATimeThatIsNotWholeIsRefused) {
    // Each value is refused: "1" is too short, "12:3" lacks a digit, "24:00" has an hour out of
    // range and "09:60" a minute out of range. HataliSaat names the box at fault, 1 for Saat1 and
    // 2 for Saat2.
    for (const QString& s : {QStringLiteral("1"), QStringLiteral("12:3"), QStringLiteral("24:00"),
                             QStringLiteral("09:60")}) {
        SCOPED_TRACE(s.toStdString());
        TAracAraFiltre f1;
        f1.Saat1 = s;
        EXPECT_EQ(AracAraSorgusuOlustur(f1).HataliSaat, 1);
        TAracAraFiltre f2;
        f2.Saat2 = s;
        EXPECT_EQ(AracAraSorgusuOlustur(f2).HataliSaat, 2);
    }
    pencere->Hazirla();
    pencere->EditSaat1->setText(QStringLiteral("1"));
    // On the window, a bad time shows the message and stops the action with SilentAbort instead of
    // filtering.
    EXPECT_THROW(pencere->IQGrapFiltreleClick(), ui::SilentAbort);
    EXPECT_EQ(cevaplar.last().text, "Saati SS:DD biçiminde tam olarak giriniz.");
}

TEST(AracAraRenk, RowColoursFollowTheMovement) {
    const QColor kirmizi(255, 0, 0), yesil(210, 252, 186), krem(255, 243, 206);
    struct Durum {
        const char* ad;
        bool pts;
        QVariant ptsDurum, yediEmin;
        QString abone;
        QColor zemin;
        bool beyazYazi;
    };
    // Worked out from the cases: a subscriber ("1") is always red with white text, PTS or not. A
    // PTS row is red unless its PTS_DURUM is 2. Otherwise a row with yediEmin set is green, and
    // the rest are cream.
    const Durum durumlar[] = {
        {"an ordinary vehicle", false, QVariant(), QVariant(), "0", krem, false},
        {"an impound vehicle", false, QVariant(), QVariant(5.0), "0", yesil, false},
        {"a subscriber, impound or not", false, QVariant(), QVariant(5.0), "1", kirmizi, true},
        {"PTS: not yet confirmed", true, QVariant(1), QVariant(), "0", kirmizi, true},
        {"PTS: no state", true, QVariant(), QVariant(), "0", kirmizi, true},
        {"PTS: confirmed", true, QVariant(2), QVariant(), "0", krem, false},
        {"PTS: a confirmed subscriber", true, QVariant(2), QVariant(), "1", kirmizi, true},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const TAracAraRenk r = AracAraSatirRengi(d.pts, d.ptsDurum, d.yediEmin, d.abone);
        EXPECT_EQ(r.Zemin, d.zemin);
        EXPECT_EQ(r.Yazi == QColor(Qt::white), d.beyazYazi);
    }
}

TEST_F(AracAraTest, ExitFromTheListTakesThePaymentOnTheMainWindow) {
    saatiKur(an(2024, 5, 17, 12, 0));
    // 10:30 to the clock's 12:00 is 1 hour 30, past tariff 31's first hour, so the fee is 30.
    iceridekiArac(QStringLiteral("34 CK 1"), an(2024, 5, 17, 10, 30), {{"UCR_TURU", 31.0}});
    iceridekiArac(QStringLiteral("34 CK 2"), an(2024, 5, 17, 11, 0), {{"UCR_TURU", 31.0}});
    pencere->Hazirla();
    sec(QStringLiteral("34 CK 1"));
    // The Yes answers the exit question, and MvWinButton1Click in the payment dialog takes the
    // full 30.
    cevaplar.enqueue(A::Yes);
    auto odendi = modalda<TK_OdemeF>([](TK_OdemeF& e) { e.MvWinButton1Click(); });
    QTest::keyClick(pencere.get(), Qt::Key_F8);
    ASSERT_TRUE(*odendi);
    // records().at(0) is the first message asked during the exit, the confirmation naming the
    // plate.
    EXPECT_EQ(cevaplar.records().at(0).text, "34 CK 1 Plaka nolu aracın çıkışı yapılsın mı?");
    auto r = hareketler(QStringLiteral("34 CK 1")).at(0);
    EXPECT_EQ(r["ARACDURUM"].toString(), "O");
    EXPECT_EQ(r["CIKISSAATI"].toTime(), QTime(12, 0));
    EXPECT_DOUBLE_EQ(r["TOPLAMUCRET"].toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(r["ODENEN"].toDouble(), 30.0);
    // The list is read again: the vehicle that left is gone from it.
    EXPECT_EQ(liste(), QStringList{"34 CK 2"});

    // "No" leaves the vehicle inside.
    sec(QStringLiteral("34 CK 2"));
    // Answering No to the same question from ButtonCikisClick leaves the movement open.
    cevaplar.enqueue(A::No);
    pencere->ButtonCikisClick();
    EXPECT_EQ(hareketler(QStringLiteral("34 CK 2")).at(0)["ARACDURUM"].toString(), "I");
}

TEST_F(AracAraTest, CancelClosesTheMovementUnpaidWithItsFee) {
    saatiKur(an(2024, 5, 17, 12, 0));
    iceridekiArac(QStringLiteral("34 IP 1"), an(2024, 5, 17, 11, 30), {{"UCR_TURU", 31.0}});
    pencere->Hazirla();
    sec(QStringLiteral("34 IP 1"));
    // The first cancel is refused with No, and the movement must stay 'I'. The second, through F11
    // and Yes, goes ahead.
    cevaplar.enqueue(A::No);
    pencere->ButtonIptalClick();
    EXPECT_EQ(hareketler(QStringLiteral("34 IP 1")).at(0)["ARACDURUM"].toString(), "I");

    cevaplar.enqueue(A::Yes);
    QTest::keyClick(pencere.get(), Qt::Key_F11);
    auto r = hareketler(QStringLiteral("34 IP 1")).at(0);
    EXPECT_EQ(r["ARACDURUM"].toString(), "O");
    // A cancel closes the movement unpaid: ODEMETURU -2 and ODENEN 0. TOPLAMUCRET still holds the
    // 10 for 11:30 to 12:00, within tariff 31's first hour.
    EXPECT_EQ(r["ODEMETURU"].toInt(), -2);
    EXPECT_DOUBLE_EQ(r["ODENEN"].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(r["TOPLAMUCRET"].toDouble(), 10.0);
    EXPECT_EQ(r["CIKISTARIHI"].toDate(), QDate(2024, 5, 17));
    EXPECT_TRUE(paralelDegerleri().empty());   // no barrier
    EXPECT_TRUE(liste().isEmpty());
}

TEST_F(AracAraTest, ActionsOnAnEmptyListOrWithoutTheRightStop) {
    pencere->Hazirla();
    // With nothing listed, the exit only shows the message and aborts.
    EXPECT_THROW(pencere->ButtonCikisClick(), ui::SilentAbort);
    EXPECT_EQ(cevaplar.last().text, "Listelenmiş kayıt bulunamadı...");

    iceridekiArac(QStringLiteral("34 YT 1"), an(2024, 5, 17, 9, 0));
    // The list is read again so the new vehicle is on it before the permission check.
    pencere->IQGrapFiltreleClick();
    YetkiliGiris = false;
    YetkiListesi.clear();
    // With no authorised login, an empty permission list and the answers cleared, a count of 1
    // proves that the refusal is the only message shown.
    cevaplar.clear();
    EXPECT_THROW(pencere->ButtonIptalClick(), ui::SilentAbort);
    ASSERT_EQ(cevaplar.count(), 1);
    EXPECT_TRUE(cevaplar.last().text.endsWith("Bu işlemi yapmak için yetkiniz yok."));
    EXPECT_EQ(hareketler(QStringLiteral("34 YT 1")).at(0)["ARACDURUM"].toString(), "I");
}

TEST_F(AracAraTest, InformationChangeOpensThePaymentScreenInItsChangeLayout) {
    iceridekiArac(QStringLiteral("34 BD 1"), an(2024, 5, 17, 9, 0), {{"UCR_TURU", 31.0}});
    pencere->Hazirla();
    bool degisiklikModu = false;
    // The flag is read while the payment dialog is open. It must be true then and false again
    // after the dialog is rejected.
    auto acildi = modalda<TK_OdemeF>([&](TK_OdemeF& e) {
        degisiklikModu = BilgiDegistirmeModu;
        e.reject();
    });
    QTest::keyClick(pencere.get(), Qt::Key_F9);
    ASSERT_TRUE(*acildi);
    EXPECT_TRUE(degisiklikModu);
    EXPECT_FALSE(BilgiDegistirmeModu);
    EXPECT_EQ(hareketler(QStringLiteral("34 BD 1")).at(0)["ARACDURUM"].toString(), "I");
}

TEST_F(AracAraTest, ExtraFeeAndItsReset) {
    // A two-decimal site: the fee typed with cents is kept with them.
    const int basamak = OndalikBasamak;
    // The guard puts the previous decimal places back through HassasiyetAyarla, even if an
    // assertion fails.
    auto geriKoy = qScopeGuard([basamak] { HassasiyetAyarla(basamak); });
    ayar(QStringLiteral("HASSASIYET"), 2);
    // HASSASIYET 2 takes effect only after SayiFormatlariAyarla reads it again.
    dm->SayiFormatlariAyarla();
    iceridekiArac(QStringLiteral("34 EK 1"), an(2024, 5, 17, 9, 0), {{"EKUCRET", 3.0}});
    pencere->Hazirla();
    QString gosterilen;
    auto girildi = modalda<TK_EkUcretF>([&](TK_EkUcretF& d) {
        gosterilen = d.EditTutar->text();
        d.EditTutar->setText(QStringLiteral("12,50"));
        QTest::keyClick(d.EditTutar, Qt::Key_Return);
    });
    QTest::keyClick(pencere.get(), Qt::Key_F10);
    ASSERT_TRUE(*girildi);
    // The box shows the stored 3 in the site's number format, so it is parsed back rather than
    // compared as text.
    EXPECT_EQ(text::parseNumber(gosterilen), std::optional<double>(3.0));
    EXPECT_DOUBLE_EQ(hareketler(QStringLiteral("34 EK 1")).at(0)["EKUCRET"].toDouble(), 12.5);
    // The typed "12,50" uses a comma decimal and is kept as 12.5, both in the database and in the
    // list's current row.
    EXPECT_DOUBLE_EQ(pencere->HareketAra_Ds.fieldByName("EKUCRET").asFloat(), 12.5);

    // ICYIKAMA is set to '1' first, so the reset is shown to clear the wash flag along with the
    // extra fee.
    calistir("UPDATE HAREKET SET ICYIKAMA='1' WHERE PLAKA='34 EK 1'");
    cevaplar.enqueue(A::Yes);
    pencere->MenuEkUcretSifirlaClick();
    auto r = hareketler(QStringLiteral("34 EK 1")).at(0);
    EXPECT_DOUBLE_EQ(r["EKUCRET"].toDouble(), 0.0);
    EXPECT_EQ(r["ICYIKAMA"].toString(), "0");
}

TEST_F(AracAraTest, AWashChargeIsMarkedAndTheExitQuestionNamesIt) {
    saatiKur(an(2024, 5, 17, 9, 30));
    iceridekiArac(QStringLiteral("34 YK 1"), an(2024, 5, 17, 9, 0), {{"UCR_TURU", 31.0}});
    pencere->Hazirla();
    cevaplar.enqueue(A::No);   // the exit is not done now
    // Option 2 sets ICDISYIKAMA and leaves ICYIKAMA '0'. Its notice is joined with the exit
    // question into one message, and YikamaMesaji is empty again afterwards.
    pencere->MenuIcYikamaClick(2);
    auto r = hareketler(QStringLiteral("34 YK 1")).at(0);
    EXPECT_EQ(r["ICDISYIKAMA"].toString(), "1");
    EXPECT_EQ(r["ICYIKAMA"].toString(), "0");
    EXPECT_EQ(r["ARACDURUM"].toString(), "I");
    EXPECT_EQ(cevaplar.last().text,
              QStringLiteral("İç Dış yıkama ücreti eklendi.\r\n34 YK 1 Plaka nolu aracın çıkışı yapılsın mı?"));
    EXPECT_TRUE(pencere->YikamaMesaji.isEmpty());
    EXPECT_EQ(pencere->HareketAra_Ds.fieldByName("YIKAMA_STR").asString(), "İç-Dış");
}

TEST_F(AracAraTest, APtsPlateIsConfirmedAndTheCheckOfOneMovementThenCloses) {
    const double kod1 = iceridekiArac(QStringLiteral("35 PT 1"), an(2024, 5, 17, 9, 0), {{"PTS_DURUM", 1}});
    const double kod2 = iceridekiArac(QStringLiteral("35 PT 2"), an(2024, 5, 17, 9, 30), {{"PTS_DURUM", 1}});
    // Both cases confirm a reading with PTS_DURUM 1 under a new typed plate. Only the second sets
    // TekKayitKodu, and it must close the window, while the first keeps it open with the new plate
    // on the list.
    struct Durum {
        const char* ad;
        double kod;
        bool tekKayit;
        std::function<void(TA_AracAraF&)> onayla;
        const char* plaka;
    } const durumlar[] = {
        {"Onayla in the list", kod1, false, [](TA_AracAraF& p) { p.ButtonOnaylaClick(); }, "35 PT 11"},
        {"Enter on a typed plate, one movement", kod2, true,
         [](TA_AracAraF& p) { QTest::keyClick(p.EditPtsPlaka, Qt::Key_Return); }, "35 PT 22"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // A new window for each case, since the second case closes its window. PtsModu and
        // TekKayitKodu are set before Hazirla reads the list.
        pencere = std::make_unique<TA_AracAraF>(*f);
        pencere->PtsModu = true;
        pencere->TekKayitKodu = d.tekKayit ? static_cast<int>(d.kod) : 0;
        pencere->show();
        pencere->Hazirla();
        ASSERT_TRUE(pencere->HareketAra_Ds.locate("BLHRKKODU", d.kod));
        pencere->EditPtsPlaka->setText(QString::fromLatin1(d.plaka));
        d.onayla(*pencere);
        auto h = hareketler(QString::fromLatin1(d.plaka));
        ASSERT_EQ(h.size(), 1u);
        // The confirmation keeps the same movement key under the new plate and moves PTS_DURUM
        // from 1 to 2.
        EXPECT_EQ(h[0]["BLHRKKODU"].toDouble(), d.kod);
        EXPECT_EQ(h[0]["PTS_DURUM"].toInt(), 2);
        EXPECT_EQ(pencere->isVisible(), !d.tekKayit);
        if (!d.tekKayit) {
            EXPECT_TRUE(liste().contains(QString::fromLatin1(d.plaka))) << "the list shows the confirmed plate";
        }
    }
}

TEST_F(AracAraTest, ThePtsPageShowsTheRowsPhotographsAndSavesOneOnADoubleClick) {
    const double kod = iceridekiArac(QStringLiteral("35 PT 3"), an(2024, 5, 17, 9, 0), {{"PTS_DURUM", 1}});
    const double digeri = iceridekiArac(QStringLiteral("35 PT 4"), an(2024, 5, 17, 9, 5), {{"PTS_DURUM", 1}});
    // The photo store is bound to the date of the entries, and a single photo marked "G" is added
    // for kod, which is why only the entry image is set.
    f->PlakaResim = std::make_unique<TPlakaResim>(*dm);
    f->PlakaResim->PlakaDosyaBaglan(QDate(2024, 5, 17));
    const QByteArray foto = testsupport::yaziliJpeg(QStringLiteral("35 PT 3"), QSize(120, 60));
    f->PlakaResim->PlakaResmiEkle(f->PlakaResim->PlakaResimGiris_Ds, kod, QStringLiteral("G"),
                                  QStringLiteral("35PT3"), foto);

    pencere = std::make_unique<TA_AracAraF>(*f);
    pencere->PtsModu = true;
    pencere->show();
    pencere->Hazirla();
    ASSERT_TRUE(pencere->HareketAra_Ds.locate("BLHRKKODU", kod));
    // Only the entry was photographed.
    EXPECT_FALSE(pencere->ImagePtsGiris->pixmap().isNull());
    EXPECT_TRUE(pencere->ImagePtsCikis->pixmap().isNull());

    // The target has no extension. The dialog's default suffix "jpg" adds it, which is why the
    // saved file is loaded as hedef + ".jpg".
    const QString hedef = dm.home.file(QStringLiteral("giris"));
    int dialoglar = 0;
    // Each call registers a handler for the next QFileDialog. It is registered before the double
    // click, which opens the dialog modally.
    auto cevap = [&] {
        return modalda<QFileDialog>([&](QFileDialog& d) {
            ++dialoglar;
            EXPECT_EQ(d.nameFilters(), QStringList{"JPEG Dosyaları (*.jpg)"});
            EXPECT_EQ(d.defaultSuffix(), "jpg");
            d.selectFile(hedef);
            static_cast<QDialog&>(d).accept();
        });
    };
    cevap();
    QTest::mouseDClick(pencere->ImagePtsGiris, Qt::LeftButton);
    EXPECT_EQ(dialoglar, 1);
    QImage kayitli;
    ASSERT_TRUE(kayitli.load(hedef + ".jpg", "JPG"));
    // The saved file has the photo's size, 120 by 60.
    EXPECT_EQ(kayitli.size(), QSize(120, 60));

    // An empty picture asks nothing; the next row's pictures replace these.
    QTest::mouseDClick(pencere->ImagePtsCikis, Qt::LeftButton);
    // Still 1: the double click on the empty exit picture opened no dialog.
    EXPECT_EQ(dialoglar, 1);
    ASSERT_TRUE(pencere->HareketAra_Ds.locate("BLHRKKODU", digeri));
    EXPECT_TRUE(pencere->ImagePtsGiris->pixmap().isNull());
}

TEST_F(AracAraTest, TheF2ActionOfTheMainWindowOpensTheList) {
    iceridekiArac(QStringLiteral("34 F2 1"), an(2024, 5, 17, 9, 0));
    QStringList gorulen;
    bool islemModu = false;
    auto acildi = modalda<TA_AracAraF>([&](TA_AracAraF& p) {
        islemModu = p.PanelIslem->isVisibleTo(&p);
        p.HareketAra_Ds.fetchAll();
        gorulen << p.HareketAra_Ds.fieldByName("PLAKA").asString();
        p.close();
    });
    // The main window's action named "AracBul" has the F2 shortcut. Triggering it opens the list
    // modally, with the action panel visible and the one vehicle inside.
    auto* a = f->findChild<QAction*>("AracBul");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->shortcut(), QKeySequence(Qt::Key_F2));
    a->trigger();
    ASSERT_TRUE(*acildi);
    EXPECT_TRUE(islemModu);
    EXPECT_EQ(gorulen, QStringList{"34 F2 1"});
}

} // namespace

// A click on a column header sorts by that column, and a second click the
// other way: dates, times, amounts and plates with Turkish letters.
TEST_F(AracAraTest, AColumnHeaderSortsTheListByItsColumnBothWays) {
    // Plate order ascending is CA, ÇA, DA, İA, with Ç right after C and İ before nothing here.
    // Entry times ascending are 7:00, 8:00, 9:30 and 23:00.
    iceridekiArac(QStringLiteral("34 ÇA 2"), an(2024, 5, 16, 9, 30), {{"EKUCRET", 5.0}});
    iceridekiArac(QStringLiteral("34 CA 3"), an(2024, 5, 15, 8, 0), {{"EKUCRET", 20.0}});
    iceridekiArac(QStringLiteral("34 DA 1"), an(2024, 5, 17, 7, 0), {{"EKUCRET", 7.0}});
    iceridekiArac(QStringLiteral("34 İA 4"), an(2024, 5, 14, 23, 0));
    struct Durum {
        const char* alan;
        QStringList artan;
    } durumlar[] = {
        {"GIRISTARIHI", {QStringLiteral("34 İA 4"), "34 CA 3", QStringLiteral("34 ÇA 2"), "34 DA 1"}},
        {"GIRISSAATI", {"34 DA 1", "34 CA 3", QStringLiteral("34 ÇA 2"), QStringLiteral("34 İA 4")}},
        {"PLAKA", {"34 CA 3", QStringLiteral("34 ÇA 2"), "34 DA 1", QStringLiteral("34 İA 4")}},
        // The row without an extra fee first, as the database sorts NULL.
        {"EKUCRET", {QStringLiteral("34 İA 4"), QStringLiteral("34 ÇA 2"), "34 DA 1", "34 CA 3"}},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.alan);
        // The first call on a column sorts ascending, and a second call on the same column
        // reverses the order.
        pencere->SiralamaDegistir(QString::fromLatin1(d.alan));
        EXPECT_EQ(liste(), d.artan);
        pencere->SiralamaDegistir(QString::fromLatin1(d.alan));
        QStringList azalan = d.artan;
        std::reverse(azalan.begin(), azalan.end());
        EXPECT_EQ(liste(), azalan);
    }
}

// The first page of the vehicles inside in entry-date order (both ways)
// fetches pages for the vehicles inside, not for the movements ever made:
// 300 vehicles inside, the newest of 20,000 movements and then of 150,000
// (a size the suite builds in seconds with EXECUTE BLOCK; the older
// movements only add rows outside). The pages stay within a fixed budget
// and do not grow by more than a fifth with the table.
TEST_F(AracAraTest, TheFirstPageInEntryOrderFetchesPagesOfTheVehiclesInsideOnly) {
    constexpr int iceride = 300;
    auto blok = [this](const QString& sql) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.setParamCheck(false);
        st.execute(sql);
        tr.commit();
    };
    // Movements Ilk..Son (keys), 50 a day, day 0 being the newest; the
    // last `iceride` keys are inside.
    auto hareketler = [&](int Ilk, int Son, int Icerdeki) {
        blok(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
                            "INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM, "
                            "TOPLAMUCRET, ODENEN, UCR_TURU) VALUES (:I, 'FS' || :I, '34 AB ' || :I, "
                            "DATEADD(-(1000000 - :I) / 50 DAY TO DATE '2024-05-17'), "
                            "DATEADD(MOD(:I, 1440) MINUTE TO TIME '00:00'), IIF(:I > %3, 'I', 'O'), 10, 10, 0); "
                            "I = I + 1; END END")
                 .arg(Ilk)
                 .arg(Son)
                 .arg(Son - Icerdeki));
        // Index statistics as a restore leaves them.
        for (const char* i : {"I_ARACDURUM", "I_GIRISTARIHI", "I_GIRISSAATI", "I_HAREKET_GIRIS_TERS"})
            blok(QStringLiteral("SET STATISTICS INDEX %1").arg(QString::fromLatin1(i)));
    };
    auto sayfalar = [this] {
        // MON$PAGE_FETCHES is a running count for this connection, so the difference of two
        // readings gives the pages fetched between them.
        return deger(QStringLiteral("SELECT S.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS S "
                                    "ON S.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
            .toLongLong();
    };
    // The same integer division as the SQL, for key 1000000 - 300 + 1: -(299) / 50 is -5, giving
    // 2024-05-12, the first entry of an ascending page.
    const QDate ilkGiris = QDate(2024, 5, 17).addDays(-(1000000 - (1000000 - iceride + 1)) / 50);
    // The pages of the first page, ascending and descending.
    auto olc = [&] {
        std::vector<qint64> v;
        for (const bool azalan : {false, true}) {
            SCOPED_TRACE(azalan ? "azalan" : "artan");
            pencere->SiralamaDegistir(QStringLiteral("PLAKA"));  // read before, by another order
            const qint64 once = sayfalar();
            pencere->SiralamaDegistir(QStringLiteral("GIRISTARIHI"));
            // A second GIRISTARIHI call turns the order to descending, whose first row is day 0,
            // 2024-05-17.
            if (azalan)
                pencere->SiralamaDegistir(QStringLiteral("GIRISTARIHI"));
            db::DataSet& d = pencere->HareketAra_Ds;
            EXPECT_GE(d.recordCount(), 1);
            v.push_back(sayfalar() - once);
            EXPECT_EQ(d.fieldByName(QStringLiteral("GIRISTARIHI")).asDate(),
                      azalan ? QDate(2024, 5, 17) : ilkGiris);
            EXPECT_EQ(d.fieldByName(QStringLiteral("ARACDURUM")).asString(), "I");
        }
        return v;
    };
    // Keys 980001 to 1000000, the last 300 of them inside.
    hareketler(1000000 - 20000 + 1, 1000000, iceride);
    const std::vector<qint64> az = olc();
    // 130,000 older movements, all outside.
    hareketler(1000000 - 150000 + 1, 1000000 - 20000, 0);
    const std::vector<qint64> cok = olc();
    for (std::size_t i = 0; i < az.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "artan" : "azalan");
        // 1.2 is the fifth of growth allowed, and 4 * 300 = 1200 fetches is the fixed budget.
        EXPECT_LE(double(cok[i]), 1.2 * double(az[i])) << az[i] << " -> " << cok[i];
        // Every vehicle inside read once or twice, and the index pages that
        // lead to them.
        EXPECT_LE(cok[i], 4 * iceride) << cok[i];
    }
}
