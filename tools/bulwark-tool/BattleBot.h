// BattleBot: a reference player for the simulator and the balance report. It sees what a player
// sees (the loadout on the bar, the battle gold, the map with its road and its enemies) and acts
// through the plan verbs, so every action takes the path a touch would. Greedy: it builds the
// kind and tile that cover the most road per gold, upgrades where enemies spend the most time
// once that pays better, sells a turret the road no longer passes, and fires the super turret at
// the densest crowd. It spends its start gold in the build phase, then starts the battle, and
// (but on Heroic) calls a round early for its gold when the round in play is plainly held. Items it
// carries it spends as a thrifty player does: only when losing.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class GAMEWorld;

class BattleBot {
public:
    struct Stats {
        int spent = 0;  // gold paid for builds and upgrades
        int built = 0, upgraded = 0, sold = 0, supers = 0, items = 0, refused = 0;
        int calls = 0;
        bool started = false;  // it started the battle from the build phase
    };

    // `loadout`: the turret kinds on the bar.
    explicit BattleBot(std::vector<int> loadout, double lookInterval = 0.5, bool callRounds = true);

    // Called once a tick before the world steps: looks at the battle when a look is due and
    // acts. Appends "ACTION: REASON" for every action the game refused.
    void step(GAMEWorld& world, std::vector<std::string>& refusals);

    const Stats& stats() const { return m_stats; }
    // Every action tried in the last look, as plan lines without their time ("build 7 3 4").
    const std::vector<std::string>& lastAttempts() const { return m_attempts; }

private:
    struct Kind {
        int id = 0;
        int cost = 0;
        float range = 0;   // pixels
        float value = 0;   // damage a second, area and slowing weighed in
    };
    using Tile = std::pair<int, int>;
    struct RoadTile {
        Tile tile;
        float weight = 0;
    };
    // The road's tiles in tile order (column, then row), each with its weight.
    using Road = std::vector<RoadTile>;

    void learnKinds();
    // A kind's worth against the enemies seen so far: less for the share that ignores its attack.
    float worth(int id, float dps) const;
    void watchEnemies(GAMEWorld& world);
    Road roadWeights(GAMEWorld& world) const;
    // The weight of the road within range of a tile.
    float coverage(const Road& road, Tile at, float range) const;
    bool tryAction(GAMEWorld& world, const std::string& verb, const std::vector<std::string>& args,
                   std::vector<std::string>& refusals);
    bool buildOrUpgrade(GAMEWorld& world, const Road& road, std::vector<std::string>& refusals);
    void sellIdle(GAMEWorld& world, const Road& road, std::vector<std::string>& refusals);
    void fireSuper(GAMEWorld& world, std::vector<std::string>& refusals);
    void buildThenStart(GAMEWorld& world, std::vector<std::string>& refusals);
    void callWhenSafe(GAMEWorld& world, std::vector<std::string>& refusals);
    // Every use costs score, so only when the wall leaks: the clear when the escapes left run low
    // with a crowd on the map, the slowing device on the crowded road tile the turrets cover most.
    void useItems(GAMEWorld& world, std::vector<std::string>& refusals);

    std::vector<int> m_loadout;
    std::vector<Kind> m_kinds;
    double m_lookInterval;
    bool m_callRounds = true;
    int m_escapesAtStart = -1;  // escapes left when the battle began
    double m_nextLook = 0;
    std::map<Tile, float> m_heat;      // enemy sightings per tile, over the battle
    std::map<int, float> m_immuneSightings;  // by the attack type they ignore
    float m_sightings = 0;
    std::set<Tile> m_refusedNow;       // tiles refused in the current look
    std::set<Tile> m_wouldBlock;       // tiles refused for cutting a route, until the grid loosens
    double m_lastSuper = 0;
    Stats m_stats;
    std::vector<std::string> m_attempts;
};
