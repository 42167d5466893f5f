// Every picture and sheet frame the game asks for exists in the generated folder after the build,
// and the sheets are well formed. The names come from the image table (assets/xml/images.xml) and
// from the naming patterns the game code uses, written out here independently of the generator.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <plist/plist.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "artkit/SpriteSheetReader.h"

namespace {

namespace fs = std::filesystem;
using bw::art::SheetFrameInfo;
using bw::art::SheetInfo;
using bw::art::SpriteSheetReader;

// Sheet paths below are relative to this folder and carry no extension; ".plist" and ".png" are
// added for the two halves of a sheet.
const fs::path kGenerated = BULWARK_GENERATED_DIR;

// Fills one or two numbers into a name: "t%03d_level%d_" with 7 and 2 gives "t007_level2_". A
// pattern with one number works too, because snprintf ignores the surplus argument. Names longer
// than 127 characters would be cut.
std::string fmt(const char* pattern, int a, int b = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// A file that cannot be opened gives an empty string, not an error, so callers have to check the
// content.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns null when the file is missing or empty. Otherwise the caller owns the tree and must
// release it with plist_free.
plist_t readPlist(const fs::path& p) {
    const std::string xml = readText(p);
    plist_t root = nullptr;
    if (!xml.empty()) plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    return root;
}

// A power of two has a single bit set, and v & (v - 1) clears it: 1024 & 1023 is 0, while 1000 &
// 999 is 992. Zero would pass that test, hence v > 0.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Width and height of a PNG as decoded; {0,0} when it does not decode.
std::pair<int, int> pngSize(const fs::path& p) {
    // Cairo returns a surface object even on failure, with the error in its status, so the status
    // is checked and the surface is destroyed on both paths.
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.string().c_str());
    std::pair<int, int> size{0, 0};
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
        size = {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    cairo_surface_destroy(s);
    return size;
}

// A failed read marks the test as failed but still returns, because gtest's ASSERT macros cannot
// be used in a function with a return value. Callers then go on with whatever info holds.
SheetInfo loadSheet(const std::string& sheetPath) {
    SheetInfo info;
    std::string error;
    EXPECT_TRUE(SpriteSheetReader::read(kGenerated / (sheetPath + ".plist"), &info, &error)) << error;
    return info;
}

std::set<std::string> namesOf(const SheetInfo& info) {
    std::set<std::string> names;
    for (const auto& f : info.frames) names.insert(f.name);
    return names;
}

// Sheet-wide checks: page file as named, power-of-two page of the stated size, frames inside the
// page, no two frames overlapping, offsets consistent with the trimmed rectangle.
void expectWellFormed(const std::string& sheetPath, const SheetInfo& info) {
    SCOPED_TRACE(sheetPath);
    EXPECT_EQ(info.format, 2);
    // The plist names its page without a folder: for "images/turret/t007" it must say "t007.png".
    EXPECT_EQ(info.textureFileName, fs::path(sheetPath + ".png").filename().string());
    const auto size = pngSize(kGenerated / (sheetPath + ".png"));
    EXPECT_EQ(size.first, info.pageW);
    EXPECT_EQ(size.second, info.pageH);
    EXPECT_TRUE(isPowerOfTwo(info.pageW) && isPowerOfTwo(info.pageH));
    for (size_t i = 0; i < info.frames.size(); ++i) {
        const SheetFrameInfo& f = info.frames[i];
        SCOPED_TRACE(f.name);
        // With rotation ruled out, w and h are the extents on the page as they stand, and the
        // checks below can use them without swapping.
        EXPECT_FALSE(f.rotated);
        EXPECT_GT(f.w, 0);
        EXPECT_GT(f.h, 0);
        EXPECT_LE(f.x + f.w, info.pageW);
        EXPECT_LE(f.y + f.h, info.pageH);
        EXPECT_EQ(f.w, f.colorW);
        EXPECT_EQ(f.h, f.colorH);
        EXPECT_LE(f.colorX + f.colorW, f.sourceW);
        EXPECT_LE(f.colorY + f.colorH, f.sourceH);
        // offset = centre of the trimmed rectangle minus centre of the source, y up
        EXPECT_EQ(2 * f.offsetX, 2 * f.colorX + f.colorW - f.sourceW);
        // Both sides are doubled to keep the halves of odd sizes out of the comparison. With a
        // source height of 100, colorY 10 and colorH 60, the right side is 20 + 60 - 100 = -20, so
        // offsetY must be 10: the centre at 40 lies above the source's centre at 50.
        EXPECT_EQ(-2 * f.offsetY, 2 * f.colorY + f.colorH - f.sourceH);
        // Starting at i + 1 compares each pair once and never a frame with itself.
        for (size_t j = i + 1; j < info.frames.size(); ++j) {
            const SheetFrameInfo& g = info.frames[j];
            // Rectangles that only touch do not overlap: with f at x 0 and 10 wide and g at x 10,
            // g.x < f.x + f.w is 10 < 10, which is false.
            const bool overlap = f.x < g.x + g.w && g.x < f.x + f.w && f.y < g.y + g.h && g.y < f.y + f.h;
            EXPECT_FALSE(overlap) << f.name << " overlaps " << g.name;
        }
    }
}

// The four kinds excluded here have one body picture per level instead of one per angle, so this
// decides which naming pattern expectedTurretFrames() uses.
bool turns(int kind) { return kind != 12 && kind != 13 && kind != 17 && kind != 18; }

// Lists the names a kind's sheet must hold; the caller does not object to further frames. Kind 12,
// for instance, gives three bodies, three "_top" frames and one attack frame, 7 names in all.
std::vector<std::string> expectedTurretFrames(int kind) {
    std::vector<std::string> names;
    for (int level = 1; level <= 3; ++level) {
        if (turns(kind)) {
            // From 10 to 350 in steps of 20 there are 18 angles. With a resting and a "_shot"
            // picture for each, over three levels, a turning kind needs 108 body frames.
            for (int angle = 10; angle <= 350; angle += 20) {
                names.push_back(fmt("t%03d_level%d_", kind, level) + std::to_string(angle) + ".png");
                names.push_back(fmt("t%03d_level%d_", kind, level) + std::to_string(angle) + "_shot.png");
            }
        } else {
            names.push_back(fmt("t%03d_level%d.png", kind, level));
        }
    }
    for (int level = 1; level <= 3; ++level) {
        if (kind == 12) names.push_back(fmt("t012_level%d_top.png", level));
        if (kind == 17) names.push_back(fmt("t017_level%d_shot.png", level));
    }
    // From here on the extra frames belong to the kind as a whole and carry no level in their
    // names.
    if (kind == 10 || kind == 11 || kind == 15 || kind == 16) names.push_back(fmt("t%03d_zidan.png", kind));
    if (kind == 12) names.push_back("t012_attack.png");
    if (kind == 13)
        for (int i = 1; i <= 19; ++i) names.push_back(fmt("t013_attack_%d.png", i));
    if (kind == 14) names.push_back("t014_jiguangshu.png");
    if (kind == 18)
        for (int i = 1; i <= 3; ++i) names.push_back(fmt("t018_attack_%d.png", i));
    return names;
}

TEST(GeneratedAssets, EveryImageTableEntryExistsAndDecodes) {
    // The table comes from the source assets, while the files it names are looked for in the
    // generated folder.
    plist_t root = readPlist(fs::path(BULWARK_SOURCE_ASSETS_DIR) / "xml/images.xml");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(plist_get_node_type(root), PLIST_ARRAY);
    // A fixed count: adding or removing an entry in the table means changing this number too.
    ASSERT_EQ(plist_array_get_size(root), 47u) << "one entry per GAME_RES_IMG_ID key";
    for (uint32_t i = 0; i < plist_array_get_size(root); ++i) {
        plist_t item = plist_array_get_item(root, i);
        ASSERT_EQ(plist_get_node_type(item), PLIST_STRING) << "entry " << i;
        char* s = nullptr;
        // The library hands out a copy of the string, which the caller has to free; it is copied
        // into path first.
        plist_get_string_val(item, &s);
        const std::string path = s ? s : "";
        std::free(s);
        SCOPED_TRACE(path);
        const fs::path file = kGenerated / path;
        ASSERT_TRUE(fs::exists(file));
        // Everything that is not a PNG is taken for a JPEG, and of that only the two opening bytes
        // are compared.
        if (file.extension() == ".png") {
            EXPECT_GT(pngSize(file).first, 0) << "decodes as PNG";
        } else {
            const std::string bytes = readText(file);
            ASSERT_GT(bytes.size(), 4u);
            EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
            EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8) << "JPEG start of image";
        }
    }
    // Entries 4..10 are the seven shared sheets the loading screen preloads.
    for (uint32_t n = 1; n <= 7; ++n) {
        char* s = nullptr;
        // Indices count from zero: n = 1 reads entry 4 and n = 7 reads entry 10. The order of the
        // table therefore matters, and a new entry placed before these would shift them and fail
        // the test.
        plist_get_string_val(plist_array_get_item(root, 3 + n), &s);
        EXPECT_EQ(std::string(s ? s : ""), fmt("images/pictures%d.png", static_cast<int>(n)));
        std::free(s);
    }
    // Items taken from the array belong to the tree, so this one call releases them all.
    plist_free(root);
}

TEST(GeneratedAssets, TurretSheetsHoldEveryFrameTheKindsShow) {
    for (int kind = 7; kind <= 18; ++kind) {
        const std::string sheetPath = fmt("images/turret/t%03d", kind);
        SCOPED_TRACE(sheetPath);
        const SheetInfo info = loadSheet(sheetPath);
        expectWellFormed(sheetPath, info);
        const std::set<std::string> names = namesOf(info);
        for (const auto& n : expectedTurretFrames(kind)) EXPECT_TRUE(names.count(n)) << "missing " << n;
        // Body frames turn about the base centre: one untrimmed square for all of them, so the
        // game's fit-to-tile scale is the same for every level and angle.
        std::set<std::pair<int, int>> bodySizes;
        for (const auto& f : info.frames) {
            // The "_level" part marks a body frame, which includes the "_top" frames of kind 12
            // and the "_shot" frames of kind 17. Names such as "t010_zidan.png" or
            // "t013_attack_4.png" are skipped and may be trimmed.
            if (f.name.find("_level") == std::string::npos) continue;
            bodySizes.insert({f.sourceW, f.sourceH});
            EXPECT_EQ(f.offsetX, 0) << f.name;
            EXPECT_EQ(f.offsetY, 0) << f.name;
            // Zero offsets alone would also fit a frame trimmed equally on both sides, so the
            // width is compared with the source as well.
            EXPECT_EQ(f.w, f.sourceW) << f.name;
        }
        // Exactly one: two would mean that sizes differ, and zero that no body frame was found.
        EXPECT_EQ(bodySizes.size(), 1u);
        // Frame sequences that are scaled by their first frame share its size.
        if (kind == 13) {
            std::set<std::pair<int, int>> sizes;
            // rfind with position 0 looks only at the start of the name, so it works as a prefix
            // test. The sizes collected are those before trimming, so the trimmed rectangles may
            // still differ.
            for (const auto& f : info.frames)
                if (f.name.rfind("t013_attack_", 0) == 0) sizes.insert({f.sourceW, f.sourceH});
            EXPECT_EQ(sizes.size(), 1u);
        }
    }
}

TEST(GeneratedAssets, SharedSheetsHoldTheNamedFramesOnce) {
    std::map<std::string, std::string> owner;
    for (int n = 1; n <= 7; ++n) {
        const std::string sheetPath = fmt("images/pictures%d", n);
        const SheetInfo info = loadSheet(sheetPath);
        expectWellFormed(sheetPath, info);
        for (const auto& f : info.frames) {
            // emplace leaves an existing entry alone and reports false, so fresh catches a name
            // used on two sheets as well as one repeated on the same sheet; it->second is then the
            // sheet that had it first.
            const auto [it, fresh] = owner.emplace(f.name, sheetPath);
            EXPECT_TRUE(fresh) << f.name << " is in both " << it->second << " and " << sheetPath;
        }
    }
    std::vector<std::string> expected = {
        "images/play_tiled_tip_1.png", "images/play_tiled_tip_2.png", "images/play_map_path_arrow.png",
        "images/play_bnt_play.png", "images/play_bnt_zenting.png", "images/play_bnt_qianjin.png",
        "images/play_bnt_qianjin_1.png", "images/enemy_health_bar_filled.png", "images/enemy_health_bar_normal.png",
        "images/super_turret_enery.png", "images/super_turret_zidan.png", "images/tankuang_bnt_yinyue.png",
        "images/tankuang_bnt_yinyue_close.png", "images/tankuang_bnt_shengyin.png",
        "images/tankuang_bnt_shengyin_close.png", "images/currency_xing.png", "images/select_lubiao_disable.png",
        "images/turret_bnt_select.png", "images/turret_bnt_unlock.png", "images/help_xian_kuang.png"};
    for (int lv = 1; lv <= 3; ++lv) {
        expected.push_back(fmt("images/shop_bnt_lv%d.png", lv));
        expected.push_back(fmt("images/shop_bnt_lv%d_select.png", lv));
    }
    for (int kind = 7; kind <= 18; ++kind) expected.push_back(fmt("images/icon_turret_t%03d.png", kind));
    // Every "iconName" the attribute files ask for, read from the files the game reads.
    for (const char* attr : {"attr/turret.json", "attr/item.json"}) {
        std::ifstream in(std::string(BULWARK_SOURCE_ASSETS_DIR) + "/" + attr);
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        // Also catches a missing file or broken JSON, because a failed parse leaves the document
        // null, which is not an array.
        ASSERT_TRUE(doc.IsArray()) << attr;
        for (const auto& record : doc.GetArray()) {
            ASSERT_TRUE(record.HasMember("iconName") && record["iconName"].IsString()) << attr;
            // Added without regard to duplicates: an icon may already be in the list from the
            // patterns above, and looking it up twice does no harm.
            expected.push_back(record["iconName"].GetString());
        }
    }
    for (const char* item : {"quanpingqingchu", "jiansuzhuangzhi", "dilei", "nizhuanshijian", "junxuwuzi_da",
                             "junxuwuzi_zhong", "junxuwuzi_xiao", "xijinzhuangzhi"})
        expected.push_back(std::string("images/item_") + item + ".png");
    // Kinds 14 to 28 plus 41 and 43 make 17 enemies. Each needs four walking and six dying frames
    // in four directions, 40 in all, so 680 names are added, from "e014_move_right_1.png" on.
    std::vector<int> enemies;
    for (int e = 14; e <= 28; ++e) enemies.push_back(e);
    enemies.push_back(41);
    enemies.push_back(43);
    for (int e : enemies) {
        for (const char* dir : {"right", "up", "left", "down"}) {
            for (int f = 1; f <= 4; ++f) expected.push_back(fmt("e%03d_move_", e) + dir + "_" + std::to_string(f) + ".png");
            for (int f = 1; f <= 6; ++f) expected.push_back(fmt("e%03d_dead_", e) + dir + "_" + std::to_string(f) + ".png");
        }
    }
    // Checked in one direction only: a sheet may hold frames that are not listed here.
    for (const auto& name : expected) EXPECT_TRUE(owner.count(name)) << "missing frame " << name;
}

// Pixels of named frames, to tell animation frames apart.
class FramePixels {
public:
    // Reads the frame list and decodes the page once, so that many digest() calls can share them.
    explicit FramePixels(const std::string& sheetPath) : m_info(loadSheet(sheetPath)) {
        m_page = cairo_image_surface_create_from_png((kGenerated / (sheetPath + ".png")).string().c_str());
    }
    ~FramePixels() { cairo_surface_destroy(m_page); }
    // The object owns the cairo surface and destroys it at the end; a copy would destroy the same
    // surface a second time.
    FramePixels(const FramePixels&) = delete;
    FramePixels& operator=(const FramePixels&) = delete;

    // FNV-1a over the frame's rectangle and placement; 0 when the frame is missing.
    std::uint64_t digest(const std::string& name) const {
        for (const auto& f : m_info.frames) {
            if (f.name != name) continue;
            const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(m_page));
            // Cairo gives the stride in bytes; divided by 4 it counts 32-bit pixels. It can be
            // larger than the page width, so rows must be stepped by it and not by the width.
            const int stride = cairo_image_surface_get_stride(m_page) / 4;
            // The trim position is mixed into the start value, so equal pixels placed differently
            // in the source frame give another digest. Position (1, 0) contributes 131 and (0, 1)
            // contributes 1.
            std::uint64_t h = 1469598103934665603ULL ^ static_cast<std::uint64_t>(f.colorX * 131 + f.colorY);
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x) {
                    // Takes in a whole pixel per step. The result depends on the order of the
                    // pixels, and it is only ever compared with other digests made here.
                    h ^= px[(f.y + y) * stride + f.x + x];
                    h *= 1099511628211ULL;
                }
            return h;
        }
        return 0;
    }

private:
    SheetInfo m_info;
    cairo_surface_t* m_page = nullptr;
};

TEST(GeneratedAssets, AnimationFramesActuallyDiffer) {
    // Turning kinds: the 18 sectors of a level are 18 different pictures and every muzzle flash
    // differs from its resting frame.
    for (int kind : {7, 8, 9, 10, 11, 14, 15, 16}) {
        // The list holds just those kinds from 7 to 18 for which turns() is true, as only they
        // have pictures by angle.
        const FramePixels sheet(fmt("images/turret/t%03d", kind));
        for (int level = 1; level <= 3; ++level) {
            std::set<std::uint64_t> seen;
            for (int angle = 10; angle <= 350; angle += 20) {
                const std::string base = fmt("t%03d_level%d_", kind, level) + std::to_string(angle);
                const std::uint64_t rest = sheet.digest(base + ".png"), shot = sheet.digest(base + "_shot.png");
                // A digest of 0 stands for a missing frame; without this check it would enter the
                // set as if it were one more picture.
                ASSERT_NE(rest, 0u) << base;
                EXPECT_NE(rest, shot) << base;
                seen.insert(rest);
            }
            // Two angles sharing one picture would shrink the set to 17.
            EXPECT_EQ(seen.size(), 18u) << fmt("kind %d level %d", kind, level);
        }
        // Levels are compared at a single angle, 230, and only the first with the third.
        EXPECT_NE(sheet.digest(fmt("t%03d_level1_230.png", kind)), sheet.digest(fmt("t%03d_level3_230.png", kind)));
    }
    // Enemies: four different walking frames per direction, four different directions.
    const std::pair<const char*, std::vector<int>> sheets[] = {{"images/pictures4", {14, 15, 16, 17, 18, 19}},
                                                               {"images/pictures5", {20, 21, 22, 23, 24, 25}},
                                                               {"images/pictures6", {26, 27, 28, 41, 43}}};
    // Grouped by sheet so that each page is decoded once for all the enemies on it.
    for (const auto& [sheetPath, kinds] : sheets) {
        const FramePixels sheet(sheetPath);
        for (int e : kinds) {
            std::set<std::uint64_t> firsts;
            for (const char* dir : {"right", "up", "left", "down"}) {
                std::set<std::uint64_t> walk;
                for (int f = 1; f <= 4; ++f)
                    walk.insert(sheet.digest(fmt("e%03d_move_", e) + dir + "_" + std::to_string(f) + ".png"));
                // Equal pictures collapse in the set, so a repeated step in the walk gives fewer
                // than 4.
                EXPECT_EQ(walk.size(), 4u) << fmt("e%03d ", e) << dir;
                // The first walking frame represents its direction; a direction that reuses
                // another's picture would lower the count below 4.
                firsts.insert(sheet.digest(fmt("e%03d_move_", e) + dir + "_1.png"));
            }
            EXPECT_EQ(firsts.size(), 4u) << fmt("e%03d", e);
        }
    }
}

// A solid drawing that reaches the edge of its frame has been cut off there. Faint pixels (the
// tail of a soft shadow or glow) may touch it; anything more opaque than kVisible may not.
TEST(GeneratedAssets, TurretsAndEnemiesStayInsideTheirFrames) {
    // On the scale of 0 to 255, 96 is about 38 percent opacity.
    constexpr unsigned kVisible = 96;
    // The ASSERT inside leaves only this lambda, so the loops below still go on to the next sheet.
    // Because wanted is a plain function pointer, the lambdas passed for it must not capture
    // anything.
    auto check = [&](const std::string& sheetPath, bool (*wanted)(const std::string&)) {
        const SheetInfo info = loadSheet(sheetPath);
        cairo_surface_t* page = cairo_image_surface_create_from_png((kGenerated / (sheetPath + ".png")).string().c_str());
        ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
        const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(page));
        const int stride = cairo_image_surface_get_stride(page) / 4;
        // Alpha is the top byte of cairo's 32-bit ARGB pixel: 0x80400000 >> 24 is 128.
        auto alpha = [&](int x, int y) { return px[y * stride + x] >> 24; };
        for (const auto& f : info.frames) {
            if (!wanted(f.name)) continue;
            unsigned worst = 0;
            const char* side = "";
            // Keeps the most opaque edge pixel and its side, so a frame fails with one message
            // instead of one per pixel. If no side qualifies, worst stays 0 and the frame passes.
            auto note = [&](unsigned a, const char* where) {
                if (a > worst) {
                    worst = a;
                    side = where;
                }
            };
            // Only the sides where the trimmed rectangle meets the source's edge can be cut.
            for (int i = 0; i < f.w; ++i) {
                if (f.colorY == 0) note(alpha(f.x + i, f.y), "top");
                // A source 100 high with colorY 10 and colorH 90 reaches the bottom, since 10 + 90
                // = 100, but not the top, so only its last row is examined.
                if (f.colorY + f.colorH == f.sourceH) note(alpha(f.x + i, f.y + f.h - 1), "bottom");
            }
            for (int j = 0; j < f.h; ++j) {
                if (f.colorX == 0) note(alpha(f.x, f.y + j), "left");
                if (f.colorX + f.colorW == f.sourceW) note(alpha(f.x + f.w - 1, f.y + j), "right");
            }
            EXPECT_LE(worst, kVisible) << f.name << " is cut off at the " << side << " edge of its frame (alpha " << worst << ")";
        }
        cairo_surface_destroy(page);
    };
    // Beams and arcs span their frames on purpose; bodies must not.
    for (int kind = 7; kind <= 18; ++kind)
        check(fmt("images/turret/t%03d", kind), [](const std::string& n) { return n.find("_level") != std::string::npos; });
    // These three sheets hold the enemy kinds listed in the test above, and every frame on them is
    // examined.
    for (int n = 4; n <= 6; ++n) check(fmt("images/pictures%d", n), [](const std::string&) { return true; });
}

TEST(GeneratedAssets, ParticleEmittersAndFontsAreComplete) {
    for (const char* file : {"particles/particle_fire.plist", "particles/particle_smoke.plist"}) {
        SCOPED_TRACE(file);
        plist_t root = readPlist(kGenerated / file);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(plist_get_node_type(root), PLIST_DICT);
        // Only the presence of these keys is tested, not their values.
        for (const char* key : {"maxParticles", "duration", "emissionRate", "particleLifespan", "speed", "angle",
                                "startParticleSize", "finishParticleSize", "startColorAlpha", "textureFileName"})
            EXPECT_NE(plist_dict_get_item(root, key), nullptr) << key;
        char* tex = nullptr;
        plist_get_string_val(plist_dict_get_item(root, "textureFileName"), &tex);
        // If no string was read, the name "missing" stands in, so the check fails instead of
        // building a path from null.
        EXPECT_TRUE(fs::exists(kGenerated / (tex ? tex : "missing"))) << (tex ? tex : "");
        std::free(tex);
        plist_free(root);
    }
    // file_size throws when the file does not exist, which gtest reports as a failure; the lower
    // bound rules out an empty or nearly empty font.
    EXPECT_GT(fs::file_size(kGenerated / "fonts/my_ttf.ttf"), 100000u);
    for (const char* font : {"fonts/digits_gold.fnt", "fonts/digits_white.fnt"}) {
        SCOPED_TRACE(font);
        std::istringstream in(readText(kGenerated / font));
        std::string line, page;
        // The "common" line has to come before the "char" lines, since glyphs are measured against
        // these two as they are read. Left at 0, they would fail the first glyph that has a size.
        int scaleW = 0, scaleH = 0;
        std::set<int> ids;
        while (std::getline(in, line)) {
            // %*d reads a number and drops it, so only scaleW and scaleH are stored.
            if (line.rfind("common ", 0) == 0) std::sscanf(line.c_str(), "common lineHeight=%*d base=%*d scaleW=%d scaleH=%d", &scaleW, &scaleH);
            // Cuts out the text between file=" (6 characters long) and the last quote on the line:
            // file="a.png" gives a.png.
            if (line.rfind("page ", 0) == 0) page = line.substr(line.find("file=\"") + 6, line.rfind('"') - line.find("file=\"") - 6);
            int id, x, y, w, h;
            // Only a line that fills all five numbers counts as a glyph. A line such as "chars
            // count=10" stops matching at the "s" and yields 0.
            if (std::sscanf(line.c_str(), "char id=%d x=%d y=%d width=%d height=%d", &id, &x, &y, &w, &h) == 5) {
                ids.insert(id);
                EXPECT_LE(x + w, scaleW);
                EXPECT_LE(y + h, scaleH);
            }
        }
        // The ids are character codes, so the ten digits are 48 to 57.
        for (int d = '0'; d <= '9'; ++d) EXPECT_TRUE(ids.count(d)) << static_cast<char>(d);
        const auto size = pngSize(kGenerated / "fonts" / page);
        // The glyph rectangles were checked against the stated page size, so that size has to be
        // the picture's real one.
        EXPECT_EQ(size.first, scaleW);
        EXPECT_EQ(size.second, scaleH);
    }
}

} // namespace
