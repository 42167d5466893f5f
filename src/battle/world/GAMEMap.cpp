/*
 * Loads a tile map file into a map node and puts that node's children in drawing order. Loading by
 * name resolves the path, reads the map and hands it to createFromMap.
 */
#include "battle/world/GAMEMap.h"

#include <algorithm>
#include <optional>

#include "platform/Files.h"
#include "platform/Log.h"

bw::Rc<GAMEMap> GAMEMap::create(const std::string& file) {
    std::string path = bw::Files::current().fullPath(file);
    if (path.empty()) {
        BW_LOG_ERROR("tile map %s not found", file.c_str());
        return nullptr;
    }
    std::optional<bw::TmxMap> map = bw::TmxMap::loadFile(path);
    if (!map) return nullptr;  // the reader logged why
    // The base directory comes from the name as given, not from the resolved path: "maps/a.tmx"
    // gives "maps", and a name without a slash gives an empty string.
    size_t slash = file.find_last_of('/');
    return createFromMap(std::move(*map), slash == std::string::npos ? std::string() : file.substr(0, slash));
}

bw::Rc<GAMEMap> GAMEMap::createFromMap(bw::TmxMap map, const std::string& baseDir) {
    return bw::makeRc<GAMEMap>(std::move(map), baseDir);
}

GAMEMap::GAMEMap(bw::TmxMap map, const std::string& baseDir) : bw::TileMap(std::move(map), baseDir) {}

void GAMEMap::sortAllChildren() {
    if (!m_childrenDirty) return;
    // Not stable: equal depth and equal y may come out in any order, as on the platform it mimics.
    std::sort(m_children.begin(), m_children.end(), [](const bw::Rc<bw::Node>& a, const bw::Rc<bw::Node>& b) {
        // At one depth a child at y 300 sorts before one at y 120.
        if (a->localZOrder() != b->localZOrder()) return a->localZOrder() < b->localZOrder();
        return a->position().y > b->position().y;
    });
    renumberChildren();
    m_childrenDirty = false;
}
