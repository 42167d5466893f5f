// GAMEDataLevel: which level is played and how far the player has come: unlocked levels (a
// verified save slot), the chosen level and difficulty, the chosen level's parameters and enemy
// paths from "level/level%d/level%d.json", the per-level picture and leaderboard tables, and the
// battle snapshot file "saveData.plist" in the writable folder (written atomically; one that does
// not read as a snapshot is moved aside and not offered). Path queries
// answer nodes of the shared NodeMap. Does not read round files or maps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/GAMESnapshotWriter.h"
#include "platform/Variant.h"

class pathNode;

class GAMEDataLevel {
public:
    static constexpr int kLevelCount = 18;

    struct Cell {
        int x = 0, y = 0, z = 0;
    };
    struct LevelPath {
        bool usable = false;  // false: the entry was refused (logged); it keeps its index only
        Cell src, des;
        bool isFlight = false;
        std::vector<Cell> middle;
    };
    // What a level file says, read exactly as the game reads it (tools use this too). Absent keys
    // keep the values given; ok is false (a log line) when the text is no usable level document.
    struct LevelDocument {
        bool ok = false;
        int mode = -1, startGold = 0, escape = 0, needKill = 0, timeSeconds = 0, round = 0;
        bool hasEscape = false;
        std::vector<LevelPath> paths;
    };
    static LevelDocument readLevelDocument(std::string_view json);
    static LevelDocument readLevelDocument(std::string_view json, LevelDocument defaults);
    static constexpr const char* kSnapshotFile = "saveData.plist";
    // An unreadable snapshot is moved aside under its name with this added.
    static constexpr const char* kBrokenSuffix = ".broken";

    GAMEDataLevel();  // reads the unlocked levels and any snapshot file
    GAMEDataLevel(const GAMEDataLevel&) = delete;
    GAMEDataLevel& operator=(const GAMEDataLevel&) = delete;

    // Chooses level index 0 to 17 and loads its file; other values change nothing.
    void setCurrLevel(int level);
    // Reads a level document's parameters and paths over the reset values; false (paths
    // emptied, a log line) when the text is not a usable level document.
    bool applyLevelDocument(std::string_view json);
    static std::string levelFileName(int level);  // "level/level%d/level%d.json" for index level

    void levelUnlock();

    int getCurrLevel() const { return m_currLevel; }
    int getUnlockedLevels() const { return m_unlockedLevels; }
    int getMode() const { return m_mode; }
    int getDifficulty() const { return m_difficulty; }
    void setDifficulty(int difficulty) { m_difficulty = difficulty; }
    int getStartGold() const { return m_startGold; }
    int getEscape() const { return m_escape; }
    int getNeedKill() const { return m_needKill; }
    int getTimeSeconds() const { return m_timeSeconds; }
    int getRound() const { return m_round; }
    int getPathCount() const { return m_pathCount; }
    int getEscapeLeft() const { return m_escapeLeft; }
    void setEscapeLeft(int n) { m_escapeLeft = n; }

    // Path queries over the shared node map; null or empty for a path index without a usable path.
    pathNode* getSrcNode(unsigned i) const;
    pathNode* getDesNode(unsigned i) const;
    bool isFlightPath(unsigned i) const;
    // Start, every checkpoint in order, end.
    std::vector<pathNode*> getPathCheckPointList(unsigned i) const;

    static std::string getLevelMapName(int level);
    static std::string getLevelLeaderboardId(int level);

    // Split at every ","; empty pieces between commas count, an empty rest after the last does not.
    static std::vector<std::string> parseStringToStringVector(const std::string& s);
    static std::vector<float> parseStringToFloatVector(const std::string& s);

    // The battle snapshot. Saving keeps the map in memory even when the file cannot be written
    // (false then); removing clears the flag only when the file is gone.
    bool saveCurrLevelDataToFile(const bw::VariantMap& snapshot);
    // The same save with the file written on the snapshot writer's thread (the battle's autosave
    // and the pause menu's save); a later save, removal or the end of the game waits for it.
    void saveCurrLevelDataInBackground(const bw::VariantMap& snapshot);
    // Waits for background writes to reach the disk; false when the last one failed.
    bool finishSnapshotWrites() { return m_writer.finish(); }
    bool removeLevelDataFile();
    bool hasLevelDataFile() const { return m_hasLevelDataFile; }
    const bw::VariantMap& getLevelData() const { return m_levelData; }

private:
    const LevelPath* usablePath(unsigned i) const;
    // Reads the snapshot file when it is a snapshot the battle can rebuild; moves it aside otherwise.
    void readSnapshotFile();
    static void removeStaleTemporaries(const std::string& snapshotPath);

    int m_currLevel = 0;
    int m_unlockedLevels = 1;
    int m_mode = -1;
    int m_difficulty = 0;
    int m_startGold = 0;
    int m_escape = 0;
    int m_needKill = 0;
    int m_timeSeconds = 0;
    int m_round = 0;
    int m_pathCount = 0;
    int m_escapeLeft = 0;
    std::vector<LevelPath> m_paths;  // what the path queries read of the level document
    bw::VariantMap m_levelData;
    bool m_hasLevelDataFile = false;
    GAMESnapshotWriter m_writer;  // last member: it finishes its writes before the rest goes
};
