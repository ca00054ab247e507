#pragma once
// A main window in a fresh program folder, its staff forms handed over and
// its login dialog answered by the steps a test gives. The administrator's
// first login makes the database.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/K_PasswordU.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "records/KayitFormlariU.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class PersonelGirisFixture : public ::testing::Test {
protected:
    using Adim = std::function<void(TK_PasswordF&)>;

    void SetUp() override {
        testsupport::resetSessionGlobals();
        KullaniciAdi.clear();
        ProgramZamani = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
        ProgramTarihi = ProgramZamani.date();
        ProgramSaati = ProgramZamani.time();
        dm = std::make_unique<TD_Genel>();
        D_Genel = dm.get();
        f = std::make_unique<TAnaF>();
        KayitFormlariniBagla(*f);
    }
    void TearDown() override {
        f.reset();
        D_Genel = nullptr;
        dm.reset();
        testsupport::resetSessionGlobals();
        KullaniciAdi.clear();
        AcilisBekliyor = true;
    }

    static quint16 bosPort() {
        QTcpServer s;
        if (!s.listen(QHostAddress::LocalHost, 0))
            return 0;
        const quint16 p = s.serverPort();
        s.close();
        return p;
    }

    static Adim gir(const QString& kullanici, const QString& sifre) {
        return [kullanici, sifre](TK_PasswordF& d) {
            d.EditUser->setText(kullanici);
            d.EditPass->setText(sifre);
            d.CheckBoxServer->setChecked(true);
            d.EditPort->setText(QString::number(bosPort()));
            d.IQGrap1->click();
        };
    }

    // Runs `baslat` (which shows the login dialog) while the steps answer
    // the dialog one after the other; a dialog still open after the last
    // step is cancelled.
    void dialogla(std::vector<Adim> adimlar, const std::function<void()>& baslat) {
        auto kuyruk = std::make_shared<std::vector<Adim>>(std::move(adimlar));
        auto adim = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> zayif = adim;
        *adim = [this, kuyruk, zayif] {
            TK_PasswordF* d = f->MvKPassword1.GirisFormu();
            if (!d)
                return;
            if (kuyruk->empty()) {
                d->reject();
                return;
            }
            Adim a = kuyruk->front();
            kuyruk->erase(kuyruk->begin());
            a(*d);
            if (auto s = zayif.lock())
                QTimer::singleShot(0, f.get(), *s);
        };
        QTimer::singleShot(0, f.get(), *adim);
        baslat();
        QCoreApplication::removePostedEvents(f.get());
    }
    void girisYap(std::vector<Adim> adimlar) {
        dialogla(std::move(adimlar), [this] { f->MvKPassword1.Execute(); });
    }
    void yenidenGir(std::vector<Adim> adimlar) {
        dialogla(std::move(adimlar), [this] { f->OturumuKapatClick(); });
    }

    void personelEkle(int kod, const QString& kullanici, const QString& ozet, const QString& yetkiler,
                      const QString& ad, const QString& sicil = QString()) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.prepare("INSERT INTO PERSONEL (BLPERKODU, USERNAME, USERPWD, YETKILER, GIRISCIKIS, ADI, SOYADI, SICIL_NO) "
                   "VALUES (?, ?, ?, ?, 'H', ?, 'Kaya', ?)");
        st.setParam(0, kod);
        st.setParam(1, kullanici);
        st.setParam(2, ozet);
        st.setParam(3, yetkiler);
        st.setParam(4, ad);
        st.setParam(5, sicil.isEmpty() ? QVariant() : QVariant(sicil));
        st.execute();
        tr.commit();
    }
    QVariant deger(const QString& sql) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement q(dm->Vandrel_DB, &tr);
        q.execute(sql);
        return q.fetch() ? q.value(0) : QVariant();
    }

    testsupport::TempProgramFolder home;
    ui::ScriptedResponder kutular;
    std::unique_ptr<TD_Genel> dm;
    std::unique_ptr<TAnaF> f;
};

// MD5 of "1234" in upper-case hexadecimal digits.
inline constexpr char kOzet1234[] = "81DC9BDB52D04DC20036DBD8313ED055";
