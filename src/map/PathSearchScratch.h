// PathSearchScratch: memory the A* search reuses from query to query, kept by the node map so a
// search object made per query allocates nothing: the open heap (sized once to the cell count)
// and the generation counters behind the per-node marks.
#pragma once

#include <cstdint>
#include <vector>

class pathNode;

struct PathSearchScratch {
    std::vector<pathNode*> openHeap;
    uint32_t searchGeneration = 0;  // closed marks and fresh search values
    uint32_t legGeneration = 0;     // open marks
};
