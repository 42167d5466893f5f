// GAMEBattleSnapshot: the battle-in-progress file "saveData.plist" as typed values, and the round
// infos kept for turning a battle back. Converts to and from the VariantMap the level data keeps:
// writing is what the battle saved; reading checks every key and entry instead of trusting the
// file. A snapshot missing a key, holding a value of the wrong kind or naming a level or
// difficulty the game has not is refused whole (one log line); a turret, item or enemy entry of
// the wrong shape is left out (one log line each) and the rest is kept. Nothing here knows the
// map or the catalogues: the battle skips entries they refuse when it rebuilds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Variant.h"

struct GAMEBattleSnapshot {
    struct Cell {
        int x = 0, y = 0, z = 0;
        bool operator==(const Cell&) const = default;
    };
    struct Turret {
        int id = 0;
        int level = 1;  // 1 to 3
        bw::Vec2 pos;
        int zorder = 0;
    };
    struct Item {
        int id = 0;
        bw::Vec2 pos;
        int zorder = 0;
    };
    struct Enemy {
        int id = 0;
        std::vector<Cell> checkPoints;  // never empty once read
        int oriHealth = 1, currHealth = 1;
        float oriSpeed = 1, currSpeed = 1;  // the current speed is written, never read back
        float healthXishu = 1, speedXishu = 1;
        bw::Vec2 pos;
        Cell currNode;
    };
    // What a round info holds (the snapshot's subset of the same meaning).
    struct RoundInfo {
        int battleGold = 0, escapeLeft = 0, scores = 0;
        int roundCalls = 0, callGold = 0;  // rounds called early so far and the gold they paid
        std::optional<int> superCharge;
        std::vector<Turret> turrets;
        std::vector<Item> items;
    };

    int level = 0, difficulty = 0;
    int round = -1;
    float roundDeltaTime = 0;
    int roundLeftEnemy = 0;
    float deltaTime = 0;
    int battleGold = 0, killed = 0, timeLeft = 0, escapeLeft = 0, scores = 0;
    std::optional<int> superCharge;  // only when the battle has a super turret
    int soldTurretNum = 0, useItemTimes = 0;
    // Rounds called early and the gold they paid; snapshots from before calls read as none.
    int roundCalls = 0, callGold = 0;
    std::vector<Turret> turrets;
    std::vector<int> selectTurretIDs;
    std::vector<Enemy> enemies;
    std::vector<Item> items;
    std::vector<int> selectIDs;

    bw::VariantMap toMap() const;
    // Nothing (with `why` and a log line) when the map is no usable snapshot.
    static std::optional<GAMEBattleSnapshot> fromMap(const bw::VariantMap& map, std::string* why = nullptr);

    static bw::VariantMap roundInfoToMap(const RoundInfo& info);
    static std::optional<RoundInfo> roundInfoFromMap(const bw::VariantMap& map);

    // The text forms: "{%f,%f}" for points, "{%d,%d,%d}" for nodes.
    static std::string pointText(bw::Vec2 p);
    static std::string cellText(Cell c);
    // False for anything but two finite numbers in braces / three whole numbers in braces.
    static bool parsePoint(const std::string& text, bw::Vec2& out);
    static bool parseCell(const std::string& text, Cell& out);
};
