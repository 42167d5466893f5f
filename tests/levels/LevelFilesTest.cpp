// Level and round files: every key the level data reads, paths that walk through the map as the
// battle rebuilds it, round files for every round and difficulty with spawns on fitting paths,
// and Heroic clearly harder than Casual.
#include <gtest/gtest.h>

#include <string>

#include "GeneratedLevel.h"

namespace {

// The two id sets do not overlap, and an id outside both, such as 30, fails on flight and ground
// paths alike.
bool isFlyer(int id) { return id == 41 || id == 43; }
bool isWalker(int id) { return id >= 14 && id <= 28; }
// The limits are the last column and row of the 26 by 15 grid, counted from 0.
bool onBorder(int x, int y) { return x == 0 || y == 0 || x == 25 || y == 14; }

// Level 3, round 2, "Tough" gives level/level3/level3_round2_Tough.json under the generated
// folder.
std::string roundPath(int level, int round, const char* difficulty) {
    const std::string n = std::to_string(level);
    return GeneratedLevel::dir() + "/level/level" + n + "/level" + n + "_round" + std::to_string(round) + "_" +
           difficulty + ".json";
}

// Sums over the rounds of one level at one difficulty; dividing by count gives the average per
// enemy.
struct Totals {
    double health = 0, speed = 0;
    int count = 0;
};

} // namespace

TEST(GeneratedLevelFiles, KeysModesAndPathsHold) {
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        GeneratedLevel level(n);
        // An ASSERT leaves the whole test, so later levels go unchecked after a failure here.
        // Going on would index a document that may not be an object.
        ASSERT_EQ(level.error, "");
        const auto& j = level.json;
        for (const char* key : {"mode", "startgold", "escape", "needKill", "timeSeconds", "round"}) {
            // HasMember comes first because rapidjson's operator[] requires the member to exist;
            // the GetInt calls below rely on both halves of this check.
            ASSERT_TRUE(j.HasMember(key) && j[key].IsInt()) << key;
        }
        const int mode = j["mode"].GetInt();
        ASSERT_TRUE(mode >= 0 && mode <= 2);
        EXPECT_GT(j["escape"].GetInt(), 0);
        EXPECT_GT(j["startgold"].GetInt(), 0);
        EXPECT_GE(j["round"].GetInt(), 1);
        if (mode == 1) {
            EXPECT_GT(j["timeSeconds"].GetInt(), 0);
        }
        if (mode != 0) {
            EXPECT_GT(j["needKill"].GetInt(), 0);
        }

        ASSERT_TRUE(j.HasMember("path") && j["path"].IsArray() && !j["path"].Empty());
        for (const auto& p : j["path"].GetArray()) {
            for (const char* key : {"srcx", "srcy", "srcz", "desx", "desy", "desz"}) ASSERT_TRUE(p[key].IsInt()) << key;
            const GeneratedLevel::Cell src{p["srcx"].GetInt(), p["srcy"].GetInt(), p["srcz"].GetInt()};
            const GeneratedLevel::Cell des{p["desx"].GetInt(), p["desy"].GetInt(), p["desz"].GetInt()};
            const bool flight = p.HasMember("isFlightPath") && p["isFlightPath"].IsTrue();
            // Flight paths are held to their own rules and then skip the walkability checks, since
            // their cells need not lie on a road.
            if (flight) {
                EXPECT_EQ(mode, 0) << "bursts of modes 1 and 2 send walkers down every path";
                EXPECT_TRUE(onBorder(std::get<0>(src), std::get<1>(src))) << "flight paths enter from the border";
                EXPECT_FALSE(p.HasMember("middlepoint"));
                continue;
            }
            // Start, middle points and destination go in travel order, so each neighbouring pair
            // is one leg. One middle point gives three stops and two legs.
            std::vector<GeneratedLevel::Cell> stops{src};
            if (p.HasMember("middlepoint")) {
                ASSERT_TRUE(p["middlepoint"].IsArray());
                for (const auto& m : p["middlepoint"].GetArray())
                    stops.emplace_back(m["x"].GetInt(), m["y"].GetInt(), m["z"].GetInt());
            }
            stops.push_back(des);
            for (const auto& s : stops) EXPECT_TRUE(level.walkable(s)) << std::get<0>(s) << "," << std::get<1>(s);
            // Each leg is searched on its own, so a cut is reported with the index of the leg
            // where it lies. The search follows link direction, from the earlier stop to the later
            // one.
            for (size_t k = 0; k + 1 < stops.size(); ++k)
                EXPECT_TRUE(level.connected(stops[k], stops[k + 1])) << "leg " << k << " of a ground path is cut";
        }
    }
}

TEST(GeneratedLevelFiles, EveryRoundHasThreeDifficultiesWithFittingSpawns) {
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        GeneratedLevel level(n);
        ASSERT_EQ(level.error, "");
        const auto& paths = level.json["path"];
        const int rounds = level.json["round"].GetInt();
        if (level.json["mode"].GetInt() != 0) {
            EXPECT_FALSE(GeneratedLevel::fileExists(roundPath(n, 1, "Casual"))) << "modes 1 and 2 read no round files";
            continue;
        }
        // The loop runs one round past the last to catch leftovers: with 10 rounds, files for
        // round 11 must not exist.
        for (int r = 1; r <= rounds + 1; ++r)
            for (const char* diff : {"Casual", "Tough", "Heroic"}) {
                const std::string path = roundPath(n, r, diff);
                if (r == rounds + 1) {
                    EXPECT_FALSE(GeneratedLevel::fileExists(path)) << "stale round file " << path;
                    continue;
                }
                rapidjson::Document d;
                const std::string text = GeneratedLevel::readFile(path);
                ASSERT_FALSE(text.empty()) << path;
                ASSERT_FALSE(d.Parse(text.c_str()).HasParseError()) << path;
                ASSERT_TRUE(d.IsArray() && !d.Empty()) << path;
                for (const auto& e : d.GetArray()) {
                    ASSERT_TRUE(e["id"].IsInt() && e["health"].IsNumber() && e["speed"].IsNumber() &&
                                e["time"].IsNumber() && e["path"].IsInt())
                        << path;
                    const int id = e["id"].GetInt(), p = e["path"].GetInt();
                    // The path index is checked before it is used on the array below; with four
                    // paths, 0 to 3 are valid.
                    ASSERT_TRUE(p >= 0 && p < static_cast<int>(paths.Size())) << path;
                    const bool flight = paths[static_cast<unsigned>(p)].HasMember("isFlightPath");
                    // The spawn must suit its path in both directions: a walker on a flight path
                    // fails just as a flyer on a ground path does.
                    EXPECT_TRUE(flight ? isFlyer(id) : isWalker(id)) << "enemy " << id << " on path " << p << " in " << path;
                    EXPECT_GT(e["health"].GetDouble(), 0);
                    EXPECT_GT(e["speed"].GetDouble(), 0);
                    EXPECT_GE(e["time"].GetDouble(), 0);
                }
            }
    }
}

TEST(GeneratedLevelFiles, HeroicIsClearlyHarderThanCasual) {
    for (int n = 1; n <= 18; ++n) {
        GeneratedLevel level(n);
        ASSERT_EQ(level.error, "");
        if (level.json["mode"].GetInt() != 0) continue;
        // Declared inside the level loop so the sums start from zero for each level.
        Totals casual, heroic;
        for (int r = 1; r <= level.json["round"].GetInt(); ++r)
            for (auto [diff, totals] : {std::pair{"Casual", &casual}, std::pair{"Heroic", &heroic}}) {
                rapidjson::Document d;
                d.Parse(GeneratedLevel::readFile(roundPath(n, r, diff)).c_str());
                // The document starts as null and a failed parse stores no array, so this check
                // also stops on a missing or malformed file.
                ASSERT_TRUE(d.IsArray());
                for (const auto& e : d.GetArray()) {
                    totals->health += e["health"].GetDouble();
                    totals->speed += e["speed"].GetDouble();
                    totals->count += 1;
                }
            }
        SCOPED_TRACE("level " + std::to_string(n));
        // How much harder is tuned per level against the reference bot (the balance report);
        // here only that heroic is harder in every way: more, tougher and faster enemies.
        EXPECT_GT(heroic.count, casual.count * 1.2);
        // The sums are doubles, so dividing by the integer count keeps the fraction. Averages are
        // compared because heroic's larger enemy count would raise the plain sums by itself.
        EXPECT_GT(heroic.health / heroic.count, casual.health / casual.count);
        // The factor applies to the casual average: if that is 40, heroic's average speed must be
        // above 44.
        EXPECT_GT(heroic.speed / heroic.count, 1.1 * casual.speed / casual.count);
    }
}
