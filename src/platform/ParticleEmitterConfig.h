// ParticleEmitterConfig: the settings of a particle emitter as read from a property-list
// file (keys in docs/particle-format.md). Plain data with defaults; load() checks ranges and
// logs what it corrects. Knows nothing of drawing.
#pragma once

#include "platform/Geometry.h"

#include <string>

namespace bw {

struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
};

struct ParticleEmitterConfig {
    int maxParticles = 100;
    float duration = -1;            // seconds; -1 emits for ever
    float emissionRate = 0;         // particles per second; 0: maxParticles / lifespan
    float lifespan = 1, lifespanVariance = 0;
    float speed = 100, speedVariance = 0;
    float angle = 90, angleVariance = 0; // degrees, counter-clockwise from +x
    Vec2 gravity;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    float startSize = 16, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0; // -1: keep the start size
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    ParticleColor startColor, startColorVariance;
    ParticleColor finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
    Vec2 sourcePositionVariance;
    bool blendAdditive = false;
    std::string textureFileName; // resolved beside the emitter file

    // Parses an XML property list; false (config left at defaults) with a log line when the
    // text is not a dictionary. Out-of-range values are clamped with a log line.
    bool parse(const std::string& xml, const std::string& nameForLog);
    // Reads and parses a file.
    bool loadFile(const std::string& path, const std::string& nameForLog);
};

} // namespace bw
