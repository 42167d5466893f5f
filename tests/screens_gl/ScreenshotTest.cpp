// The main menu and its settings popup as the game draws them: the game runs offscreen with an
// input script and its screenshots are compared with expected images (BULWARK_UPDATE_GOLDENS=1
// rewrites them). A fresh save folder each time, so the switches show their default state.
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
bool playScript(const std::filesystem::path& dir, const std::string& script, const std::string& shot) {
    const std::string data = (dir / "data").string();
    if (!test::writeScreenUiTable(data)) return false;
    const std::string scriptFile = (dir / "script.txt").string();
    std::ofstream(scriptFile) << script << "screenshot " << shot << "\nwait 1\nquit\n";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string cmd = "'" + std::string(BULWARK_BINARY_DIR) + "/bin/bulwark' --frames 600 --log-level error" +
                            " --data-dir '" + data + "' --save-dir '" + (dir / "saves").string() + "' --script '" +
                            scriptFile + "'";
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

} // namespace

TEST(Screenshots, MainMenu) {
    // 0.1 s of the start screen and the 1.2 s fade, then the menu at rest.
    expectShot("screens_main_menu", "wait 100\n");
}

TEST(Screenshots, SettingsPopupAfterItsDropIn) {
    expectShot("screens_main_menu_setting", "wait 100\ntap btn_setting\nwait 60\n");
}
