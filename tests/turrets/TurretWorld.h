// TurretWorld: the real game booted headless with a battle running, for turret tests. Either the
// shipped level 1 or a small open field of the test's own (every tile both road and buildable,
// one path from the left edge to the right), written as level 1 into a scratch data folder
// searched first. Waves are switched off so a test sets out its own enemies; the world still
// steps enemies, turrets and effects on the game clock, tick by tick.
#pragma once

#include <cmath>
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
#include "map/NodeMap.h"
#include "platform/Audio.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullAudioEngine.h"
#include "platform/NullRenderer.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "screens/GAMELayerLoading.h"
#include "screens/GAMELayerPlay.h"
#include "support/RecordingHost.h"
#include "support/ScratchSaves.h"

namespace bw::test {

// An open field `columns` x `rows`: every tile is a road cell and buildable; the level's one
// path runs along row `rows / 2` from the left edge to the right.
struct FieldLevel {
    int columns = 6;
    int rows = 3;
    bool withFlightPath = false;  // a second path, flown, along row 0

    std::string tmx() const {
        std::string zeros;
        for (int i = 0; i < columns * rows; ++i) zeros += i ? ",0" : "0";
        const std::string w = std::to_string(columns), h = std::to_string(rows);
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
                        "renderorder=\"right-down\" width=\"" + w + "\" height=\"" + h +
                        "\" tilewidth=\"50\" tileheight=\"50\" infinite=\"0\">\n"
                        " <properties><property name=\"superTurretPos\" value=\"{25,25}\"/></properties>\n"
                        " <layer id=\"1\" name=\"ground0\" width=\"" + w + "\" height=\"" + h +
                        "\"><data encoding=\"csv\">" + zeros + "</data></layer>\n <objectgroup id=\"2\" name=\"pathNodes0\">\n";
        int id = 10;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                s += "  <object id=\"" + std::to_string(id++) + "\" x=\"" + std::to_string(x * 50 + 10) + "\" y=\"" +
                     std::to_string(y * 50 + 10) + "\" width=\"30\" height=\"30\"/>\n";
        s += " </objectgroup>\n <objectgroup id=\"3\" name=\"buildingInfo\">\n";
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                s += "  <object id=\"" + std::to_string(id++) + "\" x=\"" + std::to_string(x * 50 + 10) + "\" y=\"" +
                     std::to_string(y * 50 + 10) +
                     "\" width=\"30\" height=\"30\"><properties><property name=\"zorder\" type=\"int\" value=\"0\"/>"
                     "</properties></object>\n";
        return s + " </objectgroup>\n</map>\n";
    }
    std::string levelJson() const {
        const std::string mid = std::to_string(rows / 2), last = std::to_string(columns - 1);
        std::string paths = "{\"srcx\":0,\"srcy\":" + mid + ",\"srcz\":0,\"desx\":" + last + ",\"desy\":" + mid + ",\"desz\":0}";
        if (withFlightPath)
            paths += ",{\"srcx\":0,\"srcy\":0,\"srcz\":0,\"desx\":" + last + ",\"desy\":0,\"desz\":0,\"isFlightPath\":true}";
        return "{\"mode\":0,\"startgold\":1000,\"escape\":20,\"needKill\":0,\"timeSeconds\":0,\"round\":1,\"path\":[" + paths + "]}";
    }
};

class TurretWorld {
public:
    // Shipped level 1 when field is null.
    explicit TurretWorld(const FieldLevel* field = nullptr) {
        Stage::instance().shutdown();
        Stage::instance().eventDispatcher().setEnabled(true);
        if (field) {
            const std::string data = m_saves.dir().file("data");
            m_saves.dir().write("data/maps/level1.tmx", field->tmx());
            m_saves.dir().write("data/level/level1/level1.json", field->levelJson());
            const std::string round = "[{\"id\":14,\"health\":1,\"speed\":1,\"time\":999,\"path\":0}]";
            for (const char* d : {"Casual", "Tough", "Heroic"})
                m_saves.dir().write(std::string("data/level/level1/level1_round1_") + d + ".json", round);
            m_saves.files().prependSearchPath(data);
        }
        auto resolve = [](const std::string& n) { return Files::current().fullPath(n); };
        m_graphics = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(), resolve);
        m_graphics->install();
        Audio::install(std::make_unique<NullAudioEngine>(resolve));
        Log::setSink([this](LogLevel, const std::string& line) { m_log.push_back(line); });
        HostBridge::setCurrent(&m_host);
        m_app = std::make_unique<GameApplication>();
        EXPECT_TRUE(m_app->applicationDidFinishLaunching());
        GAMEBattleSetup::prepare(0, 0, {7, 10, 11}, {});
        GAMELayerLoading::addBattleSheets();
        GAMEWorld::setBattleSeed(7);
        m_play = GAMELayerPlay::create();
        EXPECT_TRUE(m_play);
        world = m_play ? m_play->world() : nullptr;
        EXPECT_TRUE(world);
        if (!world) return;
        world->m_roundManage.reset();  // no waves: the test sets out its enemies
        auto scene = Scene::create();
        scene->addChild(m_play);
        Stage::instance().replaceScene(scene, 0);
        frames(1);
    }
    ~TurretWorld() {
        m_play.reset();
        m_app.reset();
        HostBridge::setCurrent(nullptr);
        Log::setSink(nullptr);
        GAMEWorld::setBattleSeed(-1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) Stage::instance().frame(GAME::kTick);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s / GAME::kTick))); }

    Vec2 tile(int col, int row) const {
        return world->getMapPositionByTileCoordinate(Vec2(static_cast<float>(col), static_cast<float>(row)));
    }
    GAMETurret* build(int id, int col, int row) {
        world->m_battleGold += 100000;
        GAMEWorld::BuildRefusal why = GAMEWorld::BuildRefusal::None;
        GAMETurret* t = world->buildTurret(id, col, row, &why);
        world->m_battleGold -= 100000;
        EXPECT_TRUE(t) << "turret " << id << " on " << col << "," << row << ": " << GAMEWorld::describe(why);
        return t;
    }
    // A standing enemy (no route) of catalogue kind `id` at a map point.
    GAMEEnemy* enemyAt(Vec2 p, int health = 1000, int id = 14) {
        Rc<GAMEEnemy> e = GAMEEnemy::create(id);
        EXPECT_TRUE(e);
        if (!e) return nullptr;
        e->setOriginalHealth(health);
        e->m_immuneType = -1;
        e->setPosition(p);
        world->m_map->addChild(e, 10);
        world->m_enemies.push_back(e);
        return e.get();
    }
    // An enemy placed at a distance from a turret, straight to its right.
    GAMEEnemy* enemyFrom(const GAMETurret* t, float distance, int health = 1000) {
        return enemyAt(t->position() + Vec2(distance, 0), health);
    }
    bool logged(const std::string& fragment) const {
        for (const auto& l : m_log)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

    GAMEWorld* world = nullptr;

private:
    ScratchSaves m_saves;
    RecordingHost m_host;
    std::unique_ptr<GraphicsContext> m_graphics;
    std::unique_ptr<GameApplication> m_app;
    Rc<GAMELayerPlay> m_play;
    std::vector<std::string> m_log;
};

} // namespace bw::test
