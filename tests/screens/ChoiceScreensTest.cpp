// What the turret and item choice share, for both screens alike: the back key and the back
// button lead to the screen before, the slots show the loadout in order and a tap on a slot
// takes its entry out; and their purchase popups (unlock, buy) pay once, however often tapped,
// and sell nothing the catalogue does not know.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/GAMESceneManager.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "platform/ui/UiImage.h"
#include "screens/GAMELayerBuyItem.h"
#include "screens/GAMELayerChooseItem.h"
#include "screens/GAMELayerChooseTurret.h"
#include "screens/GAMELayerSelect.h"
#include "screens/GAMELayerUnlockTurret.h"
#include "screens/HeadlessGame.h"
#include "support/RecordingHost.h"

using namespace bw;

namespace {

// Members are destroyed in reverse order, so the game shuts down while the host and the save
// folder still exist. The game also needs `saves` ready when it is constructed, so keep this
// order.
struct ChoiceFixture : ::testing::Test {
    test::ScratchSaves saves;
    test::RecordingHost host;  // outlives the game
    test::HeadlessGame game{saves};
    void SetUp() override {
        host.answer(HostBridge::kActivityClass, "trackEvent", "(Ljava/lang/String;)V");
        game.boot(host);
        // Runs after boot because it writes through the booted game's item table. The added uses
        // mean the buy case starts from a count above zero, so it must compare with the count
        // before.
        for (int id = 1; id <= 8; ++id) GAMEDataManager::_dataItem->addItemLeftUseTimes(id, 5);
    }
};

// Callbacks that let one test body drive both screens. `slots` dereferences the current screen
// unchecked, so call it only once `isOn` has returned true.
struct Screen {
    const char* name;
    std::function<void()> enter;
    std::function<bool()> isOn;
    std::function<bool()> isBefore;  // the screen back leads to
    std::function<void(std::vector<int>)> setLoadout;
    std::function<std::vector<int>()> loadout;
    std::function<std::vector<UiImage*>()> slots;
};

// The callbacks hold the game by reference and the data tables as raw pointers. Use the list only
// while that game runs and its data manager has not been made again.
std::vector<Screen> screens(test::HeadlessGame& game) {
    auto* turrets = GAMEDataManager::_dataTurret;
    auto* items = GAMEDataManager::_dataItem;
    return {
        {"turret choice", [] { GAMESceneManager::getInstance()->gotoChooseTurretScene(); },
         [&game] { return game.screenAs<GAMELayerChooseTurret>() != nullptr; },
         [&game] { return game.screenAs<GAMELayerSelect>() != nullptr; },
         [turrets](std::vector<int> ids) {
             // Replaces the loadout instead of adding to it: the pass before leaves two of its
             // three entries selected.
             turrets->clearSelectTurrets();
             for (int id : ids) turrets->addSelectTurret(id);
         },
         [] { return GAMELayerChooseTurret::loadoutForDisplay(); },
         [&game] { return game.screenAs<GAMELayerChooseTurret>()->m_caoList; }},
        {"item choice", [] { GAMESceneManager::getInstance()->gotoChooseItemScene(); },
         [&game] { return game.screenAs<GAMELayerChooseItem>() != nullptr; },
         [&game] { return game.screenAs<GAMELayerChooseTurret>() != nullptr; },
         [items](std::vector<int> ids) {
             items->clearSelectItems();
             for (int id : ids) items->addSelectItem(id);
         },
         [items] { return items->getSelectItems(); },
         [&game] { return game.screenAs<GAMELayerChooseItem>()->m_itemCaoList; }},
    };
}

} // namespace

TEST_F(ChoiceFixture, BothScreensGoBackByKeyAndButtonAndShowAndEmptyTheirSlots) {
    for (const Screen& s : screens(game)) {
        SCOPED_TRACE(s.name);
        for (bool byKey : {true, false}) {
            // The names are compared as strings, since comparing two `const char*` would compare
            // addresses. Three entries give a middle one to remove, with a neighbour on each side.
            s.setLoadout(std::string(s.name) == "turret choice" ? std::vector<int>{7, 10, 11} : std::vector<int>{1, 2, 3});
            s.enter();
            // 84 frames at 60 a second, enough for the change of screen to finish before anything
            // is tapped.
            game.seconds(1.4f);
            ASSERT_TRUE(s.isOn());
            // These pointers belong to the screen on show, so they are used only until the test
            // goes back.
            const std::vector<UiImage*> slots = s.slots();
            const std::vector<int> before = s.loadout();
            ASSERT_EQ(before.size(), 3u);
            // A filled slot has exactly one child, its picture. With three entries, slots 0 to 2
            // have one and the rest none.
            for (size_t i = 0; i < slots.size(); ++i)
                EXPECT_EQ(slots[i]->childCount(), i < before.size() ? 1u : 0u) << "slot " << i;
            // The middle slot's entry goes; the last one moves up and the third slot empties.
            game.tap(game.screen(), slots[1]->name());
            const std::vector<int> after = s.loadout();
            // Expected values come from the order shown before the tap, not from the ids set,
            // because the turret screen has its own display order.
            EXPECT_EQ(after, (std::vector<int>{before[0], before[2]}));
            EXPECT_EQ(slots[1]->childCount(), 1u);
            EXPECT_EQ(slots[2]->childCount(), 0u);

            if (byKey) game.back();
            else game.tap(game.screen(), "btn_back");
            game.seconds(1.4f);
            EXPECT_TRUE(s.isBefore()) << (byKey ? "back key" : "back button");
        }
    }
}

TEST_F(ChoiceFixture, PurchasePopupsPayOnceAndSellNothingUnknown) {
    GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency;
    // Turret 8 has to start locked, or its count could not rise from 0 to 1.
    ASSERT_FALSE(GAMEDataManager::_dataTurret->isTurretUnlock(8));
    struct Case {
        const char* what;
        std::function<Rc<GAMELayerPurchasePopup>()> make;
        // A turret counts 0 or 1 and an item counts its uses left, so the test asks only that the
        // number grows.
        std::function<int()> owned;  // what was bought, counted
        bool gems;
    };
    const Case cases[] = {
        {"unlock 8 for gold", [] { return Rc<GAMELayerPurchasePopup>(GAMELayerUnlockTurret::create(8)); },
         [] { return GAMEDataManager::_dataTurret->isTurretUnlock(8) ? 1 : 0; }, false},
        {"buy item 2 for gems", [] { return Rc<GAMELayerPurchasePopup>(GAMELayerBuyItem::create(2)); },
         [] { return GAMEDataManager::_dataItem->getItemLeftUseTimes(2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both balances are refilled for each case, so a drop shows which currency paid.
        currency->setGoldsNum(100000);
        currency->setGemsNum(100000);
        const int ownedBefore = c.owned();
        // This reference keeps the popup alive for the later calls, even once it has left the
        // stack.
        Rc<GAMELayerPurchasePopup> popup = c.make();
        ASSERT_TRUE(popup);
        GAMELayerPopup::pushLayerPopup(popup.get());
        game.seconds(0.7f);
        popup->pay(c.gems);
        const int afterFirst = c.gems ? currency->getGemsNum() : currency->getGoldsNum();
        EXPECT_LT(afterFirst, 100000);
        popup->pay(c.gems);  // while the panel drops out
        // Trying the other currency shows that the first payment blocks both, not just the one
        // used.
        popup->pay(!c.gems);
        EXPECT_EQ(c.gems ? currency->getGemsNum() : currency->getGoldsNum(), afterFirst);
        EXPECT_EQ(c.gems ? currency->getGoldsNum() : currency->getGemsNum(), 100000);
        EXPECT_GT(c.owned(), ownedBefore);
        game.seconds(0.5f);
        EXPECT_TRUE(GAMELayerPopup::stack().empty());
    }

    // An id the catalogue lacks: the popup opens, and paying does nothing.
    Rc<GAMELayerPurchasePopup> unknown(GAMELayerUnlockTurret::create(99));
    ASSERT_TRUE(unknown);
    GAMELayerPopup::pushLayerPopup(unknown.get());
    game.seconds(0.7f);
    unknown->pay(false);
    EXPECT_FALSE(unknown->isPaid());
    // Gold is full because the gem case refilled it and then paid in gems only.
    EXPECT_EQ(currency->getGoldsNum(), 100000);  // as the last case left it
    // The catalogue's gem price is for one use, so a single purchase costs that price times the
    // uses sold together.
    EXPECT_EQ(currency->getGemsNum(), 100000 - GAMEDataManager::_dataItem->getItemAttr(2)->costGems * GAMELayerBuyItem::kUsesPerPurchase);
}
