/*
 * Works out texture regions and writes them, with transformed corners and premultiplied colour,
 * into quads. A pixel rectangle first becomes a normalised region, fillQuad then fills a complete
 * quad from it, and flipQuad may follow to mirror the result.
 */
#include "platform/QuadGeometry.h"

#include <utility>

namespace bw {

TexRegion texRegionForPixels(float x, float y, float w, float h, float texWidth, float texHeight, bool rotated) {
    TexRegion r;
    // A texture without a size would divide by zero, so the default region, the whole texture, is
    // returned.
    if (texWidth <= 0 || texHeight <= 0) return r;
    // A rotated region occupies h x w pixels in the page.
    const float pw = rotated ? h : w, ph = rotated ? w : h;
    // A rotated 30 x 10 picture spans 10 pixels across and 30 down in the page.
    r.u0 = x / texWidth;
    r.v0 = y / texHeight;
    r.u1 = (x + pw) / texWidth;
    r.v1 = (y + ph) / texHeight;
    r.rotated = rotated;
    return r;
}

void fillQuad(Quad& q, const Affine& m, const Rect& local, const TexRegion& t, Color3 color, uint8_t opacity) {
    const float x0 = local.minX(), y0 = local.minY(), x1 = local.maxX(), y1 = local.maxY();
    auto put = [&](Vertex& v, float x, float y) {
        Vec2 p = m.apply({x, y});
        v.x = p.x;
        v.y = p.y;
        setVertexColor(v, color, opacity);
    };
    put(q.bl, x0, y0);
    put(q.br, x1, y0);
    put(q.tl, x0, y1);
    put(q.tr, x1, y1);
    if (!t.rotated) {
        q.bl.u = t.u0; q.bl.v = t.v1;
        q.br.u = t.u1; q.br.v = t.v1;
        q.tl.u = t.u0; q.tl.v = t.v0;
        q.tr.u = t.u1; q.tr.v = t.v0;
    } else {
        // Stored turned clockwise: the picture's top-left sits at the page region's top-right.
        q.tl.u = t.u1; q.tl.v = t.v0;
        q.tr.u = t.u1; q.tr.v = t.v1;
        q.bl.u = t.u0; q.bl.v = t.v0;
        q.br.u = t.u0; q.br.v = t.v1;
    }
}

// Must run after fillQuad, which overwrites the coordinates. Swapping u and v together keeps this
// correct for rotated regions too.
void flipQuad(Quad& q, bool flipX, bool flipY) {
    auto swapUv = [](Vertex& a, Vertex& b) {
        std::swap(a.u, b.u);
        std::swap(a.v, b.v);
    };
    if (flipX) {
        swapUv(q.bl, q.br);
        swapUv(q.tl, q.tr);
    }
    if (flipY) {
        swapUv(q.bl, q.tl);
        swapUv(q.br, q.tr);
    }
}

} // namespace bw
