// GAMEBattlePlanRecorder: writes the battle actions a player takes (builds, upgrades, sells,
// items, the super turret's shots, speed, pause, resume) as plan lines, each at the game-clock
// time of the tick it happened before, under a header naming the battle (level, difficulty,
// seed, loadout), so `bulwark-tool sim --plan FILE` plays the same battle again. The world's
// operations report here; nothing is written unless recording was started. Each battle begun
// starts the file afresh, so it holds the latest battle; lines are flushed as they come.
#pragma once

#include <cstdio>
#include <string>

struct GAMEBattlePlanHeader;

class GAMEBattlePlanRecorder {
public:
    // From now on every battle is recorded into `path` (the --record-plan option).
    static void start(const std::string& path);
    static void stop();
    static bool isRecording();

    // A battle begins: the file is rewritten with the header alone.
    static void beginBattle(const GAMEBattlePlanHeader& header);
    // One action ("build 7 3 4") at game-clock second `seconds` of the current battle.
    static void record(double seconds, const std::string& action);
    // The battle's end, as a comment line (the simulator skips it).
    static void endBattle(double seconds, const char* outcome, int score, int gold);

    // Seconds as written: enough digits that the action runs on the same tick again.
    static std::string formatTime(double seconds);
    // A map coordinate as written: a float's value exactly.
    static std::string formatCoordinate(float v);

private:
    static void writeLine(const std::string& line);
};
