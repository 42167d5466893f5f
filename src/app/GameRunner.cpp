#include "app/GameRunner.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "app/GameApplication.h"
#include "app/InputScript.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/NullAudioEngine.h"
#include "platform/Log.h"
#include "platform/Stage.h"

std::string GameRunner::rootLayerClassName(bw::Scene* scene) {
    if (!scene || scene->children().empty()) return "none";
    const bw::Node& root = *scene->children().front();
    const char* mangled = typeid(root).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

int GameRunner::run(const GameRunOptions& options) {
    bw::LogLevel level;
    if (!bw::Log::parseLevel(options.logLevel, level)) {
        std::fprintf(stderr, "bulwark: unknown log level '%s'\n", options.logLevel.c_str());
        return 2;
    }
    bw::Log::setLevel(level);

    InputScript script;
    bool haveScript = !options.scriptPath.empty();
    if (haveScript && !script.load(options.scriptPath)) {
        std::fprintf(stderr, "bulwark: %s\n", script.error().c_str());
        return 2;
    }

    bw::Files files;
    if (!options.dataDir.empty()) {
        auto paths = files.searchPaths();
        paths.insert(paths.begin(), options.dataDir);
        files.setSearchPaths(paths);
    }
    if (!options.saveDir.empty()) files.setWritableDir(options.saveDir);
    bw::Files::setCurrent(&files);

    auto resolver = [](const std::string& name) { return bw::Files::current().fullPath(name); };
    if (options.headless) bw::Audio::install(std::make_unique<bw::NullAudioEngine>(resolver));
    else bw::Audio::install(bw::AudioEngine::create(resolver));

    bw::Stage& stage = bw::Stage::instance();
    if (options.traceScenes) {
        stage.setSceneChangeObserver([](bw::Scene* scene) {
            std::printf("scene: %s\n", rootLayerClassName(scene).c_str());
            std::fflush(stdout);
        });
    }

    int exitCode = 0;
    {
        GameApplication app;
        if (!app.applicationDidFinishLaunching()) return 1;

        for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            if (haveScript) {
                auto status = script.step(stage, nullptr);
                if (status == InputScript::Status::Error) {
                    std::fprintf(stderr, "bulwark: %s\n", script.error().c_str());
                    exitCode = 1;
                    break;
                }
                if (status == InputScript::Status::Quit) break;
                if (status == InputScript::Status::Finished && options.frames < 0) break;
            }
            stage.frame(GameApplication::kFrameInterval);
            if (stage.quitRequested()) break;
        }
    }
    stage.setSceneChangeObserver(nullptr);
    bw::Files::setCurrent(nullptr);
    return exitCode;
}
