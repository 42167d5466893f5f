// Text in languages the label font does not cover, and texts too long for their box.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/FallbackText.h"
#include "platform/Files.h"
#include "platform/FontCache.h"
#include "platform/GraphicsContext.h"
#include "platform/NullRenderer.h"
#include "platform/TextLabel.h"

using namespace bw;

namespace {

struct TextFit : ::testing::Test {
    Files files;
    std::unique_ptr<GraphicsContext> gfx;
    TTF_Font* latin = nullptr;
    TTF_Font* cjk = nullptr;
    void SetUp() override {
        // The game's generated label font from the data folders, and the fallback from the font package.
        gfx = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(),
                                                [this](const std::string& name) { return files.fullPath(name); });
        gfx->install();
        latin = gfx->fonts().font(gfx->resolve("fonts/my_ttf.ttf"), 20);
        cjk = gfx->fonts().font(FallbackText::kSystemFont, 20);
        ASSERT_TRUE(latin && cjk);
    }
    void TearDown() override { gfx.reset(); }
};

} // namespace

TEST_F(TextFit, CharactersTheLabelFontLacksComeFromTheFallbackGlyphByGlyph) {
    EXPECT_FALSE(FallbackText::needsFallback(latin, "Settings"));
    EXPECT_FALSE(FallbackText::needsFallback(latin, "Réglages — Настройки"));
    EXPECT_TRUE(FallbackText::needsFallback(latin, "设置"));
    EXPECT_TRUE(FallbackText::missingGlyphs(latin, cjk, "获得150金币、ゴールドを獲得").empty());
    EXPECT_EQ(FallbackText::missingGlyphs(latin, nullptr, "金a金").size(), 1u);

    // Broken UTF-8 from a damaged file: each bad byte is one replacement character, nothing read past the end.
    const std::vector<uint32_t> bad = FallbackText::decodeUtf8(std::string("a\xff\xe9\x87" "b\xe9", 6));
    EXPECT_EQ(bad, (std::vector<uint32_t>{'a', 0xFFFD, 0xFFFD, 0xFFFD, 'b', 0xFFFD}));

    const FallbackText::Layout l = FallbackText::layout(latin, cjk, "获得150金币", 0, HAlign::Left);
    ASSERT_EQ(l.runs.size(), 3u);
    EXPECT_EQ(l.runs[0].font, 1);
    EXPECT_EQ(l.runs[1].utf8, "150");
    EXPECT_EQ(l.runs[1].font, 0);
    EXPECT_EQ(l.runs[2].font, 1);
    EXPECT_LT(l.runs[0].x, l.runs[1].x);
    EXPECT_LT(l.runs[1].x, l.runs[2].x);
}

TEST_F(TextFit, TextWithoutSpacesWrapsBetweenCharactersButNeverBeforeClosingPunctuation) {
    const std::string text = "炮塔可以挡路，但不能堵死：虫群永远需要一条通往城门的路。路越长，敌人挨打的时间就越长。";
    const int wrap = 150;
    const FallbackText::Layout l = FallbackText::layout(latin, cjk, text, wrap, HAlign::Center);
    ASSERT_GT(l.lineWidths.size(), 2u);
    for (int w : l.lineWidths) EXPECT_LE(w, wrap);
    std::string joined;
    int line = -1;
    for (const auto& run : l.runs) {
        if (run.line != line) {
            EXPECT_NE(run.utf8.rfind("，", 0), 0u) << "line " << run.line << " starts with a comma";
            EXPECT_NE(run.utf8.rfind("。", 0), 0u) << "line " << run.line << " starts with a full stop";
            line = run.line;
        }
        joined += run.utf8;
    }
    EXPECT_EQ(joined, text);  // nothing lost or doubled at the breaks

    // Spaces still break Latin text, and are not drawn at the line's end.
    const FallbackText::Layout words = FallbackText::layout(latin, cjk, "金 aaaa bbbb cccc dddd", 70, HAlign::Left);
    EXPECT_GT(words.lineWidths.size(), 1u);
    for (const auto& run : words.runs) EXPECT_NE(run.utf8.back(), ' ');

    // A label draws it: the picture is as tall as its lines.
    Rc<TextLabel> label = TextLabel::create(text, "fonts/my_ttf.ttf", 20, {150, 0});
    EXPECT_EQ(label->textSize().height, float(l.lineSkip * int(l.lineWidths.size())));
}

TEST_F(TextFit, BoxedTextShrinksToFitAndSaysWhenItCannot) {
    const std::string longText = "A text far too long for a box of this size, so it has to shrink a little to fit.";
    Rc<TextLabel> fits = TextLabel::create("Short", "fonts/my_ttf.ttf", 24, {200, 60});
    EXPECT_EQ(fits->fittedFontSize(), 24);
    EXPECT_FALSE(fits->overflows());

    Rc<TextLabel> shrunk = TextLabel::create(longText, "fonts/my_ttf.ttf", 24, {260, 90});
    EXPECT_LT(shrunk->fittedFontSize(), 24);
    EXPECT_GE(shrunk->fittedFontSize(), 24 * TextLabel::kMinShrink);
    EXPECT_FALSE(shrunk->overflows());
    EXPECT_LE(shrunk->textSize().height, 90);
    // The largest size that fits: one point more would not.
    Rc<TextLabel> bigger = TextLabel::create(longText, "fonts/my_ttf.ttf", shrunk->fittedFontSize() + 1, {260, 0});
    EXPECT_GT(bigger->textSize().height, 90);

    Rc<TextLabel> hopeless = TextLabel::create(longText + " " + longText, "fonts/my_ttf.ttf", 24, {120, 40});
    EXPECT_TRUE(hopeless->overflows());
    EXPECT_GE(hopeless->fittedFontSize(), 24 * TextLabel::kMinShrink);

    // A title without a box keeps within its maximum width.
    Rc<TextLabel> title = TextLabel::create("Speichern & beenden", "fonts/my_ttf.ttf", 24);
    const float natural = title->textSize().width;
    title->setMaxWidth(natural * 0.85f);
    EXPECT_LE(title->textSize().width, natural * 0.85f);
    EXPECT_FALSE(title->overflows());
}
