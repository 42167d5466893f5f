// GAMEMap: the battle map, a TMX tile map node whose children draw by depth and, at equal depth,
// lower on the screen over higher (greater y first), so enemies, turrets and hint tiles overlap
// as they stand. The sort runs only when the child order is marked dirty.
#pragma once

#include <string>

#include "platform/TileMap.h"

class GAMEMap : public bw::TileMap {
public:
    // Null (logged) when the file cannot be found or read.
    static bw::Rc<GAMEMap> create(const std::string& file);
    static bw::Rc<GAMEMap> createFromMap(bw::TmxMap map, const std::string& baseDir = {});

    GAMEMap(bw::TmxMap map, const std::string& baseDir);

    void sortAllChildren() override;
    // Asks for a new sort before the next draw (enemies moved in y within their depth).
    void markOrderDirty() { m_childrenDirty = true; }
    bool isOrderDirty() const { return m_childrenDirty; }
};
