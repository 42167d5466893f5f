// The shop in the real game, headless: each gold offer with exactly the gems it costs and with
// one gem short, and the shop pushed over the level select and popped back to it unchanged.
#include <gtest/gtest.h>

#include <string>

#include "app/GAMESceneManager.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "host/DesktopHost.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPageView.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerCommonPopup.h"
#include "screens/GAMELayerSelect.h"
#include "screens/GAMELayerSelectChooseMode.h"
#include "screens/GAMELayerShop.h"
#include "screens/HeadlessGame.h"

using namespace bw;

namespace {

struct ShopFixture : ::testing::Test {
    test::ScratchSaves saves;
    DesktopHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    void SetUp() override { game.boot(host); }
    GAMELayerShop* enterShop() {
        GAMESceneManager::getInstance()->gotoShopScene();
        game.seconds(1.4f);
        return game.screenAs<GAMELayerShop>();
    }
};

} // namespace

TEST_F(ShopFixture, EachOfferWithExactlyItsGemsAndWithOneShort) {
    GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency;
    GAMELayerShop* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(GAMEUtility::seekNodeByName(shop, "btn_add_gold")->isVisible());
    EXPECT_FALSE(GAMEUtility::seekNodeByName(shop, "btn_add_gems")->isVisible());
    const int expected[][2] = {{1000, 40}, {2500, 80}, {5000, 140}, {25000, 600}, {50000, 1000}};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("offer " + std::to_string(n));
        const int gold = expected[n - 1][0], gems = expected[n - 1][1];
        currency->setGoldsNum(7);
        currency->setGemsNum(gems - 1);
        game.tap(shop, "gold_goods" + std::to_string(n));
        auto* message = dynamic_cast<GAMELayerCommonPopup*>(GAMELayerPopup::topLayerPopup());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->m_text, GAMELayer::textResource("shop_not_enough_gems"));
        EXPECT_EQ(currency->getGoldsNum(), 7);
        EXPECT_EQ(currency->getGemsNum(), gems - 1);
        game.seconds(0.7f);
        game.tap(message, "btn_ok");
        game.seconds(0.4f);

        currency->setGemsNum(gems);
        game.tap(shop, "gold_goods" + std::to_string(n));
        EXPECT_TRUE(GAMELayerPopup::stack().empty());
        EXPECT_EQ(currency->getGoldsNum(), 7 + gold);
        EXPECT_EQ(currency->getGemsNum(), 0);
        EXPECT_EQ(shop->m_textGolds->string(), std::to_string(7 + gold));  // the bar follows on the next frame
        EXPECT_EQ(shop->m_textGems->string(), "0");
    }
    // A tag outside the table buys nothing.
    currency->setGemsNum(5000);
    shop->buy(5);
    shop->buy(-1);
    EXPECT_EQ(currency->getGemsNum(), 5000);
}

TEST_F(ShopFixture, LeavingReturnsToTheLevelSelectAsItWas) {
    while (GAMEDataManager::_dataLevel->getUnlockedLevels() < 13) GAMEDataManager::_dataLevel->levelUnlock();
    GAMESceneManager::getInstance()->gotoSelectScene();
    game.seconds(1.4f);
    GAMELayerSelect* select = game.screenAs<GAMELayerSelect>();
    ASSERT_NE(select, nullptr);
    Rc<Node> keep(select);
    select->m_pageView->setCurrentPage(0);
    select->judgeLeftRightBtn();
    Scene* selectScene = Stage::instance().runningScene();

    for (const char* way : {"btn_back", "back key"}) {
        SCOPED_TRACE(way);
        game.tap(select, "btn_shop");
        game.seconds(1.4f);
        GAMELayerShop* shop = game.screenAs<GAMELayerShop>();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(Stage::instance().sceneStackDepth(), 2u);
        if (std::string(way) == "btn_back") game.tap(shop, "btn_back");
        else game.back();
        game.seconds(1.4f);
        EXPECT_EQ(Stage::instance().runningScene(), selectScene);
        EXPECT_EQ(game.screen(), select);
        EXPECT_EQ(Stage::instance().sceneStackDepth(), 1u);
        EXPECT_EQ(select->m_pageView->currentPage(), 0);  // the page turned before the shop, not the newest
        EXPECT_FALSE(select->m_btnLeft->isEnabled());
    }
    // And the level select still works.
    game.tap(select, "level1");
    game.seconds(0.7f);
    EXPECT_NE(dynamic_cast<GAMELayerSelectChooseMode*>(GAMELayerPopup::topLayerPopup()), nullptr);
}
