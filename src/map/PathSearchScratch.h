// PathSearchScratch: memory the A* search reuses from query to query, kept by the node map so a
// search object made per query allocates nothing: the open list as buckets by F (each a stack
// threaded through the nodes, newest on top) and the generation counters behind the node marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class pathNode;

struct PathSearchScratch {
    std::vector<pathNode*> openBuckets;  // bucket F / 10; sized once from the map's dimensions
    size_t lowestBucket = 0;             // no open node below it
    size_t highestBucket = 0;            // none above it
    size_t openCount = 0;
    uint32_t searchGeneration = 0;  // closed marks and fresh search values
    uint32_t legGeneration = 0;     // open marks
};
