/*
 * Checks runGuarded, which runs a callable and reports whether it ran to its end. A SilentAbort
 * thrown by Abort stops the callable without reaching the installed handler. Other exceptions
 * reach the handler once, and nothing escapes, not even an error raised by the handler itself. The
 * fixture installs a recording handler and restores the previous one afterwards.
 */
#include "platform/ui/SilentAbort.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Installs a recording exception handler for the test's lifetime.
class UiRunGuarded : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = ui::setExceptionHandler(
            [this](const std::exception& e) { handled.push_back(e.what()); });
    }
    void TearDown() override { ui::setExceptionHandler(previous_); }

    std::vector<std::string> handled;

private:
    ui::ExceptionHandler previous_;
};

} // namespace

TEST_F(UiRunGuarded, SilentAbortEndsTheHandlerQuietly) {
    bool after = false;
    EXPECT_FALSE(ui::runGuarded([&] {
        ui::Abort();
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_TRUE(handled.empty());
}

TEST_F(UiRunGuarded, OtherErrorsReachTheHandlerOnce) {
    EXPECT_FALSE(ui::runGuarded([] { throw std::runtime_error("disk full"); }));
    // A thrown value that is not a std::exception reaches the handler with the text Unknown error.
    EXPECT_FALSE(ui::runGuarded([] { throw 42; }));
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0], "disk full");
    EXPECT_EQ(handled[1], "Unknown error");
}

TEST_F(UiRunGuarded, AHandlerThatRunsToItsEndReportsTrue) {
    int n = 0;
    EXPECT_TRUE(ui::runGuarded([&] { ++n; }));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(handled.empty());
}

TEST_F(UiRunGuarded, ErrorsOfTheHandlerItselfDoNotEscape) {
    // runGuarded swallows handlers that throw or call Abort themselves.
    ui::setExceptionHandler([](const std::exception&) { throw std::logic_error("box failed"); });
    EXPECT_NO_THROW(ui::runGuarded([] { throw std::runtime_error("x"); }));
    ui::setExceptionHandler([](const std::exception&) { ui::Abort(); });
    EXPECT_NO_THROW(ui::runGuarded([] { throw std::runtime_error("x"); }));
}

TEST_F(UiRunGuarded, WithoutAHandlerErrorsAreOnlyLogged) {
    // An empty handler means no handler at all; the fixture's handler is restored before checking
    // that it saw nothing.
    auto mine = ui::setExceptionHandler({});
    EXPECT_NO_THROW(ui::runGuarded([] { throw std::runtime_error("x"); }));
    ui::setExceptionHandler(mine);
    EXPECT_TRUE(handled.empty());
}

TEST(UiSilentAbort, IsAStdExceptionCaughtBeforeGeneralHandlers) {
    try {
        ui::Abort();
    } catch (const std::exception& e) {
        // SilentAbort derives from std::exception, so a catch of std::exception catches it.
        EXPECT_NE(dynamic_cast<const ui::SilentAbort*>(&e), nullptr);
        return;
    }
    FAIL() << "Abort returned";
}
