// The rate prompt: when it may come (two wins, once a day, never after rating), the popup it
// shows, and the store link it opens. Runs in the real game so the popup is the real one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "data/GAMESaveManage.h"
#include "guidance/GAMERateSystem.h"
#include "host/DesktopHost.h"
#include "screens/GAMELayerRate.h"
#include "screens/HeadlessGame.h"

using namespace bw;

namespace {

constexpr int kDay = 24 * 60 * 60;

struct RateFixture : ::testing::Test {
    virtual bool storeConfigured() const { return true; }
    test::ScratchSaves saves;
    DesktopHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    std::string opened;

    void SetUp() override {
        // A stand-in for the desktop's link opener that writes down what it was given.
        opened = saves.dir().file("opened.txt");
        // It appends, so a second opening shows up beside the first instead of replacing it.
        std::string opener = saves.dir().write("opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" >> '" + opened + "'\n");
        ::chmod(opener.c_str(), 0755);
        saves.files().setUrlOpener(opener);
        // A host with a store page, as a store build would ship; the desktop build has none.
        if (storeConfigured()) saves.dir().write("data/config/store.json", "{\"storeUrl\": \"https://store.example/bulwark\"}");
        game.boot(host);
    }
    GAMERateSystem& rate() { return *GAMERateSystem::getInstance(); }
    void win(int n) {
        for (int i = 0; i < n; ++i) Stage::instance().eventDispatcher().dispatchCustomEvent("levelWin");
    }
    // A later run of the game: what is saved is read again, the wins start from nothing.
    void newRun() {
        GAMERateSystem::deleteInstance();
        GAMERateSystem::createInstance();
    }
    void setLastPrompt(int secondsAgo) {
        GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_RATE_POPUP_TIME,
                                                    Variant(GAMEUtility::getTimeSecondsNow() - secondsAgo), true);
    }
    std::string openedLink() {
        for (int i = 0; i < 200 && test::ScratchDir::read(opened).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return test::ScratchDir::read(opened);
    }
};

} // namespace

TEST_F(RateFixture, TwoWinsAreNeededAndLossesDoNotCount) {
    EXPECT_FALSE(rate().checkCanPopRate());
    win(1);
    Stage::instance().eventDispatcher().dispatchCustomEvent("levelFail");
    Stage::instance().eventDispatcher().dispatchCustomEvent("levelFail");
    EXPECT_EQ(rate().wins(), 1);
    EXPECT_FALSE(rate().checkCanPopRate());
    win(1);
    EXPECT_TRUE(rate().checkCanPopRate());
}

TEST_F(RateFixture, OncePerDayThenAgainTheNextDay) {
    win(2);
    ASSERT_TRUE(rate().checkCanPopRate());
    rate().pushRate();
    rate().pushRate();  // asked twice before the next frame: still one popup
    EXPECT_FALSE(rate().checkCanPopRate());  // the time is stamped at once
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    game.frames(1);
    ASSERT_EQ(GAMELayerPopup::stack().size(), 1u);
    EXPECT_NE(dynamic_cast<GAMELayerRate*>(GAMELayerPopup::topLayerPopup()), nullptr);
    int stamped = GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_RATE_POPUP_TIME, Variant(0), true).asInt();
    EXPECT_NEAR(stamped, GAMEUtility::getTimeSecondsNow(), 5);
    game.seconds(0.7f);  // events are off while the panel drops in

    // Days count on the calendar: yesterday's prompt allows today's.
    const struct {
        int secondsAgo;
        bool canPop;
    } days[] = {{0, false}, {kDay + 3700, true}, {3 * kDay, true}};
    for (const auto& d : days) {
        setLastPrompt(d.secondsAgo);
        newRun();
        win(2);
        EXPECT_EQ(rate().checkCanPopRate(), d.canPop) << d.secondsAgo << " s ago";
    }
}

TEST_F(RateFixture, LaterOnlyClosesTheRatePopup) {
    win(2);
    rate().pushRate();
    game.frames(1);
    GAMELayerPopup* popup = GAMELayerPopup::topLayerPopup();
    ASSERT_NE(popup, nullptr);
    game.seconds(0.7f);
    game.tap(popup, "btn_cancel");
    game.seconds(0.4f);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    EXPECT_FALSE(rate().hasRated());
    EXPECT_FALSE(std::filesystem::exists(opened));
}

TEST_F(RateFixture, RatingOpensTheStoreLinkAndEndsThePromptForGood) {
    win(2);
    rate().pushRate();
    game.frames(1);
    GAMELayerPopup* popup = GAMELayerPopup::topLayerPopup();
    ASSERT_NE(popup, nullptr);
    game.seconds(0.7f);
    game.tap(popup, "btn_ok");
    game.seconds(0.4f);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    EXPECT_TRUE(rate().hasRated());
    EXPECT_EQ(openedLink(), GAMERateSystem::storeUrl());
    EXPECT_EQ(GAMERateSystem::storeUrl().rfind("https://", 0), 0u);

    setLastPrompt(10 * kDay);
    newRun();
    win(5);
    EXPECT_FALSE(rate().checkCanPopRate());
}

TEST_F(RateFixture, MainMenuRateButtonGoesToTheStore) {
    bw::Node* button = GAMEUtility::seekNodeByName(game.screen(), "btn_rate");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    game.tap(game.screen(), "btn_rate");
    EXPECT_TRUE(rate().hasRated());
    EXPECT_EQ(openedLink(), GAMERateSystem::storeUrl());
}

TEST_F(RateFixture, ABrokenStoreConfigOpensNothingAndRecordsNothing) {
    // Nested past any stack: read on every tap of rate, it once crashed the game.
    saves.dir().write("data/config/store.json", std::string(300000, '[') + std::string(300000, ']'));
    EXPECT_EQ(GAMERateSystem::storeUrl(), "");
    saves.dir().write("data/config/store.json", "{\"storeUrl\": 7}");
    EXPECT_EQ(GAMERateSystem::storeUrl(), "");
    EXPECT_TRUE(game.logged("has no \"storeUrl\" string"));
    rate().gotoRate();
    EXPECT_FALSE(rate().hasRated());
    win(2);
    EXPECT_FALSE(rate().checkCanPopRate());
    // A link opened afterwards through the same opener arrives alone: the rating opened nothing
    // before it.
    const std::string marker = "https://example.invalid/after-rating";
    ASSERT_TRUE(Files::current().openUrl(marker));
    EXPECT_EQ(openedLink(), marker);
}

// The desktop build ships no store page: no rate button, no prompt, nothing recorded.
struct NoStoreFixture : RateFixture {
    bool storeConfigured() const override { return false; }
};

TEST_F(NoStoreFixture, WithoutAStorePageRatingIsNeverOffered) {
    EXPECT_FALSE(GAMERateSystem::hasStorePage());
    bw::Node* button = GAMEUtility::seekNodeByName(game.screen(), "btn_rate");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
    win(5);
    EXPECT_FALSE(rate().checkCanPopRate());
    rate().gotoRate();
    EXPECT_FALSE(rate().hasRated());
    EXPECT_FALSE(GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_HAS_RATED, Variant(false), true).asBool());
}
