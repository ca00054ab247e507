// The impound card's files: a long file is opened behind the wait panel (a
// short one is not), and the copies opened from the TEMP folder are removed
// when the program closes, while other files there stay.
#include "data/D_GenelU.h"
#include "data/D_YediEminKurallar.h"
#include "data/Genel.h"
#include "data/MvDosyaU.h"
#include "mainwindow/AnaFormU.h"
#include "platform/ui/MessageService.h"
#include "records/impound/K_YediEminU.h"
#include "tests/records/KayitFormFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

namespace {

class YediEminDosya : public KayitFormFixture {
protected:
    void SetUp() override {
        KayitFormFixture::SetUp();
        satirEkle(QStringLiteral("YEDIEMIN"), {{"BLYEKODU", 7.0},
                                               {"EVRAKNO", QStringLiteral("E-7")},
                                               {"RPLAKA", QStringLiteral("06 DS 7")},
                                               {"ARACGELISTARIHI", QDate(2024, 5, 16)}});
        AcilacakYediEminKodu = 7;
        K_YediEminF = new TK_YediEminF(f.get());
        K_YediEminF->FormShow();
        DosyaProgramiBaslat = [this](const QString& Dosya, TDosyaFiili) {
            acilan = Dosya;
            acilirkenBeklemede = K_YediEminF && K_YediEminF->findChild<QWidget*>(QStringLiteral("PanelFILTRE"));
            return true;
        };
    }
    void TearDown() override {
        DosyaProgramiBaslat = nullptr;
        AcilacakYediEminKodu = -1;
        delete K_YediEminF;
        KayitFormFixture::TearDown();
    }

    // A file of `boyut` bytes that does not compress.
    QString dosya(const QString& ad, qint64 boyut) {
        const QString yol = dm.home.file(ad);
        QFile f(yol);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray b(boyut, Qt::Uninitialized);
        for (qint64 i = 0; i < boyut; i += 4) {
            const quint32 r = QRandomGenerator::global()->generate();
            memcpy(b.data() + i, &r, size_t(std::min<qint64>(4, boyut - i)));
        }
        f.write(b);
        return yol;
    }

    QString acilan;
    bool acilirkenBeklemede = false;
};

TEST_F(YediEminDosya, ALongFileOpensBehindTheWaitPanelAndTheCopiesGoWhenTheProgramCloses) {
    const struct {
        const char* ad;
        qint64 boyut;
        bool beklemede;
    } dosyalar[] = {{"tutanak.pdf", 20 * 1024, false}, {"kamera.pdf", 6 * 1024 * 1024, true}};
    QStringList yollar;
    for (const auto& d : dosyalar)
        yollar << dosya(QString::fromLatin1(d.ad), d.boyut);
    K_YediEminF->DosyalariEkle(yollar);
    ASSERT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM DOSYA WHERE BAGKODU = '7'")).toInt(), 2);
    EXPECT_FALSE(K_YediEminF->findChild<QWidget*>(QStringLiteral("PanelFILTRE"))) << "the panel goes once added";
    EXPECT_TRUE(K_YediEminF->isEnabled());

    QStringList kopyalar;
    db::DataSet& ds = D_Genel->Dosya_DS;
    for (const auto& d : dosyalar) {
        SCOPED_TRACE(d.ad);
        ASSERT_TRUE(ds.locate(QStringLiteral("DOSYAADI"), QString::fromLatin1(d.ad)));
        acilan.clear();
        K_YediEminF->DosyaAcClick(false, false);
        EXPECT_EQ(acilan, TempDizini() + QString::fromLatin1(d.ad));
        EXPECT_EQ(QFileInfo(acilan).size(), d.boyut);
        EXPECT_EQ(acilirkenBeklemede, d.beklemede);
        EXPECT_FALSE(K_YediEminF->findChild<QWidget*>(QStringLiteral("PanelFILTRE")));
        EXPECT_TRUE(K_YediEminF->isEnabled());
        kopyalar << acilan;
    }
    // A file of the TEMP folder that the program did not write.
    const QString baska = TempDizini() + QStringLiteral("baska.txt");
    {
        QFile b(baska);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("kalir");
    }
    delete K_YediEminF;
    f->close();
    for (const QString& k : kopyalar)
        EXPECT_FALSE(QFileInfo::exists(k)) << k.toStdString() << " left in TEMP";
    EXPECT_TRUE(QFileInfo::exists(baska));
}

// Editing a long file: the wait panel stands while the file is read and
// written to TEMP, is gone while the operator is asked whether the editing
// is over, and the changed file is stored back.
TEST_F(YediEminDosya, EditingALongFileShowsTheWaitPanelButNeverOverTheQuestion) {
    K_YediEminF->DosyalariEkle({dosya(QStringLiteral("kroki.pdf"), 6 * 1024 * 1024)});
    db::DataSet& ds = D_Genel->Dosya_DS;
    ASSERT_TRUE(ds.locate(QStringLiteral("DOSYAADI"), QStringLiteral("kroki.pdf")));
    auto baslat = DosyaProgramiBaslat;
    DosyaProgramiBaslat = [&](const QString& Dosya, TDosyaFiili Fiil) {
        // The operator's program changes the file.
        QFile f(Dosya);
        EXPECT_TRUE(f.open(QIODevice::Append));
        f.write("duzeltildi");
        return baslat(Dosya, Fiil);
    };
    int soru = 0;
    bool soruldugundaBeklemede = true;
    auto onceki = ui::Messages::setResponder([&](const ui::MessageRecord&) {
        ++soru;
        soruldugundaBeklemede = K_YediEminF->findChild<QWidget*>(QStringLiteral("PanelFILTRE")) != nullptr;
        return ui::Messages::Answer::Yes;
    });
    auto geriAl = qScopeGuard([&] { ui::Messages::setResponder(onceki); });
    K_YediEminF->DosyaAcClick(true, false);
    EXPECT_TRUE(acilirkenBeklemede) << "no wait sign while the long file was read";
    EXPECT_EQ(soru, 1);
    EXPECT_FALSE(soruldugundaBeklemede) << "the wait panel stood over the question";
    EXPECT_FALSE(K_YediEminF->findChild<QWidget*>(QStringLiteral("PanelFILTRE")));
    EXPECT_TRUE(K_YediEminF->isEnabled());
    // Opened again, the stored file is the edited one.
    DosyaProgramiBaslat = baslat;
    ASSERT_TRUE(ds.locate(QStringLiteral("DOSYAADI"), QStringLiteral("kroki.pdf")));
    K_YediEminF->DosyaAcClick(false, false);
    QFile acik(acilan);
    ASSERT_TRUE(acik.open(QIODevice::ReadOnly));
    EXPECT_EQ(acik.size(), 6 * 1024 * 1024 + 10);
    acik.seek(acik.size() - 10);
    EXPECT_EQ(acik.readAll(), QByteArray("duzeltildi")) << "the edited file was not stored back";
}

} // namespace
