// The set of 18 levels as a whole: battle modes, bridges, flyers, entrances, checkpoints, mazing
// fields, every enemy kind used, new kinds arriving a few at a time, a gentle first level.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GeneratedLevel.h"

// Loads levels 1 to 18 in order, tallies the traits of each, and compares the totals with minimums
// once the loop is done. The set of enemy kinds already met carries over from level to level, so
// the limit on new kinds depends on the levels being visited in ascending order.
TEST(GeneratedLevelSet, HasTheVarietyOfAFullCampaign) {
    int modeCount[3] = {0, 0, 0};
    int bridges = 0, flyers = 0, twoEntrances = 0, threeEntrances = 0, checkpoints = 0, fields = 0;
    std::set<int> seen;
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        GeneratedLevel level(n);
        ASSERT_EQ(level.error, "");
        const int mode = level.json["mode"].GetInt();
        ++modeCount[mode];
        if (level.pathLayers() >= 2 && level.explicitLinkCount() >= 4) ++bridges;

        // A set of start cells, so several paths leaving one cell count as one entrance. Flight
        // paths add nothing here.
        std::set<std::pair<int, int>> entrances;
        bool flight = false, checkpoint = false;
        for (const auto& p : level.json["path"].GetArray()) {
            if (p.HasMember("isFlightPath") && p["isFlightPath"].IsTrue()) flight = true;
            else entrances.insert({p["srcx"].GetInt(), p["srcy"].GetInt()});
            if (p.HasMember("middlepoint")) checkpoint = true;
        }
        flyers += flight;
        checkpoints += checkpoint;
        twoEntrances += entrances.size() == 2;
        threeEntrances += entrances.size() >= 3;

        // A mazing field: buildable tiles that are also walkable.
        int shared = 0;
        pugi::xml_node build = level.tmx.child("map").find_child_by_attribute("objectgroup", "name", "buildingInfo");
        for (pugi::xml_node o : build.children("object")) {
            const int x = static_cast<int>(o.attribute("x").as_double() / 50);
            const int y = static_cast<int>(o.attribute("y").as_double() / 50);
            // Adds one when the tile is also walkable. Objects are placed in pixels: x = 150 gives
            // column 3.
            shared += level.walkable({x, y, 0});
        }
        fields += shared >= 40;

        // Levels in other modes have been tallied by now but stop here, so their enemies neither
        // count as new nor fill the final set.
        if (mode != 0) continue;
        const std::set<int> kinds = level.enemyKinds();
        if (n == 1) {
            EXPECT_EQ(kinds, (std::set<int>{14, 15})) << "the first level keeps to the basic crawlers";
        }
        int fresh = 0;
        // insert reports true just for a kind not met before. Level 1 brings 14 and 15, so fresh
        // is 2, within the limit of 3.
        for (int k : kinds) fresh += seen.insert(k).second;
        EXPECT_LE(fresh, 3) << "too many new kinds at once";
    }
    EXPECT_GE(modeCount[0], 10);
    EXPECT_GE(modeCount[1], 2);
    EXPECT_GE(modeCount[2], 2);
    EXPECT_GE(bridges, 4);
    EXPECT_GE(flyers, 6);
    EXPECT_GE(twoEntrances, 1);
    EXPECT_GE(threeEntrances, 1);
    EXPECT_GE(checkpoints, 2);
    EXPECT_GE(fields, 3);
    std::set<int> all;
    for (int id = 14; id <= 28; ++id) all.insert(id);
    all.insert(41);
    all.insert(43);
    // Equality works both ways: a missing kind fails, and so does one outside 14 to 28, 41 and 43.
    EXPECT_EQ(seen, all) << "every enemy kind appears somewhere";
}
