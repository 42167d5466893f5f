// RenderTypes: value types shared by the renderer, textures and drawable nodes: vertex and
// quad layout, blend modes, pixel formats, sampling and per-frame counters. No behaviour.
#pragma once

#include "platform/Geometry.h"

#include <cstddef>
#include <cstdint>

namespace bw {

// One vertex of the batched pipeline: design-space position, texture coordinate and a
// premultiplied colour (r, g, b already scaled by a). The renderer fills in textureSlot (which
// of the batch's bound textures the quad samples) and effect (which program's shading it gets in
// the batched program); nodes leave them alone.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    uint8_t textureSlot = 0;
    uint8_t effect = 0;
    uint8_t padding[2] = {};
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

enum class BlendMode : uint8_t {
    Normal,   // premultiplied alpha: ONE, ONE_MINUS_SRC_ALPHA
    Additive, // premultiplied additive: ONE, ONE (particles)
};

enum class PixelFormat : uint8_t { RGBA8888, RGB565, A8, RGBA4444, RGB5A1 };

constexpr size_t bytesPerPixel(PixelFormat f) {
    switch (f) {
    case PixelFormat::RGBA8888: return 4;
    case PixelFormat::A8: return 1;
    default: return 2;
    }
}

const char* pixelFormatName(PixelFormat f);

enum class Sampling : uint8_t { Linear, Nearest };

struct FrameStats {
    int drawCalls = 0;
    int quads = 0;
    int textureSwitches = 0; // textures bound to a slot that held another one
};

// Premultiplies an 8-bit colour by an opacity (0-255) and packs it into a vertex colour.
inline void setVertexColor(Vertex& v, Color3 c, uint8_t opacity) {
    v.r = uint8_t((c.r * opacity + 127) / 255);
    v.g = uint8_t((c.g * opacity + 127) / 255);
    v.b = uint8_t((c.b * opacity + 127) / 255);
    v.a = opacity;
}

} // namespace bw
