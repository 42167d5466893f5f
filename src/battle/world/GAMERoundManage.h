// GAMERoundManage: when and where enemies appear. Mode 0 (and 3) plays the level's rounds from
// round files by difficulty; mode 1 (time limit) and mode 2 (kill target) spawn random bursts that
// grow tougher with kills or time. A round starts only when nothing is pending and the map is
// empty. Owned by the battle world and ticked by it on the game clock, before the enemies move.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "battle/world/EnemyConfig.h"
#include "platform/RefCounted.h"

class GAMEEnemy;

class GAMERoundManage : public bw::RefCounted {
public:
    enum class RoundFileStatus { Ok, ParseError, Empty };

    static bw::Rc<GAMERoundManage> createRoundManage();
    bool initRoundManage() { return true; }

    void update(float dt);
    void nextRound();
    void readEnemyConfig();
    void setCurrRound(int round);
    void setRoundEnemyLeft(int n);
    void normalModeUpdate(float dt);
    void limitTimeModeUpdate(float dt);
    void unLimitTimeModeUpdate(float dt);

    // --- calling the next round early ---
    // Gold paid for each whole second a call saves, and the most seconds one call is paid for.
    static constexpr int kCallGoldPerSecond = 1;
    static constexpr int kMaxPaidCallSeconds = 30;
    // A round-based battle whose round has spawned everything, still has enemies of it on the
    // map (an empty map starts the next round by itself) and is not the last round.
    bool canCallNextRound() const;
    // Game-clock seconds until the round in play ends by itself at the latest: its spawns still
    // to come, then the longest walk to the wall of its enemies at their own speed (slowing left
    // out). 0 with nothing left; an estimate, never shorter than the spawns still to come.
    float secondsUntilNextRound() const;
    // What a call would pay now: whole seconds saved (at most kMaxPaidCallSeconds) times the rate;
    // 0 when the round cannot be called.
    int callGold() const;
    // Starts the next round now and pays its gold to the world (booked before the round's info
    // is kept, so turning back to it keeps the gold); posts "roundCalled" with a pointer to the
    // gold paid. The gold, or -1 (nothing changed) when the round cannot be called.
    int callNextRound();
    // Levels of bursts: when the bursts next grow tougher. Mode 1: the kill count at which they
    // do; mode 2: game-clock seconds from now. -1 in other modes.
    float nextToughening() const;

    // "level/level%d/level%d_round%d_Casual.json" (Tough, Heroic) for indices; "" for another difficulty.
    static std::string roundFileName(int level, int round, int difficulty);
    // Reads a round file's text: every element an object with "id", "health", "speed", "time"
    // and "path" of the right kinds. An element that lacks one is skipped with a log line.
    static RoundFileStatus parseRoundText(std::string_view text, std::vector<bw::Rc<EnemyConfig>>& out);

    // Puts a new enemy on level path p: start and end nodes, checkpoints, the map, the world's
    // list, the start tile's centre; full health, speed and coefficients; a pending route search.
    // False (the enemy dropped, logged) when the level has no usable path p or there is no map.
    static bool spawnEnemy(GAMEEnemy* e, int pathIndex, int fullHealth, float speed, float healthXishu,
                           float speedXishu);

    int m_currRound = -1;
    float m_roundTime = 0;
    std::vector<bw::Rc<EnemyConfig>> m_enemyConfigs;

private:
    mutable std::vector<int> m_pathCells;  // cells along each path's checkpoints, made on first need
};
