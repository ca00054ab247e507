// The current printer of the process: which one it is, and that a switch
// made for a run always gives the previous one back.
#include "reports/Yazicilar.h"

#include "tests/reports/RaporTestYardimci.h"

#include <gtest/gtest.h>

#include <stdexcept>

using rapor::YaziciDegisimi;
using rapor::Yazicilar;
using raportest::SabitYazicilar;

namespace {

TEST(Yazicilar, TheCurrentPrinterIsTheDefaultUntilAnotherIsMadeCurrent) {
    SabitYazicilar y({"Kasa", "Etiket", "Ofis PDF"}, "Etiket");
    EXPECT_EQ(Yazicilar::gecerliIndeks(), 1);
    EXPECT_EQ(Yazicilar::gecerliAd(), "Etiket");
    Yazicilar::gecerliYap(2);
    EXPECT_EQ(Yazicilar::gecerliIndeks(), 2);
    EXPECT_EQ(Yazicilar::gecerliAd(), "Ofis PDF");

    // The printer is kept by name: a queue added in front of it does not
    // move the current printer to another one.
    y.liste_.prepend("Yeni");
    EXPECT_EQ(Yazicilar::gecerliAd(), "Ofis PDF");
    // Once it is gone the default printer is current again.
    y.liste_.removeAll("Ofis PDF");
    EXPECT_EQ(Yazicilar::gecerliAd(), "Etiket");

    Yazicilar::gecerliYap(-1);
    EXPECT_EQ(Yazicilar::gecerliAd(), "Etiket");
}

TEST(Yazicilar, IndexOfANameIgnoresLetterCase) {
    SabitYazicilar y;
    EXPECT_EQ(Yazicilar::indeksi("etiket"), 1);
    EXPECT_EQ(Yazicilar::indeksi("OFIS PDF"), 2);
    EXPECT_EQ(Yazicilar::indeksi("Yok"), -1);
    EXPECT_EQ(Yazicilar::indeksi(""), -1);
}

TEST(Yazicilar, NoPrinterOrNoDefaultGivesMinusOne) {
    {
        SabitYazicilar y({}, "");
        EXPECT_EQ(Yazicilar::gecerliIndeks(), -1);
        EXPECT_TRUE(Yazicilar::gecerliAd().isEmpty());
        EXPECT_THROW(Yazicilar::gecerliYap(0), std::out_of_range);
    }
    {
        SabitYazicilar y({"Kasa"}, "");
        EXPECT_EQ(Yazicilar::gecerliIndeks(), -1);
    }
    {
        SabitYazicilar y({"Kasa"}, "Kaldirilmis");
        EXPECT_EQ(Yazicilar::gecerliIndeks(), -1);
    }
}

TEST(Yazicilar, AnIndexOutsideTheListChangesNothing) {
    SabitYazicilar y;
    Yazicilar::gecerliYap(1);
    for (int i : {3, -2, 100}) {
        EXPECT_THROW(Yazicilar::gecerliYap(i), std::out_of_range) << i;
        EXPECT_THROW(YaziciDegisimi d(i), std::out_of_range) << i;
        EXPECT_EQ(Yazicilar::gecerliIndeks(), 1) << i;
    }
}

TEST(Yazicilar, ASwitchGivesThePreviousPrinterBackAlsoWhenTheRunThrows) {
    SabitYazicilar y;
    Yazicilar::gecerliYap(1);
    try {
        YaziciDegisimi d(2);
        EXPECT_EQ(Yazicilar::gecerliIndeks(), 2);
        throw std::runtime_error("run failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Yazicilar::gecerliIndeks(), 1);

    // Back to "the default", not to the printer that was default at the
    // start: when the default changes later the current one follows it.
    Yazicilar::gecerliYap(-1);
    {
        YaziciDegisimi d(2);
    }
    y.varsayilan_ = "Etiket";
    EXPECT_EQ(Yazicilar::gecerliIndeks(), 1);
}

TEST(Yazicilar, SwitchesNestAndUnwindInOrder) {
    // A list in its preview on one printer, a ticket printed meanwhile on
    // another that fails: the ticket's end gives the list its printer back,
    // the list's end the one before both.
    SabitYazicilar y;
    {
        YaziciDegisimi liste(1);
        try {
            YaziciDegisimi fis(2);
            EXPECT_EQ(Yazicilar::gecerliAd(), "Ofis PDF");
            throw std::runtime_error("ticket failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(Yazicilar::gecerliAd(), "Etiket");
    }
    EXPECT_EQ(Yazicilar::gecerliAd(), "Kasa");
}

} // namespace
