// Facebook on a host that has it: the main menu's login button (25 gold on the first login of a
// day) and the connect popup (25 gold on every success, an error message on failure).
#include <gtest/gtest.h>

#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataManager.h"
#include "data/GAMESaveManage.h"
#include "host/HostCallbacks.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerCommonPopup.h"
#include "screens/GAMELayerConnectFb.h"
#include "screens/GAMELayerMainMenu.h"
#include "screens/HeadlessGame.h"
#include "support/RecordingHost.h"

using namespace bw;
using bw::test::RecordingHost;

namespace {

// The host only records logIn and never reports a result by itself. Each test plays that part by
// calling host::loginCallBack, where 0 means success and the other values used here mean failure.
struct FacebookFixture : ::testing::Test {
    test::ScratchSaves saves;
    RecordingHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    const std::string fb = HostBridge::kFacebookClass;

    void SetUp() override {
        host.answer(fb, "logIn", "()V");
        host.answer(fb, "logOut", "()V");
    }
    // Called by each test rather than by SetUp, because the answer to isLoggedIn has to be in
    // place before the boot builds the main menu.
    void bootLoggedIn(bool loggedIn) {
        host.answer(fb, "isLoggedIn", "()Z", loggedIn);
        game.boot(host);
    }
    int golds() const { return GAMEDataManager::_dataCurrency->getGoldsNum(); }
    Node* menuButton() { return GAMEUtility::seekNodeByName(game.screen(), "btn_fb"); }
    // Reads 0 when no login time has been saved.
    int loginTime() {
        return GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_FB_LOGIN_TIME, Variant(0), true).asInt();
    }
    // The returned reference keeps the popup alive after it has left the stack, so tests can still
    // ask for its parent. The null check is a plain return because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    Rc<GAMELayerConnectFb> showConnectPopup() {
        auto popup = GAMELayerConnectFb::create();
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        GAMELayerPopup::pushLayerPopup(popup.get());
        game.seconds(0.7f);
        return popup;
    }
};

} // namespace

TEST_F(FacebookFixture, MenuButtonIsHiddenWhileLoggedIn) {
    bootLoggedIn(true);
    EXPECT_FALSE(menuButton()->isVisible());
}

TEST_F(FacebookFixture, FirstLoginOfTheDayFromTheMenuPays25GoldAndHidesTheButton) {
    bootLoggedIn(false);
    ASSERT_TRUE(menuButton()->isVisible());
    const int before = golds();

    game.tap(game.screen(), "btn_fb");
    EXPECT_EQ(host.callsOf("logIn").size(), 1u);
    host::loginCallBack(0, "token");
    EXPECT_EQ(golds(), before + 25);
    EXPECT_FALSE(menuButton()->isVisible());
    // The stored time is what marks the day's reward as paid.
    EXPECT_GT(loginTime(), 0);

    // A second success the same day (the stored call-back runs again) pays nothing more.
    host::loginCallBack(0, "token");
    EXPECT_EQ(golds(), before + 25);
}

TEST_F(FacebookFixture, FailedLoginFromTheMenuChangesNothing) {
    bootLoggedIn(false);
    const int before = golds();
    game.tap(game.screen(), "btn_fb");
    host::loginCallBack(1, "cancelled");
    EXPECT_EQ(golds(), before);
    EXPECT_TRUE(menuButton()->isVisible());
    // The time stays unset, so a failed attempt does not use up the day's reward.
    EXPECT_EQ(loginTime(), 0);
}

TEST_F(FacebookFixture, ConnectPopupShowsTheErrorOverItselfAndComesBackAfterIt) {
    bootLoggedIn(false);
    const int before = golds();
    Rc<GAMELayerConnectFb> connect = showConnectPopup();
    ASSERT_NE(connect, nullptr);

    game.tap(connect.get(), "btn_fb");
    EXPECT_EQ(host.callsOf("logIn").size(), 1u);
    host::loginCallBack(2, "network");
    EXPECT_EQ(golds(), before);
    // Both popups are on the stack at once: the message on top, the connect popup waiting below.
    ASSERT_EQ(GAMELayerPopup::stack().size(), 2u);
    Rc<GAMELayerCommonPopup> message(dynamic_cast<GAMELayerCommonPopup*>(GAMELayerPopup::topLayerPopup()));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(message.get(), "text"))->string(), "Connection error!");
    // Long enough for one popup to leave and the other to arrive; the parents are only checked
    // after that.
    game.seconds(1.0f);
    EXPECT_EQ(connect->parent(), nullptr);  // underneath, off the screen
    EXPECT_EQ(message->parent(), Stage::instance().runningScene());

    game.tap(message.get(), "btn_ok");
    game.seconds(1.0f);
    ASSERT_EQ(GAMELayerPopup::stack().size(), 1u);
    EXPECT_EQ(GAMELayerPopup::topLayerPopup(), connect.get());
    EXPECT_EQ(connect->parent(), Stage::instance().runningScene());
    EXPECT_EQ(golds(), before);
}

TEST_F(FacebookFixture, ConnectPopupPaysOnEverySuccessAndCloses) {
    bootLoggedIn(false);
    const int before = golds();
    // Two rounds on the same day: starting from 100 gold, the first ends at 125 and the second at
    // 150.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Rc<GAMELayerConnectFb> connect = showConnectPopup();
        ASSERT_NE(connect, nullptr);
        game.tap(connect.get(), "btn_fb");
        host::loginCallBack(0, "token");
        EXPECT_EQ(golds(), before + 25 * round);  // unlike the menu button: already logged in today
        host::loginCallBack(0, "token");          // a late duplicate report pays nothing
        EXPECT_EQ(golds(), before + 25 * round);
        game.seconds(0.4f);
        EXPECT_TRUE(GAMELayerPopup::stack().empty());
        EXPECT_EQ(connect->parent(), nullptr);
        // Input must be switched on again once the popup has gone, or the next round's taps would
        // do nothing.
        EXPECT_TRUE(Stage::instance().eventDispatcher().isEnabled());
    }
}

TEST_F(FacebookFixture, ConnectPopupCloseButtonDoesNotLogIn) {
    bootLoggedIn(false);
    Rc<GAMELayerConnectFb> connect = showConnectPopup();
    ASSERT_NE(connect, nullptr);
    game.tap(connect.get(), "btn_close");
    game.seconds(0.4f);
    // Closing must not count as a login attempt, so the host was never asked.
    EXPECT_TRUE(host.callsOf("logIn").empty());
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
}

TEST_F(FacebookFixture, AReportAfterTheConnectPopupClosedPaysNothingAndShowsNothing) {
    bootLoggedIn(false);
    const int before = golds();
    struct Case {
        const char* how;
        int result;
    };
    // A late success is tried after both ways of closing, and a late failure after the button.
    // Here "back" stands for the key, while the other value is the name of the element to tap.
    for (Case c : {Case{"btn_close", 0}, Case{"back", 0}, Case{"btn_close", 1}}) {
        SCOPED_TRACE(std::string(c.how) + " then result " + std::to_string(c.result));
        Rc<GAMELayerConnectFb> connect = showConnectPopup();
        ASSERT_NE(connect, nullptr);
        game.tap(connect.get(), "btn_fb");
        if (std::string(c.how) == "back") game.back();
        else game.tap(connect.get(), c.how);
        game.seconds(0.4f);
        ASSERT_TRUE(GAMELayerPopup::stack().empty());
        // The popup object still exists, held by connect, but it is closed, so the report must
        // find nobody to act on it.
        host::loginCallBack(c.result, "token");
        // Gives an unwanted message time to appear before its absence is checked.
        game.seconds(0.7f);
        EXPECT_EQ(golds(), before);
        EXPECT_TRUE(GAMELayerPopup::stack().empty());  // no error message either
        EXPECT_EQ(connect->parent(), nullptr);
        EXPECT_TRUE(Stage::instance().eventDispatcher().isEnabled());
    }
}
