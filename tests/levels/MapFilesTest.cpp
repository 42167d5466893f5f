// The 18 generated maps: size, tile layers and object groups in the order the battle reads them,
// the tileset sheet they name, buildable tiles and super turret inside the visible safe area, and
// the level pictures the level screens ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GeneratedLevel.h"

namespace {

// Width and height of a PNG (IHDR) or baseline/progressive JPEG (SOF0/SOF2); {0,0} when unknown.
std::pair<int, int> imageSize(const std::string& bytes) {
    // Plain char may be signed, so bytes go through unsigned char: otherwise 0xFF would compare as
    // -1 and high bytes would spoil the shifted sums.
    auto u8 = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // PNG keeps width in bytes 16 to 19 and height in 20 to 23, highest byte first, so 00 00 05 14
    // reads as 1300. The size check keeps byte 23 in range.
    if (bytes.size() > 24 && bytes.compare(1, 3, "PNG") == 0)
        return {(u8(16) << 24) | (u8(17) << 16) | (u8(18) << 8) | u8(19), (u8(20) << 24) | (u8(21) << 16) | (u8(22) << 8) | u8(23)};
    if (bytes.size() > 4 && u8(0) == 0xFF && u8(1) == 0xD8) {
        // Walks the JPEG segments from just after the two-byte start marker until a frame header
        // turns up. The bound keeps the furthest byte read, i + 8, inside the file.
        for (size_t i = 2; i + 9 < bytes.size();) {
            if (u8(i) != 0xFF) return {0, 0};
            const unsigned marker = u8(i + 1);
            const size_t len = (u8(i + 2) << 8) | u8(i + 3);
            // The frame header stores height before width, so the later pair of bytes is returned
            // first.
            if (marker == 0xC0 || marker == 0xC2) return {(u8(i + 7) << 8) | u8(i + 8), (u8(i + 5) << 8) | u8(i + 6)};
            // A segment's length counts its own two bytes but not the two of the marker: a length
            // of 16 moves on by 18. Even a length of 0 advances, so the loop ends.
            i += 2 + len;
        }
    }
    return {0, 0};
}

// The extension depends on the level: 7 gives map_level7.jpg, while 8 and 13 upwards give .png.
std::string pictureName(int level) {
    return "map_level" + std::to_string(level) + ((level == 8 || level >= 13) ? ".png" : ".jpg");
}

// True only when both numbers were read. An absent attribute arrives as empty text, for which
// sscanf returns EOF, not 2.
bool pointText(const char* text, double& x, double& y) { return std::sscanf(text, "{%lf,%lf}", &x, &y) == 2; }

} // namespace

TEST(GeneratedMaps, LayersGroupsAndTilesetAreWhatTheBattleReads) {
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        GeneratedLevel level(n);
        ASSERT_EQ(level.error, "");
        // pugixml hands back null nodes and default values for whatever is absent, so a missing
        // element shows up as a failed expectation and not as a crash.
        pugi::xml_node map = level.tmx.child("map");
        EXPECT_STREQ(map.attribute("orientation").as_string(), "orthogonal");
        EXPECT_EQ(map.attribute("width").as_int(), 26);
        EXPECT_EQ(map.attribute("height").as_int(), 15);
        EXPECT_EQ(map.attribute("tilewidth").as_int(), 50);
        EXPECT_EQ(map.attribute("tileheight").as_int(), 50);

        pugi::xml_node tileset = map.child("tileset");
        const int tileCount = tileset.attribute("tilecount").as_int();
        const std::string sheet = GeneratedLevel::readFile(GeneratedLevel::dir() + "/maps/" +
                                                           tileset.child("image").attribute("source").as_string());
        const auto [sheetW, sheetH] = imageSize(sheet);
        EXPECT_EQ(sheetW, tileset.child("image").attribute("width").as_int());
        EXPECT_EQ(sheetH, tileset.child("image").attribute("height").as_int());
        // Tiled counts every cell of the sheet; a different count is "corrected" on opening.
        const int spacing = tileset.attribute("spacing").as_int(), margin = tileset.attribute("margin").as_int();
        // n cells have only n - 1 gaps, so one spacing is added before dividing by cell plus gap.
        // With margin 1, spacing 2 and a 520 wide sheet: (520 - 2 + 2) / 52 = 10 columns.
        const int columns = (sheetW - 2 * margin + spacing) / (50 + spacing);
        const int rows = (sheetH - 2 * margin + spacing) / (50 + spacing);
        EXPECT_EQ(columns * rows, tileCount);
        EXPECT_EQ(columns, tileset.attribute("columns").as_int());
        // Every cell sits whole on the sheet, ringed by its own edge so a scaled map shows no seams.
        EXPECT_GE(spacing, 2);
        EXPECT_GE(margin, 1);
        // The division above drops remainders, so this rebuilds the exact size: a 530 wide sheet
        // would also give 10 columns, but 2 + 500 + 18 is 520.
        EXPECT_EQ(2 * margin + columns * 50 + (columns - 1) * spacing, sheetW);
        EXPECT_EQ(2 * margin + rows * 50 + (rows - 1) * spacing, sheetH);

        // Tile layers ground0, ground1, ... with nothing between them; then pathNodes0.., buildingInfo.
        std::vector<std::string> layers, groups;
        for (pugi::xml_node child : map.children()) {
            const std::string kind = child.name();
            if (kind == "layer") {
                EXPECT_TRUE(groups.empty()) << "tile layer after an object group";
                layers.push_back(child.attribute("name").as_string());
                pugi::xml_node data = child.child("data");
                EXPECT_STREQ(data.attribute("encoding").as_string(), "csv");
                int cells = 0;
                std::string csv = data.text().as_string();
                // Splits at commas; the last field has none and runs to the end of the text. atoi
                // skips leading white space, so line breaks between rows do no harm, but a stray
                // comma adds a cell and upsets the count below.
                for (size_t i = 0; i < csv.size();) {
                    size_t end = csv.find(',', i);
                    if (end == std::string::npos) end = csv.size();
                    const int gid = std::atoi(csv.substr(i, end - i).c_str());
                    // In TMX, gid 0 is an empty cell, so it is allowed beside the sheet's own
                    // tiles.
                    EXPECT_TRUE(gid >= 0 && gid <= tileCount) << gid;
                    ++cells;
                    i = end + 1;
                }
                EXPECT_EQ(cells, 26 * 15);
            } else if (kind == "objectgroup") {
                groups.push_back(child.attribute("name").as_string());
            }
        }
        ASSERT_FALSE(layers.empty());
        for (size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(layers[i], "ground" + std::to_string(i));
        // Fatal, because the checks below need at least one path group besides the closing
        // buildingInfo. Two path layers mean three groups and two ground layers.
        ASSERT_GE(groups.size(), 2u);
        for (size_t i = 0; i + 1 < groups.size(); ++i) EXPECT_EQ(groups[i], "pathNodes" + std::to_string(i));
        EXPECT_EQ(groups.back(), "buildingInfo");
        EXPECT_EQ(layers.size(), groups.size() - 1) << "one ground layer per path layer keeps the depths right";
    }
}

TEST(GeneratedMaps, BuildableTilesAndSuperTurretLieInTheSafeArea) {
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        GeneratedLevel level(n);
        ASSERT_EQ(level.error, "");
        pugi::xml_node map = level.tmx.child("map");
        double x = 0, y = 0;
        pugi::xml_node pos = map.child("properties").find_child_by_attribute("property", "name", "superTurretPos");
        ASSERT_TRUE(pointText(pos.attribute("value").as_string(), x, y)) << pos.attribute("value").as_string();
        // 100x100 emplacement within columns 4..21 and rows 2..12 (map y counts up from the bottom).
        EXPECT_GE(x - 50, 4 * 50);
        EXPECT_LE(x + 50, 22 * 50);
        // Subtracting from the map height of 750 turns the upward y into a distance from the top.
        // The centre may therefore lie from y 150 to 600.
        EXPECT_GE(750 - (y + 50), 2 * 50);
        EXPECT_LE(750 - (y - 50), 13 * 50);

        pugi::xml_node build = map.find_child_by_attribute("objectgroup", "name", "buildingInfo");
        int count = 0;
        for (pugi::xml_node o : build.children("object")) {
            ++count;
            // Object positions are pixels from the top left, so dividing by the tile size gives
            // the cell without flipping y: x 225 is column 4.
            const int cx = static_cast<int>(o.attribute("x").as_double() / 50);
            const int cy = static_cast<int>(o.attribute("y").as_double() / 50);
            EXPECT_TRUE(cx >= 4 && cx <= 21 && cy >= 2 && cy <= 12) << cx << "," << cy;
            pugi::xml_node z = o.child("properties").find_child_by_attribute("property", "name", "zorder");
            EXPECT_TRUE(z) << "buildable tile without zorder";
        }
        EXPECT_GE(count, 20) << "too few buildable tiles to defend";
    }
}

TEST(GeneratedMaps, LevelPicturesExistAtMapSize) {
    for (int n = 1; n <= 18; ++n) {
        const std::string path = GeneratedLevel::dir() + "/maps/" + pictureName(n);
        // The expected size is 26 x 50 by 15 x 50. A missing file reads as empty and gives 0 by 0,
        // so it fails here too.
        const auto [w, h] = imageSize(GeneratedLevel::readFile(path));
        EXPECT_EQ(w, 1300) << path;
        EXPECT_EQ(h, 750) << path;
    }
}

TEST(GeneratedMaps, BridgesJoinTheLayersOnlyAtTheirEnds) {
    int bridged = 0;
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        GeneratedLevel level(n);
        ASSERT_EQ(level.error, "");
        if (level.pathLayers() < 2) continue;
        ++bridged;
        int crossings = 0;
        for (int y = 0; y < GeneratedLevel::kRows; ++y)
            for (int x = 0; x < GeneratedLevel::kColumns; ++x) {
                const GeneratedLevel::Cell deck{x, y, 1};
                if (!level.walkable(deck)) continue;
                for (const auto& next : level.links(deck)) {
                    // Only steps from layer 1 down to layer 0 count, each seen from the deck's
                    // side, so a bridge with two ends adds two.
                    if (std::get<2>(next) != 0) continue;
                    ++crossings;
                    const auto back = level.links(next);
                    EXPECT_NE(std::find(back.begin(), back.end(), deck), back.end()) << "one-way step off a deck";
                }
                // A road passing under the deck must not reach the bridge road's ramps directly.
                const GeneratedLevel::Cell under{x, y, 0};
                // Nothing but the check of the road below follows in this loop body, so skipping
                // to the next cell loses nothing.
                if (!level.walkable(under)) continue;
                for (const auto& next : level.links(under))
                    for (const auto& far : level.links(next))
                        EXPECT_NE(std::get<2>(far), 1) << "the road under a deck joins the bridge road at "
                                                       << std::get<0>(next) << "," << std::get<1>(next);
            }
        // An odd total means some deck has an end without a partner.
        EXPECT_EQ(crossings % 2, 0);
        EXPECT_GE(crossings, 2) << "a deck that no road climbs onto";
    }
    // Levels with a single path layer are skipped above, so this keeps the test from passing with
    // hardly a bridge examined.
    EXPECT_GE(bridged, 4);
}
