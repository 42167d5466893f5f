// ParticleSystem: a gravity-mode particle emitter node driven by a ParticleEmitterConfig.
// Particles live in the node's own space, are drawn as one batch of quads with the texture
// (additive blending when the config asks), and draw their randomness from a generator the
// system owns (setSeed makes a run repeatable). Advances on its node's scheduler.
#pragma once

#include "platform/Node.h"
#include "platform/ParticleEmitterConfig.h"
#include "platform/ProgramBinding.h"
#include "platform/Texture2D.h"

#include <cstdint>
#include <vector>

namespace bw {

class ParticleSystem : public Node {
public:
    // From an emitter file; its texture is loaded beside it. Null (logged) when it fails.
    static Rc<ParticleSystem> createWithFile(const std::string& fileName);
    static Rc<ParticleSystem> create(const ParticleEmitterConfig& config, const TexturePtr& texture);
    ParticleSystem();

    const ParticleEmitterConfig& config() const { return m_config; }
    void setConfig(const ParticleEmitterConfig& config);
    void setTexture(const TexturePtr& texture);
    const TexturePtr& texture() const { return m_texture; }

    void setSeed(uint64_t seed) { m_rng = seed ? seed : 0x9E3779B97F4A7C15ull; }
    // Starts emitting again from time 0; stop() stops emitting (live particles finish).
    void resetSystem();
    void stopSystem();
    bool isActive() const { return m_active; }
    // Removes the node from its parent once it has stopped and the last particle died.
    void setAutoRemoveOnFinish(bool on) { m_autoRemove = on; }
    size_t particleCount() const { return m_count; }

    // Advances the simulation (the scheduled update calls it).
    void advance(float dt);
    void update(float dt) override { advance(dt); }
    void entered() override;
    void draw(Renderer& renderer, const Affine& worldTransform) override;

private:
    struct Particle {
        Vec2 pos, dir;
        float radialAccel = 0, tangentialAccel = 0;
        ParticleColor color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };
    float random01();  // [0, 1)
    float randomM11(); // [-1, 1)
    void emitOne();

    ParticleEmitterConfig m_config;
    TexturePtr m_texture;
    std::vector<Particle> m_particles; // capacity maxParticles, first m_count alive
    size_t m_count = 0;
    std::vector<Quad> m_quads;
    uint64_t m_rng = 0x9E3779B97F4A7C15ull;
    float m_elapsed = 0;
    float m_emitCounter = 0;
    bool m_active = true;
    bool m_autoRemove = false;
    ProgramBinding m_program;
};

} // namespace bw
