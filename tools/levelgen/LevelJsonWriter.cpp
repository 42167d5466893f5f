// LevelJsonWriter: see LevelJsonWriter.h.
#include "LevelJsonWriter.h"

#include <cstdio>

#include "WaveExpander.h"

namespace bw::levelgen {
namespace {
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s(buf);
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    return s;
}
// Gives the three members without braces, so a caller can join two cells in one object, as the
// path lines do with start and end.
std::string cellKeys(const char* x, const char* y, const char* z, const LevelDesign::Cell& c) {
    return std::string("\"") + x + "\": " + std::to_string(c.x) + ", \"" + y + "\": " + std::to_string(c.y) + ", \"" + z +
           "\": " + std::to_string(c.z);
}
} // namespace

std::string LevelJsonWriter::levelFile(const LevelDesign& d) {
    std::string s = "{\n";
    s += "  \"mode\": " + std::to_string(d.mode) + ",\n";
    s += "  \"startgold\": " + std::to_string(d.startGold) + ",\n";
    s += "  \"escape\": " + std::to_string(d.escape) + ",\n";
    // A kill target is written only for modes 1 and 2 and a time limit only for mode 1; elsewhere
    // a value set in the design is written as 0.
    s += "  \"needKill\": " + std::to_string(d.mode == 0 ? 0 : d.needKill) + ",\n";
    s += "  \"timeSeconds\": " + std::to_string(d.mode == 1 ? d.timeSeconds : 0) + ",\n";
    s += "  \"round\": " + std::to_string(d.roundCount()) + ",\n";
    s += "  \"path\": [\n";
    // Paths keep the design's order, because the "path" number of each spawn in the round files is
    // an index into this array.
    for (size_t i = 0; i < d.paths.size(); ++i) {
        const LevelDesign::Path& p = d.paths[i];
        s += "    {" + cellKeys("srcx", "srcy", "srcz", p.start) + ", " + cellKeys("desx", "desy", "desz", p.end);
        if (p.flight) s += ", \"isFlightPath\": true";
        if (!p.checkpoints.empty()) {
            s += ", \"middlepoint\": [";
            for (size_t k = 0; k < p.checkpoints.size(); ++k)
                s += std::string(k ? ", " : "") + "{" + cellKeys("x", "y", "z", p.checkpoints[k]) + "}";
            s += "]";
        }
        s += std::string("}") + (i + 1 < d.paths.size() ? "," : "") + "\n";
    }
    s += "  ]\n}\n";
    return s;
}

// `round` and `difficulty` are zero-based and passed on to WaveExpander. The last spawn takes no
// comma, since JSON forbids a trailing one, and an empty list still gives a valid empty array.
std::string LevelJsonWriter::roundFile(const LevelDesign& d, size_t round, size_t difficulty) {
    std::vector<WaveExpander::Spawn> spawns = WaveExpander::expand(d, round, difficulty);
    std::string s = "[\n";
    for (size_t i = 0; i < spawns.size(); ++i) {
        const auto& sp = spawns[i];
        s += "  {\"id\": " + std::to_string(sp.id) + ", \"health\": " + num(sp.health) + ", \"speed\": " +
             num(sp.speed) + ", \"time\": " + num(sp.time) + ", \"path\": " + std::to_string(sp.path) + "}" +
             (i + 1 < spawns.size() ? "," : "") + "\n";
    }
    s += "]\n";
    return s;
}

} // namespace bw::levelgen
