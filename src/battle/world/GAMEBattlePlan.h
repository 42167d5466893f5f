// GAMEBattlePlan: a battle's actions as a timed list, one a line ("T VERB ARGS", '#' comments),
// and the runner that hands each one, on the first tick at or after its time, to the world
// operation a player's touch ends in. Each verb has one handler; the pieces that own an
// operation (turrets, items, the super turret) register theirs, and a verb whose operation is
// not there yet is refused with that reason. Used by the simulator and by recorded plans.
// The format is in docs/battle-plan.md.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GAMEWorld;

struct GAMEBattlePlanAction {
    double time = 0;                // game-clock seconds since the battle began
    std::string verb;               // build, upgrade, sell, item, super, speed, pause, resume, start, call
    std::vector<std::string> args;  // checked for count and kind when parsed
    std::string text;               // the plan line as written (without its comment)
    int line = 0;                   // 1-based line in the file
};

class GAMEBattlePlan {
public:
    // False with `error` ("line 3: ...") for a line that is not an action the format knows.
    static bool parse(std::string_view text, GAMEBattlePlan& out, std::string& error);

    // With a "start" line, the lines before it (the build phase's, in file order), the start,
    // then the rest in time order; without one, all in time order. Equal times keep their order
    // in the file.
    std::vector<GAMEBattlePlanAction> actions;
    // The plan starts its battle itself: the battle opens in its build phase and waits for it.
    // Without a start line a battle starts at once.
    bool hasStart = false;
    size_t phaseActions = 0;  // lines before the start
};

// The battle a plan was recorded in, on a comment line of its own:
//   # plan level=1 difficulty=casual seed=42 turrets=7,10,11 items=1,2
// The simulator takes from it whatever its command line leaves open.
struct GAMEBattlePlanHeader {
    int level = 0;        // 1 to 18
    int difficulty = -1;  // 0 to 2
    long seed = -1;
    std::vector<int> turrets;
    std::vector<int> items;  // as chosen, supply items included

    std::string format() const;
    // Finds the header line in a plan's text. False without one; false with `error` set for a
    // header line that does not read (an unknown key, a value out of range).
    static bool find(std::string_view text, GAMEBattlePlanHeader& out, std::string& error);
};

class GAMEBattlePlanRunner {
public:
    // "" when the world did it; otherwise the reason the game refused it.
    using Handler = std::function<std::string(GAMEWorld& world, const GAMEBattlePlanAction& action)>;

    // Replaces the handler of a verb for every runner.
    static void setHandler(const std::string& verb, Handler handler);
    static Handler handler(const std::string& verb);

    explicit GAMEBattlePlanRunner(GAMEBattlePlan plan) : m_plan(std::move(plan)) {}

    // Runs every action due at the world's battle time, appending "TEXT: REASON" for each one
    // refused. While the battle is paused its clock stands, so the next action is due at once.
    void runDue(GAMEWorld& world, std::vector<std::string>& refusals);
    bool finished() const { return m_next >= m_plan.actions.size(); }
    size_t refusedCount() const { return m_refused; }
    size_t lineCount() const { return m_plan.actions.size(); }

private:
    GAMEBattlePlan m_plan;
    size_t m_next = 0;
    size_t m_refused = 0;
};
