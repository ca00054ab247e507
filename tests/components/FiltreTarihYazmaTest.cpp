// An empty filter date edit takes a date typed on the keyboard, as a date
// edit holding a date does: digits fill the day, the month and the year,
// and Up or Down starts from today (the program clock's, not the wall
// clock's); the condition then holds the date.
#include "components/MvFiltreDateEdit.h"
#include "platform/sys/Clock.h"
#include "tests/components/BilesenTestYardimci.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>

#include <memory>

namespace {

struct YazmaDurumu {
    const char* ad;
    bool silinmis;   // a date was there and was erased by hand first
    const char* tuslar;   // digits, or "U"/"D" for Up/Down
    QDate beklenen;       // invalid: today
};

// The program clock's day, far from the wall clock's.
const QDate kBugun(2031, 7, 14);

void PrintTo(const YazmaDurumu& d, std::ostream* os) { *os << d.ad; }

class FiltreTarihYazma : public ::testing::TestWithParam<YazmaDurumu> {};

TEST_P(FiltreTarihYazma, TheTypedDateIsTaken) {
    const YazmaDurumu& c = GetParam();
    auto onceki = sys::Clock::setSource(std::make_shared<sys::FakeClockSource>(QDateTime(kBugun, QTime(9, 30))));
    const auto geri = qScopeGuard([&onceki] { sys::Clock::setSource(onceki); });
    QWidget form;
    auto* d = new TMvFiltreDateEdit(&form);
    auto* sonraki = new QLineEdit(&form);
    sonraki->move(0, 40);
    d->F_FieldName = "D";
    form.show();
    QApplication::setActiveWindow(&form);
    d->setFocus();
    bilesentest::pump();
    ASSERT_TRUE(d->hasFocus());
    if (c.silinmis) {
        d->SetDate(QDate(2009, 3, 1));
        bilesentest::keyClick(d, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
        bilesentest::keyClick(d, Qt::Key_Delete, QStringLiteral("\x7f"));
    }
    ASSERT_FALSE(d->Date().isValid()) << "the edit starts empty";

    for (const char* t = c.tuslar; *t; ++t) {
        if (*t == 'U')
            bilesentest::keyClick(d, Qt::Key_Up);
        else if (*t == 'D')
            bilesentest::keyClick(d, Qt::Key_Down);
        else
            bilesentest::keyClick(d, Qt::Key_0 + (*t - '0'), QString(QLatin1Char(*t)));
    }
    sonraki->setFocus();
    bilesentest::pump();
    ASSERT_FALSE(d->hasFocus());
    const QDate beklenen = c.beklenen.isValid() ? c.beklenen : kBugun;
    EXPECT_EQ(d->Date(), beklenen) << d->text().toStdString();
    EXPECT_EQ(d->GetFilterCode("", "", ""), " AND D='" + TarihSQLMetni(beklenen) + "'");
}

INSTANTIATE_TEST_SUITE_P(
    BosTarih, FiltreTarihYazma,
    ::testing::Values(YazmaDurumu{"DigitsIntoTheEmptyEdit", false, "15032024", QDate(2024, 3, 15)},
                      YazmaDurumu{"DigitsAfterErasingByHand", true, "01022025", QDate(2025, 2, 1)},
                      YazmaDurumu{"UpStartsFromToday", false, "U", QDate()},
                      YazmaDurumu{"DownStartsFromToday", false, "D", QDate()}),
    [](const ::testing::TestParamInfo<YazmaDurumu>& i) { return std::string(i.param.ad); });

} // namespace
