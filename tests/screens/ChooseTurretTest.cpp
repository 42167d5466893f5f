// The turret choice and the unlock popup in the real game, headless: the loadout's limits and
// slot order, removing from a slot, the information panel's bars, unlocking with exactly enough
// money and with one short, Next and Back, and the tutorial's event on a fresh game.
#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "app/GAMESceneManager.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMEResManage.h"
#include "data/GAMESaveManage.h"
#include "platform/CustomEventListener.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLoadingBar.h"
#include "platform/ui/UiPageView.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerChooseItem.h"
#include "screens/GAMELayerChooseTurret.h"
#include "screens/GAMELayerCommonPopup.h"
#include "screens/GAMELayerSelect.h"
#include "screens/GAMELayerUnlockTurret.h"
#include "screens/HeadlessGame.h"
#include "support/RecordingHost.h"

using namespace bw;

namespace {

// Puts one number into a name pattern: "btn_t%03d" with 8 gives "btn_t008". The longest result
// here, the selected level picture, has 30 characters, so it fits the 32-byte buffer; a much
// longer pattern would be cut silently.
std::string name3(const char* f, int id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, f, id);
    return buf;
}

struct ChooseTurretFixture : ::testing::Test {
    test::ScratchSaves saves;
    test::RecordingHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    // Both pointers are borrowed from the data manager and go stale when it is deleted, so a test
    // that makes it again must fetch them again.
    GAMEDataTurret* turrets = nullptr;
    GAMEDataCurrency* currency = nullptr;

    void SetUp() override {
        host.answer(HostBridge::kActivityClass, "trackEvent", "(Ljava/lang/String;)V");
        game.boot(host);
        turrets = GAMEDataManager::_dataTurret;
        currency = GAMEDataManager::_dataCurrency;
        // Each test starts from an empty loadout, whatever the booted game had selected.
        turrets->clearSelectTurrets();
    }
    // Opens the screen and waits 84 frames, past the end of the fade. The result is null if
    // another screen is showing, and the scene owns it, so take the new pointer after each call.
    GAMELayerChooseTurret* enter() {
        GAMESceneManager::getInstance()->gotoChooseTurretScene();
        game.seconds(1.4f);
        return game.screenAs<GAMELayerChooseTurret>();
    }
    // Taps an element of a turret's cell, turning the page view to the cell's page first.
    void tapInCell(GAMELayerChooseTurret* screen, int id, const std::string& element) {
        // Taps go by position on the screen, so a cell on a page out of view could not be hit.
        auto* pages = dynamic_cast<UiPageView*>(GAMEUtility::seekNodeByName(screen, "turret_page"));
        Node* cell = GAMEUtility::seekNodeByName(pages, name3("item%03d", id));
        // The cell's page is found by looking for the cell's name below each page in turn.
        for (size_t p = 0; p < pages->pageCount(); ++p)
            if (GAMEUtility::seekNodeByName(pages->page(p), cell->name())) pages->setCurrentPage(static_cast<int>(p));
        // Searching from the cell, not the screen, keeps the tap within this turret's elements.
        game.tap(cell, element);
    }
    // The turret shown in each of the five slots (0 for an empty one).
    std::vector<int> slots(GAMELayerChooseTurret* screen) {
        std::vector<int> shown;
        // Reads what is drawn, not the stored loadout: the slot's picture is matched against the
        // icons of turrets 7 to 18.
        for (UiImage* slot : screen->m_caoList) {
            // Stays 0 for a picture that matches no icon too, so a wrong picture also fails the
            // comparison.
            int id = 0;
            if (!slot->children().empty()) {
                auto* icon = dynamic_cast<Sprite*>(slot->children().front().get());
                for (int t = 7; t <= 18; ++t)
                    if (icon && icon->spriteFrame() ==
                                    GAMEResManage::getInstance()->getSpriteFrameByName(turrets->getTurretAttr(t)->iconName))
                        id = t;
            }
            shown.push_back(id);
        }
        return shown;
    }
};

} // namespace

TEST_F(ChooseTurretFixture, LoadoutHoldsFiveCheapestFirstAndASlotTapRemovesThatTurret) {
    // With all twelve unlocked, a tap on a select button adds the turret instead of opening the
    // unlock popup.
    for (int id = 7; id <= 18; ++id) turrets->unlockTurret(id);
    struct Case {
        std::vector<int> picks;
        std::vector<int> slotsAfter;  // cheapest first; 12 and 17 cost the same and keep the order picked
    };
    // In the first case 16, 7, 12, 17 and 10 fill the five slots, so 11 finds no room and the
    // second tap on 7 changes nothing. Sorted by price that gives 7, 10, 12, 17, 16. The second
    // case picks 17 before 12 to show the tie follows the picking order, and its two unused slots
    // read 0.
    const Case cases[] = {
        {{16, 7, 12, 17, 10, 11, 7}, {7, 10, 12, 17, 16}},
        {{17, 12, 18}, {17, 12, 18, 0, 0}},
    };
    for (const Case& c : cases) {
        // The loadout outlives the screen, so the picks of the case before would still be there.
        turrets->clearSelectTurrets();
        GAMELayerChooseTurret* screen = enter();
        ASSERT_NE(screen, nullptr);
        for (int id : c.picks) tapInCell(screen, id, name3("btn_t%03d", id));
        EXPECT_EQ(slots(screen), c.slotsAfter);
    }

    turrets->clearSelectTurrets();
    GAMELayerChooseTurret* screen = enter();
    for (int id : {16, 7, 12, 17, 10}) tapInCell(screen, id, name3("btn_t%03d", id));
    game.tap(screen, "turret_cao_3");  // the third cheapest: 12
    // The slot names count from 1. Taking out the third of 7, 10, 12, 17, 16 moves 17 and 16 up
    // and leaves the fifth slot empty.
    EXPECT_EQ(slots(screen), (std::vector<int>{7, 10, 17, 16, 0}));
    EXPECT_EQ(turrets->getSelectTurrets().size(), 4u);
    game.tap(screen, "turret_cao_5");  // empty: nothing happens
    EXPECT_EQ(turrets->getSelectTurrets().size(), 4u);

    // The loadout is still there on the next visit.
    screen = enter();
    EXPECT_EQ(slots(screen), (std::vector<int>{7, 10, 17, 16, 0}));
}

TEST_F(ChooseTurretFixture, PanelShowsTheChosenLevelsDescriptionAndBars) {
    GAMELayerChooseTurret* screen = enter();
    ASSERT_NE(screen, nullptr);
    // Before any tap the panel shows the first turret at level 1.
    EXPECT_EQ(screen->m_currTurretId, 7);
    EXPECT_EQ(screen->m_currLevel, 1);
    struct Case {
        int id, level;
        float damage, range;  // percent
    };
    // The bars are shares of the best value in the catalogue. The rate is damage divided by
    // `attackSpeed`, which therefore acts as the time between hits: 30 damage at 0.5 is 60 a
    // second.
    const float bestRate = turrets->getHighestDamageRate(), longest = turrets->getLongestRange();
    const GAMETurretAttr* t15 = turrets->getTurretAttr(15);
    const GAMETurretAttr* t18 = turrets->getTurretAttr(18);
    const Case cases[] = {
        {15, 3, t15->damage3 / t15->attackSpeed3 / bestRate * 100, 100},  // the longest level-3 range
        {18, 3, 100, t18->attackRange3 / longest * 100},                 // the best level-3 damage rate
        {15, 1, t15->damage1 / t15->attackSpeed1 / bestRate * 100, t15->attackRange1 / longest * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " level " + std::to_string(c.level));
        // Here the cell itself is tapped, not its select button, which picks the turret for the
        // panel.
        tapInCell(screen, c.id, name3("item%03d", c.id));
        // The level is tapped in every case, so the checks do not depend on which level the panel
        // keeps when the turret changes.
        game.tap(screen, "btn_level" + std::to_string(c.level));
        EXPECT_EQ(screen->m_currTurretId, c.id);
        EXPECT_NEAR(screen->m_damageBar->percent(), c.damage, 0.01f);
        EXPECT_NEAR(screen->m_rangeBar->percent(), c.range, 0.01f);
        const GAMETurretAttr* a = turrets->getTurretAttr(c.id);
        EXPECT_EQ(screen->m_textTurretDes->string(), GAMELayer::textResource(a->describe(c.level)));
        EXPECT_EQ(screen->m_textTurretName->string(), GAMELayer::textResource(a->name));
        // The level's own numbers: damage a second and range.
        const std::string stats = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(screen, "text_level_stats"))->string();
        // The panel rounds the rate to a whole number, so 62.5 reads 63, while the range keeps one
        // decimal and 3 reads "3.0".
        const int perSecond = static_cast<int>(std::lround(a->damage(c.level) / a->attackSpeed(c.level)));
        char range[16];
        std::snprintf(range, sizeof range, "%.1f", a->attackRange(c.level));
        EXPECT_EQ(stats, std::to_string(perSecond) + " damage a second, range " + range + " tiles");
        for (UiButton* b : screen->m_levelBtnList) {
            // Button tags count from 0 and levels from 1. Only the chosen level's button has the
            // selected picture.
            const int k = b->tag() + 1;
            EXPECT_EQ(b->normalImage(), name3(k == c.level ? "images/shop_bnt_lv%d_select.png" : "images/shop_bnt_lv%d.png", k));
        }
    }
}

TEST_F(ChooseTurretFixture, UnlockWithExactlyEnoughAndWithOneShort) {
    // Copies: the catalogue is made again for each case.
    const int unlockGold = turrets->getTurretAttr(8)->unlockGold;
    const int unlockGem = turrets->getTurretAttr(8)->unlockGem;
    // With a price of 0, one short would mean a balance of -1 and the exact case would prove
    // nothing.
    ASSERT_GT(unlockGold, 0);
    ASSERT_GT(unlockGem, 0);
    struct Case {
        const char* button;
        bool gems;
        int shortBy;
        // Null marks a case in which the purchase goes through; otherwise it is the text key of
        // the refusal.
        const char* message;
        const char* event;
    };
    const Case cases[] = {
        {"btn_gold_unlock", false, 1, "shop_not_enough_gold", nullptr},
        {"btn_gem_unlock", true, 1, "shop_not_enough_gems", nullptr},
        {"btn_gold_unlock", false, 0, nullptr, "unlockTower8_gold"},
        {"btn_gem_unlock", true, 0, nullptr, "unlockTower8_gems"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.shortBy ? " one short" : " exact"));
        // Locked again for each case (the bit set is the save slot itself).
        GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_TURRET_UNLOCK, GAMEDataTurret::kDefaultUnlockBits, true);
        // The data objects are made again after the save value is reset, so that they load the
        // locked state. The pointers fetched before this are stale, hence the two assignments
        // below.
        GAMEDataManager::deleteInstance();
        GAMEDataManager::createInstance();
        turrets = GAMEDataManager::_dataTurret;
        currency = GAMEDataManager::_dataCurrency;
        const int price = c.gems ? unlockGem : unlockGold;
        // The currency not being used gets 5000, so a refusal cannot come from an empty purse, and
        // a payment from the wrong one shows. For a price of 300, one short means 299.
        currency->setGoldsNum(c.gems ? 5000 : price - c.shortBy);
        currency->setGemsNum(c.gems ? price - c.shortBy : 5000);
        // Forgets earlier host calls, so the event checks below see only what this case causes.
        host.clearCalls();

        GAMELayerChooseTurret* screen = enter();
        ASSERT_NE(screen, nullptr);
        ASSERT_FALSE(turrets->isTurretUnlock(8));
        Node* icon = GAMEUtility::seekNodeByName(screen, "turret008");
        auto* select = dynamic_cast<UiButton*>(GAMEUtility::seekNodeByName(screen, "btn_t008"));
        // While locked, the icon is drawn in grey and the select button carries the unlock
        // picture; both are checked again after the purchase.
        EXPECT_EQ(icon->programName(), Renderer::kGrayscaleProgram);
        EXPECT_EQ(select->normalImage(), GAMELayerChooseTurret::kUnlockFrame);

        tapInCell(screen, 8, "btn_t008");
        game.seconds(0.7f);
        auto* popup = dynamic_cast<GAMELayerUnlockTurret*>(GAMELayerPopup::topLayerPopup());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(turrets->getSelectTurrets().size(), 0u);  // a locked turret is not taken along
        auto* goldText = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(popup, "text_cost_gold"));
        auto* gemText = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(popup, "text_cost_gem"));
        EXPECT_EQ(goldText->string(), "x" + std::to_string(unlockGold));
        EXPECT_EQ(gemText->string(), "x" + std::to_string(unlockGem));
        EXPECT_EQ(dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(popup, "text_turret_name"))->string(), "Gatling");

        game.tap(popup, c.button);
        if (c.message) {
            game.seconds(0.4f + 0.7f);  // the unlock popup drops out, the message drops in
            // The unlock popup stays on the stack below the message, which is how it can come
            // back.
            ASSERT_EQ(GAMELayerPopup::stack().size(), 2u);
            auto* message = dynamic_cast<GAMELayerCommonPopup*>(GAMELayerPopup::topLayerPopup());
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->m_text, GAMELayer::textResource(c.message));
            EXPECT_FALSE(turrets->isTurretUnlock(8));
            EXPECT_EQ(c.gems ? currency->getGemsNum() : currency->getGoldsNum(), price - c.shortBy);
            EXPECT_TRUE(host.callsOf("trackEvent").empty());
            game.tap(message, "btn_ok");
            game.seconds(0.4f + 0.7f);  // and the unlock popup comes back
            // The same popup object returns, not a new one.
            EXPECT_EQ(GAMELayerPopup::topLayerPopup(), popup);
        } else {
            // Checked before the popup has dropped out: the unlock and the payment take effect
            // with the tap itself.
            EXPECT_TRUE(turrets->isTurretUnlock(8));
            // A balance equal to the price is enough and leaves exactly 0.
            EXPECT_EQ(c.gems ? currency->getGemsNum() : currency->getGoldsNum(), 0);
            EXPECT_EQ(c.gems ? currency->getGoldsNum() : currency->getGemsNum(), 5000);
            auto events = host.callsOf("trackEvent");
            // Asserted, not just expected, because the next line reads the first event.
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(std::get<std::string>(events[0].args[0]), c.event);
            // Both values were stored: a new run reads them back.
            GAMEDataManager::deleteInstance();
            GAMEDataManager::createInstance();
            EXPECT_TRUE(GAMEDataManager::_dataTurret->isTurretUnlock(8));
            EXPECT_EQ(c.gems ? GAMEDataManager::_dataCurrency->getGemsNum() : GAMEDataManager::_dataCurrency->getGoldsNum(), 0);
            // The screen still open redraws from the new data in the frames that follow.
            // `currency` stays stale until the next case fetches it again.
            turrets = GAMEDataManager::_dataTurret;
            game.seconds(0.4f);
            EXPECT_TRUE(GAMELayerPopup::stack().empty());
            EXPECT_EQ(icon->programName(), "");  // in colour on the next frame
            EXPECT_EQ(select->normalImage(), GAMELayerChooseTurret::kSelectFrame);
        }
    }
}

TEST_F(ChooseTurretFixture, NextNeedsATurretAndBackReturnsToTheLevelSelect) {
    GAMELayerChooseTurret* screen = enter();
    ASSERT_NE(screen, nullptr);
    // The loadout is empty here, so Next has to answer with a message and stay on this screen.
    game.tap(screen, "btn_next");
    game.seconds(0.7f);
    auto* message = dynamic_cast<GAMELayerCommonPopup*>(GAMELayerPopup::topLayerPopup());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->m_text, GAMELayer::textResource("choose_tower_no_selected_tower_tips"));
    game.back();
    game.seconds(0.4f);
    EXPECT_EQ(game.screenAs<GAMELayerChooseTurret>(), screen);  // the back key only closed the message

    // One turret is enough for Next to lead on to the item choice.
    tapInCell(screen, 7, "btn_t007");
    game.tap(screen, "btn_next");
    game.seconds(1.4f);
    ASSERT_NE(game.screenAs<GAMELayerChooseItem>(), nullptr);

    // The first pass starts from the item choice and the second from the level select, yet back
    // leads to the level select both times.
    for (bool key : {false, true}) {
        screen = enter();
        ASSERT_NE(screen, nullptr);
        if (key) game.back();
        else game.tap(screen, "btn_back");
        game.seconds(1.4f);
        EXPECT_NE(game.screenAs<GAMELayerSelect>(), nullptr);
    }
}

TEST_F(ChooseTurretFixture, FreshGamePostsTheTutorialEventOnceTheFadeHasEnded) {
    int posted = 0;
    // Registered before the screen is opened, so an event posted too early would be counted as
    // well.
    auto listener = Stage::instance().eventDispatcher().addCustomListener("enterChooseTurret", [&](CustomEvent&) { ++posted; });
    GAMESceneManager::getInstance()->gotoChooseTurretScene();
    // The wait is split by hand instead of calling `enter`: after 60 frames the fade is still
    // running, and 24 more take it past its end.
    game.seconds(1.0f);
    EXPECT_EQ(posted, 0);
    game.seconds(0.4f);
    EXPECT_EQ(posted, 1);
    // With a level unlocked the game no longer counts as fresh, so a second visit of the same
    // length must leave the count at 1.
    GAMEDataManager::_dataLevel->levelUnlock();
    enter();
    EXPECT_EQ(posted, 1);
    // The listener writes to the local counter, so it has to be removed before the test returns.
    Stage::instance().eventDispatcher().removeListener(listener.get());
}
