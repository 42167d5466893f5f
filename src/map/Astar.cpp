// Astar: A* whose open list picks exactly the node the list scan would pick. The scan's order
// only matters through its tie-break (the newest of equal F), and a node's F never changes while
// it is open (an improvement moves only its parent), so buckets by F, each a stack with the
// newest node on top, give the same sequence of nodes. Every cost is a multiple of the step, so
// F / step is the bucket. Close and open membership are generation marks on the nodes.
#include "map/Astar.h"

#include <algorithm>
#include <cstdlib>

#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"

Astar::Astar() : Astar(NodeMap::sharedMap(), BuildingInfoMap::sharedBuildingInfoMap()) {}

Astar::Astar(NodeMap* nodeMap, BuildingInfoMap* buildings)
    : m_nodeMap(nodeMap), m_buildings(buildings), m_open(nodeMap ? &nodeMap->searchScratch() : nullptr) {}

Astar::~Astar() { releaseMap(); }

Astar::Astar(const Astar& other) { copyFrom(other); }

Astar& Astar::operator=(const Astar& other) {
    if (this != &other) {
        releaseMap();
        copyFrom(other);
    }
    return *this;
}

Astar::Astar(Astar&& other) noexcept { *this = std::move(other); }

Astar& Astar::operator=(Astar&& other) noexcept {
    if (this == &other) return *this;
    releaseMap();
    m_nodeMap = other.m_nodeMap;
    m_buildings = other.m_buildings;
    m_open = other.m_open;
    m_startNode = other.m_startNode;
    m_endNode = other.m_endNode;
    m_cornerNode = other.m_cornerNode;
    m_routeEnd = other.m_routeEnd;
    m_search = other.m_search;
    m_leg = other.m_leg;
    m_saved = std::move(other.m_saved);
    other.m_saved.valid = false;
    if (other.m_holdsMap) {
        other.m_holdsMap = false;
        m_holdsMap = true;
        m_open->owner = this;
    }
    return *this;
}

void Astar::copyFrom(const Astar& other) {
    if (other.m_holdsMap) other.save();  // the copy takes the state as it is now
    m_nodeMap = other.m_nodeMap;
    m_buildings = other.m_buildings;
    m_open = other.m_open;
    m_startNode = other.m_startNode;
    m_endNode = other.m_endNode;
    m_cornerNode = other.m_cornerNode;
    m_routeEnd = other.m_routeEnd;
    m_search = other.m_search;
    m_leg = other.m_leg;
    m_saved = other.m_saved;
    m_holdsMap = false;
}

void Astar::releaseMap() {
    if (m_holdsMap && m_open && m_open->owner == this) m_open->owner = nullptr;
    m_holdsMap = false;
}

PathSearchScratch::~PathSearchScratch() {
    // The map goes first: its holder must not reach for it again.
    if (owner) {
        auto* search = const_cast<Astar*>(owner);
        search->m_holdsMap = false;
        search->m_nodeMap = nullptr;
        search->m_open = nullptr;
        search->m_saved = {};
    }
}

void Astar::activate() const {
    if (m_holdsMap || !m_open) return;
    if (const Astar* previous = m_open->owner) {
        previous->save();
        previous->m_holdsMap = false;
    }
    if (m_saved.valid) restore();
    m_open->owner = this;
    m_holdsMap = true;
}

void Astar::save() const {
    const size_t count = static_cast<size_t>(m_nodeMap->getX()) * m_nodeMap->getY() * m_nodeMap->getZ();
    const pathNode* cells = m_nodeMap->getNode(0, 0, 0);
    m_saved.nodes.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const pathNode& n = cells[i];
        m_saved.nodes[i] = {n.G, n.H, n.F, n.m_closedMark, n.m_openMark, n.m_valuesMark, n.parent, n.m_openNext};
    }
    m_saved.buckets = m_open->openBuckets;
    m_saved.lowest = m_open->lowestBucket;
    m_saved.highest = m_open->highestBucket;
    m_saved.count = m_open->openCount;
    m_saved.valid = true;
}

void Astar::restore() const {
    const size_t count = static_cast<size_t>(m_nodeMap->getX()) * m_nodeMap->getY() * m_nodeMap->getZ();
    if (m_saved.nodes.size() != count) return;  // cannot happen: a map never changes its size
    pathNode* cells = m_nodeMap->getNode(0, 0, 0);
    for (size_t i = 0; i < count; ++i) {
        pathNode& n = cells[i];
        const NodeState& st = m_saved.nodes[i];
        n.G = st.G;
        n.H = st.H;
        n.F = st.F;
        n.m_closedMark = st.closedMark;
        n.m_openMark = st.openMark;
        n.m_valuesMark = st.valuesMark;
        n.parent = st.parent;
        n.m_openNext = st.openNext;
    }
    m_open->openBuckets = m_saved.buckets;
    m_open->lowestBucket = m_saved.lowest;
    m_open->highestBucket = m_saved.highest;
    m_open->openCount = m_saved.count;
}

void Astar::freshen(pathNode* node) const {
    if (node->m_valuesMark != m_search) {
        node->m_valuesMark = m_search;
        node->parent = nullptr;
        node->G = node->H = node->F = 0;
    }
}

void Astar::reset() {
    m_search = m_nodeMap->nextSearchGeneration();
    clearOpenList();
    m_routeEnd = nullptr;
}

void Astar::clearOpenList() {
    if (m_open->openCount) {
        for (size_t b = m_open->lowestBucket; b <= m_open->highestBucket; ++b) m_open->openBuckets[b] = nullptr;
    }
    m_open->openCount = 0;
    m_open->lowestBucket = m_open->openBuckets.size();
    m_open->highestBucket = 0;
    m_leg = m_nodeMap->nextLegGeneration();
}

pathNode* Astar::findPathNodeWithLowestFValue() const {
    activate();
    if (!m_open || !m_open->openCount) return nullptr;
    size_t b = m_open->lowestBucket;
    while (!m_open->openBuckets[b]) ++b;
    return m_open->openBuckets[b];
}

bool Astar::isInOpenList(const pathNode* node) const {
    activate();
    return node && m_leg && node->m_openMark == m_leg;
}

bool Astar::isInCloseList(const pathNode* node) const {
    activate();
    return node && m_search && node->m_closedMark == m_search;
}

bool Astar::isReached(const pathNode* node) const {
    activate();
    return node && m_search && node->m_valuesMark == m_search;
}

// The state one leg works on, copied into locals so the hot loop keeps it in registers (stores
// through node pointers could otherwise alias it); written back by store().
struct Astar::Leg {
    Astar& a;
    const uint32_t search;
    const uint32_t leg;
    const pathNode* const end;
    std::vector<pathNode*>& bucketVector;
    pathNode** buckets;
    size_t bucketCount;
    size_t lowest;
    size_t highest;
    size_t count;
    const uint16_t* builtWords;
    const int columns;
    const int rows;

    explicit Leg(Astar& owner)
        : a(owner), search(owner.m_search), leg(owner.m_leg), end(owner.m_endNode),
          bucketVector(owner.m_open->openBuckets), buckets(bucketVector.data()), bucketCount(bucketVector.size()),
          lowest(owner.m_open->lowestBucket), highest(owner.m_open->highestBucket), count(owner.m_open->openCount),
          builtWords(owner.m_buildings ? owner.m_buildings->cellWords() : nullptr),
          columns(owner.m_buildings ? owner.m_buildings->getColumns() : 0),
          rows(owner.m_buildings ? owner.m_buildings->getRows() : 0) {}

    void store() {
        a.m_open->lowestBucket = lowest;
        a.m_open->highestBucket = highest;
        a.m_open->openCount = count;
    }

    [[gnu::always_inline]] bool isBuilt(const pathNode* n) const {
        if (!builtWords) return false;
        if (n->x < 0 || n->y < 0 || n->x >= columns || n->y >= rows) return a.m_buildings->isHasBuilt(n->x, n->y);
        return (builtWords[static_cast<size_t>(n->y) * columns + n->x] & BuildingInfoMap::kHasBuiltMask) != 0;
    }

    [[gnu::always_inline]] void push(pathNode* n) {
        // F is never negative: G and H are sums of whole steps.
        const size_t b = static_cast<size_t>(n->F) / kStepCost;
        if (b >= bucketCount) {  // only very long checkpoint lists get here
            bucketVector.resize(b + b / 2 + 16, nullptr);
            buckets = bucketVector.data();
            bucketCount = bucketVector.size();
        }
        n->m_openMark = leg;
        n->m_openNext = buckets[b];
        buckets[b] = n;
        if (b < lowest) lowest = b;
        if (b > highest) highest = b;
        ++count;
    }

    [[gnu::always_inline]] pathNode* pop() {
        size_t b = lowest;
        while (!buckets[b]) ++b;
        pathNode* n = buckets[b];
        buckets[b] = n->m_openNext;
        lowest = b;
        --count;
        n->m_openMark = 0;
        return n;
    }

    [[gnu::always_inline]] void consider(pathNode* c, pathNode* n) {
        const int g = c->G + kStepCost;
        if (n->m_openMark != leg) {
            n->m_valuesMark = search;
            n->G = g;
            n->parent = c;
            n->H = kStepCost * (std::abs(end->x - n->x) + std::abs(end->y - n->y));
            n->F = n->H + g;
            push(n);
        } else if (g + n->H < n->F) {
            n->parent = c;  // G and F stay as they were, so its bucket stays right
        }
    }

    [[gnu::always_inline]] void expandGround(pathNode* c) {
        // Order left, up, down, right. Closed is tested before the build grid: the answer is
        // the same, and a closed node needs no look at the grid.
        for (pathNode* n : {c->left, c->up, c->down, c->right}) {
            if (!n || n->m_closedMark == search || isBuilt(n)) continue;
            consider(c, n);
        }
    }

    [[gnu::always_inline]] void expandFlying(pathNode* c) {
        const NodeMap& map = *a.m_nodeMap;
        const int X = map.getX(), Y = map.getY();
        pathNode* n[4] = {c->y > 0 ? map.getNode(c->x, c->y - 1, c->z) : nullptr,
                          c->y + 1 < Y ? map.getNode(c->x, c->y + 1, c->z) : nullptr,
                          c->x > 0 ? map.getNode(c->x - 1, c->y, c->z) : nullptr,
                          c->x + 1 < X ? map.getNode(c->x + 1, c->y, c->z) : nullptr};
        for (pathNode* m : n)
            if (m && m->m_closedMark != search) consider(c, m);
    }

    template <bool Flying>
    bool run(pathNode* start) {
        // The end counts as reached once it is closed: by this leg, or already by an earlier one
        // (then the first node taken ends the leg).
        const bool endClosedBefore = end->m_closedMark == search;
        push(start);
        while (true) {
            pathNode* c = pop();
            c->m_closedMark = search;
            if (c == end || endClosedBefore) return true;
            if constexpr (Flying)
                expandFlying(c);
            else
                expandGround(c);
            if (!count) return false;
        }
    }
};

void Astar::adjustAroundPathNode(pathNode* c) {
    if (!m_nodeMap || !c || !m_endNode) return;
    activate();
    Leg leg(*this);
    leg.expandGround(c);
    leg.store();
}

void Astar::adjustAroundPathNodeFlyingMode(pathNode* c) {
    if (!m_nodeMap || !c || !m_endNode) return;
    activate();
    Leg leg(*this);
    leg.expandFlying(c);
    leg.store();
}

bool Astar::runLeg(pathNode* start, pathNode* end, Mode mode) {
    m_startNode = start;
    m_endNode = end;
    freshen(start);
    Leg leg(*this);
    const bool found = mode == Mode::Flying ? leg.run<true>(start) : leg.run<false>(start);
    leg.store();
    return found;
}

bool Astar::findPathExt(pathNode* start, pathNode* end) {
    if (!m_nodeMap || !start || !end) return false;
    activate();
    if (m_search == 0) reset();
    if (!runLeg(start, end, Mode::Ground)) return false;
    m_routeEnd = end;
    return true;
}

bool Astar::findPath(pathNode* start, pathNode* end) {
    if (!m_nodeMap || !start || !end) return false;
    activate();
    reset();
    if (!runLeg(start, end, Mode::Ground)) return false;
    m_routeEnd = end;
    return true;
}

bool Astar::findPath(const std::vector<pathNode*>& checkpoints) {
    if (!m_nodeMap || checkpoints.size() < 2) return false;
    for (pathNode* p : checkpoints)
        if (!p) return false;
    activate();
    reset();
    pathNode* const last = checkpoints.back();
    for (size_t i = 0;; ++i) {
        pathNode* current = checkpoints[i];
        if (current == last) {
            // Reached without a leg only when the first checkpoint is the last one: the route is
            // that single node, as for a search from a node to itself.
            if (i == 0) {
                freshen(current);
                m_endNode = current;
            }
            m_routeEnd = m_endNode;
            return true;
        }
        if (!runLeg(current, checkpoints[i + 1], Mode::Ground)) return false;
        clearOpenList();
    }
}

bool Astar::findPathFlyingMode(pathNode* start, pathNode* end) {
    if (!m_nodeMap || !start || !end) return false;
    activate();
    reset();
    const int X = m_nodeMap->getX(), Y = m_nodeMap->getY();
    if (start->x == 0 || start->x == X - 1)
        m_cornerNode = m_nodeMap->getNode(end->x, start->y, start->z);
    else if (start->y == 0 || start->y == Y - 1)
        m_cornerNode = m_nodeMap->getNode(start->x, end->y, start->z);
    else
        return false;
    if (!m_cornerNode) return false;
    runLeg(start, m_cornerNode, Mode::Flying);
    clearOpenList();
    if (!runLeg(m_cornerNode, end, Mode::Flying)) return false;
    m_routeEnd = end;
    return true;
}

void Astar::getPath(std::vector<pathNode*>& out) const {
    out.clear();
    activate();
    for (pathNode* n = m_routeEnd; n; n = n->parent) out.push_back(n);
    std::reverse(out.begin(), out.end());
}

std::vector<pathNode*> Astar::getPath() const {
    std::vector<pathNode*> out;
    getPath(out);
    return out;
}
