#pragma once
// A main window in a fresh program folder whose login dialog is answered by
// the steps a test gives. The data module starts unconnected: the login
// connects it, and the administrator's first login makes the database.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/K_PasswordU.h"
#include "mainwindow/AnaFormU.h"
#include "platform/ui/MessageService.h"
#include "tests/support/BosPort.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class GirisFixture : public ::testing::Test {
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
    }
    void TearDown() override {
        f.reset();
        D_Genel = nullptr;
        dm.reset();
        testsupport::resetSessionGlobals();
        KullaniciAdi.clear();
        AcilisBekliyor = true;
    }

    // Types the login as a server workstation and presses "Tamam"; the
    // relay listens on `port`, or on a port that is free now.
    static Adim gir(const QString& kullanici, const QString& sifre, const QString& port = QString()) {
        return [kullanici, sifre, port](TK_PasswordF& d) {
            d.EditUser->setText(kullanici);
            d.EditPass->setText(sifre);
            d.CheckBoxServer->setChecked(true);
            d.EditPort->setText(port.isNull() ? QString::number(testsupport::bosPort()) : port);
            d.IQGrap1->click();
        };
    }

    // Runs `baslat` (which shows the login dialog) while the steps answer
    // the dialog one after the other, each once the event loop is back in
    // the dialog; a dialog still open after the last step is cancelled.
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
    // Shows the dialog and answers it.
    void girisYap(std::vector<Adim> adimlar) {
        dialogla(std::move(adimlar), [this] { f->MvKPassword1.Execute(); });
    }
    // Logs out and answers the dialog that comes back.
    void yenidenGir(std::vector<Adim> adimlar) {
        dialogla(std::move(adimlar), [this] { f->OturumuKapatClick(); });
    }

    testsupport::TempProgramFolder home;
    ui::ScriptedResponder kutular;
    std::unique_ptr<TD_Genel> dm;
    std::unique_ptr<TAnaF> f;
};
