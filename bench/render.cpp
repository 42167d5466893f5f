// Renderer benchmark: 5,000 sprites from one sprite sheet, drawn offscreen through GLES2
// (Mesa llvmpipe without a display) and through the null renderer (the CPU side alone:
// scene visit, quad building and batching). Reports draw calls and quads per frame.
#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/GraphicsContext.h"
#include "platform/ImageCodec.h"
#include "platform/NullRenderer.h"
#include "platform/Sprite.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kSprites = 5000;
// A 4 x 4 grid. The page size, the cell arithmetic in writeSheet() and the frame names in
// buildScene() all depend on it.
constexpr int kFramesPerSheet = 16;

// A 128 x 128 page of sixteen 32 x 32 frames and its sheet.
std::filesystem::path writeSheet() {
    // The process id keeps two runs at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("bulwark-bench-render-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> px(128 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t* p = &px[(size_t(y) * 128 + x) * 4];
            // Cells count along the rows from the top left: x = 40, y = 70 gives 2 * 4 + 1 = 9.
            // The frame list below uses the same order, so unit9 is cell 9.
            const int cell = (y / 32) * 4 + x / 32;
            // Opaque from 3 to 28 on both axes, a 26-pixel square with a clear border of 3 pixels
            // on each side.
            const bool inside = (x % 32) > 2 && (x % 32) < 29 && (y % 32) > 2 && (y % 32) < 29;
            // The last cell, 15, gives 240 here and 50 for the next channel, so neither leaves the
            // range of a byte.
            p[0] = uint8_t(60 + cell * 12);
            p[1] = uint8_t(200 - cell * 10);
            p[2] = uint8_t(x * 2);
            p[3] = inside ? 255 : 0;
        }
    bw::ImageCodec::writePng((dir / "units.png").string(), 128, 128, px.data());
    std::ofstream sheet(dir / "units.plist");
    sheet << "<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (int i = 0; i < kFramesPerSheet; ++i)
        sheet << "<key>unit" << i << "</key><dict><key>frame</key><string>{{" << (i % 4) * 32 << "," << (i / 4) * 32
              << "},{32,32}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
              << "<key>sourceSize</key><string>{32,32}</string></dict>";
    sheet << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
          << "<string>units.png</string></dict></dict></plist>";
    return dir;
}

// Needs g installed first, since the sprites are created by frame name alone, without being handed
// g. Everything about a sprite follows from its index, so both benchmarks draw the same scene.
bw::Rc<bw::Node> buildScene(bw::GraphicsContext& g) {
    g.frames().addSheet("units.plist");
    bw::Rc<bw::Node> root = bw::Node::create();
    for (int i = 0; i < kSprites; ++i) {
        auto s = bw::Sprite::createWithFrameName("unit" + std::to_string(i % kFramesPerSheet));
        // Spreads the sprites over the 1120 x 720 design area: sprite 100 lands at 3700 % 1120 =
        // 340 and 5300 % 720 = 260.
        s->setPosition({float((i * 37) % 1120), float((i * 53) % 720)});
        s->setRotation(float(i % 360));
        s->setOpacity(uint8_t(128 + i % 128));
        // Five z-orders in rotation, so neighbours in creation order land in different layers.
        root->addChild(s, i % 5);
    }
    return root;
}

bw::TextureStore::Resolver resolverIn(const std::filesystem::path& dir) {
    // dir is captured by copy, because the resolver outlives this call. A missing file gives an
    // empty string.
    return [dir](const std::string& name) {
        auto p = dir / name;
        return std::filesystem::exists(p) ? p.string() : std::string();
    };
}

void BM_Sprites5000_GLES2Offscreen(benchmark::State& state) {
    // The last argument, 0, leaves a driver already chosen in the environment as it is.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bw::GameWindow window;
    bw::GameWindow::Options o;
    o.hidden = true;
    o.vsync = false;
    // Checked before the sheet is written, so skipping leaves no folder behind.
    if (!window.open(o)) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto dir = writeSheet();
    {
        // The inner block destroys the scene, then the graphics context and its renderer, while
        // the window's GL context is still open.
        auto renderer = std::make_unique<bw::GLES2Renderer>();
        bw::GraphicsContext g(std::move(renderer), resolverIn(dir));
        g.install();
        auto root = buildScene(g);
        const bw::DesignView view = bw::DesignView::forWindow(window.drawableWidth(), window.drawableHeight());
        for (auto _ : state) {
            g.drawFrame(root.get(), view);
            glFinish(); // count the GPU work, not just its submission
        }
        // Counts of the last frame alone, not a sum over the iterations.
        const bw::FrameStats stats = g.renderer().lastFrameStats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["quads"] = stats.quads;
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
    window.close();
    std::filesystem::remove_all(dir);
}
// Real time, because drawing may happen on the GPU or on driver threads, which this thread's CPU
// time leaves out.
BENCHMARK(BM_Sprites5000_GLES2Offscreen)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_Sprites5000_NullRenderer(benchmark::State& state) {
    auto dir = writeSheet();
    {
        bw::GraphicsContext g(std::make_unique<bw::NullRenderer>(), resolverIn(dir));
        g.install();
        auto root = buildScene(g);
        // No window to ask for a size, so the view is given the area that buildScene() fills.
        const bw::DesignView view = bw::DesignView::forWindow(1120, 720);
        for (auto _ : state) g.drawFrame(root.get(), view);
        const bw::FrameStats stats = g.renderer().lastFrameStats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["quads"] = stats.quads;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Sprites5000_NullRenderer)->Unit(benchmark::kMillisecond);

} // namespace
