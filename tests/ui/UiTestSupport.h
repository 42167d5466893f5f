// Shared set-up for the layout tests: a null-renderer graphics context whose names resolve in
// tests/fixtures/ui, a loader reading the same folder, a running scene, log capture, and
// helpers that post touches through the stage and step frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullRenderer.h"
#include "platform/Stage.h"
#include "platform/ui/LayoutLoader.h"

namespace bw::test {

inline std::string uiFixture(const std::string& name) {
    return std::string(BULWARK_TEST_FIXTURES_DIR) + "/ui/" + name;
}

inline std::optional<std::string> readUiFixture(const std::string& name) {
    std::ifstream in(uiFixture(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct UiFixture : ::testing::Test {
    Stage& stage = Stage::instance();
    std::unique_ptr<GraphicsContext> gfx;
    LayoutLoader loader{readUiFixture};
    Rc<Scene> scene;
    std::vector<std::string> logLines;

    void SetUp() override {
        stage.shutdown();
        gfx = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(), [](const std::string& name) {
            std::string path = uiFixture(name);
            return std::filesystem::exists(path) ? path : std::string();
        });
        gfx->install();
        Log::setSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
        scene = Scene::create();
        stage.runWithScene(scene);
    }

    void TearDown() override {
        stage.shutdown();
        scene.reset();
        Log::setSink(nullptr);
        gfx.reset();
    }

    bool logged(const std::string& fragment) const {
        for (const auto& l : logLines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

    // Loads a fixture layout and puts it on the running scene.
    Rc<UiLayout> show(const std::string& name) {
        Rc<UiLayout> root = loader.load(name);
        if (root) scene->addChild(root);
        return root;
    }

    void frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) stage.frame(dt);
    }
    void touch(TouchPhase phase, Vec2 at, int id = 1) {
        stage.postTouches(phase, {{id, at}});
        stage.frame(1 / 60.f);
    }
    // Down at `from`, moves in steps to `to`, up there.
    void drag(Vec2 from, Vec2 to, int steps = 6) {
        touch(TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) touch(TouchPhase::Moved, from + (to - from) * (float(i) / steps));
        touch(TouchPhase::Ended, to);
    }
    void tap(Vec2 at) {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }
};

} // namespace bw::test
