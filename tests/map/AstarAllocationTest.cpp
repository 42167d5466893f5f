// Astar allocates nothing while it searches: the open buckets live in the node map. Counted by
// replacing the global allocator of this test program (left alone under the sanitizer, which
// owns the allocator there).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "TestGrid.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"

#if !defined(__SANITIZE_ADDRESS__)
// Counts calls to the global operator new and compares the counter before and after 50 rounds of
// pair, checkpoint and flying searches. Whatever the test itself needs is allocated before the
// first reading, and its checks and cleanup come after the second.
#define BULWARK_COUNT_ALLOCATIONS 1
namespace {
std::atomic<long> g_allocations{0};
}
void* operator new(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, which would look like running out of memory, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

TEST(AstarAllocation, SearchesAllocateNothing) {
#if !BULWARK_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocator owned by the sanitizer";
#else
    TestGrid::build({{"..........", ".##.####..", "....#.....", ".##...##.B", ".........."},
                     {"..........", "..........", "..........", "..........", ".........."}});
    // Joins the layers: going right from (0,4) on layer 0 leads to (1,4) on layer 1.
    NodeMap::sharedMap()->setNodesRightNode(0, 4, 0, 1, 4, 1);
    std::vector<pathNode*> checkpoints{TestGrid::node(0, 0), TestGrid::node(5, 2), TestGrid::node(9, 4)};
    std::vector<pathNode*> route;
    // Room made ahead, so that filling the route inside the loop need not grow the vector. The map
    // has 10 x 5 x 2 = 100 nodes.
    route.reserve(128);
    bool ok = false;
    const long before = g_allocations.load();
    for (int i = 0; i < 50; ++i) {
        // Built inside the counted stretch, so constructing and destroying a search must not
        // allocate either.
        Astar astar;
        const bool a = astar.findPath(TestGrid::node(0, 0), TestGrid::node(9, 4));
        const bool b = astar.findPath(checkpoints);
        astar.getPath(route);
        const bool c = astar.findPathFlyingMode(TestGrid::node(0, 3), TestGrid::node(8, 0));
        ok = a && b && c;
    }
    const long after = g_allocations.load();
    EXPECT_TRUE(ok);
    EXPECT_FALSE(route.empty());
    EXPECT_EQ(after - before, 0);
    NodeMap::deleteMap();
    BuildingInfoMap::deleteBuildingInfoMap();
#endif
}

} // namespace
