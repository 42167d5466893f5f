// ReferenceAstar: the route search written exactly as its rules read, with plain ordered lists
// scanned linearly and a full reset of the node values per query. Test and benchmark code only:
// the game's Astar must give the same answers and routes, only faster.
#pragma once

#include <vector>

#include "map/pathNode.h"

class BuildingInfoMap;
class NodeMap;

class ReferenceAstar {
public:
    ReferenceAstar(NodeMap* nodeMap, BuildingInfoMap* buildings) : m_nodeMap(nodeMap), m_buildings(buildings) {}

    bool findPath(pathNode* start, pathNode* end);
    bool findPath(const std::vector<pathNode*>& checkpoints);
    bool findPathFlyingMode(pathNode* start, pathNode* end);
    std::vector<pathNode*> getPath() const;

private:
    pathNode* findPathNodeWithLowestFValue() const;
    bool isInOpenList(const pathNode* node) const;
    bool isInCloseList(const pathNode* node) const;
    void adjustAroundPathNode(pathNode* node);
    void adjustAroundPathNodeFlyingMode(pathNode* node);
    void consider(pathNode* c, pathNode* n);
    bool findPathExt(pathNode* start, pathNode* end, bool flying);
    void reset();

    NodeMap* m_nodeMap;
    BuildingInfoMap* m_buildings;
    pathNode* m_startNode = nullptr;
    pathNode* m_endNode = nullptr;
    pathNode* m_cornerNode = nullptr;
    bool m_succeeded = false;
    std::vector<pathNode*> m_openList;
    std::vector<pathNode*> m_closeList;
};
