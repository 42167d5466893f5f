// NodeMap and BuildingInfoMap: shared instances, link rules, the build word's bits and filling
// both grids from a TMX map.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "map/BuildingInfoMap.h"
#include "map/MapTextParser.h"
#include "map/NodeMap.h"
#include "platform/Log.h"
#include "platform/TmxMap.h"

namespace {

// Builds the shared node map and build grid, changes them through their setters or fills them from
// a TMX text, and reads the cells back. Log lines are collected while a capture object lives,
// which lets a test count the complaints about bad input. Both grids are shared instances, so the
// fixture deletes them after a test to keep one test's cells out of the next.
class LogCapture {
public:
    LogCapture() {
        // The sink keeps a pointer to this object, so the object must stay where it is until its
        // destructor removes the sink.
        bw::Log::setSink([this](bw::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    // Clears the sink instead of putting back an earlier one, so captures must not be nested.
    ~LogCapture() { bw::Log::setSink(nullptr); }
    int count(const std::string& text) const {
        int n = 0;
        // Counts lines, not occurrences: a line holding the text twice adds one.
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

class GridTest : public ::testing::Test {
protected:
    void TearDown() override {
        NodeMap::deleteMap();
        BuildingInfoMap::deleteBuildingInfoMap();
    }
};

TEST_F(GridTest, NodeMapIsSharedAndReplaced) {
    // Makes the test independent of what ran before it.
    NodeMap::deleteMap();
    EXPECT_EQ(NodeMap::sharedMap(), nullptr);
    ASSERT_TRUE(NodeMap::createMap(3, 2, 2));
    NodeMap* map = NodeMap::sharedMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getX(), 3);
    EXPECT_EQ(map->getY(), 2);
    EXPECT_EQ(map->getZ(), 2);
    // The highest valid index on all three axes of a 3 x 2 x 2 map.
    pathNode* n = map->getNode(2, 1, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->x, 2);
    EXPECT_EQ(n->y, 1);
    EXPECT_EQ(n->z, 1);
    EXPECT_FALSE(n->walkable);
    EXPECT_EQ(n->up, nullptr);
    EXPECT_TRUE(n->subPositions.empty());
    // Each triple breaks one axis only, once at its size and once at -1, so a single missing bound
    // check is enough to fail.
    for (auto [x, y, z] : {std::array{3, 0, 0}, std::array{0, 2, 0}, std::array{0, 0, 2}, std::array{-1, 0, 0},
                           std::array{0, -1, 0}, std::array{0, 0, -1}})
        EXPECT_EQ(map->getNode(x, y, z), nullptr) << x << "," << y << "," << z;

    // Creating again replaces the shared map. The pointers taken above belong to the old one, so
    // the size is read through sharedMap() afresh.
    ASSERT_TRUE(NodeMap::createMap(1, 1, 1));
    EXPECT_EQ(NodeMap::sharedMap()->getX(), 1);
    {
        LogCapture log;
        EXPECT_FALSE(NodeMap::createMap(0, 5, 1));
        // 100000 x 100000 x 4 is 40 billion nodes, more than a 32-bit count can hold. It must be
        // refused like the zero width.
        EXPECT_FALSE(NodeMap::createMap(100000, 100000, 4));
        EXPECT_EQ(log.count("NodeMap create error"), 2);
    }
    // A failed create leaves no map at all, not the 1 x 1 x 1 map that was there before.
    EXPECT_EQ(NodeMap::sharedMap(), nullptr);
}

TEST_F(GridTest, LinkSettersAreOneWayAndIgnoreCellsOutside) {
    ASSERT_TRUE(NodeMap::createMap(3, 3, 2));
    NodeMap* map = NodeMap::sharedMap();
    // Source cell first, then target. The target need not be a neighbour: this link jumps two
    // columns, two rows and a layer.
    map->setNodesRightNode(0, 0, 0, 2, 2, 1);
    EXPECT_EQ(map->getNode(0, 0, 0)->right, map->getNode(2, 2, 1));
    EXPECT_EQ(map->getNode(2, 2, 1)->left, nullptr);
    // Three ways to point outside: a target row of 5, a source column of -1 and a target layer of
    // 2.
    map->setNodesUpNode(0, 0, 0, 0, 5, 0);
    map->setNodesDownNode(-1, 0, 0, 0, 0, 0);
    map->setNodesLeftNode(0, 0, 0, 0, 0, 2);
    EXPECT_EQ(map->getNode(0, 0, 0)->up, nullptr);
    EXPECT_EQ(map->getNode(0, 0, 0)->left, nullptr);

    pathNode* n = map->getNode(1, 1, 0);
    n->G = 5, n->H = 6, n->F = 11, n->parent = map->getNode(0, 0, 0), n->walkable = true;
    n->subPositions.push_back({0.5f, 0.5f});
    // Resets the search values and the parent. Walkability, lane points and links belong to the
    // map and must survive, or the map would need filling again.
    map->refreshValues();
    EXPECT_EQ(n->G + n->H + n->F, 0);
    EXPECT_EQ(n->parent, nullptr);
    EXPECT_TRUE(n->walkable);
    EXPECT_EQ(n->subPositions.size(), 1u);
    EXPECT_EQ(map->getNode(0, 0, 0)->right, map->getNode(2, 2, 1));
}

TEST_F(GridTest, BuildWordBits) {
    ASSERT_TRUE(BuildingInfoMap::createBuildingInfoMap(4, 3));
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    EXPECT_EQ(grid->cellWord(3, 2), 0);
    grid->setCanBuild(3, 2, true);
    // The low byte holds the z order, the next four bits tell that the cell can be built on, and
    // the top four that it has been.
    EXPECT_EQ(grid->cellWord(3, 2), 0x0F00);
    grid->setHasBuilt(3, 2, true);
    grid->setZorder(3, 2, 300);
    // Just the low byte is kept: 300 is 256 + 44, and 44 is 0x2C, the end of the word below.
    EXPECT_EQ(grid->getZorder(3, 2), 44);
    EXPECT_EQ(grid->cellWord(3, 2), 0xFF2C);
    grid->setZorder(3, 2, -1);
    // -1 wraps to 255 in the byte and must not spill into the build bits above it.
    EXPECT_EQ(grid->getZorder(3, 2), 255);
    grid->setCanBuild(3, 2, false);
    EXPECT_FALSE(grid->isCanBuild(3, 2));
    EXPECT_TRUE(grid->isHasBuilt(3, 2));
    // Taking away the right to build clears 0x0F00 and leaves the built bits and the z order.
    EXPECT_EQ(grid->cellWord(3, 2), 0xF0FF);
    grid->setHasBuilt(3, 2, false);
    EXPECT_EQ(grid->cellWord(3, 2), 0x00FF);
    EXPECT_EQ(grid->cellWord(2, 2), 0);  // neighbours untouched
}

TEST_F(GridTest, BuildGridOutsideLogsAndAnswersSafely) {
    ASSERT_TRUE(BuildingInfoMap::createBuildingInfoMap(4, 3));
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    LogCapture log;
    // Outside cells answer as built, not buildable and with z order 0, so code that looks over the
    // edge finds no free ground there.
    EXPECT_TRUE(grid->isHasBuilt(-1, 0));
    EXPECT_EQ(log.count("BuildingInfoMap index error"), 1);
    EXPECT_FALSE(grid->isCanBuild(4, 0));
    EXPECT_EQ(grid->getZorder(0, 3), 0);
    grid->setCanBuild(-1, -1, true);
    grid->setHasBuilt(4, 3, true);
    grid->setZorder(0, -1, 7);
    // Three reads and three writes outside, one line logged for each.
    EXPECT_EQ(log.count("BuildingInfoMap index error"), 6);
    // None of the refused writes may land in a real cell, as (-1,-1) could through a flat index.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(grid->cellWord(x, y), 0);
}

TEST(MapTextParser, TriplesAndPoints) {
    struct Case { const char* text; bool ok; bw::Vec3 v; };
    // Success depends on the braces and the number of parts, not on the parts being numbers:
    // {a,b,c} is accepted and gives zeros.
    const Case cases[] = {
        {"{1.5, 2,-3}", true, {1.5f, 2, -3}}, {"{3,0,1}", true, {3, 0, 1}}, {"{1,2}", false, {}},
        {"{1,2,}", false, {}},  {"1,2,3", false, {}},  {"{{1,2,3}}", false, {}}, {"}1,2,3{", false, {}},
        {"", false, {}},        {"{a,b,c}", true, {}},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a parser that never sets the flag
        // fails.
        bool ok = !c.ok;
        bw::Vec3 v = MapTextParser::vec3FromString(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(v, c.v) << c.text;
    }
    bool ok = false;
    EXPECT_EQ(MapTextParser::pointFromString("{0.25,0.75}", &ok), (bw::Vec2{0.25f, 0.75f}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(MapTextParser::pointFromString("{1,2,3}", &ok), (bw::Vec2{}));
    EXPECT_FALSE(ok);
}

// 4 x 3 tiles of 50. Layer 0: row 1 and (1,0); layer 1: (3,0), (3,1) and a bridge end (1,0).
const char* const kGridMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="4" height="3" tilewidth="50" tileheight="50">
 <objectgroup id="1" name="pathNodes0">
  <object id="1" x="0" y="50" width="50" height="50">
   <properties><property name="subPosX2Y1" value="{0.5,0.25}"/></properties>
  </object>
  <object id="2" x="50" y="50" width="50" height="50">
   <properties><property name="upNode" value="{1,0,1}"/></properties>
  </object>
  <object id="3" x="100" y="50" width="50" height="50">
   <properties><property name="leftNode" value="not a triple"/></properties>
  </object>
  <object id="4" x="150" y="50" width="50" height="50">
   <properties><property name="rightNode" value="{9,9,9}"/></properties>
  </object>
  <object id="5" x="50" y="0" width="50" height="50"/>
  <object id="6" x="500" y="0" width="50" height="50"/>
 </objectgroup>
 <objectgroup id="2" name="pathNodes1">
  <object id="7" x="150" y="0" width="50" height="50"/>
  <object id="8" x="150" y="50" width="50" height="50"/>
  <object id="9" x="50" y="0" width="50" height="50">
   <properties><property name="downNode" value="{1,1,0}"/></properties>
  </object>
 </objectgroup>
 <objectgroup id="3" name="buildingInfo">
  <object id="10" x="0" y="0" width="50" height="50">
   <properties><property name="zorder" type="int" value="2"/></properties>
  </object>
  <object id="11" x="100" y="0" width="50" height="50"/>
  <object id="12" x="150" y="100" width="50" height="50">
   <properties><property name="zorder" type="int" value="300"/></properties>
  </object>
 </objectgroup>
</map>
)";

TEST_F(GridTest, FillsBothGridsFromATmxMap) {
    auto tmx = bw::TmxMap::loadFromMemory(kGridMap, std::strlen(kGridMap));
    ASSERT_TRUE(tmx);
    // Installed after the TMX text is loaded, so the counts below cover the filling of the grids
    // alone.
    LogCapture log;
    ASSERT_TRUE(NodeMap::createMapFromTmx(*tmx));
    ASSERT_TRUE(BuildingInfoMap::createBuildingInfoMapFromTmx(*tmx));
    EXPECT_EQ(log.count("bad leftNode"), 1);
    EXPECT_EQ(log.count("outside the map"), 1);

    NodeMap* map = NodeMap::sharedMap();
    // Two layers, from the groups pathNodes0 and pathNodes1.
    ASSERT_EQ(map->getZ(), 2);
    auto n = [&](int x, int y, int z) { return map->getNode(x, y, z); };
    std::string walkable;
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) walkable += n(x, y, z)->walkable ? '1' : '0';
    // One group of four digits per row, from the top down, layer 0 first.
    EXPECT_EQ(walkable, "0100" "1111" "0000"  "0101" "0001" "0000");

    // Lane points: the given one, the defaults elsewhere.
    const auto& lanes = n(0, 1, 0)->subPositions;
    // A walkable cell gets four lane points even when the map names one. X runs fastest, so
    // subPosX2Y1 lands at index 1 and the other three stay at the thirds of the tile.
    ASSERT_EQ(lanes.size(), 4u);
    EXPECT_EQ(lanes[0], (bw::Vec2{1 / 3.0f, 1 / 3.0f}));
    EXPECT_EQ(lanes[1], (bw::Vec2{0.5f, 0.25f}));
    EXPECT_EQ(lanes[2], (bw::Vec2{1 / 3.0f, 2 / 3.0f}));
    EXPECT_EQ(lanes[3], (bw::Vec2{2 / 3.0f, 2 / 3.0f}));
    EXPECT_TRUE(n(0, 0, 0)->subPositions.empty());

    // Automatic links only towards walkable cells on the same layer.
    EXPECT_EQ(n(0, 1, 0)->right, n(1, 1, 0));
    EXPECT_EQ(n(0, 1, 0)->up, nullptr);
    // Column 0 has no cell to its left, while the link up is missing because (0,0) is not
    // walkable.
    EXPECT_EQ(n(0, 1, 0)->left, nullptr);
    EXPECT_EQ(n(1, 0, 0)->down, n(1, 1, 0));
    EXPECT_EQ(n(3, 1, 0)->up, nullptr);       // (3,0) is walkable only on layer 1
    EXPECT_EQ(n(3, 0, 1)->down, n(3, 1, 1));
    // An explicit link wins over the walkable cell above, and may change layer.
    EXPECT_EQ(n(1, 1, 0)->up, n(1, 0, 1));
    EXPECT_TRUE(n(1, 1, 0)->explicitUp);
    EXPECT_EQ(n(1, 0, 1)->down, n(1, 1, 0));
    // Explicit links to nowhere leave the direction unlinked.
    EXPECT_EQ(n(3, 1, 0)->right, nullptr);
    // The flag stays set although {9,9,9} names no cell. It keeps the direction from being linked
    // automatically.
    EXPECT_TRUE(n(3, 1, 0)->explicitRight);
    EXPECT_EQ(n(2, 1, 0)->left, nullptr);
    EXPECT_TRUE(n(2, 1, 0)->explicitLeft);
    // Just the direction with the unreadable value is lost; the others are still linked by the
    // automatic rule.
    EXPECT_EQ(n(2, 1, 0)->right, n(3, 1, 0));

    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    EXPECT_EQ(grid->getColumns(), 4);
    EXPECT_EQ(grid->getRows(), 3);
    // Buildable, with z order 2. An object without the property gets 0, as the next check shows.
    EXPECT_EQ(grid->cellWord(0, 0), 0x0F02);
    EXPECT_EQ(grid->cellWord(2, 0), 0x0F00);
    // 300 from the map is cut to its low byte, 0x2C, just as the setter does.
    EXPECT_EQ(grid->cellWord(3, 2), 0x0F2C);
    // No object covers this tile, so it cannot be built on.
    EXPECT_EQ(grid->cellWord(1, 1), 0);
}

TEST_F(GridTest, MapWithoutPathGroupsMakesNoNodeMap) {
    const char* text = R"(<map orientation="orthogonal" width="2" height="2" tilewidth="50" tileheight="50">
 <objectgroup name="buildingInfo"/></map>)";
    auto tmx = bw::TmxMap::loadFromMemory(text, std::strlen(text));
    ASSERT_TRUE(tmx);
    LogCapture log;
    EXPECT_FALSE(NodeMap::createMapFromTmx(*tmx));
    EXPECT_EQ(NodeMap::sharedMap(), nullptr);
    // The build grid does not depend on the node map: it is made even where the node map was
    // refused, and an empty buildingInfo group is enough.
    EXPECT_TRUE(BuildingInfoMap::createBuildingInfoMapFromTmx(*tmx));
}

} // namespace
