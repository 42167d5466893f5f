// The layer base on its own: loading a screen's layout through the ui table (fitted to a wide
// screen, timeline played), a popup remembering its panel where the fitted layout put it, and the
// button rule (sound on touch-down, action on touch-up) on the real main menu.
#include <gtest/gtest.h>

#include "data/GAMEResManage.h"
#include "data/GAMESoundManage.h"
#include "data/GAMESoundMapping.h"
#include "host/DesktopHost.h"
#include "platform/ui/Timeline.h"
#include "platform/ui/UiLayout.h"
#include "screens/GAMELayerPopup.h"
#include "screens/HeadlessGame.h"

using namespace bw;

namespace {

const char* kWideLayout = R"({
  "designSize": [1120, 720],
  "root": {"type": "Panel", "name": "root", "children": [
    {"type": "Node", "name": "corner", "size": [100, 50], "anchor": [0.5, 0.5], "layout": {"right": 20, "top": 20}},
    {"type": "Node", "name": "bg", "size": [400, 300], "anchor": [0.5, 0.5], "layout": {"centerX": 0, "centerY": 0}}]},
  "timeline": {"fps": 30, "duration": 30, "tracks": [
    {"target": "corner", "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 30, "value": 255}]}]}
})";

class PlainLayer : public GAMELayer {};
class PlainPopup : public GAMELayerPopup {};

struct LayerBaseFixture : ::testing::Test {
    test::ScratchSaves saves;
    test::HeadlessGame game{saves};
    void SetUp() override {
        // The ui table's "screen_wait_csb" row points at a test layout in the scratch data folder.
        saves.dir().write("data/ui/wide.json", kWideLayout);
        // The shop key is left without a file on purpose.
        ASSERT_TRUE(test::writeScreenUiTable(saves.dir().file("data"), {{"screen_wait_csb", "ui/wide.json"}, {"shop_csb", ""}}));
        Stage::instance().setWindowSize(1280, 720);
        GAMEResManage::deleteInstance();
    }
    void TearDown() override {
        GAMEResManage::deleteInstance();
        Stage::instance().setWindowSize(1120, 720);
    }
};

} // namespace

TEST_F(LayerBaseFixture, InitRootNodeFitsTheLayoutToTheVisibleSizeAndPlaysItsTimeline) {
    auto layer = makeRc<PlainLayer>();
    ASSERT_TRUE(layer->initRootNode(UI_SCREEN_WAIT_CSB, true, true, false));
    ASSERT_NE(layer->m_rootNode, nullptr);
    EXPECT_EQ(layer->m_rootNode->parent(), layer.get());
    EXPECT_EQ(layer->m_rootNode->contentSize(), Size(1280, 720));
    Node* corner = GAMEUtility::seekNodeByName(layer->m_rootNode, "corner");
    EXPECT_EQ(corner->position(), Vec2(1280 - 20 - 50, 720 - 20 - 25));  // the right rule applied again
    Timeline* t = static_cast<UiLayout*>(layer->m_rootNode)->timeline();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isPlaying());
    EXPECT_FALSE(t->isLooping());

    auto unfitted = makeRc<PlainLayer>();
    ASSERT_TRUE(unfitted->initRootNode(UI_SCREEN_WAIT_CSB, false, false, false));
    EXPECT_EQ(unfitted->m_rootNode->contentSize(), Size(1120, 720));
    EXPECT_EQ(static_cast<UiLayout*>(unfitted->m_rootNode)->timeline(), nullptr);
}

TEST_F(LayerBaseFixture, AKeyWithoutALayoutFileFailsWithALogLine) {
    auto layer = makeRc<PlainLayer>();
    EXPECT_FALSE(layer->initRootNode(UI_SHOP_CSB, true, false, false));
    EXPECT_EQ(layer->m_rootNode, nullptr);
    EXPECT_TRUE(game.logged("no layout file for ui id 26"));
}

TEST_F(LayerBaseFixture, PopupRemembersItsPanelWhereTheFittedLayoutPutIt) {
    auto popup = makeRc<PlainPopup>();
    ASSERT_TRUE(popup->initRootNode(UI_SCREEN_WAIT_CSB, true, false, false));
    EXPECT_EQ(popup->m_bgOriginPos, Vec2(640, 360));  // centred on 1280, not on the 1120 design
}

namespace {
struct MenuButtonFixture : ::testing::Test {
    test::ScratchSaves saves;
    DesktopHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    void SetUp() override { game.boot(host); }
};
} // namespace

TEST_F(MenuButtonFixture, ButtonsSoundOnTouchDownAndActOnTouchUp) {
    Node* button = GAMEUtility::seekNodeByName(game.screen(), "btn_setting");
    Vec2 centre = button->convertToWorldSpace({button->contentSize().width / 2, button->contentSize().height / 2});
    const char* click = "sound/android/effect_btn_pressed.ogg";
    ASSERT_TRUE(GAMESoundManage::getInstance()->isCanPlayEffect(click));

    Stage::instance().postTouches(TouchPhase::Began, {{0, centre}});
    game.frames(1);
    EXPECT_FALSE(GAMESoundManage::getInstance()->isCanPlayEffect(click));  // just played
    EXPECT_TRUE(GAMELayerPopup::stack().empty());                          // nothing done yet
    game.seconds(0.2f);
    Stage::instance().postTouches(TouchPhase::Ended, {{0, centre}});
    game.frames(1);
    EXPECT_EQ(GAMELayerPopup::stack().size(), 1u);
    EXPECT_TRUE(GAMESoundManage::getInstance()->isCanPlayEffect(click));  // no second click on release

    // A press that slides off the button and lifts there does nothing.
    game.seconds(0.7f);
    GAMELayerPopup::topLayerPopup()->close();
    game.seconds(0.4f);
    Stage::instance().postTouches(TouchPhase::Began, {{0, centre}});
    Stage::instance().postTouches(TouchPhase::Moved, {{0, {560, 360}}});
    Stage::instance().postTouches(TouchPhase::Ended, {{0, {560, 360}}});
    game.frames(1);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
}
