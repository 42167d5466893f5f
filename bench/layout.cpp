// Layout costs that recur in play: parsing a screen, building an effect from its cached document
// (every enemy builds its walking and dying animations on spawn) and stepping many timelines.
// Null renderer; pictures are absent, so only the loader's and the timeline's own work counts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullRenderer.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/LayoutParser.h"
#include "platform/ui/Timeline.h"

namespace {

// Builds a Panel with the given number of buttons, which differ in name, tag and x. x rises in
// tens and wraps after 100 buttons, so button 105 sits at 50 and a screen of 200 uses each x
// twice. Zero buttons still give valid JSON with an empty list of children.
std::string screenJson(int buttons) {
    std::string json = R"({"format": "bulwark-layout", "root": {"type": "Panel", "children": [)";
    for (int i = 0; i < buttons; ++i) {
        // The comma goes before each button but the first, as JSON allows none after the last.
        if (i) json += ",";
        // A raw string ends at the first bracket followed by a quote, so the quote that closes the
        // name has to come from the start of the next piece.
        json += R"({"type": "Button", "name": "level)" + std::to_string(i) + R"(", "tag": )" + std::to_string(i) +
                R"(, "position": [)" + std::to_string(i * 10 % 1000) + R"(, 300], "size": [80, 60],
                 "normal": "images/a.png", "pressed": "images/b.png", "layout": {"left": 10, "percentY": 0.5}})";
    }
    return json + "]}}";
}

// Two named ranges inside 40 frames at 30 fps, about 1.33 s in all. Each track's target must match
// the name of a child under root. The tracks mix pairs, single numbers and a stepped flag, so
// stepping covers more than one kind of value.
const char* kEffect = R"({"root": {"type": "Node", "children": [
    {"type": "Sprite", "name": "body"}, {"type": "Sprite", "name": "shadow"}, {"type": "Node", "name": "fx"}]},
  "timeline": {"fps": 30, "duration": 40,
    "animations": [{"name": "moveRight", "start": 0, "end": 9}, {"name": "moveUp", "start": 10, "end": 19}],
    "events": [{"frame": 5, "name": "step"}],
    "tracks": [
      {"target": "body", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 40, "value": [0, 8]}]},
      {"target": "body", "property": "rotation", "keys": [{"frame": 0, "value": -5}, {"frame": 20, "value": 5}, {"frame": 40, "value": -5}]},
      {"target": "shadow", "property": "opacity", "keys": [{"frame": 0, "value": 120}, {"frame": 40, "value": 200}]},
      {"target": "shadow", "property": "scale", "keys": [{"frame": 0, "value": 1}, {"frame": 40, "value": [1.2, 0.8]}]},
      {"target": "fx", "property": "visible", "keys": [{"frame": 0, "value": false}, {"frame": 5, "value": true, "interp": "step"}]}
    ]}})";

struct Context {
    Context() {
        bw::Log::setLevel(bw::LogLevel::Off);
        gfx = std::make_unique<bw::GraphicsContext>(std::make_unique<bw::NullRenderer>(),
                                                    [](const std::string&) { return std::string(); });
        gfx->install();
    }
    std::unique_ptr<bw::GraphicsContext> gfx;
};

Context& context() {
    // Built on the first call and kept until the process exits, so the benchmarks that need
    // graphics share one installed context.
    static Context c;
    return c;
}

void BM_ParseScreen(benchmark::State& state) {
    const std::string json = screenJson(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(bw::LayoutParser::parse(json, "screen.json"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
}
BENCHMARK(BM_ParseScreen)->Arg(20)->Arg(200);

void BM_BuildEffectFromCache(benchmark::State& state) {
    context();
    bw::LayoutLoader loader([](const std::string&) { return std::optional<std::string>(kEffect); });
    // Fetch the document once before the loop, so that parsing it stays out of the timed builds.
    loader.document("effect.json");
    for (auto _ : state) {
        bw::Rc<bw::UiLayout> node = loader.load("effect.json");
        bw::Rc<bw::Timeline> t = node->createTimeline();
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_BuildEffectFromCache);

void BM_StepTimelines(benchmark::State& state) {
    context();
    bw::LayoutLoader loader([](const std::string&) { return std::optional<std::string>(kEffect); });
    // Holds the targets, which the timelines are given as plain pointers. Declared before
    // timelines, so it is destroyed after them.
    std::vector<bw::Rc<bw::UiLayout>> nodes;
    std::vector<bw::Rc<bw::Timeline>> timelines;
    for (int i = 0; i < state.range(0); ++i) {
        nodes.push_back(loader.load("effect.json"));
        timelines.push_back(nodes.back()->createTimeline());
        timelines.back()->startWithTarget(nodes.back().get());
        timelines.back()->playAnimation(i % 2 ? "moveUp" : "moveRight", true);
    }
    // Each step is 1/30 s, exactly one frame of the effect at its 30 fps.
    for (auto _ : state)
        for (auto& t : timelines) t->step(1.0f / 30);
    // One item is one timeline stepped once: 100 iterations over 300 timelines count as 30,000.
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    for (auto& t : timelines) t->stop();
}
BENCHMARK(BM_StepTimelines)->Arg(300);

} // namespace
