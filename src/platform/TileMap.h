// TileMap: an orthogonal TMX map as a node. Each tile layer becomes a TileMapLayer child whose
// local z-order is its index among the tile layers; object groups, properties and sizes stay
// reachable for the game (node maps, build grids, special positions). A map that cannot be read
// logs and yields null.
#pragma once

#include <optional>
#include <string>

#include "platform/Node.h"
#include "platform/TileMapLayer.h"
#include "platform/TmxMap.h"

namespace bw {

class TileMap : public Node {
public:
    // name resolves through bw::Files; tileset pictures load through the graphics context.
    static Rc<TileMap> create(const std::string& name);
    // Tileset pictures of a map built from memory are looked up relative to baseDir.
    static Rc<TileMap> createFromMap(TmxMap map, const std::string& baseDir = {});

    const TmxMap& map() const { return m_map; }
    Size mapSize() const { return {static_cast<float>(m_map.width), static_cast<float>(m_map.height)}; }
    Size tileSize() const { return {static_cast<float>(m_map.tileWidth), static_cast<float>(m_map.tileHeight)}; }
    TmxMap::Orientation orientation() const { return m_map.orientation; }
    TileMapLayer* layer(const std::string& name) const;
    const TmxObjectGroup* objectGroup(const std::string& name) const { return m_map.findObjectGroup(name); }
    // A map property as text ("" when absent).
    std::string property(const std::string& name) const;

    TileMap(TmxMap map, const std::string& baseDir);

private:
    TmxMap m_map;
};

} // namespace bw
