// Astar against the literal list-based search on random maps: same answer, same route node for
// node, same search values on the route. Maps mix walls, buildings, explicit links within and
// across layers, links to nowhere, random checkpoints (repeats included) and flying starts on
// and off the border. Exhaustive runs many cases (skipped under the sanitizer build by label);
// Sample runs a few hundred there.
#include <gtest/gtest.h>

#include <random>

#include "ReferenceAstar.h"
#include "TestGrid.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "platform/Log.h"

namespace {

struct RouteRecord {
    int x, y, z, G, H, F;
    bool operator==(const RouteRecord&) const = default;
};

std::vector<RouteRecord> record(const std::vector<pathNode*>& route) {
    std::vector<RouteRecord> out;
    for (const pathNode* n : route) out.push_back({n->x, n->y, n->z, n->G, n->H, n->F});
    return out;
}

class RandomMaps {
public:
    explicit RandomMaps(uint32_t seed) : m_rng(seed) {}

    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

    void makeMap() {
        // Mostly battle-sized maps, now and then a large one.
        const bool large = chance(0.03);
        const int X = large ? range(40, 60) : range(2, 26), Y = large ? range(25, 40) : range(2, 15), Z = range(1, 3);
        ASSERT_TRUE(NodeMap::createMap(X, Y, Z));
        // Now and then the build grid is smaller than the node map: the outside counts as built.
        const bool smallGrid = chance(0.05);
        ASSERT_TRUE(BuildingInfoMap::createBuildingInfoMap(smallGrid ? std::max(1, X - 2) : X,
                                                           smallGrid ? std::max(1, Y - 1) : Y));
        NodeMap* map = NodeMap::sharedMap();
        BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
        const double open = 0.35 + 0.6 * std::uniform_real_distribution<double>(0, 1)(m_rng);
        const double built = chance(0.3) ? 0.0 : 0.15 * std::uniform_real_distribution<double>(0, 1)(m_rng);
        for (int x = 0; x < X; ++x)
            for (int y = 0; y < Y; ++y) {
                for (int z = 0; z < Z; ++z) map->getNode(x, y, z)->walkable = chance(open);
                if (x < grid->getColumns() && y < grid->getRows() && chance(built)) grid->setHasBuilt(x, y, true);
            }
        const int explicitLinks = range(0, X * Y * Z / 6);
        for (int i = 0; i < explicitLinks; ++i) {
            int x = range(0, X - 1), y = range(0, Y - 1), z = range(0, Z - 1);
            // Mostly bridges to a neighbouring tile on another layer, sometimes anywhere or nowhere.
            int tx = x + range(-1, 1), ty = y + range(-1, 1), tz = range(0, Z - 1);
            if (chance(0.2)) tx = range(-1, X), ty = range(-1, Y);
            pathNode* n = map->getNode(x, y, z);
            switch (range(0, 3)) {
            case 0: map->setNodesUpNode(x, y, z, tx, ty, tz); n->explicitUp = true; break;
            case 1: map->setNodesDownNode(x, y, z, tx, ty, tz); n->explicitDown = true; break;
            case 2: map->setNodesLeftNode(x, y, z, tx, ty, tz); n->explicitLeft = true; break;
            default: map->setNodesRightNode(x, y, z, tx, ty, tz); n->explicitRight = true; break;
            }
        }
        map->linkAutomatically();
    }

    pathNode* anyNode(bool preferWalkable) {
        NodeMap* map = NodeMap::sharedMap();
        for (int tries = 0; tries < 20; ++tries) {
            pathNode* n = map->getNode(range(0, map->getX() - 1), range(0, map->getY() - 1), range(0, map->getZ() - 1));
            if (!preferWalkable || n->walkable) return n;
        }
        return map->getNode(0, 0, 0);
    }

    pathNode* borderNode() {
        NodeMap* map = NodeMap::sharedMap();
        int X = map->getX(), Y = map->getY(), z = range(0, map->getZ() - 1);
        switch (range(0, 3)) {
        case 0: return map->getNode(0, range(0, Y - 1), z);
        case 1: return map->getNode(X - 1, range(0, Y - 1), z);
        case 2: return map->getNode(range(0, X - 1), 0, z);
        default: return map->getNode(range(0, X - 1), Y - 1, z);
        }
    }

private:
    std::mt19937 m_rng;
};

// Runs one query kind on both searches and compares everything observable.
template <typename RunRef, typename RunFast>
void compare(RunRef runRef, RunFast runFast, const std::string& what, int& successes) {
    ReferenceAstar ref(NodeMap::sharedMap(), BuildingInfoMap::sharedBuildingInfoMap());
    bool refOk = runRef(ref);
    auto refRoute = refOk ? ref.getPath() : std::vector<pathNode*>{};
    auto refValues = record(refRoute);
    Astar fast;
    bool ok = runFast(fast);
    ASSERT_EQ(ok, refOk) << what;
    if (!ok) return;
    ++successes;
    auto route = fast.getPath();
    ASSERT_EQ(route, refRoute) << what;
    ASSERT_EQ(record(route), refValues) << what;
    ASSERT_EQ(route.front()->parent, nullptr) << what;
}

void runCases(uint32_t seed, int maps) {
    RandomMaps r(seed);
    // The small build grids log an index error per look outside; keep the run quiet.
    const bw::LogLevel level = bw::Log::level();
    bw::Log::setLevel(bw::LogLevel::Off);
    int successes = 0, queries = 0;
    for (int m = 0; m < maps; ++m) {
        r.makeMap();
        if (::testing::Test::HasFatalFailure()) break;
        Astar reused;  // one object across a map's queries must behave like fresh ones
        for (int q = 0; q < 8; ++q) {
            const std::string what = "seed " + std::to_string(seed) + " map " + std::to_string(m) + " query " +
                                     std::to_string(q);
            ++queries;
            if (q < 3) {
                pathNode* a = r.anyNode(r.chance(0.9));
                pathNode* b = r.anyNode(r.chance(0.9));
                compare([&](ReferenceAstar& s) { return s.findPath(a, b); },
                        [&](Astar& s) { return s.findPath(a, b); }, what, successes);
                bool again = reused.findPath(a, b);
                Astar fresh;
                ASSERT_EQ(again, fresh.findPath(a, b)) << what;
                if (again) {
                    ASSERT_EQ(reused.getPath(), fresh.getPath()) << what;
                }
            } else if (q < 6) {
                std::vector<pathNode*> cps;
                const int count = r.range(2, 5);
                for (int i = 0; i < count; ++i)
                    cps.push_back(!cps.empty() && r.chance(0.1) ? cps[r.range(0, static_cast<int>(cps.size()) - 1)]
                                                                 : r.anyNode(r.chance(0.9)));
                compare([&](ReferenceAstar& s) { return s.findPath(cps); },
                        [&](Astar& s) { return s.findPath(cps); }, what, successes);
            } else {
                pathNode* a = r.chance(0.85) ? r.borderNode() : r.anyNode(false);
                pathNode* b = r.anyNode(false);
                if (r.chance(0.7)) b = NodeMap::sharedMap()->getNode(b->x, b->y, a->z);
                compare([&](ReferenceAstar& s) { return s.findPathFlyingMode(a, b); },
                        [&](Astar& s) { return s.findPathFlyingMode(a, b); }, what, successes);
            }
            if (::testing::Test::HasFatalFailure()) break;
        }
        if (::testing::Test::HasFatalFailure()) break;
    }
    bw::Log::setLevel(level);
    NodeMap::deleteMap();
    BuildingInfoMap::deleteBuildingInfoMap();
    // The maps must be routable often enough for the comparison to mean something.
    EXPECT_GT(successes, queries / 4) << successes << " of " << queries;
}


// Several search objects used in turns on one map give each the results it gets alone: routes,
// the search values on them, and the close list a later leg still sees.
struct Job {
    enum Kind { Pair, Checkpoints, Flying, Legs } kind;
    std::vector<pathNode*> nodes;  // Pair and Flying: start, end; else the checkpoints
    pathNode* probe = nullptr;     // asked about after every step

    size_t steps() const { return kind == Legs ? nodes.size() - 1 : 1; }
    // Runs step i; returns what it answered and what the close list says of the probe.
    std::pair<bool, bool> step(Astar& a, size_t i) const {
        bool ok = false;
        switch (kind) {
        case Pair: ok = a.findPath(nodes[0], nodes[1]); break;
        case Flying: ok = a.findPathFlyingMode(nodes[0], nodes[1]); break;
        case Checkpoints: ok = a.findPath(nodes); break;
        case Legs: ok = a.findPathExt(nodes[i], nodes[i + 1]); break;
        }
        return {ok, a.isInCloseList(probe)};
    }
};

struct JobOutcome {
    std::vector<std::pair<bool, bool>> steps;
    std::vector<RouteRecord> route;
    bool operator==(const JobOutcome&) const = default;
};

TEST(AstarDifferential, InterleavedSearchesKeepTheirOwnResults) {
    RandomMaps r(99u);
    const bw::LogLevel level = bw::Log::level();
    bw::Log::setLevel(bw::LogLevel::Off);
    int routes = 0;
    for (int m = 0; m < 300; ++m) {
        r.makeMap();
        if (::testing::Test::HasFatalFailure()) break;
        std::vector<Job> jobs;
        const int count = r.range(2, 4);
        for (int j = 0; j < count; ++j) {
            Job job{static_cast<Job::Kind>(r.range(0, 3)), {}, r.anyNode(true)};
            if (job.kind == Job::Flying) {
                job.nodes = {r.borderNode(), r.anyNode(false)};
            } else {
                const int n = job.kind == Job::Pair ? 2 : r.range(2, 4);
                for (int i = 0; i < n; ++i) job.nodes.push_back(r.anyNode(r.chance(0.9)));
            }
            jobs.push_back(job);
        }
        auto finish = [](const Astar& a, JobOutcome& out) { out.route = record(a.getPath()); };
        std::vector<JobOutcome> alone(jobs.size()), together(jobs.size());
        for (size_t j = 0; j < jobs.size(); ++j) {
            Astar a;
            for (size_t i = 0; i < jobs[j].steps(); ++i) alone[j].steps.push_back(jobs[j].step(a, i));
            finish(a, alone[j]);
        }
        std::vector<Astar> searches(jobs.size());
        size_t longest = 0;
        for (const auto& job : jobs) longest = std::max(longest, job.steps());
        for (size_t i = 0; i < longest; ++i)
            for (size_t j = 0; j < jobs.size(); ++j)
                if (i < jobs[j].steps()) together[j].steps.push_back(jobs[j].step(searches[j], i));
        // Results read back in the other order, and one object copied before it is read.
        Astar copied = searches.front();
        for (size_t j = jobs.size(); j-- > 0;) finish(searches[j], together[j]);
        JobOutcome copiedOutcome{together.front().steps, {}};
        finish(copied, copiedOutcome);
        for (size_t j = 0; j < jobs.size(); ++j) {
            ASSERT_EQ(together[j], alone[j]) << "map " << m << " job " << j << " kind " << jobs[j].kind;
            routes += !alone[j].route.empty();
        }
        ASSERT_EQ(copiedOutcome, alone.front()) << "map " << m;
    }
    bw::Log::setLevel(level);
    NodeMap::deleteMap();
    BuildingInfoMap::deleteBuildingInfoMap();
    EXPECT_GT(routes, 150);
}

TEST(AstarDifferential, ASearchOutlivingItsMapLetsGoOfIt) {
    TestGrid::build({{"....", "....", "...."}});
    Astar kept;
    ASSERT_TRUE(kept.findPath(TestGrid::node(0, 0), TestGrid::node(3, 2)));
    NodeMap::deleteMap();
    TestGrid::build({{"....", "....", "...."}});
    Astar fresh;
    EXPECT_TRUE(fresh.findPath(TestGrid::node(0, 0), TestGrid::node(3, 2)));
    NodeMap::deleteMap();
    BuildingInfoMap::deleteBuildingInfoMap();
}

TEST(AstarDifferential, Sample) { runCases(20261223u, 400); }

TEST(AstarDifferential, Exhaustive) { runCases(7u, 20000); }

} // namespace
