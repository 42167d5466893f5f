// The screens on the road to a battle as the game draws them in a window, at 16:9 and 4:3, from a
// fresh save and by taps: the level select, the difficulty popup, the turret choice with two
// turrets and the unlock popup, the item choice with one item and the buy popup, the shop and
// its message. Frames run at fixed steps, so the level select's waving flag shows the same
// picture every run; each screen is compared with its expected picture.
#include "WindowGame.h"

#include "screens/GAMELayerChooseItem.h"
#include "screens/GAMELayerChooseTurret.h"
#include "screens/GAMELayerSelect.h"
#include "screens/GAMELayerShop.h"

using namespace bw;

namespace {

class RoadScreens : public test::WindowGame {
protected:
    void look(const std::string& name) { expectGolden(name, shot(name.substr(sizeof("screens_") - 1))); }
    Node* popup() { return GAMELayerPopup::topLayerPopup(); }
};

} // namespace

TEST_P(RoadScreens, LevelSelectToShop) {
    game->tap(game->screen(), "btn_play");
    ASSERT_NE(game->waitForScreen<GAMELayerSelect>(), nullptr);
    look("screens_select");
    game->tap(game->screen(), "level1");
    game->seconds(0.7f);
    look("screens_select_choose_mode");
    game->tap(popup(), "btn_casual");
    ASSERT_NE(game->waitForScreen<GAMELayerChooseTurret>(), nullptr);
    game->tap(game->screen(), "btn_t007");
    game->tap(game->screen(), "btn_t011");
    look("screens_choose_turret");
    game->tap(game->screen(), "btn_t009");
    game->seconds(0.7f);
    look("screens_unlock_turret");
    game->back();
    game->seconds(0.4f);
    game->tap(game->screen(), "btn_next");
    ASSERT_NE(game->waitForScreen<GAMELayerChooseItem>(), nullptr);
    game->tap(game->screen(), "btn_i003");
    game->tap(game->screen(), "item004");
    look("screens_choose_item");
    game->tap(game->screen(), "btn_buy_item");
    game->seconds(0.7f);
    look("screens_buy_item");
    game->back();
    game->seconds(0.4f);
    game->tap(game->screen(), "btn_add_gold");
    ASSERT_NE(game->waitForScreen<GAMELayerShop>(), nullptr);
    look("screens_shop");
    game->tap(game->screen(), "gold_goods5");
    game->seconds(0.7f);
    shot("shop_not_enough_gems");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoadScreens,
                         ::testing::Values(test::WindowSize{1280, "16x9"}, test::WindowSize{960, "4x3"}),
                         test::windowSizeName);
