// GeneratedLevel: see GeneratedLevel.h.
#include "GeneratedLevel.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>

// Loads one level's JSON and TMX map from disk and answers reachability questions about its path
// cells. The constructor parses both files and stops at the first failure with error set, so
// callers check error before they query anything else. buildNodeMap then fills the walkable set
// and the explicit links once; links merges those with the automatic neighbours, and connected
// searches over links. enemyKinds goes back to disk for the round files on each call.
std::string GeneratedLevel::dir() { return BULWARK_GENERATED_DIR; }

std::string GeneratedLevel::readFile(const std::string& path) {
    // Binary mode keeps the bytes as stored, which byte comparisons and image header reads depend
    // on. A missing file and an empty one both give an empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool GeneratedLevel::fileExists(const std::string& path) { return static_cast<bool>(std::ifstream(path)); }

GeneratedLevel::GeneratedLevel(int n, const std::string& root) : number(n) {
    const std::string num = std::to_string(n);
    const std::string jsonPath = root + "/level/level" + num + "/level" + num + ".json";
    const std::string text = readFile(jsonPath);
    if (text.empty() || json.Parse(text.c_str()).HasParseError() || !json.IsObject()) {
        error = "cannot read " + jsonPath;
        return;
    }
    const std::string tmxPath = root + "/maps/level" + num + ".tmx";
    if (!tmx.load_file(tmxPath.c_str())) {
        error = "cannot read " + tmxPath;
        return;
    }
    buildNodeMap();
}

void GeneratedLevel::buildNodeMap() {
    pugi::xml_node map = tmx.child("map");
    int groups = 0;
    for (pugi::xml_node g : map.children("objectgroup")) (void)g, ++groups;
    // The last object group is not a path layer, so three groups mean layers 0 and 1.
    m_layers = groups - 1;
    for (int z = 0; z < m_layers; ++z) {
        const std::string name = "pathNodes" + std::to_string(z);
        pugi::xml_node group = map.find_child_by_attribute("objectgroup", "name", name.c_str());
        for (pugi::xml_node o : group.children("object")) {
            // The battle counts object rows from the bottom of the map.
            const double x = o.attribute("x").as_double(), y = o.attribute("y").as_double();
            const double h = o.attribute("height").as_double();
            // With y 350 and height 50, fromBottom is 750 - 350 - 50 = 350, which is seven tiles,
            // so the row is 15 - 7 - 1 = 7, counted from the top.
            const double fromBottom = kRows * kTile - y - h;
            const Cell c{static_cast<int>(x / kTile), kRows - static_cast<int>(fromBottom / kTile) - 1, z};
            m_walkable.insert(c);
            const char* names[4] = {"upNode", "downNode", "leftNode", "rightNode"};
            for (int d = 0; d < 4; ++d) {
                pugi::xml_node p = o.child("properties").find_child_by_attribute("property", "name", names[d]);
                if (!p) continue;
                int a = 0, b = 0, cz = 0;
                // A value that does not yield three numbers is skipped, which leaves the automatic
                // link in that direction in force.
                if (std::sscanf(p.attribute("value").as_string(), "{%d,%d,%d}", &a, &b, &cz) != 3) continue;
                m_explicit[c][static_cast<size_t>(d)] = Cell{a, b, cz};
                ++m_explicitCount;
            }
        }
    }
}

std::vector<GeneratedLevel::Cell> GeneratedLevel::links(const Cell& c) const {
    const auto [x, y, z] = c;
    const Cell steps[4] = {{x, y - 1, z}, {x, y + 1, z}, {x - 1, y, z}, {x + 1, y, z}};
    auto ex = m_explicit.find(c);
    std::vector<Cell> out;
    for (size_t d = 0; d < 4; ++d) {
        // An explicit entry replaces the automatic neighbour even when its target is out of range,
        // so {-1,-1,-1} cuts the link in that direction.
        if (ex != m_explicit.end() && ex->second[d]) {
            const auto [a, b, cz] = *ex->second[d];
            if (a >= 0 && b >= 0 && cz >= 0 && a < kColumns && b < kRows && cz < m_layers) out.push_back(*ex->second[d]);
        } else if (walkable(steps[d])) {
            out.push_back(steps[d]);
        }
    }
    return out;
}

bool GeneratedLevel::connected(const Cell& from, const Cell& to) const {
    std::set<Cell> seen{from};
    std::deque<Cell> queue{from};
    // Breadth-first search along directed links. A cell joins seen when it is queued, so loops in
    // the road end, and equal endpoints succeed at once.
    while (!queue.empty()) {
        Cell c = queue.front();
        queue.pop_front();
        if (c == to) return true;
        for (const Cell& n : links(c))
            if (seen.insert(n).second) queue.push_back(n);
    }
    return false;
}

std::set<int> GeneratedLevel::enemyKinds() const {
    std::set<int> kinds;
    if (!json.IsObject() || !json.HasMember("round") || !json["round"].IsInt()) return kinds;
    const std::string num = std::to_string(number);
    for (int r = 1; r <= json["round"].GetInt(); ++r)
        for (const char* diff : {"Casual", "Tough", "Heroic"}) {
            rapidjson::Document d;
            const std::string text = readFile(dir() + "/level/level" + num + "/level" + num + "_round" +
                                              std::to_string(r) + "_" + diff + ".json");
            // A round file that is missing or malformed adds no kinds and does not stop the others
            // from being read.
            if (text.empty() || d.Parse(text.c_str()).HasParseError() || !d.IsArray()) continue;
            for (const auto& e : d.GetArray())
                if (e.IsObject() && e.HasMember("id") && e["id"].IsInt()) kinds.insert(e["id"].GetInt());
        }
    return kinds;
}
