// TmxMap: the TMX reader. One pass over the pugixml tree in document order; the first problem
// found ends the load with one log line naming the file and the reason.
#include "platform/TmxMap.h"

#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/TmxDataDecoder.h"

namespace bw {

namespace {

// The map itself is depth 0, so 32 nested groups are read and a 33rd ends the load. This bounds
// the recursion in readLayers().
constexpr int kMaxGroupDepth = 32;

// Keeps the trailing slash: "maps/a.tmx" gives "maps/", and a bare "a.tmx" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace fs = std::filesystem;

// An empty dir means the current folder. Appending "" leaves exactly one trailing separator, which
// isInside() needs. If the absolute path cannot be found, dir is used as given.
fs::path normalFolder(const std::string& dir) {
    std::error_code ec;
    fs::path full = fs::absolute(dir.empty() ? "." : dir, ec);
    return (ec ? fs::path(dir) : full).lexically_normal() / "";
}

// True when path (absolute and normal) lies inside folder (absolute, normal, ending in '/').
bool isInside(const fs::path& path, const fs::path& folder) {
    // The folder's trailing slash keeps "/data/maps2/a.png" from matching "/data/maps/". The size
    // test refuses the folder itself.
    const std::string p = path.string(), f = folder.string();
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0;
}

// Reads a whole regular file of at most maxBytes into out (a FIFO or device is refused, not waited on).
bool readSmallFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
    std::string why;
    std::optional<std::string> text = Files::readRegularFile(path, maxBytes, &why);
    if (!text) {
        // These tests depend on the wording readRegularFile() gives its reasons; a reworded reason
        // would fall through to the "cannot open" form.
        error = why.rfind("larger than", 0) == 0 ? "file too large"
                : why == "not a regular file"    ? why
                                                 : "cannot open (" + why + ")";
        return false;
    }
    out = std::move(*text);
    return true;
}

// Holds the state of one load. The read methods return false after recording a reason with
// error(), each caller passes the false upwards, and parse() turns it into the log line through
// fail(). A parser is meant for one map, because m_error, m_totalCells and m_tilesetFiles are not
// reset.
class TmxParser {
public:
    TmxParser(std::string baseDir, std::string rootDir, std::string sourceName, bool allowFiles)
        : m_source(std::move(sourceName)), m_allowFiles(allowFiles) {
        // Without file access both folders stay empty and resolve() refuses every name before it
        // would use them. An empty rootDir makes the map's own folder the limit, so
        // "../tiles/a.tsx" is then refused.
        if (m_allowFiles) {
            m_mapDir = normalFolder(baseDir);
            m_root = normalFolder(rootDir.empty() ? baseDir : rootDir);
        }
    }

    std::optional<TmxMap> parse(const void* data, size_t size) {
        // Checked before pugixml builds its tree, which takes memory in proportion to the input.
        if (size > TmxMap::kMaxFileBytes) return fail("file too large");
        pugi::xml_document doc;
        pugi::xml_parse_result result = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
        if (!result) return fail(std::string("XML error at offset ") + std::to_string(result.offset) + ": " +
                                 result.description());
        pugi::xml_node root = doc.child("map");
        if (!root) return fail("no <map> element");
        TmxMap map;
        if (!readMap(root, map)) return fail(m_error);
        return map;
    }

private:
    std::optional<TmxMap> fail(const std::string& reason) {
        BW_LOG_ERROR("TMX %s: %s", m_source.c_str(), reason.c_str());
        return std::nullopt;
    }

    // Keeps the first reason, which comes from the innermost reader and is the most exact; a later
    // call cannot overwrite it. The false result lets callers write "return error(...)".
    bool error(const std::string& reason) {
        if (m_error.empty()) m_error = reason;
        return false;
    }

    // Integer attribute: absent gives the fallback; text that is not a whole number is an error.
    bool readInt(pugi::xml_node node, const char* name, int fallback, int& out, long long minValue = INT_MIN,
                 long long maxValue = INT_MAX) {
        pugi::xml_attribute a = node.attribute(name);
        if (!a) {
            // The fallback is not checked against the range, so a 0 fallback passes even where the
            // minimum is 1. readMap() therefore tests separately that its attributes are present.
            out = fallback;
            return true;
        }
        const char* text = a.value();
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(text, &end, 10);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        // Rejects empty text, trailing characters and out-of-range numbers alike: "12px" stops at
        // "p", and a value too large for long long sets ERANGE. Trailing blanks were skipped
        // above, so "12 " is accepted.
        if (end == text || *end != '\0' || errno == ERANGE || v < minValue || v > maxValue)
            return error(std::string("bad <") + node.name() + "> attribute " + name + "=\"" + text + "\"");
        out = static_cast<int>(v);
        return true;
    }

    bool readUnsigned(pugi::xml_node node, const char* name, uint32_t& out) {
        pugi::xml_attribute a = node.attribute(name);
        if (!a) {
            out = 0;
            return true;
        }
        const char* text = a.value();
        char* end = nullptr;
        errno = 0;
        unsigned long long v = std::strtoull(text, &end, 10);
        // The search for '-' is needed because strtoull accepts a sign and wraps the value round,
        // so "-1" would otherwise not be seen as negative. Unlike readInt(), trailing blanks are
        // an error here.
        if (end == text || *end != '\0' || errno == ERANGE || v > 0xFFFFFFFFull || std::strchr(text, '-'))
            return error(std::string("bad <") + node.name() + "> attribute " + name + "=\"" + text + "\"");
        out = static_cast<uint32_t>(v);
        return true;
    }

    bool readDouble(pugi::xml_node node, const char* name, double fallback, double& out) {
        pugi::xml_attribute a = node.attribute(name);
        if (!a) {
            out = fallback;
            return true;
        }
        const char* text = a.value();
        char* end = nullptr;
        double v = std::strtod(text, &end);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        // strtod also accepts "inf" and "nan" and returns infinity on overflow; the finite test
        // turns all of these into errors.
        if (end == text || *end != '\0' || !std::isfinite(v))
            return error(std::string("bad <") + node.name() + "> attribute " + name + "=\"" + text + "\"");
        out = v;
        return true;
    }

    bool readFloat(pugi::xml_node node, const char* name, float fallback, float& out) {
        double v = 0;
        if (!readDouble(node, name, fallback, v)) return false;
        // The limit lies just under the largest float, about 3.4e38, so the cast below cannot
        // overflow.
        if (std::fabs(v) > 3.0e38) return error(std::string("bad <") + node.name() + "> attribute " + name);
        out = static_cast<float>(v);
        return true;
    }

    bool readBool(pugi::xml_node node, const char* name, bool fallback, bool& out) {
        int v = 0;
        // Only the numbers 0 and 1 pass; the word "true" is an error.
        if (!readInt(node, name, fallback ? 1 : 0, v, 0, 1)) return false;
        out = v != 0;
        return true;
    }

    void readProperties(pugi::xml_node parent, TmxProperties& out) {
        for (pugi::xml_node p : parent.child("properties").children("property")) {
            TmxProperty prop;
            prop.name = p.attribute("name").value();
            prop.type = TmxProperty::typeFromName(p.attribute("type").value());
            // A value attribute wins over element text. A Class property without one keeps an
            // empty value, and the properties nested inside it are not read.
            if (pugi::xml_attribute value = p.attribute("value"))
                prop.value = value.value();
            else if (prop.type != TmxProperty::Type::Class)
                prop.value = p.text().get();  // multi-line strings are stored as element text
            out.items.push_back(std::move(prop));
        }
    }

    // Order matters here. Sizes come first because layers take them as defaults, and tilesets come
    // before layers because object templates look up their tile numbering in m_tilesetFiles.
    bool readMap(pugi::xml_node root, TmxMap& map) {
        map.orientationName = root.attribute("orientation").value();
        const std::string& o = map.orientationName;
        map.orientation = o == "orthogonal"  ? TmxMap::Orientation::Orthogonal
                          : o == "isometric" ? TmxMap::Orientation::Isometric
                          : o == "staggered" ? TmxMap::Orientation::Staggered
                          : o == "hexagonal" ? TmxMap::Orientation::Hexagonal
                                             : TmxMap::Orientation::Unknown;
        map.renderOrder = root.attribute("renderorder").value();
        if (!readInt(root, "width", 0, map.width, 1, TmxMap::kMaxSide)) return false;
        if (!readInt(root, "height", 0, map.height, 1, TmxMap::kMaxSide)) return false;
        if (!readInt(root, "tilewidth", 0, map.tileWidth, 1, TmxMap::kMaxTileSide)) return false;
        if (!readInt(root, "tileheight", 0, map.tileHeight, 1, TmxMap::kMaxTileSide)) return false;
        // An absent attribute has come through readInt() as 0, so this is the test that keeps zero
        // sizes out of the map.
        if (!root.attribute("width") || !root.attribute("height") || !root.attribute("tilewidth") ||
            !root.attribute("tileheight"))
            return error("<map> needs width, height, tilewidth and tileheight");
        // Widened before multiplying so that the product cannot overflow an int.
        if (static_cast<long long>(map.width) * map.height > TmxMap::kMaxCells)
            return error("map too large: " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                         " tiles, more than " + std::to_string(TmxMap::kMaxCells) + " cells");
        const long long drawnW = static_cast<long long>(map.width) * map.tileWidth;
        const long long drawnH = static_cast<long long>(map.height) * map.tileHeight;
        // The side tests come first, so the pixel product is formed only from sides already within
        // the limit.
        if (drawnW > TmxMap::kMaxDrawnSide || drawnH > TmxMap::kMaxDrawnSide || drawnW * drawnH > TmxMap::kMaxDrawnPixels)
            return error("map too large to draw: " + std::to_string(drawnW) + " x " + std::to_string(drawnH) +
                         " pixels");
        bool infinite = false;
        if (!readBool(root, "infinite", false, infinite)) return false;
        if (infinite) return error("infinite maps are not supported");
        readProperties(root, map.properties);

        // Read in document order; the loop after it requires strictly rising first ids, so
        // duplicates fail too. tilesetForGid() stops its search early on the strength of that
        // order.
        for (pugi::xml_node ts : root.children("tileset")) {
            TmxTileset tileset;
            if (!readTilesetRef(ts, tileset)) return false;
            map.tilesets.push_back(std::move(tileset));
        }
        for (size_t i = 1; i < map.tilesets.size(); ++i)
            if (map.tilesets[i].firstGid <= map.tilesets[i - 1].firstGid)
                return error("tilesets out of first-gid order");
        return readLayers(root, map, Inherited{}, 0);
    }

    bool readTilesetRef(pugi::xml_node ts, TmxTileset& tileset) {
        uint32_t firstGid = 0;
        if (!readUnsigned(ts, "firstgid", firstGid)) return false;
        // An absent firstgid reads as 0 and is refused here. The upper limit is the largest id
        // left once the four flag bits are cleared from a raw gid.
        if (firstGid < 1 || firstGid > 0x0FFFFFFF) return error("<tileset> needs a firstgid from 1");
        tileset.firstGid = firstGid;
        std::string source = ts.attribute("source").value();
        // Without a source the tileset is written in the map itself, so its picture is named
        // relative to the map's folder.
        if (source.empty()) return readTilesetBody(ts, tileset, m_mapDir);

        tileset.source = source;
        fs::path path;
        if (!resolve(m_mapDir, source, "external tileset", path)) return false;
        std::string text, why;
        if (!readSmallFile(path.string(), 4u << 20, text, why)) return error("tileset \"" + source + "\": " + why);
        pugi::xml_document doc;
        pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
        if (!result) return error("tileset \"" + source + "\": XML error: " + result.description());
        pugi::xml_node root = doc.child("tileset");
        if (!root) return error("tileset \"" + source + "\": no <tileset> element");
        // Recorded so that applyTemplate() can match a template's tileset to the map's by file.
        // Embedded tilesets have no file and are not listed.
        m_tilesetFiles.emplace_back(path.string(), firstGid);
        // The body comes from the .tsx file, and so does the folder its picture is looked up from.
        // The first gid stays the one in the map, as it belongs to the map's numbering.
        return readTilesetBody(root, tileset, path.parent_path() / "");
    }

    // A file named by another: relative to the folder of the file that names it (absolute names
    // as they are), and refused unless it stays inside the root folder.
    bool resolve(const fs::path& holderDir, const std::string& name, const char* what, fs::path& out) {
        if (!m_allowFiles) return error(std::string(what) + " \"" + name + "\" named by a map read from memory");
        if (name.empty() || name.find('\0') != std::string::npos) return error(std::string("empty ") + what + " name");
        const fs::path named(name);
        // Normalising before the test matters: from /d/maps/, "../../x.png" becomes /x.png and
        // fails against the root /d/, while "../tiles/t.png" becomes /d/tiles/t.png and passes.
        out = (named.is_absolute() ? named : holderDir / named).lexically_normal();
        if (!isInside(out, m_root))
            return error(std::string(what) + " \"" + name + "\" lies outside the map's data folder");
        return true;
    }

    // holderDir: the folder of the file holding this tileset (the map's, or its .tsx file's).
    bool readTilesetBody(pugi::xml_node ts, TmxTileset& tileset, const fs::path& holderDir) {
        tileset.name = ts.attribute("name").value();
        // Absent sizes and counts read as 0 and are accepted, so code using a tileset has to
        // expect zeros.
        if (!readInt(ts, "tilewidth", 0, tileset.tileWidth, 0, TmxMap::kMaxTileSide) ||
            !readInt(ts, "tileheight", 0, tileset.tileHeight, 0, TmxMap::kMaxTileSide) ||
            !readInt(ts, "spacing", 0, tileset.spacing, 0, TmxMap::kMaxSide) ||
            !readInt(ts, "margin", 0, tileset.margin, 0, TmxMap::kMaxSide) ||
            !readInt(ts, "tilecount", 0, tileset.tileCount, 0, 0x0FFFFFFF) ||
            !readInt(ts, "columns", 0, tileset.columns, 0, TmxMap::kMaxSide))
            return false;
        if (pugi::xml_node off = ts.child("tileoffset")) {
            if (!readInt(off, "x", 0, tileset.tileOffsetX, -TmxMap::kMaxSide, TmxMap::kMaxSide) ||
                !readInt(off, "y", 0, tileset.tileOffsetY, -TmxMap::kMaxSide, TmxMap::kMaxSide))
                return false;
        }
        if (pugi::xml_node image = ts.child("image")) {
            std::string src = image.attribute("source").value();
            if (!src.empty()) {
                // Kept relative to the map's folder, the way the drawing code looks pictures up.
                fs::path path;
                if (m_allowFiles) {
                    if (!resolve(holderDir, src, "tileset image", path)) return false;
                    // For a map in /d/maps/ and a tileset in /d/tiles/ naming "t.png", the stored
                    // name is "../tiles/t.png". It may therefore start with ".." although the
                    // picture is inside the root.
                    tileset.imageSource = path.lexically_relative(m_mapDir).string();
                } else if (src.front() == '/' || !isSafeRelative(src)) {
                    return error("tileset image \"" + src + "\" lies outside the map's folder");
                } else {
                    // With no folder to resolve against, only the text is tidied: "a/../b.png" is
                    // stored as "b.png".
                    tileset.imageSource = fs::path(src).lexically_normal().string();
                }
            }
            if (!readInt(image, "width", 0, tileset.imageWidth, 0, 1 << 20) ||
                !readInt(image, "height", 0, tileset.imageHeight, 0, 1 << 20))
                return false;
        }
        readProperties(ts, tileset.properties);
        return true;
    }

    // What a layer takes over from the groups around it. The defaults change nothing, so readMap()
    // passes a fresh one for the top level.
    struct Inherited {
        float opacity = 1.0f;
        bool visible = true;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
    };

    // Common layer attributes combined with those of the enclosing groups.
    bool readLayerCommon(pugi::xml_node node, const Inherited& outer, Inherited& own) {
        float opacity = 1.0f, ox = 0.0f, oy = 0.0f;
        bool visible = true;
        if (!readFloat(node, "opacity", 1.0f, opacity) || !readBool(node, "visible", true, visible) ||
            !readFloat(node, "offsetx", 0.0f, ox) || !readFloat(node, "offsety", 0.0f, oy))
            return false;
        // Opacity multiplies and offsets add: a layer at 0.5 in a group at 0.5 ends at 0.25, and
        // offsets 10 and -4 give 6. One hidden group hides everything inside it.
        own.opacity = outer.opacity * opacity;
        own.visible = outer.visible && visible;
        own.offsetX = outer.offsetX + ox;
        own.offsetY = outer.offsetY + oy;
        return true;
    }

    // Walks the children depth first in document order, which also sets the order of map.layers
    // and map.objectGroups. Groups leave no entry of their own; their values reach the layers
    // through own.
    bool readLayers(pugi::xml_node parent, TmxMap& map, const Inherited& outer, int depth) {
        if (depth > kMaxGroupDepth) return error("group layers nested too deeply");
        for (pugi::xml_node child : parent.children()) {
            const char* kind = child.name();
            if (!std::strcmp(kind, "layer")) {
                if (!readTileLayer(child, map, outer)) return false;
            } else if (!std::strcmp(kind, "objectgroup")) {
                if (!readObjectGroup(child, map, outer)) return false;
            } else if (!std::strcmp(kind, "group")) {
                Inherited own;
                if (!readLayerCommon(child, outer, own)) return false;
                if (!readLayers(child, map, own, depth + 1)) return false;
            }
            // image layers and editor settings carry nothing the game reads
        }
        return true;
    }

    bool readTileLayer(pugi::xml_node node, TmxMap& map, const Inherited& outer) {
        TmxLayer layer;
        layer.name = node.attribute("name").value();
        Inherited own;
        // A layer without its own width and height takes the map's. A size of 0 is allowed here
        // and leads to an expected count of 0.
        if (!readInt(node, "id", 0, layer.id) || !readLayerCommon(node, outer, own) ||
            !readInt(node, "width", map.width, layer.width, 0, TmxMap::kMaxSide) ||
            !readInt(node, "height", map.height, layer.height, 0, TmxMap::kMaxSide))
            return false;
        layer.opacity = own.opacity;
        layer.visible = own.visible;
        layer.offsetX = own.offsetX;
        layer.offsetY = own.offsetY;
        const long long cellCount = static_cast<long long>(layer.width) * layer.height;
        if (cellCount > TmxMap::kMaxCells) return error("layer \"" + layer.name + "\" too large");
        // Summed over all tile layers and checked before decoding, so many layers that each fit
        // the single limit still cannot exceed the total.
        m_totalCells += cellCount;
        if (m_totalCells > TmxMap::kMaxTotalCells) return error("tile layers too large altogether");
        // The number of tile layers stored so far. For layer A, a group holding B and C, then D,
        // the indices are 0, 1, 2 and 3; object groups do not count.
        layer.zOrder = static_cast<int>(map.layers.size());
        readProperties(node, layer.properties);

        pugi::xml_node data = node.child("data");
        // Each way of reading the data has to deliver exactly this many ids. TmxLayer::cellAt()
        // checks only width and height before indexing cells, so a shorter list would be read past
        // its end.
        const size_t expected = static_cast<size_t>(cellCount);
        std::vector<uint32_t> raw;
        if (!data) {
            // Missing data is accepted only for a layer with no cells; raw then stays empty.
            if (expected != 0) return error("layer \"" + layer.name + "\" has no <data>");
        } else if (data.child("chunk")) {
            return error("layer \"" + layer.name + "\" uses chunks (infinite map)");
        } else {
            std::string encoding = data.attribute("encoding").value();
            std::string compression = data.attribute("compression").value();
            std::string why;
            bool ok = false;
            if (encoding == "csv" && compression.empty()) {
                ok = TmxDataDecoder::decodeCsv(data.text().get(), expected, raw, why);
            } else if (encoding == "base64") {
                if (compression.empty())
                    ok = TmxDataDecoder::decodeBase64(data.text().get(), TmxDataDecoder::Compression::None, expected,
                                                      raw, why);
                else if (compression == "zlib")
                    ok = TmxDataDecoder::decodeBase64(data.text().get(), TmxDataDecoder::Compression::Zlib, expected,
                                                      raw, why);
                else if (compression == "gzip")
                    ok = TmxDataDecoder::decodeBase64(data.text().get(), TmxDataDecoder::Compression::Gzip, expected,
                                                      raw, why);
                else
                    why = "unsupported compression \"" + compression + "\"";
            } else if (encoding.empty() && compression.empty()) {
                // Plain XML form, with one <tile> element per cell. A <tile> without a gid reads
                // as 0, an empty cell.
                ok = true;
                for (pugi::xml_node t : data.children("tile")) {
                    // Checked before each push, so an overlong list stops at the first extra tile
                    // instead of being collected whole.
                    if (raw.size() == expected) {
                        ok = false;
                        why = "layer data longer than the layer";
                        break;
                    }
                    uint32_t gid = 0;
                    if (!readUnsigned(t, "gid", gid)) return false;
                    raw.push_back(gid);
                }
                if (ok && raw.size() != expected) {
                    ok = false;
                    why = "layer data has " + std::to_string(raw.size()) + " cells, expected " +
                          std::to_string(expected);
                }
            } else {
                why = "unsupported encoding \"" + encoding + "\"" +
                      (compression.empty() ? std::string() : " with compression \"" + compression + "\"");
            }
            // The decoder's own reason gets the layer's name in front, which the decoder does not
            // know.
            if (!ok) return error("layer \"" + layer.name + "\": " + why);
        }
        layer.cells.resize(raw.size());
        // Splits the flip flags off each raw id, so cells hold plain ids that can be compared with
        // firstGid.
        for (size_t i = 0; i < raw.size(); ++i) layer.cells[i] = TmxCell::fromRaw(raw[i]);
        map.layers.push_back(std::move(layer));
        return true;
    }

    bool readPoints(const char* text, std::vector<Vec2>& out) {
        // "x,y x,y ..."
        const char* p = text;
        // Takes one "x,y" pair per turn. "0,0 10,5" gives two points, and empty text gives none
        // without an error. The comma must follow x directly, and after y only a space or the end
        // of the text is accepted.
        while (*p) {
            while (*p == ' ') ++p;
            if (!*p) break;
            char* end = nullptr;
            double x = std::strtod(p, &end);
            if (end == p || *end != ',') return error("bad polygon points");
            p = end + 1;
            double y = std::strtod(p, &end);
            if (end == p || !std::isfinite(x) || !std::isfinite(y)) return error("bad polygon points");
            out.push_back({static_cast<float>(x), static_cast<float>(y)});
            p = end;
            if (*p && *p != ' ') return error("bad polygon points");
        }
        return true;
    }

    // An object made from a template (a .tx file): the template's object with the instance's own
    // attributes, shape and properties laid over it, as Tiled does. The template's tile is moved
    // into the map's numbering through the tileset both name.
    bool applyTemplate(pugi::xml_node element, pugi::xml_document& doc, pugi::xml_node& out) {
        const std::string name = element.attribute("template").value();
        fs::path path;
        if (!resolve(m_mapDir, name, "object template", path)) return false;
        // A reference into the map, so filling it in below also fills the cache. Objects sharing a
        // template parse its file once per load.
        std::shared_ptr<pugi::xml_document>& cached = m_templates[path.string()];
        if (!cached) {
            std::string text, why;
            if (!readSmallFile(path.string(), 1u << 20, text, why)) return error("template \"" + name + "\": " + why);
            auto parsed = std::make_shared<pugi::xml_document>();
            if (!parsed->load_buffer(text.data(), text.size()))
                return error("template \"" + name + "\": not readable XML");
            cached = parsed;
        }
        pugi::xml_node tpl = cached->child("template");
        pugi::xml_node source = tpl.child("object");
        if (!source) return error("template \"" + name + "\" holds no <object>");
        // A copy in the caller's document: the changes below must not reach the cached template,
        // which later objects start from.
        pugi::xml_node merged = doc.append_copy(source);
        // The template's own id must not pass for the instance's, which arrives with the
        // attributes below. Removing "template" means a template is not followed to a further one.
        merged.remove_attribute("id");
        merged.remove_attribute("template");

        // An instance with its own gid already uses the map's numbering and needs no conversion;
        // the attribute loop below copies it over.
        if (source.attribute("gid") && !element.attribute("gid")) {
            uint32_t raw = 0, templateFirst = 0;
            pugi::xml_node ts = tpl.child("tileset");
            if (!readUnsigned(source, "gid", raw) || !readUnsigned(ts, "firstgid", templateFirst)) return false;
            fs::path tilesetPath;
            uint32_t mapFirst = 0;
            // A tileset without a source, or one whose file the map does not list, leaves mapFirst
            // at 0, which no real tileset has.
            if (ts.attribute("source") &&
                resolve(path.parent_path() / "", ts.attribute("source").value(), "template tileset", tilesetPath)) {
                for (const auto& [file, first] : m_tilesetFiles)
                    if (file == tilesetPath.string()) mapFirst = first;
            }
            // resolve() may have refused the tileset's path inside the condition above. That has
            // to end the load, unlike a tileset the map merely does not use.
            if (!m_error.empty()) return false;
            const uint32_t id = raw & ~TmxCell::kFlagMask;
            // Removed in either case, since the template's number would mean a different tile in
            // the map.
            merged.remove_attribute("gid");
            if (mapFirst == 0 || id < templateFirst) {
                BW_LOG_WARN("TMX %s: template \"%s\" uses a tileset the map does not; its object has no tile",
                            m_source.c_str(), name.c_str());
            } else {
                // Template gid 5 with first gid 1 is tile 4 of its set; if the map gives that set
                // first gid 101, the result is 105. The sum is 64-bit so that the range test sees
                // the true value.
                const uint64_t mapped = uint64_t(id - templateFirst) + mapFirst;
                if (mapped > ~TmxCell::kFlagMask) return error("template \"" + name + "\": tile id out of range");
                // The flip flags are put back on top of the converted id, so a flipped template
                // tile stays flipped.
                merged.append_attribute("gid") = static_cast<unsigned>(mapped | (raw & TmxCell::kFlagMask));
            }
        }
        // Each attribute on the instance overrides the template's, and those it leaves out keep
        // the template's value.
        for (pugi::xml_attribute a : element.attributes()) {
            if (!std::strcmp(a.name(), "template")) continue;
            pugi::xml_attribute own = merged.attribute(a.name());
            (own ? own : merged.append_attribute(a.name())).set_value(a.value());
        }
        static const char* const kShapes[] = {"ellipse", "point", "polygon", "polyline", "text"};
        bool ownShape = false;
        for (const char* shape : kShapes) ownShape = ownShape || element.child(shape);
        // An own shape replaces the template's entirely. Leaving both would let readObjectGroup()
        // pick by its fixed order, so a template ellipse would win over the instance's polygon.
        if (ownShape) {
            for (const char* shape : kShapes)
                while (pugi::xml_node old = merged.child(shape)) merged.remove_child(old);
            for (const char* shape : kShapes)
                if (pugi::xml_node mine = element.child(shape)) merged.append_copy(mine);
        }
        if (pugi::xml_node ownProps = element.child("properties")) {
            pugi::xml_node props = merged.child("properties");
            if (!props) props = merged.append_child("properties");
            for (pugi::xml_node p : ownProps.children("property")) {
                const char* propName = p.attribute("name").value();
                // Removes same-named template properties before adding the instance's, so the
                // merged list does not hold both values. An overridden property moves to the end.
                while (pugi::xml_node old = props.find_child_by_attribute("property", "name", propName))
                    props.remove_child(old);
                props.append_copy(p);
            }
        }
        out = merged;
        return true;
    }

    bool readObjectGroup(pugi::xml_node node, TmxMap& map, const Inherited& outer) {
        TmxObjectGroup group;
        group.name = node.attribute("name").value();
        Inherited own;
        if (!readInt(node, "id", 0, group.id) || !readLayerCommon(node, outer, own)) return false;
        group.opacity = own.opacity;
        group.visible = own.visible;
        group.offsetX = own.offsetX;
        group.offsetY = own.offsetY;
        readProperties(node, group.properties);
        for (pugi::xml_node element : node.children("object")) {
            // Owns the merged copy o may point to, so it has to live until this object has been
            // read completely. A fresh one for each object keeps merged nodes apart.
            pugi::xml_document instance;
            pugi::xml_node o = element;
            if (element.attribute("template") && !applyTemplate(element, instance, o)) return false;
            TmxObject object;
            object.name = o.attribute("name").value();
            // The kind of an object may be stored as "type" or "class"; "type" wins when present,
            // even if empty.
            object.type = o.attribute("type") ? o.attribute("type").value() : o.attribute("class").value();
            uint32_t gid = 0;
            if (!readInt(o, "id", 0, object.id) || !readDouble(o, "x", 0.0, object.x) ||
                !readDouble(o, "y", 0.0, object.y) || !readDouble(o, "width", 0.0, object.width) ||
                !readDouble(o, "height", 0.0, object.height) || !readDouble(o, "rotation", 0.0, object.rotation) ||
                !readBool(o, "visible", true, object.visible) || !readUnsigned(o, "gid", gid))
                return false;
            // Without a gid this gives an empty cell, so tile.empty() tells that the object has no
            // tile picture.
            object.tile = TmxCell::fromRaw(gid);
            if (o.child("ellipse")) object.shape = TmxObject::Shape::Ellipse;
            else if (o.child("point")) object.shape = TmxObject::Shape::Point;
            else if (o.child("text")) object.shape = TmxObject::Shape::Text;
            else if (pugi::xml_node poly = o.child("polygon")) {
                object.shape = TmxObject::Shape::Polygon;
                if (!readPoints(poly.attribute("points").value(), object.points)) return false;
            } else if (pugi::xml_node line = o.child("polyline")) {
                object.shape = TmxObject::Shape::Polyline;
                if (!readPoints(line.attribute("points").value(), object.points)) return false;
            }
            readProperties(o, object.properties);
            group.objects.push_back(std::move(object));
        }
        map.objectGroups.push_back(std::move(group));
        return true;
    }

    // Counts how deep the path is after each part. "a/../b.png" goes 1, 0, 1 and passes;
    // "a/../../b.png" drops to -1 and fails, even if later parts would go down again.
    static bool isSafeRelative(const std::string& name) {
        int depth = 0;
        for (const auto& part : fs::path(name)) {
            if (part == "..") {
                if (--depth < 0) return false;
            } else if (part != "." && !part.empty()) {
                ++depth;
            }
        }
        return true;
    }

    fs::path m_mapDir;  // absolute, normal, with a trailing '/'
    // Tilesets, pictures and templates named by the map must lie inside this folder; absolute and
    // ending in a separator like m_mapDir.
    fs::path m_root;
    std::string m_source;
    bool m_allowFiles;
    std::vector<std::pair<std::string, uint32_t>> m_tilesetFiles;  // resolved .tsx path, first gid
    // Parsed templates by resolved path, kept for the length of one load.
    std::map<std::string, std::shared_ptr<pugi::xml_document>> m_templates;
    long long m_totalCells = 0;
    // The first reason found; empty as long as nothing has failed.
    std::string m_error;
};

} // namespace

std::optional<TmxMap> TmxMap::loadFile(const std::string& path, const std::string& rootDir) {
    std::string text, why;
    if (!readSmallFile(path, kMaxFileBytes, text, why)) {
        BW_LOG_ERROR("TMX %s: %s", path.c_str(), why.c_str());
        return std::nullopt;
    }
    std::string dir = folderOf(path);
    if (dir.empty()) dir = "./";
    // The map has to lie inside the root too, judged after normalising both paths. With an empty
    // rootDir there is nothing to check, as the map's folder becomes the root.
    if (!rootDir.empty() && !isInside(fs::absolute(path).lexically_normal(), normalFolder(rootDir))) {
        BW_LOG_ERROR("TMX %s: the map lies outside its data folder %s", path.c_str(), rootDir.c_str());
        return std::nullopt;
    }
    return TmxParser(dir, rootDir, path, true).parse(text.data(), text.size());
}

std::optional<TmxMap> TmxMap::loadFromMemory(const void* data, size_t size, const std::string& baseDir,
                                             const std::string& sourceName) {
    // An empty baseDir turns file access off: external tilesets and templates then fail the load,
    // while embedded tilesets keep their picture names as relative text.
    return TmxParser(baseDir, baseDir, sourceName, !baseDir.empty()).parse(data, size);
}

// With duplicate names the first in document order wins. The pointer leads into layers and is
// valid only while that vector is unchanged.
const TmxLayer* TmxMap::findLayer(const std::string& name) const {
    for (const auto& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

const TmxObjectGroup* TmxMap::findObjectGroup(const std::string& name) const {
    for (const auto& g : objectGroups)
        if (g.name == name) return &g;
    return nullptr;
}

const TmxTileset* TmxMap::tilesetForGid(uint32_t gid) const {
    const TmxTileset* found = nullptr;
    for (const auto& t : tilesets) {
        // Relies on the rising order readMap() enforces. With first gids 1 and 101, gid 100 finds
        // the first tileset and 101 the second. tileCount is not looked at, so an id past the last
        // tileset's tiles still finds that tileset. Pass ids without flip flags.
        if (t.firstGid > gid) break;
        found = &t;
    }
    return gid == 0 ? nullptr : found;
}

// Subtracts both y and height from the map's pixel height: in a map 320 high, an object at y 100
// with height 20 gets 200. The sum stays in double until the final cast.
Vec2 TmxMap::bottomUpPosition(const TmxObject& object) const {
    return {static_cast<float>(object.x),
            static_cast<float>(static_cast<double>(pixelHeight()) - object.y - object.height)};
}

const char* TmxMap::orientationText(Orientation orientation) {
    switch (orientation) {
    case Orientation::Orthogonal: return "orthogonal";
    case Orientation::Isometric: return "isometric";
    case Orientation::Staggered: return "staggered";
    case Orientation::Hexagonal: return "hexagonal";
    // Covers Unknown, which readMap() sets for a name it does not recognise; the text from the
    // file stays in orientationName.
    default: return "unknown";
    }
}

} // namespace bw
