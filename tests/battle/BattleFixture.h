// BattleFixture: the real game booted headless on a small level of the test's own making: a
// straight road of a few tiles on one path layer, a level file (mode, escapes, kills, time,
// rounds) and round files, written as level 1 into a scratch data folder searched first. Starts
// the battle the way the play scene does and steps it tick by tick.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GAME.h"
#include "app/GameApplication.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "host/HostBridge.h"
#include "platform/Audio.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullAudioEngine.h"
#include "platform/NullRenderer.h"
#include "platform/Scene.h"
#include "platform/Stage.h"
#include "screens/GAMELayerLoading.h"
#include "screens/GAMELayerPlay.h"
#include "support/RecordingHost.h"
#include "support/ScratchSaves.h"

namespace bw::test {

struct TestLevel {
    int columns = 6;       // the road runs along row 1 from column 0 to the last
    int mode = 0;
    int escape = 3;
    int needKill = 0;
    int timeSeconds = 0;
    int gold = 100;
    int difficulty = 0;  // 0 Casual, 1 Tough, 2 Heroic
    // One entry per round: the round file's text for Casual.
    std::vector<std::string> rounds;
    // When false, start writes no map, so a lookup falls through to the search paths behind the
    // scratch folder.
    bool writeMap = true;

    static std::string spawn(int id, float time, int path = 0, float health = 1, float speed = 1) {
        char s[160];
        std::snprintf(s, sizeof s, "{\"id\":%d,\"health\":%g,\"speed\":%g,\"time\":%g,\"path\":%d}", id, health, speed, time, path);
        return s;
    }
    // Joins the spawns with commas into a JSON array; no spawns gives "[]", a round without
    // enemies.
    static std::string round(const std::vector<std::string>& spawns) {
        std::string s = "[";
        for (size_t i = 0; i < spawns.size(); ++i) s += (i ? "," : "") + spawns[i];
        return s + "]";
    }

    std::string tmx() const {
        std::string zeros;
        // The layer needs one number per tile, width times height: 6 columns give 18. In this map
        // format 0 means an empty tile.
        for (int i = 0; i < columns * 3; ++i) zeros += i ? ",0" : "0";
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
                        "renderorder=\"right-down\" width=\"" + std::to_string(columns) +
                        "\" height=\"3\" tilewidth=\"50\" tileheight=\"50\" infinite=\"0\">\n"
                        " <properties><property name=\"superTurretPos\" value=\"{75,125}\"/></properties>\n"
                        " <layer id=\"1\" name=\"ground0\" width=\"" + std::to_string(columns) +
                        "\" height=\"3\"><data encoding=\"csv\">" + zeros + "</data></layer>\n"
                        " <objectgroup id=\"2\" name=\"pathNodes0\">\n";
        // Each object lies 10 pixels inside its 50-pixel tile: column 2 spans x 110 to 140 within
        // 100 to 150, and y 60 to 90 falls in row 1. Ids start at 10 here and at 100 for the plots
        // below, so they stay distinct up to 90 columns.
        for (int x = 0; x < columns; ++x)
            s += "  <object id=\"" + std::to_string(10 + x) + "\" x=\"" + std::to_string(x * 50 + 10) +
                 "\" y=\"60\" width=\"30\" height=\"30\"/>\n";
        s += " </objectgroup>\n <objectgroup id=\"3\" name=\"buildingInfo\">\n";
        for (int x = 0; x < columns; ++x)
            s += "  <object id=\"" + std::to_string(100 + x) + "\" x=\"" + std::to_string(x * 50 + 10) +
                 "\" y=\"110\" width=\"30\" height=\"30\"><properties><property name=\"zorder\" type=\"int\" value=\"0\"/>"
                 "</properties></object>\n";
        return s + " </objectgroup>\n</map>\n";
    }

    std::string levelJson() const {
        char s[512];
        std::snprintf(s, sizeof s,
                      "{\"mode\":%d,\"startgold\":%d,\"escape\":%d,\"needKill\":%d,\"timeSeconds\":%d,\"round\":%d,"
                      "\"path\":[{\"srcx\":0,\"srcy\":1,\"srcz\":0,\"desx\":%d,\"desy\":1,\"desz\":0}]}",
                      mode, gold, escape, needKill, timeSeconds, static_cast<int>(rounds.size()), columns - 1);
        return s;
    }
};

class BattleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The stage is a single shared object, so whatever an earlier test left on it is dropped
        // before anything new is installed.
        Stage::instance().shutdown();
        m_data = m_saves.dir().file("data");
        auto paths = m_saves.files().searchPaths();
        paths.insert(paths.begin(), m_data);
        m_saves.files().setSearchPaths(paths);
        // Asks for the current Files at each lookup instead of holding on to one.
        auto resolve = [](const std::string& n) { return Files::current().fullPath(n); };
        m_graphics = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(), resolve);
        m_graphics->install();
        Audio::install(std::make_unique<NullAudioEngine>(resolve));
        Log::setSink([this](LogLevel, const std::string& line) { m_log.push_back(line); });
        HostBridge::setCurrent(&m_host);
        m_app = std::make_unique<GameApplication>();
        ASSERT_TRUE(m_app->applicationDidFinishLaunching());
        GAMELayerLoading::addBattleSheets();
        // Set after launch and sheet loading, so m_events holds nothing from the boot. m_log does,
        // because its sink was set before the application was created.
        Stage::instance().eventDispatcher().setCustomEventObserver([this](const std::string& n) { m_events.push_back(n); });
    }
    void TearDown() override {
        // The observer, host and log sink all point into this fixture and must be detached before
        // it is destroyed. The host and sink stay until the layer reference and the application
        // have been released.
        Stage::instance().eventDispatcher().setCustomEventObserver(nullptr);
        m_play.reset();
        m_app.reset();
        HostBridge::setCurrent(nullptr);
        Log::setSink(nullptr);
        // start sets the seed in static state, so it would otherwise carry over into the next
        // test.
        GAMEWorld::setBattleSeed(-1);
    }

    // Writes the level and starts its battle on its difficulty; the world is running after this.
    GAMEWorld* start(const TestLevel& level, long seed = 7) {
        if (m_play) {
            // A second battle in one test: the first one's scene goes first, as between screens.
            m_play.reset();
            Stage::instance().replaceScene(Scene::create(), 0);
            Stage::instance().frame(0);
        }
        m_saves.dir().write("data/level/level1/level1.json", level.levelJson());
        if (level.writeMap) m_saves.dir().write("data/maps/level1.tmx", level.tmx());
        // The same rounds on every difficulty: a test picks one to see what the difficulty itself changes.
        for (size_t r = 0; r < level.rounds.size(); ++r)
            for (const char* d : {"Casual", "Tough", "Heroic"})
                m_saves.dir().write("data/level/level1/level1_round" + std::to_string(r + 1) + "_" + d + ".json", level.rounds[r]);
        GAMEWorld::setBattleSeed(seed);
        EXPECT_TRUE(GAMEBattleSetup::prepare(0, level.difficulty, {}, {}));
        m_play = GAMELayerPlay::create();
        if (!m_play) return nullptr;
        auto scene = Scene::create();
        scene->addChild(m_play);
        Stage::instance().replaceScene(scene, 0);
        Stage::instance().frame(0);
        return m_play->world();
    }
    GAMEWorld* world() const { return m_play ? m_play->world() : nullptr; }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) Stage::instance().frame(GAME::kTick);
    }
    // Ticks until the condition holds (true) or the limit passes (false).
    template <class F>
    bool tickUntil(F condition, int limit = 60 * 120) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            ticks(1);
        }
        return condition();
    }
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : m_events) n += e == event;
        return n;
    }
    bool logged(const std::string& fragment) const {
        for (const auto& l : m_log)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

    // Declared first and so destroyed last, after the members that were set up on top of its
    // files.
    ScratchSaves m_saves;
    std::string m_data;
    RecordingHost m_host;
    std::unique_ptr<GraphicsContext> m_graphics;
    std::unique_ptr<GameApplication> m_app;
    Rc<GAMELayerPlay> m_play;
    std::vector<std::string> m_log;
    std::vector<std::string> m_events;
};

} // namespace bw::test
