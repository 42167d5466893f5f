// Astar: the routes the search must give on small hand-made maps, checked against routes
// worked out by hand from the costs, neighbour orders and tie-break.
#include <gtest/gtest.h>

#include <array>

#include "ReferenceAstar.h"
#include "TestGrid.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"

namespace {

using N = TestGrid;

// Runs the reference search and Astar on the same shared maps, insists that they agree, and hands
// the route back as text for the test to compare with one worked out by hand. A mistake common to
// both searches therefore still shows. A test must build its grid before asking for nodes or
// routes, since the nodes belong to the shared map, which is dropped after the test.
class AstarTest : public ::testing::Test {
protected:
    void TearDown() override {
        NodeMap::deleteMap();
        BuildingInfoMap::deleteBuildingInfoMap();
    }

    // Runs both searches and insists they agree before returning the game's answer.
    std::string ground(std::vector<pathNode*> checkpoints) {
        ReferenceAstar ref(NodeMap::sharedMap(), BuildingInfoMap::sharedBuildingInfoMap());
        bool refOk = ref.findPath(checkpoints);
        // Turned into text before Astar runs, so nothing the second search writes to the shared
        // nodes can change it.
        std::string refRoute = refOk ? N::describe(ref.getPath()) : "blocked";
        Astar astar;
        bool ok = astar.findPath(checkpoints);
        std::string route = ok ? N::describe(astar.getPath()) : "blocked";
        EXPECT_EQ(route, refRoute);
        return route;
    }
    std::string flying(pathNode* start, pathNode* end) {
        ReferenceAstar ref(NodeMap::sharedMap(), BuildingInfoMap::sharedBuildingInfoMap());
        bool refOk = ref.findPathFlyingMode(start, end);
        std::string refRoute = refOk ? N::describe(ref.getPath()) : "blocked";
        Astar astar;
        bool ok = astar.findPathFlyingMode(start, end);
        std::string route = ok ? N::describe(astar.getPath()) : "blocked";
        EXPECT_EQ(route, refRoute);
        return route;
    }
};

TEST_F(AstarTest, StartEqualToEndGivesThatNodeAlone) {
    N::build({{".....", ".....", "....."}});
    Astar astar;
    ASSERT_TRUE(astar.findPath(N::node(2, 1), N::node(2, 1)));
    EXPECT_EQ(N::describe(astar.getPath()), "2,1,0");
    // A checkpoint repeated in the list appears once in the route, not twice.
    EXPECT_EQ(ground({N::node(2, 1), N::node(2, 1)}), "2,1,0");
    EXPECT_EQ(flying(N::node(0, 1), N::node(0, 1)), "0,1,0");
}

TEST_F(AstarTest, StraightRoutesOnAnOpenGrid) {
    N::build({{".....", ".....", "....."}});
    EXPECT_EQ(ground({N::node(0, 1), N::node(4, 1)}), "0,1,0 1,1,0 2,1,0 3,1,0 4,1,0");
    EXPECT_EQ(flying(N::node(0, 1), N::node(4, 1)), "0,1,0 1,1,0 2,1,0 3,1,0 4,1,0");
}

TEST_F(AstarTest, NewestOfEqualCostWins) {
    // From the top-left both neighbours cost the same; the one added last (right) is taken.
    N::build({{"..", ".."}});
    // Going down first would give 0,0,0 0,1,0 1,1,0, also two steps, so this result rests on the
    // tie-break alone.
    EXPECT_EQ(ground({N::node(0, 0), N::node(1, 1)}), "0,0,0 1,0,0 1,1,0");
}

TEST_F(AstarTest, BuildingOnTheOnlyCorridorBlocksGroundButNotFlying) {
    N::build({{"#####", "..B..", "#####"}});
    EXPECT_EQ(ground({N::node(0, 1), N::node(4, 1)}), "blocked");
    EXPECT_EQ(flying(N::node(0, 1), N::node(4, 1)), "0,1,0 1,1,0 2,1,0 3,1,0 4,1,0");
    // Clearing the flag is enough to reopen the corridor. The links were never cut, and the search
    // looks at the build grid when it runs.
    BuildingInfoMap::sharedBuildingInfoMap()->setHasBuilt(2, 1, false);
    EXPECT_EQ(ground({N::node(0, 1), N::node(4, 1)}), "0,1,0 1,1,0 2,1,0 3,1,0 4,1,0");
}

TEST_F(AstarTest, LaterLegRoutesAroundCellsClosedByAnEarlierLeg) {
    N::build({{".....", ".....", "....."}});
    // Leg one closes (2,1) (3,1) (4,1); the way back to (0,1) goes round them, below.
    EXPECT_EQ(ground({N::node(2, 1), N::node(4, 1), N::node(0, 1)}),
              "2,1,0 3,1,0 4,1,0 4,2,0 3,2,0 2,2,0 1,2,0 1,1,0 0,1,0");
}

TEST_F(AstarTest, LaterLegFailsWhenClosedCellsCutItOff) {
    // In a one-row corridor the way back runs through cells the first leg closed.
    N::build({{"....."}});
    EXPECT_EQ(ground({N::node(2, 0), N::node(4, 0), N::node(0, 0)}), "blocked");
    // The same corridor works when the checkpoints run one way: the second leg starts at (2,0) and
    // needs no cell behind it.
    EXPECT_EQ(ground({N::node(0, 0), N::node(2, 0), N::node(4, 0)}), "0,0,0 1,0,0 2,0,0 3,0,0 4,0,0");
}

TEST_F(AstarTest, CheckpointListsNeedTwoRealNodes) {
    N::build({{"..."}});
    Astar astar;
    EXPECT_FALSE(astar.findPath(std::vector<pathNode*>{}));
    EXPECT_FALSE(astar.findPath(std::vector<pathNode*>{N::node(0, 0)}));
    // A null entry makes the whole list fail, even though it has the required length.
    EXPECT_FALSE(astar.findPath(std::vector<pathNode*>{N::node(0, 0), nullptr}));
    EXPECT_FALSE(astar.findPath(nullptr, N::node(0, 0)));
    EXPECT_FALSE(astar.findPathFlyingMode(N::node(0, 0), nullptr));
    // After nothing but refused queries the object holds no route.
    EXPECT_TRUE(astar.getPath().empty());
}

TEST_F(AstarTest, FlyingSearchStartsOnTheBorder) {
    N::build({{".....", ".....", ".....", ".....", "....."}});
    // (2,2) lies inside the 5 x 5 grid, touching no border, so there is no flying route from it.
    EXPECT_EQ(flying(N::node(2, 2), N::node(4, 4)), "blocked");
    // Top border: along the column first, then across.
    EXPECT_EQ(flying(N::node(2, 0), N::node(4, 3)), "2,0,0 2,1,0 2,2,0 2,3,0 3,3,0 4,3,0");
    // Left border: across the row first, then along.
    EXPECT_EQ(flying(N::node(0, 1), N::node(3, 4)), "0,1,0 1,1,0 2,1,0 3,1,0 3,2,0 3,3,0 3,4,0");
}

TEST_F(AstarTest, FlyingIgnoresWallsAndLinks) {
    N::build({{"#####", "#####", "#####"}});
    EXPECT_EQ(ground({N::node(0, 1), N::node(4, 1)}), "blocked");
    EXPECT_EQ(flying(N::node(0, 1), N::node(4, 1)), "0,1,0 1,1,0 2,1,0 3,1,0 4,1,0");
}

TEST_F(AstarTest, BridgeLayersJoinOnlyThroughExplicitLinks) {
    // Layer 0 is a road along row 1 and layer 1 a road down column 2. They cross at (2,1), which
    // is walkable on both, yet lying above one another does not connect them.
    N::build({{"#####", ".....", "#####"}, {"##.##", "##.##", "##.##"}});
    EXPECT_EQ(ground({N::node(0, 1, 0), N::node(2, 0, 1)}), "blocked");
    // Links the lower (2,1) to (2,0) on the upper layer, so the route changes layer and row in one
    // step.
    NodeMap::sharedMap()->setNodesUpNode(2, 1, 0, 2, 0, 1);
    EXPECT_EQ(ground({N::node(0, 1, 0), N::node(2, 0, 1)}), "0,1,0 1,1,0 2,1,0 2,0,1");
    // The upper road still passes straight over the crossing.
    EXPECT_EQ(ground({N::node(2, 0, 1), N::node(2, 2, 1)}), "2,0,1 2,1,1 2,2,1");
    // A building blocks its tile on every layer.
    BuildingInfoMap::sharedBuildingInfoMap()->setHasBuilt(2, 1, true);
    EXPECT_EQ(ground({N::node(2, 0, 1), N::node(2, 2, 1)}), "blocked");
}

TEST_F(AstarTest, SearchesLeaveLinksAndBuildingsAlone) {
    N::build({{"...", ".B.", "..."}});
    pathNode* centreLeft = N::node(0, 1);
    // The link from (0,1) into the built centre. A search that kept buildings out by cutting links
    // would lose it.
    pathNode* const before = centreLeft->right;
    Astar astar;
    ASSERT_TRUE(astar.findPath(N::node(0, 0), N::node(2, 2)));
    ASSERT_TRUE(astar.findPathFlyingMode(N::node(0, 0), N::node(2, 2)));
    EXPECT_EQ(centreLeft->right, before);
    EXPECT_TRUE(BuildingInfoMap::sharedBuildingInfoMap()->isHasBuilt(1, 1));
}

TEST_F(AstarTest, RepeatedQueriesOnOneObjectMatchFreshOnes) {
    N::build({{"......", ".#..#.", "......", ".##.#."}});
    Astar reused;
    // Later rounds start with whatever the earlier queries left in the reused object, so stale
    // state would show as a different answer.
    for (int i = 0; i < 3; ++i) {
        for (auto [sx, sy, ex, ey] : {std::array{0, 0, 5, 3}, std::array{5, 3, 0, 0}, std::array{3, 3, 0, 2}}) {
            Astar fresh;
            bool a = reused.findPath(N::node(sx, sy), N::node(ex, ey));
            bool b = fresh.findPath(N::node(sx, sy), N::node(ex, ey));
            ASSERT_EQ(a, b);
            // The reused route is read after the fresh object has searched the same nodes, so this
            // also checks that one search leaves another's result intact.
            EXPECT_EQ(N::describe(reused.getPath()), N::describe(fresh.getPath()));
        }
    }
}

} // namespace
