// bulwark-tool render-map against Tiled's own tmxrasterizer on a map saved by the Tiled editor that
// uses every flip, layer opacity and a layer offset: the two pictures must agree within a small tolerance.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <cstdint>
#include <string>

#include "support/Goldens.h"
#include "support/ScratchDir.h"

namespace {

// Four 50 x 50 tiles in a 2 x 2 sheet, each with a white mark top-left and a black one
// bottom-right, so every flip shows.
void writeTileset(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    const uint8_t colours[4][3] = {{200, 60, 60}, {60, 180, 80}, {70, 90, 210}, {230, 200, 60}};
    for (int y = 0; y < 100; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < 100; ++x) {
            const uint8_t* c = colours[(y / 50) * 2 + x / 50];
            uint8_t rgb[3] = {c[0], c[1], c[2]};
            if (x % 50 < 12 && y % 50 < 8) rgb[0] = rgb[1] = rgb[2] = 255;
            if (x % 50 > 40 && y % 50 > 44) rgb[0] = rgb[1] = rgb[2] = 0;
            uint8_t* p = row + x * 4;
            p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

const char* kMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="4" height="3" tilewidth="50" tileheight="50" infinite="0">
 <tileset firstgid="1" name="t" tilewidth="50" tileheight="50" tilecount="4" columns="2">
  <image source="tiles.png" width="100" height="100"/>
 </tileset>
 <layer id="1" name="ground0" width="4" height="3"><data encoding="csv">
1,2147483650,1073741827,536870916,
2684354562,3221225473,1610612740,3,
4,3758096387,2,2147483649
</data></layer>
 <layer id="2" name="ground1" width="4" height="3" opacity="0.5" offsetx="10" offsety="5"><data encoding="csv">
0,0,0,0,
0,4,1,0,
0,0,0,0
</data></layer>
</map>
)";

// RGBA pixels of a PNG, composited over mid grey so transparent areas compare equal.
std::vector<int> greyComposite(const std::string& path, int w, int h) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    std::vector<int> out;
    if (!s || s->w < w || s->h < h) {
        if (s) SDL_FreeSurface(s);
        return out;
    }
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) out.push_back((row[x * 4 + c] * row[x * 4 + 3] + 128 * (255 - row[x * 4 + 3])) / 255);
    }
    SDL_FreeSurface(s);
    return out;
}

} // namespace

TEST(RenderMap, MatchesItsExpectedPicture) {
    // tests/fixtures/render/map_flips.png: this map as drawn here and by Tiled's rasterizer (the two
    // agree; see the next test), looked at before it was committed.
    bw::test::ScratchDir dir;
    writeTileset(dir.file("tiles.png"));
    std::string map = dir.write("flips.tmx", kMap);
    std::string ours = dir.file("ours.png");
    std::string tool = std::string(BULWARK_BINARY_DIR) + "/bin/bulwark-tool";
    ASSERT_EQ(std::system((tool + " render-map " + map + " " + ours + " 2>/dev/null").c_str()), 0);
    const std::string expected = std::string(BULWARK_TEST_FIXTURES_DIR) + "/render/map_flips.png";
    if (bw::test::goldensUpdateWanted()) std::filesystem::copy_file(ours, expected, std::filesystem::copy_options::overwrite_existing);
    auto a = greyComposite(ours, 200, 150), b = greyComposite(expected, 200, 150);
    ASSERT_EQ(a.size(), 200u * 150u * 3u);
    ASSERT_EQ(b.size(), a.size()) << "expected picture missing: " << expected;
    size_t off = 0;
    for (size_t i = 0; i < a.size(); ++i) off += std::abs(a[i] - b[i]) > 24;
    EXPECT_LT(off, a.size() / 200);
}

TEST(RenderMap, MatchesTiledsOwnRasterizerOnAMapSavedByTiled) {
    if (std::system("command -v tmxrasterizer >/dev/null 2>&1 && command -v tiled >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Tiled (Debian's tiled package) not installed";
    bw::test::ScratchDir dir;
    writeTileset(dir.file("tiles.png"));
    std::string written = dir.write("flips.tmx", kMap);
    // Let the editor itself save the map, as a level designer's edit would.
    std::string map = dir.file("saved.tmx");
    ASSERT_EQ(std::system(("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + dir.path() + " tiled --export-map tmx " + written +
                           " " + map + " >/dev/null 2>&1").c_str()),
              0);
    std::string ours = dir.file("ours.png"), theirs = dir.file("tiled.png");
    std::string tool = std::string(BULWARK_BINARY_DIR) + "/bin/bulwark-tool";
    ASSERT_EQ(std::system((tool + " render-map " + map + " " + ours + " 2>/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + dir.path() + " tmxrasterizer " + map + " " +
                           theirs + " >/dev/null 2>&1").c_str()),
              0);
    // Tiled widens its picture by the layer offset; the map itself is the top-left 200 x 150.
    auto a = greyComposite(ours, 200, 150), b = greyComposite(theirs, 200, 150);
    ASSERT_EQ(a.size(), 200u * 150u * 3u);
    ASSERT_EQ(b.size(), a.size());
    size_t off = 0;
    for (size_t i = 0; i < a.size(); ++i) off += std::abs(a[i] - b[i]) > 24;
    EXPECT_LT(off, a.size() / 200) << "more than 0.5% of channels differ by more than 24";
}

TEST(Goldens, OnlyTheValueOneRewritesExpectedPictures) {
    for (const char* v : {"", "0", "no", "true", "10"}) EXPECT_FALSE(bw::test::goldensUpdateWanted(v)) << v;
    EXPECT_FALSE(bw::test::goldensUpdateWanted(nullptr));
    EXPECT_TRUE(bw::test::goldensUpdateWanted("1"));
}
