// bulwark-tool render-layout against expected pictures: a handful of screens at 16:9 (1120 wide)
// and 4:3 (960 wide), a victory frame and an enemy walk frame. Pictures are compared at half
// size over mid grey, within a tolerance that absorbs rasteriser differences but not a moved,
// missing or resized element. To refresh them after a deliberate change, run the test with
// BULWARK_LAYOUT_WRITE_EXPECTED=<folder>, look at every picture written there, then copy them
// into tests/layouts_render/expected/.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;  // composited over grey
};

// Loads a PNG composited over mid grey; halves it (2 x 2 averages) when asked.
Picture load(const std::string& path, bool halve) {
    Picture out;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return out;
    int f = halve ? 2 : 1;
    out.w = s->w / f;
    out.h = s->h / f;
    out.rgb.resize(size_t(out.w) * out.h * 3);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < f; ++dy)
                    for (int dx = 0; dx < f; ++dx) {
                        const uint8_t* p = static_cast<uint8_t*>(s->pixels) + (y * f + dy) * s->pitch + (x * f + dx) * 4;
                        sum += (p[c] * p[3] + 128 * (255 - p[3])) / 255;
                    }
                out.rgb[(size_t(y) * out.w + x) * 3 + c] = uint8_t(sum / (f * f));
            }
    SDL_FreeSurface(s);
    return out;
}

bool save(const Picture& p, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    for (int y = 0; y < p.h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &p.rgb[size_t(y) * p.w * 3], size_t(p.w) * 3);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

struct Case {
    const char* name;  // expected/<name>.png
    const char* args;  // after "render-layout KEY OUT"
    const char* key;
};

const Case kCases[] = {
    {"play_normal_16x9", "--show top_bar_normal", "play_csb"},
    {"play_time_4x3", "--width 960 --show top_bar_time", "play_csb"},
    {"select_16x9", "", "select_csb"},
    {"select_4x3", "--width 960", "select_csb"},
    {"choose_turret_16x9", "", "choose_turret_csb"},
    {"choose_turret_4x3", "--width 960", "choose_turret_csb"},
    {"victory_16x9", "--frame 40 --show unlock_turret_bg --show unlock_turret_icon --show unlock_turret_text",
     "play_victory_csb"},
    {"result_4x3", "--width 960 --show win_star3 --show text_final_scores", "play_result_csb"},
    {"e016_walk_up", "--width 480 --frame 10", "e016_move_csb"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LayoutRender : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(LayoutRender, MatchesTheExpectedPicture) {
    const Case& c = GetParam();
    bw::test::ScratchDir dir;
    std::string out = dir.file("out.png");
    std::string command = std::string(BULWARK_BINARY_DIR) + "/bin/bulwark-tool render-layout " + c.key + " " + out + " " +
                          c.args + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Picture got = load(out, true);
    ASSERT_GT(got.w, 0);

    if (const char* folder = std::getenv("BULWARK_LAYOUT_WRITE_EXPECTED")) {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(save(got, std::string(folder) + "/" + c.name + ".png"));
        GTEST_SKIP() << "wrote " << c.name << ".png; look at it before copying it to expected/";
    }

    Picture want = load(std::string(BULWARK_LAYOUT_EXPECTED_DIR) + "/" + c.name + ".png", false);
    ASSERT_EQ(want.w, got.w) << "expected picture missing or of another size";
    ASSERT_EQ(want.h, got.h);
    size_t off = 0;
    long total = 0;
    for (size_t i = 0; i < got.rgb.size(); ++i) {
        int d = std::abs(int(got.rgb[i]) - int(want.rgb[i]));
        total += d;
        off += d > 20;
    }
    EXPECT_LT(off, got.rgb.size() / 300) << "more than 0.33% of channels differ by more than 20";
    EXPECT_LT(double(total) / got.rgb.size(), 1.5) << "mean difference above 1.5 levels";
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutRender, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
