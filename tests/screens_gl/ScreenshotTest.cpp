// The main menu and its settings popup, and the screens on the road to a battle (level select,
// difficulty, turret and item choice with their popups, shop) at 16:9 and 4:3, as the game
// draws them: the game runs offscreen with an input script and its screenshots are compared with
// expected images (BULWARK_UPDATE_GOLDENS=1 rewrites them; the road's at half size). A fresh save
// folder each time, so switches, loadouts and money show their defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ImageCodec.h"
#include "support/RenderTestSupport.h"
#include "support/ScreenLayouts.h"

using namespace bw;

namespace {

// Runs the game on a script that ends by taking `shot`; true when it exited cleanly.
bool playScript(const std::filesystem::path& dir, const std::string& script, const std::string& shot,
                const std::string& windowSize = "") {
    const std::string data = (dir / "data").string();
    if (!test::writeScreenUiTable(data)) return false;
    const std::string scriptFile = (dir / "script.txt").string();
    std::ofstream(scriptFile) << script << "screenshot " << shot << "\nwait 1\nquit\n";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string cmd = "'" + std::string(BULWARK_BINARY_DIR) + "/bin/bulwark' --frames 600 --log-level error" +
                            " --data-dir '" + data + "' --save-dir '" + (dir / "saves").string() + "' --script '" +
                            scriptFile + "'" + (windowSize.empty() ? "" : " --window-size " + windowSize);
    return std::system(cmd.c_str()) == 0;
}

void expectShot(const std::string& golden, const std::string& script) {
    auto dir = test::scratchDir();
    const std::string shot = (dir / "shot.png").string();
    ASSERT_TRUE(playScript(dir, script, shot));
    ImageData image;
    std::string error;
    ASSERT_TRUE(ImageCodec::decodeFile(shot, image, error, false)) << error;
    // Text edges may round differently between Mesa builds; whole pictures may not move.
    test::expectMatchesGolden(golden, image.width, image.height, image.pixels, 8, 400);
}

// Half size, each pixel the mean of four: small goldens that still show a moved or missing element.
std::vector<uint8_t> halved(const ImageData& image, int& width, int& height) {
    width = image.width / 2;
    height = image.height / 2;
    std::vector<uint8_t> out(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += image.pixels[(size_t(2 * y + dy) * image.width + 2 * x + dx) * 4 + c];
                out[(size_t(y) * width + x) * 4 + c] = uint8_t((sum + 2) / 4);
            }
    return out;
}

void expectHalfShot(const std::string& golden, const std::string& script, const std::string& windowSize) {
    auto dir = test::scratchDir();
    const std::string shot = (dir / "shot.png").string();
    ASSERT_TRUE(playScript(dir, script, shot, windowSize));
    ImageData image;
    std::string error;
    ASSERT_TRUE(ImageCodec::decodeFile(shot, image, error, false)) << error;
    int w = 0, h = 0;
    std::vector<uint8_t> small = halved(image, w, h);
    test::expectMatchesGolden(golden, w, h, small, 10, 200);
}

// From a fresh save: the main menu, then the level select (the flag's timeline runs at fixed
// steps, so its picture is the same every run).
const char* kToSelect = "wait 100\ntap btn_play\nwait 90\n";
const char* kToTurrets = "wait 100\ntap btn_play\nwait 90\ntap level1\nwait 45\ntap btn_casual\nwait 90\n"
                         "tap btn_t007\ntap btn_t011\nwait 2\n";
const char* kToItems = "wait 100\ntap btn_play\nwait 90\ntap level1\nwait 45\ntap btn_casual\nwait 90\n"
                       "tap btn_t007\ntap btn_next\nwait 90\ntap btn_i003\ntap item004\nwait 2\n";

struct MenuShot {
    const char* golden;
    std::string script;
};

} // namespace

TEST(Screenshots, MainMenu) {
    // 0.1 s of the start screen and the 1.2 s fade, then the menu at rest.
    expectShot("screens_main_menu", "wait 100\n");
}

TEST(Screenshots, SettingsPopupAfterItsDropIn) {
    expectShot("screens_main_menu_setting", "wait 100\ntap btn_setting\nwait 60\n");
}

TEST(Screenshots, RoadToTheBattleAtWideAndSquareScreens) {
    const MenuShot shots[] = {
        {"screens_select", kToSelect},
        {"screens_select_choose_mode", std::string(kToSelect) + "tap level1\nwait 45\n"},
        {"screens_choose_turret", kToTurrets},
        {"screens_unlock_turret", std::string(kToTurrets) + "tap btn_t009\nwait 45\n"},
        {"screens_choose_item", kToItems},
        {"screens_buy_item", std::string(kToItems) + "tap btn_buy_item\nwait 45\n"},
        {"screens_shop", std::string(kToSelect) + "tap btn_shop\nwait 90\n"},
    };
    for (const auto& [size, suffix] : {std::pair{"1280x720", "_16x9"}, std::pair{"960x720", "_4x3"}}) {
        for (const MenuShot& s : shots) {
            SCOPED_TRACE(std::string(s.golden) + suffix);
            expectHalfShot(std::string(s.golden) + suffix, s.script, size);
        }
    }
}
