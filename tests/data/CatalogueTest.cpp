// The three attribute catalogues: what they keep, what they refuse, and the shipped files.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/GAMEDataEnemy.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/DataTestSupport.h"

namespace {

// One JSON object as ordered (key, raw JSON value) pairs, so a case can drop or replace a key.
using Fields = std::vector<std::pair<std::string, std::string>>;

// Values go in as raw JSON, so a string has to bring its own quotes. The size is 1 while s holds
// just the opening brace, so the first field gets no comma and the later ones do: two fields give
// {"id":14,"speed":50}.
std::string render(const Fields& fields) {
    std::string s = "{";
    for (const auto& [k, v] : fields) s += (s.size() > 1 ? "," : "") + ("\"" + k + "\":" + v);
    return s + "}";
}

// Works on its own copy, so the caller's record stays whole. A key that is not there removes
// nothing, which would leave a refusal case holding a valid record.
Fields without(Fields f, const std::string& key) {
    std::erase_if(f, [&](const auto& p) { return p.first == key; });
    return f;
}

// Replaces the value in place and keeps the field order. It never adds a key: a misspelt one
// returns the record unchanged, so the key must already be in the builder's list.
Fields with(Fields f, const std::string& key, const std::string& value) {
    for (auto& p : f)
        if (p.first == key) p.second = value;
    return f;
}

// A complete ground enemy that the loader accepts; the refusal cases each spoil one field of it.
// Only the id and health vary, so records with different ids still share names and animations. The
// sounds value is a nested object and is replaced as a whole.
Fields enemy(int id, int health = 100) {
    return {{"id", std::to_string(id)}, {"type", "\"ground\""}, {"name", "\"enemy_name_14\""},
            {"describe", "\"enemy_describe_14\""}, {"healthValue", std::to_string(health)}, {"speed", "50"},
            {"costScore", "10"}, {"costGold", "5"}, {"unlockLevel", "1"}, {"scale", "0.8"},
            {"moveCsb", "\"e014_move_csb\""}, {"deadCsb", "\"e014_dead_csb\""},
            {"sounds", R"({"normalSound":"","isNormalLoop":true,"deadSound":"effect_e014_dead"})"},
            {"immuneType", "-1"}};
}

// A complete turret with values for three levels. Its best damage rate is at level 3, 24 / 0.4 =
// 60, and its longest range is 3; the test of the catalogue-wide values relies on another record
// beating both.
Fields turret(int id, int cost1 = 100) {
    Fields f = {{"id", std::to_string(id)}, {"name", "\"turret_name_7\""}, {"describe1", "\"d1\""},
                {"describe2", "\"d2\""}, {"describe3", "\"d3\""}, {"iconName", "\"icon.png\""},
                {"buildCost1", std::to_string(cost1)}, {"buildCost2", "80"}, {"buildCost3", "120"},
                {"damage1", "10"}, {"damage2", "16"}, {"damage3", "24"}, {"attackSpeed1", "0.5"},
                {"attackSpeed2", "0.45"}, {"attackSpeed3", "0.4"}, {"attackRange1", "2.6"},
                {"attackRange2", "2.8"}, {"attackRange3", "3"}, {"unlockLevel", "0"}, {"unlockGem", "0"},
                {"unlockGold", "0"}, {"attackMangQu", "0"}, {"attackSound", "\"effect_t007_attack\""},
                {"hitSound", "\"\""}, {"anchorPoint", "\"{0.5,0.25}\""}};
    return f;
}

Fields item(int id) {
    return {{"id", std::to_string(id)}, {"name", "\"item_name_dilei\""}, {"describe", "\"item_describe_dilei\""},
            {"iconName", "\"images/item_dilei.png\""}, {"costGems", "6"}, {"costGolds", "150"},
            {"scale", "0.5"}, {"anchorPoint", "\"{0.5,0.5}\""}};
}

// Joins the records by the same size rule as render. Their order is kept, which matters where the
// first record of an id has to win and where the log names an element by its index.
std::string array(const std::vector<Fields>& elements) {
    std::string s = "[";
    for (const auto& e : elements) s += (s.size() > 1 ? "," : "") + render(e);
    return s + "]";
}

class CatalogueTest : public bw::test::DataTest {
protected:
    // The base fixture is set up first, then the manager with its catalogues. These already hold
    // the shipped records when a test begins, so a test that loads nothing checks the shipped
    // files.
    void SetUp() override {
        DataTest::SetUp();
        GAMEDataManager::createInstance();
    }
    // The three accessors dereference the manager's static pointers, so they may be used only
    // after createInstance has run.
    GAMEDataEnemy& enemies() { return *GAMEDataManager::_dataEnemy; }
    GAMEDataTurret& turrets() { return *GAMEDataManager::_dataTurret; }
    GAMEDataItem& items() { return *GAMEDataManager::_dataItem; }
};

TEST_F(CatalogueTest, EnemyRecordsCarryEveryFieldAndTheFirstOfAnIdWins) {
    Fields second = with(with(enemy(20, 999), "type", "\"fly\""), "speed", "72.5");
    // The result counts the records kept, not the elements read: three go in, the second 14 is
    // dropped, and 2 comes back.
    ASSERT_EQ(enemies().loadAttributes(array({enemy(14, 100), second, enemy(14, 555)})), 2u);
    const GAMEEnemyAttr* a = enemies().getEnemyAttr(14);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->healthValue, 100) << "the later duplicate must not replace the first record";
    EXPECT_EQ(a->type, "ground");
    EXPECT_FLOAT_EQ(a->scale, 0.8f);
    EXPECT_EQ(a->moveCsb, "e014_move_csb");
    EXPECT_EQ(a->deadSound, "effect_e014_dead");
    EXPECT_TRUE(a->isNormalLoop);
    EXPECT_EQ(a->immuneType, GAMEEnemyAttr::kNoImmunity);
    const GAMEEnemyAttr* b = enemies().getEnemyAttr(20);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isFlying());
    EXPECT_FLOAT_EQ(b->speed, 72.5f);
    EXPECT_TRUE(logged("repeats enemy id 14"));
    EXPECT_EQ(enemies().getEnemyAttr(99), nullptr);
    EXPECT_EQ(enemies().getEnemyAttr(99), nullptr) << "asking twice must not create a record";
}

// A value of the wrong kind does not refuse the element here, unlike the other fields: each of the
// four loads one record whose flag is false. Leaving the key out altogether does refuse it, as the
// next test shows.
TEST_F(CatalogueTest, EnemyLoopFlagIsTrueOnlyForJsonTrue) {
    for (const char* value : {"1", "\"true\"", "false", "null"}) {
        Fields e = with(enemy(14), "sounds", std::string(R"({"normalSound":"a","isNormalLoop":)") + value +
                                                 R"(,"deadSound":"b"})");
        ASSERT_EQ(enemies().loadAttributes(array({e})), 1u) << value;
        EXPECT_FALSE(enemies().getEnemyAttr(14)->isNormalLoop) << value;
    }
}

// Every key is required and typed: an element that lacks one or holds the wrong kind is refused
// with a line naming the key, and its neighbours still load.
TEST_F(CatalogueTest, EnemyElementsWithMissingOrMistypedKeysAreRefused) {
    // Each record has one fault and is paired with text its log line must contain. The large
    // numbers come in pairs to reach different checks: 4000000000 does not fit a 32-bit int, while
    // 2147483647 fits but passes the health limit; 1e300 does not fit a float, while 1e30 fits but
    // passes the speed limit.
    const std::vector<std::pair<Fields, std::string>> cases = {
        {without(enemy(15), "healthValue"), "\"healthValue\": missing"},
        {without(enemy(15), "sounds"), "\"sounds\": missing"},
        {with(enemy(15), "sounds", R"({"normalSound":"","deadSound":""})"), "isNormalLoop"},
        {with(enemy(15), "sounds", R"({"normalSound":3,"isNormalLoop":false,"deadSound":""})"), "normalSound"},
        {with(enemy(15), "speed", "\"fast\""), "\"speed\": not a number"},
        {with(enemy(15), "healthValue", "12.5"), "\"healthValue\": not an integer"},
        {with(enemy(15), "healthValue", "4000000000"), "\"healthValue\": not an integer"},
        {with(enemy(15), "healthValue", "0"), "healthValue"},
        {with(enemy(15), "speed", "1e300"), "\"speed\": out of range"},
        {with(enemy(15), "speed", "1e30"), "\"speed\": is above the largest speed"},
        {with(enemy(15), "healthValue", "2147483647"), "\"healthValue\": is above the largest health"},
        {with(enemy(15), "id", "\"15\""), "\"id\": not an integer"},
        {with(enemy(15), "moveCsb", "null"), "\"moveCsb\": not a string"},
    };
    for (const auto& [bad, why] : cases) {
        // Without this, a line logged for an earlier case could satisfy the checks of this one.
        m_log.clear();
        // The bad record stands between two good ones, so a count of 2 shows that loading went on
        // past it. Elements are counted from zero, which is why the log must say element 1.
        EXPECT_EQ(enemies().loadAttributes(array({enemy(14), bad, enemy(16)})), 2u) << render(bad);
        // The shipped enemies include id 15, so finding none here also shows that a load replaces
        // what the catalogue held before.
        EXPECT_EQ(enemies().getEnemyAttr(15), nullptr) << render(bad);
        EXPECT_NE(enemies().getEnemyAttr(16), nullptr);
        EXPECT_TRUE(logged("element 1 refused")) << logText();
        EXPECT_TRUE(logged(why)) << why << "\n" << logText();
    }
    // An element that is not an object at all.
    EXPECT_EQ(enemies().loadAttributes("[3, \"x\", " + render(enemy(14)) + "]"), 1u);
}

TEST_F(CatalogueTest, BrokenFilesLeaveEveryCatalogueEmptyWithTheParseErrorLine) {
    // In turn: no text, an array cut short, a valid object where an array is needed, a second root
    // after the first, and a broken literal. The object parses, so it is refused for its root and
    // not with a parse error, hence the two messages accepted below.
    for (const char* text : {"", "[{\"id\":1", "{\"id\": 1}", "[1] [2]", "nul"}) {
        m_log.clear();
        EXPECT_EQ(enemies().loadAttributes(text), 0u) << text;
        EXPECT_EQ(turrets().loadAttributes(text), 0u) << text;
        EXPECT_EQ(items().loadAttributes(text), 0u) << text;
        EXPECT_TRUE(logged("GetParseError") || logged("root is not an array")) << text << "\n" << logText();
    }
    // The shipped turrets were loaded during setup, so a rate of 0 shows that a failed load also
    // resets the values derived from the records.
    EXPECT_EQ(turrets().getHighestDamageRate(), 0.0f);
    // Nesting deep enough to exhaust a recursive parser's stack is refused like any other error.
    std::string deep(200000, '[');
    // The brackets are never closed, so the text is malformed at any depth; the point is that the
    // load returns 0 instead of running out of stack.
    EXPECT_EQ(enemies().loadAttributes(deep), 0u);
}

TEST_F(CatalogueTest, TurretRecordsAndTheCatalogueWideBestValues) {
    // Turret 9 holds both records, each at level 3: its rate is 100 / 0.4 = 250 against 60 for
    // turret 7, and its range 4.5 against 3. The duplicate below would give 250000 if it were
    // counted.
    Fields strong = with(with(turret(9, 180), "damage3", "100"), "attackRange3", "4.5");
    Fields dupe = with(turret(9, 1), "damage3", "100000");
    ASSERT_EQ(turrets().loadAttributes(array({turret(7), strong, dupe})), 2u);
    const GAMETurretAttr* t = turrets().getTurretAttr(7);
    ASSERT_NE(t, nullptr);
    // Levels count from 1, so buildCost(1) reads buildCost1.
    EXPECT_EQ(t->buildCost(1), 100);
    EXPECT_EQ(t->buildCost(3), 120);
    EXPECT_FLOAT_EQ(t->attackSpeed(2), 0.45f);
    EXPECT_EQ(t->describe(3), "d3");
    EXPECT_FLOAT_EQ(t->anchor.x, 0.5f);
    EXPECT_FLOAT_EQ(t->anchor.y, 0.25f);
    EXPECT_EQ(turrets().getTurretAttr(9)->buildCost1, 180) << "first record of an id wins";
    // The duplicate's 100000 damage must not leak into the catalogue-wide rate.
    EXPECT_FLOAT_EQ(turrets().getHighestDamageRate(), 100.0f / 0.4f);
    EXPECT_FLOAT_EQ(turrets().getLongestRange(), 4.5f);
}

TEST_F(CatalogueTest, TurretAndItemElementsThatWouldBreakTheGameAreRefused) {
    // One fault in each record. An attackSpeed of 0 matters most, since the damage rate divides by
    // it; the anchor is refused for lacking its braces.
    const std::vector<Fields> badTurrets = {
        without(turret(8), "hitSound"),        without(turret(8), "attackMangQu"),
        with(turret(8), "attackSpeed3", "0"),  with(turret(8), "buildCost2", "-5"),
        with(turret(8), "damage1", "-1"),      with(turret(8), "anchorPoint", "\"0.5,0.5\""),
        with(turret(8), "attackRange1", "[]"),
    };
    for (const Fields& bad : badTurrets) {
        // Only the count and the absence of id 8 are checked here, not the wording of the log.
        EXPECT_EQ(turrets().loadAttributes(array({turret(7), bad})), 1u) << render(bad);
        EXPECT_EQ(turrets().getTurretAttr(8), nullptr) << render(bad);
    }
    const std::vector<Fields> badItems = {
        without(item(2), "scale"), without(item(2), "anchorPoint"), with(item(2), "costGolds", "-40"),
        with(item(2), "costGems", "1.5"), with(item(2), "scale", "0"),
    };
    for (const Fields& bad : badItems) {
        EXPECT_EQ(items().loadAttributes(array({item(1), bad})), 1u) << render(bad);
        EXPECT_EQ(items().getItemAttr(2), nullptr) << render(bad);
    }
    // Items follow the same rule as enemies and turrets: the first record of an id stays, so the
    // price is 150 and not 1.
    ASSERT_EQ(items().loadAttributes(array({item(3), with(item(3), "costGolds", "1")})), 1u);
    EXPECT_EQ(items().getItemAttr(3)->costGolds, 150);
}

// The files the game ships: every id the game names, with values a game can use.
TEST_F(CatalogueTest, ShippedAttributeFilesHoldEveryIdWithSaneValues) {
    // Reads the log written during setup, so nothing in this test may clear it or load other data
    // first.
    EXPECT_FALSE(logged("refused")) << logText();
    EXPECT_FALSE(logged("GetParseError")) << logText();
    ASSERT_EQ(turrets().size(), 12u);
    int previousPrice = 0;
    for (int id = 7; id <= 18; ++id) {
        const GAMETurretAttr* t = turrets().getTurretAttr(id);
        ASSERT_NE(t, nullptr) << id;
        // Starts at 2 because each level is compared with the one below. Damage and range may not
        // fall, while attackSpeed may not rise: it is the divisor of the damage rate, so a smaller
        // value means faster attacks.
        for (int level = 2; level <= 3; ++level) {
            EXPECT_GE(t->damage(level), t->damage(level - 1)) << id;
            EXPECT_GE(t->attackRange(level), t->attackRange(level - 1)) << id;
            EXPECT_LE(t->attackSpeed(level), t->attackSpeed(level - 1)) << id;
        }
        EXPECT_GT(t->buildCost1, 0) << id;
        char sound[32];
        // The id is padded to three digits: 7 gives effect_t007_attack and 18 gives
        // effect_t018_attack.
        std::snprintf(sound, sizeof sound, "effect_t%03d_attack", id);
        EXPECT_EQ(t->attackSound, sound);
        // Checking level 1 is enough, because the loop above has shown that the range does not
        // shrink at higher levels.
        EXPECT_GT(t->attackRange1, t->attackMangQu) << id;
        previousPrice = std::max(previousPrice, t->buildCost1);
    }
    // Starting turrets are free to unlock; the others cost something.
    for (int id = 7; id <= 18; ++id) {
        const bool starter = id == 7 || id == 10 || id == 11;
        // Comparing the two truth values tests both directions: a starter with a price fails, and
        // so does any other turret without one.
        EXPECT_EQ(turrets().getTurretAttr(id)->unlockGold == 0, starter) << id;
    }

    ASSERT_EQ(items().size(), 8u);
    for (int id = 1; id <= 8; ++id) {
        const GAMEItemAttr* a = items().getItemAttr(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_GT(a->costGolds, 0);
        EXPECT_GT(a->costGems, 0);
    }
    // Supply crates 5, 6, 7 give 5, 10, 20 battle gold: small, medium, large.
    EXPECT_EQ(items().getItemAttr(5)->name, "item_name_junxuwuzi_xiao");
    EXPECT_EQ(items().getItemAttr(7)->name, "item_name_junxuwuzi_da");
    EXPECT_LT(items().getItemAttr(5)->costGolds, items().getItemAttr(7)->costGolds);

    // Fifteen ids from 14 to 28 plus 41 and 43 make 17. With the size check, finding each of them
    // also rules out any further id in the file.
    std::vector<int> enemyIds;
    for (int id = 14; id <= 28; ++id) enemyIds.push_back(id);
    enemyIds.push_back(41);
    enemyIds.push_back(43);
    ASSERT_EQ(enemies().size(), enemyIds.size());
    std::set<int> immunities;
    for (int id : enemyIds) {
        const GAMEEnemyAttr* e = enemies().getEnemyAttr(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_EQ(e->isFlying(), id == 41 || id == 43) << id;
        EXPECT_EQ(e->type, e->isFlying() ? "fly" : "ground") << id;
        EXPECT_NE(e->immuneType, 0) << id << " would be immune to ordinary attacks";
        // The value for no immunity is left out, so the set holds real attack types only. The
        // comparison after the loop then fails both for a type no enemy resists and for an
        // unexpected one.
        if (e->immuneType != GAMEEnemyAttr::kNoImmunity) immunities.insert(e->immuneType);
        EXPECT_FALSE(e->deadSound.empty()) << id;
    }
    EXPECT_EQ(immunities, (std::set<int>{1, 2, 3})) << "flame, shock wave and lightning each have an immune kind";
    EXPECT_LT(enemies().getEnemyAttr(14)->healthValue, enemies().getEnemyAttr(28)->healthValue);
}

} // namespace
