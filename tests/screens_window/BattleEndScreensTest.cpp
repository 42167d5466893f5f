// The screens over and after a battle as the game draws them in a window (offscreen GL), at 16:9
// and 4:3: the pause menu, the victory and defeat layers and the result screen after each. The
// battle ends by the world's own calls (its win and loss), as a played one does. The result
// screens are compared with expected images at half size (BULWARK_UPDATE_GOLDENS=1 rewrites
// them); the battle under the others moves, so those are written for looking at only, into
// BULWARK_SCREENSHOT_DIR when it is set. Each screen's draw calls are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/GAMESceneManager.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataTurret.h"
#include "host/DesktopHost.h"
#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/ImageCodec.h"
#include "screens/GAMELayerPlay.h"
#include "screens/GAMELayerPlayResult.h"
#include "screens/GAMELayerPlaySetting.h"
#include "screens/HeadlessGame.h"
#include "support/RenderTestSupport.h"

using namespace bw;

namespace {

struct Frame {
    int width = 0, height = 0, drawCalls = 0;
    std::vector<uint8_t> rgba;
};

// Half size, each pixel the mean of four.
std::vector<uint8_t> halved(const Frame& f) {
    const int w = f.width / 2, h = f.height / 2;
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) sum += f.rgba[(size_t(2 * y + dy) * f.width + 2 * x + dx) * 4 + c];
                out[(size_t(y) * w + x) * 4 + c] = uint8_t((sum + 2) / 4);
            }
    return out;
}

class BattleEndScreens : public ::testing::TestWithParam<std::pair<int, const char*>> {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        GameWindow::Options o;
        o.width = GetParam().first;
        o.height = 720;
        o.hidden = true;
        o.resizable = false;
        o.vsync = false;
        ASSERT_TRUE(window.open(o));
        auto gl = std::make_unique<GLES2Renderer>();
        ASSERT_TRUE(gl->ok());
        game = std::make_unique<test::HeadlessGame>(saves, std::move(gl));
        Stage::instance().setWindowSize(o.width, o.height);
        game->boot(host);
    }
    void TearDown() override { game.reset(); }

    // Draws the running scene; keeps the picture (and writes it for looking at when asked).
    Frame shot(const std::string& name) {
        Frame f;
        f.drawCalls = game->drawCalls();
        game->renderer().readPixels(f.width, f.height, f.rgba);
        const std::string full = name + "_" + GetParam().second;
        std::printf("[ screen ] %-24s %2d draw calls\n", full.c_str(), f.drawCalls);
        if (const char* dir = std::getenv("BULWARK_SCREENSHOT_DIR"))
            ImageCodec::writePng(std::string(dir) + "/" + full + ".png", f.width, f.height, f.rgba.data());
        return f;
    }
    void expectGolden(const std::string& name, const Frame& f) {
        test::expectMatchesGolden(name + "_" + GetParam().second, f.width / 2, f.height / 2, halved(f), 10, 200);
    }
    // Ends the battle as one with this score and turrets sold would end.
    void endWith(int score, int sold, bool win) {
        GAMEWorld* world = GAMEWorld::existingGameWorld();
        world->m_scores = score;
        GAMEDataManager::_dataScores->setCurrScores(score);
        GAMEDataManager::_dataTurret->setCurrLevelSoldTurretNum(sold);
        if (win) world->gameWin();
        else world->gameOver();
    }
    GAMELayerPlay* startBattle() {
        EXPECT_TRUE(GAMEBattleSetup::prepare(0, 0, {7, 10, 11}, {1}));
        GAMESceneManager::getInstance()->gotoLoadingScene();
        return game->waitForScreen<GAMELayerPlay>();
    }

    GameWindow window;
    test::ScratchSaves saves;
    DesktopHost host;  // outlives the game, which talks to it until it has shut down
    std::unique_ptr<test::HeadlessGame> game;
};

} // namespace

TEST_P(BattleEndScreens, PauseMenuDefeatVictoryAndResults) {
    ASSERT_NE(startBattle(), nullptr);
    game->seconds(1);
    game->tap(GAMEWorld::existingGameWorld(), "btn_setting");
    game->seconds(0.7f);
    ASSERT_NE(dynamic_cast<GAMELayerPlaySetting*>(GAMELayerPopup::topLayerPopup()), nullptr);
    shot("pause_menu");
    game->back();
    game->seconds(0.4f);

    endWith(31400, 1, false);
    game->seconds(1.5f);  // the emblem has fallen
    shot("defeat");
    game->tap(game->screen(), "btn_ok");
    ASSERT_NE(game->waitForScreen<GAMELayerPlayResult>(), nullptr);
    game->seconds(5);  // the panels are in and every counter has counted
    expectGolden("screens_result_defeat", shot("result_defeat"));

    ASSERT_NE(startBattle(), nullptr);
    endWith(52750, 2, true);
    game->seconds(1.5f);
    shot("victory");
    game->back();
    ASSERT_NE(game->waitForScreen<GAMELayerPlayResult>(), nullptr);
    game->seconds(5);
    expectGolden("screens_result_victory", shot("result_victory"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BattleEndScreens,
                         ::testing::Values(std::pair{1280, "16x9"}, std::pair{960, "4x3"}),
                         [](const auto& info) { return std::string(info.param.second); });
