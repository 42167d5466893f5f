// Draw calls of every UI screen layout (each key of xml/ui.xml), drawn offscreen through GLES2 at
// 1120 x 720 as the game fits screens: the user counters draw_calls, quads and texture_switches
// are those of one frame of the screen as it first shows, with all 16 texture slots in use (the
// counts equal the null renderer's). The CPU time is the frame's (visit,
// batching, the one upload and the draws, finished with glFinish).
#include "data/GAMEResKeys.h"
#include "platform/Files.h"
#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/Plist.h"
#include "platform/ui/LayoutLoader.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1120, kHeight = 720;

struct OffscreenGame {
    bw::Files files;
    bw::GameWindow window;
    std::unique_ptr<bw::GraphicsContext> graphics;
    bool ok = false;

    OffscreenGame() {
        bw::Log::setLevel(bw::LogLevel::Error);
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        bw::Files::setCurrent(&files);
        bw::GameWindow::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.resizable = false;
        o.vsync = false;
        if (!window.open(o)) return;
        auto renderer = std::make_unique<bw::GLES2Renderer>();
        if (!renderer->ok()) return;
        // The batching a GPU gets (a software rasteriser would draw one texture per batch).
        renderer->setTextureSlotLimit(bw::Renderer::kMaxTextureSlots);
        graphics = std::make_unique<bw::GraphicsContext>(
            std::move(renderer), [](const std::string& name) { return bw::Files::current().fullPath(name); });
        graphics->install();
        ok = true;
    }
};

OffscreenGame& game() {
    static OffscreenGame g;
    return g;
}

std::string layoutFile(int id) {
    auto list = bw::Plist::readFile(bw::Files::current(), "xml/ui.xml");
    if (!list || list->type() != bw::Variant::Type::List || size_t(id) >= list->asList().size()) return {};
    return list->asList()[size_t(id)].asString();
}

void BM_UiScreen(benchmark::State& state, int id) {
    OffscreenGame& g = game();
    if (!g.ok) {
        state.SkipWithError("no offscreen GLES2 context");
        return;
    }
    const std::string file = layoutFile(id);
    bw::LayoutLoader loader;
    auto doc = file.empty() ? nullptr : loader.document(file);
    auto layout = doc ? loader.build(*doc) : nullptr;
    if (!layout) {
        state.SkipWithError("layout does not build");
        return;
    }
    auto stage = bw::Node::create();
    stage->setContentSize({float(kWidth), float(kHeight)});
    if (doc->designSize.width >= 100 && doc->designSize.height >= 100) {
        layout->fitTo({float(kWidth), float(kHeight)});
        if (bw::Node* main = layout->findElement("main")) main->setScale(kWidth / 1200.0f);
    } else {
        layout->setPosition({kWidth * 0.5f, kHeight * 0.5f});
    }
    stage->addChild(layout);
    const bw::DesignView view = bw::DesignView::forWindow(kWidth, kHeight);
    g.graphics->drawFrame(stage.get(), view); // first frame: text rasterised, textures uploaded
    for (auto _ : state) {
        g.graphics->drawFrame(stage.get(), view);
        glFinish();
    }
    const bw::FrameStats stats = g.graphics->renderer().lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.counters["texture_switches"] = stats.textureSwitches;
    g.graphics->purgeUnused();
}

const bool registered = [] {
    for (int id = 0; id < GAMEResKeys::count(GAMEResKeys::Table::Ui); ++id)
        benchmark::RegisterBenchmark((std::string("BM_UiScreen/") + GAMEResKeys::key(GAMEResKeys::Table::Ui, id)).c_str(),
                                     BM_UiScreen, id)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

} // namespace
