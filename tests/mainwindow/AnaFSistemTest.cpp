// The main window's error log and busy window: "err.txt" in the program
// folder in front of the error messages, switched off when the window
// closes; the busy window made by the start-up, hidden by the exception
// handler and shown around the log-out.
#include "tests/mainwindow/AnaFFixture.h"

#include "components/IslemU.h"
#include "data/EssExceptionClassU.h"
#include "data/K_PasswordU.h"

#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <stdexcept>

namespace {

class AnaFSistem : public AnaFFixture {
protected:
    QString errYolu() const { return QDir(home.path()).filePath(QStringLiteral("err.txt")); }
    QStringList errSatirlari() const {
        QFile file(errYolu());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b = file.readAll();
        EXPECT_TRUE(b.endsWith("\r\n"));
        QStringList s = text::fromCp1254(b).split(QStringLiteral("\r\n"));
        s.removeLast();
        return s;
    }
};

} // namespace

// An error of any handler is written to "err.txt" with the program's
// version, and the user still gets the program's message.
TEST_F(AnaFSistem, AnErrorIsLoggedThenShown) {
    ASSERT_TRUE(f->EssException);
    EXPECT_TRUE(f->EssException->Active());
    EXPECT_EQ(QFileInfo(f->EssException->Secenekler().LogDosyasi).absoluteFilePath(),
              QFileInfo(errYolu()).absoluteFilePath());
    EXPECT_EQ(f->EssException->Secenekler().AzamiBoyut, 2000000);

    ui::runGuarded([] { throw std::runtime_error("Beklenmeyen durum\nikinci satır"); });
    const QStringList s = errSatirlari();
    ASSERT_GE(s.size(), 7);
    EXPECT_EQ(s[0], "17.05.2024 10:15:30 - Version Mordaven Vandrel s2.01.01.01 : ");
    EXPECT_EQ(s[1], "Beklenmeyen durum");
    EXPECT_EQ(s[2], "ikinci satır");
    EXPECT_EQ(s[3], ".");
    EXPECT_EQ(s[s.size() - 2], QString());
    EXPECT_EQ(s.last(), EssExceptionClass::BitisIsareti);

    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "Programda bir hatayla karşılaşıldı!..\nBeklenmeyen durum\nikinci satır");
}

// Closed, the window no longer logs; its messages still come.
TEST_F(AnaFSistem, AfterClosingErrorsAreShownButNotLogged) {
    f->FormClose();
    EXPECT_FALSE(f->EssException->Active());
    ui::runGuarded([] { throw std::runtime_error("kapandıktan sonra"); });
    EXPECT_FALSE(QFile::exists(errYolu()));
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "Programda bir hatayla karşılaşıldı!..\nkapandıktan sonra");
}

// The start-up makes the busy window, hidden, owned by the main window.
TEST_F(AnaFSistem, TheStartUpMakesTheBusyWindow) {
    EXPECT_EQ(IslemF, nullptr);
    acilis();
    ASSERT_NE(IslemF, nullptr);
    EXPECT_FALSE(IslemF->isVisible());
    EXPECT_EQ(IslemF->parentWidget(), f.get());
    TIslemF* ilk = IslemF;
    f->WMAcilis();
    EXPECT_EQ(IslemF, ilk);

    IslemGoster();
    EXPECT_EQ(IslemF->LabelBaslik->text(), f->windowTitle());
    IslemGizle();
    f.reset();
    EXPECT_EQ(IslemF, nullptr);
}

// An error while the busy window is up takes it down before the message.
TEST_F(AnaFSistem, TheExceptionHandlerHidesTheBusyWindow) {
    acilis();
    ASSERT_NE(IslemF, nullptr);
    IslemGoster();
    ASSERT_TRUE(IslemF->isVisible());
    bool kutudaGorunur = true;
    kutular.clear();
    auto onceki = ui::Messages::setResponder([&](const ui::MessageRecord&) {
        kutudaGorunur = IslemF->isVisible();
        return ui::Messages::Answer::Ok;
    });
    ui::runGuarded([] { throw std::runtime_error("uzun işlem yarıda kaldı"); });
    ui::Messages::setResponder(std::move(onceki));
    EXPECT_FALSE(kutudaGorunur);
    EXPECT_FALSE(IslemF->isVisible());
}

// The log-out shows the busy window while the connections close and takes
// it down before the login dialog comes back.
TEST_F(AnaFSistem, TheLogOutShowsTheBusyWindowUntilTheLoginDialog) {
    acilis();
    ASSERT_NE(IslemF, nullptr);
    std::optional<bool> kapanirkenGorunur;
    std::optional<bool> giristeGorunur;
    f->Baglanti.GirisRelayDurdur = [&] { kapanirkenGorunur = IslemF->isVisible(); };
    auto cevap = std::make_shared<std::function<void()>>();
    *cevap = [&, cevap] {
        TK_PasswordF* d = f->MvKPassword1.GirisFormu();
        if (!d) {
            QTimer::singleShot(10, f.get(), *cevap);
            return;
        }
        giristeGorunur = IslemF->isVisible();
        d->reject();
    };
    QTimer::singleShot(0, f.get(), *cevap);
    f->OturumuKapatClick();
    *cevap = nullptr;
    ASSERT_TRUE(kapanirkenGorunur.has_value());
    EXPECT_TRUE(*kapanirkenGorunur);
    ASSERT_TRUE(giristeGorunur.has_value());
    EXPECT_FALSE(*giristeGorunur);
}
