// Feeds arbitrary bytes to the layout reader; whatever it accepts is built into nodes on a null
// renderer (no files: pictures, fonts and embedded layouts are missing), drawn once, and its
// timeline played across its frames, so the loader and the timeline see hostile documents too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullRenderer.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/LayoutParser.h"
#include "platform/ui/Timeline.h"

namespace {
std::unique_ptr<bw::GraphicsContext> g_gfx;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    g_gfx = std::make_unique<bw::GraphicsContext>(std::make_unique<bw::NullRenderer>(),
                                                  [](const std::string&) { return std::string(); });
    g_gfx->install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto doc = bw::LayoutParser::parse(text, "fuzz.json");
    if (!doc) return 0;
    bw::LayoutLoader loader([](const std::string&) { return std::optional<std::string>(); });
    bw::Rc<bw::UiLayout> root = loader.build(*doc);
    if (!root) __builtin_trap();  // a parsed document always builds
    root->fitTo({960, 640});
    g_gfx->drawFrame(root.get(), bw::DesignView::identity(960, 640));
    if (g_gfx->renderer().clipDepth() != 0) __builtin_trap();  // clips pushed and popped in pairs
    if (bw::Rc<bw::Timeline> t = root->createTimeline()) {
        t->startWithTarget(root.get());
        int events = 0;
        t->setFrameEventHandler([&](const std::string&) { ++events; });
        t->play(0, true);
        const int frames = std::min(t->duration() + 2, 400);
        for (int i = 0; i < frames; ++i) t->step(1.0f / t->fps());
        t->applyFrame(t->duration());
        t->stop();
    }
    root->cleanup();
    return 0;
}
