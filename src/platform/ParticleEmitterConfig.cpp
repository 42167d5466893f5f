/*
 * Turns a property-list dictionary into emitter settings. loadFile reads the text and hands it to
 * parse, which fills a fresh config through num and colorOf and then corrects its ranges. Only the
 * finished config is assigned over the object, so a failed read or parse leaves the earlier
 * settings untouched.
 */
#include "platform/ParticleEmitterConfig.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PlistFields.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace pf = plistfields;

namespace {

// Keeps every value finite as a float; nothing sensible needs more than a million.
float num(const VariantMap& d, const char* key, float fallback) {
    double v = pf::number(d, key, fallback);
    if (!std::isfinite(v)) return fallback;
    // The clamp also keeps the int casts in parse within range: a maxParticles of 5e9 becomes
    // 1000000 here, which an int can hold, and parse then lowers it to 10000.
    return float(std::clamp(v, -1e6, 1e6));
}

// Builds four keys from the prefix, such as startColorRed, and gives each channel its own
// fallback. Channels are not limited to 0..1 here.
ParticleColor colorOf(const VariantMap& d, const char* prefix, ParticleColor fallback) {
    std::string p = prefix;
    return {num(d, (p + "Red").c_str(), fallback.r), num(d, (p + "Green").c_str(), fallback.g),
            num(d, (p + "Blue").c_str(), fallback.b), num(d, (p + "Alpha").c_str(), fallback.a)};
}

} // namespace

bool ParticleEmitterConfig::parse(const std::string& xml, const std::string& nameForLog) {
    std::optional<VariantMap> root = pf::parseDict(xml);
    if (!root) {
        BW_LOG_ERROR("particles \"%s\": not a property-list dictionary", nameForLog.c_str());
        return false;
    }
    const VariantMap& d = *root;
    ParticleEmitterConfig c;
    // Fallbacks taken from c are the struct's defaults, not this object's earlier settings. The
    // cast drops any fraction, so 99.9 gives 99.
    c.maxParticles = int(num(d, "maxParticles", float(c.maxParticles)));
    c.duration = num(d, "duration", c.duration);
    c.lifespan = num(d, "particleLifespan", c.lifespan);
    c.lifespanVariance = num(d, "particleLifespanVariance", 0);
    c.emissionRate = num(d, "emissionRate", 0);
    c.speed = num(d, "speed", c.speed);
    c.speedVariance = num(d, "speedVariance", 0);
    c.angle = num(d, "angle", c.angle);
    c.angleVariance = num(d, "angleVariance", 0);
    c.gravity = {num(d, "gravityx", 0), num(d, "gravityy", 0)};
    c.radialAcceleration = num(d, "radialAcceleration", 0);
    c.radialAccelerationVariance = num(d, "radialAccelVariance", 0);
    c.tangentialAcceleration = num(d, "tangentialAcceleration", 0);
    c.tangentialAccelerationVariance = num(d, "tangentialAccelVariance", 0);
    c.startSize = num(d, "startParticleSize", c.startSize);
    c.startSizeVariance = num(d, "startParticleSizeVariance", 0);
    c.finishSize = num(d, "finishParticleSize", -1);
    c.finishSizeVariance = num(d, "finishParticleSizeVariance", 0);
    c.rotationStart = num(d, "rotationStart", 0);
    c.rotationStartVariance = num(d, "rotationStartVariance", 0);
    c.rotationEnd = num(d, "rotationEnd", 0);
    c.rotationEndVariance = num(d, "rotationEndVariance", 0);
    c.startColor = colorOf(d, "startColor", c.startColor);
    // A default ParticleColor is all ones, so the zeros must be passed: otherwise a file without
    // these keys would get a variance of 1 on each channel.
    c.startColorVariance = colorOf(d, "startColorVariance", {0, 0, 0, 0});
    c.finishColor = colorOf(d, "finishColor", c.finishColor);
    c.finishColorVariance = colorOf(d, "finishColorVariance", {0, 0, 0, 0});
    c.sourcePositionVariance = {num(d, "sourcePositionVariancex", 0), num(d, "sourcePositionVariancey", 0)};
    // Either the flag, or the usual GL blend pair (ONE or SRC_ALPHA source, ONE destination).
    const int src = int(num(d, "blendFuncSource", 770)), dst = int(num(d, "blendFuncDestination", 771));
    // The pair only supplies the fallback for the flag. With no blend keys it is 770 and 771,
    // giving false; 770 with 1 gives true.
    c.blendAdditive = pf::boolean(d, "blendAdditive", dst == 1 && (src == 1 || src == 770));
    c.textureFileName = pf::string(d, "textureFileName");

    if (c.maxParticles < 1 || c.maxParticles > 10000) {
        int fixed = std::clamp(c.maxParticles, 1, 10000);
        BW_LOG_WARN("particles \"%s\": maxParticles %d clamped to %d", nameForLog.c_str(), c.maxParticles, fixed);
        c.maxParticles = fixed;
    }
    if (c.lifespan < 0) c.lifespan = 0;
    // Zero selects the derived rate, so a negative rate with 100 particles and a lifespan of 2
    // means 50 per second.
    if (c.emissionRate < 0) c.emissionRate = 0;
    *this = c;
    return true;
}

bool ParticleEmitterConfig::loadFile(const std::string& path, const std::string& nameForLog) {
    // An empty path skips the read and fails like a missing file.
    std::optional<std::string> text = path.empty() ? std::nullopt : Files::readRegularFile(path);
    if (!text) {
        BW_LOG_ERROR("particles: cannot find \"%s\"", nameForLog.c_str());
        return false;
    }
    return parse(*text, nameForLog);
}

} // namespace bw
