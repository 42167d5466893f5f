// Astar: the route search over the node map. Ground searches follow links, avoid built tiles
// and pass checkpoints in order; the flying search ignores links and buildings and flies an
// L-shaped route from the map border. Routes equal those of the plain list-based search (step
// 10, Manhattan estimate, fixed neighbour orders, newest-first among equal F); an open list
// bucketed by F and per-node generation marks only make it faster. Uses the shared NodeMap and
// BuildingInfoMap; made per query, allocates nothing while searching.
//
// The marks, values and open buckets live in the node map for speed, but each search object's
// results are its own: when another object searches, the one whose state the map holds first
// copies it aside, and gets it back the next time it is used. Searches used one after the other
// (the usual case: take a route, then search again) never copy anything. A node's G, H, F and
// parent read through a route are those of the object used last.
#pragma once

#include <vector>

#include "map/PathSearchScratch.h"
#include "map/pathNode.h"

class BuildingInfoMap;
class NodeMap;

class Astar {
public:
    static constexpr int kStepCost = 10;

    // Binds the shared node map and build grid as they are now.
    Astar();
    Astar(NodeMap* nodeMap, BuildingInfoMap* buildings);
    ~Astar();
    Astar(const Astar& other);
    Astar& operator=(const Astar& other);
    Astar(Astar&& other) noexcept;
    Astar& operator=(Astar&& other) noexcept;

    bool findPath(pathNode* start, pathNode* end);
    bool findPath(const std::vector<pathNode*>& checkpoints);
    bool findPathFlyingMode(pathNode* start, pathNode* end);

    // The last successful search's route, first start first. Empty before any success.
    std::vector<pathNode*> getPath() const;
    void getPath(std::vector<pathNode*>& out) const;

    // The pieces the searches are made of.
    pathNode* findPathNodeWithLowestFValue() const;  // null when the open list is empty
    bool isInOpenList(const pathNode* node) const;
    bool isInCloseList(const pathNode* node) const;
    // The last query gave this node values: it was opened, or a leg started from it.
    bool isReached(const pathNode* node) const;
    void adjustAroundPathNode(pathNode* node);
    void adjustAroundPathNodeFlyingMode(pathNode* node);
    // One leg from start to end without a reset: the close list and node values stay.
    bool findPathExt(pathNode* start, pathNode* end);

private:
    friend struct PathSearchScratch;
    enum class Mode { Ground, Flying };

    // One node's search bookkeeping, as copied aside while another object searches.
    struct NodeState {
        int G, H, F;
        uint32_t closedMark, openMark, valuesMark;
        pathNode* parent;
        pathNode* openNext;
    };
    struct SavedState {
        std::vector<NodeState> nodes;
        std::vector<pathNode*> buckets;
        size_t lowest = 0, highest = 0, count = 0;
        bool valid = false;
    };

    // Makes the node map hold this object's state (saving the previous holder's first).
    void activate() const;
    void save() const;
    void restore() const;
    void releaseMap();
    void copyFrom(const Astar& other);

    void reset();
    void clearOpenList();
    bool runLeg(pathNode* start, pathNode* end, Mode mode);
    struct Leg;
    void freshen(pathNode* node) const;

    NodeMap* m_nodeMap = nullptr;
    BuildingInfoMap* m_buildings = nullptr;
    PathSearchScratch* m_open = nullptr;  // the node map's reusable open buckets
    pathNode* m_startNode = nullptr;
    pathNode* m_endNode = nullptr;
    pathNode* m_cornerNode = nullptr;
    pathNode* m_routeEnd = nullptr;  // end of the last successful search
    uint32_t m_search = 0;           // generation of this query's close list and values
    uint32_t m_leg = 0;              // generation of the current open list
    mutable bool m_holdsMap = false; // the node map holds this object's state now
    mutable SavedState m_saved;      // this object's state while another one searches
};
