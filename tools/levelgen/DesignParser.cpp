// DesignParser: line-oriented reader of the design format (see DesignParser.h).
#include "DesignParser.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "TileCodes.h"

namespace bw::levelgen {
namespace {

// Strips '\r' along with spaces and tabs, so files with Windows line endings parse the same. Text
// that is all blanks gives an empty string.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Accepts only a whole-string decimal number in -100000..100000 and leaves `v` untouched on
// failure. "12a" fails because strtol stops at the 'a'; a number too big for long is clamped by
// strtol and then fails the range test.
bool toInt(const std::string& s, int& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    long r = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || r < -100000 || r > 100000) return false;
    v = static_cast<int>(r);
    return true;
}

bool toDouble(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The text must be used up to its end, and v == v is false only for NaN, which would otherwise
    // slip through later range comparisons. Unlike toInt, `v` has been written even when this
    // returns false.
    return *end == '\0' && v == v;
}

} // namespace

// Returns false so that callers can write 'return fail(...)'. The message replaces any earlier
// one, which is enough because parsing stops at the first error.
bool DesignParser::fail(int line, const std::string& message) {
    m_error = m_fileName + ":" + std::to_string(line) + ": " + message;
    return false;
}

// Splits on commas and needs two or three integers. "4,7" gives layer 0 and "4,7,1" gives layer 1.
// Once this succeeds, x is 0..25, y is 0..14 and z is 0 or 1, so the cell can index the map
// directly.
bool DesignParser::parseCell(const std::string& token, LevelDesign::Cell& cell, int line) {
    std::vector<std::string> parts;
    std::stringstream in(token);
    std::string p;
    while (std::getline(in, p, ',')) parts.push_back(p);
    if (parts.size() < 2 || parts.size() > 3 || !toInt(parts[0], cell.x) || !toInt(parts[1], cell.y) ||
        (parts.size() == 3 && !toInt(parts[2], cell.z)))
        return fail(line, "expected a cell as x,y or x,y,z, got '" + token + "'");
    if (parts.size() == 2) cell.z = 0;
    if (cell.x < 0 || cell.y < 0 || cell.x >= LevelDesign::kColumns || cell.y >= LevelDesign::kRows ||
        cell.z < 0 || cell.z > 1)
        return fail(line, "cell '" + token + "' lies outside the 26x15 map or layers 0..1");
    return true;
}

// Reads the head word, then key and value pairs in any order; a key that is absent keeps the
// default from LevelDesign::Group. The path number is only checked to be an integer here, since
// paths may be declared further down the file; LevelValidator checks that it exists.
bool DesignParser::parseGroup(const std::string& token, LevelDesign::Group& g, int line) {
    std::vector<std::string> w = words(token);
    if (w.empty()) return fail(line, "empty enemy group");
    // Head: COUNTxID@PATH
    const std::string& head = w[0];
    size_t xPos = head.find('x');
    size_t atPos = head.find('@');
    // For "10x14@0" xPos is 2 and atPos is 5, so the pieces are "10", "14" and "0". The atPos <
    // xPos test must come before the substr calls, whose unsigned length would wrap around if '@'
    // stood before 'x'.
    if (xPos == std::string::npos || atPos == std::string::npos || atPos < xPos ||
        !toInt(head.substr(0, xPos), g.count) || !toInt(head.substr(xPos + 1, atPos - xPos - 1), g.enemyId) ||
        !toInt(head.substr(atPos + 1), g.path))
        return fail(line, "enemy group must start with COUNTxID@PATH, got '" + head + "'");
    if (g.count < 1 || g.count > 200) return fail(line, "group count must be 1..200");
    for (size_t i = 1; i < w.size(); i += 2) {
        if (i + 1 >= w.size()) return fail(line, "'" + w[i] + "' needs a value");
        double v = 0;
        if (!toDouble(w[i + 1], v)) return fail(line, "'" + w[i + 1] + "' is not a number");
        if (w[i] == "at") g.at = v;
        else if (w[i] == "every") g.every = v;
        else if (w[i] == "hp") g.health = v;
        else if (w[i] == "spd") g.speed = v;
        else return fail(line, "unknown group key '" + w[i] + "' (at, every, hp, spd)");
        // Zero is allowed for 'at' and 'every' (spawn at once, or all together) but not for the
        // 'hp' and 'spd' factors. The value is already stored by now, which does no harm because a
        // failure abandons the group.
        if (v < 0 || ((w[i] == "hp" || w[i] == "spd") && v <= 0))
            return fail(line, "'" + w[i] + "' must be positive");
    }
    return true;
}

// Groups are separated by commas and the words inside a group by blanks. The round is added to
// `out` only after every group has parsed, and its line number is kept so that LevelValidator can
// point at it later.
bool DesignParser::parseRound(const std::string& rest, LevelDesign& out, int line) {
    LevelDesign::Round round;
    round.line = line;
    std::stringstream in(rest);
    std::string token;
    while (std::getline(in, token, ',')) {
        LevelDesign::Group g;
        if (!parseGroup(trim(token), g, line)) return false;
        round.groups.push_back(g);
    }
    if (round.groups.empty()) return fail(line, "a wave needs at least one group");
    out.waves.push_back(round);
    return true;
}

// Walks the lines once, choosing a branch by the first word, and stops at the first error. `out`
// is reset first, so nothing survives from an earlier design, but after a failure it holds
// whatever was read up to the bad line. Keywords may come in any order; apart from 'ground', a
// repeated single-value keyword overwrites the earlier value.
bool DesignParser::parse(const std::string& fileName, const std::string& text, LevelDesign& out) {
    m_fileName = fileName;
    m_error.clear();
    out = LevelDesign{};
    out.sourceFile = fileName;

    // All lines are split up front because the 'ground' branch reads ahead and then moves the loop
    // index past its block.
    std::vector<std::string> lines;
    {
        std::stringstream in(text);
        std::string l;
        while (std::getline(in, l)) lines.push_back(l);
    }
    bool sawGround = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        std::string line = trim(lines[i]);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> w = words(line);
        const std::string& key = w[0];
        // `line` is trimmed, so the keyword starts at position 0 and the remainder begins right
        // after it. Inner spaces survive, which 'name' needs.
        std::string rest = trim(line.substr(key.size()));

        // Reads the keyword's single integer into `target` and checks it against lo..hi inclusive.
        // Extra words on the line are an error too.
        auto intValue = [&](int& target, int lo, int hi) {
            if (w.size() != 2 || !toInt(w[1], target)) return fail(lineNo, "'" + key + "' needs one integer");
            if (target < lo || target > hi)
                return fail(lineNo, "'" + key + "' must be " + std::to_string(lo) + ".." + std::to_string(hi));
            return true;
        };

        if (key == "level") {
            if (!intValue(out.number, 1, 18)) return false;
        } else if (key == "name") {
            out.name = rest;
        } else if (key == "world") {
            if (rest == "frontier") out.world = LevelDesign::World::Frontier;
            else if (rest == "canyon") out.world = LevelDesign::World::Canyon;
            else if (rest == "frozen") out.world = LevelDesign::World::Frozen;
            else if (rest == "hive") out.world = LevelDesign::World::Hive;
            else return fail(lineNo, "world must be frontier, canyon, frozen or hive");
        } else if (key == "mode") {
            if (!intValue(out.mode, 0, 2)) return false;
        } else if (key == "gold") {
            if (!intValue(out.startGold, 0, 100000)) return false;
        } else if (key == "escape") {
            if (!intValue(out.escape, 1, 1000)) return false;
        } else if (key == "kill") {
            if (!intValue(out.needKill, 1, 100000)) return false;
        } else if (key == "time") {
            if (!intValue(out.timeSeconds, 1, 100000)) return false;
        } else if (key == "rounds") {
            if (!intValue(out.rounds, 1, 1000)) return false;
        } else if (key == "growth") {
            if (w.size() != 2 || !toDouble(w[1], out.growth) || out.growth < 0)
                return fail(lineNo, "'growth' needs one number >= 0");
        } else if (key == "casual" || key == "tough" || key == "heroic") {
            // The index order casual, tough, heroic must match LevelJsonWriter::kDifficultyNames
            // and the defaults in LevelDesign::difficulty.
            size_t d = key == "casual" ? 0 : key == "tough" ? 1 : 2;
            LevelDesign::Scale& s = out.difficulty[d];
            if (w.size() != 4 || !toDouble(w[1], s.health) || !toDouble(w[2], s.speed) || !toDouble(w[3], s.count) ||
                s.health <= 0 || s.speed <= 0 || s.count <= 0)
                return fail(lineNo, "'" + key + "' needs three positive numbers: health speed count");
        } else if (key == "ground") {
            if (sawGround) return fail(lineNo, "a second 'ground' block");
            sawGround = true;
            size_t j = i + 1;
            // Rows are taken raw until 'end', without the skipping of blank and '#' lines done
            // above, so a blank line inside the block fails as a row of 0 codes.
            for (; j < lines.size() && trim(lines[j]) != "end"; ++j) {
                std::string row = trim(lines[j]);
                const int rowLine = static_cast<int>(j) + 1;
                if (row.size() != static_cast<size_t>(LevelDesign::kColumns))
                    return fail(rowLine, "ground row must have 26 codes, has " + std::to_string(row.size()));
                for (char c : row)
                    if (!TileCodes::isKnown(c)) return fail(rowLine, std::string("unknown tile code '") + c + "'");
                out.ground.push_back(row);
            }
            if (j >= lines.size()) return fail(lineNo, "'ground' block without 'end'");
            if (out.ground.size() != static_cast<size_t>(LevelDesign::kRows))
                return fail(lineNo, "ground must have 15 rows, has " + std::to_string(out.ground.size()));
            // Leaves the index on the 'end' line, and the loop's ++i then steps past it. With
            // 'ground' at index 10 and 15 rows at 11..25, 'end' is at 26 and reading resumes at
            // 27.
            i = j;
        } else if (key == "bridge") {
            LevelDesign::Bridge b;
            b.line = lineNo;
            if (w.size() != 3 || !parseCell(w[1], b.from, lineNo) || !parseCell(w[2], b.to, lineNo))
                return m_error.empty() ? fail(lineNo, "'bridge' needs two cells: x,y x,y") : false;
            if (b.from.x != b.to.x && b.from.y != b.to.y) return fail(lineNo, "a bridge must be straight");
            if (b.from.x == b.to.x && b.from.y == b.to.y)
                return fail(lineNo, "a bridge deck needs at least two cells (which way it runs must be clear)");
            // A deck lies on layer 1 whatever layer the file gave, so 'bridge 5,3 9,3' needs no
            // third coordinate.
            b.from.z = b.to.z = 1;
            out.bridges.push_back(b);
        } else if (key == "path" || key == "fly") {
            // path X,Y > X,Y [via X,Y ...]
            LevelDesign::Path p;
            p.line = lineNo;
            p.flight = key == "fly";
            // The words are 0 keyword, 1 start, 2 '>', 3 end, 4 'via' and 5 onwards checkpoints,
            // so '>' needs blanks on both sides.
            if (w.size() < 4 || w[2] != ">") return fail(lineNo, "expected '" + key + " x,y > x,y [via x,y ...]'");
            if (!parseCell(w[1], p.start, lineNo) || !parseCell(w[3], p.end, lineNo)) return false;
            if (w.size() > 4) {
                if (w[4] != "via" || w.size() == 5) return fail(lineNo, "expected 'via' and checkpoints");
                if (p.flight) return fail(lineNo, "flight paths take no checkpoints");
                for (size_t k = 5; k < w.size(); ++k) {
                    LevelDesign::Cell c;
                    if (!parseCell(w[k], c, lineNo)) return false;
                    p.checkpoints.push_back(c);
                }
            }
            out.paths.push_back(p);
        } else if (key == "wave") {
            if (!parseRound(rest, out, lineNo)) return false;
        } else {
            return fail(lineNo, "unknown keyword '" + key + "'");
        }
    }
    if (out.number == 0) return fail(1, "missing 'level N'");
    if (!sawGround) return fail(1, "missing 'ground' block");
    if (out.paths.empty()) return fail(1, "a level needs at least one path");
    return true;
}

} // namespace bw::levelgen
