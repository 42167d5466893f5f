// The committed layouts built by the game's own loader (null renderer): every one builds without a
// warning, and the timelines behave as the battle and the end screens drive them: the victory
// animation fires its four corner events during "shengcheng" and then ends, the defeat
// animation fires "particle", one-shot effects remove themselves, walk cycles loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GAMEUtility.h"
#include "data/GAMEResKeys.h"
#include "platform/Files.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullRenderer.h"
#include "platform/Plist.h"
#include "platform/Stage.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Timeline.h"

namespace {

// The six hand-made screens may be missing from a checkout that has only the generated layouts.
bool handMade(const std::string& key) {
    for (const char* k : {"main_menu_csb", "main_menu_setting_csb", "ui_common_csb", "rate_csb", "fb_connect_csb",
                          "common_top_bar_csb"})
        if (key == k) return true;
    return false;
}

// The particle system tries a texture beside its emitter file before the asset root, and logs the
// first miss; the emitters name their textures from the asset root. Such a line is not the
// layout's fault when the texture is found the second way.
bool particleTextureFoundTheSecondWay(const std::string& line) {
    const std::string prefix = "texture: cannot find \"particles/";
    if (line.rfind(prefix, 0) != 0 || line.back() != '"') return false;
    return bw::Files::current().exists(line.substr(prefix.size(), line.size() - prefix.size() - 1));
}

struct CommittedLayouts : ::testing::Test {
    bw::Stage& stage = bw::Stage::instance();
    std::unique_ptr<bw::GraphicsContext> gfx;
    bw::Rc<bw::Scene> scene;
    std::vector<std::string> warnings;

    void SetUp() override {
        stage.shutdown();
        gfx = std::make_unique<bw::GraphicsContext>(std::make_unique<bw::NullRenderer>(),
                                                    [](const std::string& n) { return bw::Files::current().fullPath(n); });
        gfx->install();
        bw::Log::setSink([this](bw::LogLevel level, const std::string& line) {
            if (level >= bw::LogLevel::Warn && !particleTextureFoundTheSecondWay(line)) warnings.push_back(line);
        });
        scene = bw::Scene::create();
        stage.runWithScene(scene);
    }
    void TearDown() override {
        stage.shutdown();
        scene.reset();
        bw::Log::setSink(nullptr);
        gfx.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) stage.frame(1 / 60.f);
    }
    static std::string fileOf(const char* table, int id) {
        auto list = bw::Plist::readFile(bw::Files::current(), table);
        if (!list || id >= static_cast<int>(list->asList().size())) return {};
        return list->asList()[id].asString();
    }
};

} // namespace

TEST_F(CommittedLayouts, EveryTableEntryBuildsWithoutAWarning) {
    struct Table {
        GAMEResKeys::Table table;
        const char* file;
    };
    for (Table t : {Table{GAMEResKeys::Table::Ui, "xml/ui.xml"}, Table{GAMEResKeys::Table::Effect, "xml/effect.xml"}}) {
        for (int id = 0; id < GAMEResKeys::count(t.table); ++id) {
            std::string key = GAMEResKeys::key(t.table, id), file = fileOf(t.file, id);
            SCOPED_TRACE(key + " -> " + file);
            ASSERT_FALSE(file.empty());
            if (handMade(key) && !bw::Files::current().exists(file)) continue;
            warnings.clear();
            bw::LayoutLoader loader;
            auto root = loader.load(file);
            ASSERT_TRUE(root);
            scene->addChild(root);
            frames(2);
            root->removeFromParent();
            for (const auto& w : warnings) ADD_FAILURE() << w;
        }
    }
}

TEST_F(CommittedLayouts, VictoryFiresItsCornerEventsThenLoops) {
    bw::LayoutLoader loader;
    auto root = loader.load(fileOf("xml/ui.xml", GAMEResKeys::find(GAMEResKeys::Table::Ui, "play_victory_csb")));
    ASSERT_TRUE(root);
    scene->addChild(root);
    bw::Timeline* t = bw::Timeline::of(GAMEUtility::seekNodeByName(root.get(), "victory_node"));
    ASSERT_NE(t, nullptr);
    std::vector<std::string> events;
    bool ended = false;
    t->setFrameEventHandler([&](const std::string& e) { events.push_back(e); });
    t->setAnimationEndCallback("shengcheng", [&] {
        ended = true;
        t->playAnimation("xunhuan", true);
    });
    ASSERT_TRUE(t->playAnimation("shengcheng", false));
    frames(150);  // 40 frames at 30 per second, with room
    EXPECT_EQ(events, (std::vector<std::string>{"leftUp", "rightUp", "leftDown", "rightDown"}));
    EXPECT_TRUE(ended);
    EXPECT_EQ(t->playingAnimation(), "xunhuan");
    for (const char* corner : {"leftUp", "rightUp", "leftDown", "rightDown"})
        EXPECT_NE(GAMEUtility::seekNodeByName(root.get(), corner), nullptr) << corner;
}

TEST_F(CommittedLayouts, DefeatFiresParticleOnce) {
    bw::LayoutLoader loader;
    auto root = loader.load(fileOf("xml/ui.xml", GAMEResKeys::find(GAMEResKeys::Table::Ui, "play_defeat_csb")));
    ASSERT_TRUE(root);
    scene->addChild(root);
    bw::Timeline* t = bw::Timeline::of(GAMEUtility::seekNodeByName(root.get(), "defeat_node"));
    ASSERT_NE(t, nullptr);
    std::vector<std::string> events;
    t->setFrameEventHandler([&](const std::string& e) { events.push_back(e); });
    t->play(0, false);
    frames(180);
    EXPECT_EQ(events, std::vector<std::string>{"particle"});
}

TEST_F(CommittedLayouts, OneShotEffectsRemoveThemselvesAndWalksLoop) {
    for (const char* key : {"blue_explode_csb", "red_explode_csb", "jiqiang_daji_csb", "turret_level_up_csb",
                            "time_machine_ani_csb", "quan_ping_attack_ani_csb"}) {
        SCOPED_TRACE(key);
        auto node = GAMEUtility::runCommonActionTimeLine(
            fileOf("xml/effect.xml", GAMEResKeys::find(GAMEResKeys::Table::Effect, key)), false);
        ASSERT_TRUE(node);
        scene->addChild(node);
        frames(120);  // every one-shot lasts under a second and a half
        EXPECT_EQ(node->parent(), nullptr);
    }
    bw::LayoutLoader loader;
    auto walk = loader.load(fileOf("xml/effect.xml", GAMEResKeys::find(GAMEResKeys::Table::Effect, "e022_move_csb")));
    ASSERT_TRUE(walk);
    scene->addChild(walk);
    bw::Timeline* t = walk->runTimeline();
    ASSERT_NE(t, nullptr);
    int passes = 0;
    t->setAnimationEndCallback("moveLeft", [&] { ++passes; });
    ASSERT_TRUE(t->playAnimation("moveLeft", true));
    frames(60);  // one second: eight-frame cycle at 20 per second loops twice and a half
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(t->playingAnimation(), "moveLeft");
}

// The battle map's safe area starts 85 points from the top and the bottom of the view: the HUD's
// bars and buttons must stay in those two bands at every width from 4:3 to 21:9.
TEST_F(CommittedLayouts, BattleHudKeepsToTheTopAndBottomBands) {
    bw::LayoutLoader loader;
    auto root = loader.load(fileOf("xml/ui.xml", GAMEResKeys::find(GAMEResKeys::Table::Ui, "play_csb")));
    ASSERT_TRUE(root);
    scene->addChild(root);
    for (float width : {960.f, 1120.f, 1280.f, 1680.f}) {
        SCOPED_TRACE(width);
        root->fitTo({width, 720});
        struct Band {
            const char* name;
            bool top;
        };
        for (Band b : {Band{"top_bar_normal", true}, Band{"top_bar_time", true}, Band{"top_bar_no_time", true},
                       Band{"btn_play", true}, Band{"btn_speed_up", true}, Band{"btn_setting", true},
                       Band{"turret_panel", false}, Band{"item_panel", false}}) {
            bw::Node* n = GAMEUtility::seekNodeByName(root.get(), b.name);
            ASSERT_NE(n, nullptr) << b.name;
            bw::Size s = n->contentSize();
            bw::Vec2 lo = n->convertToWorldSpace({0, 0}), hi = n->convertToWorldSpace({s.width, s.height});
            EXPECT_GE(lo.x, 0) << b.name;
            EXPECT_LE(hi.x, width) << b.name;
            if (b.top) {
                EXPECT_GE(lo.y, 720 - 85) << b.name;
                EXPECT_LE(hi.y, 720) << b.name;
            } else {
                EXPECT_GE(lo.y, 0) << b.name;
                EXPECT_LE(hi.y, 85) << b.name;
            }
        }
        // the three top bars share one place; the buttons sit to its right without touching it
        bw::Node* bar = GAMEUtility::seekNodeByName(root.get(), "top_bar_time");
        bw::Node* play = GAMEUtility::seekNodeByName(root.get(), "btn_play");
        float barRight = bar->convertToWorldSpace({bar->contentSize().width, 0}).x;
        EXPECT_LT(barRight, play->convertToWorldSpace({0, 0}).x);
        bw::Node* turrets = GAMEUtility::seekNodeByName(root.get(), "turret_panel");
        bw::Node* items = GAMEUtility::seekNodeByName(root.get(), "item_panel");
        EXPECT_LT(turrets->convertToWorldSpace({turrets->contentSize().width, 0}).x, items->convertToWorldSpace({0, 0}).x);
    }
}
