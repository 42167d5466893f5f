// TmxMap: the fixture maps in every layer encoding (one saved by Tiled itself), an external
// tileset, group layers, flip flags, typed properties, and a table of broken documents that must
// each yield no map and one log line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "platform/Log.h"
#include "platform/TmxDataDecoder.h"
#include "platform/TmxMap.h"

namespace {

using bw::TmxCell;
using bw::TmxMap;
using bw::TmxProperty;

// An empty name gives the maps folder itself with a trailing slash, which the memory loads below
// pass as their base directory.
std::string fixture(const std::string& name) { return std::string(BULWARK_TEST_FIXTURES_DIR) + "/maps/" + name; }

// Collects the log lines written while it lives, so a test can count them. The destructor clears
// the sink instead of putting an earlier one back, so two of these must not be alive at the same
// time.
class LogLines {
public:
    LogLines() {
        // The sink keeps this object's address, so the object must stay where it is until its
        // destructor has removed the sink.
        bw::Log::setSink([this](bw::LogLevel level, const std::string& line) {
            // Lines below Warn are dropped, because the tests expect exactly one line per refused
            // document and chatter at lower levels would upset that count.
            if (level >= bw::LogLevel::Warn) lines.push_back(line);
        });
    }
    ~LogLines() { bw::Log::setSink(nullptr); }
    std::vector<std::string> lines;
};

// Keeps the bare tile numbers and leaves out the flip flags, so two layers that differ only in
// flips compare equal here. Flips have to be checked through cellAt.
std::vector<uint32_t> gids(const bw::TmxLayer& layer) {
    std::vector<uint32_t> out;
    for (const auto& c : layer.cells) out.push_back(c.gid);
    return out;
}

// What every encoding fixture holds (see encoding_csv.tmx).
void expectStandardContent(const TmxMap& map, const std::string& file) {
    // The same checks run for seven files, so each failure message has to carry the file name.
    SCOPED_TRACE(file);
    EXPECT_EQ(map.orientation, TmxMap::Orientation::Orthogonal);
    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.height, 3);
    EXPECT_EQ(map.tileWidth, 50);
    EXPECT_EQ(map.tileHeight, 50);
    // Height in tiles times tile height: 3 * 50 = 150. The bottom-up positions checked further
    // down are measured against this value.
    EXPECT_EQ(map.pixelHeight(), 150);

    const TmxProperty* p = map.properties.find("rounds");
    // A failing ASSERT leaves only this helper. The calling test goes on with its next file.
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
    // Cells are stored row by row, 4 to a row, so index 6 is column 2 of row 1 and holds 7. The
    // flipped cells show their plain tile number here, which means the flip bits have already been
    // taken out of the gid.
    EXPECT_EQ(gids(g0), (std::vector<uint32_t>{1, 2, 3, 0, 5, 6, 7, 8, 9, 10, 0, 12}));
    // Three cells carry one flag each, so a mix-up between two flags shows. A cell with all three
    // flags and one with none follow.
    EXPECT_EQ(g0.cellAt(2, 0), (TmxCell{3, true, false, false}));
    EXPECT_EQ(g0.cellAt(0, 1), (TmxCell{5, false, true, false}));
    EXPECT_EQ(g0.cellAt(2, 1), (TmxCell{7, false, false, true}));
    EXPECT_EQ(g0.cellAt(1, 2), (TmxCell{10, true, true, true}));
    EXPECT_EQ(g0.cellAt(1, 0), (TmxCell{2, false, false, false}));
    // Column 4 is one past the last. It must read as empty and not run on into the next row, where
    // index 4 holds tile 5.
    EXPECT_TRUE(g0.cellAt(4, 0).empty());
    EXPECT_TRUE(g0.visible);
    const bw::TmxLayer& g1 = map.layers[1];
    EXPECT_EQ(g1.name, "ground1");
    EXPECT_EQ(g1.zOrder, 1);
    EXPECT_EQ(gids(g1), (std::vector<uint32_t>{0, 0, 4, 4, 0, 0, 0, 4, 11, 11, 11, 11}));
    EXPECT_FLOAT_EQ(g1.opacity, 0.5f);
    EXPECT_FALSE(g1.visible);
    // The two offsets differ in size and sign, so swapping x and y or losing the minus would be
    // noticed.
    EXPECT_FLOAT_EQ(g1.offsetX, 3);
    EXPECT_FLOAT_EQ(g1.offsetY, -4);
    // Compares addresses: the lookup must return the layer held by the map, not a copy.
    EXPECT_EQ(map.findLayer("ground1"), &g1);

    ASSERT_EQ(map.tilesets.size(), 1u);
    EXPECT_EQ(map.tilesets[0].firstGid, 1u);
    EXPECT_EQ(map.tilesets[0].name, "terrain");
    EXPECT_EQ(map.tilesets[0].spacing, 2);
    EXPECT_EQ(map.tilesets[0].margin, 1);
    EXPECT_EQ(map.tilesets[0].columns, 4);
    // Fits the sheet's layout: a margin of 1, four tiles of 50 and three gaps of 2 make 1 + 200 +
    // 6 = 207.
    EXPECT_EQ(map.tilesets[0].imageWidth, 207);
    // 12 is the highest gid the layers use and belongs to the only tileset. Gid 0 marks an empty
    // cell, so it belongs to none.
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
    // Object positions in the file count down from the top edge, while this one counts up from the
    // bottom to the object's lower edge: 150 - 50 - 50 = 50. Leaving out the object's height would
    // give 100.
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

// One set of expectations serves all the files, so an encoding that decodes differently fails
// against the same numbers as the others. The external tileset and the files with Tiled's name go
// through it too.
TEST(TmxMap, EveryLayerEncodingDecodesTheSameMap) {
    for (const char* file : {"encoding_csv.tmx", "encoding_base64.tmx", "encoding_zlib.tmx", "encoding_gzip.tmx",
                             "encoding_xml.tmx", "external_tileset.tmx", "tiled_saved_zlib.tmx"}) {
        auto map = TmxMap::loadFile(fixture(file));
        // The map is dereferenced on the next line, so a file that does not load ends the test
        // here and the files after it are not tried.
        ASSERT_TRUE(map) << file;
        expectStandardContent(*map, file);
    }
}

// Loads the same tileset once from its own file and once embedded in the map. Both must give the
// same picture path, so code using the map need not care which way it was stored.
TEST(TmxMap, ExternalTilesetIsReadRelativeToTheMap) {
    auto map = TmxMap::loadFile(fixture("external_tileset.tmx"));
    ASSERT_TRUE(map);
    const bw::TmxTileset& ts = map->tilesets.at(0);
    EXPECT_EQ(ts.source, "tilesets/terrain.tsx");
    EXPECT_EQ(ts.tileCount, 12);
    EXPECT_EQ(ts.tileWidth, 50);
    EXPECT_EQ(ts.imageSource, "images/terrain.png");  // relative to the map, as the tileset names it
    auto embedded = TmxMap::loadFile(fixture("encoding_csv.tmx"));
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->tilesets.at(0).imageSource, "images/terrain.png");
    // An empty source is what tells an embedded tileset from one read out of a separate file.
    EXPECT_TRUE(embedded->tilesets.at(0).source.empty());
}

// Groups leave no entry of their own behind: their children land in the flat layer and object
// group lists, with the groups' settings already worked in.
TEST(TmxMap, GroupLayersFlattenInDocumentOrder) {
    for (const char* file : {"group_layers.tmx", "tiled_saved_groups.tmx"}) {
        SCOPED_TRACE(file);
        auto map = TmxMap::loadFile(fixture(file));
        ASSERT_TRUE(map);
        ASSERT_EQ(map->layers.size(), 3u);
        EXPECT_EQ(map->layers[0].name, "ground0");
        EXPECT_EQ(map->layers[1].name, "bridge");
        EXPECT_EQ(map->layers[2].name, "ground2");
        // The z order counts tile layers alone, straight through the groups. The two object groups
        // take no number, so the three layers get 0, 1 and 2.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(map->layers[i].zOrder, i);
        // Opacity multiplies, offsets add up through the groups.
        EXPECT_FLOAT_EQ(map->layers[1].opacity, 0.25f);
        EXPECT_FLOAT_EQ(map->layers[1].offsetX, 11);
        EXPECT_FLOAT_EQ(map->layers[1].offsetY, 5);
        EXPECT_TRUE(map->layers[1].visible);
        EXPECT_EQ(gids(map->layers[2]), gids(map->layers[1]));
        ASSERT_EQ(map->objectGroups.size(), 2u);
        // The names show that the list is not sorted: pathNodes1 comes before pathNodes0.
        EXPECT_EQ(map->objectGroups[0].name, "pathNodes1");
        EXPECT_FALSE(map->objectGroups[0].visible);
        EXPECT_FLOAT_EQ(map->objectGroups[0].offsetY, 7);
        EXPECT_EQ(map->objectGroups[1].name, "pathNodes0");
    }
}

// Loading succeeds for a map that is not orthogonal, so code that can only handle one orientation
// must check the field itself.
TEST(TmxMap, OtherOrientationsLoadAndSayWhatTheyAre) {
    const char* text = R"(<map orientation="isometric" width="2" height="2" tilewidth="64" tileheight="32">
 <layer name="a" width="2" height="2"><data encoding="csv">1,2,3,4</data></layer></map>)";
    auto map = TmxMap::loadFromMemory(text, std::strlen(text));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->orientation, TmxMap::Orientation::Isometric);
    // The text of the attribute is kept beside the enum value.
    EXPECT_EQ(map->orientationName, "isometric");
    EXPECT_EQ(gids(map->layers[0]), (std::vector<uint32_t>{1, 2, 3, 4}));
}

// A memory load has no folder to resolve names against unless the caller passes one. The same
// bytes are therefore refused without a base directory and accepted with it.
TEST(TmxMap, MemoryAndFileLoadsAgreeAndMemoryRefusesExternalFiles) {
    auto fromFile = TmxMap::loadFile(fixture("encoding_gzip.tmx"));
    ASSERT_TRUE(fromFile);
    FILE* f = std::fopen(fixture("external_tileset.tmx").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Room for the whole fixture, which must not be longer than 8192 bytes or its end would be cut
    // off. The resize then shrinks the string to the bytes fread delivered.
    std::string text(8192, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    // Created only after the file load above, so that just the refused memory load is counted.
    LogLines log;
    EXPECT_FALSE(TmxMap::loadFromMemory(text.data(), text.size()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("external tileset"), std::string::npos) << log.lines[0];
    auto withBase = TmxMap::loadFromMemory(text.data(), text.size(), fixture(""), "external_tileset.tmx");
    ASSERT_TRUE(withBase);
    EXPECT_EQ(gids(withBase->layers[0]), gids(fromFile->layers[0]));
}

// The text is a std::string because most cases build it from pieces, while the other two fields
// point at literals.
struct BrokenCase {
    const char* what;
    std::string text;
    const char* reason;  // part of the log line
};

std::string mapWith(const std::string& attrs, const std::string& body) {
    return "<map orientation=\"orthogonal\" " + attrs + ">" + body + "</map>";
}

// Two by two tiles, so a layer that gives no size of its own needs exactly 4 cells, or 16 bytes
// once decoded. The "expected 4" and "expected 16" reasons in the table rest on this.
std::string smallMap(const std::string& body) { return mapWith(R"(width="2" height="2" tilewidth="50" tileheight="50")", body); }

TEST(TmxMap, BrokenDocumentsGiveNoMapAndOneLine) {
    // Well-formed XML, 40 groups deep, so only a limit on nesting can refuse it.
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "<group>";
    for (int i = 0; i < 40; ++i) deep += "</group>";
    // Each entry should break one rule, or an earlier check answers with another reason. Some
    // values sit at a border: 4294967296 is one more than 32 bits can hold, and 16384 x 16384
    // makes 268435456 cells although each side alone is a modest number. The layer with that size
    // sits in a 2 x 2 map, so the layer's own size has to be checked as well.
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
        // A new collector for each case starts the count at zero.
        LogLines log;
        auto map = TmxMap::loadFromMemory(c.text.data(), c.text.size());
        EXPECT_FALSE(map) << c.what;
        // Fails on silence as well as on a second message, and keeps lines[0] below from being
        // read when nothing was logged.
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_NE(log.lines[0].find("TMX"), std::string::npos) << c.what << ": " << log.lines[0];
        // Matching the reason proves that the document failed at the intended check and not at
        // some other one.
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << c.what << ": " << log.lines[0];
    }
}

TEST(TmxMap, BrokenFilesGiveNoMap) {
    struct Case { const char* file; const char* reason; };
    // The last entry is a folder: external_tileset.tmx keeps its terrain.tsx there. The path
    // exists, so a test for existence alone would let it through.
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
        // Whoever reads the log must be able to tell which file failed, so the line has to name
        // it.
        EXPECT_NE(log.lines[0].find(c.file), std::string::npos) << log.lines[0];
    }
    // A map naming a tileset file that is missing.
    const char* text = R"(<map orientation="orthogonal" width="1" height="1" tilewidth="50" tileheight="50">
 <tileset firstgid="1" source="missing.tsx"/></map>)";
    // The collectors of the loop are gone by now, so this one has the sink to itself.
    LogLines log;
    EXPECT_FALSE(TmxMap::loadFromMemory(text, std::strlen(text), fixture(""), "missing_tileset.tmx"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("missing.tsx"), std::string::npos) << log.lines[0];
}

// Calls the decoders directly, with the expected number of cells as an argument: too few, too many
// or empty fields must fail instead of being padded or cut.
TEST(TmxDataDecoder, ExactLengthsOnly) {
    std::vector<uint32_t> out;
    std::string error;
    // Spaces and line breaks around the numbers are allowed, as files often break the data after
    // each row.
    EXPECT_TRUE(bw::TmxDataDecoder::decodeCsv(" 1,\n 2 ,3\n", 3, out, error));
    EXPECT_EQ(out, (std::vector<uint32_t>{1, 2, 3}));
    // Splitting at the commas gives three fields, so the count would match. The empty one in the
    // middle must still be refused, not read as 0.
    EXPECT_FALSE(bw::TmxDataDecoder::decodeCsv("1,,2", 3, out, error));
    // The same rule at the end: the comma promises a third number that never comes.
    EXPECT_FALSE(bw::TmxDataDecoder::decodeCsv("1,2,", 3, out, error));
    // Empty text is right when no cells are expected.
    EXPECT_TRUE(bw::TmxDataDecoder::decodeCsv("", 0, out, error));
    std::vector<uint8_t> bytes;
    // A line break inside the data is skipped.
    EXPECT_TRUE(bw::TmxDataDecoder::base64Decode("AQID\nBA==", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
    // Padding ends the data, so further characters after it are an error.
    EXPECT_FALSE(bw::TmxDataDecoder::base64Decode("AQ==AQ", bytes));
}

} // namespace

namespace {

// A scratch data folder holding the maps a test writes.
class MapFolder {
public:
    // mkdtemp writes the unique name over the X characters in place, so it needs a writable
    // string, and the changed pattern is then the folder's path.
    MapFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bulwark-tmx-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    // The overload with an error code does not report failures by throwing, which would be fatal
    // in a destructor.
    ~MapFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    // Creates the folders on the way and replaces a file of the same name, so loops can write one
    // path again and again. The stream is a temporary that closes at the end of its statement, so
    // the text is in the file before the path is returned.
    std::string write(const std::string& name, const std::string& text) const {
        const std::filesystem::path full = m_root + "/" + name;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
        return full.string();
    }
    const std::string& root() const { return m_root; }

private:
    std::string m_root;
};

// The default size is 2 x 1 tiles of 8 pixels, small enough that only the body can be the cause of
// a refusal.
std::string hostileMap(const std::string& body, const std::string& size = "width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"") {
    return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" " + size + ">" + body + "</map>";
}

const std::string kTsx = "<?xml version=\"1.0\"?><tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" "
                         "columns=\"2\"><image source=\"%IMG%\" width=\"16\" height=\"16\"/></tileset>";

std::string tsx(const std::string& image) {
    std::string t = kTsx;
    // 5 is the length of the %IMG% marker.
    t.replace(t.find("%IMG%"), 5, image);
    return t;
}

} // namespace

// Every file a map names is resolved against the file that names it and must stay in the data.
TEST(TmxMap, NamedFilesOutsideTheDataFolderAreRefused) {
    // The folder stands for the data root, with the map in maps/ and its tilesets in maps/tiles/.
    // From the tilesets two steps up reach the root and a third one leaves it, which is the
    // difference between good.tsx and climbs.tsx.
    MapFolder data;
    data.write("outside.tsx", tsx("pic.png"));
    data.write("maps/tiles/good.tsx", tsx("../../pictures/sheet.png"));
    data.write("maps/tiles/climbs.tsx", tsx("../../../etc/secret.png"));
    data.write("maps/tiles/absolute.tsx", tsx("/etc/passwd"));
    struct Case {
        const char* what;
        std::string tileset;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"an absolute tileset", "<tileset firstgid=\"1\" source=\"/etc/passwd\"/>", false},
        {"a tileset in /proc", "<tileset firstgid=\"1\" source=\"/proc/self/environ\"/>", false},
        {"a tileset climbing out", "<tileset firstgid=\"1\" source=\"../../outside.tsx\"/>", false},
        {"a tileset whose picture climbs out", "<tileset firstgid=\"1\" source=\"tiles/climbs.tsx\"/>", false},
        {"a tileset whose picture is absolute", "<tileset firstgid=\"1\" source=\"tiles/absolute.tsx\"/>", false},
        {"an embedded picture climbing out",
         "<tileset firstgid=\"1\" name=\"e\" tilewidth=\"8\" tileheight=\"8\"><image source=\"../../x.png\"/></tileset>",
         false},
        {"an embedded absolute picture",
         "<tileset firstgid=\"1\" name=\"e\" tilewidth=\"8\" tileheight=\"8\"><image source=\"/home/x.png\"/></tileset>",
         false},
        {"a tileset inside, its picture one folder up but inside", "<tileset firstgid=\"1\" source=\"tiles/good.tsx\"/>",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = data.write("maps/level.tmx", hostileMap(c.tileset));
        LogLines log;
        // The second argument is the folder that named files must stay in. It is wider than the
        // map's own folder here.
        auto map = TmxMap::loadFile(path, data.root());
        // Compares in both directions, so a map wrongly refused fails too. It also stops before
        // the branches below touch a map or a log line that is not there.
        ASSERT_EQ(map.has_value(), c.loads);
        if (c.loads) {
            // The tileset says ../../pictures/sheet.png, seen from maps/tiles/. Seen from maps/
            // the same file is one step up.
            EXPECT_EQ(map->tilesets[0].imageSource, "../pictures/sheet.png");  // relative to the map's folder
        } else {
            ASSERT_EQ(log.lines.size(), 1u);
            // A file that is merely missing or not XML would also give no map. The word "outside"
            // shows that the path itself was the reason.
            EXPECT_NE(log.lines[0].find("outside"), std::string::npos) << log.lines[0];
        }
    }
    // Without a data folder the map's own folder is the limit, and memory loads keep to baseDir.
    const std::string path = data.write("maps/level.tmx", hostileMap("<tileset firstgid=\"1\" source=\"tiles/good.tsx\"/>"));
    // This map loaded in the loop above. Its picture lies in pictures/, beside maps/, so it falls
    // outside once maps/ is the limit.
    EXPECT_FALSE(TmxMap::loadFile(path).has_value());
    // This file does exist, written at the start of the test, so the refusal cannot come from a
    // failed open.
    const std::string text = hostileMap("<tileset firstgid=\"1\" source=\"../outside.tsx\"/>");
    EXPECT_FALSE(TmxMap::loadFromMemory(text.data(), text.size(), data.root() + "/maps").has_value());
}

// Small files that used to ask for gigabytes: many layers, tiny tiles on a huge map, huge tiles.
TEST(TmxMap, MapsTooLargeToHoldOrDrawAreRefused) {
    const std::string zeros64 = [] {
        // 64 x 64 empty cells, zlib-compressed and base64-encoded: a few dozen bytes a layer.
        std::vector<unsigned char> raw(64 * 64 * 4, 0), packed(compressBound(raw.size()));
        // Goes into compress as the room available and comes back as the bytes used. The buffer
        // keeps its full length, so the loop must stop at packedSize.
        uLongf packedSize = packed.size();
        compress(packed.data(), &packedSize, raw.data(), raw.size());
        static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        // Turns 3 bytes into 4 digits of 6 bits each. If the last group has one byte left, two
        // digits and two = signs come out; with two bytes left, three digits and one.
        for (size_t i = 0; i < packedSize; i += 3) {
            uint32_t v = uint32_t(packed[i]) << 16;
            if (i + 1 < packedSize) v |= uint32_t(packed[i + 1]) << 8;
            if (i + 2 < packedSize) v |= packed[i + 2];
            out += digits[(v >> 18) & 63];
            out += digits[(v >> 12) & 63];
            out += i + 1 < packedSize ? digits[(v >> 6) & 63] : '=';
            out += i + 2 < packedSize ? digits[v & 63] : '=';
        }
        return out;
    }();
    // Each layer has a permitted size, but 300 of them make 300 * 4096 = 1228800 cells. Only a
    // total over the whole map catches that.
    std::string manyLayers;
    for (int i = 0; i < 300; ++i)
        manyLayers += "<layer name=\"l\" width=\"64\" height=\"64\"><data encoding=\"base64\" compression=\"zlib\">" +
                      zeros64 + "</data></layer>";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const std::string size64 = "width=\"64\" height=\"64\" tilewidth=\"8\" tileheight=\"8\"";
    // The entries reach different limits. 2048 x 2048 is over 4 million cells at a small tile
    // size, while 500 x 500 is only 250000 cells but would be 500000 pixels along each side.
    const std::vector<Case> cases = {
        {"300 layers of 64 x 64", hostileMap(manyLayers, size64), "too large altogether"},
        {"2048 x 2048 tiles of 4 px", hostileMap("", "width=\"2048\" height=\"2048\" tilewidth=\"4\" tileheight=\"4\""),
         "map too large"},
        {"a map tile of 8192 px", hostileMap("", "width=\"1\" height=\"1\" tilewidth=\"8192\" tileheight=\"8192\""),
         "tilewidth"},
        {"a tileset tile of 8192 px",
         hostileMap("<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8192\" tileheight=\"8192\"/>"), "tilewidth"},
        {"500 x 500 tiles of 1000 px", hostileMap("", "width=\"500\" height=\"500\" tilewidth=\"1000\" tileheight=\"1000\""),
         "too large to draw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogLines log;
        EXPECT_FALSE(TmxMap::loadFromMemory(c.text.data(), c.text.size()).has_value());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    }
    // Our own maps stay well inside the limits.
    const std::string ours = hostileMap(manyLayers.substr(0, manyLayers.size() / 100 * 4), size64);
    EXPECT_TRUE(TmxMap::loadFromMemory(ours.data(), ours.size()).has_value());
}

// Objects made from Tiled templates carry the template's values under their own.
TEST(TmxMap, TemplatedObjectsTakeTheTemplatesValuesUnderTheirOwn) {
    MapFolder data;
    data.write("maps/tiles/t.tsx", tsx("sheet.png"));
    // The template has its own tileset numbering, starting at 1, and its source is relative to
    // templates/. It resolves to the same t.tsx the map names, which lets the loader carry the gid
    // over.
    data.write("maps/templates/tower.tx",
               "<?xml version=\"1.0\"?><template><tileset firstgid=\"1\" source=\"../tiles/t.tsx\"/>"
               "<object name=\"tower\" type=\"spawn\" gid=\"3\" width=\"8\" height=\"8\" rotation=\"90\">"
               "<properties><property name=\"hp\" type=\"int\" value=\"10\"/>"
               "<property name=\"kind\" value=\"stone\"/></properties></object></template>");
    data.write("maps/templates/zone.tx", "<?xml version=\"1.0\"?><template><object name=\"zone\" width=\"30\" "
                                         "height=\"20\"><ellipse/></object></template>");
    // The embedded tileset takes gids 1 to 5, so t.tsx starts at 6 in the map but at 1 in the
    // template. With equal starts a gid copied unchanged would pass unnoticed.
    const std::string path = data.write(
        "maps/level.tmx",
        hostileMap("<tileset firstgid=\"1\" name=\"e\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"5\"/>"
                "<tileset firstgid=\"6\" source=\"tiles/t.tsx\"/>"
                "<objectgroup name=\"g\">"
                "<object id=\"1\" template=\"templates/tower.tx\" x=\"4\" y=\"12\"/>"
                "<object id=\"2\" template=\"templates/tower.tx\" name=\"keep\" x=\"1\" y=\"2\">"
                "<properties><property name=\"hp\" type=\"int\" value=\"99\"/></properties></object>"
                "<object id=\"3\" template=\"templates/zone.tx\" x=\"0\" y=\"0\" width=\"5\"><point/></object>"
                "</objectgroup>"));
    auto map = TmxMap::loadFile(path, data.root());
    ASSERT_TRUE(map.has_value());
    const auto& objects = map->objectGroups.at(0).objects;
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].id, 1);
    EXPECT_EQ(objects[0].name, "tower");
    EXPECT_EQ(objects[0].type, "spawn");
    EXPECT_EQ(objects[0].x, 4);
    EXPECT_EQ(objects[0].width, 8);
    EXPECT_EQ(objects[0].rotation, 90);
    EXPECT_EQ(objects[0].tile.gid, 8u);  // tile 3 of the template's tileset, which the map numbers from 6
    EXPECT_EQ(objects[0].properties.getInt("hp"), 10);
    EXPECT_EQ(objects[1].name, "keep");
    // Properties merge by name: the object replaces hp, and kind still comes from the template.
    EXPECT_EQ(objects[1].properties.getInt("hp"), 99);
    EXPECT_EQ(objects[1].properties.getString("kind"), "stone");
    EXPECT_EQ(objects[2].shape, bw::TmxObject::Shape::Point);  // its own shape wins
    // Width and height are taken over separately: 5 is the object's own, 20 the template's.
    EXPECT_EQ(objects[2].width, 5);
    EXPECT_EQ(objects[2].height, 20);

    // A template outside the data, or missing, refuses the map like a missing tileset does.
    for (const char* bad : {"../../outside.tx", "/etc/passwd", "templates/missing.tx"}) {
        SCOPED_TRACE(bad);
        const std::string p = data.write(
            "maps/bad.tmx", hostileMap(std::string("<objectgroup><object template=\"") + bad + "\"/></objectgroup>"));
        // Only the refusal is checked here, not the reason in the log.
        EXPECT_FALSE(TmxMap::loadFile(p, data.root()).has_value());
    }
}
