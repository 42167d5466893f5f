// Path arrows: cell points from the lanes (default, slanted, degenerate), entry and exit sides,
// the 0.4 s cycle with its turns, keeping arrows in step, map geometry, and depth over bridges.
#include <cmath>

#include "ArrowTestSupport.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/MapDepth.h"
#include "platform/Log.h"

using bw::Vec2;
using mapvis_test::ArrowTest;
using mapvis_test::heading;
using mapvis_test::near;

namespace {

void setLanes(pathNode* n, Vec2 s1, Vec2 s2, Vec2 s3, Vec2 s4) { n->subPositions = {s1, s2, s3, s4}; }

void setDefaultLanes(pathNode* n) {
    setLanes(n, {1 / 3.f, 1 / 3.f}, {2 / 3.f, 1 / 3.f}, {1 / 3.f, 2 / 3.f}, {2 / 3.f, 2 / 3.f});
}

// A walkable grid with the default lanes everywhere.
NodeMap* makeGrid(int columns, int rows, int layers = 1) {
    if (!NodeMap::createMap(columns, rows, layers)) return nullptr;
    NodeMap* m = NodeMap::sharedMap();
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y)
            for (int z = 0; z < layers; ++z) {
                m->getNode(x, y, z)->walkable = true;
                setDefaultLanes(m->getNode(x, y, z));
            }
    return m;
}

float angleOf(Vec2 from, Vec2 to) {
    float a = std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
    return a < 0 ? a + 360 : a;
}

}  // namespace

TEST(MapDepth, LayersGetBandsOfFiftyAndStrayLayersTheTopBand) {
    struct Case {
        int layer, depth;
    } cases[] = {{0, 1}, {1, 51}, {2, 101}, {3, 151}, {4, 151}, {-1, 151}, {1000, 151}};
    for (const Case& c : cases) EXPECT_EQ(MapDepth::getObjectZorderOnMap(c.layer), c.depth) << "layer " << c.layer;
}

TEST_F(ArrowTest, DefaultLanesGiveEdgeMidpointsAndCentre) {
    NodeMap* grid = makeGrid(11, 11);
    bw::TileMap* map = makeMap(11, 11);
    pathNode* c = grid->getNode(5, 5, 0);
    auto arrow = place(map, grid->getNode(4, 5, 0), c, grid->getNode(6, 5, 0));
    ASSERT_TRUE(arrow);
    // Row 5 of 11 counted from the top: the cell's lower-left corner is (250, 250).
    EXPECT_TRUE(near(arrow->getLeftPoint(c), {250, 275}));
    EXPECT_TRUE(near(arrow->getRightPoint(c), {300, 275}));
    EXPECT_TRUE(near(arrow->getUpPoint(c), {275, 300}));
    EXPECT_TRUE(near(arrow->getDownPoint(c), {275, 250}));
    EXPECT_TRUE(near(arrow->getMiddlePoint(c), {275, 275}));
    EXPECT_EQ(arrow->getRect(c), bw::Rect(250, 250, 50, 50));

    // Cells without their four lane points fall back to the same places.
    pathNode* bare = grid->getNode(0, 10, 0);
    bare->subPositions.resize(3);
    EXPECT_TRUE(near(arrow->getLeftPoint(bare), {0, 25}));
    EXPECT_TRUE(near(arrow->getUpPoint(bare), {25, 50}));
    EXPECT_TRUE(near(arrow->getMiddlePoint(bare), {25, 25}));
}

TEST_F(ArrowTest, SlantedLanesMoveThePointsAlongTheRoad) {
    NodeMap* grid = makeGrid(4, 4);
    bw::TileMap* map = makeMap(4, 4);
    pathNode* c = grid->getNode(1, 2, 0);  // corner (50, 50)
    // The lane across rises from 0.2 at the left edge to 0.8 at the right; the lane along is
    // the vertical through the middle.
    setLanes(c, {1 / 3.f, 0.2f}, {2 / 3.f, 0.4f}, {1 / 3.f, 0.6f}, {2 / 3.f, 0.8f});
    auto arrow = place(map, grid->getNode(0, 2, 0), c, grid->getNode(2, 2, 0));
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(near(arrow->getLeftPoint(c), {50, 60}));
    EXPECT_TRUE(near(arrow->getRightPoint(c), {100, 90}));
    EXPECT_TRUE(near(arrow->getUpPoint(c), {75, 100}));
    EXPECT_TRUE(near(arrow->getDownPoint(c), {75, 50}));
    EXPECT_TRUE(near(arrow->getMiddlePoint(c), {75, 75}));

    // The arrow climbs the slant: from the left point towards the middle, facing up the slope.
    arrow->setPassedTime(0.1f);
    EXPECT_TRUE(near(arrow->position(), {62.5f, 67.5f}));
    EXPECT_NEAR(arrow->getDirection(), angleOf({50, 60}, {75, 75}), 1e-3);
    EXPECT_NEAR(heading(*arrow), 360 - angleOf({50, 60}, {75, 75}), 1e-3);
}

TEST_F(ArrowTest, DegenerateLanesFallBackAndAPointAtTheMapOriginIsKept) {
    NodeMap* grid = makeGrid(3, 3);
    bw::TileMap* map = makeMap(3, 3);
    auto arrow = place(map, nullptr, grid->getNode(1, 1, 0), nullptr);
    ASSERT_TRUE(arrow);

    // Lane across drawn vertically: parallel to the side edges, so the edge points fall back.
    pathNode* upright = grid->getNode(1, 1, 0);
    setLanes(upright, {0.5f, 0.2f}, {0.5f, 0.3f}, {0.5f, 0.6f}, {0.5f, 0.7f});
    EXPECT_TRUE(near(arrow->getLeftPoint(upright), {50, 75}));
    EXPECT_TRUE(near(arrow->getRightPoint(upright), {100, 75}));
    EXPECT_TRUE(near(arrow->getMiddlePoint(upright), {75, 75}));

    // A lane point the map file spelled as "nan" must not send the arrow into nowhere.
    pathNode* garbled = grid->getNode(2, 1, 0);
    setLanes(garbled, {std::nanf(""), 0.3f}, {2 / 3.f, 1 / 3.f}, {1 / 3.f, 2 / 3.f}, {2 / 3.f, 2 / 3.f});
    EXPECT_TRUE(near(arrow->getLeftPoint(garbled), {100, 75}));
    EXPECT_TRUE(near(arrow->getMiddlePoint(garbled), {125, 75}));
    EXPECT_TRUE(near(arrow->getUpPoint(garbled), {125, 100}));

    // The bottom-left cell's lane runs through the map's corner: (0, 0) is a real point there,
    // not a failed intersection.
    pathNode* corner = grid->getNode(0, 2, 0);
    setLanes(corner, {0.25f, 0.15f}, {0.75f, 0.65f}, {0.25f, 0.35f}, {0.75f, 0.85f});
    EXPECT_TRUE(near(arrow->getLeftPoint(corner), {0, 0}));
    EXPECT_TRUE(near(arrow->getRightPoint(corner), {50, 50}));
}

TEST_F(ArrowTest, EntryAndExitSidesFollowTheNeighbours) {
    enum Side { L, R, U, D, None, Far };
    struct Case {
        Side previous, next;
        Side entry, exit;  // None: a still arrow
    } cases[] = {
        {L, R, L, R}, {U, R, U, R}, {D, R, D, R}, {None, R, L, R}, {Far, R, L, R}, {R, R, L, R},
        {R, L, R, L}, {U, L, U, L}, {D, L, D, L}, {None, L, R, L}, {Far, L, R, L},
        {R, U, R, U}, {L, U, L, U}, {None, U, D, U}, {D, U, D, U}, {Far, U, D, U},
        {R, D, R, D}, {L, D, L, D}, {None, D, U, D}, {U, D, U, D},
        {R, None, R, L}, {L, None, L, R}, {U, None, U, D}, {D, None, D, U},
        {R, Far, R, L}, {U, Far, U, D},
        {None, None, None, None}, {Far, Far, None, None},
    };
    NodeMap* grid = makeGrid(11, 11);
    bw::TileMap* map = makeMap(11, 11);
    pathNode* c = grid->getNode(5, 5, 0);
    auto cell = [&](Side s) -> pathNode* {
        switch (s) {
        case L: return grid->getNode(4, 5, 0);
        case R: return grid->getNode(6, 5, 0);
        case U: return grid->getNode(5, 4, 0);
        case D: return grid->getNode(5, 6, 0);
        case Far: return grid->getNode(7, 8, 0);
        default: return nullptr;
        }
    };
    const Vec2 points[] = {{250, 275}, {300, 275}, {275, 300}, {275, 250}};
    const char* names = "LRUDNF";
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("previous ") + names[k.previous] + ", next " + names[k.next]);
        auto arrow = place(map, cell(k.previous), c, cell(k.next));
        ASSERT_TRUE(arrow);
        if (k.entry == None) {
            EXPECT_FALSE(arrow->isMoving());
            EXPECT_TRUE(near(arrow->position(), {275, 275}));
        } else {
            ASSERT_TRUE(arrow->isMoving());
            EXPECT_TRUE(near(arrow->getEntryPoint(), points[k.entry]));
            EXPECT_TRUE(near(arrow->getExitPoint(), points[k.exit]));
            EXPECT_TRUE(near(arrow->position(), points[k.entry]));
        }
        arrow->removeFromParent();
    }
}

TEST_F(ArrowTest, StraightRouteGlidesLeftToRightFacingRight) {
    NodeMap* grid = makeGrid(11, 11);
    bw::TileMap* map = makeMap(11, 11);
    auto arrow = place(map, grid->getNode(4, 5, 0), grid->getNode(5, 5, 0), grid->getNode(6, 5, 0));
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(near(arrow->position(), {250, 275}));
    const struct {
        float at;
        Vec2 where;
    } path[] = {{0.05f, {256.25f, 275}}, {0.1f, {262.5f, 275}}, {0.2f, {275, 275}}, {0.3f, {287.5f, 275}}};
    float t = 0;
    for (const auto& p : path) {
        frame(p.at - t);
        t = p.at;
        EXPECT_TRUE(near(arrow->position(), p.where, 1e-2f)) << "at " << p.at;
        EXPECT_FLOAT_EQ(arrow->rotation(), 360);  // the same as 0: facing right
        EXPECT_FLOAT_EQ(arrow->getDirection(), 0);
    }
}

TEST_F(ArrowTest, TurnFromLeftToUpFacesRightThenUp) {
    NodeMap* grid = makeGrid(11, 11);
    bw::TileMap* map = makeMap(11, 11);
    auto arrow = place(map, grid->getNode(4, 5, 0), grid->getNode(5, 5, 0), grid->getNode(5, 4, 0));
    ASSERT_TRUE(arrow);
    frame(0.1f);
    EXPECT_TRUE(near(arrow->position(), {262.5f, 275}, 1e-2f));
    EXPECT_FLOAT_EQ(arrow->rotation(), 360);
    frame(0.2f);  // 0.3 s: half way from the centre to the top edge
    EXPECT_TRUE(near(arrow->position(), {275, 287.5f}, 1e-2f));
    EXPECT_FLOAT_EQ(arrow->rotation(), 270);
    EXPECT_FLOAT_EQ(arrow->getDirection(), 90);
    // Into the next cycle: back near the left edge, facing right again.
    frame(0.15f);
    EXPECT_TRUE(near(arrow->position(), {256.25f, 275}, 1e-2f));
    EXPECT_FLOAT_EQ(arrow->rotation(), 360);
}

TEST_F(ArrowTest, CycleRepeatsEveryFourTenthsAndNewArrowsJoinInStep) {
    NodeMap* grid = makeGrid(11, 11);
    bw::TileMap* map = makeMap(11, 11);
    pathNode* a = grid->getNode(4, 5, 0);
    pathNode* b = grid->getNode(5, 5, 0);
    pathNode* c = grid->getNode(6, 5, 0);
    auto first = place(map, a, b, c);
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->getPassedTime(), 0);
    for (int i = 0; i < 31; ++i) frame(1 / 60.f);  // 0.5167 s: 0.1167 into the second cycle
    EXPECT_NEAR(first->getPassedTime(), 31 / 60.f - 0.4f, 1e-4);

    // The HUD hands a new arrow the passed time of a shown one.
    auto second = place(map, b, c, grid->getNode(7, 5, 0), first->getPassedTime());
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->getPassedTime(), first->getPassedTime(), 1e-5);
    for (int i = 0; i < 17; ++i) {
        frame(1 / 60.f);
        ASSERT_NEAR(second->getPassedTime(), first->getPassedTime(), 1e-4) << "frame " << i;
        // Both cells are straight: the second arrow is the first moved one cell to the right.
        ASSERT_TRUE(near(second->position(), first->position() + Vec2(50, 0), 1e-2f)) << "frame " << i;
    }

    // A time longer than a cycle wraps.
    auto third = place(map, a, b, c, 0.5f);
    EXPECT_NEAR(third->getPassedTime(), 0.1f, 1e-4);
    EXPECT_TRUE(near(third->position(), {262.5f, 275}, 1e-2f));
}

TEST_F(ArrowTest, ArrowWithoutNeighboursRestsOnItsCell) {
    NodeMap* grid = makeGrid(11, 11);
    bw::TileMap* map = makeMap(11, 11);
    // A route of one cell: no previous, no next.
    auto arrow = place(map, nullptr, grid->getNode(5, 5, 0), nullptr, 0.25f);
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->isMoving());
    EXPECT_TRUE(near(arrow->position(), {275, 275}));
    for (int i = 0; i < 30; ++i) frame(1 / 60.f);
    EXPECT_TRUE(near(arrow->position(), {275, 275}));
    EXPECT_FLOAT_EQ(arrow->getPassedTime(), 0);
    EXPECT_EQ(arrow->runningActionCount(), 0u);
}

TEST_F(ArrowTest, GeometryComesFromTheMapItIsOn) {
    NodeMap* grid = makeGrid(12, 10);
    pathNode* c = grid->getNode(2, 3, 0);

    // 40-pixel tiles, 10 rows: row 3 from the top has its lower edge at 40 x 6.
    bw::TileMap* small = makeMap(12, 10, 40);
    auto arrow = place(small, grid->getNode(1, 3, 0), c, grid->getNode(3, 3, 0), 0.1f);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->getRect(c), bw::Rect(80, 240, 40, 40));
    EXPECT_TRUE(near(arrow->getEntryPoint(), {80, 260}));
    EXPECT_TRUE(near(arrow->getExitPoint(), {120, 260}));
    EXPECT_TRUE(near(arrow->position(), {90, 260}, 1e-2f));

    // A map that is not orthogonal puts every cell's corner at the origin.
    bw::TileMap* iso = makeMap(12, 10, 50, bw::TmxMap::Orientation::Isometric);
    auto flat = place(iso, grid->getNode(1, 3, 0), c, grid->getNode(3, 3, 0));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->getRect(c), bw::Rect(0, 0, 50, 50));
    EXPECT_TRUE(near(flat->getEntryPoint(), {0, 25}));
}

TEST_F(ArrowTest, PassedTimeGivenBeforeTheMapIsAppliedWhenTheArrowJoinsIt) {
    NodeMap* grid = makeGrid(11, 11);
    bw::TileMap* map = makeMap(11, 11);
    auto arrow = GAMEPathArrow::createPathArrow(grid->getNode(4, 5, 0), grid->getNode(5, 5, 0), grid->getNode(6, 5, 0));
    ASSERT_TRUE(arrow);
    arrow->setPassedTime(0.1f);
    EXPECT_FALSE(arrow->isMoving());
    EXPECT_FLOAT_EQ(arrow->getPassedTime(), 0);
    map->addChild(arrow, 0);
    EXPECT_TRUE(arrow->isMoving());
    EXPECT_NEAR(arrow->getPassedTime(), 0.1f, 1e-5);
    EXPECT_TRUE(near(arrow->position(), {262.5f, 275}, 1e-2f));
}

TEST_F(ArrowTest, MissingPictureOrCellGivesNoArrow) {
    NodeMap* grid = makeGrid(3, 3);
    std::vector<std::string> lines;
    bw::Log::setSink([&](bw::LogLevel, const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(GAMEPathArrow::createPathArrow(nullptr, nullptr, grid->getNode(1, 1, 0)));
    graphics->frames().remove(GAMEPathArrow::kFrameName);
    EXPECT_FALSE(GAMEPathArrow::createPathArrow(nullptr, grid->getNode(1, 1, 0), nullptr));
    bw::Log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(GAMEPathArrow::kFrameName), std::string::npos) << lines[1];
}

// The maze fixture has a bridge: (11,7,0) -> (12,7,1) -> (13,7,0) crosses a road of layer 0.
class BridgeArrowTest : public ArrowTest {
protected:
    void SetUp() override {
        ArrowTest::SetUp();
        auto tmx = bw::TmxMap::loadFile(std::string(BULWARK_TEST_FIXTURES_DIR) + "/maps/battle_maze.tmx");
        ASSERT_TRUE(tmx);
        ASSERT_TRUE(NodeMap::createMapFromTmx(*tmx));
        ASSERT_TRUE(BuildingInfoMap::createBuildingInfoMapFromTmx(*tmx));
        grid = NodeMap::sharedMap();
        map = adopt(bw::TileMap::createFromMap(std::move(*tmx)));
        ASSERT_TRUE(map);
        before = grid->getNode(11, 7, 0);
        bridge = grid->getNode(12, 7, 1);
        after = grid->getNode(13, 7, 0);
        ASSERT_EQ(before->right, bridge);
        ASSERT_EQ(bridge->right, after);
    }
    void TearDown() override {
        BuildingInfoMap::deleteBuildingInfoMap();
        ArrowTest::TearDown();
    }

    NodeMap* grid = nullptr;
    bw::TileMap* map = nullptr;
    pathNode *before = nullptr, *bridge = nullptr, *after = nullptr;
};

TEST_F(BridgeArrowTest, ArrowsClimbOntoTheBridgeDepthAsTheyReachIt) {
    const int ground = MapDepth::getObjectZorderOnMap(0) + 2, raised = MapDepth::getObjectZorderOnMap(1) + 2;
    struct Case {
        const char* what;
        int cell;  // 0 before the bridge, 1 on it, 2 after it
        float at;
        int depth;
    } cases[] = {
        {"leaving the ground cell", 0, 0.05f, ground},
        {"at the ground cell's middle", 0, 0.2f, ground},
        {"touching the bridge", 0, 0.399f, raised},
        {"on the bridge", 1, 0.05f, raised},
        {"on the bridge, far side", 1, 0.35f, raised},
        {"just off the bridge", 2, 0.01f, raised},
        {"clear of the bridge", 2, 0.15f, ground},
    };
    pathNode* cells[][3] = {{grid->getNode(10, 7, 0), before, bridge},
                            {before, bridge, after},
                            {bridge, after, grid->getNode(14, 7, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto arrow = place(map, cells[c.cell][0], cells[c.cell][1], cells[c.cell][2], c.at);
        ASSERT_TRUE(arrow);
        frame(0);  // the per-frame depth check
        EXPECT_EQ(arrow->localZOrder(), c.depth);
        arrow->removeFromParent();
    }
}

TEST_F(BridgeArrowTest, ArrowsAlongASearchedRouteJoinUpEdgeToEdge) {
    Astar search;
    ASSERT_TRUE(search.findPath(grid->getNode(11, 5, 0), grid->getNode(13, 9, 0)));
    std::vector<pathNode*> route = search.getPath();
    ASSERT_GE(route.size(), 3u);
    bool crossesBridge = false;
    std::vector<bw::Rc<GAMEPathArrow>> arrows;
    // As the HUD builds them: the node's parent, the node, its successor.
    for (size_t i = 0; i < route.size(); ++i) {
        auto arrow = place(map, route[i]->parent, route[i], i + 1 < route.size() ? route[i + 1] : nullptr);
        ASSERT_TRUE(arrow);
        ASSERT_TRUE(arrow->isMoving()) << "cell " << route[i]->x << "," << route[i]->y;
        arrows.push_back(arrow);
        crossesBridge = crossesBridge || route[i] == bridge;
    }
    EXPECT_TRUE(crossesBridge);
    for (size_t i = 0; i + 1 < arrows.size(); ++i)
        EXPECT_TRUE(near(arrows[i]->getExitPoint(), arrows[i + 1]->getEntryPoint()))
            << "between cells " << i << " and " << i + 1;
}
