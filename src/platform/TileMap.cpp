/*
 * Builds a node tree from a parsed TMX map. Loading by name finds and reads the file, then joins
 * the path for maps made in memory, where the constructor gathers the tileset pictures and adds
 * one child node per tile layer. The parsed map is kept, so its data stays available whatever gets
 * drawn.
 */
#include "platform/TileMap.h"

#include "platform/Files.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"

namespace bw {

Rc<TileMap> TileMap::create(const std::string& name) {
    std::string path = Files::current().fullPath(name);
    if (path.empty()) {
        BW_LOG_ERROR("tile map %s not found", name.c_str());
        return nullptr;
    }
    // Whatever the map names must stay inside the data folder it was found in.
    std::optional<TmxMap> map = TmxMap::loadFile(path, path.substr(0, path.size() - name.size()));
    if (!map) return nullptr;  // the reader logged why
    // Pictures are looked up by name again, not by full path, so the folder part comes from name:
    // "maps/a.tmx" gives "maps", and "a.tmx" gives an empty base.
    size_t slash = name.find_last_of('/');
    return createFromMap(std::move(*map), slash == std::string::npos ? std::string() : name.substr(0, slash));
}

Rc<TileMap> TileMap::createFromMap(TmxMap map, const std::string& baseDir) {
    return makeRc<TileMap>(std::move(map), baseDir);
}

TileMap::TileMap(TmxMap map, const std::string& baseDir) : m_map(std::move(map)) {
    // Reads m_map, not the parameter, which has already been moved from.
    const Size tile = tileSize();
    setContentSize({static_cast<float>(m_map.pixelWidth()), static_cast<float>(m_map.pixelHeight())});
    if (m_map.orientation != TmxMap::Orientation::Orthogonal)
        BW_LOG_WARN("tile map is %s; only orthogonal maps are drawn", TmxMap::orientationText(m_map.orientation));

    std::vector<TilesetImage> images;
    GraphicsContext* g = GraphicsContext::current();
    for (const TmxTileset& ts : m_map.tilesets) {
        TilesetImage img;
        img.firstGid = ts.firstGid;
        img.tileWidth = ts.tileWidth;
        img.tileHeight = ts.tileHeight;
        img.spacing = ts.spacing;
        img.margin = ts.margin;
        img.columns = ts.columns;
        img.tileCount = ts.tileCount;
        img.drawOffset = {static_cast<float>(ts.tileOffsetX), static_cast<float>(ts.tileOffsetY)};
        // The reader keeps picture names relative to the map's folder and inside the data.
        if (g && !ts.imageSource.empty())
            img.texture = g->texture(baseDir.empty() ? ts.imageSource : baseDir + "/" + ts.imageSource);
        // A tileset without a picture is still passed on. Left out, its ids would fall to the
        // tileset with the next lower first id and draw wrong tiles; kept, they are counted as
        // skipped.
        images.push_back(img);
    }
    // Other orientations get no layer children, so layer() finds nothing, though size, properties
    // and object groups still work.
    if (m_map.orientation != TmxMap::Orientation::Orthogonal) return;
    for (const TmxLayer& layer : m_map.layers) {
        auto node = makeRc<TileMapLayer>(layer, tile, images);
        addChild(node, layer.zOrder);
    }
}

// Returns the first child layer with that name, or null. The map keeps ownership, so the pointer
// must not outlive the child.
TileMapLayer* TileMap::layer(const std::string& name) const {
    for (const auto& c : m_children)
        if (auto* l = dynamic_cast<TileMapLayer*>(c.get()); l && l->layerName() == name) return l;
    return nullptr;
}

std::string TileMap::property(const std::string& name) const { return m_map.properties.getString(name); }

} // namespace bw
