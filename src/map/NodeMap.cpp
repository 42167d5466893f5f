// NodeMap: creation of the shared grid, link setters, filling from a TMX map.
#include "map/NodeMap.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "map/MapTextParser.h"
#include "platform/Log.h"
#include "platform/TmxMap.h"

// Owns the map: createMap sets it on success, deleteMap frees it, and it is null in between.
NodeMap* NodeMap::s_sharedMap = nullptr;

// Takes over a block of cells that createMap has already built. A 20 x 10 x 2 map gets 400 + 20 +
// 10 + 16 = 446 buckets.
NodeMap::NodeMap(int X, int Y, int Z, pathNode* cells) : m_X(X), m_Y(Y), m_Z(Z), m_cells(cells) {
    // F = G + H, where G grows by one step per node closed and H spans the map; the buckets
    // cover every F a search over this map can reach (longer checkpoint lists grow them).
    m_scratch.openBuckets.assign(cellCount() + static_cast<size_t>(X) + static_cast<size_t>(Y) + 16, nullptr);
}

// The cells were built in place inside a raw block, so each is destroyed by hand before the block
// goes back through the matching aligned delete. m_scratch is destroyed after this body, when the
// nodes are already gone, so its destructor must not follow node pointers.
NodeMap::~NodeMap() {
    const size_t n = cellCount();
    for (size_t i = 0; i < n; ++i) m_cells[i].~pathNode();
    ::operator delete(static_cast<void*>(m_cells), std::align_val_t{alignof(pathNode)}, std::nothrow);
}

// The old map goes first, so a failure leaves no shared map at all, and node pointers taken from
// the old one are dead whatever the result.
bool NodeMap::createMap(int X, int Y, int Z) {
    deleteMap();
    // kMaxCells is 262144 and is itself allowed: 256 x 256 x 4 passes, 256 x 256 x 5 is refused.
    if (X <= 0 || Y <= 0 || Z <= 0 || static_cast<long long>(X) * Y * Z > kMaxCells) {
        BW_LOG_ERROR("NodeMap create error: %d x %d x %d cells", X, Y, Z);
        return false;
    }
    const size_t n = static_cast<size_t>(X) * Y * Z;
    void* block = ::operator new(n * sizeof(pathNode), std::align_val_t{alignof(pathNode)}, std::nothrow);
    if (!block) {
        BW_LOG_ERROR("NodeMap create error: out of memory for %zu cells", n);
        return false;
    }
    pathNode* cells = static_cast<pathNode*>(block);
    // The index must match getNode, with z running fastest: for Y = 10 and Z = 2, cell (3, 4, 1)
    // sits at (3 * 10 + 4) * 2 + 1 = 69.
    for (int x = 0; x < X; ++x)
        for (int y = 0; y < Y; ++y)
            for (int z = 0; z < Z; ++z) new (&cells[(static_cast<size_t>(x) * Y + y) * Z + z]) pathNode(x, y, z);
    s_sharedMap = new (std::nothrow) NodeMap(X, Y, Z, cells);
    if (!s_sharedMap) {
        // No NodeMap exists to own the cells yet, so they are taken down here the way the
        // destructor would do it.
        for (size_t i = 0; i < n; ++i) cells[i].~pathNode();
        ::operator delete(block, std::align_val_t{alignof(pathNode)}, std::nothrow);
        return false;
    }
    return true;
}

void NodeMap::deleteMap() {
    delete s_sharedMap;
    s_sharedMap = nullptr;
}

NodeMap* NodeMap::sharedMap() { return s_sharedMap; }

// Writes one direction only; the target's own down link is untouched, and whether the target is
// walkable is not checked. When either cell is off the grid, the link keeps its earlier value
// instead of being cleared.
void NodeMap::setNodesUpNode(int x, int y, int z, int x2, int y2, int z2) {
    pathNode* a = getNode(x, y, z);
    pathNode* b = getNode(x2, y2, z2);
    if (a && b) a->up = b;
}

void NodeMap::setNodesDownNode(int x, int y, int z, int x2, int y2, int z2) {
    pathNode* a = getNode(x, y, z);
    pathNode* b = getNode(x2, y2, z2);
    if (a && b) a->down = b;
}

void NodeMap::setNodesLeftNode(int x, int y, int z, int x2, int y2, int z2) {
    pathNode* a = getNode(x, y, z);
    pathNode* b = getNode(x2, y2, z2);
    if (a && b) a->left = b;
}

void NodeMap::setNodesRightNode(int x, int y, int z, int x2, int y2, int z2) {
    pathNode* a = getNode(x, y, z);
    pathNode* b = getNode(x2, y2, z2);
    if (a && b) a->right = b;
}

void NodeMap::refreshValues() {
    const size_t n = cellCount();
    for (size_t i = 0; i < n; ++i) {
        pathNode& node = m_cells[i];
        node.parent = nullptr;
        node.G = node.H = node.F = 0;
    }
}

// Zero works as "no mark" because the generation counters skip it when they wrap.
void NodeMap::clearMarks() {
    const size_t n = cellCount();
    for (size_t i = 0; i < n; ++i) {
        pathNode& node = m_cells[i];
        node.m_closedMark = node.m_openMark = node.m_valuesMark = 0;
    }
}

// After 4294967295 the counter wraps to 0, and old marks could match the small numbers about to be
// reused, so all marks are wiped and counting restarts at 1. The leg counter drops to 0, which
// equals every wiped open mark, so a new leg generation must be taken before open marks are
// compared.
uint32_t NodeMap::nextSearchGeneration() {
    if (++m_scratch.searchGeneration == 0) {
        clearMarks();
        m_scratch.legGeneration = 0;
        m_scratch.searchGeneration = 1;
    }
    return m_scratch.searchGeneration;
}

// On wrap-around only the open marks are cleared: closed and value marks follow the search
// generation, which stays the same here.
uint32_t NodeMap::nextLegGeneration() {
    if (++m_scratch.legGeneration == 0) {
        // Open marks only matter within the current leg, whose heap is empty here.
        const size_t n = cellCount();
        for (size_t i = 0; i < n; ++i) m_cells[i].m_openMark = 0;
        m_scratch.legGeneration = 1;
    }
    return m_scratch.legGeneration;
}

namespace {

// A cell coordinate from a float read out of a map text; out-of-range values name no cell.
int cellCoordinate(float v) {
    // The bounds come before the cast because converting an out-of-range float to int is
    // undefined. The upper test uses >= since 2147483647 rounds up to 2147483648 as a float.
    if (!std::isfinite(v) || v <= -2147483648.0f || v >= 2147483647.0f) return -1;
    return static_cast<int>(v);
}

// A zero divisor yields infinity or NaN and so ends as -1. Otherwise the fraction is cut off: 95 /
// 32 gives 2.
int truncatedDivision(double value, int divisor) {
    double q = value / divisor;
    if (!std::isfinite(q) || q <= -2147483648.0 || q >= 2147483647.0) return -1;
    return static_cast<int>(q);
}

} // namespace

// Expects freshly created cells, because lane points are appended to whatever a node already
// holds. Must run before linkAutomatically, which reads the walkable and explicit flags set here.
void NodeMap::fillFromTmx(const bw::TmxMap& map) {
    static const char* const kLinkNames[4] = {"upNode", "downNode", "leftNode", "rightNode"};
    for (int z = 0; z < m_Z; ++z) {
        char groupName[32];
        std::snprintf(groupName, sizeof groupName, "pathNodes%d", z);
        const bw::TmxObjectGroup* group = map.findObjectGroup(groupName);
        if (!group) {
            BW_LOG_WARN("NodeMap: map has no object group \"%s\"", groupName);
            // A missing group only leaves this layer without walkable cells; the other layers are
            // still read.
            continue;
        }
        for (const bw::TmxObject& object : group->objects) {
            bw::Vec2 p = map.bottomUpPosition(object);
            int x = truncatedDivision(p.x, map.tileWidth);
            // Positions count from the bottom but rows from the top, so the row is flipped: with
            // height 10 and tiles 32 high, p.y = 40 gives 10 - 1 - 1 = 8. A failed division (-1)
            // gives row 10, which is off the grid as well.
            int y = map.height - truncatedDivision(p.y, map.tileHeight) - 1;
            pathNode* node = getNode(x, y, z);
            if (!node) {
                BW_LOG_WARN("NodeMap: object %d of \"%s\" lies outside the map", object.id, groupName);
                continue;
            }
            node->walkable = true;
            // X runs inside Y to give the order subPositions promises. A point is pushed even when
            // its property is absent or malformed, falling back to thirds of the tile, so an index
            // always means the same lane.
            for (int sy = 1; sy <= 2; ++sy) {
                for (int sx = 1; sx <= 2; ++sx) {
                    char key[16];
                    std::snprintf(key, sizeof key, "subPosX%dY%d", sx, sy);
                    bw::Vec2 lane{sx / 3.0f, sy / 3.0f};
                    if (const bw::TmxProperty* prop = object.properties.find(key)) {
                        bool ok = false;
                        bw::Vec2 v = MapTextParser::pointFromString(prop->value, &ok);
                        if (ok)
                            lane = v;
                        else
                            BW_LOG_WARN("NodeMap: bad %s \"%s\" at %d,%d,%d", key, prop->value.c_str(), x, y, z);
                    }
                    node->subPositions.push_back(lane);
                }
            }
            for (int dir = 0; dir < 4; ++dir) {
                const bw::TmxProperty* prop = object.properties.find(kLinkNames[dir]);
                if (!prop) continue;
                bool ok = false;
                bw::Vec3 t = MapTextParser::vec3FromString(prop->value, &ok);
                // Stays at -1 for bad text, which getNode rejects, so the setters below do
                // nothing.
                int tx = -1, ty = -1, tz = -1;
                if (ok) {
                    tx = cellCoordinate(t.x);
                    ty = cellCoordinate(t.y);
                    tz = cellCoordinate(t.z);
                } else {
                    // A malformed link text names no cell: the direction stays unlinked rather
                    // than pointing at cell (0, 0, 0).
                    BW_LOG_WARN("NodeMap: bad %s \"%s\" at %d,%d,%d", kLinkNames[dir], prop->value.c_str(), x, y, z);
                }
                // The explicit flag is set even if no link was made. A text such as "{-1,-1,-1}"
                // therefore closes a direction that linkAutomatically would otherwise fill.
                // Explicit targets carry their own z, so they can lead to another layer.
                switch (dir) {
                case 0: setNodesUpNode(x, y, z, tx, ty, tz); node->explicitUp = true; break;
                case 1: setNodesDownNode(x, y, z, tx, ty, tz); node->explicitDown = true; break;
                case 2: setNodesLeftNode(x, y, z, tx, ty, tz); node->explicitLeft = true; break;
                default: setNodesRightNode(x, y, z, tx, ty, tz); node->explicitRight = true; break;
                }
            }
        }
    }
}

// Only the target has to be walkable; a blocked cell still gets links out to walkable neighbours.
// Rows count from the top, so up is y - 1.
void NodeMap::linkAutomatically() {
    for (int x = 0; x < m_X; ++x) {
        for (int y = 0; y < m_Y; ++y) {
            for (int z = 0; z < m_Z; ++z) {
                pathNode* node = getNode(x, y, z);
                auto walkableAt = [&](int nx, int ny) -> pathNode* {
                    pathNode* n = getNode(nx, ny, z);
                    return n && n->walkable ? n : nullptr;
                };
                if (!node->up && !node->explicitUp) node->up = walkableAt(x, y - 1);
                if (!node->down && !node->explicitDown) node->down = walkableAt(x, y + 1);
                if (!node->left && !node->explicitLeft) node->left = walkableAt(x - 1, y);
                if (!node->right && !node->explicitRight) node->right = walkableAt(x + 1, y);
            }
        }
    }
}

bool NodeMap::createMapFromTmx(const bw::TmxMap& map) {
    // Three object groups make two layers, filled from pathNodes0 and pathNodes1. With fewer than
    // two groups the count is 0 or -1 and createMap refuses it, having already deleted the old
    // map.
    const int layers = static_cast<int>(map.objectGroups.size()) - 1;
    if (!createMap(map.width, map.height, layers)) return false;
    s_sharedMap->fillFromTmx(map);
    s_sharedMap->linkAutomatically();
    return true;
}
