// TmxWriter: see TmxWriter.h.
#include "TmxWriter.h"

#include <algorithm>
#include <cstdio>

#include <pugixml.hpp>

#include "TileCodes.h"

namespace bw::levelgen {
namespace {
// The map is built as one pugixml tree in memory and reaches the disk only in the save call at the
// end of write. Tile layers come from MapTiles, path nodes and building cells from NodeLayout, and
// the turret position straight from the design's codes. Two running counters number the layers and
// the objects across all groups, and both must agree with the "next id" attributes on the map
// element.
constexpr int kCols = LevelDesign::kColumns;
constexpr int kRows = LevelDesign::kRows;
constexpr int kTile = LevelDesign::kTileSize;

std::string pointText(double x, double y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{%.3f,%.3f}", x, y);
    return buf;
}
std::string cellTriple(const LevelDesign::Cell& c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "{%d,%d,%d}", c.x, c.y, c.z);
    return buf;
}
// Without a type the attribute is left out, and the TMX format then reads the value as a string.
void property(pugi::xml_node props, const char* name, const std::string& value, const char* type = nullptr) {
    pugi::xml_node p = props.append_child("property");
    p.append_attribute("name") = name;
    if (type) p.append_attribute("type") = type;
    p.append_attribute("value") = value.c_str();
}
// The counter is taken by reference so that ids stay unique across every object group. Cell (3, 2)
// becomes an object named "3,2" at x 160, y 110, measured from the top-left.
pugi::xml_node cellObject(pugi::xml_node group, int& nextId, int x, int y) {
    pugi::xml_node o = group.append_child("object");
    o.append_attribute("id") = nextId++;
    o.append_attribute("name") = (std::to_string(x) + "," + std::to_string(y)).c_str();
    o.append_attribute("x") = x * kTile + TmxWriter::kObjectInset;
    o.append_attribute("y") = y * kTile + TmxWriter::kObjectInset;
    o.append_attribute("width") = TmxWriter::kObjectSize;
    o.append_attribute("height") = TmxWriter::kObjectSize;
    return o;
}
} // namespace

// Takes the smallest column and row holding an 'S' as the block's top-left cell; one cell further
// on is the corner its four cells share. Rows count downwards but the result has y up, hence the
// subtraction from the map height: a block starting at (12, 6) gives x 650 and y 750 - 350 = 400.
std::string TmxWriter::superTurretPos(const LevelDesign& d) {
    int minX = kCols, minY = kRows;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x)
            if (d.code(x, y) == 'S') minX = std::min(minX, x), minY = std::min(minY, y);
    const int px = (minX + 1) * kTile, py = kRows * kTile - (minY + 1) * kTile;
    char buf[48];
    std::snprintf(buf, sizeof buf, "{%d,%d}", px, py);
    return buf;
}

bool TmxWriter::write(const std::string& path, const LevelDesign& d, const NodeLayout& layout, const MapTiles& tiles,
                      const Tileset& ts, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";

    // One object group per path layer plus the one for building cells.
    const int groups = layout.layers() + 1;
    pugi::xml_node map = doc.append_child("map");
    map.append_attribute("version") = "1.8";
    map.append_attribute("tiledversion") = "1.8.2";
    map.append_attribute("orientation") = "orthogonal";
    map.append_attribute("renderorder") = "right-down";
    map.append_attribute("width") = kCols;
    map.append_attribute("height") = kRows;
    map.append_attribute("tilewidth") = kTile;
    map.append_attribute("tileheight") = kTile;
    map.append_attribute("infinite") = 0;
    // Layers and groups share one id sequence from 1, so this is one past the last. With two tile
    // layers and two path layers there are three groups, ids run to 5 and this is 6. Adding
    // another layer or group below means raising this sum.
    map.append_attribute("nextlayerid") = tiles.layerCount() + groups + 1;
    // Created here to keep its place among the attributes, but filled in only after the objects
    // have been numbered.
    pugi::xml_attribute nextObject = map.append_attribute("nextobjectid");

    pugi::xml_node props = map.append_child("properties");
    property(props, "name", d.name);
    property(props, "superTurretPos", superTurretPos(d));

    pugi::xml_node tileset = map.append_child("tileset");
    // Has to match the gids of MapTiles, which are atlas index plus one, with 0 kept for an empty
    // cell.
    tileset.append_attribute("firstgid") = 1;
    tileset.append_attribute("name") = ts.name.c_str();
    tileset.append_attribute("tilewidth") = kTile;
    tileset.append_attribute("tileheight") = kTile;
    if (ts.spacing > 0) tileset.append_attribute("spacing") = ts.spacing;
    if (ts.margin > 0) tileset.append_attribute("margin") = ts.margin;
    tileset.append_attribute("tilecount") = ts.tileCount;
    tileset.append_attribute("columns") = ts.columns;
    pugi::xml_node image = tileset.append_child("image");
    image.append_attribute("source") = ts.image.c_str();
    image.append_attribute("width") = ts.imageWidth;
    image.append_attribute("height") = ts.imageHeight;

    int layerId = 1;
    for (int l = 0; l < tiles.layerCount(); ++l) {
        pugi::xml_node layer = map.append_child("layer");
        layer.append_attribute("id") = layerId++;
        layer.append_attribute("name") = ("ground" + std::to_string(l)).c_str();
        layer.append_attribute("width") = kCols;
        layer.append_attribute("height") = kRows;
        pugi::xml_node data = layer.append_child("data");
        data.append_attribute("encoding") = "csv";
        std::string csv = "\n";
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kCols; ++x) {
                csv += std::to_string(tiles.gid(l, x, y));
                // The CSV is one list over the whole layer, so a row's last value still needs its
                // comma; only the bottom-right cell goes without.
                if (x + 1 < kCols || y + 1 < kRows) csv += ",";
            }
            csv += "\n";
        }
        data.append_child(pugi::node_pcdata).set_value(csv.c_str());
    }

    int objectId = 1;
    for (int z = 0; z < layout.layers(); ++z) {
        pugi::xml_node group = map.append_child("objectgroup");
        group.append_attribute("id") = layerId++;
        group.append_attribute("name") = ("pathNodes" + std::to_string(z)).c_str();
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kCols; ++x) {
                const LevelDesign::Cell c{x, y, z};
                if (!layout.walkable(c)) continue;
                pugi::xml_node o = cellObject(group, objectId, x, y);
                const auto* sub = layout.subPositions(c);
                const auto* links = layout.explicitLinks(c);
                // An ordinary road cell ends here as a bare object, without an empty properties
                // element.
                if (!sub && !links) continue;
                pugi::xml_node op = o.append_child("properties");
                if (sub) {
                    const char* names[4] = {"subPosX1Y1", "subPosX2Y1", "subPosX1Y2", "subPosX2Y2"};
                    for (size_t i = 0; i < 4; ++i)
                        property(op, names[i], pointText(sub->points[i][0], sub->points[i][1]));
                }
                // A direction without a value is left out, which leaves it to automatic linking.
                // kNoCell does count as a value and is written as {-1,-1,-1}, which keeps that
                // direction unlinked.
                if (links)
                    for (size_t dir = 0; dir < 4; ++dir)
                        if ((*links)[dir]) property(op, NodeLayout::kLinkNames[dir], cellTriple(*(*links)[dir]));
            }
    }
    pugi::xml_node build = map.append_child("objectgroup");
    build.append_attribute("id") = layerId++;
    build.append_attribute("name") = "buildingInfo";
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x) {
            if (!layout.buildable(x, y)) continue;
            pugi::xml_node o = cellObject(build, objectId, x, y);
            property(o.append_child("properties"), "zorder", "0", "int");
        }
    // The counter has moved past the last object by now, which makes it the next free id.
    nextObject = objectId;

    if (!doc.save_file(path.c_str(), " ", pugi::format_default, pugi::encoding_utf8)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace bw::levelgen
