/*
 * Simulates a fixed pool of particles and draws the live ones as quads. setConfig sizes the pool
 * and restarts the system; without it the pool is empty and nothing is emitted. Once the node has
 * entered, scheduled updates call advance, which first emits into free slots and then ages and
 * moves the particles. Slots below m_count are alive and the rest are free, a rule that emitOne,
 * advance and draw all rely on.
 */
#include "platform/ParticleSystem.h"

#include "platform/GraphicsContext.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Clamping first keeps the rounded result within 0 to 255; 0.5 gives 127.5 and rounds to 128.
uint8_t toByte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

} // namespace

Rc<ParticleSystem> ParticleSystem::createWithFile(const std::string& fileName) {
    GraphicsContext* g = GraphicsContext::current();
    if (!g) {
        BW_LOG_ERROR("particles: no graphics context for \"%s\"", fileName.c_str());
        return nullptr;
    }
    ParticleEmitterConfig config;
    if (!config.loadFile(g->resolve(fileName), fileName)) return nullptr;
    TexturePtr texture;
    if (!config.textureFileName.empty()) {
        // For "fx/fire.plist" the folder is "fx/", so texture "spark.png" is tried as
        // "fx/spark.png". A name without a slash gives an empty folder.
        const size_t slash = fileName.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
        // Beside the emitter file, else as given (from the asset root).
        const std::string beside = folder + config.textureFileName;
        texture = g->textures().load(g->resolve(beside).empty() ? config.textureFileName : beside);
    }
    if (!texture) BW_LOG_WARN("particles \"%s\": no texture; drawing plain squares", fileName.c_str());
    return create(config, texture);
}

Rc<ParticleSystem> ParticleSystem::create(const ParticleEmitterConfig& config, const TexturePtr& texture) {
    Rc<ParticleSystem> p = makeRc<ParticleSystem>();
    p->setConfig(config);
    p->setTexture(texture);
    return p;
}

ParticleSystem::ParticleSystem() = default;

void ParticleSystem::setConfig(const ParticleEmitterConfig& config) {
    m_config = config;
    // At least one slot is made even for a config that did not pass through parse and its
    // clamping.
    m_particles.assign(size_t(std::max(1, config.maxParticles)), Particle{});
    m_quads.reserve(m_particles.size());
    // A rate of zero is derived so that the pool stays about full: 100 particles living 2 seconds
    // give 50 per second. The result is stored, so config() returns the derived rate, not the zero
    // passed in.
    if (m_config.emissionRate <= 0)
        m_config.emissionRate = m_config.lifespan > 0 ? float(m_config.maxParticles) / m_config.lifespan : 0;
    resetSystem();
}

void ParticleSystem::setTexture(const TexturePtr& texture) { m_texture = texture; }

void ParticleSystem::entered() {
    Node::entered();
    scheduleUpdate();
}

// Live particles vanish at once because m_count drops to 0; their slots are simply overwritten
// later. The generator is not reseeded, so a restart continues the random sequence.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_count = 0;
}

// Leaves m_count alone, so advance keeps moving the live particles until they expire.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_config.duration;
    m_emitCounter = 0;
}

// xorshift64*: small, fast and the same on every platform.
float ParticleSystem::random01() {
    // A state of zero would stay zero through these shifts and the multiplication, which is why
    // setSeed replaces a zero seed.
    m_rng ^= m_rng >> 12;
    m_rng ^= m_rng << 25;
    m_rng ^= m_rng >> 27;
    const uint64_t r = m_rng * 2685821657736338717ull;
    // The top 24 bits fit a float exactly, so the largest result is just below 1 and never rounds
    // up to it.
    return float(r >> 40) / float(1ull << 24);
}

float ParticleSystem::randomM11() { return random01() * 2.0f - 1.0f; }

// Fills the first free slot. The order and number of random draws decide what a given seed
// produces, so adding or moving a draw changes every seeded run.
void ParticleSystem::emitOne() {
    if (m_count >= m_particles.size()) return;
    const ParticleEmitterConfig& c = m_config;
    Particle& p = m_particles[m_count];
    p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * randomM11());
    // Leaves before m_count grows, so the slot stays free. It also guarantees a positive life for
    // the divisions below.
    if (p.timeToLive <= 0) return;
    ++m_count;
    // Braced initialisers are evaluated left to right, so x takes its random number before y on
    // every compiler.
    p.pos = {c.sourcePositionVariance.x * randomM11(), c.sourcePositionVariance.y * randomM11()};

    auto vary = [&](const ParticleColor& base, const ParticleColor& var) {
        ParticleColor out;
        out.r = clamp01(base.r + var.r * randomM11());
        out.g = clamp01(base.g + var.g * randomM11());
        out.b = clamp01(base.b + var.b * randomM11());
        out.a = clamp01(base.a + var.a * randomM11());
        return out;
    };
    const ParticleColor start = vary(c.startColor, c.startColorVariance);
    const ParticleColor end = vary(c.finishColor, c.finishColorVariance);
    const float life = p.timeToLive;
    p.color = start;
    // Changes are stored per second: alpha going from 1 to 0 over a life of 2 seconds gives -0.5.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    const float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * randomM11());
    p.size = startSize;
    if (c.finishSize < 0) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * randomM11());
        p.deltaSize = (endSize - startSize) / life;
    }
    const float rotStart = c.rotationStart + c.rotationStartVariance * randomM11();
    const float rotEnd = c.rotationEnd + c.rotationEndVariance * randomM11();
    p.rotation = rotStart;
    p.deltaRotation = (rotEnd - rotStart) / life;

    const float a = (c.angle + c.angleVariance * randomM11()) * float(M_PI) / 180.0f;
    const float s = c.speed + c.speedVariance * randomM11();
    p.dir = {std::cos(a) * s, std::sin(a) * s};
    p.radialAccel = c.radialAcceleration + c.radialAccelerationVariance * randomM11();
    p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelerationVariance * randomM11();
}

void ParticleSystem::advance(float dt) {
    // Written as a negation so that a NaN step is rejected along with zero and negative ones.
    if (!(dt > 0)) return;
    if (m_active && m_config.emissionRate > 0) {
        const float interval = 1.0f / m_config.emissionRate;
        // Time is not saved up while the pool is full; otherwise slots coming free would be
        // refilled in a burst.
        if (m_count < m_particles.size()) m_emitCounter += dt;
        // Bounded: a particle born dead (no lifespan) adds nothing, and a tiny interval may not
        // even change the counter, so never try more than the pool holds in one step.
        size_t attempts = 0;
        // The remainder carries over to the next step: at 50 per second the interval is 0.02, so a
        // step of 0.05 emits two particles and leaves about 0.01.
        while (m_count < m_particles.size() && m_emitCounter > interval && attempts < m_particles.size()) {
            emitOne();
            m_emitCounter -= interval;
            ++attempts;
        }
        // Drops the backlog left by a long step instead of carrying it into the next one.
        if (attempts == m_particles.size()) m_emitCounter = 0;
        m_elapsed += dt;
        // A negative duration never ends. A duration of 0 still emits during the first step,
        // because the check follows the emission.
        if (m_config.duration >= 0 && m_elapsed > m_config.duration) m_active = false;
    }
    for (size_t i = 0; i < m_count;) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Fills the gap with the last live particle to keep the live ones contiguous. The
            // index stays put, because the moved particle has not had its step yet.
            m_particles[i] = m_particles[m_count - 1];
            --m_count;
            continue;
        }
        Vec2 radial;
        const float len = p.pos.length();
        // A particle exactly at the origin has no outward direction, and dividing by its zero
        // length must be avoided.
        if (len > 0) radial = p.pos / len;
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_config.gravity;
        // Velocity is updated before position, so the new speed already applies in this step.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Must stay last: leaving the parent may release the last reference to this node.
    if (m_autoRemove && !m_active && m_count == 0 && parent()) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const Affine& world) {
    if (m_count == 0 || displayedOpacity() == 0) return;
    m_quads.resize(m_count);
    const Color3 nc = displayedColor();
    const float no = displayedOpacity() / 255.0f;
    for (size_t i = 0; i < m_count; ++i) {
        const Particle& p = m_particles[i];
        const float h = p.size / 2;
        // Clockwise rotation in degrees, as nodes rotate.
        const float r = -p.rotation * float(M_PI) / 180.0f;
        const float cr = std::cos(r), sr = std::sin(r);
        auto corner = [&](Vertex& v, float x, float y, float u, float t) {
            // Turns the corner about the particle's centre in node space, then applies the node's
            // world transform.
            Vec2 local{p.pos.x + x * cr - y * sr, p.pos.y + x * sr + y * cr};
            Vec2 w = world.apply(local);
            v.x = w.x;
            v.y = w.y;
            v.u = u;
            v.v = t;
            const float a = clamp01(p.color.a) * no;
            // Colour is multiplied by alpha here, so vertices are premultiplied: full red at alpha
            // 0.5 is written as 128, not 255.
            v.r = toByte(clamp01(p.color.r) * (nc.r / 255.0f) * a);
            v.g = toByte(clamp01(p.color.g) * (nc.g / 255.0f) * a);
            v.b = toByte(clamp01(p.color.b) * (nc.b / 255.0f) * a);
            v.a = toByte(a);
        };
        Quad& q = m_quads[i];
        // Texture v runs downwards, so the bottom corners take 1 and the top corners 0.
        corner(q.bl, -h, -h, 0, 1);
        corner(q.br, h, -h, 1, 1);
        corner(q.tl, -h, h, 0, 0);
        corner(q.tr, h, h, 1, 0);
    }
    renderer.drawQuads(m_texture.get(), m_program.resolve(renderer, programName()),
                       m_config.blendAdditive ? BlendMode::Additive : BlendMode::Normal, m_quads.data(), m_quads.size());
}

} // namespace bw
