// Text pictures made on the painter's worker are the pictures the frame thread makes in place
// (same pixels, same fit), and a label painted in the background shows its picture once it is
// ready, with the layout the worker found. A counter that changes frame after frame keeps off the
// atlas (each change there would make a page a new texture), a settled text goes onto it.
#include "platform/FallbackText.h"
#include "platform/FontCache.h"
#include "platform/GraphicsContext.h"
#include "platform/NullRenderer.h"
#include "platform/TextLabel.h"
#include "platform/TextPainter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bw {
namespace {

// Only the text, size, box and outline vary between cases; font, alignment and colours are fixed.
// The outline colour is set even when the outline width is 0.
TextPainter::Style styleOf(const std::string& text, float size, Size box = {}, int outline = 0) {
    TextPainter::Style s;
    s.text = text;
    s.fontPath = BULWARK_TEST_FONT;
    s.fallbackPath = FallbackText::kSystemFont;
    s.fontSize = size;
    s.box = box;
    s.hAlign = HAlign::Center;
    s.color = {250, 220, 120};
    s.outline = outline;
    s.outlineColor = {20, 10, 0, 200};
    return s;
}

TEST(TextPainter, PicturesFromTheWorkerEqualThoseMadeInPlace) {
    if (!*BULWARK_TEST_FONT) GTEST_SKIP() << "no DejaVu Sans on this machine";
    // The cases cover plain, outlined, several-line, boxed and empty text, since each may take its
    // own way through layout and painting.
    std::vector<TextPainter::Style> cases = {
        styleOf("Gold 1500", 20),
        styleOf("Wave 12 / 40", 26, {}, 2),
        styleOf("two\nlines", 16),
        styleOf("Two light barrels on a swivel, quick to build and cheap to level up.", 19, {388, 60}, 2),
        styleOf("", 18),
    };
    // The Chinese characters rely on the fallback font, so this case is added only on machines
    // that have its file.
    if (std::filesystem::exists(FallbackText::kSystemFont)) cases.push_back(styleOf("防御 Défense 塔", 22, {120, 80}, 1));
    FontCache frameFonts;
    TextPainter painter(frameFonts);
    painter.setBackground(true);
    // Jobs are kept two per case, scale 1.0 first and 1.5 second, so case i has its jobs at i * 2
    // and i * 2 + 1: case 2 owns jobs 4 and 5. The checks below depend on this order.
    std::vector<TextPainter::JobPtr> jobs;
    for (const auto& c : cases) {
        jobs.push_back(painter.submit(c, 1.0f, 0));  // laid out by the worker
        jobs.push_back(painter.submit(c, 1.5f, 0));  // and at a window's larger scale
    }
    // Waits for the worker; without it the ready() checks below would depend on how fast the jobs
    // ran.
    painter.finish();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("\"" + cases[i].text + "\"");
        // One layout serves both jobs of a case, because the window's scale changes the pixels
        // painted but must not change the fit.
        const TextPainter::Layout here = TextPainter::layOut(cases[i], frameFonts, false);
        for (int k = 0; k < 2; ++k) {
            TextPainter::Job& job = *jobs[i * 2 + k];
            ASSERT_TRUE(job.ready());
            EXPECT_EQ(job.layout().fitSize, here.fitSize);
            EXPECT_EQ(job.layout().textSize, here.textSize);
            EXPECT_EQ(job.layout().overflows, here.overflows);
            ImageData inPlace;
            // Painting with the layout's own fit size and the job's scale gives the reference
            // picture. The empty text must succeed here too.
            ASSERT_TRUE(TextPainter::paint(cases[i], here.fitSize, k == 0 ? 1.0f : 1.5f, frameFonts, inPlace));
            const ImageData made = job.takeImage();
            EXPECT_EQ(made.width, inPlace.width);
            EXPECT_EQ(made.height, inPlace.height);
            EXPECT_TRUE(made.pixels == inPlace.pixels);
        }
    }
}

TEST(TextPainter, ALabelPaintedInTheBackgroundShowsItsPictureWhenReady) {
    if (!*BULWARK_TEST_FONT) GTEST_SKIP() << "no DejaVu Sans on this machine";
    auto graphics = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(), [](const std::string& n) { return n; });
    graphics->install();
    // A long text in a whole box: its fit is left to the painter.
    const std::string text = "Hold the line at the bridge until the last round has passed the gate";
    // Made before background painting is switched on, so this label supplies the fit and text size
    // that the background one must reach.
    Rc<TextLabel> inPlace = TextLabel::create(text, BULWARK_TEST_FONT, 16, {150, 60}, HAlign::Center);
    const float fit = inPlace->fittedFontSize();
    // If the text fitted at 16, the later comparison of fits could pass without any shrinking
    // having been worked out.
    ASSERT_LT(fit, 16.0f) << "the case must shrink";

    graphics->textPainter().setBackground(true);
    Rc<TextLabel> label = TextLabel::create(text, BULWARK_TEST_FONT, 16, {150, 60}, HAlign::Center);
    EXPECT_EQ(label->contentSize(), Size(150, 60));
    EXPECT_EQ(label->renderCount(), 0) << "nothing rasterised on the frame thread for a whole box";
    Renderer& r = graphics->renderer();
    // Two frames with finish() between them: at the first visit the picture may still be under
    // way, while by the second the worker is done and the label can take it up.
    r.beginFrame(DesignView::forWindow(1280, 720));
    label->visit(r, Affine::identity());
    r.endFrame();
    graphics->textPainter().finish();
    r.beginFrame(DesignView::forWindow(1280, 720));
    label->visit(r, Affine::identity());
    r.endFrame();
    EXPECT_FALSE(label->picturePending());
    EXPECT_NE(label->drawnTexture(), nullptr);
    // Noted before the fit and text size are asked for, so that a layout made again on the frame
    // thread by either question would show as a higher count.
    const int renders = label->renderCount();
    EXPECT_GT(renders, 0);
    EXPECT_EQ(label->fittedFontSize(), fit) << "the worker's fit, not laid out again";
    EXPECT_EQ(label->textSize(), inPlace->textSize());
    EXPECT_EQ(label->renderCount(), renders);

    // A new text: the old picture stays on show until the new one is ready.
    label->setString("Short");
    // No finish() comes before this frame, so "Short" may not be painted yet; the label must have
    // a texture to draw either way.
    r.beginFrame(DesignView::forWindow(1280, 720));
    label->visit(r, Affine::identity());
    r.endFrame();
    EXPECT_NE(label->drawnTexture(), nullptr);
    graphics->textPainter().finish();
    // The labels are still held here, so they are released after their context has gone.
    graphics.reset();
}

TEST(TextPainter, ACounterChangingEveryFrameKeepsOffTheAtlas) {
    if (!*BULWARK_TEST_FONT) GTEST_SKIP() << "no DejaVu Sans on this machine";
    auto graphics = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(), [](const std::string& n) { return n; });
    graphics->install();
    Renderer& r = graphics->renderer();
    // The title never changes, so its texture tells which one the atlas page is using at each
    // point.
    Rc<TextLabel> title = TextLabel::create("Victory", BULWARK_TEST_FONT, 20);
    Rc<TextLabel> counter = TextLabel::create("0", BULWARK_TEST_FONT, 20);
    auto frame = [&] {
        r.beginFrame(DesignView::forWindow(1280, 720));
        title->visit(r, Affine::identity());
        counter->visit(r, Affine::identity());
        r.endFrame();
    };
    frame();
    const Texture2D* page = title->drawnTexture();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(counter->drawnTexture(), page) << "both texts start on the atlas";
    // One change per frame, from "37" to "740", with no quiet frame between that could let the
    // counter count as settled.
    for (int i = 1; i <= 20; ++i) {
        counter->setString(std::to_string(i * 37));
        frame();
    }
    EXPECT_NE(counter->drawnTexture(), title->drawnTexture()) << "the counter has a texture of its own";
    EXPECT_EQ(title->drawnTexture(), page) << "and the page was not made anew for it";
    // Forty frames with the same text are the quiet while after which the counter may return to
    // the atlas.
    for (int i = 0; i < 40; ++i) frame();
    counter->setString("9999");
    frame();
    // Compared with the title's present texture and not with the earlier page, because placing a
    // new text may give the page a new texture.
    EXPECT_EQ(counter->drawnTexture(), title->drawnTexture()) << "a change after a quiet while goes onto the atlas";
    graphics.reset();
}

} // namespace
} // namespace bw
