// How long the font cache keeps a face open: a face asked for on recent screens stays, one no
// label asked for on the last few screens is closed, and a face opened again is the same font.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/FallbackText.h"
#include "platform/Files.h"
#include "platform/FontCache.h"

using namespace bw;

namespace {

struct Metrics {
    int height, ascent, descent, lineSkip, width, textHeight;
    std::vector<uint8_t> pixels;
    bool operator==(const Metrics&) const = default;
};

Metrics metricsOf(TTF_Font* font, const char* text) {
    Metrics m{TTF_FontHeight(font), TTF_FontAscent(font), TTF_FontDescent(font), TTF_FontLineSkip(font), 0, 0, {}};
    TTF_SizeUTF8(font, text, &m.width, &m.textHeight);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, {255, 255, 255, 255})) {
        const auto* p = static_cast<const uint8_t*>(s->pixels);
        m.pixels.assign(p, p + size_t(s->pitch) * size_t(s->h));
        SDL_FreeSurface(s);
    }
    return m;
}

struct FontCacheKeeping : ::testing::Test {
    Files files;
    FontCache cache;
    std::string latin = files.fullPath("fonts/my_ttf.ttf");
    void SetUp() override { ASSERT_FALSE(latin.empty()); }
};

} // namespace

TEST_F(FontCacheKeeping, AFaceNoScreenAskedForIsClosedAndAHeldOneStays) {
    TTF_Font* held = cache.font(latin, 20);
    ASSERT_TRUE(cache.font(latin, 31) && cache.font(latin, 31, 2) && held);
    EXPECT_EQ(cache.openFaces(), 3u);
    EXPECT_EQ(cache.filesRead(), 1u);

    // This screen settles, and the ones that follow ask only for the held size: the other two stay
    // open while their screen is one of those kept.
    for (uint64_t screen = 0; screen < FontCache::kKeptScreens; ++screen) {
        EXPECT_EQ(cache.screenChanged(), 0u) << "screen " << screen;
        EXPECT_EQ(cache.font(latin, 20), held);
    }
    EXPECT_EQ(cache.screenChanged(), 2u);
    EXPECT_EQ(cache.openFaces(), 1u);
    EXPECT_EQ(cache.font(latin, 20), held);  // never reopened
    EXPECT_EQ(cache.facesOpened(), 3u);

    // Opening a closed size again parses the bytes still held for the open one: no second read.
    ASSERT_TRUE(cache.font(latin, 31));
    EXPECT_EQ(cache.facesOpened(), 4u);
    EXPECT_EQ(cache.filesRead(), 1u);

    // Once no face of a file is left its bytes go too, and the next face reads it again.
    for (uint64_t screen = 0; screen < FontCache::kKeptScreens + 1; ++screen) cache.screenChanged();
    EXPECT_EQ(cache.openFaces(), 0u);
    ASSERT_TRUE(cache.font(latin, 20));
    EXPECT_EQ(cache.filesRead(), 2u);
}

TEST_F(FontCacheKeeping, AFaceOpenedAgainMeasuresAndDrawsAsBefore) {
    struct Case {
        std::string path;
        int points, outline;
        const char* text;
    };
    const std::vector<Case> cases = {
        {latin, 24, 0, "Wave 12 - 350 gold"},
        {latin, 18, 2, "Réglages"},
        {FallbackText::kSystemFont, 22, 0, "获得金币"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TTF_Font* first = cache.font(c.path, c.points, c.outline);
        ASSERT_TRUE(first);
        const Metrics before = metricsOf(first, c.text);
        ASSERT_FALSE(before.pixels.empty());
        for (uint64_t screen = 0; screen < FontCache::kKeptScreens + 1; ++screen) cache.screenChanged();
        ASSERT_EQ(cache.openFaces(), 0u);
        TTF_Font* again = cache.font(c.path, c.points, c.outline);
        ASSERT_TRUE(again);
        EXPECT_EQ(TTF_GetFontHinting(again), TTF_HINTING_LIGHT);
        EXPECT_EQ(TTF_GetFontOutline(again), c.outline);
        EXPECT_TRUE(metricsOf(again, c.text) == before);
    }
}
