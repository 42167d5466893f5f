// SaveFixture: the real game booted headless on a small level of the test's own (a road along
// row 1, buildable tiles along row 2, rounds of the test's choosing), with a battle that can be
// saved and then continued in a second run of the game on the same save folder, the way a player
// leaves and comes back.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GAME.h"
#include "app/GameApplication.h"
#include "battle/BattleFixture.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEBattleSnapshot.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "host/HostBridge.h"
#include "platform/Audio.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullAudioEngine.h"
#include "platform/NullRenderer.h"
#include "platform/Plist.h"
#include "platform/Scene.h"
#include "platform/Stage.h"
#include "screens/GAMELayerLoading.h"
#include "screens/GAMELayerPlay.h"
#include "support/RecordingHost.h"
#include "support/ScratchSaves.h"

namespace bw::test {

class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto paths = m_saves.files().searchPaths();
        paths.insert(paths.begin(), m_saves.dir().file("data"));
        m_saves.files().setSearchPaths(paths);
        boot();
    }
    void TearDown() override {
        shutDown();
        GAMEWorld::setBattleSeed(-1);
    }

    // One run of the game: managers made, the level data reading any snapshot in the save folder.
    void boot() {
        Stage::instance().shutdown();
        Stage::instance().eventDispatcher().setEnabled(true);
        auto resolve = [](const std::string& n) { return Files::current().fullPath(n); };
        m_graphics = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(), resolve);
        m_graphics->install();
        Audio::install(std::make_unique<NullAudioEngine>(resolve));
        Log::setSink([this](LogLevel, const std::string& line) { m_log.push_back(line); });
        HostBridge::setCurrent(&m_host);
        m_app = std::make_unique<GameApplication>();
        ASSERT_TRUE(m_app->applicationDidFinishLaunching());
        Stage::instance().eventDispatcher().setCustomEventObserver([this](const std::string& n) { m_events.push_back(n); });
    }
    void shutDown() {
        if (!m_app) return;
        Stage::instance().eventDispatcher().setCustomEventObserver(nullptr);
        m_play.reset();
        m_app.reset();
        HostBridge::setCurrent(nullptr);
        Log::setSink(nullptr);
        m_graphics.reset();
    }

    void writeLevel(const TestLevel& level) {
        m_saves.dir().write("data/level/level1/level1.json", level.levelJson());
        m_saves.dir().write("data/maps/level1.tmx", level.tmx());
        for (size_t r = 0; r < level.rounds.size(); ++r)
            for (const char* d : {"Casual", "Tough", "Heroic"})
                m_saves.dir().write("data/level/level1/level1_round" + std::to_string(r + 1) + "_" + d + ".json", level.rounds[r]);
    }
    // The play scene as the loading screen opens it: a new battle, or the saved one when the
    // level data holds a snapshot.
    GAMEWorld* openPlayScene() {
        GAMELayerLoading::selectSavedTurrets();
        GAMELayerLoading::addBattleSheets();
        m_play = GAMELayerPlay::create();
        if (!m_play) return nullptr;
        auto scene = Scene::create();
        scene->addChild(m_play);
        Stage::instance().replaceScene(scene, 0);
        return m_play->world();
    }
    // A new battle of the written level with a turret and item loadout; not yet stepped.
    GAMEWorld* startNew(const std::vector<int>& turrets = {7, 10}, long seed = 7, int difficulty = 0,
                        const std::vector<int>& items = {}) {
        GAMEWorld::setBattleSeed(seed);
        EXPECT_TRUE(GAMEBattleSetup::prepare(0, difficulty, turrets, items));
        return openPlayScene();
    }
    // Leaves the game and launches it again on the same save folder, then opens the play scene
    // the way the main menu's continue does and runs the frame of the rebuild.
    GAMEWorld* relaunchAndContinue() {
        shutDown();
        m_events.clear();
        boot();
        EXPECT_TRUE(level()->hasLevelDataFile()) << "the main menu would not offer to continue";
        GAMEWorld* w = openPlayScene();
        if (w) ticks(1);
        return w;
    }

    GAMEWorld* world() const { return m_play ? m_play->world() : nullptr; }
    static GAMEDataLevel* level() { return GAMEDataManager::_dataLevel; }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) Stage::instance().frame(GAME::kTick);
    }
    template <class F>
    bool tickUntil(F condition, int limit = 60 * 300) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            ticks(1);
        }
        return condition();
    }
    int countPrefix(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : m_events) n += e.rfind(prefix, 0) == 0;
        return n;
    }
    bool logged(const std::string& fragment) const {
        for (const auto& l : m_log)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::string snapshotPath() { return m_saves.files().writablePath(GAMEDataLevel::kSnapshotFile); }
    // Saves are written in the background: what is on disk is looked at once they are done.
    void finishWrites() {
        if (GAMEDataManager::_dataLevel) GAMEDataManager::_dataLevel->finishSnapshotWrites();
    }
    bool snapshotOnDisk() {
        finishWrites();
        return std::filesystem::exists(snapshotPath());
    }
    // The snapshot file as the next run of the game would read it.
    std::optional<GAMEBattleSnapshot> snapshotFromDisk() {
        finishWrites();
        auto v = Plist::readFile(m_saves.files(), snapshotPath());
        if (!v || v->type() != Variant::Type::Map) return std::nullopt;
        return GAMEBattleSnapshot::fromMap(v->asMap());
    }
    void writeSnapshotText(const std::string& text) { m_saves.dir().write("saves/" + std::string(GAMEDataLevel::kSnapshotFile), text); }

    ScratchSaves m_saves;
    RecordingHost m_host;
    std::unique_ptr<GraphicsContext> m_graphics;
    std::unique_ptr<GameApplication> m_app;
    Rc<GAMELayerPlay> m_play;
    std::vector<std::string> m_log;
    std::vector<std::string> m_events;
};

// Round files: n enemies of kind 14 on path 0, one a second from time 0.
inline std::string roundOf(int n, float firstTime = 0, float step = 1) {
    std::vector<std::string> spawns;
    for (int i = 0; i < n; ++i) spawns.push_back(TestLevel::spawn(14, firstTime + step * static_cast<float>(i)));
    return TestLevel::round(spawns);
}

} // namespace bw::test
