/*
 * Glides a sprite through one route cell, from an entry edge over the middle to an exit edge, in
 * an endless loop. Construction only stores the three cells; initAll() does the real setup once a
 * tiled map is the parent, reached from entered() or setPassedTime(). It picks the sides from
 * where the neighbours lie and finds the points by intersecting the cell's lane lines with its
 * borders. Time set too early waits in m_pendingPassedTime until the loop starts. While the arrow
 * moves, update() keeps choosing its drawing depth afresh.
 */
#include "map/GAMEPathArrow.h"

#include <cmath>

#include "map/MapDepth.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/TileMap.h"

using bw::Vec2;

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 mid(Vec2 a, Vec2 b) { return (a + b) * 0.5f; }

// Intersection of the infinite lines p1-p2 and p3-p4; false when they are parallel (or a line
// is a point), so the caller falls back. A genuine intersection at the origin is a real point.
bool intersectLines(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2& out) {
    const Vec2 d1 = p2 - p1, d2 = p4 - p3;
    const float denom = cross(d1, d2);
    // The cross product is the two lengths times the sine of the angle, so this tests the angle
    // whatever the scale. A zero-length line compares 0 > 0 and fails, and the negated form
    // rejects NaN as well.
    if (!(std::fabs(denom) > 1e-6f * d1.length() * d2.length())) return false;
    // t is not clamped, so a short lane is extended until it meets the border. Lane (12.5, 25) to
    // (37.5, 25) against the edge (0, 0) to (0, 50): denom is 25 * 50 = 1250, the numerator is
    // -625, t is -0.5 and the point is (0, 25).
    const float t = cross(p3 - p1, d2) / denom;
    out = p1 + d1 * t;
    return std::isfinite(out.x) && std::isfinite(out.y);
}

}  // namespace

bw::Rc<GAMEPathArrow> GAMEPathArrow::createPathArrow(pathNode* previous, pathNode* current, pathNode* next) {
    if (!current) {
        BW_LOG_ERROR("path arrow: no cell to show");
        return nullptr;
    }
    bw::GraphicsContext* g = bw::GraphicsContext::current();
    bw::SpriteFramePtr frame = g ? g->frames().find(kFrameName) : nullptr;
    if (!frame) {
        BW_LOG_ERROR("path arrow: no sprite frame named \"%s\"", kFrameName);
        return nullptr;
    }
    auto arrow = bw::makeRc<GAMEPathArrow>(previous, current, next);
    arrow->setSpriteFrame(frame);
    arrow->scheduleUpdate();
    return arrow;
}

// The cells are held as raw pointers and read again during updates, so they must outlive the
// arrow. A null previous or next is allowed and simply lies on no side.
GAMEPathArrow::GAMEPathArrow(pathNode* previous, pathNode* current, pathNode* next)
    : m_previous(previous), m_current(current), m_next(next) {}

// --- cell geometry ---------------------------------------------------------------------------

const bw::TileMap* GAMEPathArrow::mapParent() const { return dynamic_cast<const bw::TileMap*>(parent()); }

GAMEPathArrow::CellGeometry GAMEPathArrow::geometry() const {
    CellGeometry g;
    if (const bw::TileMap* map = mapParent()) {
        g.rows = map->map().height;
        g.tileWidth = map->tileSize().width;
        g.tileHeight = map->tileSize().height;
        g.orthogonal = map->orientation() == bw::TmxMap::Orientation::Orthogonal;
    }
    return g;
}

Vec2 GAMEPathArrow::corner(const pathNode* node, const CellGeometry& g) const {
    // Without an orthogonal map every cell collapses to the origin, which is also what the default
    // CellGeometry leads to.
    if (!node || !g.orthogonal) return {};
    // Cell rows count from the top but map space has y up, so this is the bottom-left corner: with
    // 10 rows of 50-pixel tiles, cell (3, 2) starts at (150, 350).
    return {g.tileWidth * float(node->x), g.tileHeight * float(g.rows - node->y - 1)};
}

bool GAMEPathArrow::lanePoints(const pathNode* node, const CellGeometry& g, Vec2 (&p)[4]) const {
    if (!node || node->subPositions.size() != 4) return false;
    const Vec2 c = corner(node, g);
    for (size_t i = 0; i < 4; ++i) {
        const Vec2 s = node->subPositions[i];
        // Sub-positions act as fractions of a tile measured from its bottom-left corner: (0.25,
        // 0.75) on a 50-pixel tile adds (12.5, 37.5).
        p[i] = c + Vec2(g.tileWidth * s.x, g.tileHeight * s.y);
    }
    return true;
}

bool GAMEPathArrow::laneAcross(const pathNode* node, const CellGeometry& g, Vec2& a, Vec2& b) const {
    Vec2 p[4];
    if (!lanePoints(node, g, p)) return false;
    // The order of the four points matters: 0 and 2 form the left end, 1 and 3 the right. With
    // points (0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75) the lane runs from (0.25, 0.5)
    // to (0.75, 0.5) of the tile. laneAlong() pairs 0 with 1 and 2 with 3 instead.
    a = mid(p[0], p[2]);
    b = mid(p[1], p[3]);
    return true;
}

bool GAMEPathArrow::laneAlong(const pathNode* node, const CellGeometry& g, Vec2& a, Vec2& b) const {
    Vec2 p[4];
    if (!lanePoints(node, g, p)) return false;
    a = mid(p[0], p[1]);
    b = mid(p[2], p[3]);
    return true;
}

Vec2 GAMEPathArrow::edgePoint(const pathNode* node, bool across, Vec2 edgeFrom, Vec2 edgeTo, Vec2 fallback) const {
    const CellGeometry g = geometry();
    Vec2 a, b, out;
    const bool lane = across ? laneAcross(node, g, a, b) : laneAlong(node, g, a, b);
    // The fallback, which callers set to the middle of the edge, serves both a cell without four
    // sub-positions and a lane parallel to the edge.
    if (!lane || !intersectLines(a, b, edgeFrom, edgeTo, out)) return fallback;
    return out;
}

Vec2 GAMEPathArrow::getLeftPoint(const pathNode* node) const {
    const CellGeometry g = geometry();
    const Vec2 c = corner(node, g);
    return edgePoint(node, true, c, c + Vec2(0, g.tileHeight), c + Vec2(0, g.tileHeight / 2));
}

Vec2 GAMEPathArrow::getRightPoint(const pathNode* node) const {
    const CellGeometry g = geometry();
    const Vec2 c = corner(node, g) + Vec2(g.tileWidth, 0);
    return edgePoint(node, true, c, c + Vec2(0, g.tileHeight), c + Vec2(0, g.tileHeight / 2));
}

Vec2 GAMEPathArrow::getUpPoint(const pathNode* node) const {
    const CellGeometry g = geometry();
    const Vec2 c = corner(node, g) + Vec2(0, g.tileHeight);
    return edgePoint(node, false, c, c + Vec2(g.tileWidth, 0), c + Vec2(g.tileWidth / 2, 0));
}

Vec2 GAMEPathArrow::getDownPoint(const pathNode* node) const {
    const CellGeometry g = geometry();
    const Vec2 c = corner(node, g);
    return edgePoint(node, false, c, c + Vec2(g.tileWidth, 0), c + Vec2(g.tileWidth / 2, 0));
}

Vec2 GAMEPathArrow::getMiddlePoint(const pathNode* node) const {
    const CellGeometry g = geometry();
    const Vec2 fallback = corner(node, g) + Vec2(g.tileWidth / 2, g.tileHeight / 2);
    Vec2 a1, b1, a2, b2, out;
    // The middle is where the two lanes cross, so it follows lanes that run off-centre; the tile's
    // centre is used only when they cannot be built or do not cross.
    if (!laneAlong(node, g, a1, b1) || !laneAcross(node, g, a2, b2)) return fallback;
    if (!intersectLines(a1, b1, a2, b2, out)) return fallback;
    return out;
}

bw::Rect GAMEPathArrow::getRect(const pathNode* node) const {
    const CellGeometry g = geometry();
    const Vec2 c = corner(node, g);
    return {c.x, c.y, g.tileWidth, g.tileHeight};
}

// The four side tests need one equal coordinate and a strict difference in the other, so a
// diagonal cell, or the same cell on another layer, matches none. Distance is not checked: a cell
// three columns away in the same row still counts as left or right.
bool GAMEPathArrow::isAtLeft(const pathNode* n) const {
    return n && m_current && n->x < m_current->x && n->y == m_current->y;
}
bool GAMEPathArrow::isAtRight(const pathNode* n) const {
    return n && m_current && n->x > m_current->x && n->y == m_current->y;
}
// Cell y grows downwards, so the cell above has the smaller y.
bool GAMEPathArrow::isAtUp(const pathNode* n) const {
    return n && m_current && n->x == m_current->x && n->y < m_current->y;
}
bool GAMEPathArrow::isAtDown(const pathNode* n) const {
    return n && m_current && n->x == m_current->x && n->y > m_current->y;
}

// --- movement --------------------------------------------------------------------------------

void GAMEPathArrow::initAll() {
    if (!m_current || !mapParent()) return;
    // Both entered() and setPassedTime() come here; without this check a second loop would compete
    // with the first for the position.
    if (m_movement && m_movement->target()) return;  // already moving

    const pathNode* c = m_current;
    const pathNode* p = m_previous;
    const pathNode* n = m_next;
    std::optional<Route> route;
    // Entry on the previous cell's side; when that is not beside the cell, opposite the exit.
    if (isAtRight(n)) {
        // The next cell decides the exit first, then the previous one the entry. With next on the
        // right and previous above, the arrow comes in at the top and turns right; with no
        // previous it crosses straight from the left.
        const Vec2 entry = isAtUp(p) ? getUpPoint(c) : isAtDown(p) ? getDownPoint(c) : getLeftPoint(c);
        route = Route{entry, getRightPoint(c)};
    } else if (isAtLeft(n)) {
        const Vec2 entry = isAtUp(p) ? getUpPoint(c) : isAtDown(p) ? getDownPoint(c) : getRightPoint(c);
        route = Route{entry, getLeftPoint(c)};
    } else if (isAtUp(n)) {
        const Vec2 entry = isAtRight(p) ? getRightPoint(c) : isAtLeft(p) ? getLeftPoint(c) : getDownPoint(c);
        route = Route{entry, getUpPoint(c)};
    } else if (isAtDown(n)) {
        const Vec2 entry = isAtRight(p) ? getRightPoint(c) : isAtLeft(p) ? getLeftPoint(c) : getUpPoint(c);
        route = Route{entry, getDownPoint(c)};
    } else if (isAtRight(p)) {
        // From here on the next cell gives no side, as at the end of a route, so the arrow goes
        // straight through from the previous cell's side.
        route = Route{getRightPoint(c), getLeftPoint(c)};
    } else if (isAtLeft(p)) {
        route = Route{getLeftPoint(c), getRightPoint(c)};
    } else if (isAtUp(p)) {
        route = Route{getUpPoint(c), getDownPoint(c)};
    } else if (isAtDown(p)) {
        route = Route{getDownPoint(c), getUpPoint(c)};
    }

    const Vec2 middle = getMiddlePoint(c);
    // Stored before the early return below, so isMoving() and setPassedTime() can recognise an
    // arrow that rests.
    m_route = route;
    if (!route) {
        // No neighbour beside the cell (a route of one cell): rest on the cell rather than at
        // the map's corner.
        setPosition(middle);
        updateDepth();
        return;
    }

    const Vec2 entry = route->entry, exit = route->exit;
    setPosition(entry);
    turnTowards(middle);
    // Each cycle starts by jumping back to the entry; the last leg leaves the arrow on the exit.
    m_cycle = bw::Chain::create({
        bw::Invoke::create([this, entry, middle] {
            // Without the jump, the second cycle would glide from the exit back to the middle. It
            // must come before the turn, which measures the heading from the current position.
            setPosition(entry);
            turnTowards(middle);
        }),
        bw::GlideTo::create(kLegSeconds, middle),
        bw::Invoke::create([this, exit] { turnTowards(exit); }),
        bw::GlideTo::create(kLegSeconds, exit),
    });
    // The inner chain is kept beside the loop because getPassedTime() reports the time within one
    // pass.
    m_movement = bw::LoopForever::create(m_cycle);
    runAction(m_movement);
    updateDepth();

    if (m_pendingPassedTime > 0) {
        const float t = m_pendingPassedTime;
        // Cleared before the call, since setPassedTime() enters initAll() again and must not find
        // the same time still waiting.
        m_pendingPassedTime = 0;
        setPassedTime(t);
    }
}

void GAMEPathArrow::turnTowards(Vec2 target) {
    const Vec2 here = position();
    // Already there: keep the heading rather than snapping to face right.
    if (target == here) return;
    // atan2 answers from -180 to 180, and negatives are lifted by 360. Straight down is -90, so
    // the direction becomes 270 and the rotation, which turns the opposite way, 90.
    float angle = std::atan2(target.y - here.y, target.x - here.x) * kDegreesPerRadian;
    if (angle < 0) angle += 360;
    m_direction = angle;
    setRotation(360 - angle);
}

float GAMEPathArrow::getPassedTime() const { return m_cycle ? m_cycle->elapsed() : 0; }

void GAMEPathArrow::setPassedTime(float t) {
    if (!std::isfinite(t) || t < 0) t = 0;
    initAll();
    if (!m_movement || !m_movement->target()) {
        // On a map without a route there will be no loop to apply the time to, so it is dropped.
        // Otherwise it is stored, replacing an earlier value, until initAll() starts the movement.
        if (!m_route.has_value() && mapParent()) return;  // a still arrow has no cycle
        m_pendingPassedTime = t;
        return;
    }
    m_movement->step(0);
    m_movement->step(t);
}

// --- depth -----------------------------------------------------------------------------------

void GAMEPathArrow::entered() {
    bw::Sprite::entered();
    initAll();
}

void GAMEPathArrow::update(float) { updateDepth(); }

void GAMEPathArrow::updateDepth() {
    if (!m_current || !mapParent()) return;
    // The box moves with the glide, so the answer can change within one cycle and is worked out
    // again on each update.
    const bw::Rect box = boundingBox();
    auto overBridge = [&](const pathNode* n) {
        return n && n->z > m_current->z && box.intersects(getRect(n));
    };
    int layer = m_current->z;
    // A higher neighbour lends its layer only while the arrow's box overlaps its tile, and the
    // next cell wins over the previous. From layer 0 towards layer 1 the depth goes from 1 + 2 = 3
    // to 51 + 2 = 53, and back once the overlap ends.
    if (overBridge(m_next))
        layer = m_next->z;
    else if (overBridge(m_previous))
        layer = m_previous->z;
    const int z = MapDepth::getObjectZorderOnMap(layer) + kDepthOverRoad;
    if (z != localZOrder()) setLocalZOrder(z);
}
