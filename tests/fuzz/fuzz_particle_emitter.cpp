// Feeds arbitrary bytes to the particle-emitter reader, then runs and draws the emitter.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "platform/NullRenderer.h"
#include "platform/ParticleSystem.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bw::NullRenderer renderer;
    bw::ParticleEmitterConfig config;
    if (!config.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz")) return 0;
    auto system = bw::ParticleSystem::create(config, nullptr);
    // Seeding from the input length makes a run depend on the input alone, so a crash replays
    // identically.
    system->setSeed(size);
    // Thirty steps of 1/30 s simulate one second.
    for (int i = 0; i < 30; ++i) system->advance(1.0f / 30);
    // The limit is read back from the system, so the count is compared with the configuration it
    // actually runs on.
    if (system->particleCount() > size_t(system->config().maxParticles)) __builtin_trap();
    renderer.beginFrame(bw::DesignView::identity(64, 64));
    system->visit(renderer, bw::Affine::identity());
    renderer.endFrame();
    return 0;
}
