/*
 * Cuts a sprite's quad down to the part that a percentage shows and draws that part. The setters
 * only mark the geometry dirty; localQuads rebuilds it on the next request, working in fractions
 * of the picture's quad so that position and texture coordinate are cut together. draw then moves
 * a copy through the world transform, colours it and hands it to the renderer in one call. A
 * change of transform or colour therefore needs no rebuild.
 */
#include "platform/ProgressIndicator.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace {

// Bilinear position, texture coordinate of a point given as fractions of the picture's quad
// (built with the identity transform, so it is axis-aligned in local space).
Vertex pointIn(const Quad& full, float fx, float fy) {
    auto mix = [](const Vertex& a, const Vertex& b, float t) {
        Vertex v = a;
        v.x = a.x + (b.x - a.x) * t;
        v.y = a.y + (b.y - a.y) * t;
        v.u = a.u + (b.u - a.u) * t;
        v.v = a.v + (b.v - a.v) * t;
        return v;
    };
    Vertex bottom = mix(full.bl, full.br, fx);
    Vertex top = mix(full.tl, full.tr, fx);
    return mix(bottom, top, fy);
}

Quad triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    Quad q;
    q.bl = a;
    q.br = b;
    q.tl = c;
    q.tr = c; // the quad's second triangle has no area
    return q;
}

} // namespace

Rc<ProgressIndicator> ProgressIndicator::create(const Rc<Sprite>& picture, Type type) {
    Rc<ProgressIndicator> p = makeRc<ProgressIndicator>();
    p->setType(type);
    p->setSprite(picture);
    return p;
}

ProgressIndicator::ProgressIndicator() { setAnchorPoint({0.5f, 0.5f}); }

void ProgressIndicator::setSprite(const Rc<Sprite>& picture) {
    m_sprite = picture;
    setContentSize(picture ? picture->contentSize() : Size());
    m_dirty = true;
}

void ProgressIndicator::setPercentage(float p) {
    if (!(p >= 0)) p = 0; // NaN too
    p = std::min(p, 100.0f);
    if (p == m_percentage) return;
    m_percentage = p;
    m_dirty = true;
}

const std::vector<Quad>& ProgressIndicator::localQuads() {
    if (m_dirty) rebuild();
    return m_local;
}

void ProgressIndicator::rebuild() {
    // Cleared before the early return below, so an empty result is cached as well and is not
    // recomputed on each draw.
    m_dirty = false;
    m_local.clear();
    Quad full;
    if (!m_sprite || !m_sprite->buildQuad(Affine::identity(), full) || m_percentage <= 0) return;
    const float f = m_percentage / 100.0f;

    if (m_type == Type::Bar) {
        float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
        if (m_direction == BarDirection::Horizontal) {
            // At 25 percent this gives x0 = 0.75 and x1 = 1. The texture coordinates shrink with
            // the position, so the picture is uncovered rather than squeezed.
            if (m_reversed) x0 = 1 - f;
            else x1 = f;
        } else {
            if (m_reversed) y0 = 1 - f;
            else y1 = f;
        }
        Quad q;
        q.bl = pointIn(full, x0, y0);
        q.br = pointIn(full, x1, y0);
        q.tl = pointIn(full, x0, y1);
        q.tr = pointIn(full, x1, y1);
        m_local.push_back(q);
        return;
    }

    // Radial: a fan from the centre along the rectangle's edge, clockwise from the top middle.
    const float sweep = f * 360.0f;
    // Zero degrees points up, hence sine for x and cosine for y. Dividing by the larger component
    // stretches the ray to the unit square's edge: 60 degrees gives t = 0.577 and the point (1,
    // 0.789).
    auto edgePoint = [](float degrees, float& fx, float& fy) {
        const float a = degrees * float(M_PI) / 180.0f;
        const float dx = std::sin(a), dy = std::cos(a);
        const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        fx = 0.5f + dx * t;
        fy = 0.5f + dy * t;
    };
    // A triangle must not span a corner, or its outer side would cut the corner off. A 30 percent
    // sweep is 108 degrees: one triangle to 45, a second from there to 108 on the right edge.
    const float corners[] = {45, 135, 225, 315, 360};
    auto mirrored = [&](float fx) { return m_reversed ? 1 - fx : fx; };
    const Vertex centre = pointIn(full, 0.5f, 0.5f);
    float prevX = 0.5f, prevY = 1.0f;
    float done = 0;
    for (float corner : corners) {
        const float to = std::min(corner, sweep);
        if (to <= done) continue;
        float x, y;
        // Corners are written as exact values, free of trigonometric rounding; 135 gives (1, 0),
        // the bottom right.
        if (to == corner && corner != 360) {
            x = corner < 180 ? 1.0f : 0.0f;
            y = (corner < 90 || corner > 270) ? 1.0f : 0.0f;
        } else {
            edgePoint(to, x, y);
        }
        m_local.push_back(triangle(centre, pointIn(full, mirrored(prevX), prevY), pointIn(full, mirrored(x), y)));
        prevX = x;
        prevY = y;
        done = to;
        if (to >= sweep) break;
    }
}

void ProgressIndicator::draw(Renderer& renderer, const Affine& world) {
    if (!m_sprite || !m_sprite->texture() || displayedOpacity() == 0) return;
    const auto& local = localQuads();
    if (local.empty()) return;
    m_world.resize(local.size());
    const Color3 c = displayedColor();
    const uint8_t o = displayedOpacity();
    for (size_t i = 0; i < local.size(); ++i) {
        // Work on a copy: m_local stays in local space and remains valid for the next frame.
        m_world[i] = local[i];
        for (Vertex* v : {&m_world[i].bl, &m_world[i].br, &m_world[i].tl, &m_world[i].tr}) {
            Vec2 p = world.apply({v->x, v->y});
            v->x = p.x;
            v->y = p.y;
            // Replaces whatever colour the sprite's quad carried with this node's own,
            // premultiplied by its opacity.
            setVertexColor(*v, c, o);
        }
    }
    renderer.drawQuads(m_sprite->texture().get(), m_program.resolve(renderer, programName()), m_sprite->blendMode(),
                       m_world.data(), m_world.size());
}

} // namespace bw
