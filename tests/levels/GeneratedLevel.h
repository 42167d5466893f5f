// GeneratedLevel: one level as the generator wrote it (TMX map and level file), loaded for the
// tests, with the node map rebuilt from the map the way the battle reads it: cells from object
// positions, explicit links from "upNode".. properties, automatic links on the same layer.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <pugixml.hpp>
#include <rapidjson/document.h>

class GeneratedLevel {
public:
    using Cell = std::tuple<int, int, int>;  // x, y, z
    static constexpr int kColumns = 26, kRows = 15, kTile = 50;

    static std::string dir();                       // BULWARK_GENERATED_DIR
    static std::string readFile(const std::string& path);  // empty when missing
    static bool fileExists(const std::string& path);

    // Level `number` from the generated assets, or from another output folder `root`.
    explicit GeneratedLevel(int number, const std::string& root = dir());

    int number = 0;
    std::string error;  // why loading failed; empty when all loaded
    rapidjson::Document json;
    pugi::xml_document tmx;

    int pathLayers() const { return m_layers; }
    bool walkable(const Cell& c) const { return m_walkable.count(c) != 0; }
    std::vector<Cell> links(const Cell& c) const;
    bool connected(const Cell& from, const Cell& to) const;
    int explicitLinkCount() const { return m_explicitCount; }
    // Kinds named by every round file of the level (all difficulties).
    std::set<int> enemyKinds() const;

private:
    void buildNodeMap();

    int m_layers = 0;
    int m_explicitCount = 0;
    std::set<Cell> m_walkable;
    std::map<Cell, std::array<std::optional<Cell>, 4>> m_explicit;  // up, down, left, right
};
