// The archive steps through a real Firebird server on 127.0.0.1 with
// another workstation's attachment open through the same server: cleanup,
// putting an archive back and the take-over are refused and change
// nothing; with the workstation gone they run through the server.
#include "data/BosVeritabani.h"
#include "records/datatools/VeriArsiviU.h"

#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>

using namespace testsupport;

namespace {

const QString kSunucu = QStringLiteral("127.0.0.1");

bool sunucuDinliyor() {
    QTcpSocket s;
    s.connectToHost(kSunucu, 3050);
    return s.waitForConnected(3000);
}

db::ConnectParams uzak(const QString& Dosya) {
    db::ConnectParams p = embeddedParams(Dosya);
    p.database = kSunucu + ':' + Dosya;
    return p;
}

class VeriArsiviSunucu : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sunucuDinliyor()) {
            // The project's script starts the shared server when it is down;
            // the build folder lies inside the source tree.
            for (QDir d(QCoreApplication::applicationDirPath()); !d.isRoot(); d.cdUp())
                if (d.exists(QStringLiteral("scripts/firebird-sunucu.sh"))) {
                    QProcess::execute(QStringLiteral("bash"), {d.filePath(QStringLiteral("scripts/firebird-sunucu.sh"))});
                    break;
                }
        }
        ASSERT_TRUE(sunucuDinliyor()) << "No Firebird server on 127.0.0.1:3050 (scripts/firebird-sunucu.sh)";
        // The server runs as the user firebird: it must reach the folders.
        for (const QString& k : {dir.path(), data, eski}) {
            ASSERT_TRUE(QDir().mkpath(k));
            ASSERT_TRUE(QFile::setPermissions(k, QFile::permissions(k) | QFile::ReadOther | QFile::WriteOther |
                                                     QFile::ExeOther));
        }
        for (QDir d(dir.path()); d.cdUp() && !d.isRoot();)
            ASSERT_TRUE(QFile::permissions(d.path()) & QFile::ExeOther) << d.path().toStdString();
        for (const QString& y : {yol, eski + "/VANDREL.FDB"}) {
            BosVeritabaniOlustur(uzak(y));
            db::Database vt;
            vt.setParams(uzak(y));
            vt.connect();
            sqlSatirEkle(vt, "HAREKET", {{"BLHRKKODU", 1.0}, {"PLAKA", "34 IC 1"}, {"ARACDURUM", "I"}});
            sqlSatirEkle(vt, "HAREKET", {{"BLHRKKODU", 2.0}, {"PLAKA", "34 CIK 2"}, {"ARACDURUM", "C"}});
            vt.disconnect();
        }
        a.Servis = {kSunucu, "SYSDBA", "masterkey"};
        a.Veritabani = yol;
        a.Klasor = data + "/YEDEKVERI";
        a.Saat = [this] { return saat; };
    }

    int hareketler(db::Database& Vt) {
        return sqlSatirlar(Vt, "SELECT COUNT(*) N FROM HAREKET").front().at("N").toInt();
    }
    int hareketler() {
        db::Database vt;
        vt.setParams(uzak(yol));
        vt.connect();
        const int n = hareketler(vt);
        vt.disconnect();
        return n;
    }

    TempDir dir;
    const QString data = dir.file("Data");
    const QString eski = dir.file("Eski");
    const QString yol = data + "/VANDREL.FDB";
    QDateTime saat{QDate(2026, 3, 5), QTime(9, 30, 15)};
    TVeriArsivi a;
};

TEST_F(VeriArsiviSunucu, EveryStepOnTheLiveFileIsRefusedWhileAnotherWorkstationIsAttached) {
    // An archive to put back, made through the server.
    const QString arsiv = a.Temizle({});
    ASSERT_EQ(a.Dosyalar(), QStringList{arsiv});

    db::Database istasyon;   // another workstation
    istasyon.setParams(uzak(yol));
    istasyon.connect();
    saat = saat.addSecs(10);
    const std::vector<std::pair<const char*, std::function<void()>>> adimlar = {
        {"cleanup", [&] { a.Temizle({4}); }},
        {"put-back", [&] { a.GeriYukle(arsiv); }},
        {"take-over", [&] { a.Devral(eski); }},
    };
    for (const auto& [ad, adim] : adimlar) {
        try {
            adim();
            ADD_FAILURE() << ad << " ran under another workstation";
        } catch (const TVeriIslemiHatasi& e) {
            EXPECT_TRUE(e.Mesaj().startsWith("Veritabanı şu anda başka bir bağlantı tarafından kullanılıyor"))
                << ad << ": " << e.what();
        }
        // The workstation works on as before; no archive was added.
        EXPECT_EQ(hareketler(istasyon), 2) << ad;
        EXPECT_EQ(QDir(a.Klasor).entryList(QDir::Files | QDir::Hidden), QStringList{arsiv}) << ad;
    }
    sqlSatirEkle(istasyon, "HAREKET", {{"BLHRKKODU", 3.0}, {"PLAKA", "34 YENI 3"}, {"ARACDURUM", "C"}});
    istasyon.disconnect();

    // Alone: the cleanup runs through the server and keeps the vehicle
    // inside; the database is online again afterwards.
    EXPECT_EQ(a.Temizle({4}), "05032026093025_VANDREL.FDB");
    EXPECT_EQ(hareketler(), 1);
    // The first archive back in place; the emptied data is archived.
    saat = saat.addSecs(10);
    EXPECT_EQ(a.GeriYukle(arsiv), "05032026093035_VANDREL.FDB");
    EXPECT_EQ(hareketler(), 2);
    EXPECT_EQ(a.Dosyalar().size(), 3);
}

} // namespace
