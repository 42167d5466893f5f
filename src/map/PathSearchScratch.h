// PathSearchScratch: memory the A* search reuses from query to query, kept by the node map so a
// search object made per query allocates nothing: the open list as buckets by F (each a stack
// threaded through the nodes, newest on top), the generation counters behind the node marks,
// and which search object's state the nodes and buckets hold now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Astar;
class pathNode;

struct PathSearchScratch {
    PathSearchScratch() = default;
    PathSearchScratch(const PathSearchScratch&) = delete;
    PathSearchScratch& operator=(const PathSearchScratch&) = delete;
    ~PathSearchScratch();  // tells the owning search that its map is gone

    std::vector<pathNode*> openBuckets;  // bucket F / 10; sized once from the map's dimensions
    size_t lowestBucket = 0;             // no open node below it
    size_t highestBucket = 0;            // none above it
    size_t openCount = 0;
    uint32_t searchGeneration = 0;  // closed marks and fresh search values
    uint32_t legGeneration = 0;     // open marks
    const Astar* owner = nullptr;   // whose marks, values and open list the map holds
};
