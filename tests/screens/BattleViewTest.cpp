// Where the battle map starts: the choice itself on small made-up maps, and every shipped level
// at 4:3, 16:9 and 21:9 in the real game, with no road cell (spawns and exits included) off the
// screen or under the HUD; zooming out from a smaller start stops at it, zooming in to scale 1
// centres the map as before.
#include <gtest/gtest.h>

#include "app/GAMESceneManager.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEMapView.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "host/DesktopHost.h"
#include "screens/GAMELayerPlay.h"
#include "screens/HeadlessGame.h"

using namespace bw;

TEST(MapViewChoice, KeepsTheCentredMapWhenTheRoadIsClearAndGivesItRoomWhenNot) {
    const Size screen{1000, 600}, map{1000, 600};
    const std::vector<Rect> bar = {{0, 0, 300, 80}};  // a turret bar at the lower left
    // A road across the middle: nothing to change.
    const GAMEMapView same = GAMEMapView::choose(screen, map, {{0, 280, 1000, 40}}, bar);
    EXPECT_FLOAT_EQ(same.scale, 1);
    EXPECT_EQ(same.position, Vec2(0, 0));
    EXPECT_TRUE(same.clear);

    // A road cell under the bar: the map shrinks as little as it must and the cell comes clear.
    const std::vector<Rect> road = {{100, 10, 30, 30}, {100, 500, 30, 30}, {900, 300, 30, 30}};
    const GAMEMapView room = GAMEMapView::choose(screen, map, road, bar);
    EXPECT_TRUE(room.clear);
    EXPECT_LT(room.scale, 1);
    EXPECT_GE(room.scale, 0.85f);
    EXPECT_TRUE(GAMEMapView::showsRoadClear(room.scale, room.position, screen, road, bar));
    EXPECT_FALSE(GAMEMapView::showsRoadClear(room.scale + 0.01f, GAMEMapView::centred(room.scale + 0.01f, screen, map),
                                             screen, road, bar));

    // A road wider than the screen at scale 1 (a 4:3 screen, a wide map): all of it comes on screen.
    const GAMEMapView narrow = GAMEMapView::choose({960, 720}, {1300, 750}, {{0, 300, 30, 30}, {1270, 300, 30, 30}}, {});
    EXPECT_TRUE(narrow.clear);
    EXPECT_NEAR(narrow.scale, 0.75f, 0.011f);  // the far cell's centre at the screen's edge

    // Covered whatever the view: reported, and the smallest view is used.
    const GAMEMapView none = GAMEMapView::choose(screen, map, {{0, 0, 1000, 600}}, {{0, 0, 1000, 600}});
    EXPECT_FALSE(none.clear);
    EXPECT_FLOAT_EQ(none.scale, GAMEMapView::kSmallestScale);
}

namespace {

struct Aspect {
    int width;
    const char* name;
};

class BattleView : public ::testing::TestWithParam<Aspect> {
protected:
    test::ScratchSaves saves;
    DesktopHost host;  // outlives the game
    test::HeadlessGame game{saves};
    void SetUp() override {
        Stage::instance().setWindowSize(GetParam().width, 720);
        game.boot(host);
    }
    void TearDown() override {
        game.shutDown();
        Stage::instance().setWindowSize(1120, 720);
    }
    GAMEWorld* startBattle(int levelIndex) {
        if (!GAMEBattleSetup::prepare(levelIndex, 0, {7, 10, 11}, {})) return nullptr;
        GAMESceneManager::getInstance()->gotoLoadingScene();
        // Through the loading screen: the battle before is still on screen until it starts.
        for (int i = 0; i < 600 && game.screenAs<GAMELayerPlay>(); ++i) game.frames(1);
        if (!game.waitForScreen<GAMELayerPlay>()) return nullptr;
        return GAMEWorld::existingGameWorld();
    }
};

} // namespace

TEST_P(BattleView, EveryLevelStartsWithItsWholeRoadClearOfTheHud) {
    for (int level = 0; level < 18; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        GAMEWorld* world = startBattle(level);
        ASSERT_NE(world, nullptr);
        ASSERT_EQ(GAMEDataManager::_dataLevel->getCurrLevel(), level);
        const std::vector<Rect> road = world->roadCells(), hud = world->hudCover();
        ASSERT_FALSE(road.empty());
        ASSERT_GE(hud.size(), 4u);  // a top bar, the two bars and the buttons
        EXPECT_GE(world->m_map->scale(), GAMEMapView::kSmallestScale);
        EXPECT_TRUE(GAMEMapView::showsRoadClear(world->m_map->scale(), world->m_map->position(), world->m_visibleSize,
                                                road, hud));
    }
}

TEST_P(BattleView, ZoomRunsFromTheStartingViewToTwiceTheSize) {
    // Level 17's road runs under the bars at scale 1 on the narrower screens.
    GAMEWorld* world = startBattle(16);
    ASSERT_NE(world, nullptr);
    GAMEMap* map = world->m_map;
    const float start = map->scale();
    const Vec2 placed = map->position();
    if (start >= 1.0f) GTEST_SKIP() << "level 17 starts at scale 1 on this screen";
    const Vec2 c{world->m_visibleSize.width / 2, world->m_visibleSize.height / 2};
    auto pinch = [&](float from, float to) {
        Touch a{0, c - Vec2(from, 0)}, b{1, c + Vec2(from, 0)};
        Event e;
        std::vector<Touch*> both{&a, &b};
        world->onTouchesBegan(both, e);
        world->onTouchesMoved(both, e);
        a.location = c - Vec2(to, 0);
        b.location = c + Vec2(to, 0);
        world->onTouchesMoved(both, e);
        world->onTouchesEnded(both, e);
    };
    pinch(300, 100);  // out: no smaller than the start
    EXPECT_FLOAT_EQ(map->scale(), start);
    EXPECT_EQ(map->position(), placed);
    pinch(100, 100 + 750);  // in by 1.0: past scale 1
    EXPECT_GT(map->scale(), 1.0f);
    pinch(1000, 1000 - 750 * (map->scale() - 1));  // back to exactly 1: centred as ever
    EXPECT_NEAR(map->scale(), 1.0f, 1e-4f);
    const Size v = world->m_visibleSize, content = map->contentSize();
    EXPECT_NEAR(map->position().x, (v.width - content.width) * 0.5f, 0.5f);
    EXPECT_NEAR(map->position().y, (v.height - content.height) * 0.5f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Aspects, BattleView, ::testing::Values(Aspect{960, "4x3"}, Aspect{1280, "16x9"}, Aspect{1680, "21x9"}),
                         [](const auto& info) { return std::string(info.param.name); });
