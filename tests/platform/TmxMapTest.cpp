// TmxMap: the fixture maps in every layer encoding (one saved by Tiled itself), an external
// tileset, group layers, flip flags, typed properties, and a table of broken documents that must
// each yield no map and one log line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/TmxDataDecoder.h"
#include "platform/TmxMap.h"

namespace {

using bw::TmxCell;
using bw::TmxMap;
using bw::TmxProperty;

std::string fixture(const std::string& name) { return std::string(BULWARK_TEST_FIXTURES_DIR) + "/maps/" + name; }

class LogLines {
public:
    LogLines() {
        bw::Log::setSink([this](bw::LogLevel level, const std::string& line) {
            if (level >= bw::LogLevel::Warn) lines.push_back(line);
        });
    }
    ~LogLines() { bw::Log::setSink(nullptr); }
    std::vector<std::string> lines;
};

std::vector<uint32_t> gids(const bw::TmxLayer& layer) {
    std::vector<uint32_t> out;
    for (const auto& c : layer.cells) out.push_back(c.gid);
    return out;
}

// What every encoding fixture holds (see encoding_csv.tmx).
void expectStandardContent(const TmxMap& map, const std::string& file) {
    SCOPED_TRACE(file);
    EXPECT_EQ(map.orientation, TmxMap::Orientation::Orthogonal);
    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.height, 3);
    EXPECT_EQ(map.tileWidth, 50);
    EXPECT_EQ(map.tileHeight, 50);
    EXPECT_EQ(map.pixelHeight(), 150);

    const TmxProperty* p = map.properties.find("rounds");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, TmxProperty::Type::Int);
    EXPECT_EQ(p->asInt(), 12);
    EXPECT_EQ(map.properties.find("speed")->type, TmxProperty::Type::Float);
    EXPECT_DOUBLE_EQ(map.properties.getDouble("speed"), 1.25);
    EXPECT_EQ(map.properties.find("night")->type, TmxProperty::Type::Bool);
    EXPECT_TRUE(map.properties.getBool("night"));
    EXPECT_EQ(map.properties.find("tint")->type, TmxProperty::Type::Color);
    EXPECT_EQ(map.properties.getString("superTurretPos"), "{125,75}");
    EXPECT_EQ(map.properties.getString("notes"), "first line\nsecond line");

    ASSERT_EQ(map.layers.size(), 2u);
    const bw::TmxLayer& g0 = map.layers[0];
    EXPECT_EQ(g0.name, "ground0");
    EXPECT_EQ(g0.zOrder, 0);
    EXPECT_EQ(gids(g0), (std::vector<uint32_t>{1, 2, 3, 0, 5, 6, 7, 8, 9, 10, 0, 12}));
    EXPECT_EQ(g0.cellAt(2, 0), (TmxCell{3, true, false, false}));
    EXPECT_EQ(g0.cellAt(0, 1), (TmxCell{5, false, true, false}));
    EXPECT_EQ(g0.cellAt(2, 1), (TmxCell{7, false, false, true}));
    EXPECT_EQ(g0.cellAt(1, 2), (TmxCell{10, true, true, true}));
    EXPECT_EQ(g0.cellAt(1, 0), (TmxCell{2, false, false, false}));
    EXPECT_TRUE(g0.cellAt(4, 0).empty());
    EXPECT_TRUE(g0.visible);
    const bw::TmxLayer& g1 = map.layers[1];
    EXPECT_EQ(g1.name, "ground1");
    EXPECT_EQ(g1.zOrder, 1);
    EXPECT_EQ(gids(g1), (std::vector<uint32_t>{0, 0, 4, 4, 0, 0, 0, 4, 11, 11, 11, 11}));
    EXPECT_FLOAT_EQ(g1.opacity, 0.5f);
    EXPECT_FALSE(g1.visible);
    EXPECT_FLOAT_EQ(g1.offsetX, 3);
    EXPECT_FLOAT_EQ(g1.offsetY, -4);
    EXPECT_EQ(map.findLayer("ground1"), &g1);

    ASSERT_EQ(map.tilesets.size(), 1u);
    EXPECT_EQ(map.tilesets[0].firstGid, 1u);
    EXPECT_EQ(map.tilesets[0].name, "terrain");
    EXPECT_EQ(map.tilesets[0].spacing, 2);
    EXPECT_EQ(map.tilesets[0].margin, 1);
    EXPECT_EQ(map.tilesets[0].columns, 4);
    EXPECT_EQ(map.tilesets[0].imageWidth, 207);
    EXPECT_EQ(map.tilesetForGid(12), &map.tilesets[0]);
    EXPECT_EQ(map.tilesetForGid(0), nullptr);

    ASSERT_EQ(map.objectGroups.size(), 2u);
    const bw::TmxObjectGroup* nodes = map.findObjectGroup("pathNodes0");
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->objects.size(), 2u);
    const bw::TmxObject& spawn = nodes->objects[0];
    EXPECT_EQ(spawn.id, 1);
    EXPECT_EQ(spawn.name, "spawn");
    EXPECT_EQ(spawn.type, "node");
    EXPECT_DOUBLE_EQ(spawn.x, 0);
    EXPECT_DOUBLE_EQ(spawn.y, 50);
    EXPECT_DOUBLE_EQ(spawn.width, 50);
    EXPECT_DOUBLE_EQ(spawn.height, 50);
    EXPECT_EQ(spawn.properties.getString("rightNode"), "{1,1,0}");
    EXPECT_EQ(spawn.properties.find("weight")->type, TmxProperty::Type::Float);
    EXPECT_DOUBLE_EQ(spawn.properties.getDouble("weight"), 2.5);
    EXPECT_EQ(map.bottomUpPosition(spawn), (bw::Vec2{0, 50}));
    const bw::TmxObject& second = nodes->objects[1];
    EXPECT_DOUBLE_EQ(second.x, 60.5);
    EXPECT_EQ(map.bottomUpPosition(second), (bw::Vec2{60.5f, 0}));
    const bw::TmxObjectGroup* building = map.findObjectGroup("buildingInfo");
    ASSERT_NE(building, nullptr);
    ASSERT_EQ(building->objects.size(), 1u);
    EXPECT_EQ(building->objects[0].properties.find("zorder")->type, TmxProperty::Type::Int);
    EXPECT_EQ(building->objects[0].properties.getInt("zorder"), 3);
}

TEST(TmxMap, EveryLayerEncodingDecodesTheSameMap) {
    for (const char* file : {"encoding_csv.tmx", "encoding_base64.tmx", "encoding_zlib.tmx", "encoding_gzip.tmx",
                             "encoding_xml.tmx", "external_tileset.tmx", "tiled_saved_zlib.tmx"}) {
        auto map = TmxMap::loadFile(fixture(file));
        ASSERT_TRUE(map) << file;
        expectStandardContent(*map, file);
    }
}

TEST(TmxMap, ExternalTilesetIsReadRelativeToTheMap) {
    auto map = TmxMap::loadFile(fixture("external_tileset.tmx"));
    ASSERT_TRUE(map);
    const bw::TmxTileset& ts = map->tilesets.at(0);
    EXPECT_EQ(ts.source, "tilesets/terrain.tsx");
    EXPECT_EQ(ts.tileCount, 12);
    EXPECT_EQ(ts.tileWidth, 50);
    EXPECT_EQ(ts.imageSource, "tilesets/../images/terrain.png");
    auto embedded = TmxMap::loadFile(fixture("encoding_csv.tmx"));
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->tilesets.at(0).imageSource, "images/terrain.png");
    EXPECT_TRUE(embedded->tilesets.at(0).source.empty());
}

TEST(TmxMap, GroupLayersFlattenInDocumentOrder) {
    for (const char* file : {"group_layers.tmx", "tiled_saved_groups.tmx"}) {
        SCOPED_TRACE(file);
        auto map = TmxMap::loadFile(fixture(file));
        ASSERT_TRUE(map);
        ASSERT_EQ(map->layers.size(), 3u);
        EXPECT_EQ(map->layers[0].name, "ground0");
        EXPECT_EQ(map->layers[1].name, "bridge");
        EXPECT_EQ(map->layers[2].name, "ground2");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(map->layers[i].zOrder, i);
        // Opacity multiplies, offsets add up through the groups.
        EXPECT_FLOAT_EQ(map->layers[1].opacity, 0.25f);
        EXPECT_FLOAT_EQ(map->layers[1].offsetX, 11);
        EXPECT_FLOAT_EQ(map->layers[1].offsetY, 5);
        EXPECT_TRUE(map->layers[1].visible);
        EXPECT_EQ(gids(map->layers[2]), gids(map->layers[1]));
        ASSERT_EQ(map->objectGroups.size(), 2u);
        EXPECT_EQ(map->objectGroups[0].name, "pathNodes1");
        EXPECT_FALSE(map->objectGroups[0].visible);
        EXPECT_FLOAT_EQ(map->objectGroups[0].offsetY, 7);
        EXPECT_EQ(map->objectGroups[1].name, "pathNodes0");
    }
}

TEST(TmxMap, OtherOrientationsLoadAndSayWhatTheyAre) {
    const char* text = R"(<map orientation="isometric" width="2" height="2" tilewidth="64" tileheight="32">
 <layer name="a" width="2" height="2"><data encoding="csv">1,2,3,4</data></layer></map>)";
    auto map = TmxMap::loadFromMemory(text, std::strlen(text));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->orientation, TmxMap::Orientation::Isometric);
    EXPECT_EQ(map->orientationName, "isometric");
    EXPECT_EQ(gids(map->layers[0]), (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST(TmxMap, MemoryAndFileLoadsAgreeAndMemoryRefusesExternalFiles) {
    auto fromFile = TmxMap::loadFile(fixture("encoding_gzip.tmx"));
    ASSERT_TRUE(fromFile);
    FILE* f = std::fopen(fixture("external_tileset.tmx").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string text(8192, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    LogLines log;
    EXPECT_FALSE(TmxMap::loadFromMemory(text.data(), text.size()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("external tileset"), std::string::npos) << log.lines[0];
    auto withBase = TmxMap::loadFromMemory(text.data(), text.size(), fixture(""), "external_tileset.tmx");
    ASSERT_TRUE(withBase);
    EXPECT_EQ(gids(withBase->layers[0]), gids(fromFile->layers[0]));
}

struct BrokenCase {
    const char* what;
    std::string text;
    const char* reason;  // part of the log line
};

std::string mapWith(const std::string& attrs, const std::string& body) {
    return "<map orientation=\"orthogonal\" " + attrs + ">" + body + "</map>";
}

std::string smallMap(const std::string& body) { return mapWith(R"(width="2" height="2" tilewidth="50" tileheight="50")", body); }

TEST(TmxMap, BrokenDocumentsGiveNoMapAndOneLine) {
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "<group>";
    for (int i = 0; i < 40; ++i) deep += "</group>";
    const BrokenCase cases[] = {
        {"not xml", "this is not a map", "XML error"},
        {"unclosed", "<map width=\"2\"", "XML error"},
        {"wrong root", "<tileset/>", "no <map>"},
        {"no size", "<map orientation=\"orthogonal\"/>", "needs width"},
        {"zero tile", mapWith(R"(width="2" height="2" tilewidth="0" tileheight="50")", ""), "tilewidth"},
        {"huge width", mapWith(R"(width="100000000" height="2" tilewidth="50" tileheight="50")", ""), "width"},
        {"negative height", mapWith(R"(width="2" height="-3" tilewidth="50" tileheight="50")", ""), "height"},
        {"width not a number", mapWith(R"(width="2x" height="2" tilewidth="50" tileheight="50")", ""), "width"},
        {"too many cells", mapWith(R"(width="16384" height="16384" tilewidth="1" tileheight="1")", ""), "too large"},
        {"infinite", mapWith(R"(width="2" height="2" tilewidth="50" tileheight="50" infinite="1")", ""), "infinite"},
        {"csv short", smallMap(R"(<layer name="g"><data encoding="csv">1,2,3</data></layer>)"), "expected 4"},
        {"csv long", smallMap(R"(<layer name="g"><data encoding="csv">1,2,3,4,5</data></layer>)"), "longer"},
        {"csv junk", smallMap(R"(<layer name="g"><data encoding="csv">1,2,x,4</data></layer>)"), "invalid CSV"},
        {"csv overflow", smallMap(R"(<layer name="g"><data encoding="csv">1,2,3,4294967296</data></layer>)"),
         "out of range"},
        {"base64 short", smallMap(R"(<layer name="g"><data encoding="base64">AQAAAAIAAAA=</data></layer>)"),
         "expected 16"},
        {"base64 junk", smallMap(R"(<layer name="g"><data encoding="base64">!!!!</data></layer>)"), "invalid base64"},
        {"zlib corrupt", smallMap(R"(<layer name="g"><data encoding="base64" compression="zlib">AAAAAAAA</data></layer>)"),
         "compressed"},
        // 4 zero cells deflated, then cut short.
        {"gzip truncated", smallMap(R"(<layer name="g"><data encoding="base64" compression="gzip">H4sIAAAAAAAC/2NggAEA</data></layer>)"),
         "layer"},
        {"zstd", smallMap(R"(<layer name="g"><data encoding="base64" compression="zstd">AAAA</data></layer>)"),
         "unsupported compression"},
        {"unknown encoding", smallMap(R"(<layer name="g"><data encoding="hex">00</data></layer>)"),
         "unsupported encoding"},
        {"chunks", smallMap(R"(<layer name="g"><data encoding="csv"><chunk x="0" y="0" width="2" height="2">1,2,3,4</chunk></data></layer>)"),
         "chunks"},
        {"layer too big", smallMap(R"(<layer name="g" width="16384" height="16384"><data encoding="csv">1</data></layer>)"),
         "too large"},
        {"no data", smallMap(R"(<layer name="g"/>)"), "no <data>"},
        {"xml tiles long", smallMap(R"(<layer name="g"><data><tile/><tile/><tile/><tile/><tile/></data></layer>)"),
         "longer"},
        {"bad firstgid", smallMap(R"(<tileset firstgid="0" tilewidth="50" tileheight="50"/>)"), "firstgid"},
        {"tilesets out of order", smallMap(R"(<tileset firstgid="5"/><tileset firstgid="2"/>)"), "order"},
        {"bad object x", smallMap(R"(<objectgroup><object x="nan"/></objectgroup>)"), "attribute x"},
        {"bad polygon", smallMap(R"(<objectgroup><object><polygon points="1,2 3"/></object></objectgroup>)"),
         "polygon"},
        {"deep groups", smallMap(deep), "nested"},
    };
    for (const auto& c : cases) {
        LogLines log;
        auto map = TmxMap::loadFromMemory(c.text.data(), c.text.size());
        EXPECT_FALSE(map) << c.what;
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_NE(log.lines[0].find("TMX"), std::string::npos) << c.what << ": " << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << c.what << ": " << log.lines[0];
    }
}

TEST(TmxMap, BrokenFilesGiveNoMap) {
    struct Case { const char* file; const char* reason; };
    const Case cases[] = {
        {"broken_truncated.tmx", "XML error"},
        {"broken_short_layer.tmx", "expected 12"},
        {"does_not_exist.tmx", "cannot open"},
        {"tilesets", "not a regular file"},
    };
    for (const auto& c : cases) {
        LogLines log;
        EXPECT_FALSE(TmxMap::loadFile(fixture(c.file))) << c.file;
        ASSERT_EQ(log.lines.size(), 1u) << c.file;
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.file), std::string::npos) << log.lines[0];
    }
    // A map naming a tileset file that is missing.
    const char* text = R"(<map orientation="orthogonal" width="1" height="1" tilewidth="50" tileheight="50">
 <tileset firstgid="1" source="missing.tsx"/></map>)";
    LogLines log;
    EXPECT_FALSE(TmxMap::loadFromMemory(text, std::strlen(text), fixture(""), "missing_tileset.tmx"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("missing.tsx"), std::string::npos) << log.lines[0];
}

TEST(TmxDataDecoder, ExactLengthsOnly) {
    std::vector<uint32_t> out;
    std::string error;
    EXPECT_TRUE(bw::TmxDataDecoder::decodeCsv(" 1,\n 2 ,3\n", 3, out, error));
    EXPECT_EQ(out, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_FALSE(bw::TmxDataDecoder::decodeCsv("1,,2", 3, out, error));
    EXPECT_FALSE(bw::TmxDataDecoder::decodeCsv("1,2,", 3, out, error));
    EXPECT_TRUE(bw::TmxDataDecoder::decodeCsv("", 0, out, error));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(bw::TmxDataDecoder::base64Decode("AQID\nBA==", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_FALSE(bw::TmxDataDecoder::base64Decode("AQ==AQ", bytes));
}

} // namespace
