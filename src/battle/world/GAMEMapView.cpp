#include "battle/world/GAMEMapView.h"

#include <algorithm>
#include <cmath>

namespace {

bw::Rect onScreen(const bw::Rect& r, float scale, bw::Vec2 position) {
    return {position.x + r.minX() * scale, position.y + r.minY() * scale, r.size.width * scale, r.size.height * scale};
}

// Overlap with some area, not a shared edge: a cell that touches the bar's border is still seen.
bool overlaps(const bw::Rect& a, const bw::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The places along one axis, nearest the centred one first: where the map is larger than the
// screen it keeps the screen covered, where smaller it stays on the screen.
std::vector<float> placesAlong(float screen, float map, float centre) {
    const float low = std::min(0.0f, screen - map), high = std::max(0.0f, screen - map);
    std::vector<float> out{centre};
    for (float d = GAMEMapView::kPlaceStep; centre - d >= low || centre + d <= high; d += GAMEMapView::kPlaceStep) {
        if (centre - d >= low) out.push_back(centre - d);
        if (centre + d <= high) out.push_back(centre + d);
    }
    return out;
}

} // namespace

bw::Vec2 GAMEMapView::centred(float scale, bw::Size visible, bw::Size map) {
    return {(visible.width - map.width * scale) * 0.5f, (visible.height - map.height * scale) * 0.5f};
}

namespace {

bool cellClear(const bw::Rect& cell, float scale, bw::Vec2 position, bw::Size visible, const std::vector<bw::Rect>& hud) {
    const bw::Rect r = onScreen(cell, scale, position);
    // A cell at the map's edge (where the swarm comes in) may run past the screen's edge, never
    // more than half of it.
    if (r.midX() < 0 || r.midY() < 0 || r.midX() > visible.width || r.midY() > visible.height) return false;
    for (const bw::Rect& h : hud)
        if (overlaps(r, h)) return false;
    return true;
}

// As showsRoadClear, trying first the cell that failed last time: most places fail on it.
bool clearFrom(size_t& hint, float scale, bw::Vec2 position, bw::Size visible, const std::vector<bw::Rect>& road,
               const std::vector<bw::Rect>& hud) {
    if (road.empty()) return true;
    for (size_t k = 0; k < road.size(); ++k) {
        const size_t i = (hint + k) % road.size();
        if (!cellClear(road[i], scale, position, visible, hud)) {
            hint = i;
            return false;
        }
    }
    return true;
}

} // namespace

bool GAMEMapView::showsRoadClear(float scale, bw::Vec2 position, bw::Size visible, const std::vector<bw::Rect>& road,
                                 const std::vector<bw::Rect>& hud) {
    size_t hint = 0;
    return clearFrom(hint, scale, position, visible, road, hud);
}

GAMEMapView GAMEMapView::choose(bw::Size visible, bw::Size map, const std::vector<bw::Rect>& road,
                                const std::vector<bw::Rect>& hud) {
    GAMEMapView view;
    view.position = centred(1, visible, map);
    if (showsRoadClear(1, view.position, visible, road, hud)) return view;
    size_t hint = 0;
    // Whole hundredths, so the same screen always gives the same view.
    for (int hundredths = 100; hundredths >= static_cast<int>(std::lround(kSmallestScale * 100)); --hundredths) {
        const float s = static_cast<float>(hundredths) / 100.0f;
        const bw::Vec2 c = centred(s, visible, map);
        const std::vector<float> xs = placesAlong(visible.width, map.width * s, c.x);
        const std::vector<float> ys = placesAlong(visible.height, map.height * s, c.y);
        bool found = false;
        float bestDistance = 0;
        bw::Vec2 best;
        for (float x : xs) {
            for (float y : ys) {
                const float d = std::fabs(x - c.x) + std::fabs(y - c.y);
                if (found && d >= bestDistance) continue;
                if (!clearFrom(hint, s, {x, y}, visible, road, hud)) continue;
                found = true;
                bestDistance = d;
                best = {x, y};
            }
        }
        if (found) return {s, best, true};
    }
    return {kSmallestScale, centred(kSmallestScale, visible, map), false};
}
