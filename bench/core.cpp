// Scheduler and action runner cost with 10,000 nodes, each with a timer and a running action.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Actions.h"
#include "platform/Stage.h"

using namespace bw;

namespace {

// Fills a fresh stage with count nodes and switches timers and actions on separately, so their
// costs can be compared. It must stay at its address while frames run, because each timer captures
// this to count in ticks.
struct Population {
    std::vector<Rc<Node>> nodes;
    long ticks = 0;
    explicit Population(int count, bool withActions, bool withTimers) {
        // Shut down whatever the stage ran before, so that older nodes don't add to the frame
        // cost.
        Stage::instance().shutdown();
        Stage::instance().runWithScene(Scene::create());
        Scene* scene = Stage::instance().runningScene();
        for (int i = 0; i < count; ++i) {
            auto n = Node::create();
            scene->addChild(n);
            if (withTimers) n->schedule("tick", [this](float) { ++ticks; }, 0);
            // One round takes 1.5 s, or 90 frames at 1/60 s. The two glides cancel out, so a node
            // ends each round where it began, turned by 90 degrees, and the load never runs out.
            if (withActions) n->runAction(LoopForever::create(Chain::create(
                                 {GlideBy::create(0.5f, {10, 0}), TurnBy::create(0.5f, 90), GlideBy::create(0.5f, {-10, 0})})));
            nodes.push_back(n);
        }
    }
    ~Population() { Stage::instance().shutdown(); }
};

void BM_FrameWithTimersAndActions(benchmark::State& state) {
    Population p(static_cast<int>(state.range(0)), true, true);
    for (auto _ : state) Stage::instance().frame(1 / 60.f);
    state.counters["nodes"] = static_cast<double>(state.range(0));
    // A rate counter is divided by the elapsed time: 200 frames in 4 s show as 50.
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithTimersAndActions)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FrameTimersOnly(benchmark::State& state) {
    Population p(static_cast<int>(state.range(0)), false, true);
    for (auto _ : state) Stage::instance().frame(1 / 60.f);
}
BENCHMARK(BM_FrameTimersOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FrameActionsOnly(benchmark::State& state) {
    Population p(static_cast<int>(state.range(0)), true, false);
    for (auto _ : state) Stage::instance().frame(1 / 60.f);
}
BENCHMARK(BM_FrameActionsOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
