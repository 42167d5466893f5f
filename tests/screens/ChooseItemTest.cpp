// The item choice and the buy popup in the real game, headless: the supply-drop rule, the
// loadout's limit and slot removal, an item without uses offered for sale, buying with exactly
// enough money and with one short, and the screen's way on to the battle and back.
#include <gtest/gtest.h>

#include <string>

#include "app/GAMESceneManager.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "platform/CustomEventListener.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerBuyItem.h"
#include "screens/GAMELayerChooseItem.h"
#include "screens/GAMELayerChooseTurret.h"
#include "screens/GAMELayerCommonPopup.h"
#include "screens/HeadlessGame.h"
#include "support/RecordingHost.h"

using namespace bw;

namespace {

// The format must hold exactly one int conversion: "btn_i%03d" with 7 gives "btn_i007". The result
// is cut at 31 characters.
std::string name3(const char* f, int id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, f, id);
    return buf;
}

// Members are destroyed in reverse order, so the game goes first, then the host and the save
// folder it was built on. The two data pointers stay null until SetUp has booted the game.
struct ChooseItemFixture : ::testing::Test {
    test::ScratchSaves saves;
    test::RecordingHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    GAMEDataItem* items = nullptr;
    GAMEDataCurrency* currency = nullptr;

    void SetUp() override {
        // The signature means one String argument and no return value, so the tests can read the
        // event name from args[0] of a recorded call.
        host.answer(HostBridge::kActivityClass, "trackEvent", "(Ljava/lang/String;)V");
        game.boot(host);
        items = GAMEDataManager::_dataItem;
        currency = GAMEDataManager::_dataCurrency;
        items->clearSelectItems();
        // The five uses are added to whatever a new save starts with, so tests that need an exact
        // stock read it first.
        for (int id = 1; id <= 8; ++id) items->addItemLeftUseTimes(id, 5);
    }
    // Goes to the item choice and runs 1.4 seconds for the change of scene. The result is null if
    // another screen is showing, so callers check it. Use the pointer from the latest call, since
    // each call asks for the scene anew.
    GAMELayerChooseItem* enter() {
        GAMESceneManager::getInstance()->gotoChooseItemScene();
        game.seconds(1.4f);
        return game.screenAs<GAMELayerChooseItem>();
    }
    void add(GAMELayerChooseItem* screen, int id) { game.tap(screen, name3("btn_i%03d", id)); }
    // Closes a message popup and lets its panel drop out.
    void dismiss() {
        // Back is pressed only after the popup has had time to open; the second wait is for its
        // way out.
        game.seconds(0.7f);
        game.back();
        game.seconds(0.4f);
    }
    // The label has an x before the number, so an item with no uses reads "x0".
    std::string leftTimes(GAMELayerChooseItem* screen, int id) {
        return dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(screen, name3("left_times_%03d", id)))->string();
    }
};

} // namespace

TEST_F(ChooseItemFixture, OnlyOneSupplyDropMayBeTakenAlong) {
    struct Case {
        std::vector<int> loadout;
        int pick;
        bool refused;  // with the message
        std::vector<int> after;
    };
    // Items 5, 6 and 7 are the supply drops here. With 6 taken, 5 and 7 are refused while 2 fits.
    // {1, 6} still has a free slot, so refusing 7 there comes from the supply-drop rule and not
    // from the limit of three.
    const Case cases[] = {
        {{6}, 5, true, {6}},
        {{6}, 7, true, {6}},
        {{6}, 6, false, {6}},  // a repeat: no message, nothing added
        {{6}, 2, false, {6, 2}},
        {{1, 6}, 7, true, {1, 6}},
        {{1}, 5, false, {1, 5}},
        {{1, 2, 3}, 4, false, {1, 2, 3}},  // a fourth: refused without a message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pick " + std::to_string(c.pick));
        // The loadout is set in the data before the screen is entered, so each case starts from
        // its own list and not from what the last one left.
        items->clearSelectItems();
        for (int id : c.loadout) items->addSelectItem(id);
        GAMELayerChooseItem* screen = enter();
        ASSERT_NE(screen, nullptr);
        add(screen, c.pick);
        EXPECT_EQ(items->getSelectItems(), c.after);
        // The cast gives null both with no popup and with one of another kind, so one comparison
        // covers the refused and the silent cases.
        auto* message = dynamic_cast<GAMELayerCommonPopup*>(GAMELayerPopup::topLayerPopup());
        EXPECT_EQ(message != nullptr, c.refused);
        if (message) {
            EXPECT_EQ(message->m_text, GAMELayer::textResource("choose_item_selected_too_more_wuzi"));
            // Closed here so that the next case doesn't find this message still on top and take it
            // for its own.
            dismiss();
        }
    }
}

TEST_F(ChooseItemFixture, SlotsShowTheLoadoutAndATapClosesUpTheRest) {
    GAMELayerChooseItem* screen = enter();
    ASSERT_NE(screen, nullptr);
    // Picked out of numeric order on purpose: the loadout keeps the order of the taps, not of the
    // ids.
    for (int id : {3, 1, 8}) add(screen, id);
    ASSERT_EQ(items->getSelectItems(), (std::vector<int>{3, 1, 8}));
    for (UiImage* slot : screen->m_itemCaoList) EXPECT_EQ(slot->childCount(), 1u);
    // Slot names count from 1 and the list from 0. Removing 3 from {3, 1, 8} moves 1 and 8 down a
    // place, so it is the third slot, index 2, that empties.
    game.tap(screen, "item_cao_1");
    EXPECT_EQ(items->getSelectItems(), (std::vector<int>{1, 8}));
    EXPECT_EQ(screen->m_itemCaoList[2]->childCount(), 0u);
    game.tap(screen, "item_cao_3");  // empty now: nothing happens
    EXPECT_EQ(items->getSelectItems(), (std::vector<int>{1, 8}));
    // The panel follows the tapped cell.
    game.tap(screen, "item004");
    EXPECT_EQ(screen->m_currItemId, 4);
    EXPECT_EQ(screen->m_textItemName->string(), GAMELayer::textResource(items->getItemAttr(4)->name));
    EXPECT_EQ(screen->m_textItemDes->string(), GAMELayer::textResource(items->getItemAttr(4)->describe));
}

TEST_F(ChooseItemFixture, AnItemWithoutUsesIsOfferedAndAfterBuyingItCanBeAdded) {
    // Takes away exactly the current stock, which leaves zero whatever the save began with.
    items->addItemLeftUseTimes(2, -items->getItemLeftUseTimes(2));
    const int price = items->getItemAttr(2)->costGolds * 3;
    currency->setGoldsNum(price);
    GAMELayerChooseItem* screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(leftTimes(screen, 2), "x0");
    add(screen, 2);
    game.seconds(0.7f);
    auto* buy = dynamic_cast<GAMELayerBuyItem*>(GAMELayerPopup::topLayerPopup());
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->m_itemId, 2);
    // Tapping add on an item with no uses only opens the offer; the loadout stays empty until the
    // item is bought and added again.
    EXPECT_TRUE(items->getSelectItems().empty());
    auto* goldText = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(buy, "text_cost_gold"));
    EXPECT_EQ(goldText->string(), "x" + std::to_string(price));  // three uses: 120 a use shows x360
    game.tap(buy, "btn_gold_buy");
    EXPECT_EQ(currency->getGoldsNum(), 0);
    EXPECT_EQ(leftTimes(screen, 2), "x3");  // the next frame shows it
    // Lets the buy popup drop out, so that the next tap is meant for the screen beneath it.
    game.seconds(0.4f);
    add(screen, 2);
    EXPECT_EQ(items->getSelectItems(), (std::vector<int>{2}));
}

TEST_F(ChooseItemFixture, BuyWithExactlyEnoughAndWithOneShort) {
    struct Case {
        const char* button;
        bool gems;
        int shortBy;
    };
    const int id = 1;
    const int goldPrice = items->getItemAttr(id)->costGolds * 3;
    const int gemPrice = items->getItemAttr(id)->costGems * 3;
    for (const Case& c : {Case{"btn_gold_buy", false, 1}, Case{"btn_gem_buy", true, 1}, Case{"btn_gold_buy", false, 0},
                          Case{"btn_gem_buy", true, 0}}) {
        SCOPED_TRACE(std::string(c.button) + (c.shortBy ? " one short" : " exact"));
        const int price = c.gems ? gemPrice : goldPrice;
        // The other currency is held at 9000, so a refusal can only come from the one being
        // tested, and a purchase charged to the wrong one would show up below.
        currency->setGoldsNum(c.gems ? 9000 : price - c.shortBy);
        currency->setGemsNum(c.gems ? price - c.shortBy : 9000);
        // Read anew in each round, because every exact purchase raises the stock by 3 for the
        // rounds after it.
        const int stock = items->getItemLeftUseTimes(id);
        // Drops the calls of earlier rounds and of booting, so the event count below belongs to
        // this purchase alone.
        host.clearCalls();
        GAMELayerChooseItem* screen = enter();
        ASSERT_NE(screen, nullptr);
        game.tap(screen, "btn_buy_item");  // the panel shows item 1 on entry
        game.seconds(0.7f);
        auto* buy = dynamic_cast<GAMELayerBuyItem*>(GAMELayerPopup::topLayerPopup());
        ASSERT_NE(buy, nullptr);
        game.tap(buy, c.button);
        if (c.shortBy) {
            game.seconds(1.1f);
            auto* message = dynamic_cast<GAMELayerCommonPopup*>(GAMELayerPopup::topLayerPopup());
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->m_text, GAMELayer::textResource(c.gems ? "shop_not_enough_gems" : "shop_not_enough_gold"));
            EXPECT_EQ(items->getItemLeftUseTimes(id), stock);
            // One short means the balance started at price - 1, so finding that same amount proves
            // nothing was taken.
            EXPECT_EQ(c.gems ? currency->getGemsNum() : currency->getGoldsNum(), price - 1);
            EXPECT_TRUE(host.callsOf("trackEvent").empty());
        } else {
            EXPECT_EQ(items->getItemLeftUseTimes(id), stock + 3);
            EXPECT_EQ(c.gems ? currency->getGemsNum() : currency->getGoldsNum(), 0);
            EXPECT_EQ(c.gems ? currency->getGoldsNum() : currency->getGemsNum(), 9000);
            auto events = host.callsOf("trackEvent");
            ASSERT_EQ(events.size(), 1u);
            // The event name joins the item id and the currency paid with, so item 1 bought with
            // gems reports buyItem1_gems.
            EXPECT_EQ(std::get<std::string>(events[0].args[0]), c.gems ? "buyItem1_gems" : "buyItem1_gold");
            game.tap(buy, c.button);  // a second tap while it drops out pays nothing more
            EXPECT_EQ(items->getItemLeftUseTimes(id), stock + 3);
        }
    }
}

TEST_F(ChooseItemFixture, PlayStartsTheLoadingScreenBackReturnsToTheTurretChoice) {
    GAMELayerChooseItem* screen = enter();
    ASSERT_NE(screen, nullptr);
    // Entering the item choice leaves its own trace; clearing it makes the check below answer for
    // the tap on play.
    game.clearTrace();
    game.tap(screen, "btn_play");  // an empty loadout is allowed
    EXPECT_TRUE(game.wentTo("GAMELayerLoading"));
    game.seconds(1.4f);
    // Both ways back are tried, first the screen's button and then the back key. Each leaves the
    // item choice, so the loop enters it again every time.
    for (bool key : {false, true}) {
        screen = enter();
        ASSERT_NE(screen, nullptr);
        if (key) game.back();
        else game.tap(screen, "btn_back");
        game.seconds(1.4f);
        EXPECT_NE(game.screenAs<GAMELayerChooseTurret>(), nullptr);
    }
}

TEST_F(ChooseItemFixture, FreshGamePostsTheTutorialEvent) {
    int posted = 0;
    auto listener = Stage::instance().eventDispatcher().addCustomListener("enterChooseItem", [&](CustomEvent&) { ++posted; });
    enter();
    EXPECT_EQ(posted, 1);
    // Unlocking a level ends the fresh state: the second entry posts nothing and the count stays
    // at 1.
    GAMEDataManager::_dataLevel->levelUnlock();
    enter();
    EXPECT_EQ(posted, 1);
    // The listener holds a reference to the local counter, so it has to be removed before the test
    // returns. The checks above are EXPECTs, which don't return early and skip this.
    Stage::instance().eventDispatcher().removeListener(listener.get());
}
