// A renderer that shows no pixels gets its labels' sizes without pictures: the same sizes as the
// pictures would have, for the kinds of text the battle shows (numbers, pop-ups, outlined HUD
// text, empty and blank strings, accents), and wrapped or several-line text still laid out. A run
// that turns measuring off gets placeholder sizes without pixels, and the real ones with them.
#include "platform/GraphicsContext.h"
#include "platform/NullRenderer.h"
#include "platform/TextLabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bw {
namespace {

struct LabelCase {
    std::string text;
    float size;
    int outline;
    Size box;
};

struct Measured {
    Size text, content;
    int renders;
};

std::vector<Measured> measureAll(NullRenderer::Pictures pictures, const std::vector<LabelCase>& cases) {
    auto graphics = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(pictures),
                                                      [](const std::string& n) { return n; });
    graphics->install();
    std::vector<Measured> out;
    for (const LabelCase& c : cases) {
        Rc<TextLabel> label = TextLabel::create(c.text, BULWARK_TEST_FONT, c.size, c.box, HAlign::Center);
        if (c.outline) label->enableOutline({0, 0, 0, 200}, c.outline);
        out.push_back({label->textSize(), label->contentSize(), label->renderCount()});
    }
    graphics.reset();
    return out;
}

TEST(TextMeasure, SizesWithoutPixelsEqualThoseOfThePictures) {
    if (!*BULWARK_TEST_FONT) GTEST_SKIP() << "no DejaVu Sans on this machine";
    const std::vector<LabelCase> cases = {
        {"+15", 18, 0, {}},         {"1234567890", 24, 0, {}}, {"-250", 14, 2, {}},  {"Gold 1500", 20, 1, {}},
        {"", 16, 0, {}},            {" ", 16, 0, {}},          {"Défense", 22, 0, {}}, {"x3", 11.4f, 0, {40, 20}},
        {"Wave 12 / 40", 30, 3, {}}, {"two\nlines", 16, 0, {}}, {"Hold the line at the bridge", 11, 0, {70, 40}},
    };
    const std::vector<Measured> pictures = measureAll(NullRenderer::Pictures::Decoded, cases);
    const std::vector<Measured> sizes = measureAll(NullRenderer::Pictures::SizesOnly, cases);
    ASSERT_EQ(pictures.size(), sizes.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("\"" + cases[i].text + "\"");
        EXPECT_EQ(sizes[i].text.width, pictures[i].text.width);
        EXPECT_EQ(sizes[i].text.height, pictures[i].text.height);
        EXPECT_EQ(sizes[i].content.width, pictures[i].content.width);
        EXPECT_EQ(sizes[i].content.height, pictures[i].content.height);
        const bool oneLine = cases[i].box.width == 0 && cases[i].text.find('\n') == std::string::npos;
        if (oneLine) {
            EXPECT_EQ(sizes[i].renders, 0) << "a one-line label is measured, not rasterised";
        }
    }
}

TEST(TextMeasure, WithMeasuringOffOnlyARendererWithoutPixelsSkipsTheText) {
    if (!*BULWARK_TEST_FONT) GTEST_SKIP() << "no DejaVu Sans on this machine";
    const std::vector<LabelCase> cases = {
        {"Gold 1500", 20, 1, {}}, {"two\nlines", 16, 0, {}}, {"Hold the line at the bridge", 11, 0, {70, 40}},
    };
    const std::vector<Measured> measured = measureAll(NullRenderer::Pictures::Decoded, cases);
    TextLabel::setMeasuredWithoutPixels(false);
    const std::vector<Measured> skipped = measureAll(NullRenderer::Pictures::SizesOnly, cases);
    const std::vector<Measured> shown = measureAll(NullRenderer::Pictures::Decoded, cases);
    TextLabel::setMeasuredWithoutPixels(true);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("\"" + cases[i].text + "\"");
        EXPECT_EQ(skipped[i].renders, 0);
        EXPECT_EQ(skipped[i].text.width, 0);
        EXPECT_EQ(skipped[i].text.height, cases[i].size);
        // A box keeps its size whatever its text measures.
        if (cases[i].box.width > 0) {
            EXPECT_EQ(skipped[i].content.width, cases[i].box.width);
        }
        EXPECT_GT(shown[i].text.width, 0) << "texts that are shown are still laid out";
        EXPECT_EQ(shown[i].text.width, measured[i].text.width);
        EXPECT_EQ(shown[i].text.height, measured[i].text.height);
    }
}

} // namespace
} // namespace bw
