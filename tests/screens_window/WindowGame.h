// WindowGame: the real game booted in-process on a hidden offscreen window with the GL renderer,
// at a width of the test's choosing and 720 high (1280 for 16:9, 960 for 4:3). Frames run without
// drawing; shot() draws one frame, prints its draw calls, writes the picture into
// BULWARK_SCREENSHOT_DIR when that is set, and expectGolden() compares it at half size with
// tests/fixtures/render/NAME_SUFFIX.png (BULWARK_UPDATE_GOLDENS=1 rewrites them).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/DesktopHost.h"
#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/ImageCodec.h"
#include "screens/HeadlessGame.h"
#include "support/RenderTestSupport.h"

namespace bw::test {

struct WindowFrame {
    int width = 0, height = 0, drawCalls = 0;
    std::vector<uint8_t> rgba;
};

// Half size, each pixel the mean of four: small pictures that still show a moved or missing element.
inline std::vector<uint8_t> halved(const WindowFrame& f) {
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

// The parameter: window width and the suffix of the pictures' names.
using WindowSize = std::pair<int, const char*>;

class WindowGame : public ::testing::TestWithParam<WindowSize> {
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
        game = std::make_unique<HeadlessGame>(saves, std::move(gl));
        Stage::instance().setWindowSize(o.width, o.height);
        game->boot(host);
    }
    void TearDown() override { game.reset(); }

    WindowFrame shot(const std::string& name) {
        WindowFrame f;
        f.drawCalls = game->drawCalls();
        game->renderer().readPixels(f.width, f.height, f.rgba);
        const std::string full = name + "_" + GetParam().second;
        std::printf("[ screen ] %-28s %2d draw calls\n", full.c_str(), f.drawCalls);
        if (const char* dir = std::getenv("BULWARK_SCREENSHOT_DIR"))
            ImageCodec::writePng(std::string(dir) + "/" + full + ".png", f.width, f.height, f.rgba.data());
        return f;
    }
    void expectGolden(const std::string& name, const WindowFrame& f) {
        expectMatchesGolden(name + "_" + GetParam().second, f.width / 2, f.height / 2, halved(f), 10, 200);
    }

    GameWindow window;
    ScratchSaves saves;
    DesktopHost host;  // outlives the game, which talks to it until it has shut down
    std::unique_ptr<HeadlessGame> game;
};

inline std::string windowSizeName(const ::testing::TestParamInfo<WindowSize>& info) { return info.param.second; }

} // namespace bw::test
