// What the level pictures show where the swarm comes in and where it leaves: a burrow on the map's
// border drawn clear of the strip a view crops, and the colony's gate standing in a wall of grey
// masonry where every screen shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GeneratedLevel.h"
#include "platform/ImageCodec.h"
#include "platform/Texture2D.h"

namespace {

struct Picture {
    bw::ImageData image;
    const uint8_t* at(int x, int y) const { return &image.pixels[static_cast<size_t>((y * image.width + x) * 4)]; }
};

bool load(int level, Picture& out) {
    const std::string name = "map_level" + std::to_string(level) + ((level == 8 || level >= 13) ? ".png" : ".jpg");
    std::string error;
    return bw::ImageCodec::decodeFile(GeneratedLevel::dir() + "/maps/" + name, out.image, error, false) &&
           out.image.format == bw::PixelFormat::RGBA8888;
}

// The burrow's violet; no ground, road or snow of any world comes near it.
bool swarmViolet(const uint8_t* p) { return p[2] > p[1] + 25 && p[0] > p[1] + 10; }
// The wall's grey stone.
bool masonry(const uint8_t* p) {
    const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
    return hi - lo < 18 && hi > 90 && hi < 170;
}

const int kDx[4] = {0, 0, -1, 1}, kDy[4] = {-1, 1, 0, 0};  // up, down, left, right

} // namespace

TEST(MapMarkers, BurrowsOnTheBorderAreWholeAndGatesStandInAWall) {
    int gatesWithWall = 0, gatesInView = 0, exits = 0;
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        GeneratedLevel level(n);
        ASSERT_EQ(level.error, "");
        Picture pic;
        ASSERT_TRUE(load(n, pic));
        ASSERT_EQ(pic.image.width, 26 * 50);
        for (const auto& p : level.json["path"].GetArray()) {
            if (p.HasMember("isFlightPath") && p["isFlightPath"].IsTrue()) continue;
            const int sx = p["srcx"].GetInt(), sy = p["srcy"].GetInt();
            // A view crops the map's border by up to 15 pixels: no part of the hole lies there.
            int cut = 0;
            for (int i = 0; i < 50; ++i)
                for (int k = 0; k < 15; ++k) {
                    const int x = sx * 50 + i, y = sy * 50 + i;
                    cut += sy == 0 && swarmViolet(pic.at(x, k));
                    cut += sy == 14 && swarmViolet(pic.at(x, 749 - k));
                    cut += sx == 0 && swarmViolet(pic.at(k, y));
                    cut += sx == 25 && swarmViolet(pic.at(1299 - k, y));
                }
            EXPECT_EQ(cut, 0) << "the burrow at " << sx << "," << sy << " reaches into the cropped border";

            // Walking back up the road from the exit, the gate is the first cell with masonry on
            // both sides of the road (or one, where water or cliffs stand on the other).
            int x = p["desx"].GetInt(), y = p["desy"].GetInt();
            ++exits;
            int along = -1;
            for (int d = 0; d < 4 && along < 0; ++d)
                if (level.walkable({x + kDx[d], y + kDy[d], 0})) along = d;
            ASSERT_GE(along, 0);
            const int sides[2] = {along < 2 ? 2 : 0, along < 2 ? 3 : 1};
            for (int step = 0; step < 4 && level.walkable({x, y, 0}); ++step, x += kDx[along], y += kDy[along]) {
                bool wall = false;
                for (int side : sides) {
                    const int tx = x + kDx[side], ty = y + kDy[side];
                    if (tx < 0 || ty < 0 || tx >= 26 || ty >= 15 || level.walkable({tx, ty, 0})) continue;
                    int grey = 0;
                    for (int j = 0; j < 50; ++j)
                        for (int i = 0; i < 50; ++i) grey += masonry(pic.at(tx * 50 + i, ty * 50 + j));
                    wall = wall || grey > 50 * 50 / 5;
                }
                if (!wall) continue;
                ++gatesWithWall;
                // where a screen of any width shows it
                gatesInView += x >= 2 && x <= 23 && y >= 1 && y <= 13;
                break;
            }
        }
    }
    // Every gate but one whose sides are water or cliffs has its wall.
    EXPECT_GE(gatesWithWall, exits - 1);
    EXPECT_GE(gatesInView, gatesWithWall - 2);
}
