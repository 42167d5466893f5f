// HandsFixture: the real game booted headless on a small level drawn as text, driven only by
// touches posted to the stage as the window would post them. Each row of the picture is a map
// row from the top: 'R' road and buildable, 'r' road only, 'B' buildable, '.' neither. The level
// is written as level 1 into a scratch data folder searched first; waves can be switched off so
// a test sets out its own enemies.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GAME.h"
#include "app/GameApplication.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "host/HostBridge.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "map/BuildingInfoMap.h"
#include "map/GAMEPathArrow.h"
#include "map/NodeMap.h"
#include "platform/Audio.h"
#include "platform/AudioEngine.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullRenderer.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "app/GAMEUtility.h"
#include "screens/GAMELayerLoading.h"
#include "screens/GAMELayerPlay.h"
#include "support/RecordingHost.h"
#include "support/ScratchSaves.h"

namespace bw::test {

// An audio engine that remembers every effect asked for (the null engine forgets them).
class EffectLog final : public AudioEngine {
public:
    // The base class gets a resolver that hands each name back unchanged. The vector is borrowed,
    // so its owner has to outlive this engine.
    explicit EffectLog(std::vector<std::string>* played) : AudioEngine([](const std::string& n) { return n; }), m_played(played) {}
    const char* backendName() const override { return "effect log"; }
    bool preloadMusic(const std::string&) override { return true; }
    bool playMusic(const std::string&, bool) override { return true; }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic() override {}
    bool isMusicPlaying() const override { return false; }
    void setMusicVolume(float) override {}
    float musicVolume() const override { return 1; }
    bool preloadEffect(const std::string&) override { return true; }
    void unloadEffect(const std::string&) override {}
    // Gives back the new length of the list as the effect's id, so ids start at 1 and the third
    // effect gets 3, as long as nobody clears the list in between.
    int playEffect(const std::string& name, bool) override {
        m_played->push_back(name);
        return static_cast<int>(m_played->size());
    }
    void stopEffect(int) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    bool isEffectPlaying(int) const override { return false; }
    void setEffectsVolume(float) override {}
    float effectsVolume() const override { return 1; }

private:
    std::vector<std::string>* m_played;
};

// The defaults make a map of 8 by 5 tiles with one road along row 2. tmx() and levelJson() turn
// the fields into the text that HandsWorld writes to disk before the game boots.
struct HandsLevel {
    // There must be at least one row, and each row must be as wide as the first: columns()
    // measures only the first, and tmx() indexes every row by that width.
    std::vector<std::string> rows = {"BBBBBBBB", "BBBBBBBB", "RRRRRRRR", "BBBBBBBB", "BBBBBBBB"};
    struct Path {
        // Source and destination tile, column then row, with rows counted from the top as in the
        // picture.
        int sx, sy, dx, dy;
        bool flight = false;
    };
    // Runs from the left end to the right end of the default road. A test that changes the rows
    // has to set paths that fit them.
    std::vector<Path> paths = {{0, 2, 7, 2}};
    int mode = 0;
    int gold = 1000;
    int escape = 20;
    int needKill = 0;
    int timeSeconds = 0;
    // The Casual round files; one far-off spawn when empty (the battle then just waits).
    std::vector<std::string> rounds;

    int columns() const { return static_cast<int>(rows.front().size()); }
    // Writes a Tiled map with a ground layer of zeros and two object groups, one object per tile:
    // 'R' and 'r' go into pathNodes0, 'R' and 'B' into buildingInfo. An 'R' tile therefore appears
    // twice, and a '.' tile in neither group.
    std::string tmx() const {
        const int w = columns(), h = static_cast<int>(rows.size());
        std::string zeros;
        // The first entry has no comma in front, so a map of 2 by 2 gives "0,0,0,0".
        for (int i = 0; i < w * h; ++i) zeros += i ? ",0" : "0";
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
                        "renderorder=\"right-down\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                        "\" tilewidth=\"50\" tileheight=\"50\" infinite=\"0\">\n"
                        " <properties><property name=\"superTurretPos\" value=\"{25,25}\"/></properties>\n"
                        " <layer id=\"1\" name=\"ground0\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                        "\"><data encoding=\"csv\">" + zeros + "</data></layer>\n <objectgroup id=\"2\" name=\"pathNodes0\">\n";
        // One counter serves both object groups, so no two objects in the map share an id.
        int id = 10;
        // The box is 30 units wide and starts 10 units in from the corner of a 50 unit tile, so it
        // stays inside its tile: column 3, row 2 gives x 160 and y 110, and the box ends at 190
        // and 140.
        auto object = [&](int x, int y, const std::string& inner) {
            s += "  <object id=\"" + std::to_string(id++) + "\" x=\"" + std::to_string(x * 50 + 10) + "\" y=\"" +
                 std::to_string(y * 50 + 10) + "\" width=\"30\" height=\"30\"" + (inner.empty() ? "/>\n" : ">" + inner + "</object>\n");
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rows[y][x] == 'R' || rows[y][x] == 'r') object(x, y, "");
        s += " </objectgroup>\n <objectgroup id=\"3\" name=\"buildingInfo\">\n";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rows[y][x] == 'R' || rows[y][x] == 'B')
                    object(x, y, "<properties><property name=\"zorder\" type=\"int\" value=\"0\"/></properties>");
        return s + " </objectgroup>\n</map>\n";
    }
    // Builds the path list first and then sets it into the level object. A ground path between
    // one-digit tiles takes 55 characters; the whole text has to fit the 1024 bytes of s, since
    // snprintf cuts off what is longer.
    std::string levelJson() const {
        std::string p;
        for (const Path& q : paths) {
            char one[160];
            std::snprintf(one, sizeof one, "%s{\"srcx\":%d,\"srcy\":%d,\"srcz\":0,\"desx\":%d,\"desy\":%d,\"desz\":0%s}",
                          p.empty() ? "" : ",", q.sx, q.sy, q.dx, q.dy, q.flight ? ",\"isFlightPath\":true" : "");
            p += one;
        }
        char s[1024];
        // With no rounds given the count is still 1, because HandsWorld then writes one filler
        // round file. The count and the files on disk have to agree.
        std::snprintf(s, sizeof s,
                      "{\"mode\":%d,\"startgold\":%d,\"escape\":%d,\"needKill\":%d,\"timeSeconds\":%d,\"round\":%d,\"path\":[%s]}",
                      mode, gold, escape, needKill, timeSeconds, rounds.empty() ? 1 : static_cast<int>(rounds.size()), p.c_str());
        return s;
    }
};

// The centre of a node on screen.
inline Vec2 centreOf(const Node* n) {
    // The half size is in the node's own coordinates; convertToWorldSpace turns it into the stage
    // coordinates that touches use.
    const Size s = n->contentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

// Owns one running game for the length of a test. The stage, audio, log sink, host and battle seed
// it sets are global, so two of these must not be alive at once; a test that needs two battles
// puts each in its own block.
class HandsWorld {
public:
    // What the worlds made next keep of pictures (SizesOnly: as the simulator, no pixels).
    static inline NullRenderer::Pictures pictures = NullRenderer::Pictures::Decoded;

    // `stock` holds pairs of item id and uses left, while `items` are the ones taken into battle.
    // With `waves` false the round manager is dropped and no enemy comes by itself.
    explicit HandsWorld(const HandsLevel& level, const std::vector<int>& turrets = {7, 10, 11}, long seed = 7, bool waves = false,
                        const std::vector<int>& items = {}, const std::vector<std::pair<int, int>>& stock = {}) {
        // Starts from an empty stage that takes events, whatever an earlier test left behind.
        Stage::instance().shutdown();
        Stage::instance().eventDispatcher().setEnabled(true);
        // The level has to be on disk before the play layer is created further down.
        m_saves.dir().write("data/maps/level1.tmx", level.tmx());
        m_saves.dir().write("data/level/level1/level1.json", level.levelJson());
        const std::vector<std::string> rounds =
            level.rounds.empty() ? std::vector<std::string>{"[{\"id\":14,\"health\":1,\"speed\":1,\"time\":9999,\"path\":0}]"} : level.rounds;
        for (size_t r = 0; r < rounds.size(); ++r)
            m_saves.dir().write("data/level/level1/level1_round" + std::to_string(r + 1) + "_Casual.json", rounds[r]);
        // Put in front of the other folders, so the scratch level 1 is found before a file of the
        // same name elsewhere, while everything not written here still comes from the later
        // folders.
        m_saves.files().prependSearchPath(m_saves.dir().file("data"));
        auto resolve = [](const std::string& n) { return Files::current().fullPath(n); };
        m_graphics = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(pictures), resolve);
        m_graphics->install();
        Audio::install(std::make_unique<EffectLog>(&effects));
        // The sink captures this object, so the destructor has to take it out again.
        Log::setSink([this](LogLevel, const std::string& line) { m_log.push_back(line); });
        HostBridge::setCurrent(&m_host);
        m_app = std::make_unique<GameApplication>();
        EXPECT_TRUE(m_app->applicationDidFinishLaunching());
        GAMEBattleSetup::prepare(0, 0, turrets, items);
        // The store can only add, so the difference is added: with 5 uses left and 2 wanted, that
        // is -3. The count comes out exact whatever the item store held before.
        for (auto [id, uses] : stock)
            GAMEDataManager::_dataItem->addItemLeftUseTimes(id, uses - GAMEDataManager::_dataItem->getItemLeftUseTimes(id));
        GAMELayerLoading::addBattleSheets();
        // Set before the play layer exists, so the battle is created under this seed.
        GAMEWorld::setBattleSeed(seed);
        // Installed ahead of the play layer, so events sent while the battle is being set up are
        // noted too.
        Stage::instance().eventDispatcher().setCustomEventObserver([this](const std::string& n) { events.push_back(n); });
        m_play = GAMELayerPlay::create();
        // A constructor can't use the fatal ASSERT macros, so a failure is only reported here.
        // `world` then stays null and the rest of the set-up is skipped.
        EXPECT_TRUE(m_play);
        world = m_play ? m_play->world() : nullptr;
        EXPECT_TRUE(world);
        if (!world) return;
        if (!waves) world->m_roundManage.reset();
        auto scene = Scene::create();
        scene->addChild(m_play);
        Stage::instance().replaceScene(scene, 0);
        // One frame runs with the new scene before the test gets control, so every battle is
        // already a frame old when a test begins.
        frames(1);
    }
    // First the observer goes, since it captures this object, then the play layer, the stage and
    // the app. The members die after this body, so graphics, host and scratch files are still
    // there while the game is taken down.
    ~HandsWorld() {
        Stage::instance().eventDispatcher().setCustomEventObserver(nullptr);
        m_play.reset();
        Stage::instance().shutdown();
        m_app.reset();
        HostBridge::setCurrent(nullptr);
        Log::setSink(nullptr);
        GAMEWorld::setBattleSeed(-1);
        Audio::shutdown();  // the effect log points into this fixture
    }

    // Each step is the same fixed tick, so a number of frames is always the same game time,
    // however fast the machine runs.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Stage::instance().frame(GAME::kTick);
    }

    // Touches, as the window posts them: delivered at the start of the next frame.
    void touch(TouchPhase phase, Vec2 at, int id = 0) {
        // Posting only queues the touch; the frame after it delivers it. Every touch therefore
        // costs one frame of battle, and a tap costs two.
        Stage::instance().postTouches(phase, {{id, at}});
        frames(1);
    }
    // Both fingers go in one post with ids 0 and 1, so the game gets them as one two-finger touch.
    void touches(TouchPhase phase, Vec2 a, Vec2 b) {
        Stage::instance().postTouches(phase, {{0, a}, {1, b}});
        frames(1);
    }
    void tap(Vec2 at) {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }
    // Drags from `from` through each point, waiting `settle` frames at each, and lets go at the last.
    void drag(Vec2 from, const std::vector<Vec2>& through, int settle = 0) {
        // Takes one frame for the press, 1 + settle for each point and one for the release: a
        // single point with settle 1 makes four frames. With no points it presses and releases on
        // the spot.
        touch(TouchPhase::Began, from);
        for (Vec2 p : through) {
            touch(TouchPhase::Moved, p);
            frames(settle);
        }
        touch(TouchPhase::Ended, through.empty() ? from : through.back());
    }

    // Screen point of a tile's centre, and the finger point that lifts a turret onto that tile.
    Vec2 tileOnScreen(int col, int row) const {
        // Goes from tile to map position to screen, so the result follows the map's present zoom
        // and pan. Ask again after a gesture.
        return world->m_map->convertToWorldSpace(world->getMapPositionByTileCoordinate(Vec2(float(col), float(row))));
    }
    Vec2 fingerFor(int col, int row) const {
        // A dragged turret sits kTurretLift map units above the finger, so the finger goes that
        // much lower, scaled with the map. The extra 5 units put the turret slightly off the
        // centre but still well inside the tile.
        return tileOnScreen(col, row) - Vec2(0, GAMEWorld::kTurretLift * world->m_map->scale()) + Vec2(0, 5);
    }
    // Null when the bar has no icon of that name. The world keeps ownership.
    Sprite* icon(const std::string& name) const {
        for (auto& i : world->m_turretIcons)
            if (i->name() == name) return i.get();
        return nullptr;
    }
    // Counts the turret nodes among the map's children and not the entries in m_turrets, so a test
    // can compare the two.
    size_t turretsOnMap() const {
        size_t n = 0;
        for (auto& c : world->m_map->children()) n += dynamic_cast<GAMETurret*>(c.get()) != nullptr;
        return n;
    }
    bool built(int col, int row) const { return BuildingInfoMap::sharedBuildingInfoMap()->isHasBuilt(col, row); }
    // Matches any part of the effect's name, while count() below wants the whole event name.
    size_t sounds(const std::string& fragment) const {
        size_t n = 0;
        for (const auto& e : effects) n += e.find(fragment) != std::string::npos;
        return n;
    }
    size_t count(const std::string& event) const {
        size_t n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }

    // A walking enemy standing on a road tile, heading for `des` (no route of its own yet).
    GAMEEnemy* enemyOn(int col, int row, int desCol, int desRow) {
        // Puts the enemy in place by hand, without the round manager, so it also works in a world
        // made without waves.
        Rc<GAMEEnemy> e = GAMEEnemy::create(14);
        EXPECT_TRUE(e);
        if (!e) return nullptr;
        NodeMap* nodes = NodeMap::sharedMap();
        e->setPosition(world->getMapPositionByTileCoordinate(Vec2(float(col), float(row))));
        e->m_currNode = nodes->getNode(col, row, 0);
        e->m_desNode = nodes->getNode(desCol, desRow, 0);
        // The destination is the only checkpoint.
        e->m_checkPointList = {e->m_desNode};
        // The map and m_enemies both have to hold it: one makes it a node on the map, the other
        // makes it part of the battle. The returned pointer is good only while one of them still
        // does.
        world->m_map->addChild(e, 10);
        world->m_enemies.push_back(e);
        return e.get();
    }

    // Belongs to the play layer and is null if that could not be created.
    GAMEWorld* world = nullptr;
    std::vector<std::string> effects;
    std::vector<std::string> events;

private:
    // Declared first and so destroyed last, after everything that may still read the scratch
    // files.
    ScratchSaves m_saves;
    RecordingHost m_host;
    std::unique_ptr<GraphicsContext> m_graphics;
    std::unique_ptr<GameApplication> m_app;
    Rc<GAMELayerPlay> m_play;
    std::vector<std::string> m_log;
};

} // namespace bw::test
