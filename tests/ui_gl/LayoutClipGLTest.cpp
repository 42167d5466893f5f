/*
 * Draws small layouts into a 64 x 48 offscreen GLES2 frame and checks single pixels of what is
 * read back. The clipping and paging tests share a fixture and use plain coloured panels, so they
 * need no files; the picture tests open their own context on the fixtures folder and load a sprite
 * sheet. Each follows the same path: build a tree from inline JSON, draw it, sample pixels, change
 * a widget, draw again. The context is created before the tree and so outlives it.
 */
#include <gtest/gtest.h>

#include "support/RenderTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/ui/LayoutLoader.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLoadingBar.h"
#include "platform/ui/UiPageView.h"

using namespace bw;

namespace {

// Reads one pixel from tightly packed RGBA rows, top row first, and drops the alpha. Callers pass
// 48 - y for a design height y, which samples the pixel just below that height: y = 16 gives row
// 32, and at x = 20 the offset is (32 * 64 + 20) * 4 = 8272. Nothing is range-checked, so y must
// be 1 to 48; y = 0 would index past the frame.
Color3 pixel(const std::vector<uint8_t>& rgba, int width, int x, int rowFromTop) {
    const uint8_t* p = &rgba[(size_t(rowFromTop) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

// Gives each test a fresh context and a loader that finds no file, so layouts here must come from
// loadFromText and name no sheets. Without a context SetUp fails and the test body is skipped.
class LayoutGL : public ::testing::Test {
protected:
    test::OffscreenGL gl{64, 48};
    LayoutLoader loader{[](const std::string&) { return std::optional<std::string>(); }};
    void SetUp() override { ASSERT_TRUE(gl.ok()) << "no offscreen GLES2 context"; }

    // Visits the tree directly, without a stage, so no time passes between two draws. The frame
    // starts as opaque black, which the tests read as "nothing drawn here".
    std::vector<uint8_t> draw(Node& root) {
        gl.renderer().beginFrame(gl.view(), {0, 0, 0, 255});
        root.visit(gl.renderer(), Affine::identity());
        gl.renderer().endFrame();
        return gl.readFrame();
    }
};

} // namespace

TEST_F(LayoutGL, ClippingPanelCutsItsChildrenToItsRectangle) {
    // The green child spans x 0 to 64 and y 8 to 40, while the clipper spans x 8 to 40 and y 8 to
    // 24. All four samples therefore lie on the child, and black can only come from the clip. The
    // child also hides the clipper's own red.
    Rc<UiLayout> root = loader.loadFromText(R"({"designSize": [64, 48], "root": {"type": "Panel", "children": [
        {"type": "Panel", "name": "clipper", "clip": true, "position": [8, 8], "size": [32, 16],
         "backgroundColor": [255, 0, 0], "children": [
           {"type": "Panel", "position": [-8, 0], "size": [64, 32], "backgroundColor": [0, 255, 0]}]}]}})",
                                            "clip.json");
    ASSERT_TRUE(root);
    auto frame = draw(*root);
    // Design y is up; rows count from the top of the 48-pixel frame.
    EXPECT_EQ(pixel(frame, 64, 20, 48 - 16), (Color3{0, 255, 0}));  // inside the clip
    EXPECT_EQ(pixel(frame, 64, 44, 48 - 16), (Color3{0, 0, 0}));    // right of it
    EXPECT_EQ(pixel(frame, 64, 4, 48 - 16), (Color3{0, 0, 0}));     // left of it
    EXPECT_EQ(pixel(frame, 64, 20, 48 - 30), (Color3{0, 0, 0}));    // above it
}

TEST_F(LayoutGL, PageViewShowsOnlyTheCurrentPage) {
    // The view spans x 16 to 48 and the pages stand side by side, so the second one waits at x 48
    // to 80, where 56 samples it.
    Rc<UiLayout> root = loader.loadFromText(R"({"designSize": [64, 48], "root": {"type": "Node", "children": [
        {"type": "PageView", "name": "pv", "position": [16, 8], "size": [32, 32], "pages": [
          {"type": "Panel", "backgroundColor": [255, 0, 0]},
          {"type": "Panel", "backgroundColor": [0, 0, 255]}]}]}})",
                                            "pages.json");
    ASSERT_TRUE(root);
    auto frame = draw(*root);
    EXPECT_EQ(pixel(frame, 64, 30, 48 - 24), (Color3{255, 0, 0}));
    EXPECT_EQ(pixel(frame, 64, 56, 48 - 24), (Color3{0, 0, 0}));  // page 2 waits outside the view, unseen
    auto* pv = dynamic_cast<UiPageView*>(root->findElement("pv"));
    ASSERT_TRUE(pv);
    // Takes effect at once, with no scrolling to wait for. The first page now lies at x -16 to 16,
    // which is why x = 8 is sampled below.
    pv->setCurrentPage(1);
    frame = draw(*root);
    EXPECT_EQ(pixel(frame, 64, 30, 48 - 24), (Color3{0, 0, 255}));
    EXPECT_EQ(pixel(frame, 64, 8, 48 - 24), (Color3{0, 0, 0}));  // page 1 now left of the view
}

TEST(LayoutPicturesGL, PicturesStretchBarsFillByPercentAndButtonsShowTheirState) {
    const std::string fixtures = std::string(BULWARK_TEST_FIXTURES_DIR) + "/ui";
    test::OffscreenGL gl{64, 48, fixtures};
    ASSERT_TRUE(gl.ok()) << "no offscreen GLES2 context";
    // Supplies the sheet's text from the same folder the context takes its pictures from. It
    // refers to fixtures, which must outlive it.
    LayoutLoader loader([&](const std::string& name) -> std::optional<std::string> {
        std::ifstream in(fixtures + "/" + name);
        if (!in) return std::nullopt;
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    });
    // The picture fills x and y 0 to 32. The bar spans x 32 to 64 at the bottom, so 50 percent
    // ends at x = 48. The button spans x 32 to 64 and y 32 to 48.
    Rc<UiLayout> root = loader.loadFromText(R"({"sheets": ["ui_test.plist"], "designSize": [64, 48],
      "root": {"type": "Node", "children": [
        {"type": "Image", "frame": "ui/btn_normal.png", "anchor": [0, 0], "size": [32, 32]},
        {"type": "LoadingBar", "name": "bar", "frame": "ui/cell.png", "anchor": [0, 0], "position": [32, 0],
         "size": [32, 16], "percent": 50},
        {"type": "Button", "name": "btn", "normal": "ui/btn_normal.png", "pressed": "ui/btn_pressed.png",
         "anchor": [0, 0], "position": [32, 32], "size": [32, 16]}]}})",
                                            "pictures.json");
    ASSERT_TRUE(root);
    // Compares the summed channel differences: (205, 62, 58) against red gives 5 + 2 + 2 = 9 and
    // passes, while red against green gives 280.
    auto near = [](Color3 a, Color3 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12; };
    const Color3 red{200, 60, 60}, green{60, 200, 60}, light{230, 230, 230}, black{0, 0, 0};

    auto frame = gl.drawAndRead(root.get());
    EXPECT_TRUE(near(pixel(frame, 64, 16, 48 - 28), red));    // stretched to 32 x 32: reaches y = 28
    EXPECT_TRUE(near(pixel(frame, 64, 40, 48 - 8), light));   // bar: the left half is filled
    EXPECT_TRUE(near(pixel(frame, 64, 56, 48 - 8), black));   // the right half is not
    EXPECT_TRUE(near(pixel(frame, 64, 48, 48 - 40), red));    // button, normal

    auto* btn = dynamic_cast<UiButton*>(root->findElement("btn"));
    ASSERT_TRUE(btn);
    // The button is driven directly, not through the stage, so the touch is filled in by hand. All
    // three locations are equal, meaning no movement, and lie inside the button.
    Touch t;
    t.location = t.startLocation = t.previousLocation = {48, 40};
    ASSERT_TRUE(btn->touchBegan(t));
    frame = gl.drawAndRead(root.get());
    EXPECT_TRUE(near(pixel(frame, 64, 48, 48 - 40), green));  // held: the pressed picture
    btn->touchEnded(t, false);
    dynamic_cast<UiLoadingBar*>(root->findElement("bar"))->setPercent(100);
    frame = gl.drawAndRead(root.get());
    EXPECT_TRUE(near(pixel(frame, 64, 48, 48 - 40), red));
    EXPECT_TRUE(near(pixel(frame, 64, 56, 48 - 8), light));
}

TEST(LayoutPicturesGL, ButtonsWithoutStatePicturesDarkenWhenHeldAndGreyWhenDisabled) {
    const std::string fixtures = std::string(BULWARK_TEST_FIXTURES_DIR) + "/ui";
    test::OffscreenGL gl{64, 48, fixtures};
    ASSERT_TRUE(gl.ok()) << "no offscreen GLES2 context";
    LayoutLoader loader([&](const std::string& name) -> std::optional<std::string> {
        std::ifstream in(fixtures + "/" + name);
        if (!in) return std::nullopt;
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    });
    // Only a normal picture: red, filling 32 x 16 at the bottom left.
    Rc<UiLayout> root = loader.loadFromText(R"({"sheets": ["ui_test.plist"], "designSize": [64, 48],
      "root": {"type": "Node", "children": [
        {"type": "Button", "name": "btn", "normal": "ui/btn_normal.png", "anchor": [0, 0], "position": [0, 8],
         "size": [32, 16]}]}})",
                                            "plain_button.json");
    ASSERT_TRUE(root);
    auto* btn = dynamic_cast<UiButton*>(root->findElement("btn"));
    ASSERT_TRUE(btn);
    // The baseline for the checks below, which are relative to it. The sampled point stays on the
    // button even when it is drawn lower.
    const Color3 normal = pixel(gl.drawAndRead(root.get()), 64, 16, 48 - 16);
    EXPECT_GT(normal.r, 150);

    Touch t;
    t.location = t.startLocation = t.previousLocation = {16, 16};
    ASSERT_TRUE(btn->touchBegan(t));
    auto held = gl.drawAndRead(root.get());
    const Color3 pressed = pixel(held, 64, 16, 48 - 16);
    // With a normal red of 200, the held value must lie between 101 and 179: clearly darker, but
    // still more than half as bright.
    EXPECT_LT(pressed.r, normal.r - 20);                            // a shade darker
    EXPECT_GT(pressed.r, normal.r / 2);
    EXPECT_GT(pixel(held, 64, 16, 48 - 7).r, 100);                  // drawn 2 points lower: row 7 now covered
    EXPECT_LT(pixel(held, 64, 16, 48 - 23).r, 40);                  // and its top row left uncovered
    // Released before disabling, so the next frame shows the disabled look alone.
    btn->touchEnded(t, false);

    btn->setEnabled(false);
    const Color3 grey = pixel(gl.drawAndRead(root.get()), 64, 16, 48 - 16);
    // Grey means nearly equal channels. The plain red (200, 60, 60) would give 140 here.
    EXPECT_LT(std::abs(grey.r - grey.g) + std::abs(grey.g - grey.b), 12);  // desaturated
}
