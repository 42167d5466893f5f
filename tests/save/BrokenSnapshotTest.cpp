// Snapshot files the game did not write, or did not finish writing: never a crash. One that does
// not read as a snapshot is moved aside and not offered; one with bad entries is continued
// without them, each with a log line.
#include <climits>
#include <filesystem>

#include "SaveFixture.h"
#include "battle/world/GAMEMap.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataTurret.h"
#include "map/BuildingInfoMap.h"

using namespace bw;
using bw::test::roundOf;
using bw::test::SaveFixture;
using bw::test::TestLevel;

namespace {

TestLevel roadLevel() {
    TestLevel level;
    level.columns = 12;
    level.escape = 50;
    level.gold = 500;
    for (int r = 0; r < 3; ++r) level.rounds.push_back(roundOf(6));
    return level;
}

struct BrokenSnapshotFixture : SaveFixture {
    // A snapshot of a real battle: two turrets and enemies on the road.
    VariantMap savedBattle() {
        writeLevel(roadLevel());
        GAMEWorld* w = startNew();
        EXPECT_TRUE(w);
        if (!w) return {};
        EXPECT_TRUE(tickUntil([&] { return w->m_enemies.size() >= 3; }));
        w->m_battleGold = 5000;
        EXPECT_TRUE(w->buildTurret(7, 2, 2));
        EXPECT_TRUE(w->buildTurret(10, 8, 2));
        ticks(5);
        return w->captureSnapshot().toMap();
    }
    std::string xmlOf(const VariantMap& m) { return *Plist::toXml(Variant(m)); }
};

VariantList& listIn(VariantMap& m, const char* key) { return m[key].list(); }

} // namespace

TEST_F(BrokenSnapshotFixture, AnUnreadableSnapshotIsMovedAsideAndNotOffered) {
    const VariantMap good = savedBattle();
    const std::string goodXml = xmlOf(good);
    auto without = [&](const char* key) {
        VariantMap m = good;
        m.erase(key);
        return xmlOf(m);
    };
    auto with = [&](const char* key, Variant v) {
        VariantMap m = good;
        m[key] = std::move(v);
        return xmlOf(m);
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"not a property list", "this is no snapshot\n"},
        {"cut off halfway", goodXml.substr(0, goodXml.size() / 2)},
        {"a list at the top", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        {"no round", without("round")},
        {"no turret list", without("turretArrays")},
        {"gold as text", with("battleGoldNum", Variant("lots"))},
        {"round as a real", with("round", Variant(2.5))},
        {"turret list as a number", with("turretArrays", Variant(5))},
        {"a level the game has not", with("level", Variant(99))},
        {"a negative level", with("level", Variant(-1))},
        {"difficulty 7", with("difficulty", Variant(7))},
        {"round clock not a number", with("roundDeltaTime", Variant("soon"))},
        // Values no battle reaches: the battle adds to them, so INT_MAX would overflow.
        {"gold at INT_MAX", with("battleGoldNum", Variant(INT_MAX))},
        {"kills at INT_MAX", with("haveKilledNum", Variant(INT_MAX))},
        {"round at INT_MAX", with("round", Variant(INT_MAX))},
        {"negative gold", with("battleGoldNum", Variant(-5))},
        {"score at INT_MAX", with("scoresNum", Variant(INT_MAX))},
        {"spawns left at INT_MAX", with("roundLeftEnemy", Variant(INT_MAX))},
        {"battle clock at 1e30", with("deltaTime", Variant(1e30))},
        // More enemies than any battle holds: rebuilding them would stall the game.
        {"1001 enemies", [&] {
             VariantMap m = good;
             VariantList& enemies = listIn(m, "enemyArrays");
             const Variant one = enemies.at(0);
             while (enemies.size() <= 1000) enemies.push_back(one);
             return xmlOf(m);
         }()},
        {"a key tag left open", [&] {
             std::string t = goodXml;
             return t.erase(t.find("</key>"), 6);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shutDown();
        std::filesystem::remove(snapshotPath() + GAMEDataLevel::kBrokenSuffix);
        writeSnapshotText(c.text);
        m_log.clear();
        boot();
        EXPECT_FALSE(level()->hasLevelDataFile());
        EXPECT_FALSE(snapshotOnDisk());
        EXPECT_TRUE(std::filesystem::exists(snapshotPath() + GAMEDataLevel::kBrokenSuffix)) << "kept beside the save";
        EXPECT_TRUE(logged("saveData.plist is not a readable battle snapshot")) << "a log line says why";
        // A new battle can still be played and saved.
        GAMEWorld* w = startNew();
        ASSERT_TRUE(w);
        ticks(2);
        EXPECT_FALSE(w->isRebuildPending());
    }
}

TEST_F(BrokenSnapshotFixture, BadEntriesAreSkippedAndTheRestIsContinued) {
    VariantMap m = savedBattle();
    const VariantMap goodTurret = m["turretArrays"].asList().at(0).asMap();
    const VariantMap goodEnemy = m["enemyArrays"].asList().at(0).asMap();
    const size_t goodTurrets = m["turretArrays"].asList().size();
    const size_t goodEnemies = m["enemyArrays"].asList().size();
    ASSERT_EQ(goodTurrets, 2u);
    ASSERT_GE(goodEnemies, 3u);

    auto turret = [&](const char* key, Variant v) {
        VariantMap t = goodTurret;
        t[key] = std::move(v);
        listIn(m, "turretArrays").emplace_back(std::move(t));
    };
    turret("turretID", Variant(99));                      // unknown turret
    turret("turretPos", Variant("{-5000,10}"));           // off the map
    turret("turretPos", Variant("{1e30,1e30}"));          // far off any int tile
    turret("turretPos", Variant("{325,75}"));             // on the road: not a building tile
    turret("turretLevel", Variant(7));                    // no such level
    turret("turretPos", Variant("nowhere"));              // not a point
    turret("turretZorder", Variant("high"));              // wrong kind
    turret("turretZorder", Variant(INT_MAX));             // no depth of the map
    listIn(m, "turretArrays").push_back(goodTurret);      // the same tile twice
    listIn(m, "turretArrays").emplace_back(5);            // not a dictionary

    auto enemy = [&](const char* key, Variant v) {
        VariantMap e = goodEnemy;
        e[key] = std::move(v);
        listIn(m, "enemyArrays").emplace_back(std::move(e));
    };
    enemy("enemyID", Variant(99));                                 // unknown enemy
    enemy("enemyCurrNode", Variant("{50,50,0}"));                  // node outside the map
    enemy("checkPointList", Variant(VariantList{Variant("{3,40,0}")}));  // checkpoint outside the map
    enemy("checkPointList", Variant(VariantList{}));               // nowhere to go
    enemy("checkPointList", Variant(VariantList{Variant(4)}));     // not a node
    enemy("enemyCurrHealth", Variant(0));                          // already dead
    enemy("enemyCurrHealth", Variant(1 << 30));                    // above its full health
    enemy("enemyOriSpeed", Variant(-3.0));                         // walking backwards
    enemy("enemyOriSpeed", Variant(1e30));                         // across the map in no time
    enemy("enemySpeedXishu", Variant(1e20));                       // the same by its coefficient
    enemy("enemyOriHealth", Variant(INT_MAX));                     // no spawn is this tough
    enemy("enemyPos", Variant("{nan,1}"));                         // no number
    enemy("enemyPos", Variant("{900000,900000}"));                 // far off the map
    enemy("enemyCurrNode", Variant("{1.5,1,0}"));                  // not a whole node
    m["itemArrays"].list().emplace_back(VariantMap{{"itemID", Variant(3)}, {"itemPos", Variant("{75,125}")}, {"itemZorder", Variant(5)}});  // a mine off the road
    m["selectTurretIDs"].list().emplace_back("seven");
    m["selectTurretIDs"].list().emplace_back(99);
    m["selectIDs"].list().emplace_back(42);
    m["roundLeftEnemy"] = 1000;
    m["roundDeltaTime"] = -100.0;  // nothing new spawns while the test looks

    ASSERT_TRUE(level()->saveCurrLevelDataToFile(m));
    shutDown();
    m_log.clear();
    GAMEWorld* w = relaunchAndContinue();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isRebuildPending());
    EXPECT_EQ(w->m_turrets.size(), goodTurrets) << "only the two good turrets";
    EXPECT_EQ(w->m_enemies.size(), goodEnemies) << "only the good enemies";
    for (auto& t : w->m_turrets) EXPECT_LE(t->m_level, 3);
    EXPECT_EQ(GAMEDataManager::_dataTurret->getSelectTurrets().size(), 2u);
    EXPECT_TRUE(GAMEDataManager::_dataItem->getSelectItems().empty());
    for (const char* line : {"turret 99 is not a turret of the game", "is not on a free building tile", "enemy 99 is not an enemy",
                             "stands outside the map", "outside the map; skipped", "turretArrays entry", "enemyArrays entry",
                             "item 3 cannot go on tile", "selectTurretIDs element", "spawns left is more than the round has"})
        EXPECT_TRUE(logged(line)) << line;
    w->btnPlayTouchEvent();
    ticks(120);
    EXPECT_FALSE(w->m_isOver) << "the battle goes on";
}

// Every prefix of a real snapshot, as a write cut off at any byte would leave it without the
// atomic replace: never a crash, and a prefix that reads at all holds the whole battle.
TEST_F(BrokenSnapshotFixture, NoTruncationOfASnapshotReadsAsPartOfIt) {
    const std::string xml = xmlOf(savedBattle());
    const std::optional<GAMEBattleSnapshot> whole = GAMEBattleSnapshot::fromMap(Plist::fromXml(xml)->asMap());
    ASSERT_TRUE(whole);
    Log::setSink([](LogLevel, const std::string&) {});
    int torn = 0, complete = 0;
    for (size_t n = 0; n < xml.size(); ++n) {
        std::optional<Variant> v = Plist::fromXml(std::string_view(xml).substr(0, n));
        if (!v || v->type() != Variant::Type::Map) continue;
        std::optional<GAMEBattleSnapshot> s = GAMEBattleSnapshot::fromMap(v->asMap());
        if (!s) continue;
        if (s->toMap() == whole->toMap()) ++complete;
        else ++torn;
    }
    EXPECT_EQ(torn, 0);
    EXPECT_LT(complete, 16) << "only a cut in the closing tags leaves everything";
}
