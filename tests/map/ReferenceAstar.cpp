// ReferenceAstar: literal list-based search (see the header).
#include "ReferenceAstar.h"

#include <cstdlib>

#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"

namespace {

// Runs an A* search on a grid whose nodes hold their own G, H, F and parent, so reset must clear
// the old values before each query. Every search goes through findPathExt: it closes the open cell
// with the lowest F, stops once the end is closed, and otherwise offers the neighbours to
// consider. Checkpoint and flying queries chain several such legs, and getPath then follows the
// parent links back from m_endNode. A route has to be read before another query overwrites the
// nodes.
bool sameCell(const pathNode* a, const pathNode* b) { return a->x == b->x && a->y == b->y && a->z == b->z; }

} // namespace

void ReferenceAstar::reset() {
    m_nodeMap->refreshValues();
    m_openList.clear();
    m_closeList.clear();
    m_succeeded = false;
}

pathNode* ReferenceAstar::findPathNodeWithLowestFValue() const {
    pathNode* best = nullptr;
    // On equal F the later entry wins because of <=, so push order shapes the route: with F values
    // 40, 30, 30 the third node is returned. An empty list gives null.
    for (pathNode* n : m_openList)
        if (!best || n->F <= best->F) best = n;
    return best;
}

bool ReferenceAstar::isInOpenList(const pathNode* node) const {
    for (const pathNode* n : m_openList)
        if (sameCell(n, node)) return true;
    return false;
}

bool ReferenceAstar::isInCloseList(const pathNode* node) const {
    for (const pathNode* n : m_closeList)
        if (sameCell(n, node)) return true;
    return false;
}

void ReferenceAstar::consider(pathNode* c, pathNode* n) {
    if (isInCloseList(n)) return;
    int g = c->G + 10;
    if (!isInOpenList(n)) {
        n->G = g;
        n->parent = c;
        n->H = 10 * (std::abs(m_endNode->x - n->x) + std::abs(m_endNode->y - n->y));
        n->F = n->H + g;
        m_openList.push_back(n);
    } else if (g + n->H < n->F) {
        n->parent = c;
    }
}

void ReferenceAstar::adjustAroundPathNode(pathNode* c) {
    // With the tie rule above, the last link offered is preferred, so changing this order can
    // change which of several equal routes is found.
    pathNode* links[4] = {c->left, c->up, c->down, c->right};
    for (pathNode* n : links) {
        if (!n) continue;
        // Buildings are looked up by x and y alone, so one blocks its tile on every layer. Without
        // a building map nothing is blocked.
        if (m_buildings && m_buildings->isHasBuilt(n->x, n->y)) continue;
        consider(c, n);
    }
}

void ReferenceAstar::adjustAroundPathNodeFlyingMode(pathNode* c) {
    int X = m_nodeMap->getX(), Y = m_nodeMap->getY();
    if (c->y > 0) consider(c, m_nodeMap->getNode(c->x, c->y - 1, c->z));
    if (c->y + 1 < Y) consider(c, m_nodeMap->getNode(c->x, c->y + 1, c->z));
    if (c->x > 0) consider(c, m_nodeMap->getNode(c->x - 1, c->y, c->z));
    if (c->x + 1 < X) consider(c, m_nodeMap->getNode(c->x + 1, c->y, c->z));
}

// Pushes the start but clears neither list, which is left to the callers. The open list is
// non-empty at the top of each round, so c is not null. If start and end are the same cell, the
// first round succeeds.
bool ReferenceAstar::findPathExt(pathNode* start, pathNode* end, bool flying) {
    m_startNode = start;
    m_endNode = end;
    m_openList.push_back(start);
    while (true) {
        pathNode* c = findPathNodeWithLowestFValue();
        m_closeList.push_back(c);
        for (size_t i = 0; i < m_openList.size();) {
            if (sameCell(m_openList[i], c))
                m_openList.erase(m_openList.begin() + static_cast<long>(i));
            else
                ++i;
        }
        if (isInCloseList(m_endNode)) return true;
        if (flying)
            adjustAroundPathNodeFlyingMode(c);
        else
            adjustAroundPathNode(c);
        if (m_openList.empty()) return false;
    }
}

bool ReferenceAstar::findPath(pathNode* start, pathNode* end) {
    if (!start || !end) return false;
    reset();
    m_succeeded = findPathExt(start, end, false);
    return m_succeeded;
}

bool ReferenceAstar::findPath(const std::vector<pathNode*>& checkpoints) {
    if (checkpoints.size() < 2) return false;
    for (pathNode* p : checkpoints)
        if (!p) return false;
    reset();
    for (size_t i = 0;; ++i) {
        // Compares pointers, so a repeat of the last checkpoint ends the route early: A, B, A
        // succeeds at once with just A. No leg has then set m_endNode, hence the assignment below.
        if (checkpoints[i] == checkpoints.back()) {
            if (i == 0) m_endNode = checkpoints[i];
            m_succeeded = true;
            return true;
        }
        if (!findPathExt(checkpoints[i], checkpoints[i + 1], false)) return false;
        // Only the open list is dropped. Closed cells keep their parents, so getPath can walk back
        // through the earlier legs.
        m_openList.clear();
    }
}

bool ReferenceAstar::findPathFlyingMode(pathNode* start, pathNode* end) {
    if (!start || !end) return false;
    reset();
    int X = m_nodeMap->getX(), Y = m_nodeMap->getY();
    // The flight must begin on the border and bends once: on a grid 10 wide, (0,3) to (6,8) turns
    // at (6,3).
    if (start->x == 0 || start->x == X - 1)
        m_cornerNode = m_nodeMap->getNode(end->x, start->y, start->z);
    else if (start->y == 0 || start->y == Y - 1)
        m_cornerNode = m_nodeMap->getNode(start->x, end->y, start->z);
    else
        return false;
    findPathExt(start, m_cornerNode, true);
    m_openList.clear();
    m_succeeded = findPathExt(m_cornerNode, end, true);
    return m_succeeded;
}

std::vector<pathNode*> ReferenceAstar::getPath() const {
    std::vector<pathNode*> path;
    if (!m_succeeded) return path;
    for (pathNode* n = m_endNode; n; n = n->parent) path.insert(path.begin(), n);
    return path;
}
