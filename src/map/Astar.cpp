// Astar: heap-based A* that picks exactly the node the list scan would pick. The open list's
// order only matters through its tie-break (the newest of equal F), and a node's F never changes
// while it is open (an improvement moves only its parent), so a heap keyed by (F, newest first)
// gives the same sequence of nodes. Close and open membership are generation marks on the nodes.
#include "map/Astar.h"

#include <algorithm>
#include <cstdlib>

#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"

Astar::Astar() : Astar(NodeMap::sharedMap(), BuildingInfoMap::sharedBuildingInfoMap()) {}

Astar::Astar(NodeMap* nodeMap, BuildingInfoMap* buildings)
    : m_nodeMap(nodeMap), m_buildings(buildings), m_open(nodeMap ? &nodeMap->searchScratch().openHeap : nullptr) {}

bool Astar::comesOutLater(const pathNode* a, const pathNode* b) {
    return a->F > b->F || (a->F == b->F && a->m_openOrder < b->m_openOrder);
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
    m_open->clear();
    m_leg = m_nodeMap->nextLegGeneration();
    m_nextOrder = 0;
}

void Astar::pushOpen(pathNode* node) {
    node->m_openMark = m_leg;
    node->m_openOrder = ++m_nextOrder;
    m_open->push_back(node);
    std::push_heap(m_open->begin(), m_open->end(), comesOutLater);
}

pathNode* Astar::popOpen() {
    std::pop_heap(m_open->begin(), m_open->end(), comesOutLater);
    pathNode* node = m_open->back();
    m_open->pop_back();
    node->m_openMark = 0;
    return node;
}

pathNode* Astar::findPathNodeWithLowestFValue() const {
    return (m_open && !m_open->empty()) ? m_open->front() : nullptr;
}

bool Astar::isInOpenList(const pathNode* node) const { return node && m_leg && node->m_openMark == m_leg; }

bool Astar::isInCloseList(const pathNode* node) const { return node && m_search && node->m_closedMark == m_search; }

void Astar::considerNeighbour(pathNode* c, pathNode* n) {
    if (n->m_closedMark == m_search) return;
    const int g = c->G + kStepCost;
    if (n->m_openMark != m_leg) {
        n->m_valuesMark = m_search;
        n->G = g;
        n->parent = c;
        n->H = kStepCost * (std::abs(m_endNode->x - n->x) + std::abs(m_endNode->y - n->y));
        n->F = n->H + g;
        pushOpen(n);
    } else if (g + n->H < n->F) {
        n->parent = c;  // G and F stay as they were, so the heap position stays valid
    }
}

void Astar::adjustAroundPathNode(pathNode* c) {
    pathNode* const links[4] = {c->left, c->up, c->down, c->right};
    for (pathNode* n : links) {
        if (!n) continue;
        if (m_buildings && m_buildings->isHasBuilt(n->x, n->y)) continue;
        considerNeighbour(c, n);
    }
}

void Astar::adjustAroundPathNodeFlyingMode(pathNode* c) {
    const int X = m_nodeMap->getX(), Y = m_nodeMap->getY();
    if (c->y > 0) considerNeighbour(c, m_nodeMap->getNode(c->x, c->y - 1, c->z));
    if (c->y + 1 < Y) considerNeighbour(c, m_nodeMap->getNode(c->x, c->y + 1, c->z));
    if (c->x > 0) considerNeighbour(c, m_nodeMap->getNode(c->x - 1, c->y, c->z));
    if (c->x + 1 < X) considerNeighbour(c, m_nodeMap->getNode(c->x + 1, c->y, c->z));
}

bool Astar::runLeg(pathNode* start, pathNode* end, Mode mode) {
    m_startNode = start;
    m_endNode = end;
    freshen(start);
    pushOpen(start);
    while (true) {
        pathNode* c = popOpen();
        c->m_closedMark = m_search;
        if (end->m_closedMark == m_search) return true;
        if (mode == Mode::Ground)
            adjustAroundPathNode(c);
        else
            adjustAroundPathNodeFlyingMode(c);
        if (m_open->empty()) return false;
    }
}

bool Astar::findPathExt(pathNode* start, pathNode* end) {
    if (!m_nodeMap || !start || !end) return false;
    if (m_search == 0) reset();
    return runLeg(start, end, Mode::Ground);
}

bool Astar::findPath(pathNode* start, pathNode* end) {
    if (!m_nodeMap || !start || !end) return false;
    reset();
    if (!runLeg(start, end, Mode::Ground)) return false;
    m_routeEnd = end;
    return true;
}

bool Astar::findPath(const std::vector<pathNode*>& checkpoints) {
    if (!m_nodeMap || checkpoints.size() < 2) return false;
    for (pathNode* p : checkpoints)
        if (!p) return false;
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
    for (pathNode* n = m_routeEnd; n; n = n->parent) out.push_back(n);
    std::reverse(out.begin(), out.end());
}

std::vector<pathNode*> Astar::getPath() const {
    std::vector<pathNode*> out;
    getPath(out);
    return out;
}
