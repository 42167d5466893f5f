#include <gtest/gtest.h>

#include "support/RenderTestSupport.h"

#include "platform/ui/LayoutLoader.h"
#include "platform/ui/UiPageView.h"

using namespace bw;

namespace {

Color3 pixel(const std::vector<uint8_t>& rgba, int width, int x, int rowFromTop) {
    const uint8_t* p = &rgba[(size_t(rowFromTop) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

class LayoutGL : public ::testing::Test {
protected:
    test::OffscreenGL gl{64, 48};
    LayoutLoader loader{[](const std::string&) { return std::optional<std::string>(); }};
    void SetUp() override { ASSERT_TRUE(gl.ok()) << "no offscreen GLES2 context"; }

    std::vector<uint8_t> draw(Node& root) {
        gl.renderer().beginFrame(gl.view(), {0, 0, 0, 255});
        root.visit(gl.renderer(), Affine::identity());
        gl.renderer().endFrame();
        return gl.readFrame();
    }
};

} // namespace

TEST_F(LayoutGL, ClippingPanelCutsItsChildrenToItsRectangle) {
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
    pv->setCurrentPage(1);
    frame = draw(*root);
    EXPECT_EQ(pixel(frame, 64, 30, 48 - 24), (Color3{0, 0, 255}));
    EXPECT_EQ(pixel(frame, 64, 8, 48 - 24), (Color3{0, 0, 0}));  // page 1 now left of the view
}
