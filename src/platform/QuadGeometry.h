// QuadGeometry: builds the four vertices of a textured rectangle from a node's transform, a
// local rectangle and a texture region. Shared by sprites, labels, bars, particles and tile
// layers so every drawable fills quads the same way. Pure arithmetic.
#pragma once

#include "platform/Geometry.h"
#include "platform/RenderTypes.h"

namespace bw {

// A region of a texture in normalised coordinates: (u0, v0) is the texel corner drawn at the
// local rectangle's top-left, (u1, v1) at its bottom-right (v grows downwards in the picture).
struct TexRegion {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool rotated = false; // the region is stored turned 90 degrees clockwise in the page
};

// Region for a pixel rectangle (x, y from the top-left) of a texture of the given size.
TexRegion texRegionForPixels(float x, float y, float w, float h, float texWidth, float texHeight,
                             bool rotated = false);

void fillQuad(Quad& q, const Affine& transform, const Rect& local, const TexRegion& region, Color3 color,
              uint8_t opacity);

// Swaps the texture coordinates so the picture mirrors horizontally or vertically.
void flipQuad(Quad& q, bool flipX, bool flipY);

} // namespace bw
