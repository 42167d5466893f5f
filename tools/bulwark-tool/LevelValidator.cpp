/*
 * Checks one level at a time and sends each fault it finds to the shared report, carrying on where
 * it can. The check reads the level file first, then the map, then searches the paths, then reads
 * the round files. Each stage leans on the one before: spawns are matched against the path list
 * and against the id-to-type table that readEnemyTypes builds beforehand. The path searches use
 * the global node map and build grid, which are made from the level's map and torn down when the
 * check returns.
 */
#include "LevelValidator.h"

#include "data/GAMEDataLevel.h"
#include "data/GAMEDataLimits.h"
#include "data/GAMEJsonReader.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "data/GAMEResKeys.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "platform/Files.h"
#include "platform/TmxMap.h"

namespace bw::tool {

namespace {

// Last part of a round file's name, spelled as on disk: level 3, round 2 gives
// level3_round2_Tough.json.
const char* const kDifficulties[] = {"Casual", "Tough", "Heroic"};

// A node position as handed to the node map. text() gives the form used in messages, such as
// (3,7,0).
struct Cell {
    int x = 0, y = 0, z = 0;
    std::string text() const { return "(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + ")"; }
};

// One enemy path in file order. A walker visits src, each middle cell and des; for a flight path
// the search uses just src and des.
struct LevelPath {
    Cell src, des;
    std::vector<Cell> middle;
    bool flight = false;
};

// Returns false and leaves out untouched when the key is absent or its value is not a 32-bit
// integer, so 3.5 or "3" is refused and the caller's default stands. obj must already be known to
// be an object.
bool readInt(const rapidjson::Value& obj, const char* key, int& out) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsInt()) return false;
    out = it->value.GetInt();
    return true;
}

// Reports its own failures, so a caller that gets nullopt just moves on without a second message.
std::optional<rapidjson::Document> parseJson(const Files& files, const std::string& name, ValidationReport& report) {
    auto text = files.readText(name);
    if (!text) {
        report.problem(name, "missing");
        return std::nullopt;
    }
    rapidjson::Document doc;
    // A false result covers two cases, a syntax error and nesting that is too deep; HasParseError
    // tells them apart for the message.
    if (!GAMEJsonReader::parse(*text, doc, "validate: GetParseError %d\n")) {
        report.problem(name, doc.HasParseError() ? "does not parse as JSON (error " +
                                                       std::to_string(doc.GetParseError()) + " at offset " +
                                                       std::to_string(doc.GetErrorOffset()) + ")"
                                                 : "nests deeper than " + std::to_string(GAMEJsonReader::kMaxDepth) +
                                                       " levels");
        return std::nullopt;
    }
    return doc;
}

// The shared grids live for one level's checks.
struct SharedGrids {
    // Runs on every return from the check, including the one taken when making the grids fails, so
    // one level's grids are not left for the next level. Node pointers taken from the map are dead
    // after this.
    ~SharedGrids() {
        NodeMap::deleteMap();
        BuildingInfoMap::deleteBuildingInfoMap();
    }
};

} // namespace

// Maps enemy id to its type for the spawn checks. A missing or misshapen catalogue gives an empty
// map, and then each otherwise valid spawn is reported as having an unknown id.
std::map<int, std::string> LevelValidator::readEnemyTypes(const Files& files, ValidationReport& report) {
    std::map<int, std::string> types;
    auto doc = parseJson(files, "attr/enemy.json", report);
    if (!doc) return types;
    if (!doc->IsArray()) {
        report.problem("attr/enemy.json", "is not an array");
        return types;
    }
    for (const auto& e : doc->GetArray()) {
        int id = 0;
        // The order matters: the object test has to come before the member lookups, which
        // rapidjson allows on objects alone.
        if (!e.IsObject() || !readInt(e, "id", id) || !e.HasMember("type") || !e["type"].IsString()) {
            report.problem("attr/enemy.json", "an element has no integer \"id\" or string \"type\"");
            continue;
        }
        // A bad layout key is reported but the enemy is still recorded, so its spawns do not raise
        // a second, misleading message about an unknown id.
        for (const char* key : {"moveCsb", "deadCsb"}) {
            if (!e.HasMember(key) || !e[key].IsString() ||
                GAMEResKeys::find(GAMEResKeys::Table::Effect, e[key].GetString()) < 0)
                report.problem("attr/enemy.json", "enemy " + std::to_string(id) + ": \"" + key +
                                                      "\" is not a key of the effect table");
        }
        std::string type = e["type"].GetString();
        // An unexpected type is reported and still stored. The spawn check compares with "fly", so
        // such an enemy is then treated as a walker.
        if (type != "ground" && type != "fly") report.problem("attr/enemy.json", "enemy " + std::to_string(id) + " has type \"" + type + "\"");
        types.emplace(id, type);  // first record wins, as in the game
    }
    return types;
}

// Most faults are reported and the check goes on. It stops early when the level file or its path
// array cannot be read, when the map cannot be loaded, or when the grids cannot be made, because
// the later stages have nothing to work on.
void LevelValidator::check(int level) {
    // One buffer serves all the file names, including the round files further down, so the level
    // and map names are copied into strings before it is reused.
    char name[64];
    std::snprintf(name, sizeof name, "level/level%d/level%d.json", level, level);
    const std::string levelFile = name;
    std::snprintf(name, sizeof name, "maps/level%d.tmx", level);
    const std::string mapFile = name;
    const std::string where = "level " + std::to_string(level);

    auto doc = parseJson(m_files, levelFile, m_report);
    if (!doc) return;
    if (!doc->IsObject() || !doc->HasMember("path") || !(*doc)["path"].IsArray()) {
        m_report.problem(levelFile, "needs a \"path\" array");
        return;
    }
    // These defaults stand in for missing keys and are chosen to fail the tests below: no "mode"
    // leaves -1, which is refused, and no "round" leaves 0, which a mode 0 level may not have.
    int mode = -1, rounds = 0, needKill = 0, timeSeconds = 0;
    readInt(*doc, "mode", mode);
    readInt(*doc, "round", rounds);
    readInt(*doc, "needKill", needKill);
    readInt(*doc, "timeSeconds", timeSeconds);
    if (mode < 0 || mode > 2) m_report.problem(levelFile, "\"mode\" must be 0, 1 or 2");
    if (mode == 0 && rounds < 1) m_report.problem(levelFile, "a round level needs \"round\" of at least 1");
    if ((mode == 1 || mode == 2) && needKill < 1) m_report.problem(levelFile, "modes 1 and 2 need a \"needKill\" target");
    if (mode == 1 && timeSeconds < 1) m_report.problem(levelFile, "mode 1 needs \"timeSeconds\"");
    // The game ignores values past its limits (docs/data-files.md); say so rather than check what it never plays.
    auto limit = [&](const char* key, int value, int hi) {
        if (value > hi || value < 0)
            m_report.problem(levelFile, "\"" + std::string(key) + "\" is " + std::to_string(value) + ", not 0 to " +
                                            std::to_string(hi) + " (the game ignores it)");
    };
    limit("round", rounds, GAMEDataLimits::kMaxRounds);
    limit("timeSeconds", timeSeconds, GAMEDataLimits::kMaxSeconds);
    limit("needKill", needKill, GAMEDataLimits::kMaxCounter);
    // These two keys are optional here: when one is absent or not an integer, nothing is reported
    // for it.
    for (const char* key : {"startgold", "escape"}) {
        int value = 0;
        if (readInt(*doc, key, value)) limit(key, value, GAMEDataLimits::kMaxCounter);
    }
    if ((*doc)["path"].Size() > static_cast<rapidjson::SizeType>(GAMEDataLimits::kMaxPaths))
        m_report.problem(levelFile, std::to_string((*doc)["path"].Size()) + " paths, more than the " +
                                        std::to_string(GAMEDataLimits::kMaxPaths) + " a level may have");
    // Clamped after the report above, so a huge count is named once and does not make the round
    // loop look for thousands of files. A count of -3 becomes 0 and the loop does not run.
    rounds = std::clamp(rounds, 0, GAMEDataLimits::kMaxRounds);

    // The paths as the game reads them: what passes here is what the battle gets.
    std::vector<LevelPath> paths;
    const GAMEDataLevel::LevelDocument game = GAMEDataLevel::readLevelDocument(m_files.readText(levelFile).value_or(""));
    for (const GAMEDataLevel::LevelPath& p : game.paths) {
        LevelPath lp;
        auto cell = [](const GAMEDataLevel::Cell& c) { return Cell{c.x, c.y, c.z}; };
        if (!p.usable) {
            m_report.problem(levelFile, "path " + std::to_string(paths.size()) +
                                            " is refused by the game (missing or mistyped coordinates or middlepoints)");
            // A refused path keeps its slot, filled with cells of -1, so that the numbers in later
            // messages and in the spawns' "path" still point at the right entry.
            lp.src = lp.des = Cell{-1, -1, -1};
        } else {
            lp.src = cell(p.src);
            lp.des = cell(p.des);
            for (const auto& m : p.middle) lp.middle.push_back(cell(m));
        }
        lp.flight = p.isFlight;
        paths.push_back(lp);
    }
    if (paths.empty()) m_report.problem(levelFile, "has no paths");
    if ((mode == 1 || mode == 2) && std::any_of(paths.begin(), paths.end(), [](auto& p) { return p.flight; }))
        m_report.problem(levelFile, "modes 1 and 2 spawn walkers on any path, so they may have no flight path");
    m_report.checked();

    // --- the map ---
    std::string mapPath = m_files.fullPath(mapFile);
    // An empty path means the file was not found in the search folders, so loading is not tried.
    std::optional<TmxMap> map = mapPath.empty() ? std::nullopt : TmxMap::loadFile(mapPath);
    if (!map) {
        m_report.problem(mapFile, "missing or unreadable");
        return;
    }
    if (map->orientation != TmxMap::Orientation::Orthogonal) m_report.problem(mapFile, "must be orthogonal");
    if (map->width != kColumns || map->height != kRows || map->tileWidth != kTile || map->tileHeight != kTile)
        m_report.problem(mapFile, "must be 26 x 15 tiles of 50 x 50");
    // Names must follow the layer order: the first layer is "ground0", the second "ground1", and
    // so on.
    for (size_t i = 0; i < map->layers.size(); ++i)
        if (map->layers[i].name != "ground" + std::to_string(i))
            m_report.problem(mapFile, "tile layer " + std::to_string(i) + " is \"" + map->layers[i].name + "\", not \"ground" + std::to_string(i) + "\"");
    // Counts the path groups and is also the next number expected. With pathNodes0 followed by
    // pathNodes2 the count stays at 1, and the second group is reported as unexpected.
    int pathLayers = 0;
    bool building = false;
    for (const auto& g : map->objectGroups) {
        if (g.name == "buildingInfo") building = true;
        else if (g.name == "pathNodes" + std::to_string(pathLayers)) ++pathLayers;
        else m_report.problem(mapFile, "unexpected object group \"" + g.name + "\"");
    }
    if (!building) m_report.problem(mapFile, "has no \"buildingInfo\" group");
    if (pathLayers == 0) m_report.problem(mapFile, "has no \"pathNodes0\" group");

    // Both ends are inclusive: columns 4 to 21 and rows 2 to 12.
    auto inSafeArea = [](int col, int row) {
        return col >= kSafeMinColumn && col <= kSafeMaxColumn && row >= kSafeMinRow && row <= kSafeMaxRow;
    };
    // A map without this group was reported above, so it is skipped silently here.
    if (const TmxObjectGroup* b = map->findObjectGroup("buildingInfo")) {
        for (const auto& o : b->objects) {
            // The tile is taken from the object's centre, so a rectangle drawn slightly off the
            // grid still lands on the intended tile. With x 195 and width 50 the centre is 220,
            // which gives column 4, while the left edge alone would give 3.
            int col = static_cast<int>((o.x + o.width / 2) / kTile), row = static_cast<int>((o.y + o.height / 2) / kTile);
            if (!inSafeArea(col, row))
                m_report.problem(mapFile, "buildable tile (" + std::to_string(col) + "," + std::to_string(row) + ") lies outside the safe area");
        }
    }
    std::string super = map->properties.getString("superTurretPos");
    if (super.empty()) {
        m_report.problem(mapFile, "has no \"superTurretPos\" property");
    } else {
        float x = 0, y = 0;
        // Both numbers must convert. The spaces in the format let the text have blanks before the
        // brace and around the numbers.
        if (std::sscanf(super.c_str(), " {%f ,%f }", &x, &y) != 2) {
            m_report.problem(mapFile, "\"superTurretPos\" is not a point {x,y}");
        } else {
            // The property counts y upward from the bottom, while rows count down from the top,
            // hence the flip. A y of 125 is the third tile from the bottom, 14 - 2 = row 12, the
            // last safe row.
            int col = static_cast<int>(x / kTile), row = kRows - 1 - static_cast<int>(y / kTile);
            if (!inSafeArea(col, row)) m_report.problem(mapFile, "the super turret lies outside the safe area");
        }
    }
    m_report.checked();

    // --- the paths, searched with the game's own A* on the empty map ---
    SharedGrids grids;
    if (!NodeMap::createMapFromTmx(*map) || !BuildingInfoMap::createBuildingInfoMapFromTmx(*map)) {
        m_report.problem(mapFile, "its node map or build grid cannot be made");
        return;
    }
    NodeMap* nodes = NodeMap::sharedMap();
    for (size_t i = 0; i < paths.size(); ++i) {
        const LevelPath& lp = paths[i];
        const std::string pw = where + ", path " + std::to_string(i);
        // Start, middle cells and end in one list. checkpoints below gets one entry for each cell,
        // so the same index names the same point in both.
        std::vector<Cell> cells{lp.src};
        cells.insert(cells.end(), lp.middle.begin(), lp.middle.end());
        cells.push_back(lp.des);
        std::vector<pathNode*> checkpoints;
        bool ok = true;
        for (const Cell& c : cells) {
            pathNode* n = nodes->getNode(c.x, c.y, c.z);
            // A flyer needs the node to exist; a walker also needs it to be walkable.
            if (!n || (!lp.flight && !n->walkable)) {
                m_report.problem(pw, "node " + c.text() + " is not a walkable cell of the map");
                ok = false;
            }
            // A null node is stored too, but ok is then false and the path is left before any
            // search could use it. Looking at all the cells first reports every bad one in a
            // single run.
            checkpoints.push_back(n);
        }
        if (!ok) continue;
        Astar astar;
        if (lp.flight) {
            // One coordinate on the first or last column or row is enough, so corners count as
            // border.
            bool border = lp.src.x == 0 || lp.src.y == 0 || lp.src.x == nodes->getX() - 1 || lp.src.y == nodes->getY() - 1;
            if (!border) m_report.problem(pw, "a flight path must start on the map border");
            if (!astar.findPathFlyingMode(checkpoints.front(), checkpoints.back()))
                m_report.problem(pw, "no flying route from " + lp.src.text() + " to " + lp.des.text());
            m_report.checked();
            continue;
        }
        // A checkpoint equal to the end stops the search there; the rest would never be walked.
        for (size_t k = 0; k + 1 < checkpoints.size(); ++k)
            if (checkpoints[k] == checkpoints.back() && checkpoints.size() > 2)
                m_report.problem(pw, "checkpoint " + cells[k].text() + " is the path's end; the search would stop there");
        // With no turrets placed, a failure here comes from the map or the checkpoints themselves.
        if (!astar.findPath(checkpoints)) {
            m_report.problem(pw, "no route through its checkpoints on the empty map");
            continue;
        }
        // Every checkpoint must appear on the route in order (a leg that ends on a cell an
        // earlier leg closed succeeds at once and skips what lies between).
        std::vector<pathNode*> route = astar.getPath();
        // Index of the next checkpoint still to be met. For checkpoints A, C, D and a route A, B,
        // D it stops at 1, since C does not turn up, and C is the one reported. The bound in the
        // loop is needed because the route may go on after the last match.
        size_t at = 0;
        for (pathNode* n : route)
            if (at < checkpoints.size() && n == checkpoints[at]) ++at;
        if (at < checkpoints.size())
            m_report.problem(pw, "the route misses checkpoint " + cells[at].text() + " (an earlier leg already passed it)");
        m_report.checked();
    }

    // --- rounds ---
    if (mode != 0) return;
    // Rounds are numbered from 1 in the file names, and each needs a file for all three
    // difficulties.
    for (int r = 1; r <= rounds; ++r) {
        for (const char* d : kDifficulties) {
            std::snprintf(name, sizeof name, "level/level%d/level%d_round%d_%s.json", level, level, r, d);
            auto rd = parseJson(m_files, name, m_report);
            // The failure is already in the report; the other difficulties and rounds are still
            // checked.
            if (!rd) continue;
            if (!rd->IsArray() || rd->Empty()) {
                m_report.problem(name, "must be a non-empty array of spawns");
                continue;
            }
            if (rd->Size() > static_cast<rapidjson::SizeType>(GAMEDataLimits::kMaxSpawnsPerRound)) {
                m_report.problem(name, std::to_string(rd->Size()) + " spawns, more than the " +
                                           std::to_string(GAMEDataLimits::kMaxSpawnsPerRound) +
                                           " a round may have (the game refuses the round)");
                continue;
            }
            for (const auto& s : rd->GetArray()) {
                int id = 0, path = 0;
                // The object test comes first for the sake of the lookups after it. Whole numbers
                // pass as health, speed and time too, because IsNumber accepts both kinds.
                bool shaped = s.IsObject() && readInt(s, "id", id) && readInt(s, "path", path) && s.HasMember("health") &&
                              s["health"].IsNumber() && s.HasMember("speed") && s["speed"].IsNumber() &&
                              s.HasMember("time") && s["time"].IsNumber();
                if (!shaped) {
                    m_report.problem(name, "a spawn lacks one of id, health, speed, time, path");
                    continue;
                }
                const double health = s["health"].GetDouble(), speed = s["speed"].GetDouble(), time = s["time"].GetDouble();
                // Health and speed must be above zero, while time may be zero for a spawn at the
                // very start. Each range is written as a negated pass, so a value that compares
                // false with everything is refused as well.
                if (!(health > 0 && health <= GAMEDataLimits::kMaxHealthXishu) ||
                    !(speed > 0 && speed <= GAMEDataLimits::kMaxSpeedXishu) ||
                    !(time >= 0 && time <= GAMEDataLimits::kMaxSpawnTime)) {
                    char what[160];
                    std::snprintf(what, sizeof what,
                                  "a spawn's health %g, speed %g or time %g is outside (0, %g], (0, %g], [0, %g] "
                                  "(the game skips it)",
                                  health, speed, time, GAMEDataLimits::kMaxHealthXishu, GAMEDataLimits::kMaxSpeedXishu,
                                  GAMEDataLimits::kMaxSpawnTime);
                    m_report.problem(name, what);
                    continue;
                }
                auto type = m_enemyTypes.find(id);
                if (type == m_enemyTypes.end()) {
                    m_report.problem(name, "enemy id " + std::to_string(id) + " is not in attr/enemy.json");
                    continue;
                }
                // The sign is tested before the cast, which would turn a negative number into a
                // huge one. From here on path is a valid index into paths.
                if (path < 0 || static_cast<size_t>(path) >= paths.size()) {
                    m_report.problem(name, "path " + std::to_string(path) + " is out of range");
                    continue;
                }
                // Flight has to agree both ways: flyers on flight paths, and the rest on ground
                // paths.
                bool flyer = type->second == "fly";
                if (flyer && !paths[static_cast<size_t>(path)].flight)
                    m_report.problem(name, "flying enemy " + std::to_string(id) + " on ground path " + std::to_string(path));
                if (!flyer && paths[static_cast<size_t>(path)].flight)
                    m_report.problem(name, "walking enemy " + std::to_string(id) + " on flight path " + std::to_string(path));
            }
            m_report.checked();
        }
    }
}

} // namespace bw::tool
